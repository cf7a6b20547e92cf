// SPDX-License-Identifier: MIT
#include "vector/controls/boxes/check_box.h"

#include <vector>

#include "vector/core/objects/object_refs.h"
#include "vector/core/objects/variant_text.h"
#include "vector/core/values/path_data.h"
#include "vector/core/visual/input_events.h"
#include "vector/host/shapes/path_shape.h"

namespace ko {

namespace {

// The check mark of a path check box until another path is set.
constexpr const char* DefaultCheckMark =
    "M 341.236,311.738 L 309.372,342.676 L 291.667,325.488 L 291.667,304.863 L 309.372,321.997 L 341.236,291.113 Z";

// Edges count as inside, as for clicks.
bool Inside(TkoVisualObject& Object, float X, float Y) {
  const TkoRect R = Object.GetLocalRect();
  return X >= R.Left && X <= R.Right && Y >= R.Top && Y <= R.Bottom;
}

// The published state of the press: read by the style's triggers, never streamed.
TkoPropInfo IsPressedProp() {
  // The setter passed here only lets BoolProp build. It is cleared below, so nothing can set
  // IsPressed through the property.
  TkoPropInfo P = NotStored(BoolProp("IsPressed", &TkoCheckBox::GetIsPressed, &TkoCheckBox::SetIsChecked,
                                     std::optional<bool>()));
  P.Set = nullptr;  // read-only
  return P;
}

}  // namespace

// --- TkoCheckBox ---

const TkoClassInfo TkoCheckBox::ClassInfo = DefineClass<TkoCheckBox, TkoTextControl>(
    "TkoCheckBox",
    {
        IsPressedProp(),
        Redeclared(
            BoolProp("AutoTranslate", &TkoTextControl::GetAutoTranslate, &TkoTextControl::SetAutoTranslate, true)),
        BoolProp("IsChecked", &TkoCheckBox::GetIsChecked, &TkoCheckBox::SetIsChecked, std::optional<bool>()),
        ComponentProp("BindingSource", &TkoControl::GetBindingSource, &TkoControl::SetBindingSource),
        BoolProp("CanFocused", &TkoVisualObject::GetCanFocused, &TkoVisualObject::SetCanFocused,
                 std::optional<bool>(true)),
        BoolProp("DisableFocusEffect", &TkoVisualObject::GetNoFocusTrigger, &TkoVisualObject::SetNoFocusTrigger,
                 std::optional<bool>(false)),
        EventProp("OnChange", &TkoCheckBox::GetOnChange, &TkoCheckBox::SetOnChange),
    });

// AutoCapture keeps the mouse moves and the release coming to the box after a press, which
// MouseMove and MouseUp rely on to track Pressing_.
TkoCheckBox::TkoCheckBox(TkoComponent* Owner) : TkoTextControl(Owner) {
  SetAutoTranslate(true);
  SetAutoCapture(true);
  SetCanFocused(true);
  SetTextAlign(TkoTextAlign::muTextAlignNear);
  SetSizeNoUpdate(120, 19);
}

// Equal values return at once, so no animation starts and no OnChange fires. TkoRadioButton
// replaces this check with its own.
void TkoCheckBox::SetIsChecked(bool Value) {
  if (Value != IsChecked_) ChangeChecked(Value);
}

// The guard is taken before the trigger animation because that step may free the box. OnChange
// fires only while the box is still alive.
void TkoCheckBox::ChangeChecked(bool Value) {
  IsChecked_ = Value;
  const TkoAliveGuard Alive(this);
  StartTriggerAnimation(this, "IsChecked");
  if (Alive) FireEvent(OnChange_, this);
}

// This only changes the look: IsPressed_ is what the style's IsPressed trigger reads. It is kept
// apart from Pressing_, which records that a left press began on this box.
void TkoCheckBox::SetPressedLook(bool Value) {
  IsPressed_ = Value;
  StartTriggerAnimation(this, "IsPressed");
}

void TkoCheckBox::SetData(const TkoVariant& Value) {
  if (TakeMethodRef(Value, OnChange_)) return;
  if (const std::optional<bool> Checked = VariantToBoolean(Value)) SetIsChecked(*Checked);
}

// The base handler runs first and may free the box, hence the guard. Only a left press starts a
// press; other buttons leave Pressing_ unset, so their release toggles nothing.
void TkoCheckBox::MouseDown(TkoMouseButton Button, TkoShiftState Shift, float X, float Y) {
  const TkoAliveGuard Alive(this);
  TkoTextControl::MouseDown(Button, Shift, X, Y);
  if (!Alive || Button != TkoMouseButton::mbLeft) return;
  Pressing_ = true;
  SetPressedLook(true);
}

// Only drags with the left button held that began with a press here change the look.
// SetPressedLook runs only when the inside state differs, so a drag within the box starts no
// animations.
void TkoCheckBox::MouseMove(TkoShiftState Shift, float X, float Y, float Dx, float Dy) {
  const TkoAliveGuard Alive(this);
  TkoTextControl::MouseMove(Shift, X, Y, Dx, Dy);
  if (!Alive || !Shift.Contains(TkoShift::ssLeft) || !Pressing_) return;
  // Dragging out shows the box released, dragging back in pressed again.
  if (const bool In = Inside(*this, X, Y); In != IsPressed_) SetPressedLook(In);
}

// The base handler runs OnClick before the toggle, and a release with no press from here does
// nothing. Only a release inside toggles, so dragging out and letting go cancels. Through the
// virtual SetIsChecked, a click on a radio group's only checked member is refused.
void TkoCheckBox::MouseUp(TkoMouseButton Button, TkoShiftState Shift, float X, float Y) {
  const TkoAliveGuard Alive(this);
  TkoTextControl::MouseUp(Button, Shift, X, Y);  // OnClick comes first
  if (!Alive || !Pressing_) return;
  Pressing_ = false;
  // The pressed look ends with the press, also in the style.
  if (IsPressed_) SetPressedLook(false);
  if (Alive && Inside(*this, X, Y)) SetIsChecked(!IsChecked_);
}

// The base handler gets the key first. For example, Space on an unchecked box then checks it and
// fires OnChange.
void TkoCheckBox::KeyDown(uint16_t& Key, char16_t& KeyChar, TkoShiftState Shift) {
  const TkoAliveGuard Alive(this);
  TkoTextControl::KeyDown(Key, KeyChar, Shift);
  if (Alive && (Key == VK_RETURN || Key == VK_SPACE)) SetIsChecked(!IsChecked_);
}

// The base ApplyStyle may free the box, so the IsChecked trigger restarts only while the box is
// alive.
void TkoCheckBox::ApplyStyle() {
  const TkoAliveGuard Alive(this);
  TkoTextControl::ApplyStyle();
  // The fresh copy of the style shows the current state.
  if (Alive) StartTriggerAnimation(this, "IsChecked");
}

// --- TkoPathCheckBox ---

const TkoClassInfo TkoPathCheckBox::ClassInfo = DefineClass<TkoPathCheckBox, TkoCheckBox>(
    "TkoPathCheckBox", {
                           ObjectProp("Path", &TkoPathCheckBox::GetPath),
                       });

// OnChange is bound only after the default mark is set, so loading the default does not reach
// PathChanged.
TkoPathCheckBox::TkoPathCheckBox(TkoComponent* Owner) : TkoCheckBox(Owner), Path_(new TkoPathData) {
  Path_->SetData(DefaultCheckMark);
  Path_->OnChange = TkoNotifyEvent::Bind<&TkoPathCheckBox::PathChanged>(this);
}

TkoPathCheckBox::~TkoPathCheckBox() = default;

void TkoPathCheckBox::SetPath(const TkoPathData& Value) { Path_->Assign(Value); }

// Restyles only once a style is applied; until then the first ApplyStyle copies the path anyway.
void TkoPathCheckBox::PathChanged(TkoPersistent*) {
  if (AppliedStyle()) ApplyStyle();
}

// A style with no "checkmark" resource, or one that is not a TkoPath, keeps its own mark.
void TkoPathCheckBox::ApplyStyle() {
  const TkoAliveGuard Alive(this);
  TkoCheckBox::ApplyStyle();
  if (!Alive || !AppliedStyle()) return;
  if (auto* Mark = dynamic_cast<TkoPath*>(AppliedStyle()->FindResource("checkmark"))) Mark->SetPathData(*Path_);
}

// --- TkoRadioButton ---

const TkoClassInfo TkoRadioButton::ClassInfo = DefineClass<TkoRadioButton, TkoCheckBox>(
    "TkoRadioButton", {
                          StringProp("GroupName", &TkoRadioButton::GetGroupName, &TkoRadioButton::SetGroupName),
                      });

// Weak references are collected first because unchecking a sibling runs its OnChange, which may
// free siblings or this button. Only direct children of the same parent with an equal GroupName
// count, so buttons with an empty GroupName form one group.
void TkoRadioButton::SetIsChecked(bool Value) {
  if (Value == GetIsChecked()) return;
  const TkoAliveGuard Alive(this);
  std::vector<TkoWeakPtr<TkoRadioButton>> Others;
  if (TkoObject* Parent = GetParent())
    for (int I = 0; I < Parent->GetChildrenCount(); ++I)
      if (auto* Other = dynamic_cast<TkoRadioButton*>(Parent->GetChild(I));
          Other && Other != this && Other->GroupName_ == GroupName_)
        Others.emplace_back(Other);
  // Marked first, so that each member's own unchecking sees a checked member.
  if (Value) ChangeCheckedQuietly(true);
  // Checked siblings are counted before any is unchecked. Example: with three buttons and A
  // checked, unchecking A finds no checked others and is refused. Checking B marks B, unchecks A
  // (allowed, since B is marked), then fires B's OnChange.
  int CheckedOthers = 0;
  for (const TkoWeakPtr<TkoRadioButton>& Member : Others) {
    TkoRadioButton* Other = Member.get();
    if (!Other) continue;
    if (Other->GetIsChecked()) ++CheckedOthers;
    if (Value) Other->SetIsChecked(false);
    // Stops if a sibling's OnChange freed this button.
    if (!Alive) return;
  }
  // A group never loses its last checked member.
  if (!Value && CheckedOthers == 0) return;
  ChangeChecked(Value);
}

// Skips TkoCheckBox::KeyDown, so Enter and Space do not toggle a radio button.
void TkoRadioButton::KeyDown(uint16_t& Key, char16_t& KeyChar, TkoShiftState Shift) {
  TkoTextControl::KeyDown(Key, KeyChar, Shift);
}

// --- HUD ---

const TkoClassInfo TkoHudCheckBox::ClassInfo = DefineClass<TkoHudCheckBox, TkoCheckBox>("TkoHudCheckBox", {});
const TkoClassInfo TkoHudRadioButton::ClassInfo =
    DefineClass<TkoHudRadioButton, TkoRadioButton>("TkoHudRadioButton", {});

}  // namespace ko
