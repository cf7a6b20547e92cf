// SPDX-License-Identifier: MIT
// What the program's windows share: the stored form (a compiled component stream) read
// into the window's component with the caption and client size it stores, and the window
// shown in the middle of the screen.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "vector/core/objects/component.h"

namespace ko {
class TkoForm;
}  // namespace ko

namespace ko::app {

// A window of the program: the caption and client size its stored form sets.
class TStoredWindow : public TkoComponent {
 public:
  static const TkoClassInfo ClassInfo;
  const TkoClassInfo& GetClassInfo() const override { return ClassInfo; }

  const std::u16string& GetCaption() const { return Caption_; }
  void SetCaption(const std::u16string& Value) { Caption_ = Value; }
  int32_t GetClientWidth() const { return ClientWidth_; }
  void SetClientWidth(int32_t Value) { ClientWidth_ = Value; }
  int32_t GetClientHeight() const { return ClientHeight_; }
  void SetClientHeight(int32_t Value) { ClientHeight_ = Value; }

 protected:
  using TkoComponent::TkoComponent;
  // A new form with the stored caption and client size.
  std::unique_ptr<TkoForm> MakeForm() const;

 private:
  std::u16string Caption_;
  int32_t ClientWidth_ = 0, ClientHeight_ = 0;
};

// Reads the binary stream Data into Window; what it cannot take is skipped and its
// message added to Errors. Throws what stopped the read.
void ReadStoredForm(TkoComponent& Window, const unsigned char* Data, std::size_t Size,
                    std::vector<std::string>& Errors);
// Places Form with a client area of Width x Height in the middle of the primary monitor's
// work area.
void CenterOnScreen(TkoForm& Form, int32_t Width, int32_t Height);
// Places Form so and shows it.
void ShowCentred(TkoForm& Form, int32_t Width, int32_t Height);

}  // namespace ko::app
