// SPDX-License-Identifier: MIT
#include "vector/controls/text/label.h"

#include "vector/controls/control_props_p.h"
#include "vector/controls/text/panel.h"
#include "vector/host/shapes/text_shape.h"

namespace ko {

// The defaults declared here mirror what the constructor sets: 120 by 15, no hit test, and
// AutoTranslate on. AutoTranslate is redeclared so the label gets a default of true instead of the
// base class's false.
const TkoClassInfo TkoLabel::ClassInfo = DefineClass<TkoLabel, TkoTextControl>(
    "TkoLabel",
    {
        BoolProp("AutoSize", &TkoLabel::GetAutoSize, &TkoLabel::SetAutoSize, false),
        Redeclared(
            BoolProp("AutoTranslate", &TkoTextControl::GetAutoTranslate, &TkoTextControl::SetAutoTranslate, true)),
        ComponentProp("BindingSource", &TkoControl::GetBindingSource, &TkoControl::SetBindingSource),
        HitTestDefault(false),
        BoolProp("WordWrap", &TkoLabel::GetWordWrap, &TkoLabel::SetWordWrap, true),
        WidthDefault(120),
        HeightDefault(15),
    });

// Sets the same values the ClassInfo above declares as defaults.
TkoLabel::TkoLabel(TkoComponent* Owner) : TkoTextControl(Owner) {
  SetWidth(120);
  SetHeight(15);
  SetAutoTranslate(true);
  SetHitTest(false);
}

// The value is always stored. It reaches the text part at once only while a style is applied;
// otherwise ApplyStyle pushes it later.
void TkoLabel::SetWordWrap(bool Value) {
  if (Value == WordWrap_) return;
  WordWrap_ = Value;
  if (TkoText* Part = TextPart()) Part->SetWordWrap(Value);
}

// Setting the current resource again reloads and reapplies the style, and ApplyStyle does the
// sizing. Turning AutoSize off keeps the last measured size.
void TkoLabel::SetAutoSize(bool Value) {
  if (Value == AutoSize_) return;
  AutoSize_ = Value;
  SetResource(GetResource());
}

void TkoLabel::ApplyStyle() {
  // The base ApplyStyle may destroy the label, so the part is read only while the guard reports it
  // alive.
  const TkoAliveGuard Alive(this);
  TkoTextControl::ApplyStyle();
  TkoText* Part = Alive ? TextPart() : nullptr;
  if (!Part) return;
  Part->SetWordWrap(WordWrap_);
  // A status bar keeps to its one line whatever the message: cut, with the whole as hint.
  Part->SetEllipsis(InStatusBar());
  if (!AutoSize_) return;
  // The part measures its text once, outside the layout, and the label takes its size.
  const TkoAlign Align = Part->GetAlign();
  // With no alignment, the part's measured size comes from its text alone, not from the label it
  // is aligned in. The old alignment is restored after the size is read.
  Part->SetAlign(TkoAlign::maNone);
  Part->SetAutoSize(true);
  const float Width = Part->GetWidth(), Height = Part->GetHeight();
  // Turned off again right after reading, so later text changes do not resize the part on their
  // own.
  Part->SetAutoSize(false);
  Part->SetAlign(Align);
  SetWidth(Width);
  SetHeight(Height);
}

// Walks every ancestor, not just the parent, so a label inside a panel inside a status bar still
// counts.
bool TkoLabel::InStatusBar() const {
  for (const TkoObject* Object = GetParent(); Object; Object = Object->GetParent())
    if (dynamic_cast<const TkoStatusBar*>(Object)) return true;
  return false;
}

// --- TkoValueLabel ---

const TkoClassInfo TkoValueLabel::ClassInfo = DefineClass<TkoValueLabel, TkoLabel>(
    "TkoValueLabel", {
                         Redeclared(BoolProp("AutoTranslate", &TkoTextControl::GetAutoTranslate,
                                             &TkoTextControl::SetAutoTranslate, false)),
                         Redeclared(BoolProp("WordWrap", &TkoLabel::GetWordWrap, &TkoLabel::SetWordWrap, false)),
                     });

// Matches the redeclared defaults (false for both), so a value label is one untranslated line
// unless set otherwise.
TkoValueLabel::TkoValueLabel(TkoComponent* Owner) : TkoLabel(Owner) {
  SetAutoTranslate(false);
  SetWordWrap(false);
}

// --- TkoHudLabel ---

const TkoClassInfo TkoHudLabel::ClassInfo = DefineClass<TkoHudLabel, TkoLabel>("TkoHudLabel", {});

}  // namespace ko
