// SPDX-License-Identifier: MIT
#include "vector/controls/buttons/color_button.h"

#include "vector/core/base/color.h"
#include "vector/core/objects/library_context.h"
#include "vector/core/values/brush.h"
#include "vector/host/scene/platform_services.h"
#include "vector/host/shapes/shape.h"

namespace ko {

// Color defaults to opaque black text, and AutoTranslate is redeclared with false to match the
// constructor.
const TkoClassInfo TkoColorButton::ClassInfo = DefineClass<TkoColorButton, TkoCustomButton>(
    "TkoColorButton",
    {
        StringProp("Color", &TkoColorButton::GetColor, &TkoColorButton::SetColor, "#FF000000"),
        EventProp("OnChange", &TkoColorButton::GetOnChange, &TkoColorButton::SetOnChange),
        BoolProp("UseStandardDialog", &TkoColorButton::GetUseStandardDialog,
                 &TkoColorButton::SetUseStandardDialog, true),
        Redeclared(
            BoolProp("AutoTranslate", &TkoTextControl::GetAutoTranslate, &TkoTextControl::SetAutoTranslate, false)),
    });

TkoColorButton::TkoColorButton(TkoComponent* Owner) : TkoCustomButton(Owner) { SetAutoTranslate(false); }

void TkoColorButton::SetColor(const std::string& Value) {
  if (Value == Color_) return;
  Color_ = Value;
  // Before a style is applied there is no fill part; the colour is then pushed into it by the next
  // ApplyStyle.
  if (TkoShape* Part = FillPart_.get()) Part->GetFill()->SetColor(Color_);
  // OnChange fires for every different text, whether it was set by code or chosen in a dialog.
  FireEvent(OnChange_, this);
}

void TkoColorButton::Click() {
  const TkoAliveGuard Alive(this);
  TkoCustomButton::Click();
  if (!Alive) return;
  if (UseStandardDialog_) {
    TkoPlatformServices* Services = GetPlatformServices();
    if (!Services) return;
    // The dialog shows the colour opaque; what comes back is always opaque.
    TkoColor Chosen = TextToColor(Color_) | 0xFF000000u;
    // The dialog can run while the button is destroyed, so Alive is checked again before the
    // result is stored.
    if (Services->ColorDialog(Chosen) && Alive) SetColor(ColorToText(Chosen | 0xFF000000u));
    return;
  }
  // Without the design layer's brush hook, the click does nothing more.
  const auto& EditBrush = LibraryContext().Hooks.EditSolidBrush;
  if (!EditBrush) return;
  TkoBrush Brush(TkoBrushStyle::muBrushSolid, TextToColor(Color_));
  // Unlike the desktop dialog, the brush editor's colour is taken as it is, alpha included.
  if (EditBrush(Brush) && Alive) SetColor(Brush.GetColor());
}

void TkoColorButton::ApplyStyle() {
  const TkoAliveGuard Alive(this);
  TkoCustomButton::ApplyStyle();
  if (!Alive) return;
  // The weak pointer is looked up again on each styling, and it is null when the style has no
  // "fill" part that is a shape.
  FillPart_ = dynamic_cast<TkoShape*>(FindResource("fill"));
  if (TkoShape* Part = FillPart_.get()) Part->GetFill()->SetColor(Color_);
}

void TkoColorButton::FreeStyle() {
  // The pointer to the style's part is cleared before the base class frees the style.
  FillPart_ = nullptr;
  TkoCustomButton::FreeStyle();
}

}  // namespace ko
