// SPDX-License-Identifier: MIT
#include "vector/controls/memo/memo.h"

#include <algorithm>
#include <cmath>
#include <cwctype>

#include "vector/controls/edit/edit_commands.h"
#include "vector/controls/edit/edit_keys.h"
#include "vector/controls/memo/memo_measurer.h"
#include "vector/controls/tracks/scroll_bar.h"
#include "vector/core/base/unicode.h"
#include "vector/core/controls/resources.h"
#include "vector/core/objects/object_refs.h"
#include "vector/core/objects/variant_text.h"
#include "vector/core/values/brush.h"
#include "vector/core/values/font.h"
#include "vector/host/shapes/content_shapes_p.h"

namespace ko {

namespace {

// The default cursor, used both by the constructor and as the published default of Cursor, so a
// memo that keeps it writes nothing different from a new one.
constexpr TkoCursor crIBeam = -4;

// Sizes as int32_t, the type every offset, column and count of the layout uses here.
int32_t Length(std::u16string_view S) { return static_cast<int32_t>(S.size()); }

// Where an offset goes when Count units at Offset become Inserted units: after the edit
// when it lay at or after its end (text typed at the caret pushes it on), to the edit's
// start when it lay inside the replaced units, unchanged before it.
int32_t Follow(int32_t X, int32_t Offset, int32_t Count, int32_t Inserted) {
  // Example: Offset 5, Count 3, Inserted 2 (units 5..7 become two units). X=9 lies after the edit
  // and moves to 8; X=8 (the edit's end) moves to 7; X=6 lies inside and goes to 5; X=4 stays.
  // With Count 0, an X equal to Offset satisfies the first test and is pushed past the inserted
  // text.
  if (X >= Offset + Count) return X + Inserted - Count;
  return X > Offset ? Offset : X;
}

}  // namespace

// The published properties with their defaults. Width 100, Cursor and CanFocused true are
// redeclared here to match what the constructor sets.
const TkoClassInfo TkoMemo::ClassInfo = DefineClass<TkoMemo, TkoScrollBox>(
    "TkoMemo",
    {
        WideStringProp("Text", &TkoMemo::GetText, &TkoMemo::SetText),
        ObjectProp("Lines", &TkoMemo::GetLines),
        BoolProp("WordWrap", &TkoMemo::GetWordWrap, &TkoMemo::SetWordWrap, std::optional<bool>()),
        ObjectProp("Font", &TkoMemo::GetFont),
        EnumProp("TextAlign", &TkoMemo::GetTextAlign, &TkoMemo::SetTextAlign,
                 std::optional(TkoTextAlign::muTextAlignNear)),
        BoolProp("ReadOnly", &TkoMemo::GetReadOnly, &TkoMemo::SetReadOnly, false),
        IntProp("MaxLength", &TkoMemo::GetMaxLength, &TkoMemo::SetMaxLength, std::optional<int32_t>(0)),
        BoolProp("AutoSelect", &TkoMemo::GetAutoSelect, &TkoMemo::SetAutoSelect, true),
        BoolProp("HideSelection", &TkoMemo::GetHideSelection, &TkoMemo::SetHideSelection, true),
        EnumProp("CharCase", &TkoMemo::GetCharCase, &TkoMemo::SetCharCase, std::optional(TEditCharCase::ecNormal)),
        EventProp("OnChange", &TkoMemo::GetOnChange, &TkoMemo::SetOnChange),
        Redeclared(FloatProp("Width", &TkoVisualObject::GetWidth, &TkoVisualObject::SetWidth, std::optional(100.f))),
        Redeclared(IntProp("Cursor", &TkoVisualObject::GetCursor, &TkoVisualObject::SetCursor, std::optional(crIBeam))),
        BoolProp("CanFocused", &TkoVisualObject::GetCanFocused, &TkoVisualObject::SetCanFocused, true),
        BoolProp("DisableFocusEffect", &TkoVisualObject::GetNoFocusTrigger, &TkoVisualObject::SetNoFocusTrigger, false),
    });

const TkoClassInfo TkoHudMemo::ClassInfo = DefineClass<TkoHudMemo, TkoMemo>("TkoHudMemo", {});

TkoMemo::TkoMemo(TkoComponent* Owner)
    : TkoScrollBox(Owner),
      FontFill_(new TkoBrush(TkoBrushStyle::muBrushSolid, 0xFF000000)),
      Font_(new TkoFont),
      SelectionFill_(new TkoBrush(TkoBrushStyle::muBrushSolid, 0x802A8ADF)),
      Undo_(std::make_unique<TEdtActionStack>(*this)),
      Lines_(std::make_unique<TkoMemoLines>(*this)) {
  // Font edits reach FontChanged, which re-measures the layout; the line height is set now because
  // no change event has fired yet.
  Font_->OnChange = TkoNotifyEvent::Bind<&TkoMemo::FontChanged>(this);
  Layout_.SetLineHeight(MemoLineHeight(Font_->GetSize()));
  SetCanFocused(true);
  SetCursor(crIBeam);
  SetAutoCapture(true);
  SetWidth(100);
}

TkoMemo::~TkoMemo() = default;

// The layout drops its measurer pointer before the measurer is freed, so it never holds a dangling
// one. Clearing MeasurerCanvas_ makes a later EnsureMeasurer build a new measurer even on the same
// canvas.
void TkoMemo::BeforeDestruction() {
  Menu_.Reset();
  Layout_.SetMeasurer(nullptr);
  Measurer_.reset();
  MeasurerCanvas_ = nullptr;
  TkoScrollBox::BeforeDestruction();
}

// --- properties ---

std::u16string TkoMemo::ApplyCharCase(std::u16string S) const {
  // ecNormal returns the text untouched. Otherwise each code unit is cased on its own, so only
  // characters of the basic plane change.
  if (CharCase_ == TEditCharCase::ecNormal) return S;
  // Letters of the basic plane; surrogate halves pass unchanged.
  for (char16_t& C : S)
    if (C < 0xD800 || C > 0xDFFF)
      C = static_cast<char16_t>(CharCase_ == TEditCharCase::ecUpperCase ? std::towupper(C) : std::towlower(C));
  return S;
}

void TkoMemo::SetText(const std::u16string& Value) {
  // Read-only blocks changes at run time only; loading and the designer may still set the text.
  if (ReadOnly_ && !IsLoading() && !IsDesigning()) return;
  if (!ValidText(Value)) return;
  std::u16string S = ApplyCharCase(Value);
  // Same text: no undo clear, no relayout, no OnChange.
  if (S == Layout_.GetText()) return;
  Layout_.SetText(std::move(S));
  // The records describe the old text: undoing one would write at stale places.
  Undo_->Clear();
  ClampSelection();
  // During a Lines batch the realign waits for SetLinesUpdating(false), which does it once.
  if (!LinesUpdating_) Realign();
  UpdateCaret(false);
  Repaint();
  Change();
}

void TkoMemo::SetWordWrap(bool Value) {
  if (Value == Layout_.GetWordWrap()) return;
  Layout_.SetWordWrap(Value);
  if (!LinesUpdating_) Realign();
  UpdateCaret(false);
  Repaint();
}

void TkoMemo::SetTextAlign(TkoTextAlign Value) {
  if (Value == Layout_.GetTextAlign()) return;
  Layout_.SetTextAlign(Value);
  UpdateCaret(false);
  Repaint();
}

void TkoMemo::SetHideSelection(bool Value) {
  if (Value == HideSelection_) return;
  HideSelection_ = Value;
  Repaint();
}

void TkoMemo::FontChanged(TkoPersistent*) {
  Layout_.SetLineHeight(MemoLineHeight(Font_->GetSize()));
  // The line height follows the font even while loading, but the costly rebuild waits until
  // loading is done.
  if (IsLoading()) return;
  Layout_.Rebuild();
  if (!LinesUpdating_) Realign();
  UpdateCaret(false);
  Repaint();
}

// A single flag, not a count: the first call with false ends the batch, realigns, places the caret
// and repaints.
void TkoMemo::SetLinesUpdating(bool Updating) {
  LinesUpdating_ = Updating;
  if (!Updating) {
    Realign();
    UpdateCaret(false);
    Repaint();
  }
}

void TkoMemo::Change() { FireEvent(OnChange_, this); }

TkoVariant TkoMemo::GetData() { return GetText(); }

void TkoMemo::SetData(const TkoVariant& Value) {
  // A method reference binds OnChange; any other value is converted to text and goes through
  // SetText with all its checks.
  if (TkoNotifyEvent Handler = GetOnChange(); TakeMethodRef(Value, Handler)) {
    SetOnChange(Handler);
    return;
  }
  SetText(VariantToWide(Value));
}

// --- style and measuring ---

void TkoMemo::ApplyStyle() {
  TkoScrollBox::ApplyStyle();
  // The viewport's paint is rebound on every style apply, since the style may have made a new
  // viewport. The "selection" and "foreground" brushes of the style replace the defaults only when
  // the style has them.
  if (TkoVisualObject* Viewport = GetViewport()) {
    Viewport->SetOnPaint(TOnPaintEvent::Bind<&TkoMemo::PaintContent>(this));
  }
  if (auto* Part = dynamic_cast<TkoBrushObject*>(FindResource("selection"))) SelectionFill_->Assign(*Part->GetBrush());
  if (auto* Part = dynamic_cast<TkoBrushObject*>(FindResource("foreground"))) FontFill_->Assign(*Part->GetBrush());
  EnsureMeasurer();
  UpdateCaret(false);
}

// A new measurer is built only when the canvas pointer changes; with no canvas the layout gets
// null. The layout is pointed at the new measurer before the move frees the old one.
void TkoMemo::EnsureMeasurer() {
  TkoCanvas* Canvas = GetCanvas();
  if (Canvas == MeasurerCanvas_) return;
  // The layout lets go of the old measurer before it goes.
  std::unique_ptr<TkoCanvasMemoMeasurer> Next;
  if (Canvas) Next = std::make_unique<TkoCanvasMemoMeasurer>(*Canvas, *Font_);
  Layout_.SetMeasurer(Next.get());
  Measurer_ = std::move(Next);
  MeasurerCanvas_ = Canvas;
}

// The text area in the memo's coordinates: the viewport's rectangle at its origin, or the whole
// control when there is no viewport.
TkoRect TkoMemo::ContentRect() {
  if (const TkoVisualObject* Viewport = GetViewport()) {
    const TkoPoint O = ViewportOrigin();
    return {O.X, O.Y, O.X + Viewport->GetWidth(), O.Y + Viewport->GetHeight()};
  }
  return GetLocalRect();
}

// Fractional: a 100-pixel area with 16-pixel lines gives 6.25, which Page Up/Down rounds to 6.
float TkoMemo::VisibleLineCount() {
  const TkoRect R = ContentRect();
  return (R.Bottom - R.Top) / LineHeight();
}

// Layout coordinates to control coordinates: add the content origin, subtract the scroll offsets.
// PointToPos below is the inverse.
TkoPoint TkoMemo::PosToPoint(TkoMemoPos P) {
  const TkoRect R = ContentRect();
  const TkoPoint L = Layout_.PosToPoint(P);
  return {R.Left + L.X - GetHScrollOffset(), R.Top + L.Y - GetVScrollOffset()};
}

TkoMemoPos TkoMemo::PointToPos(TkoPoint Pt) {
  const TkoRect R = ContentRect();
  return Layout_.PointToPos({Pt.X - R.Left + GetHScrollOffset(), Pt.Y - R.Top + GetVScrollOffset()});
}

TkoRect TkoMemo::GetContentBounds() {
  EnsureMeasurer();
  // The view width is passed to the layout before the content height is read, so a wrapped layout
  // measures for the current width. Only the height ever grows the bounds, and the width only
  // without wrapping.
  TkoRect R = TkoScrollBox::GetContentBounds();
  if (const TkoVisualObject* Viewport = GetViewport()) Layout_.SetViewWidth(Viewport->GetWidth());
  if (Layout_.GetLineCount() > 0) R.Bottom = std::max(R.Bottom, R.Top + Layout_.GetContentHeight());
  if (!Layout_.GetWordWrap()) {
    const float Width = Layout_.GetContentWidth();
    // Room for the caret after the widest line.
    if (Width > R.Right - R.Left) R.Right = R.Left + Width + 10;
  }
  return R;
}

void TkoMemo::Realign() {
  // Showing or hiding the vertical bar changes the viewport width, which rewraps the text and can
  // change whether the bar is needed. At most two extra passes run, and none while updates are
  // suspended.
  TkoScrollBox::Realign();
  // Bounded: a bar that comes with one width and goes with the other must not loop.
  for (int Pass = 0; Pass < 2 && GetViewport() && Layout_.GetWordWrap() && GetUpdateCount() == 0 &&
                     GetViewport()->GetWidth() != Layout_.GetViewWidth();
       ++Pass)
    TkoScrollBox::Realign();
}

void TkoMemo::HScrollChange(TkoPersistent* Sender) {
  // Scrolling moves the text under the caret, so the caret is placed again.
  TkoScrollBox::HScrollChange(Sender);
  UpdateCaret(false);
  Repaint();
}

void TkoMemo::VScrollChange(TkoPersistent* Sender) {
  TkoScrollBox::VScrollChange(Sender);
  UpdateCaret(false);
  Repaint();
}

// --- caret and selection ---

void TkoMemo::ClampSelection() {
  // Every selection change forgets the wrapped-line-end mark; callers that want it call
  // StayAtLineEnd afterwards.
  const int32_t Len = Layout_.GetTextLength();
  Caret_ = std::clamp(Caret_, 0, Len);
  Anchor_ = std::clamp(Anchor_, 0, Len);
  LineEndCaret_ = -1;
}

TkoMemoPos TkoMemo::GetCaretPos() const {
  const TkoMemoPos P = Layout_.TextPosToPos(Caret_);
  if (Caret_ != LineEndCaret_ || P.Line == 0 || P.Column != 0) return P;
  return {P.Line - 1, Caret_ - Layout_.GetLineStart(P.Line - 1)};
}

void TkoMemo::StayAtLineEnd(TkoMemoPos P) {
  // The end of a wrapped line and the start of the next are one offset: keep the caret
  // on the line it was put on.
  const int32_t Count = Layout_.GetLineCount();
  // Only a position at the end of a non-last, non-empty line whose end offset is the next line's
  // start (a wrap, with no break characters between) and is also the caret marks the caret to stay
  // there. The {-1,0} passed by keys that do not set LineEnd fails the first test.
  if (P.Line < 0 || P.Line + 1 >= Count || P.Column == 0) return;
  const int32_t End = Layout_.GetLineStart(P.Line) + Length(Layout_.LineText(P.Line));
  if (P.Column == Length(Layout_.LineText(P.Line)) && End == Layout_.GetLineStart(P.Line + 1) && End == Caret_)
    LineEndCaret_ = Caret_;
}

// Without Selecting_ the anchor is ignored and there is no selection, whatever its value.
int32_t TkoMemo::GetSelStart() const { return Selecting_ ? std::min(Anchor_, Caret_) : Caret_; }

int32_t TkoMemo::GetSelLength() const { return Selecting_ ? std::abs(Caret_ - Anchor_) : 0; }

std::u16string TkoMemo::GetSelText() const {
  return Layout_.GetText().substr(static_cast<size_t>(GetSelStart()), static_cast<size_t>(GetSelLength()));
}

void TkoMemo::Select(int32_t From, int32_t To) { SetSelection(From, To, true); }

void TkoMemo::SetSelection(int32_t From, int32_t To, bool Scroll) {
  // From is the anchor and To the caret, in either order; both are clamped to the text.
  Anchor_ = From;
  Caret_ = To;
  Selecting_ = true;
  ClampSelection();
  UpdateCaret(Scroll);
  Repaint();
}

// Never scrolls: focus by Tab or Ctrl+A keeps the text where it stands.
void TkoMemo::SelectAll() { SetSelection(0, Layout_.GetTextLength(), false); }

// Words are bounded only by spaces, within the caret's display line. Example: line "ab cd" with
// the caret at column 4 selects columns 3..5, "cd".
void TkoMemo::SelectWord() {
  const TkoMemoPos P = GetCaretPos();
  const std::u16string_view S = Layout_.LineText(P.Line);
  int32_t From = P.Column, To = P.Column;
  while (From > 0 && S[static_cast<size_t>(From - 1)] != u' ') --From;
  while (To < Length(S) && S[static_cast<size_t>(To)] != u' ') ++To;
  const int32_t Start = Layout_.GetLineStart(P.Line);
  Anchor_ = Start + From;
  Caret_ = Start + To;
  Selecting_ = true;
  ClampSelection();
  UpdateCaret(false);
  Repaint();
}

void TkoMemo::MoveCaretTo(TkoMemoPos P) {
  // Moves only the caret: the anchor and Selecting_ stay, so an existing selection grows or
  // shrinks.
  const TkoMemoPos At = Layout_.ClampPos(P);
  Caret_ = Layout_.PosToTextPos(At);
  ClampSelection();
  StayAtLineEnd(At);
  UpdateCaret(true);
}

void TkoMemo::ScrollIntoView() {
  const TkoRect R = ContentRect();
  const TkoPoint P = Layout_.PosToPoint(GetCaretPos());
  // The bar's value is the content's top in view; the caret line is scrolled so it lies fully
  // inside the height H.
  if (TkoScrollBar* Bar = GetVScrollBar(); Bar && Bar->GetVisible()) {
    const float H = R.Bottom - R.Top;
    if (P.Y < Bar->GetValue())
      Bar->SetValue(P.Y);
    else if (P.Y + LineHeight() > Bar->GetValue() + H)
      Bar->SetValue(P.Y + LineHeight() - H);
  }
  TkoScrollBar* Bar = GetHScrollBar();
  if (!Bar || !Bar->GetVisible() || Layout_.GetLineCount() == 0) return;
  const float W = R.Right - R.Left;
  // X is the caret's place within the view; inside 0..W nothing scrolls horizontally.
  const float X = std::round(P.X - Bar->GetValue());
  if (X >= 0 && X <= W) return;
  // Horizontal scrolling goes by whole characters, so none is cut at the left edge; a
  // margin on the right keeps the caret itself in view.
  const TkoMemoPos C = GetCaretPos();
  const int32_t LineLength = Length(Layout_.LineText(C.Line));
  const auto At = [&](int32_t Column) { return Layout_.PosToPoint({C.Line, Column}).X; };
  // FirstVisibleColumn_ F leaves column F-1 at the left edge (the bar value is At(F-1)-At(0)), so
  // F=1 means no scroll. A caret at or left of that column goes to F = max(1, column), one
  // character of context before it where the column allows.
  if (C.Column + 1 <= FirstVisibleColumn_) {
    FirstVisibleColumn_ = std::max(1, C.Column);
  } else {
    // The first column from which the caret fits, found by halving: a long line has many.
    const auto Fits = [&](int32_t F) { return F >= LineLength || At(C.Column) - At(F - 1) <= W - 5; };
    int32_t Low = std::min(FirstVisibleColumn_, std::max(1, LineLength));
    int32_t High = std::max(Low, LineLength);
    while (Low < High) {
      const int32_t Mid = Low + (High - Low) / 2;
      if (Fits(Mid))
        High = Mid;
      else
        Low = Mid + 1;
    }
    FirstVisibleColumn_ = Low;
  }
  Bar->SetValue(At(FirstVisibleColumn_ - 1) - At(0));
}

// The canvas gets the memo's font before any text is drawn or measured on it.
void TkoMemo::PrepareCanvas(const TkoRect&, bool) {
  if (TkoCanvas* Canvas = GetCanvas()) Canvas->GetFont()->Assign(*Font_);
}

void TkoMemo::UpdateCaret(bool Scroll) {
  // Scrolling happens even without focus; a caret is placed only when focused and in a scene.
  if (Scroll) ScrollIntoView();
  if (!GetIsFocused() || !GetScene()) return;
  SetCaretSize({2, LineHeight()});
  TkoPoint P = PosToPoint(GetCaretPos());
  // The caret joins the scroll content like any child, and the bars already move that:
  // it takes the content's coordinates, the unscrolled point.
  const TkoScrollContent* Content = GetContent();
  if (const TkoVisualObject* Caret = GetCaret(); Content && Caret && Caret->GetParent() == Content) {
    P.X -= Content->GetPosition()->GetX();
    P.Y -= Content->GetPosition()->GetY();
  }
  // The 2-pixel caret starts one pixel left, centred on the boundary between characters.
  SetCaretPosition({P.X - 1, P.Y});
  SetCaretColor(FontFill_->GetSolidColor());
}

// --- edits ---

void TkoMemo::Replace(int32_t Offset, int32_t Count, const std::u16string& S) {
  // The single edit path: the text changes and the caret and anchor follow by Follow. Relayout,
  // repaint and OnChange are left to the callers.
  Layout_.Replace(Offset, Count, S);
  const int32_t Inserted = Length(S);
  Caret_ = Follow(Caret_, Offset, Count, Inserted);
  Anchor_ = Follow(Anchor_, Offset, Count, Inserted);
  ClampSelection();
}

void TkoMemo::InsertText(TkoMemoPos P, const std::u16string& Text, uint8_t Options) {
  const int32_t Offset = Layout_.PosToTextPos(Layout_.ClampPos(P));
  std::u16string S = ApplyCharCase(Text);
  // MaxLength counts units already in the text. Example: MaxLength 10, a text of 8 units and
  // "abcd" inserted keep "ab". A full memo inserts nothing and fires no OnChange. Undo records the
  // kept length.
  if (MaxLength_ > 0) S.resize(static_cast<size_t>(std::clamp(MaxLength_ - Layout_.GetTextLength(), 0, Length(S))));
  if (S.empty()) return;
  Replace(Offset, 0, S);
  if (Options & ioRecordUndo) Undo_->RecordInsertion(Offset, Length(S), (Options & ioPairWithPrevious) != 0);
  if (Options & ioSelect) {
    Anchor_ = Offset;
    Caret_ = Offset + Length(S);
    Selecting_ = true;
  }
  if (!LinesUpdating_) Realign();
  UpdateCaret(true);
  Repaint();
  Change();
}

void TkoMemo::DeleteText(TkoMemoPos P, int32_t Count, uint8_t Options) {
  const std::u16string& T = Layout_.GetText();
  const int32_t Len = Length(T);
  int32_t I = Layout_.PosToTextPos(Layout_.ClampPos(P));
  int32_t N = std::clamp(Count, 0, Len - I);
  auto InsideBreak = [&](int32_t At) {
    return At > 0 && At < Len && T[static_cast<size_t>(At - 1)] == u'\r' && T[static_cast<size_t>(At)] == u'\n';
  };
  // A range that would split a CR LF is widened over both units. Example: in "a\r\nb", deleting
  // the CR at 1 becomes 1..2, and deleting the LF at 2 becomes 1..2 as well.
  if (N > 0 && InsideBreak(I + N)) ++N;
  if (N > 0 && InsideBreak(I)) --I, ++N;
  if (N > 0) {
    const std::u16string Fragment = T.substr(static_cast<size_t>(I), static_cast<size_t>(N));
    Replace(I, N, {});
    if (Options & doRecordUndo) Undo_->RecordDeletion(I + 1, Fragment);
  }
  // A deletion always ends the selection when one existed, collapsing both ends to the deletion's
  // start.
  if ((Options & doMoveCaret) || GetSelLength() != 0) {
    Selecting_ = false;
    Caret_ = Anchor_ = I;
  }
  if (!LinesUpdating_) Realign();
  UpdateCaret(true);
  Repaint();
  if (N > 0) Change();
}

void TkoMemo::DeleteSelection() {
  // DeleteSelectionForTyping below does not check ReadOnly; its callers, paste and typing, check
  // it before.
  if (ReadOnly_ || GetSelLength() == 0) return;
  DeleteText(Layout_.TextPosToPos(GetSelStart()), GetSelLength(), doMoveCaret | doRecordUndo);
}

void TkoMemo::CopyToClipboard() { WriteClipboardText(GetSelText()); }

void TkoMemo::CutToClipboard() {
  CopyToClipboard();
  DeleteSelection();
}

void TkoMemo::PasteFromClipboard() {
  if (ReadOnly_) return;
  const std::u16string S = NormalizeLineBreaks(ReadClipboardText());
  if (S.empty()) return;
  // The insertion is marked as paired with the deletion just recorded only when a selection was
  // replaced.
  const bool Replaced = DeleteSelectionForTyping();
  InsertText(GetCaretPos(), S, ioSelect | ioRecordUndo | (Replaced ? ioPairWithPrevious : 0));
}

bool TkoMemo::Undo() {
  // Undoing is a change of text, so read-only refuses it like typing.
  if (ReadOnly_) return false;
  return Undo_->RollBack();
}

bool TkoMemo::DeleteSelectionForTyping() {
  if (GetSelLength() == 0) return false;
  DeleteText(Layout_.TextPosToPos(GetSelStart()), GetSelLength(), doMoveCaret | doRecordUndo);
  return true;
}

void TkoMemo::TypeText(const std::u16string& S) {
  const bool Replaced = DeleteSelectionForTyping();
  Selecting_ = false;
  InsertText(GetCaretPos(), S, ioRecordUndo | (Replaced ? ioPairWithPrevious : 0));
}

// Lines edits go straight to the text: no undo record, no MaxLength or CharCase, no caret scroll.
void TkoMemo::EditLines(const TkoMemoEdit& Edit) {
  Replace(Edit.Offset, Edit.Count, Edit.Text);
  if (!LinesUpdating_) Realign();
  UpdateCaret(false);
  Repaint();
  Change();
}

// These write text back as given, without recording undo or checking ReadOnly, MaxLength or
// CharCase. The restored text is selected when Select is set.
void TkoMemo::UndoInsertText(int32_t Offset, const std::u16string& Text, bool Select) {
  Replace(Offset, 0, Text);
  Anchor_ = Offset;
  Caret_ = Offset + Length(Text);
  Selecting_ = Select;
  ClampSelection();
  if (!LinesUpdating_) Realign();
  UpdateCaret(true);
  Repaint();
  Change();
}

void TkoMemo::UndoDeleteText(int32_t Offset, int32_t Count) {
  Replace(Offset, Count, {});
  Caret_ = Anchor_ = Offset;
  Selecting_ = false;
  ClampSelection();
  if (!LinesUpdating_) Realign();
  UpdateCaret(true);
  Repaint();
  Change();
}

// --- painting ---

void TkoMemo::PaintContent(TkoPersistent*, TkoCanvas* Canvas, const TkoRect& R) {
  if (!Canvas) return;
  EnsureMeasurer();
  // A disabled memo draws at half its opacity.
  const float Opacity = GetAbsoluteOpacity() * (GetAbsoluteEnabled() ? 1.f : 0.5f);
  const TkoCanvasSaveScope Saved(*Canvas);
  Canvas->IntersectClipRect(R);
  Canvas->GetFont()->Assign(*Font_);
  Canvas->GetFill()->Assign(*FontFill_);
  const float HS = GetHScrollOffset(), VS = GetVScrollOffset(), H = LineHeight();
  int32_t First = 0, Last = -1;
  // Only lines within the scrolled height are drawn; the selection reuses the same First..Last
  // range.
  Layout_.GetVisibleLines(VS, R.Bottom - R.Top, First, Last);
  for (int32_t I = First; I <= Last; ++I) {
    // Only what the view shows of a line goes to the canvas: a line of megabytes draws as
    // fast as a short one, and within the range the canvas can place glyphs.
    const TkoMemoStretch Part = Layout_.GetVisibleStretch(I, HS, HS + (R.Right - R.Left));
    const float Top = R.Top + Layout_.GetLineOrigin(I).Y - VS;
    const TkoRect T{R.Left + Part.X - HS, Top, 65535, Top + H * 1.25f};
    const std::u16string_view Text =
        Layout_.LineText(I).substr(static_cast<size_t>(Part.From), static_cast<size_t>(Part.To - Part.From));
    Canvas->FillText(T, T, std::u16string(Text), false, Opacity, TkoTextAlign::muTextAlignNear,
                     TkoTextAlign::muTextAlignNear);
  }
  // The selection is drawn over the text, and only while focused unless HideSelection is off.
  if (GetSelLength() == 0 || !(GetIsFocused() || !HideSelection_)) return;
  Canvas->GetFill()->Assign(*SelectionFill_);
  // The range starts at the anchor's position and ends at GetCaretPos, so a caret kept at a
  // wrapped line's end closes the highlight on that line.
  for (TkoRect S : Layout_.GetRangeRects(Layout_.TextPosToPos(Anchor_), GetCaretPos(), First, Last)) {
    S = {R.Left + S.Left - HS, R.Top + S.Top - VS, R.Left + S.Right - HS, R.Top + S.Bottom - VS};
    Canvas->FillRect(S, 0, 0, AllCorners, Opacity, TkoCornerType::muCornerRound);
  }
}

// --- mouse ---

void TkoMemo::MouseDown(TkoMouseButton Button, TkoShiftState Shift, float X, float Y) {
  // A base handler can free the memo, so each step after it checks Alive. The press is recorded
  // before the base handler, so EnterFocus, triggered from inside it, places the caret at the
  // press and does not select all.
  const TkoAliveGuard Alive(this);
  FocusPress_.Begin({X, Y});
  TkoScrollBox::MouseDown(Button, Shift, X, Y);
  if (!Alive) return;
  FocusPress_.End();
  if (Button != TkoMouseButton::mbLeft || !PointInRect({X, Y}, ContentRect())) return;
  if (Shift.Contains(TkoShift::ssDouble)) {
    MouseSelecting_ = false;
    SelectWord();
    return;
  }
  // A single click collapses both ends at the point and starts a drag; selection state stays on
  // until the mouse goes up.
  MouseSelecting_ = true;
  Caret_ = Anchor_ = Layout_.PosToTextPos(PointToPos({X, Y}));
  Selecting_ = true;
  ClampSelection();
  UpdateCaret(true);
  Repaint();
}

void TkoMemo::MouseMove(TkoShiftState Shift, float X, float Y, float Dx, float Dy) {
  const TkoAliveGuard Alive(this);
  TkoScrollBox::MouseMove(Shift, X, Y, Dx, Dy);
  if (!Alive || !MouseSelecting_) return;
  const TkoRect R = ContentRect();
  // Beyond the edge the caret goes to the edge's line or column, which scrolls a step.
  Caret_ = Layout_.PosToTextPos(PointToPos({std::clamp(X, R.Left, R.Right), std::clamp(Y, R.Top, R.Bottom)}));
  ClampSelection();
  UpdateCaret(true);
  Repaint();
}

void TkoMemo::MouseUp(TkoMouseButton Button, TkoShiftState Shift, float X, float Y) {
  const TkoAliveGuard Alive(this);
  TkoScrollBox::MouseUp(Button, Shift, X, Y);
  if (!Alive) return;
  MouseSelecting_ = false;
  // A click without a drag leaves no selection.
  if (GetSelLength() == 0) Selecting_ = false;
}

void TkoMemo::MouseWheel(TkoShiftState Shift, int32_t WheelDelta, bool& Handled) {
  const TkoAliveGuard Alive(this);
  const bool HandledBefore = Handled;
  TkoScrollBox::MouseWheel(Shift, WheelDelta, Handled);
  // The extra step applies only when nothing had handled the wheel before the base, and never when
  // wheel scrolling is off.
  if (!Alive || HandledBefore || GetDisableMouseWheel()) return;
  // A text reads better a little faster than the box's own step: 4 more pixels a notch.
  TkoScrollBar* Bar = GetVScrollBar();
  // A delta of 120 moves the bar 4 pixels further, upward for a positive delta.
  if (Bar != nullptr && Bar->GetVisible()) Bar->SetValue(Bar->GetValue() - static_cast<float>(WheelDelta) / 30);
}

// --- keys ---

void TkoMemo::KeyDown(uint16_t& Key, char16_t& KeyChar, TkoShiftState Shift) {
  const TkoAliveGuard Alive(this);
  TkoScrollBox::KeyDown(Key, KeyChar, Shift);
  if (!Alive) return;
  const bool CtrlOnly = Shift == TkoShiftState{TkoShift::ssCtrl};
  const bool ShiftOnly = Shift == TkoShiftState{TkoShift::ssShift};
  const bool Ctrl = Shift.Contains(TkoShift::ssCtrl);
  // P, Line, LineStart and OldCaret all describe the caret before the key; the cases compute from
  // them and never reread.
  const std::u16string& T = Layout_.GetText();
  const int32_t OldCaret = Caret_;
  const TkoMemoPos P = GetCaretPos();
  bool Scroll = true;
  const std::u16string_view Line = Layout_.LineText(P.Line);
  const int32_t LineStart = Layout_.GetLineCount() > 0 ? Layout_.GetLineStart(P.Line) : 0;
  TkoMemoPos LineEnd{-1, 0};  // where End or Up/Down put the caret, kept at a wrapped line's end
  // Vertical moves keep the caret's x: the column under it on the target line, clamped to the
  // first and last line.
  auto ToLine = [&](int32_t Delta) {
    const int32_t Count = Layout_.GetLineCount();
    if (Count == 0) return;
    const int32_t Target = std::clamp(P.Line + Delta, 0, Count - 1);
    const int32_t Column = Layout_.XToColumn(Target, Layout_.PosToPoint(P).X);
    Caret_ = Layout_.PosToTextPos({Target, Column});
    LineEnd = {Target, Column};
  };
  bool Moved = false;
  switch (Key) {
    case VK_BACK:
    case VK_DELETE:
      if (ReadOnly_) break;
      if (GetSelLength() != 0) {
        if (ShiftOnly)
          CutToClipboard();
        else
          DeleteSelection();
      } else if (Key == VK_DELETE) {
        // A CR LF goes as one: DeleteText widens a range that ends inside it.
        DeleteText(P, CharacterRight(T, Caret_) - Caret_, doMoveCaret | doRecordUndo);
      } else if (Caret_ > 0) {
        const int32_t From = CharacterLeft(T, Caret_);
        DeleteText(Layout_.TextPosToPos(From), Caret_ - From, doMoveCaret | doRecordUndo);
      }
      break;
    case VK_PRIOR:
    case VK_NEXT: {
      const auto Page = static_cast<int32_t>(std::nearbyint(VisibleLineCount()));
      ToLine(Key == VK_PRIOR ? -Page : Page);
      Moved = true;
      break;
    }
    case VK_END:
      Caret_ = Ctrl ? Length(T) : LineStart + Length(Line);
      if (!Ctrl) LineEnd = {P.Line, Length(Line)};
      Moved = true;
      break;
    case VK_HOME:
      Caret_ = Ctrl ? 0 : LineStart;
      Moved = true;
      break;
    case VK_LEFT:
      if (!Ctrl)
        Caret_ = Layout_.PosToTextPos(Layout_.MovePos(P, -1));
      else if (P.Column > 0)
        Caret_ = LineStart + WordLeft(Line, P.Column);
      else if (P.Line > 0)
        Caret_ = Layout_.GetLineStart(P.Line - 1) + Length(Layout_.LineText(P.Line - 1));
      Moved = true;
      break;
    case VK_RIGHT:
      if (!Ctrl) {
        // Stepping right onto the point between CR and LF skips on past the LF, so the caret never
        // rests inside a break.
        Caret_ = CharacterRight(T, Caret_);
        if (Caret_ < Length(T) && Caret_ > 0 && T[static_cast<size_t>(Caret_ - 1)] == u'\r' &&
            T[static_cast<size_t>(Caret_)] == u'\n')
          ++Caret_;
      } else if (P.Column < Length(Line)) {
        Caret_ = LineStart + WordRight(Line, P.Column);
      } else if (P.Line + 1 < Layout_.GetLineCount()) {
        Caret_ = Layout_.GetLineStart(P.Line + 1);
      }
      Moved = true;
      break;
    case VK_UP:
    case VK_DOWN:
      ToLine(Key == VK_UP ? -1 : 1);
      Moved = true;
      break;
    case VK_INSERT:
      if (CtrlOnly)
        CopyToClipboard();
      else if (ShiftOnly)
        PasteFromClipboard();
      break;
    default:
      break;
  }
  // Deleting or pasting fires OnChange, which can free the memo.
  if (!Alive) return;
  ClampSelection();
  // After ClampSelection, which cleared the mark, so End or Up/Down can keep the caret at a
  // wrapped line's end.
  StayAtLineEnd(LineEnd);
  // Ctrl-only letters are commands; KeyChar is cleared so the typing filter below gets nothing to
  // type.
  if (CtrlOnly && KeyChar != 0) {
    switch (CommandLetter(KeyChar)) {
      case u'a':
        SelectAll();
        Scroll = false;
        break;
      case u'c':
        CopyToClipboard();
        break;
      case u'v':
        PasteFromClipboard();
        break;
      case u'x':
        CutToClipboard();
        break;
      case u'z':
        Undo();
        break;
      default:
        break;
    }
    KeyChar = 0;
    if (!Alive) return;
  }
  // Ctrl combinations are commands, never text (Ctrl+Alt stays: AltGr types with it).
  if (KeyChar == DeleteCharacter || (Ctrl && (KeyChar < 32 || !Shift.Contains(TkoShift::ssAlt)))) KeyChar = 0;
  // Every key goes through the typing filter, so an Enter reported twice types once.
  const std::u16string Typed = Typing_.KeyDown(Key, KeyChar);
  if (!Typed.empty() && !ReadOnly_) {
    TypeText(Typed);
    if (!Alive) return;
  }
  if (Moved) {
    // Shift extends from where the caret was before the key, unless a selection already had its
    // anchor.
    if (Shift.Contains(TkoShift::ssShift)) {
      if (!Selecting_) Anchor_ = OldCaret;
      Selecting_ = true;
    } else {
      Selecting_ = false;
    }
    Repaint();
  }
  // Scroll is false only after Ctrl+A, so selecting all keeps the view where it stands.
  UpdateCaret(Scroll);
}

// --- context menu ---

void TkoMemo::ContextMenu(const TkoPoint& P) {
  if (!TkoEditMenu::Applies(*this)) {
    TkoScrollBox::ContextMenu(P);
    return;
  }
  const int32_t Selected = GetSelLength();
  // The menu's enabled states come from the current selection, read-only state and undo stack.
  Menu_.Popup(*this, P, {Selected > 0, Selected == Layout_.GetTextLength(), ReadOnly_, false, Undo_->CanUndo()},
              EditHandlersOf(this));
}

// --- focus ---

void TkoMemo::EnterFocus() {
  const TkoAliveGuard Alive(this);
  TkoScrollBox::EnterFocus();
  if (!Alive) return;
  ShowCaret();
  // Focus from a click places the caret at the press; focus by other means selects all when
  // AutoSelect is on.
  if (FocusPress_.Pressing()) {
    // The press lands where it was aimed: nothing selected, nothing scrolled first.
    Caret_ = Anchor_ = Layout_.PosToTextPos(PointToPos(FocusPress_.Point()));
    Selecting_ = false;
    ClampSelection();
    UpdateCaret(false);
  } else if (AutoSelect_) {
    SelectAll();
  } else {
    UpdateCaret(false);
  }
}

void TkoMemo::KillFocus() {
  const TkoAliveGuard Alive(this);
  // The caret is hidden before the base handler runs, and the repaint then lets HideSelection drop
  // the highlight.
  HideCaret();
  TkoScrollBox::KillFocus();
  if (Alive) Repaint();
}

}  // namespace ko
