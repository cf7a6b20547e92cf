// SPDX-License-Identifier: MIT
// TkoCornerButton: a button whose style's "background" rectangle takes the button's own
// corner shape (which corners, how, and the radii); TkoHudCornerButton differs only by
// the style it finds.
#pragma once

#include "vector/controls/buttons/custom_button.h"
#include "vector/core/values/corners.h"

namespace ko {

class TkoCornerButton : public TkoCustomButton {
 public:
  static const TkoClassInfo ClassInfo;
  const TkoClassInfo& GetClassInfo() const override { return ClassInfo; }

  explicit TkoCornerButton(TkoComponent* Owner) : TkoCustomButton(Owner) {}

  // Each setter applies the style again when the value changes.
  float GetXRadius() const { return XRadius_; }
  void SetXRadius(float Value);
  float GetYRadius() const { return YRadius_; }
  void SetYRadius(float Value);
  TkoCorners GetCorners() const { return Corners_; }
  void SetCorners(TkoCorners Value);
  TkoCornerType GetCornerType() const { return CornerType_; }
  void SetCornerType(TkoCornerType Value);

  void ApplyStyle() override;

 private:
  template <class T>
  void SetShapeValue(T& Field, T Value);

  float XRadius_ = 3;
  float YRadius_ = 3;
  TkoCorners Corners_ = AllCorners;
  TkoCornerType CornerType_ = TkoCornerType::muCornerRound;
};

class TkoHudCornerButton : public TkoCornerButton {
 public:
  static const TkoClassInfo ClassInfo;
  const TkoClassInfo& GetClassInfo() const override { return ClassInfo; }

  explicit TkoHudCornerButton(TkoComponent* Owner) : TkoCornerButton(Owner) {}
};

}  // namespace ko
