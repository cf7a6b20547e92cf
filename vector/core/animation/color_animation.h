// SPDX-License-Identifier: MIT
// The colour animations: TkoColorAnimation fades a colour property (text or integer) of
// its parent, TkoGradientAnimation fades the colours of a gradient's points. Each finds
// its target by PropertyName ("Fill.Color", "Fill.Gradient") at its first start; the
// gradient animation owns its start and stop gradients. Styles stream them.
#pragma once

#include <string>

#include "vector/core/animation/property_animation.h"
#include "vector/core/base/color.h"
#include "vector/core/values/gradient.h"

namespace ko {

// Fades a colour property (a colour text or an integer) of its parent from StartValue
// to StopValue; owns nothing but its two colours and the resolved target.
class TkoColorAnimation : public TkoPropertyAnimation {
 public:
  static const TkoClassInfo ClassInfo;
  const TkoClassInfo& GetClassInfo() const override { return ClassInfo; }

  explicit TkoColorAnimation(TkoComponent* Owner) : TkoPropertyAnimation(Owner) {}

  // Colour texts over the two colours; both start as opaque white.
  std::string GetStartValue() const { return ColorToText(StartColor_); }
  void SetStartValue(const std::string& Value) { StartColor_ = TextToColor(Value); }
  std::string GetStopValue() const { return ColorToText(StopColor_); }
  void SetStopValue(const std::string& Value) { StopColor_ = TextToColor(Value); }

  void Start() override;

 protected:
  void ProcessAnimation() override;

 private:
  TkoColor StartColor_ = 0xFFFFFFFF;
  TkoColor StopColor_ = 0xFFFFFFFF;
};

// Fades the point colours of a gradient property of its parent; owns its start and stop
// gradients, whose point colours it reads.
class TkoGradientAnimation : public TkoPropertyAnimation {
 public:
  static const TkoClassInfo ClassInfo;
  const TkoClassInfo& GetClassInfo() const override { return ClassInfo; }

  explicit TkoGradientAnimation(TkoComponent* Owner);
  ~TkoGradientAnimation() override;

  TkoGradient* GetStartValue() const { return StartValue_.get(); }
  TkoGradient* GetStopValue() const { return StopValue_.get(); }
  // Each copies Value into the owned gradient.
  void SetStartValue(const TkoGradient* Value);
  void SetStopValue(const TkoGradient* Value);

  void Start() override;

 protected:
  // Fades the colours of the points the three gradients share (offsets stay), then
  // fires the target gradient's OnChange once.
  void ProcessAnimation() override;

 private:
  TkoOwned<TkoGradient> StartValue_;
  TkoOwned<TkoGradient> StopValue_;
};

}  // namespace ko
