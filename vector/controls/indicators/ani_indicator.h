// SPDX-License-Identifier: MIT
// TkoAniIndicator: a busy indicator that paints a ring of grey marks and, while Enabled,
// a dark highlight running round it. A hidden child (the rotor) turns once every 10
// seconds through a looping float animation; the indicator reads the rotor's angle when
// it paints, and the rotor's repaints bring the indicator's. It has no style.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "vector/core/controls/control.h"

namespace ko {

class TkoFloatAnimation;

enum class TkoAniIndicatorStyle : uint8_t { muAniIndicatorLine, muAniIndicatorCircle };
inline constexpr std::array<std::string_view, 2> TkoAniIndicatorStyleNames = {"muAniIndicatorLine",
                                                                              "muAniIndicatorCircle"};
constexpr std::span<const std::string_view> EnumNames(TkoAniIndicatorStyle) { return TkoAniIndicatorStyleNames; }

class TkoAniIndicator : public TkoControl {
 public:
  static const TkoClassInfo ClassInfo;
  const TkoClassInfo& GetClassInfo() const override { return ClassInfo; }

  explicit TkoAniIndicator(TkoComponent* Owner);

  // The indicator's own running state (not the control's input state): true starts the
  // rotor (in a scene; outside one at the first paint), false stops it and removes the
  // highlight.
  bool GetEnabled() const { return Running_; }
  void SetEnabled(bool Value);
  TkoAniIndicatorStyle GetStyle() const { return Style_; }
  void SetStyle(TkoAniIndicatorStyle Value);

  TkoVisualObject* GetRotor() const { return Rotor_; }
  TkoFloatAnimation* GetRotorAnimation() const { return RotorAnimation_; }

 protected:
  void Paint() override;

 private:
  void StartRotor();

  TkoVisualObject* Rotor_ = nullptr;            // owned as a child
  TkoFloatAnimation* RotorAnimation_ = nullptr;  // owned as the rotor's child
  bool Running_ = false;
  TkoAniIndicatorStyle Style_ = TkoAniIndicatorStyle::muAniIndicatorLine;
};

}  // namespace ko
