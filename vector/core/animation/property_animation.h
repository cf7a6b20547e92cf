// SPDX-License-Identifier: MIT
// TkoPropertyAnimation: what the 2D animations of a named property share (the colour,
// gradient, float, rectangle, bitmap and key animations): the dotted path PropertyName,
// StartFromCurrent and the target the path names, found once and then kept.
#pragma once

#include <string>

#include "vector/core/animation/animation.h"
#include "vector/core/animation/animation_target.h"

namespace ko {

// It publishes nothing of its own, so each subclass lists these in its own stream order
// (the bitmap animation leaves StartFromCurrent out).
class TkoPropertyAnimation : public TkoAnimation {
 public:
  // The dotted path as set; the target it names is found once, at the first start with a
  // parent (and again after a found target was freed).
  const std::string& GetPropertyName() const { return PropertyName_; }
  void SetPropertyName(const std::string& Value) { PropertyName_ = Value; }
  // Every start takes the target's current value as the start value.
  bool GetStartFromCurrent() const { return StartFromCurrent_; }
  void SetStartFromCurrent(bool Value) { StartFromCurrent_ = Value; }

  TkoPersistent* GetTargetObject() const { return Target_.GetObject(); }
  const std::string& GetTargetPropertyName() const { return Target_.GetPropertyName(); }

 protected:
  explicit TkoPropertyAnimation(TkoComponent* Owner) : TkoAnimation(Owner) {}

  // The target, resolved first when none is held.
  const TkoAnimationTarget& ResolveTarget() {
    Target_.Resolve(GetParent(), PropertyName_);
    return Target_;
  }
  const TkoAnimationTarget& Target() const { return Target_; }

 private:
  std::string PropertyName_;
  TkoAnimationTarget Target_;
  bool StartFromCurrent_ = false;
};

}  // namespace ko
