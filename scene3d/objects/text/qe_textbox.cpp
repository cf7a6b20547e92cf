// SPDX-License-Identifier: MIT
#include "scene3d/objects/text/qe_textbox.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "vector/core/objects/class_info.h"
#include "vector/core/objects/popup_menu.h"
#include "vector/core/values/font.h"

namespace ko {

namespace {

// The cursor id that the constructor sets and that the redeclared Cursor property declares as its
// default; the two must agree.
constexpr std::int16_t crIBeam = -4;
// 2D layout units per 3D unit.
constexpr float LayoutScale = 10;
// How far the caret and the selection stand out of the text's faces.
constexpr float MarkDepth = 0.002f;

// Lengths as int32_t, the type of every index and selection field here, so comparisons with Sel_
// need no casts.
int32_t Length(const std::u16string& S) { return static_cast<int32_t>(S.size()); }

}  // namespace

// ReadOnly and Password declare no default. Cursor, Width and Height are redeclared with the
// constructor's values (crIBeam, 10, 2), which must stay equal to the values set there.
const TkoClassInfo TqeTextBox3D::ClassInfo = DefineClass<TqeTextBox3D, TqeShape3D>(
    "TqeTextBox3D",
    {
        EventProp("OnChange", &TqeTextBox3D::GetOnChange, &TqeTextBox3D::SetOnChange),
        BoolProp("ReadOnly", &TqeTextBox3D::GetReadOnly, &TqeTextBox3D::SetReadOnly, std::optional<bool>()),
        BoolProp("Password", &TqeTextBox3D::GetPassword, &TqeTextBox3D::SetPassword, std::optional<bool>()),
        EventProp("OnTyping", &TqeTextBox3D::GetOnTyping, &TqeTextBox3D::SetOnTyping),
        WideStringProp("Text", &TqeTextBox3D::GetText, &TqeTextBox3D::SetText),
        ObjectProp("Font", &TqeTextBox3D::GetFont),
        StringProp("Background", &TqeTextBox3D::GetBackground, &TqeTextBox3D::SetBackground),
        StringProp("Selection", &TqeTextBox3D::GetSelection, &TqeTextBox3D::SetSelection),
        BoolProp("ShowBackground", &TqeTextBox3D::GetShowBackground, &TqeTextBox3D::SetShowBackground, true),
        BoolProp("CanFocused", &TqeVisualObject::GetCanFocused, &TqeVisualObject::SetCanFocused, true),
        Redeclared(IntProp("Cursor", &TqeVisualObject::GetCursor, &TqeVisualObject::SetCursor, std::optional(crIBeam))),
        Redeclared(FloatProp("Width", &TqeVisualObject::GetWidth, &TqeVisualObject::SetWidth, std::optional(10.f))),
        Redeclared(FloatProp("Height", &TqeVisualObject::GetHeight, &TqeVisualObject::SetHeight, std::optional(2.f))),
    });

// Font_ is owned, and its OnChange goes to FontChanged, so any edit of the font drops the
// measurements and rebuilds the outline.
TqeTextBox3D::TqeTextBox3D(TkoComponent* Owner) : TqeShape3D(Owner), Font_(new TqeFont) {
  Font_->OnChange = TkoNotifyEvent::Bind<&TqeTextBox3D::FontChanged>(this);
  SetCanFocused(true);
  SetCursor(crIBeam);
  SetAutoCapture(true);
  SetWidth(10);
  SetHeight(2);
}

TqeTextBox3D::~TqeTextBox3D() = default;

// The built-in menu is released before the base's teardown, while the box it was shown for is
// still whole.
void TqeTextBox3D::BeforeDestruction() {
  Menu_.Reset();
  TqeShape3D::BeforeDestruction();
}

// --- properties ---

void TqeTextBox3D::SetText(const std::u16string& Value) {
  // Equal text returns at once, with no changed mark, no scrolling and no outline rebuild.
  if (Value == Text_) return;
  Text_ = Value;
  // Clearing Offsets_ makes Measure lay out the new text again. Clamp keeps the caret and the
  // selection within the new length.
  Offsets_.clear();
  TextChanged_ = true;
  Sel_.Clamp(Length(Text_));
  // Also when the caret stays: the first visible character must stay within the text.
  ScrollToCaret();
  OutlineChanged();
}

// Null is ignored; otherwise the owned font takes the values and keeps its binding to FontChanged.
void TqeTextBox3D::SetFont(const TqeFont* Value) {
  if (Value) Font_->Assign(*Value);
}

void TqeTextBox3D::FontChanged(TkoPersistent*) {
  // The layout canvas holds its own font, so it takes the new one. The boundaries and the password
  // cell width (-1) are marked out of date.
  if (Layout_) Layout_->GetFont()->Assign(*Font_);
  Offsets_.clear();
  CellWidth_ = -1;
  OutlineChanged();
}

void TqeTextBox3D::SetPassword(bool Value) {
  if (Value == Password_) return;
  Password_ = Value;
  // Glyph widths and password cells differ, so the scroll position is worked out again.
  ScrollToCaret();
  OutlineChanged();
}

void TqeTextBox3D::SetBackground(const std::string& Value) {
  if (Value == GetBackground()) return;
  // Colours are compared as text. Only a repaint follows, because the outline does not depend on
  // colour.
  Background_ = qeTextToColor(Value);
  Repaint();
}

void TqeTextBox3D::SetSelection(const std::string& Value) {
  if (Value == GetSelection()) return;
  Selection_ = qeTextToColor(Value);
  Repaint();
}

void TqeTextBox3D::SetShowBackground(bool Value) {
  if (Value == ShowBackground_) return;
  ShowBackground_ = Value;
  Repaint();
}

void TqeTextBox3D::Change() {
  // TextChanged_ is reset only by EnterFocus, so every commit after a text change fires OnChange
  // until the next focus.
  if (TextChanged_) FireEvent(OnChange_, this);
}

// --- selection ---

std::u16string TqeTextBox3D::GetSelText() const {
  // First and Count give the selection's lower end and its size, whatever its sign.
  return Text_.substr(static_cast<size_t>(Sel_.First()), static_cast<size_t>(Sel_.Count()));
}

void TqeTextBox3D::SetSelLength(int32_t Value) {
  // The length may be negative, for a selection running left of Start. Clamp keeps the far end
  // within the text. No scrolling is done here.
  if (Value == Sel_.Length) return;
  Sel_.Length = Value;
  Sel_.Clamp(Length(Text_));
  Repaint();
}

void TqeTextBox3D::SetSelStart(int32_t Value) {
  if (Value == Sel_.Start) return;
  // The selection is dropped first, so SetCaretIndex moves the anchor with the caret. Start then
  // takes the clamped caret: 40 in a 12-character text becomes 12.
  Sel_.Length = 0;
  SetCaretIndex(Value);
  Sel_.Start = Sel_.Caret;
  Repaint();
}

void TqeTextBox3D::SetCaretIndex(int32_t Value) {
  // The value is clamped before scrolling, so ScrollToCaret never sees an index past the end.
  Sel_.Caret = std::clamp(Value, 0, Length(Text_));
  ScrollToCaret();
  // The anchor follows the caret (clamped: no index past the end).
  if (Sel_.Length == 0) Sel_.Start = Sel_.Caret;
  Repaint();
}

void TqeTextBox3D::SelectAll() {
  // Start 0, Length len and Caret len put the caret at the end; it is then scrolled into view.
  Sel_ = {0, Length(Text_), Length(Text_)};
  ScrollToCaret();
  Repaint();
}

// --- editing ---

void TqeTextBox3D::InsertText(const std::u16string& S) {
  // Length is zeroed before SetText so its Clamp has no selection to keep. The caret then goes
  // after the inserted text: 'bc' in 'abcd' (Start 1, Count 2) replaced by 'XY' gives 'aXYd' with
  // the caret at 3.
  if (ReadOnly_) return;
  const int32_t Start = Sel_.First();
  std::u16string Result = Text_;
  Result.erase(static_cast<size_t>(Start), static_cast<size_t>(Sel_.Count()));
  Result.insert(static_cast<size_t>(Start), S);
  Sel_.Length = 0;
  SetText(Result);
  SetCaretIndex(Start + Length(S));
}

void TqeTextBox3D::DeleteSelection() {
  // With no selection, Count is 0, so nothing is erased and the caret is only set again.
  if (ReadOnly_) return;
  const int32_t Start = Sel_.First();
  std::u16string Result = Text_;
  Result.erase(static_cast<size_t>(Start), static_cast<size_t>(Sel_.Count()));
  Sel_.Length = 0;
  SetText(Result);
  SetCaretIndex(Start);
}

void TqeTextBox3D::CopyToClipboard() {
  if (!Password_) WriteClipboardText(GetSelText());
}

void TqeTextBox3D::CutToClipboard() {
  // A cut neither copies nor deletes in a password box.
  if (Password_) return;
  CopyToClipboard();
  DeleteSelection();
}

void TqeTextBox3D::PasteFromClipboard() {
  if (ReadOnly_) return;
  // The clipboard text goes through OnOneLine before it replaces the selection.
  InsertText(OnOneLine(ReadClipboardText()));
}

// --- measuring and positions ---

bool TqeTextBox3D::Measure() {
  // The layout canvas is made on first use. Without it nothing is measured, and every width reads
  // 0.
  if (!Layout_) {
    Layout_ = MakeTextLayoutCanvas(*Font_);
    if (!Layout_) return false;
  }
  // Text_.size() + 1 boundaries mean the offsets are up to date; SetText and FontChanged clear
  // them.
  if (Offsets_.size() == Text_.size() + 1) return true;
  // One layout of the whole text gives every boundary.
  Layout_->MeasureBoundaries(Text_, Offsets_);
  // A result of any other size is dropped, so a later call measures again instead of indexing out
  // of range.
  if (Offsets_.size() != Text_.size() + 1) {
    Offsets_.clear();
    return false;
  }
  // Layout units become 3D units, so 35 becomes 3.5. The first boundary is the space before the
  // first glyph.
  for (float& X : Offsets_) X /= LayoutScale;
  Lead_ = Offsets_[0];
  return true;
}

// Taken from a difference of boundaries, with Lead_ added back so a run from mid-text has the same
// leading space as one from 0. With offsets 0.2, 1.0, 1.8, WidthOf(1, 2) = 0.8 + 0.2 = 1.0. Empty,
// reversed or negative ranges, or failed measuring, give 0.
float TqeTextBox3D::WidthOf(int32_t From, int32_t To) {
  To = std::min(To, Length(Text_));
  if (To <= From || From < 0 || !Measure()) return 0;
  return Offsets_[static_cast<size_t>(To)] - Offsets_[static_cast<size_t>(From)] + Lead_;
}

float TqeTextBox3D::CellWidth() {
  // Without a canvas this returns 0 and leaves -1, so a later call tries again.
  if (CellWidth_ < 0) {
    if (!Layout_ && !(Layout_ = MakeTextLayoutCanvas(*Font_))) return 0;
    CellWidth_ = Layout_->TextWidth(u"a") / LayoutScale;
  }
  return CellWidth_;
}

// Positions count from the first drawn character, FirstVisibleChar_ - 1. With a password, each
// character is one cell: first visible 3, index 5 and cell 0.6 give (5 - 3 + 1) * 0.6 = 1.8.
float TqeTextBox3D::TextPosToX(int32_t Index) {
  if (Index <= 0) return 0;
  if (Password_)
    return CellWidth() * static_cast<float>(std::max(0, std::min(Index, Length(Text_)) - FirstVisibleChar_ + 1));
  return WidthOf(FirstVisibleChar_ - 1, Index);
}

int32_t TqeTextBox3D::XToTextPos(float X) {
  const int32_t Len = Length(Text_);
  const int32_t First = std::clamp(FirstVisibleChar_ - 1, 0, Len);
  if (Text_.empty()) return 0;
  if (Password_) {
    const float W = CellWidth();
    // Whole cells are taken, bounded so that a huge X cannot overflow the int conversion. A zero
    // cell width maps every X to the first character.
    const float Cells = W > 0 ? std::clamp(std::trunc(X / W), -1e6f, 1e6f) : 0;
    return std::clamp(First + static_cast<int32_t>(Cells), 0, Len);
  }
  // Before the character whose left half X hits, after the one whose right half it hits.
  int32_t Lo = First, Hi = Len;  // the first boundary at or beyond X lies in [Lo, Hi]
  // Left of the box lands on the first drawn index, beyond the text's end on the length.
  if (X <= 0) return First;
  if (X > WidthOf(First, Len)) return Len;
  // A binary search for the smallest Lo with WidthOf(First, Lo) >= X. Each probe reads only cached
  // boundaries.
  while (Lo < Hi) {
    const int32_t Mid = Lo + (Hi - Lo) / 2;
    if (WidthOf(First, Mid) >= X)
      Hi = Mid;
    else
      Lo = Mid + 1;
  }
  if (Lo == First) return First;
  // Picks the nearer boundary: with A 1.0 and B 1.6, X 1.4 passes the midpoint 1.3 and gives Lo.
  const float A = WidthOf(First, Lo - 1), B = WidthOf(First, Lo);
  return X > A + (B - A) / 2 ? Lo : Lo - 1;
}

int32_t TqeTextBox3D::VisibleEnd() {
  const int32_t First = std::clamp(FirstVisibleChar_ - 1, 0, Length(Text_));
  int32_t Lo = First, Hi = Length(Text_);  // the last boundary within the box
  while (Lo < Hi) {
    // Mid rounds up so Lo = Mid always advances. If not even one character fits, the result is
    // First.
    const int32_t Mid = Hi - (Hi - Lo) / 2;
    if (WidthOf(First, Mid) <= GetWidth())
      Lo = Mid;
    else
      Hi = Mid - 1;
  }
  return Lo;
}

void TqeTextBox3D::SetFirstVisibleChar(int32_t Value) {
  if (Value == FirstVisibleChar_) return;
  // The outline holds only the visible characters, so a new first character rebuilds it.
  FirstVisibleChar_ = Value;
  OutlineChanged();
}

void TqeTextBox3D::ScrollToCaret() {
  const int32_t Len = Length(Text_);
  int32_t First = std::clamp(FirstVisibleChar_, 1, Len + 1);
  // When the caret is at or before the first drawn index, First becomes the caret (1 at 0). A
  // caret at 4 with First 6 gives First 4, so drawing starts at index 3, one character left of the
  // caret.
  if (Sel_.Caret + 1 <= First) {
    First = std::max(Sel_.Caret, 1);
  } else if (Password_) {
    const float Cell = CellWidth();
    while (First < Len && Cell * static_cast<float>(Sel_.Caret - First + 1) > GetWidth()) ++First;
  } else {
    // The first position from which the text up to the caret fits the box.
    while (First < Len && WidthOf(First - 1, Sel_.Caret) > GetWidth()) ++First;
  }
  SetFirstVisibleChar(First);
  Repaint();
}

TkoRect TqeTextBox3D::GetSelRect() {
  const int32_t Start = Sel_.First();
  // Half is the band's half height, the font size in 3D units divided by 1.8, centred on the box's
  // middle.
  const float W = GetWidth(), H = GetHeight(), Half = Font_->GetSize() / LayoutScale / 1.8f;
  // Within the box: a selection that runs out of view ends at its edge.
  return {std::clamp(TextPosToX(Start), 0.f, W), H / 2 - Half, std::clamp(TextPosToX(Start + Sel_.Count()), 0.f, W),
          H / 2 + Half};
}

// --- drawing ---

void TqeTextBox3D::BuildOutline(TOutline& Outline) {
  // Password text is drawn as squares in Render, not outlined. Nothing is built without text or
  // measurements.
  if (Password_ || Text_.empty() || !Measure()) return;
  const int32_t First = std::clamp(FirstVisibleChar_ - 1, 0, Length(Text_));
  // Only the characters from the first drawn one up to VisibleEnd are outlined.
  const std::u16string Visible = Text_.substr(static_cast<size_t>(First), static_cast<size_t>(VisibleEnd() - First));
  if (Visible.empty()) return;
  // The layout area is in layout units, ten times the box.
  const TkoRect Area{0, 0, LayoutScale * GetWidth(), LayoutScale * GetHeight()};
  TkoPathData Path;
  if (!Layout_->TextToPath(Path, Area, Visible, false, TkoTextAlign::muTextAlignNear, TkoTextAlign::muTextAlignCenter))
    return;
  // Fine curves whatever Flatness says: the letters are small.
  if (!AddFlattened(Path, Outline, 0.25f)) return;
  // Size is in 3D units, while Bounds stays in the layout units the path was made in.
  Outline.Size = {GetWidth(), GetHeight()};
  Outline.Bounds = Area;
  Outline.Centers.push_back(AreaCenter());
}

void TqeTextBox3D::Render() {
  TqeCanvas* Canvas = GetCanvas();
  if (!Canvas) return;
  // The canvas font is set from Font_ on every frame.
  Canvas->GetFont()->Assign(*Font_);
  const float W = GetWidth(), H = GetHeight(), Opacity = GetAbsoluteOpacity();
  TqeMaterial& M = *Canvas->GetMaterial();
  if (Password_) {
    // A square per character from the first visible one, on the text's line, as far as
    // the box reaches.
    const float Side = Font_->GetSize() / LayoutScale * 0.4f, Cell = CellWidth();
    float X = 0;
    // The loop stops at the text's end or when the next square would pass the right edge.
    for (int32_t I = std::max(FirstVisibleChar_ - 1, 0); I < Length(Text_) && X + Side <= W; ++I, X += Cell)
      Canvas->FillExtrudedRect({X, H / 2 - Side / 2, X + Side, H / 2 + Side / 2}, GetDepth(), 1);
  } else {
    TqeShape3D::Render();
  }
  if (ShowBackground_) {
    M.SetDiffuseColor(qeColorWithOpacity(Background_, Opacity));
    // The background is a slab 0.01 deep, centred on the area.
    Canvas->FillCube({W / 2, H / 2, 0, 1}, {W, H, 0.01f, 0}, 1);
  }
  // The caret and the selection are drawn only while the box is focused.
  if (!GetIsFocused()) return;
  M.SetDiffuseColor(qeColorWithOpacity(Selection_, Opacity));
  TkoRect Mark = GetSelRect();
  if (Sel_.Length == 0) {
    // The caret: a tenth of an em wide, under an em high.
    const float X = TextPosToX(Sel_.Caret), Size = Font_->GetSize() / LayoutScale;
    Mark = {X, H / 2 - Size / 2, X + Size / 10, H / 2 + Size / 2};
  }
  // A mark with no width is not drawn, for example a selection squeezed against one edge.
  if (Mark.Right > Mark.Left) Canvas->FillExtrudedRect(Mark, GetDepth() + MarkDepth, 1);
}

// --- mouse ---

void TqeTextBox3D::ShapeMouseDown(TkoMouseButton Button, TkoShiftState, float X, float) {
  // Only the left button starts selecting. A press places the caret and drops any selection.
  if (Button != TkoMouseButton::mbLeft) return;
  MouseSelecting_ = true;
  Sel_.Length = 0;
  SetCaretIndex(XToTextPos(X));
}

void TqeTextBox3D::ShapeMouseMove(TkoShiftState, float X, float) {
  if (!MouseSelecting_) return;
  // The caret before the move is the anchor handed to Extend.
  const int32_t Old = Sel_.Caret;
  int32_t Index = XToTextPos(X);
  // Dragging past the right edge scrolls on.
  if (X > GetWidth()) ++Index;
  SetCaretIndex(Index);
  Sel_.Extend(Old, Length(Text_));
  Repaint();
}

// Any button release ends the drag selection.
void TqeTextBox3D::ShapeMouseUp(TkoMouseButton, TkoShiftState, float, float) { MouseSelecting_ = false; }

// --- keys ---

void TqeTextBox3D::KeyDown(std::uint16_t& Key, char16_t& KeyChar, TkoShiftState Shift) {
  // The guard notices if the base handler frees the box. The caret is refreshed only if the box
  // survives both handlers, which scrolls it back into view.
  const TkoAliveGuard Alive(this);
  TqeShape3D::KeyDown(Key, KeyChar, Shift);
  // Unlike the 2D box, Ctrl+A is not one of its keys.
  if (Alive && LineEditKeyDown(*this, Key, KeyChar, Shift, false) != TkoLineKeyResult::Freed) RefreshCaret();
}

// --- focus and menu ---

void TqeTextBox3D::EnterFocus() {
  const TkoAliveGuard Alive(this);
  TqeShape3D::EnterFocus();
  if (!Alive) return;
  Sel_.Length = 0;
  SetCaretIndex(Length(Text_));
  // The changed mark counts from here, so Change reports only edits made during this focus.
  TextChanged_ = false;
}

void TqeTextBox3D::KillFocus() {
  const TkoAliveGuard Alive(this);
  TqeShape3D::KillFocus();
  // Losing focus commits the text; Change fires OnChange only if the text changed.
  if (Alive) Change();
}

void TqeTextBox3D::ContextMenu(const TkoPoint& Point) {
  // A menu of the box's own replaces the built-in one; none opens while designing.
  if (GetPopupMenu() || SceneDesigning()) {
    TqeShape3D::ContextMenu(Point);
    return;
  }
  const std::u16string Selected = GetSelText();
  // The menu gets whether anything is selected, whether all of it is, ReadOnly and Password, along
  // with the box's edit handlers.
  Menu_.Popup(*this, Point, {!Selected.empty(), Selected == Text_, ReadOnly_, Password_, false}, EditHandlersOf(this));
}

}  // namespace ko
