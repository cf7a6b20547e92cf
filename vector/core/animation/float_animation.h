// SPDX-License-Identifier: MIT
// The number animations: TkoFloatAnimation moves a float property of its parent
// ("Opacity", "Position.Y"), TkoRectAnimation a rectangle-valued one ("Margins",
// "Padding"). Each finds its target by PropertyName at its first start. Styles stream
// them, TkoObject::AnimateFloat creates float animations at run time, the caret blinks
// with one.
#pragma once

#include <string>

#include "vector/core/animation/property_animation.h"
#include "vector/core/values/bounds.h"

namespace ko {

// Moves a float property of its parent from StartValue to StopValue. Styles, the caret
// and TkoObject::AnimateFloat make them.
class TkoFloatAnimation : public TkoPropertyAnimation {
 public:
  static const TkoClassInfo ClassInfo;
  const TkoClassInfo& GetClassInfo() const override { return ClassInfo; }

  explicit TkoFloatAnimation(TkoComponent* Owner) : TkoPropertyAnimation(Owner) {}

  float GetStartValue() const { return StartValue_; }
  void SetStartValue(float Value) { StartValue_ = Value; }
  float GetStopValue() const { return StopValue_; }
  void SetStopValue(float Value) { StopValue_ = Value; }

  void Start() override;

 protected:
  void ProcessAnimation() override;

 private:
  float StartValue_ = 0;
  float StopValue_ = 0;
};

// Moves the four sides of a rectangle-valued property of its parent; owns its start,
// current and stop rectangles.
class TkoRectAnimation : public TkoPropertyAnimation {
 public:
  static const TkoClassInfo ClassInfo;
  const TkoClassInfo& GetClassInfo() const override { return ClassInfo; }

  explicit TkoRectAnimation(TkoComponent* Owner);
  ~TkoRectAnimation() override;

  TkoBounds* GetStartValue() const { return StartValue_.get(); }
  TkoBounds* GetStopValue() const { return StopValue_.get(); }
  // The rectangle of the last step, which the target copies.
  TkoBounds* GetCurrentValue() const { return CurrentValue_.get(); }
  // Each copies Value into the owned bounds.
  void SetStartValue(const TkoBounds* Value);
  void SetStopValue(const TkoBounds* Value);

  void Start() override;

 protected:
  void ProcessAnimation() override;

 private:
  TkoOwned<TkoBounds> StartValue_;
  TkoOwned<TkoBounds> CurrentValue_;
  TkoOwned<TkoBounds> StopValue_;
};

}  // namespace ko
