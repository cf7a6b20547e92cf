// SPDX-License-Identifier: MIT
// TkoDesignForm: what the designers' windows share: the stored form (a compiled component
// stream) read into the designer with the caption and client size it stores, its controls
// found by name, and the window made only when first shown, so a designer also works
// without a display. Handlers the stored form names are looked up in Handlers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/callback_guard.h"
#include "vector/core/base/errors.h"
#include "vector/core/objects/component.h"

namespace ko {
class TkoForm;
class TkoScene;
class TkoSceneControl;
class ImuWindowScene;
}  // namespace ko

namespace ko::design {

// Holds a designer's handlers off while the designer sets its own controls: counts Count
// up for its lifetime.
class TkoHoldHandlers {
 public:
  explicit TkoHoldHandlers(int& Count) : Count_(Count) { ++Count_; }
  ~TkoHoldHandlers() { --Count_; }
  TkoHoldHandlers(const TkoHoldHandlers&) = delete;
  TkoHoldHandlers& operator=(const TkoHoldHandlers&) = delete;

 private:
  int& Count_;
};

class TkoDesignForm : public TkoComponent {
 public:
  static const TkoClassInfo ClassInfo;
  const TkoClassInfo& GetClassInfo() const override { return ClassInfo; }

  const std::u16string& GetCaption() const { return Caption_; }
  void SetCaption(const std::u16string& Value) { Caption_ = Value; }
  int32_t GetClientWidth() const { return ClientWidth_; }
  void SetClientWidth(int32_t Value) { ClientWidth_ = Value; }
  int32_t GetClientHeight() const { return ClientHeight_; }
  void SetClientHeight(int32_t Value) { ClientHeight_ = Value; }
  // What the read of the stored form skipped (nothing for a sound form).
  const std::vector<std::string>& GetFormErrors() const { return FormErrors_; }

  // The window; nullptr until first shown.
  TkoForm* GetForm() const { return Form_.get(); }
  TkoSceneControl* GetControl() const { return Control_.get(); }

  const TkoHandlerTable* GetHandlerTable() const override { return &Handlers; }

  // Stands in for showing a designer modally, for code that opens designers and is tested
  // without a display: given the designer, it returns the modal result. Empty: shown.
  static std::function<int(TkoDesignForm&)>& ModalHook();

 protected:
  explicit TkoDesignForm(TkoComponent* Owner);
  ~TkoDesignForm() override;
  // The window lets go of the scene before the scene and the rest of the tree go.
  void BeforeDestruction() override;

  // Reads the stored form Data; throws what stopped the read.
  void ReadStoredForm(const unsigned char* Data, std::size_t Size);
  template <class T>
  T* Find(const char* Name) const {
    auto* Found = dynamic_cast<T*>(FindComponent(Name));
    if (!Found) throw EComponentError("The stored form " + GetName() + " lacks " + Name);
    return Found;
  }
  // Makes the window showing Scene (a 2D or a 3D scene) at the stored client size (at
  // least MinWidth x MinHeight) once; later calls return it.
  TkoForm& MakeForm(ImuWindowScene& Scene, int32_t MinWidth = 1, int32_t MinHeight = 1);
  // The scenes of a window divided into panes: Top across the top at TopHeight, below it
  // Left and Right at their widths and Centre taking the rest.
  struct TPanes {
    TkoScene *Top, *Left, *Centre, *Right;
    int32_t TopHeight, LeftWidth, RightWidth;
  };
  // Makes the window holding the panes at the stored client size once; later calls
  // return it.
  TkoForm& MakeForm(const TPanes& Panes);
  // Places the window in the middle of the primary monitor's work area.
  void CenterForm();
  // Shows the window of Scene (made and centred the first time) modally; returns the modal
  // result when it closes.
  int RunModal(ImuWindowScene& Scene);
  // The same for a window already made, or the panes' window made and centred now.
  int RunModal(const TPanes& Panes);
  // Ends the modal loop with Result (nothing before the window is made).
  void CloseWith(int Result);

  // Adds Self's handler Method under the name the stored form gives it: run guarded (an
  // exception is shown and the designer goes on), and only while HandlersMayRun.
  template <class Self, auto Method, class... Args>
  void AddHandler(const char* Name) {
    Handlers.Add(Name, TkoEvent<Args...>(
                           [this](Args... A) {
                             if (HandlersMayRun()) GuardCallback([&] { (static_cast<Self*>(this)->*Method)(A...); });
                           },
                           &detail::MethodCodeTag<Method>, Name));
  }
  // Once the form is whole.
  virtual bool HandlersMayRun() const { return Created; }
  // Asked before the window closes without a result of its own (its close button, Escape);
  // false keeps it open. A designer holding unsaved work asks the user here.
  virtual bool CanClose() { return true; }

  TkoHandlerTable Handlers;
  bool Created = false;  // the stored form is read and its controls found

 private:
  std::u16string Caption_;
  int32_t ClientWidth_ = 0, ClientHeight_ = 0;
  std::vector<std::string> FormErrors_;
  std::unique_ptr<TkoForm> Form_;
  std::unique_ptr<TkoSceneControl> Control_;
  std::vector<std::unique_ptr<TkoSceneControl>> PaneControls_;  // a paned window's, besides Control_
};

}  // namespace ko::design
