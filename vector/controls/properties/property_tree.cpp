// SPDX-License-Identifier: MIT
#include "vector/controls/properties/property_tree.h"

#include <algorithm>
#include <any>
#include <charconv>
#include <exception>
#include <string_view>

#include "vector/controls/boxes/popup_box.h"
#include "vector/controls/buttons/button.h"
#include "vector/controls/edit/number_box.h"
#include "vector/controls/edit/text_box.h"
#include "vector/controls/text/label.h"
#include "vector/core/base/unicode.h"
#include "vector/core/objects/designer.h"
#include "vector/core/values/bitmap.h"
#include "vector/core/values/bounds.h"
#include "vector/core/values/brush.h"
#include "vector/core/values/font.h"
#include "vector/core/values/path_data.h"
#include "vector/core/visual/input_events.h"
#include "vector/host/scene/platform_services.h"
#include "vector/host/shapes/rectangles.h"

namespace ko {

namespace {

// Where the editors wait, out of sight, until a row needs them.
constexpr float ParkedX = 2000;

// Raised by the text conversions; carries the message the editor reports.
struct TConversionError {
  // The text that ReportError shows as the editor's hint and in the refusal label when CommitText
  // catches this error.
  std::u16string Message;
};

// Single quotes around the user's text make leading or trailing blanks visible in the messages:
// abc becomes 'abc'.
std::u16string Quoted(const std::u16string& Text) { return u"'" + Text + u"'"; }

// Trims plain spaces at both ends, then needs the whole rest to parse. For example, " +42 "
// narrows to "+42", the plus is skipped because std::from_chars takes a minus but no plus, and the
// result is 42. "4x" fails because the parse stops before End. A number beyond int64_t fails
// through ec.
int64_t TextToInteger(const std::u16string& Text, const TkoPropInfo& Prop) {
  const std::string S = WideToUtf8(Text);
  const size_t First = S.find_first_not_of(' '), Last = S.find_last_not_of(' ');
  int64_t Value = 0;
  // When the text is empty or all spaces, First is npos and Begin equals End, so the check below
  // throws instead of parsing an empty range.
  const char* Begin = First == std::string::npos ? S.data() : S.data() + First;
  const char* End = First == std::string::npos ? Begin : S.data() + Last + 1;
  if (Begin != End && *Begin == '+') ++Begin;
  const std::from_chars_result R = std::from_chars(Begin, End, Value);
  // Begin == End also covers a lone "+", which is empty once the plus is skipped.
  if (Begin == End || R.ec != std::errc() || R.ptr != End)
    throw TConversionError{Quoted(Text) + u" is not a valid integer value"};
  // Min and Max are inclusive bounds, checked only after a successful parse.
  if (Value < Prop.Min || Value > Prop.Max)
    throw TConversionError{Quoted(Text) + u" is out of range for " + Utf8ToWide(Prop.Name)};
  return Value;
}

// Set members by name, "[a,b]" or "a,b"; blanks ignored.
int64_t TextToSet(const std::u16string& Text, const TkoPropInfo& Prop) {
  // All spaces are removed, including any inside a name, before the optional single pair of
  // brackets is stripped.
  std::string S = WideToUtf8(Text);
  std::erase(S, ' ');
  if (S.size() >= 2 && S.front() == '[' && S.back() == ']') S = S.substr(1, S.size() - 2);
  int64_t Bits = 0;
  // An empty string, for example from "[]", skips the loop and gives the empty set 0. Start <=
  // size lets a trailing comma reach one more round with an empty name. For "a,b" the rounds take
  // "a" (Start 0, Comma 1) and "b" (Start 2, Comma 3), and Start becomes 4, which ends the loop.
  for (size_t Start = 0; !S.empty() && Start <= S.size();) {
    // std::min turns npos into the end of the string, so the last name runs to the end.
    const size_t Comma = std::min(S.find(',', Start), S.size());
    const std::string_view Name(S.data() + Start, Comma - Start);
    const auto It = std::find_if(Prop.EnumNames.begin(), Prop.EnumNames.end(),
                                 [&](std::string_view N) { return SameText(N, Name); });
    if (It == Prop.EnumNames.end()) throw TConversionError{Quoted(Text) + u" is not a valid set value"};
    // A member's bit is its index in EnumNames. With names a, b, c, the text "[a,c]" gives 1 | 4 =
    // 5. A name repeated only sets its bit again.
    Bits |= int64_t{1} << (It - Prop.EnumNames.begin());
    Start = Comma + 1;
  }
  return Bits;
}

// The value a text stands for in the property's type.
TkoPropValue TextToValue(const std::u16string& Text, const TkoPropInfo& Prop) {
  switch (Prop.Kind) {
    case TkoPropKind::Integer:
      return TextToInteger(Text, Prop);
    case TkoPropKind::Float:
      // A float is parsed with the user's decimal separator and is widened to the double the
      // variant holds. ValueText formats through float, so shown and parsed values use the same
      // precision.
      if (const std::optional<float> Value = LocaleTextToFloat(Text, UserDecimalSeparator()))
        return static_cast<double>(*Value);
      throw TConversionError{Quoted(Text) + u" is not a valid floating point value"};
    case TkoPropKind::Boolean:
    case TkoPropKind::Enumeration: {
      const std::string Name = WideToUtf8(Text);
      // A name's index in EnumNames is the ordinal written. Named booleans are matched here the
      // same way as enumerations.
      for (size_t I = 0; I < Prop.EnumNames.size(); ++I)
        if (SameText(Prop.EnumNames[I], Name)) return static_cast<int64_t>(I);
      // Booleans without names fall back to True and False, matching the fixed pair that
      // ValueNames gives.
      if (Prop.Kind == TkoPropKind::Boolean && Prop.EnumNames.empty()) {
        if (SameText(Name, "True")) return int64_t{1};
        if (SameText(Name, "False")) return int64_t{0};
      }
      throw TConversionError{Quoted(Text) + u" is not a valid value of " + Utf8ToWide(Prop.Name)};
    }
    case TkoPropKind::Set:
      return TextToSet(Text, Prop);
    case TkoPropKind::String:
      return WideToUtf8(Text);
    case TkoPropKind::WideString:
      return Text;
    // Object, collection, component and event kinds reach this case. CommitText handles events
    // before ever calling here.
    default:
      throw TConversionError{Utf8ToWide(Prop.Name) + u" cannot be set from a text"};
  }
}

// The names of the values of an enumeration or boolean property, in value order.
std::vector<std::u16string> ValueNames(const TkoPropInfo& Prop) {
  std::vector<std::u16string> Names;
  // The fixed pair is in ordinal order: index 0 is False and index 1 is True, as TextToValue
  // writes them.
  if (Prop.Kind == TkoPropKind::Boolean && Prop.EnumNames.empty()) return {u"False", u"True"};
  for (std::string_view Name : Prop.EnumNames) Names.push_back(Utf8ToWide(Name));
  return Names;
}

// The text form of a property's value as the labels show it; empty where the run time
// gives none (events, sets, class values).
std::u16string ValueText(const TkoPersistent& Object, const TkoPropInfo& Prop) {
  // A property without a getter has no value to show.
  if (!Prop.Get) return {};
  const TkoPropValue Value = Prop.Get(Object);
  switch (Prop.Kind) {
    case TkoPropKind::Integer:
      return Utf8ToWide(std::to_string(std::get<int64_t>(Value)));
    case TkoPropKind::Boolean:
    case TkoPropKind::Enumeration: {
      const std::vector<std::u16string> Names = ValueNames(Prop);
      const int64_t I = std::get<int64_t>(Value);
      // An ordinal outside the names shows as empty rather than indexing past the list.
      return I >= 0 && I < static_cast<int64_t>(Names.size()) ? Names[static_cast<size_t>(I)] : std::u16string();
    }
    case TkoPropKind::Float:
      return FloatToLocaleText(static_cast<float>(std::get<double>(Value)), UserDecimalSeparator());
    case TkoPropKind::String:
      return Utf8ToWide(std::get<std::string>(Value));
    case TkoPropKind::WideString:
      return std::get<std::u16string>(Value);
    default:
      return {};
  }
}

// The kinds whose value is a TkoPersistent pointer in the variant.
bool IsClassKind(TkoPropKind Kind) {
  return Kind == TkoPropKind::Object || Kind == TkoPropKind::Collection || Kind == TkoPropKind::Component;
}

// Null for other kinds, for a property without a getter, or when the variant holds no pointer.
TkoPersistent* ClassValue(const TkoPersistent& Object, const TkoPropInfo& Prop) {
  if (!IsClassKind(Prop.Kind) || !Prop.Get) return nullptr;
  const TkoPropValue Value = Prop.Get(Object);
  const auto* P = std::get_if<TkoPersistent*>(&Value);
  return P ? *P : nullptr;
}

// What a row's value label shows: the value's text, a referenced or owned object's name,
// or the class of an object opened below the row.
std::u16string LabelText(const TkoPersistent& Object, const TkoPropInfo& Prop) {
  // A TkoObject shows its name, or its resource name when the name is empty. Any other persistent
  // object shows its class name, and a null value shows nothing.
  if (!IsClassKind(Prop.Kind)) return ValueText(Object, Prop);
  TkoPersistent* Value = ClassValue(Object, Prop);
  if (auto* Named = dynamic_cast<TkoObject*>(Value))
    return Utf8ToWide(Named->GetName().empty() ? Named->GetResourceName() : Named->GetName());
  return Value ? Utf8ToWide(std::string(Value->ClassName())) : std::u16string();
}

// The objects "Edit..." opens a designer for.
bool IsEditedClass(const TkoPersistent* Value) {
  // UpdateEditor shows the "Edit..." button only for these four classes. OpenDesigner tests them
  // in the same order.
  return dynamic_cast<const TkoBrush*>(Value) || dynamic_cast<const TkoBitmap*>(Value) ||
         dynamic_cast<const TkoPathData*>(Value) || dynamic_cast<const TkoFont*>(Value);
}

// The editors start hidden and parked off to the side. UpdateEditor shows one of them and
// PlaceEditor moves it over the selected row.
template <class T>
void PrepareEditor(T& Editor) {
  Editor.SetResourceName("inspectorEditor");
  Editor.SetNoFocusTrigger(true);
  Editor.SetStored(false);
  Editor.SetVisible(false);
  Editor.GetPosition()->SetX(ParkedX);
}

}  // namespace

// A function-local static, created on first use and shared by every inspector, so callbacks set
// once serve them all.
TkoInspectorEditors& InspectorEditors() {
  static TkoInspectorEditors Editors;
  return Editors;
}

// --- TkoInspectorItem ---

const TkoClassInfo TkoInspectorItem::ClassInfo = DefineClass<TkoInspectorItem, TkoTreeViewItem>("TkoInspectorItem", {});

// Rows show property names, so they are not translated. They are also locked and not stored.
TkoInspectorItem::TkoInspectorItem(TkoComponent* Owner) : TkoTreeViewItem(Owner) {
  SetAutoTranslate(false);
  SetLocked(true);
  SetStored(false);
}

// The property is looked up by name on each call and no pointer is kept. Once the weak object is
// gone this returns nullptr, and every caller then skips the row.
const TkoPropInfo* TkoInspectorItem::FindProp() const {
  const TkoPersistent* Object = Object_.get();
  return Object ? Object->GetClassInfo().FindProperty(PropName_) : nullptr;
}

// --- TkoInspector ---

const TkoClassInfo TkoInspector::ClassInfo = DefineClass<TkoInspector, TkoTreeView>(
    "TkoInspector",
    {
        ComponentProp("SelectedObject", &TkoInspector::GetSelectedObject, &TkoInspector::SetSelectedObject),
        ObjectProp("DisabledProperties", &TkoInspector::GetDisabledProperties),
        BoolProp("ShowProperties", &TkoInspector::GetShowProperties, &TkoInspector::SetShowProperties, true),
        BoolProp("ShowEvents", &TkoInspector::GetShowEvents, &TkoInspector::SetShowEvents, false),
    });

// Each editor and the refusal panel are owned by and parented to the inspector. All three editors
// share the one EditorChange handler, which tells them apart by Sender.
TkoInspector::TkoInspector(TkoComponent* Owner)
    : TkoTreeView(Owner), DisabledProperties_(std::make_unique<TkoWideStringList>()) {
  SetResource("treeviewstyle");
  SetHideSelectionUnfocused(false);
  const TkoNotifyEvent Change = TkoNotifyEvent::Bind<&TkoInspector::EditorChange>(this);

  auto* Button = new TkoButton(this);
  PrepareEditor(*Button);
  Button->SetOnClick(Change);
  Button->SetParent(this);
  EditButton_.Editor = Button;

  auto* Text = new TkoTextBox(this);
  PrepareEditor(*Text);
  Text->GetPadding()->SetRect({0, 0, 0, 0});
  Text->SetOnChange(Change);
  Text->SetParent(this);
  TextEditor_.Editor = Text;

  auto* Choice = new TkoPopupBox(this);
  PrepareEditor(*Choice);
  Choice->SetTextAlign(TkoTextAlign::muTextAlignNear);
  Choice->SetOnChange(Change);
  Choice->SetParent(this);
  ChoiceEditor_.Editor = Choice;

  // The refusal: red text on a panel of its own, which covers the row it stands on.
  auto* Panel = new TkoRectangle(this);
  Panel->SetStored(false);
  Panel->SetVisible(false);
  Panel->SetHitTest(false);
  Panel->GetPosition()->SetX(ParkedX);
  Panel->GetFill()->SetStyle(TkoBrushStyle::muBrushSolid);
  Panel->GetFill()->SetSolidColor(0xFF202020u);
  Panel->GetStroke()->SetStyle(TkoBrushStyle::muBrushNone);
  Panel->SetParent(this);
  RefusalPanel_ = Panel;
  auto* Refusal = new TkoLabel(this);
  Refusal->SetStored(false);
  Refusal->SetVisible(false);
  Refusal->SetHitTest(false);
  Refusal->SetAutoTranslate(false);
  Refusal->SetTextAlign(TkoTextAlign::muTextAlignNear);
  Refusal->SetWordWrap(false);
  // The label fills its panel, so the bounds PlaceEditor gives the panel decide where the message
  // shows.
  Refusal->SetAlign(TkoAlign::maClient);
  Refusal->GetFontFill()->SetStyle(TkoBrushStyle::muBrushSolid);
  Refusal->GetFontFill()->SetSolidColor(0xFFFF5050u);
  Refusal->SetParent(Panel);
  RefusalLabel_ = Refusal;
}

TkoInspector::~TkoInspector() = default;

// An unchanged object returns early and keeps the rows. Rebuild drops the rows first, and
// UpdateEditor then shows an editor only if a row is selected afterwards.
void TkoInspector::SetSelectedObject(TkoComponent* Value) {
  if (Value == SelectedObject_.get()) return;
  SelectedObject_ = Value;
  Rebuild();
  UpdateEditor();
}

void TkoInspector::SetDisabledProperties(const TkoWideStrings& Value) { DisabledProperties_->Assign(Value); }

// Each of these setters rebuilds only when the flag actually changes.
void TkoInspector::SetShowProperties(bool Value) {
  if (Value == ShowProperties_) return;
  ShowProperties_ = Value;
  Rebuild();
}

void TkoInspector::SetShowEvents(bool Value) {
  if (Value == ShowEvents_) return;
  ShowEvents_ = Value;
  Rebuild();
}

// The edit button is returned even while hidden, so callers check GetVisible themselves.
TkoControl* TkoInspector::CurrentEditor() const {
  if (TkoPopupBox* Choice = GetChoiceEditor(); Choice && Choice->GetVisible()) return Choice;
  if (TkoTextBox* Text = GetTextEditor(); Text && Text->GetVisible()) return Text;
  return GetEditButton();
}

void TkoInspector::Rebuild() {
  // Clear destroys the rows and may run code that destroys the inspector, so the guard is checked
  // before anything else is touched. BeginUpdate also makes EditorChange ignore editor events
  // until EndUpdate.
  const TkoAliveGuard Alive(this);
  BeginUpdate();
  EditButton_.Row = nullptr;
  TextEditor_.Row = nullptr;
  ChoiceEditor_.Row = nullptr;
  ClearError();
  Clear();
  if (!Alive) return;
  if (TkoComponent* Object = SelectedObject_.get()) {
    // The inspected object is listed from the start, so a property that leads back to it does not
    // open it again.
    std::vector<const TkoPersistent*> Listed{Object};
    AddRows(*Object, *this, 0, Listed);
  }
  if (Alive) EndUpdate();
}

// Rows and labels are owned by the inspector itself, so one pass over its components reaches every
// nested row. Event rows are skipped, so their labels keep what CommitText last wrote.
void TkoInspector::UpdateValues() {
  for (TkoComponent* Owned : GetComponents()) {
    auto* Row = dynamic_cast<TkoInspectorItem*>(Owned);
    const TkoPropInfo* Prop = Row ? Row->FindProp() : nullptr;
    TkoLabel* Label = Row ? Row->GetValueLabel() : nullptr;
    if (!Prop || !Label || Prop->Kind == TkoPropKind::Event) continue;
    Label->SetText(LabelText(*Row->GetObject(), *Prop));
  }
  // The text editor shows the new value too, unless the user is typing in it.
  TkoTextBox* Text = GetTextEditor();
  TkoInspectorItem* Shown = TextEditor_.Row.get();
  const TkoPropInfo* Prop = Shown ? Shown->FindProp() : nullptr;
  if (!Text || !Prop || !Text->GetVisible() || Text->GetIsFocused()) return;
  // FilledText_ follows the refreshed text, so leaving the row does not count the new value as
  // typed and write it back.
  Text->SetText(EditorText(*Shown, *Prop));
  FilledText_ = Text->GetText();
}

void TkoInspector::AddRows(TkoPersistent& Object, TkoObject& Parent, int32_t Depth,
                           std::vector<const TkoPersistent*>& Listed) {
  // Compared by identity: only the inspected object itself, never an object opened below it, gets
  // event rows.
  const bool Selected = &Object == SelectedObject_.get();
  const float W = GetWidth();
  Object.GetClassInfo().ForEachProperty([&](const TkoPropInfo& Prop) {
    const std::u16string Name = Utf8ToWide(Prop.Name);
    // A disabled name is checked against every property at every depth, with exact matching.
    for (int I = 0; I < DisabledProperties_->GetCount(); ++I)
      if (DisabledProperties_->Get(I) == Name) return;
    const bool IsEvent = Prop.Kind == TkoPropKind::Event;
    // An event row needs a way to read the handler's name, and any other row needs a getter.
    if (IsEvent ? !Prop.GetEventName : !Prop.Get) return;
    if (IsEvent ? !ShowEvents_ || !Selected : !ShowProperties_) return;

    // The row is owned by the inspector but added under Parent, which gives the nesting. The label
    // starts at half the width and is two units taller than the row.
    auto* Row = new TkoInspectorItem(this);
    Row->SetText(Name);
    Row->Object_ = &Object;
    Row->PropName_ = Prop.Name;
    auto* Label = new TkoLabel(this);
    Label->SetResourceName("inspectorEditor");
    Label->SetLocked(true);
    Label->SetStored(false);
    Label->SetHitTest(false);
    Label->SetAutoTranslate(false);
    Label->SetTextAlign(TkoTextAlign::muTextAlignNear);
    Label->SetWordWrap(false);
    Label->SetBounds(W / 2, 0, W, Row->GetHeight() + 2);
    Label->SetParent(Row);
    Row->ValueLabel_ = Label;
    Parent.AddObject(Row);

    TkoPersistent* Value = ClassValue(Object, Prop);
    Label->SetText(LabelText(Object, Prop));
    // Only plain persistent objects open below the row. A TkoObject value shows just its name.
    if (Value && !dynamic_cast<TkoObject*>(Value)) {
      // Each object opens once, and only so deep: a cyclic graph ends.
      if (Depth < MaxInspectorDepth && std::find(Listed.begin(), Listed.end(), Value) == Listed.end()) {
        Listed.push_back(Value);
        AddRows(*Value, *Row, Depth + 1, Listed);
      }
    }
  });
}

// The panel goes back to the parked position as well as being hidden, out of the way of the rows.
void TkoInspector::ClearError() {
  EditError_.clear();
  RefusedText_.clear();
  if (TkoTextBox* Text = GetTextEditor()) Text->SetHint(u"");
  if (TkoLabel* Refusal = RefusalLabel_.get()) Refusal->SetVisible(false);
  if (TkoRectangle* Panel = RefusalPanel_.get()) {
    Panel->SetVisible(false);
    Panel->GetPosition()->SetX(ParkedX);
  }
}

void TkoInspector::HideEditors() {
  ClearError();
  // Each slot's covered label is shown again before its row is forgotten and its editor hidden.
  auto Hide = [](auto& Slot) {
    if (auto* Row = Slot.Row.get())
      if (TkoLabel* Label = Row->GetValueLabel()) Label->SetVisible(true);
    Slot.Row = nullptr;
    if (auto* Editor = Slot.Editor.get()) Editor->SetVisible(false);
  };
  Hide(EditButton_);
  Hide(TextEditor_);
  Hide(ChoiceEditor_);
}

std::u16string TkoInspector::EditorText(const TkoInspectorItem& Row, const TkoPropInfo& Prop) const {
  const TkoPersistent* Object = Row.GetObject();
  if (!Object) return {};
  if (Prop.Kind != TkoPropKind::Event) return ValueText(*Object, Prop);
  // Without a designer hook the editor keeps what it showed last.
  if (!Designer()) return GetTextEditor() ? GetTextEditor()->GetText() : std::u16string();
  return Utf8ToWide(Prop.GetEventName(*Object));
}

// Filling the editors inside BeginUpdate keeps their change events from committing anything
// through EditorChange.
void TkoInspector::UpdateEditor() {
  const TkoAliveGuard Alive(this);
  BeginUpdate();
  HideEditors();
  auto* Row = dynamic_cast<TkoInspectorItem*>(GetSelected());
  const TkoPropInfo* Prop = Row ? Row->FindProp() : nullptr;
  TkoControl* Shown = nullptr;
  if (Prop) {
    TkoPersistent& Object = *Row->GetObject();
    TkoTextBox* Text = GetTextEditor();
    TkoPopupBox* Choice = GetChoiceEditor();
    switch (Prop->Kind) {
      case TkoPropKind::Boolean:
      case TkoPropKind::Enumeration: {
        TkoWideStringList Items;
        for (const std::u16string& Name : ValueNames(*Prop)) Items.Add(Name);
        Choice->SetItems(Items);
        // FilledIndex_ records the index the choice editor actually took, so CommitChoice writes
        // only a different choice.
        Choice->SetItemIndex(static_cast<int32_t>(Prop->GetOrdinal(Object)));
        FilledIndex_ = Choice->GetItemIndex();
        ChoiceEditor_.Row = Row;
        Shown = Choice;
        break;
      }
      case TkoPropKind::Object:
      case TkoPropKind::Collection:
      case TkoPropKind::Component:
        // For other class values no editor shows, and the row's label stays visible.
        if (IsEditedClass(ClassValue(Object, *Prop))) {
          GetEditButton()->SetText(u"Edit...");
          EditButton_.Row = Row;
          Shown = GetEditButton();
        }
        break;
      default:
        Text->SetText(EditorText(*Row, *Prop));
        FilledText_ = Text->GetText();
        Text->SetHint(u"");
        // Text-like values and event names are selected whole, ready to be typed over. Numbers
        // keep the caret.
        if (Prop->Kind == TkoPropKind::String || Prop->Kind == TkoPropKind::WideString ||
            Prop->Kind == TkoPropKind::Event)
          Text->SelectAll();
        TextEditor_.Row = Row;
        Shown = Text;
        break;
    }
  }
  if (Shown) {
    Shown->SetVisible(true);
    Shown->SetLocked(true);
    Shown->SetStored(false);
    if (TkoLabel* Label = Row->GetValueLabel()) Label->SetVisible(false);
    PlaceEditor();
    // Focus is set only when the inspector is in a scene.
    if (Alive && GetScene()) Shown->SetFocus();
  }
  if (Alive) EndUpdate();
  // The editor is placed again after EndUpdate, from the positions of the highlight and label as
  // they stand once the update ends.
  if (Alive && Shown) PlaceEditor();
}

void TkoInspector::PlaceEditor() {
  TkoControl* Editor = CurrentEditor();
  auto* Row = dynamic_cast<TkoInspectorItem*>(GetSelected());
  TkoVisualObject* Highlight = SelectionPart();
  TkoScrollContent* Content = GetContent();
  TkoLabel* Label = Row ? Row->GetValueLabel() : nullptr;
  if (!Editor || !Editor->GetVisible() || !Row || !Highlight || !Content || !GetViewport() || !Label) return;
  // Over the row's value label, from the highlight's top to its bottom less a unit each,
  // ending one unit short of the visible right edge.
  const float Left = Content->AbsoluteToLocal(Label->LocalToAbsolute({0, 0})).X;
  const float Top = Content->AbsoluteToLocal(Highlight->LocalToAbsolute({0, 0})).Y + 1;
  const float Right = Content->GetClipRect().Right - 1;
  Editor->SetBounds(Left, Top, std::max(0.0f, Right - Left), std::max(0.0f, Highlight->GetHeight() - 2));
  // The refusal stands on the row below, over whatever it shows; above at the bottom of
  // the view.
  if (TkoRectangle* Panel = RefusalPanel_.get(); Panel && Panel->GetVisible()) {
    const float Height = Highlight->GetHeight();
    const float Below = Top + Height;
    // Continuing that example, Below is 61. If 81 is within the clip's bottom the panel stands at
    // 61, otherwise at 21, the row above.
    const float At = Below + Height <= Content->GetClipRect().Bottom ? Below : Top - Height;
    // The whole width of the view, for as much of the message as fits.
    const float From = Content->GetClipRect().Left + 1;
    Panel->SetBounds(From, At, std::max(0.0f, Right - From), Height);
    Panel->BringToFront();
  }
}

void TkoInspector::SetSelected(TkoTreeViewItem* Item) {
  // Reselecting the current row does nothing, which keeps its editor and its text.
  if (Item == GetSelected()) return;
  const TkoAliveGuard Alive(this);
  // The commit's setter may rebuild the rows, Item among them.
  const TkoWeakPtr<TkoTreeViewItem> Target(Item);
  // The edit button is not committed here, because its click is its commit.
  if (TkoControl* Editor = CurrentEditor(); Editor && Editor->GetVisible() && Editor != GetEditButton()) {
    const bool InText = Editor == GetTextEditor();
    // A refusal the user had already seen lets the row go; a new one keeps it once. A
    // press decides as things stood before it (the tree's focus commits the text).
    const bool Seen = Press_ ? Press_->RefusalSeen : RefusalShown();
    EditorChange(Editor);
    if (!Alive) return;
    // A new refusal keeps the current row selected and refocuses the text. The next attempt to
    // leave then finds the refusal seen and goes.
    if (InText && !Seen && RefusalShown() && GetSelected()) {
      PlaceEditor();
      if (GetScene()) Editor->SetFocus();
      return;
    }
  }
  // If the commit rebuilt the rows and Item went with them, the weak Target yields null and
  // nothing is selected.
  TkoTreeView::SetSelected(Target.get());
  if (Alive) UpdateEditor();
}

void TkoInspector::VScrollChange(TkoPersistent* Sender) {
  const TkoAliveGuard Alive(this);
  TkoTreeView::VScrollChange(Sender);
  // The editor and panel follow the row as the view scrolls.
  if (Alive) PlaceEditor();
}

void TkoInspector::ReportError(const std::u16string& Message) {
  EditError_ = Message;
  TkoTextBox* Text = GetTextEditor();
  // The refused text is kept so RefusalShown turns false as soon as the user edits it, even though
  // EditError_ stays.
  RefusedText_ = Text ? Text->GetText() : std::u16string();
  if (Text) Text->SetHint(Message);
  TkoLabel* Refusal = RefusalLabel_.get();
  TkoRectangle* Panel = RefusalPanel_.get();
  if (Refusal && Panel) {
    Refusal->SetText(Message);
    Refusal->SetVisible(true);
    Panel->SetVisible(true);
    Panel->SetLocked(true);
    PlaceEditor();
  }
}

// The commit happens only when the text differs from FilledText_, the text the editor was filled
// with or last wrote.
void TkoInspector::CommitText(TkoInspectorItem& Row, const TkoPropInfo& Prop) {
  TkoPersistent* Object = Row.GetObject();
  TkoTextBox* Text = GetTextEditor();
  const std::u16string Typed = Text->GetText();
  // Only what was typed: a value shown where the run time gives no text (a set) is never
  // written back as empty.
  if (!Object || Typed == FilledText_) {
    // Typed back to what it showed: nothing is refused any more.
    if (Object) ClearError();
    return;
  }
  // A setter may make the inspector rebuild its rows: the row and its label may be gone
  // once the value is set, so only the weak label is touched after it.
  const TkoWeakPtr<TkoLabel> Label(Row.GetValueLabel());
  if (Prop.Kind == TkoPropKind::Event) {
    TkoDesigner* Hook = Designer();
    if (!Hook || !Prop.SetEvent) return;
    // The typed name is looked up as a method through the designer hook. FilledText_ is updated
    // before the set, so the same name is not tried again when the row is left. The label changes
    // only if a handler was found and SetEvent reported success.
    const std::any Handler = Hook->FindMethod(WideToUtf8(Typed));
    FilledText_ = Typed;
    const TkoAliveGuard Alive(this);
    if (Prop.SetEvent(*Object, Handler) && Alive && Handler.has_value())
      if (TkoLabel* Shown = Label.get()) Shown->SetText(Typed);
    return;
  }
  // A property without a setter is refused like a bad conversion, so the row holds once to show
  // why.
  if (!Prop.Set) return ReportError(Utf8ToWide(Prop.Name) + u" is read-only");
  const TkoAliveGuard Alive(this);
  try {
    Prop.Set(*Object, TextToValue(Typed, Prop));
  } catch (const TConversionError& E) {
    return ReportError(E.Message);
  } catch (const std::exception& E) {
    return ReportError(Utf8ToWide(E.what()));
  }
  if (!Alive) return;
  FilledText_ = Typed;
  ClearError();
  // The label shows the text as typed, not reformatted. Typing "+5" into an integer row shows "+5"
  // until UpdateValues or a rebuild refills it.
  if (TkoLabel* Shown = Label.get()) Shown->SetText(Typed);
}

void TkoInspector::CommitChoice(TkoInspectorItem& Row, const TkoPropInfo& Prop) {
  TkoPersistent* Object = Row.GetObject();
  TkoPopupBox* Choice = GetChoiceEditor();
  const int32_t Index = Choice->GetItemIndex();
  // Index -1 means nothing is chosen, and an unchanged index writes nothing.
  if (!Object || Index < 0 || Index == FilledIndex_) return;
  if (!Prop.Set) return ReportError(Utf8ToWide(Prop.Name) + u" is read-only");
  // As for the text: the row may not outlive the set.
  const TkoWeakPtr<TkoLabel> Label(Row.GetValueLabel());
  const TkoAliveGuard Alive(this);
  // The chosen index is the ordinal, the same order as ValueNames.
  Prop.Set(*Object, static_cast<int64_t>(Index));
  if (!Alive) return;
  FilledIndex_ = Index;
  ClearError();
  if (TkoLabel* Shown = Label.get()) Shown->SetText(Choice->GetText());
}

void TkoInspector::OpenDesigner(TkoInspectorItem& Row, const TkoPropInfo& Prop) {
  TkoPersistent* Object = Row.GetObject();
  TkoPersistent* Value = Object ? ClassValue(*Object, Prop) : nullptr;
  const TkoInspectorEditors& Editors = InspectorEditors();
  // An unset callback makes the button do nothing. A brush editor also receives the inspected
  // component as its owner.
  if (auto* Brush = dynamic_cast<TkoBrush*>(Value)) {
    if (Editors.EditBrush) Editors.EditBrush(*Brush, GetSelectedObject());
  } else if (auto* Bitmap = dynamic_cast<TkoBitmap*>(Value)) {
    if (Editors.EditBitmap) Editors.EditBitmap(*Bitmap);
  } else if (auto* Path = dynamic_cast<TkoPathData*>(Value)) {
    if (Editors.EditPathData) Editors.EditPathData(*Path);
  } else if (auto* Font = dynamic_cast<TkoFont*>(Value)) {
    TkoPlatformServices* Services = GetPlatformServices();
    if (!Services) return;
    const TkoWeakPtr<TkoPersistent> FontOwner(Object);
    std::string Family = Font->GetFamily();
    float Size = Font->GetSize();
    // The desktop answers a family and a size; the font's style stays as it is.
    if (!Services->FontDialog(Family, Size) || !FontOwner) return;
    if (!Family.empty()) Font->SetFamily(Family);
    if (Size >= 1) Font->SetSize(Size);
  }
}

void TkoInspector::EditorChange(TkoPersistent* Sender) {
  // Events raised while the inspector fills or rebuilds, or while no row is selected, are ignored.
  if (GetUpdateCount() > 0 || !GetSelected()) return;
  // A slot answers only when its editor is the visible sender. Its row then decides the property,
  // and a vanished object ends the event through FindProp.
  auto Covered = [&](auto& Slot) -> TkoInspectorItem* {
    auto* Editor = Slot.Editor.get();
    return Editor && Sender == Editor && Editor->GetVisible() ? Slot.Row.get() : nullptr;
  };
  if (TkoInspectorItem* Row = Covered(EditButton_)) {
    if (const TkoPropInfo* Prop = Row->FindProp()) OpenDesigner(*Row, *Prop);
  } else if (TkoInspectorItem* Typed = Covered(TextEditor_)) {
    if (const TkoPropInfo* Prop = Typed->FindProp()) CommitText(*Typed, *Prop);
  } else if (TkoInspectorItem* Chosen = Covered(ChoiceEditor_)) {
    if (const TkoPropInfo* Prop = Chosen->FindProp()) CommitChoice(*Chosen, *Prop);
  }
}

bool TkoInspector::RefusalShown() const {
  const TkoTextBox* Text = GetTextEditor();
  // True only while the text editor still holds exactly the text that was refused.
  return !EditError_.empty() && Text && Text->GetVisible() && Text->GetText() == RefusedText_;
}

void TkoInspector::MouseDown(TkoMouseButton Button, TkoShiftState Shift, float X, float Y) {
  // The tree would take the focus from the editor, committing or dropping its text, for
  // a press that selects nothing new.
  if (Button == TkoMouseButton::mbLeft && GetSelected() && ItemByPoint(X, Y) == GetSelected())
    if (TkoControl* Editor = CurrentEditor(); Editor && Editor->GetVisible() && Editor->GetIsFocused()) return;
  const TkoAliveGuard Alive(this);
  // SetSelected, if the press selects a row, reads this snapshot. It is cleared only if the
  // inspector survived the press.
  Press_ = TPress{RefusalShown()};
  TkoTreeView::MouseDown(Button, Shift, X, Y);
  if (Alive) Press_.reset();
}

void TkoInspector::DialogKey(uint16_t& Key, TkoShiftState Shift) {
  const TkoAliveGuard Alive(this);
  TkoTreeView::DialogKey(Key, Shift);
  // The base handler may already have used the key, and a zero key means it is taken.
  if (!Alive || Key == 0) return;
  TkoTreeViewItem* Item = GetSelected();
  TkoControl* Editor = CurrentEditor();
  ImuScene* Scene = GetScene();
  // Row keys act only while the editor itself has the scene's focus.
  if (GetCount() == 0 || !Item || !Editor || !Scene || Scene->GetFocused() != Editor) return;
  const bool InText = Editor == GetTextEditor();
  if (Key == VK_ESCAPE) {
    // Takes back what was typed: the property's value, as it was filled in.
    auto* Shown = dynamic_cast<TkoInspectorItem*>(Item);
    const TkoPropInfo* Prop = Shown ? Shown->FindProp() : nullptr;
    // Escape in the choice editor or on the button is left to the caller unchanged.
    if (!InText || !Prop) return;
    TkoTextBox* Text = GetTextEditor();
    Text->SetText(EditorText(*Shown, *Prop));
    FilledText_ = Text->GetText();
    Text->SelectAll();
    ClearError();
    Key = 0;
    return;
  }
  // Home and End move the caret in the text editor.
  if (InText && (Key == VK_HOME || Key == VK_END)) return;
  // Any key that MoveSelection reports as handled is consumed.
  if (MoveSelection(Key)) Key = 0;
}

}  // namespace ko
