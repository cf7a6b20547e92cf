// SPDX-License-Identifier: MIT
// Published properties of the visual object that controls redeclare with the values their
// constructors give them, so a control at its construction size streams no size.
#pragma once

#include <optional>

#include "vector/core/controls/control.h"
#include "vector/core/visual/visual_object.h"

namespace ko {

inline TkoPropInfo WidthDefault(float Value) {
  return Redeclared(FloatProp("Width", &TkoVisualObject::GetWidth, &TkoVisualObject::SetWidth, std::optional(Value)));
}

inline TkoPropInfo HeightDefault(float Value) {
  return Redeclared(
      FloatProp("Height", &TkoVisualObject::GetHeight, &TkoVisualObject::SetHeight, std::optional(Value)));
}

inline TkoPropInfo AlignDefault(TkoAlign Value) {
  return Redeclared(EnumProp("Align", &TkoVisualObject::GetAlign, &TkoVisualObject::SetAlign, std::optional(Value)));
}

inline TkoPropInfo HitTestDefault(bool Value) {
  return Redeclared(BoolProp("HitTest", &TkoVisualObject::GetHitTest, &TkoVisualObject::SetHitTest, Value));
}

// For classes whose constructor names the style they look up.
inline TkoPropInfo ResourceDefault(const char* Value) {
  return Redeclared(StringProp("Resource", &TkoControl::GetResource, &TkoControl::SetResource, Value));
}

inline TkoPropInfo CanFocusedDefault(bool Value) {
  return Redeclared(BoolProp("CanFocused", &TkoVisualObject::GetCanFocused, &TkoVisualObject::SetCanFocused, Value));
}

}  // namespace ko
