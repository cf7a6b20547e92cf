// SPDX-License-Identifier: MIT
// The 3D property animations: TqeColorAnimation fades a colour property (colour text or
// integer) and TqeFloatAnimation moves a float property, each addressed by a dotted path
// from the animation's parent ("RotateAngle.Z", "Material.Diffuse"). The path is resolved
// through the property metadata at the first start and the target held weakly, so a
// target reached through a reference that is freed later stops the animation instead of
// being written. TqeObject::AnimateFloat makes float animations through the hook that
// RegisterScene3DAnimationClasses installs.
#pragma once

#include <string>

#include "scene3d/core/animation/qe_animation.h"
#include "vector/core/animation/animation_target.h"
#include "vector/core/base/color.h"

namespace ko {

// What the colour and float animations share: the path, StartFromCurrent and the target.
// It publishes nothing of its own, so each subclass lists these in its own order.
class TqePropertyAnimation : public TqeAnimation {
 public:
  // Every start takes the target's current value as the start value.
  bool GetStartFromCurrent() const { return StartFromCurrent_; }
  void SetStartFromCurrent(bool Value) { StartFromCurrent_ = Value; }
  // The dotted path as set; the target it names is found once, at the first start with
  // a parent (and again after a found target was freed).
  const std::string& GetPropertyName() const { return PropertyName_; }
  void SetPropertyName(const std::string& Value) { PropertyName_ = Value; }
  std::string GetAnimatedProperty() const override { return PropertyName_; }

  TkoPersistent* GetTargetObject() const { return Target_.GetObject(); }
  const std::string& GetTargetPropertyName() const { return Target_.GetPropertyName(); }

 protected:
  explicit TqePropertyAnimation(TkoComponent* Owner) : TqeAnimation(Owner) {}

  // The target, resolved first when none is held.
  const TkoAnimationTarget& ResolveTarget() {
    Target_.Resolve(GetParent(), PropertyName_);
    return Target_;
  }
  const TkoAnimationTarget& Target() const { return Target_; }
  bool TargetLost() const override { return Target_.Lost(); }

 private:
  bool StartFromCurrent_ = false;
  std::string PropertyName_;
  TkoAnimationTarget Target_;
};

// Fades a colour property of its parent from StartValue to StopValue, each channel held
// within 0..255 whatever the easing.
class TqeColorAnimation : public TqePropertyAnimation {
 public:
  static const TkoClassInfo ClassInfo;
  const TkoClassInfo& GetClassInfo() const override { return ClassInfo; }

  explicit TqeColorAnimation(TkoComponent* Owner) : TqePropertyAnimation(Owner) {}

  // Colour texts over the two colours; both start as opaque white.
  std::string GetStartValue() const { return ColorToText(StartColor_); }
  void SetStartValue(const std::string& Value) { StartColor_ = TextToColor(Value); }
  std::string GetStopValue() const { return ColorToText(StopColor_); }
  void SetStopValue(const std::string& Value) { StopColor_ = TextToColor(Value); }

  void Start() override;
  void ProcessAnimation() override;

 private:
  TkoColor StartColor_ = 0xFFFFFFFF;
  TkoColor StopColor_ = 0xFFFFFFFF;
};

// Moves a float property of its parent from StartValue to StopValue.
class TqeFloatAnimation : public TqePropertyAnimation {
 public:
  static const TkoClassInfo ClassInfo;
  const TkoClassInfo& GetClassInfo() const override { return ClassInfo; }

  explicit TqeFloatAnimation(TkoComponent* Owner) : TqePropertyAnimation(Owner) {}

  float GetStartValue() const { return StartValue_; }
  void SetStartValue(float Value) { StartValue_ = Value; }
  float GetStopValue() const { return StopValue_; }
  void SetStopValue(float Value) { StopValue_ = Value; }

  void Start() override;
  void ProcessAnimation() override;

 private:
  float StartValue_ = 0;
  float StopValue_ = 0;
};

// Registers the colour and float animations, colour first, under "Animations", and
// installs the float-animation maker behind TqeObject::AnimateFloat.
void RegisterScene3DAnimationClasses();

}  // namespace ko
