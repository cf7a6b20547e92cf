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

// Font pairs GetFont with WrittenFont, which reads the font without creating it.
const TkoClassInfo TkoTextControl::ClassInfo = DefineClass<TkoTextControl, TkoControl>(
    "TkoTextControl",
    {
        BoolProp("AutoTranslate", &TkoTextControl::GetAutoTranslate, &TkoTextControl::SetAutoTranslate, false),
        ObjectProp("Font", &TkoTextControl::GetFont, &TkoTextControl::WrittenFont),
        EnumProp("TextAlign", &TkoTextControl::GetTextAlign, &TkoTextControl::SetTextAlign,
                 std::optional<TkoTextAlign>()),
        WideStringProp("Text", &TkoTextControl::GetText, &TkoTextControl::SetText),
    });

TkoTextControl::TkoTextControl(TkoComponent* Owner) : TkoControl(Owner) {}

TkoTextControl::~TkoTextControl() = default;

// Made on first call, even from const code, through the mutable member. OnChange is bound to
// FontChanged so later edits reach the text part.
TkoFont* TkoTextControl::GetFont() const {
  if (!Font_) {
    Font_.reset(new TkoFont);
    Font_->OnChange = TkoNotifyEvent::Bind<&TkoTextControl::FontChanged>(const_cast<TkoTextControl*>(this));
  }
  return Font_.get();
}

TkoBrush* TkoTextControl::GetFontFill() const {
  if (!FontFill_) {
    FontFill_.reset(new TkoBrush(TkoBrushStyle::muBrushSolid, 0xFF000000));
    FontFill_->OnChange = TkoNotifyEvent::Bind<&TkoTextControl::FontFillChanged>(const_cast<TkoTextControl*>(this));
  }
  return FontFill_.get();
}

// Until made, the parts are as a fresh control makes them; the stand-ins are only read.
const TkoFont& TkoTextControl::WrittenFont() const {
  static TkoFont Fresh;
  return Font_ ? *Font_ : Fresh;
}

const TkoBrush& TkoTextControl::WrittenFontFill() const {
  static TkoBrush Fresh(TkoBrushStyle::muBrushSolid, 0xFF000000);
  return FontFill_ ? *FontFill_ : Fresh;
}

// Creates the font if needed, then copies Value into it.
void TkoTextControl::SetFont(const TkoFont& Value) { GetFont()->Assign(Value); }

bool TkoTextControl::ShowText() {
  TkoText* Target = TextPart_.get();
  // Without a "text" part, the applied style's root is used when it is itself a TkoText.
  if (!Target) Target = dynamic_cast<TkoText*>(AppliedStyle());
  if (!Target) return false;
  // AutoTranslate is set before the text, so the text arrives under the current setting.
  Target->SetAutoTranslate(AutoTranslate_);
  Target->SetText(Text_);
  return true;
}

// Text is stored and shown even when unchanged. Only a real change notifies the bound objects.
void TkoTextControl::SetText(const std::u16string& Value) {
  const bool Changed = Value != Text_;
  Text_ = Value;
  UpdateEffects();
  // With no text target, the control repaints so it can draw the text itself.
  if (!ShowText()) Repaint();
  if (Changed) NotifyBindingObjects();
}

void TkoTextControl::SetTextAlign(TkoTextAlign Value) {
  // Stored even without a part, so ApplyStyle can push it into the next one.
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

// Without a part nothing happens here; ApplyStyle calls this again once a part is found.
void TkoTextControl::FontChanged(TkoPersistent*) {
  if (TkoText* Part = TextPart_.get()) Part->SetFont(WrittenFont());
}

void TkoTextControl::FontFillChanged(TkoPersistent*) {
  if (TkoText* Part = TextPart_.get()) Part->SetFill(WrittenFontFill());
}

// The variant is turned into text and goes through SetText, so bindings see the same path as a
// typed change.
void TkoTextControl::SetData(const TkoVariant& Value) { SetText(VariantToWide(Value)); }

void TkoTextControl::ApplyStyle() {
  const TkoAliveGuard Alive(this);
  TkoControl::ApplyStyle();
  if (!Alive) return;
  // Stays null when the style has no "text" part or when that part is not a TkoText.
  TextPart_ = dynamic_cast<TkoText*>(FindResource("text"));
  // A "foreground" brush replaces the text colour on every apply, creating FontFill if needed.
  if (auto* Foreground = dynamic_cast<TkoBrushObject*>(FindResource("foreground")))
    GetFontFill()->Assign(*Foreground->GetBrush());
  ShowText();
  // Each stored value is pushed again, because the part just found is new.
  SetTextAlign(TextAlign_);
  SetVertTextAlign(VertTextAlign_);
  FontChanged(nullptr);
  // Seen in design mode too, so the language designer collects every caption.
  if (AutoTranslate_) TranslateText(Text_);
}

void TkoTextControl::FreeStyle() {
  // Cleared before the base frees the style, so font or text changes in between find no part.
  TextPart_ = nullptr;
  TkoControl::FreeStyle();
}

}  // namespace ko
