// SPDX-License-Identifier: MIT
#include "vector/controls/text/text_control.h"

#include <optional>

#include "vector/core/controls/resources.h"
#include "vector/core/objects/translation.h"
#include "vector/core/objects/variant_text.h"
#include "vector/core/values/brush.h"
#include "vector/core/values/font.h"
#include "vector/host/shapes/text_shape.h"

namespace ko {

const TkoClassInfo TkoTextControl::ClassInfo = DefineClass<TkoTextControl, TkoControl>(
    "TkoTextControl",
    {
        BoolProp("AutoTranslate", &TkoTextControl::GetAutoTranslate, &TkoTextControl::SetAutoTranslate, false),
        ObjectProp("Font", &TkoTextControl::GetFont),
        EnumProp("TextAlign", &TkoTextControl::GetTextAlign, &TkoTextControl::SetTextAlign,
                 std::optional<TkoTextAlign>()),
        WideStringProp("Text", &TkoTextControl::GetText, &TkoTextControl::SetText),
    });

TkoTextControl::TkoTextControl(TkoComponent* Owner)
    : TkoControl(Owner), Font_(new TkoFont), FontFill_(new TkoBrush(TkoBrushStyle::muBrushSolid, 0xFF000000)) {
  Font_->OnChange = TkoNotifyEvent::Bind<&TkoTextControl::FontChanged>(this);
  FontFill_->OnChange = TkoNotifyEvent::Bind<&TkoTextControl::FontFillChanged>(this);
}

TkoTextControl::~TkoTextControl() = default;

void TkoTextControl::SetFont(const TkoFont& Value) { Font_->Assign(Value); }

bool TkoTextControl::ShowText() {
  TkoText* Target = TextPart_.get();
  if (!Target) Target = dynamic_cast<TkoText*>(AppliedStyle());
  if (!Target) return false;
  Target->SetAutoTranslate(AutoTranslate_);
  Target->SetText(Text_);
  return true;
}

void TkoTextControl::SetText(const std::u16string& Value) {
  const bool Changed = Value != Text_;
  Text_ = Value;
  UpdateEffects();
  if (!ShowText()) Repaint();
  if (Changed) NotifyBindingObjects();
}

void TkoTextControl::SetTextAlign(TkoTextAlign Value) {
  TextAlign_ = Value;
  if (TkoText* Part = TextPart_.get())
    Part->SetHorzTextAlign(Value);
  else
    Repaint();
}

void TkoTextControl::SetVertTextAlign(TkoTextAlign Value) {
  VertTextAlign_ = Value;
  if (TkoText* Part = TextPart_.get())
    Part->SetVertTextAlign(Value);
  else
    Repaint();
}

void TkoTextControl::FontChanged(TkoPersistent*) {
  if (TkoText* Part = TextPart_.get()) Part->SetFont(*Font_);
}

void TkoTextControl::FontFillChanged(TkoPersistent*) {
  if (TkoText* Part = TextPart_.get()) Part->SetFill(*FontFill_);
}

void TkoTextControl::SetData(const TkoVariant& Value) { SetText(VariantToWide(Value)); }

void TkoTextControl::ApplyStyle() {
  const TkoAliveGuard Alive(this);
  TkoControl::ApplyStyle();
  if (!Alive) return;
  TextPart_ = dynamic_cast<TkoText*>(FindResource("text"));
  if (auto* Foreground = dynamic_cast<TkoBrushObject*>(FindResource("foreground")))
    FontFill_->Assign(*Foreground->GetBrush());
  ShowText();
  SetTextAlign(TextAlign_);
  SetVertTextAlign(VertTextAlign_);
  FontChanged(nullptr);
  // Seen in design mode too, so the language designer collects every caption.
  if (AutoTranslate_) TranslateText(Text_);
}

void TkoTextControl::FreeStyle() {
  TextPart_ = nullptr;
  TkoControl::FreeStyle();
}

}  // namespace ko
