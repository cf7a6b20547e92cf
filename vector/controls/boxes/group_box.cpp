// SPDX-License-Identifier: MIT
#include "vector/controls/boxes/group_box.h"

namespace ko {

// AutoTranslate is redeclared with default true to match the constructor.
const TkoClassInfo TkoGroupBox::ClassInfo = DefineClass<TkoGroupBox, TkoTextControl>(
    "TkoGroupBox",
    {
        Redeclared(
            BoolProp("AutoTranslate", &TkoTextControl::GetAutoTranslate, &TkoTextControl::SetAutoTranslate, true)),
    });
const TkoClassInfo TkoHudGroupBox::ClassInfo = DefineClass<TkoHudGroupBox, TkoGroupBox>("TkoHudGroupBox", {});

// Not focusable: the frame only groups other controls.
TkoGroupBox::TkoGroupBox(TkoComponent* Owner) : TkoTextControl(Owner) {
  SetAutoTranslate(true);
  SetCanFocused(false);
  SetSizeNoUpdate(120, 100);
}

}  // namespace ko
