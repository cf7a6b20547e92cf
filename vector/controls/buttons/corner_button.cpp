// SPDX-License-Identifier: MIT
#include "vector/controls/buttons/corner_button.h"

#include <optional>

#include "vector/host/shapes/rectangles.h"

namespace ko {

// Registers the corner button's four shape properties and copies its corner shape onto the style's
// "background" rectangle. Each setter goes through SetShapeValue, which stores a changed value and
// runs ApplyStyle again. ApplyStyle lets the base button apply its style first. If the button is
// still alive and the style has a TkoRectangle named "background", it copies the corner type,
// corners and both radii onto it. TkoHudCornerButton only registers its own class name.
const TkoClassInfo TkoCornerButton::ClassInfo = DefineClass<TkoCornerButton, TkoCustomButton>(
    "TkoCornerButton",
    {
        FloatProp("xRadius", &TkoCornerButton::GetXRadius, &TkoCornerButton::SetXRadius, std::optional<float>()),
        FloatProp("yRadius", &TkoCornerButton::GetYRadius, &TkoCornerButton::SetYRadius, std::optional<float>()),
        SetProp("Corners", &TkoCornerButton::GetCorners, &TkoCornerButton::SetCorners, std::optional(AllCorners)),
        EnumProp("CornerType", &TkoCornerButton::GetCornerType, &TkoCornerButton::SetCornerType,
                 std::optional(TkoCornerType::muCornerRound)),
    });

template <class T>
void TkoCornerButton::SetShapeValue(T& Field, T Value) {
  // An equal value returns early, so assigning the current value does not rebuild the style.
  if (Value == Field) return;
  Field = Value;
  ApplyStyle();
}

void TkoCornerButton::SetXRadius(float Value) { SetShapeValue(XRadius_, Value); }
void TkoCornerButton::SetYRadius(float Value) { SetShapeValue(YRadius_, Value); }
void TkoCornerButton::SetCorners(TkoCorners Value) { SetShapeValue(Corners_, Value); }
void TkoCornerButton::SetCornerType(TkoCornerType Value) { SetShapeValue(CornerType_, Value); }

void TkoCornerButton::ApplyStyle() {
  const TkoAliveGuard Alive(this);
  TkoCustomButton::ApplyStyle();
  // The base ApplyStyle can run triggers that free this button, so nothing here touches fields or
  // resources after that.
  if (!Alive) return;
  // A style with no "background" part, or one that is not a rectangle, keeps the values stored but
  // unshown until a later ApplyStyle finds one.
  if (auto* Background = dynamic_cast<TkoRectangle*>(FindResource("background"))) {
    Background->SetCornerType(CornerType_);
    Background->SetCorners(Corners_);
    Background->SetXRadius(XRadius_);
    Background->SetYRadius(YRadius_);
  }
}

const TkoClassInfo TkoHudCornerButton::ClassInfo =
    DefineClass<TkoHudCornerButton, TkoCornerButton>("TkoHudCornerButton", {});

}  // namespace ko
