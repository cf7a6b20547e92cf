// SPDX-License-Identifier: MIT
#include "tests/scene3d/objects/animation/anim3d_fixture.h"

namespace ko::test {

// Publishes the three state booleans and both colour forms by name. This lets trigger texts such
// as "IsMouseOver=true" and animation paths such as "Color" or "ColorValue" reach them as text.
// The booleans default to false and ColorValue defaults to 0.
const TkoClassInfo TStateHolder::ClassInfo = DefineClass<TStateHolder, TqeObject>(
    "TStateHolder", {
                        BoolProp("IsMouseOver", &TStateHolder::GetIsMouseOver, &TStateHolder::SetIsMouseOver, false),
                        BoolProp("IsFocused", &TStateHolder::GetIsFocused, &TStateHolder::SetIsFocused, false),
                        BoolProp("IsDragOver", &TStateHolder::GetIsDragOver, &TStateHolder::SetIsDragOver, false),
                        StringProp("Color", &TStateHolder::GetColor, &TStateHolder::SetColor),
                        IntProp("ColorValue", &TStateHolder::GetColorValue, &TStateHolder::SetColorValue,
                                std::optional<std::int32_t>(0)),
                    });

}  // namespace ko::test
