// SPDX-License-Identifier: MIT
#include "vector/controls/boxes/expander.h"

#include "vector/controls/boxes/check_box.h"
#include "vector/controls/control_props_p.h"
#include "vector/core/base/text_forms.h"
#include "vector/core/base/unicode.h"
#include "vector/core/objects/object_refs.h"
#include "vector/core/streams/filer.h"

namespace ko {

// --- TkoExpander ---

const TkoClassInfo TkoExpander::ClassInfo = DefineClass<TkoExpander, TkoTextControl>(
    "TkoExpander",
    {
        Redeclared(
            BoolProp("AutoTranslate", &TkoTextControl::GetAutoTranslate, &TkoTextControl::SetAutoTranslate, true)),
        BoolProp("IsExpanded", &TkoExpander::GetIsExpanded, &TkoExpander::SetIsExpanded, true),
        BoolProp("IsChecked", &TkoExpander::GetIsChecked, &TkoExpander::SetIsChecked, true),
        BoolProp("ShowCheck", &TkoExpander::GetShowCheck, &TkoExpander::SetShowCheck, std::optional<bool>()),
        EventProp("OnCheckChange", &TkoExpander::GetOnCheckChange, &TkoExpander::SetOnCheckChange),
        WidthDefault(130),
        HeightDefault(130),
    });

// Content_ is set before SetParent so that AddObject can tell the body from other children and
// keep it a direct child of the expander. The body is not stored; its height travels as
// ContentSize, and its 25 top padding is where Realign places it.
TkoExpander::TkoExpander(TkoComponent* Owner) : TkoTextControl(Owner) {
  SetAutoTranslate(true);
  SetSizeNoUpdate(130, 130);
  TkoContent* Content = new TkoContent(this);
  Content_ = Content;
  Content->SetParent(this);
  Content->SetClipChildren(false);
  Content->SetHitTest(false);
  Content->SetLocked(true);
  Content->SetStored(false);
  Content->GetPadding()->SetTop(25);  // room for the header
  Content->SetSizeNoUpdate(130, 130);
}

// From here on, AddObject passes every child to the base instead of the body.
TkoExpander::~TkoExpander() { Content_ = nullptr; }

// Everything except the body itself and the applied style goes into the body.
void TkoExpander::AddObject(TkoObject* Child) {
  if (Content_ && Child != Content_.get() && Child != AppliedStyle())
    Content_->AddObject(Child);
  else
    TkoTextControl::AddObject(Child);
}

// A pending style is applied first so that ButtonPart_ exists for the height, and that step may
// free the expander. Example: a body of 105 and a button of 25 give 130 expanded and 25 folded,
// while the body keeps its 105.
void TkoExpander::SetIsExpanded(bool Value) {
  if (Value == IsExpanded_) return;
  const TkoAliveGuard Alive(this);
  if (GetStyleNeeded()) ApplyResource();
  if (!Alive) return;
  IsExpanded_ = Value;
  TkoContent* Content = Content_.get();
  TkoCustomButton* Button = ButtonPart_.get();
  if (Value) {
    if (Content) Content->SetVisible(true);
    if (Content && Button) SetHeight(Content->GetHeight() + Button->GetHeight());
    Repaint();
  } else {
    // The repaint comes before the body is hidden and the height shrinks to the header.
    Repaint();
    if (Content) Content->SetVisible(false);
    if (Button) SetHeight(Button->GetHeight());
  }
  StartTriggerAnimation(this, "IsExpanded");
  // The button is read again because the expander's own trigger may have freed it.
  if (Alive && (Button = ButtonPart_.get())) Button->StartTriggerAnimation(this, "IsExpanded");
}

// With a check part, syncing it fires its OnChange, so CheckChanged then raises OnCheckChange.
// Without a part, nothing fires.
void TkoExpander::SetIsChecked(bool Value) {
  if (Value == IsChecked_) return;
  IsChecked_ = Value;
  if (TkoContent* Content = Content_.get()) Content->SetEnabled(Value);
  if (TkoCheckBox* Check = CheckPart_.get()) Check->SetIsChecked(Value);
}

void TkoExpander::SetShowCheck(bool Value) {
  if (Value == ShowCheck_) return;
  ShowCheck_ = Value;
  if (TkoCheckBox* Check = CheckPart_.get()) Check->SetVisible(Value);
}

// Runs only from the style's checkbox. A click there thus reaches IsChecked, the body's enabled
// state and OnCheckChange.
void TkoExpander::CheckChanged(TkoPersistent*) {
  TkoCheckBox* Check = CheckPart_.get();
  if (!Check) return;
  IsChecked_ = Check->GetIsChecked();
  if (TkoContent* Content = Content_.get()) Content->SetEnabled(IsChecked_);
  FireEvent(OnCheckChange_, this);
}

void TkoExpander::ToggleExpanded(TkoPersistent*) { SetIsExpanded(!IsExpanded_); }

// Skips while loading, while folded and on reentry, since resizing the body can realign the
// expander again. Example: height 130 and top padding 25 put the body at y 25, as wide as the
// expander and 105 high.
void TkoExpander::Realign() {
  TkoTextControl::Realign();
  if (IsLoading() || AligningContent_ || !IsExpanded_) return;
  TkoContent* Content = Content_.get();
  if (!Content) return;
  AligningContent_ = true;
  const float Top = Content->GetPadding()->GetTop();
  Content->GetPosition()->SetPoint({0, Top});
  Content->SetWidth(GetWidth());
  Content->SetHeight(GetHeight() - Top);
  AligningContent_ = false;
}

// The check part takes IsChecked before its OnChange is bound, so syncing it does not run
// CheckChanged. The button's ApplyResource may free the button or the expander, hence the checks.
void TkoExpander::ApplyStyle() {
  const TkoAliveGuard Alive(this);
  TkoTextControl::ApplyStyle();
  if (!Alive || !AppliedStyle()) return;
  if (auto* Check = dynamic_cast<TkoCheckBox*>(AppliedStyle()->FindResource("checkbox"))) {
    CheckPart_ = Check;
    Check->SetVisible(ShowCheck_);
    Check->SetIsChecked(IsChecked_);
    Check->SetOnChange(TkoNotifyEvent::Bind<&TkoExpander::CheckChanged>(this));
  }
  if (auto* Button = dynamic_cast<TkoCustomButton*>(AppliedStyle()->FindResource("button"))) {
    ButtonPart_ = Button;
    Button->SetOnClick(TkoNotifyEvent::Bind<&TkoExpander::ToggleExpanded>(this));
    Button->ApplyResource();
    if (!Alive || !ButtonPart_) return;
    Button->StartTriggerAnimation(this, "IsExpanded");
    Button->SetCanFocused(false);
  }
  if (Alive) StartTriggerAnimation(this, "IsExpanded");
}

// Drops the part references before the base frees the style that holds them.
void TkoExpander::FreeStyle() {
  ButtonPart_ = nullptr;
  CheckPart_ = nullptr;
  TkoTextControl::FreeStyle();
}

// Reading rejects a value that is not text, or not a dot-decimal number, with a stream error.
// Writing gives 0 when there is no body.
void TkoExpander::DefineProperties(TkoFiler& Filer) {
  TkoTextControl::DefineProperties(Filer);
  Filer.DefineProperty(
      "ContentSize",
      [this](const TkoStreamValue& V) {
        if (!V.IsString()) throw EStreamError(TkoStreamErrorCode::BadValue, "ContentSize is not a text", -1, 0);
        float Size = 0;
        try {
          Size = DotTextToFloat(WideToUtf8(V.Text()));
        } catch (const EConvertError&) {
          throw EStreamError(TkoStreamErrorCode::BadValue, "ContentSize is not a number", -1, 0);
        }
        if (TkoContent* Content = Content_.get()) Content->SetHeight(Size);
      },
      [this] {
        const TkoContent* Content = Content_.get();
        return TkoStreamValue::String(FloatToDotText(Content ? Content->GetHeight() : 0));
      },
      true);
}

// --- TkoExpanderButton ---

const TkoClassInfo TkoExpanderButton::ClassInfo = DefineClass<TkoExpanderButton, TkoCustomButton>(
    "TkoExpanderButton", {
                             CanFocusedDefault(false),
                         });

// Matches CanFocusedDefault(false) in the class info.
TkoExpanderButton::TkoExpanderButton(TkoComponent* Owner) : TkoCustomButton(Owner) { SetCanFocused(false); }

}  // namespace ko
