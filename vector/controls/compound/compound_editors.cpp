// SPDX-License-Identifier: MIT
#include "vector/controls/compound/compound_editors.h"

#include "vector/controls/boxes/popup_box.h"
#include "vector/controls/buttons/color_button.h"
#include "vector/controls/control_props_p.h"
#include "vector/controls/edit/number_box.h"
#include "vector/controls/edit/text_box.h"
#include "vector/controls/images/image_control.h"
#include "vector/controls/memo/memo.h"

namespace ko {

namespace {

// The properties every editor row publishes after its editor: OnChange, and its size.
std::vector<TkoPropInfo> RowProperties(TkoPropInfo Editor, std::optional<TkoPropInfo> Value, float Height) {
  // The editor part is listed first, so Value, read after it, finds the editor's own streamed
  // properties already set; the popup box's Value relies on this to follow its items.
  std::vector<TkoPropInfo> List = {
      std::move(Editor),
      EventProp("OnChange", &TkoCompoundControl::GetOnChange, &TkoCompoundControl::SetOnChange),
  };
  // Value is optional because TkoCompoundImage passes std::nullopt and publishes none.
  if (Value) List.push_back(std::move(*Value));
  // Width 200 and the Height each class passes match the sizes its constructor gives, so a row
  // left at that size streams neither.
  List.push_back(WidthDefault(200));
  List.push_back(HeightDefault(Height));
  return List;
}

// Names the editor as forms address it and relays its change events.
template <class T>
T* SetUpEditor(T* Editor, const char* Name, TkoNotifyEvent Relay) {
  // The name is the same string the class publishes its SubComponentProp under, such as "TextBox".
  Editor->SetName(Name);
  // Replaces any handler the editor had, so each editor change reaches the row's OnChange with the
  // editor as Sender.
  Editor->SetOnChange(std::move(Relay));
  return Editor;
}

}  // namespace

// --- TkoCompoundTextBox ---

const TkoClassInfo TkoCompoundTextBox::ClassInfo = DefineClass<TkoCompoundTextBox, TkoCompoundControl>(
    "TkoCompoundTextBox",
    RowProperties(SubComponentProp("TextBox", &TkoCompoundTextBox::GetTextBox),
                  NotStored(WideStringProp("Value", &TkoCompoundTextBox::GetValue, &TkoCompoundTextBox::SetValue)),
                  21));

// 200 by 21 matches the WidthDefault and HeightDefault this class registers.
TkoCompoundTextBox::TkoCompoundTextBox(TkoComponent* Owner) : TkoCompoundControl(Owner, 200, 21) {
  // The text box is not a direct child of the row: it sits vertically centred in a client-aligned
  // layout, which takes the room beside the caption.
  TextBox_ = SetUpEditor(AddPart<TkoTextBox>(*AddLayout(TkoAlign::maClient), TkoAlign::maVertCenter), "TextBox",
                         ChangeRelay());
  // Runs once every part exists, so the caption and layout are placed together.
  Realign();  // the parts take their places
}

std::u16string TkoCompoundTextBox::GetValue() const {
  const TkoTextBox* Box = GetTextBox();
  // Empty text when the weak pointer no longer yields the box.
  return Box ? Box->GetText() : std::u16string();
}

void TkoCompoundTextBox::SetValue(const std::u16string& Value) {
  // Without a box the value is dropped.
  if (TkoTextBox* Box = GetTextBox()) Box->SetText(Value);
}

// --- TkoCompoundMemo ---

const TkoClassInfo TkoCompoundMemo::ClassInfo = DefineClass<TkoCompoundMemo, TkoCompoundControl>(
    "TkoCompoundMemo",
    RowProperties(SubComponentProp("Memo", &TkoCompoundMemo::GetMemo),
                  NotStored(WideStringProp("Value", &TkoCompoundMemo::GetValue, &TkoCompoundMemo::SetValue)), 60));

// The memo goes straight into the row with maClient, so it fills the 60-high row instead of being
// centred in a layout.
TkoCompoundMemo::TkoCompoundMemo(TkoComponent* Owner) : TkoCompoundControl(Owner, 200, 60) {
  Memo_ = SetUpEditor(AddPart<TkoMemo>(*this, TkoAlign::maClient), "Memo", ChangeRelay());
  Realign();  // the parts take their places
}

std::u16string TkoCompoundMemo::GetValue() const {
  const TkoMemo* Memo = GetMemo();
  return Memo ? Memo->GetText() : std::u16string();
}

void TkoCompoundMemo::SetValue(const std::u16string& Value) {
  if (TkoMemo* Memo = GetMemo()) Memo->SetText(Value);
}

// --- TkoCompoundNumberBox ---

const TkoClassInfo TkoCompoundNumberBox::ClassInfo = DefineClass<TkoCompoundNumberBox, TkoCompoundControl>(
    "TkoCompoundNumberBox",
    RowProperties(SubComponentProp("NumberBox", &TkoCompoundNumberBox::GetNumberBox),
                  NotStored(FloatProp("Value", &TkoCompoundNumberBox::GetValue, &TkoCompoundNumberBox::SetValue,
                                      std::optional<float>(0.f))),
                  21));

TkoCompoundNumberBox::TkoCompoundNumberBox(TkoComponent* Owner) : TkoCompoundControl(Owner, 200, 21) {
  NumberBox_ = SetUpEditor(AddPart<TkoNumberBox>(*AddLayout(TkoAlign::maClient), TkoAlign::maVertCenter), "NumberBox",
                           ChangeRelay());
  Realign();  // the parts take their places
}

float TkoCompoundNumberBox::GetValue() const {
  const TkoNumberBox* Box = GetNumberBox();
  // 0 without a box, the same as Value's registered default.
  return Box ? Box->GetValue() : 0;
}

void TkoCompoundNumberBox::SetValue(float Value) {
  // The number box may clamp the value, so GetValue can read back a different number.
  if (TkoNumberBox* Box = GetNumberBox()) Box->SetValue(Value);
}

// --- TkoCompoundPopupBox ---

const TkoClassInfo TkoCompoundPopupBox::ClassInfo = DefineClass<TkoCompoundPopupBox, TkoCompoundControl>(
    "TkoCompoundPopupBox", RowProperties(SubComponentProp("PopupBox", &TkoCompoundPopupBox::GetPopupBox),
                                         // Stored, after the box's items.
                                         IntProp("Value", &TkoCompoundPopupBox::GetValue,
                                                 &TkoCompoundPopupBox::SetValue, std::optional<int32_t>()),
                                         21));

// Unlike the other rows' Value, this Value is stored, so a loaded row gets its ItemIndex back once
// the box's items are in place.
TkoCompoundPopupBox::TkoCompoundPopupBox(TkoComponent* Owner) : TkoCompoundControl(Owner, 200, 21) {
  PopupBox_ = SetUpEditor(AddPart<TkoPopupBox>(*AddLayout(TkoAlign::maClient), TkoAlign::maVertCenter), "PopupBox",
                          ChangeRelay());
  Realign();  // the parts take their places
}

int32_t TkoCompoundPopupBox::GetValue() const {
  const TkoPopupBox* Box = GetPopupBox();
  // -1 without a box.
  return Box ? Box->GetItemIndex() : -1;
}

void TkoCompoundPopupBox::SetValue(int32_t Value) {
  if (TkoPopupBox* Box = GetPopupBox()) Box->SetItemIndex(Value);
}

// --- TkoCompoundColorButton ---

const TkoClassInfo TkoCompoundColorButton::ClassInfo = DefineClass<TkoCompoundColorButton, TkoCompoundControl>(
    "TkoCompoundColorButton",
    RowProperties(SubComponentProp("ColorButton", &TkoCompoundColorButton::GetColorButton),
                  NotStored(StringProp("Value", &TkoCompoundColorButton::GetValue, &TkoCompoundColorButton::SetValue)),
                  21));

TkoCompoundColorButton::TkoCompoundColorButton(TkoComponent* Owner) : TkoCompoundControl(Owner, 200, 21) {
  // maLeft with width 60 keeps the button in a fixed 60-wide place on the left instead of filling
  // the row.
  ColorButton_ = SetUpEditor(AddPart<TkoColorButton>(*AddLayout(TkoAlign::maLeft, 60), TkoAlign::maVertCenter),
                             "ColorButton", ChangeRelay());
  Realign();  // the parts take their places
}

std::string TkoCompoundColorButton::GetValue() const {
  const TkoColorButton* Button = GetColorButton();
  // The colour travels as text; empty without a button.
  return Button ? Button->GetColor() : std::string();
}

void TkoCompoundColorButton::SetValue(const std::string& Value) {
  if (TkoColorButton* Button = GetColorButton()) Button->SetColor(Value);
}

// --- TkoCompoundImage ---

const TkoClassInfo TkoCompoundImage::ClassInfo = DefineClass<TkoCompoundImage, TkoCompoundControl>(
    "TkoCompoundImage", RowProperties(SubComponentProp("Image", &TkoCompoundImage::GetImage), std::nullopt, 60));

TkoCompoundImage::TkoCompoundImage(TkoComponent* Owner) : TkoCompoundControl(Owner, 200, 60) {
  // Only the change relay matters here, because the image row publishes no Value.
  Image_ = SetUpEditor(AddPart<TkoImageControl>(*this, TkoAlign::maClient), "Image", ChangeRelay());
  Realign();  // the parts take their places
}

}  // namespace ko
