// SPDX-License-Identifier: MIT
#include "vector/controls/edit/text_box.h"

#include <algorithm>
#include <any>
#include <cmath>

#include "vector/controls/edit/edit_commands.h"
#include "vector/controls/edit/edit_keys.h"
#include "vector/controls/edit/line_edit_keys.h"
#include "vector/core/base/errors.h"
#include "vector/core/base/unicode.h"
#include "vector/core/controls/resources.h"
#include "vector/core/objects/object_refs.h"
#include "vector/core/objects/variant_text.h"
#include "vector/core/values/brush.h"
#include "vector/core/values/font.h"
#include "vector/host/shapes/content_shapes_p.h"

namespace ko {

namespace {

// Cursor value given to the box in the constructor and as the published default of Cursor.
constexpr TkoCursor crIBeam = -4;
// Right edge given to measuring and to drawing so that a line is laid out from its left edge
// without being cut at the box's own right edge.
constexpr float UnboundedRight = 10000;

// Every index in Sel_ is an int32_t, so text lengths are compared in that type rather than as
// size_t.
int32_t Length(const std::u16string& S) { return static_cast<int32_t>(S.size()); }

}  // namespace

// Width, Height and Cursor are redeclared with the defaults 100, 21 and crIBeam, which the
// constructor also sets, so a streamed box that leaves them out matches a new one.
const TkoClassInfo TkoTextBox::ClassInfo = DefineClass<TkoTextBox, TkoControl>(
    "TkoTextBox",
    {
        WideStringProp("Text", &TkoTextBox::GetText, &TkoTextBox::SetText),
        ObjectProp("Font", &TkoTextBox::GetFont),
        EnumProp("TextAlign", &TkoTextBox::GetTextAlign, &TkoTextBox::SetTextAlign, std::optional<TkoTextAlign>()),
        EventProp("OnChange", &TkoTextBox::GetOnChange, &TkoTextBox::SetOnChange),
        BoolProp("ReadOnly", &TkoTextBox::GetReadOnly, &TkoTextBox::SetReadOnly, std::optional<bool>()),
        BoolProp("Password", &TkoTextBox::GetPassword, &TkoTextBox::SetPassword, std::optional<bool>()),
        EventProp("OnTyping", &TkoTextBox::GetOnTyping, &TkoTextBox::SetOnTyping),
        Redeclared(FloatProp("Width", &TkoVisualObject::GetWidth, &TkoVisualObject::SetWidth, std::optional(100.f))),
        Redeclared(FloatProp("Height", &TkoVisualObject::GetHeight, &TkoVisualObject::SetHeight, std::optional(21.f))),
        Redeclared(IntProp("Cursor", &TkoVisualObject::GetCursor, &TkoVisualObject::SetCursor, std::optional(crIBeam))),
        BoolProp("CanFocused", &TkoVisualObject::GetCanFocused, &TkoVisualObject::SetCanFocused, true),
        BoolProp("DisableFocusEffect", &TkoVisualObject::GetNoFocusTrigger, &TkoVisualObject::SetNoFocusTrigger, false),
        ComponentProp("BindingSource", &TkoControl::GetBindingSource, &TkoControl::SetBindingSource),
    });

const TkoClassInfo TkoRoundTextBox::ClassInfo = DefineClass<TkoRoundTextBox, TkoTextBox>("TkoRoundTextBox", {});
const TkoClassInfo TkoHudTextBox::ClassInfo = DefineClass<TkoHudTextBox, TkoTextBox>("TkoHudTextBox", {});

TkoTextBox::TkoTextBox(TkoComponent* Owner)
    : TkoControl(Owner),
      FontFill_(new TkoBrush(TkoBrushStyle::muBrushSolid, 0xFF000000)),
      Font_(new TkoFont),
      SelectionFill_(new TkoBrush(TkoBrushStyle::muBrushSolid, 0x802A8ADF)) {
  // Any change to the font goes through FontChanged, so the caret is re-placed and the text
  // repainted without the caller asking.
  Font_->OnChange = TkoNotifyEvent::Bind<&TkoTextBox::FontChanged>(this);
  SetCanFocused(true);
  SetCursor(crIBeam);
  SetAutoCapture(true);
  SetSizeNoUpdate(100, 21);
}

TkoTextBox::~TkoTextBox() = default;

// The style part pointer is dropped and the menu released before the base class tears down, so the
// teardown that follows does not reach them through this box.
void TkoTextBox::BeforeDestruction() {
  Content_ = nullptr;
  Menu_.Reset();
  TkoControl::BeforeDestruction();
}

// --- properties ---

void TkoTextBox::SetText(const std::u16string& Value) {
  // Setting equal text does nothing: TextChanged_ keeps its value and nothing repaints.
  if (Value == Text_) return;
  StoreText(Value);
  TextChanged_ = true;
}

void TkoTextBox::StoreText(const std::u16string& Value) {
  Text_ = Value;
  // The selection is clamped first, then the caret is bounded by the new length; for example, the
  // caret at 5 in "hello" becomes 2 after storing "hi".
  ClampSelection();
  // Also when the caret stays: the first visible character must stay within the text.
  SetCaretIndex(std::min(Sel_.Caret, Length(Text_)));
  Repaint();
}

void TkoTextBox::SetFont(const TkoFont& Value) { Font_->Assign(Value); }

void TkoTextBox::SetTextAlign(TkoTextAlign Value) {
  if (Value == TextAlign_) return;
  TextAlign_ = Value;
  // The caret's X includes AlignOffset, so a new alignment moves it even though no index changes.
  PlaceCaret();
  Repaint();
}

void TkoTextBox::SetPassword(bool Value) {
  if (Value == Password_) return;
  Password_ = Value;
  // Widths switch between glyph widths and equal dot cells, so the scroll position is recomputed
  // before the caret is placed from it.
  ScrollToCaret();
  PlaceCaret();
  Repaint();
}

void TkoTextBox::FontChanged(TkoPersistent*) {
  PlaceCaret();
  Repaint();
}

TkoVariant TkoTextBox::GetData() { return Text_; }

void TkoTextBox::SetData(const TkoVariant& Value) {
  // A method reference sets the change handler; a malformed or unknown one changes nothing.
  if (TkoNotifyEvent Handler = GetOnChange(); TakeMethodRef(Value, Handler)) {
    SetOnChange(Handler);
    return;
  }
  SetText(VariantToWide(Value));
}

void TkoTextBox::Change() {
  // TextChanged_ is cleared only in EnterFocus, so within one focus every commit after the first
  // edit fires again.
  if (!TextChanged_) return;
  const TkoAliveGuard Alive(this);
  // Notifying the bindings may destroy the box; OnChange fires only if it still lives.
  NotifyBindingObjects();
  if (Alive) FireEvent(OnChange_, this);
}

// --- style ---

void TkoTextBox::ApplyStyle() {
  TkoControl::ApplyStyle();
  if (auto* Content = dynamic_cast<TkoContent*>(FindResource("content"))) {
    Content_ = Content;
    // The content part's painting is routed to PaintText, so the text is drawn inside that part.
    Content->SetOnPaint(TOnPaintEvent::Bind<&TkoTextBox::PaintText>(this));
  }
  // The style's brushes are copied into the box's own brushes, so their colours stay after
  // FreeStyle.
  if (auto* Part = dynamic_cast<TkoBrushObject*>(FindResource("selection"))) SelectionFill_->Assign(*Part->GetBrush());
  if (auto* Part = dynamic_cast<TkoBrushObject*>(FindResource("foreground"))) FontFill_->Assign(*Part->GetBrush());
  PlaceCaret();
}

void TkoTextBox::FreeStyle() {
  // With no content part, GetContentRect falls back to the local rect.
  Content_ = nullptr;
  TkoControl::FreeStyle();
}

TkoRect TkoTextBox::GetContentRect() {
  if (Content_) return Content_->GetParentedRect();
  return GetLocalRect();
}

// --- selection ---

void TkoTextBox::ClampSelection() { Sel_.Clamp(Length(Text_)); }

void TkoTextBox::ExtendSelection(int32_t OldCaret) { Sel_.Extend(OldCaret, Length(Text_)); }

int32_t TkoTextBox::GetSelectionStart() const { return Sel_.First(); }

int32_t TkoTextBox::GetSelectionLength() const { return Sel_.Count(); }

std::u16string TkoTextBox::GetSelText() const {
  // Start and count come from Sel_, which is kept within the text, so substr never starts past the
  // end.
  return Text_.substr(static_cast<size_t>(GetSelectionStart()), static_cast<size_t>(GetSelectionLength()));
}

void TkoTextBox::SetSelLength(int32_t Value) {
  if (Value == Sel_.Length) return;
  // A negative length selects to the left of Start; ClampSelection then keeps both ends within the
  // text.
  Sel_.Length = Value;
  ClampSelection();
  Repaint();
}

void TkoTextBox::SetSelStart(int32_t Value) {
  if (Value == Sel_.Start) return;
  // The length is zeroed before the caret moves, so SetCaretIndex carries the anchor along;
  // SetSelStart(3) on "hello" leaves Start 3, Length 0, caret 3.
  Sel_.Length = 0;
  Sel_.Start = Value;
  SetCaretIndex(Value);
  ClampSelection();
  Repaint();
}

void TkoTextBox::SelectAll() {
  // Never scrolls: the text stays where it stands, a caret out of view is hidden.
  Sel_.Start = 0;
  Sel_.Length = Length(Text_);
  Sel_.Caret = Length(Text_);
  PlaceCaret();
  Repaint();
}

// --- editing ---

void TkoTextBox::InsertText(const std::u16string& S) { ReplaceSelection(S); }

void TkoTextBox::DeleteSelection() { ReplaceSelection({}); }

void TkoTextBox::ReplaceSelection(const std::u16string& S) {
  // Nothing happens when the box is read-only, or when there is nothing to insert and nothing
  // selected.
  if (ReadOnly_ || (S.empty() && Sel_.Length == 0)) return;
  // MaxLength_ 0 means no limit. With a limit of 5, "abcd" with one character selected accepts
  // "xy" (4 - 1 + 2 = 5) and refuses "xyz" (6).
  if (MaxLength_ > 0 && Length(Text_) - GetSelectionLength() + Length(S) > MaxLength_) {
    // Refused: only the selection goes.
    Sel_.Length = 0;
    Repaint();
    return;
  }
  const TkoAliveGuard Alive(this);
  // BeginUserEdit may destroy the box, so the guard is checked before any member is touched.
  if (!BeginUserEdit(S) || !Alive) return;
  // Asked first, the box may show other text now (a new record's): the edit applies to
  // what it shows.
  const int32_t Start = GetSelectionStart();
  std::u16string Result = Text_;
  // For example, "hello" with Start 1 and length 3 replaced by "a" gives "hao", and the caret ends
  // at 2.
  Result.replace(static_cast<size_t>(Start), static_cast<size_t>(GetSelectionLength()), S);
  Sel_.Length = 0;
  // The caret is moved to Start before SetText, so StoreText's clamping never has to pull a caret
  // past the end of a shorter result.
  Sel_.Caret = Start;
  // When the result equals the current text, SetText does nothing, yet the caret still moves and
  // UserEdited still runs.
  SetText(Result);
  SetCaretIndex(Start + Length(S));
  UserEdited();
}

void TkoTextBox::CopyToClipboard() {
  if (!Password_) WriteClipboardText(GetSelText());
}

void TkoTextBox::CutToClipboard() {
  // The password check must come before the deletion, so a cut in password mode also leaves the
  // text in place.
  if (Password_) return;
  CopyToClipboard();
  DeleteSelection();
}

void TkoTextBox::PasteFromClipboard() {
  // ReplaceSelection checks read-only too; this check also skips reading the clipboard.
  if (ReadOnly_) return;
  InsertText(OnOneLine(ReadClipboardText()));
}

void TkoTextBox::Typed() { FireEvent(OnTyping_, this); }

// --- measuring and positions ---

float TkoTextBox::CellWidth() {
  // Without a canvas the cell width is 0, which makes every password width 0 and makes XToTextPos
  // skip its division.
  TkoCanvas* Canvas = GetCanvas();
  if (!Canvas) return 0;
  Canvas->GetFont()->Assign(*Font_);
  return Canvas->TextWidth(u"a");
}

float TkoTextBox::TextWidth(const std::u16string& S) {
  // Dots are counted by UTF-16 code units: each unit takes one cell.
  if (Password_) return CellWidth() * static_cast<float>(S.size());
  TkoCanvas* Canvas = GetCanvas();
  if (!Canvas) return 0;
  // The canvas's font is reassigned on every measurement, so the measurement always uses the box's
  // font whatever the canvas held before.
  Canvas->GetFont()->Assign(*Font_);
  TkoRect R = GetContentRect();
  R.Right = UnboundedRight;
  // Measured on one line without wrapping; the width is what the measuring call shrinks the rect's
  // right edge to.
  Canvas->MeasureText(R, R, S, false, TkoTextAlign::muTextAlignNear, TkoTextAlign::muTextAlignCenter);
  return R.Right - R.Left;
}

float TkoTextBox::AlignOffset() {
  // Near text needs no measuring, which keeps long texts cheap.
  if (TextAlign_ == TkoTextAlign::muTextAlignNear) return 0;
  const TkoRect Content = GetContentRect();
  const float Width = Content.Right - Content.Left;
  const float Total = TextWidth(Text_.empty() && !Password_ ? u"a" : Text_);
  if (Total >= Width) return 0;
  // For example, content 100 wide and text 40 wide gives 30 when centred and 60 when aligned far;
  // text at least as wide as the content starts at the left.
  return TextAlign_ == TkoTextAlign::muTextAlignCenter ? (Width - Total) / 2 : Width - Total;
}

std::u16string TkoTextBox::VisibleUpTo(int32_t Index) const {
  // FirstVisibleChar_ is 1-based, so First is a 0-based index: with FirstVisibleChar_ 3 and Index
  // 5, the characters at 2, 3 and 4 are returned.
  const int32_t First = FirstVisibleChar_ - 1;
  const int32_t End = std::min(Index, Length(Text_));
  if (End <= First) return {};
  return Text_.substr(static_cast<size_t>(First), static_cast<size_t>(End - First));
}

float TkoTextBox::TextPosToX(int32_t Index) {
  float X = GetContentRect().Left + AlignOffset();
  // An index at or before the first visible character measures nothing and lands at the content's
  // left edge (plus the align shift).
  if (Index > 0) X += TextWidth(VisibleUpTo(Index));
  return X;
}

int32_t TkoTextBox::XToTextPos(float X) {
  int32_t Result = FirstVisibleChar_ - 1;
  if (Text_.empty()) return 0;
  const TkoRect Content = GetContentRect();
  const int32_t Len = Length(Text_);
  // X becomes relative to where the first visible character starts.
  X -= AlignOffset() + Content.Left;
  if (Password_) {
    const float W = CellWidth();
    // The quotient is truncated toward zero and bounded before the integer conversion, so a
    // far-off X cannot overflow it; with cells 8 wide, X 20 moves 2 characters.
    if (W > 0) Result += static_cast<int32_t>(std::clamp(std::trunc(X / W), -1e6f, 1e6f));
    return std::clamp(Result, 0, Len);
  }
  // Lands before the character whose left half X hits and after the one whose right half it hits.
  float A = TextWidth(VisibleUpTo(Result));
  // Each step measures the prefix up to one more character. If the first character spans 0 to 10,
  // X 6 lands after it and X 4 before it; X at or left of 0 returns the first visible index.
  while (X > A && Result < Len) {
    const float B = TextWidth(VisibleUpTo(Result + 1));
    if (X < B) {
      if (X > A + (B - A) / 2) ++Result;
      break;
    }
    ++Result;
    A = B;
  }
  return std::clamp(Result, 0, Len);
}

void TkoTextBox::ScrollToCaret() {
  const int32_t Len = Length(Text_);
  // Len + 1 is allowed: it leaves nothing visible, and an empty text gets FirstVisibleChar_ 1.
  FirstVisibleChar_ = std::clamp(FirstVisibleChar_, 1, Len + 1);
  if (Sel_.Caret + 1 <= FirstVisibleChar_) {
    // A caret left of the view scrolls back so that the character just before it is the first
    // drawn; caret 4 with FirstVisibleChar_ 7 gives 4, and caret 0 gives 1.
    FirstVisibleChar_ = std::max(Sel_.Caret, 1);
  } else if (GetCanvas()) {
    const TkoRect Content = GetContentRect();
    const float Width = Content.Right - Content.Left;
    // Width of the characters from the 1-based First up to the caret, which must fit the content
    // for the caret to be in view.
    auto WidthFrom = [&](int32_t First) {
      if (Sel_.Caret < First) return 0.f;
      return TextWidth(Text_.substr(static_cast<size_t>(First - 1), static_cast<size_t>(Sel_.Caret - First + 1)));
    };
    while (FirstVisibleChar_ < Len && WidthFrom(FirstVisibleChar_) > Width) {
      int32_t Step = 1;
      // The largest jump of 500, 100, 50 or 10 that still leaves the span too wide is taken, so a
      // long text is scrolled in few measurements; the last steps go one at a time and stop at the
      // first index whose span fits.
      for (int32_t Big : {500, 100, 50, 10})
        if (FirstVisibleChar_ + Big <= Len && WidthFrom(FirstVisibleChar_ + Big) > Width) {
          Step = Big;
          break;
        }
      FirstVisibleChar_ += Step;
    }
  }
  Repaint();
}

void TkoTextBox::SetCaretIndex(int32_t Value) {
  // The order matters: the caret is clamped, the view scrolled, the anchor moved, and only then is
  // the scene caret placed from the new FirstVisibleChar_.
  Sel_.Caret = std::clamp(Value, 0, Length(Text_));
  ScrollToCaret();
  // The anchor follows the caret (clamped: no index past the end).
  if (Sel_.Length == 0) Sel_.Start = Sel_.Caret;
  Repaint();
  PlaceCaret();
}

void TkoTextBox::PlaceCaret() {
  if (!GetIsFocused() || !GetScene()) return;
  const TkoRect Content = GetContentRect();
  // The caret is 1.25 times the font size high and centred vertically in the content; with content
  // 0 to 21 and size 12, it is 15 high with its top at 3.
  const float Height = 1.25f * Font_->GetSize();
  const float X = TextPosToX(Sel_.Caret);
  SetCaretSize({2, Height});
  // Shifting by 1 makes the 2-wide caret straddle the position between two characters.
  SetCaretPosition({X - 1, (Content.Top + Content.Bottom - Height) / 2});
  SetCaretColor(FontFill_->GetSolidColor());
  // A caret scrolled out of the content (SelectAll does not scroll) is not drawn beside it.
  if (X < Content.Left - 1 || X > Content.Right + 1)
    HideCaret();
  else
    ShowCaret();
}

// --- painting ---

void TkoTextBox::PaintText(TkoPersistent*, TkoCanvas* Canvas, const TkoRect& R) {
  if (!Canvas) return;
  // Disabled text is faded further than the frame, so the state reads at a glance.
  const float Opacity = GetAbsoluteOpacity() * (GetAbsoluteEnabled() ? 1.f : 0.5f);
  Canvas->GetFont()->Assign(*Font_);
  Canvas->GetFill()->Assign(*FontFill_);
  const TkoRect Content = GetContentRect();
  // Text scrolled or longer than the box ends at the content's edge, off the frame.
  const TkoCanvasSaveScope Saved(*Canvas);
  Canvas->IntersectClipRect(R);
  if (Password_) {
    // The dots start where the caret's positions start, so the three agree when scrolled.
    const float W = CellWidth();
    // Dot cells are W wide with dots W - 1 across, so with W 8, 7 by 7 dots are drawn every 8
    // units, from the first visible character until the text ends or the right edge is passed.
    const float Left = R.Left + AlignOffset();
    const float Top = R.Top + (R.Bottom - R.Top - (W - 1)) / 2;
    TkoRect D{Left, Top, Left + W - 1, Top + W - 1};
    for (int32_t I = FirstVisibleChar_ - 1; I < Length(Text_) && D.Left < R.Right; ++I) {
      Canvas->FillEllipse(D, Opacity);
      D.Left += W;
      D.Right += W;
    }
  } else {
    const std::u16string Visible =
        Text_.substr(static_cast<size_t>(std::clamp(FirstVisibleChar_ - 1, 0, Length(Text_))));
    // Laid out as TextPosToX measures: from the left, shifted while the whole text fits.
    TkoRect T = R;
    T.Left += AlignOffset();
    // The layout rect is widened so that the text is not wrapped or cut by the layout; the clip
    // limits what shows.
    T.Right = std::max(T.Right, T.Left + UnboundedRight);
    Canvas->FillText(T, R, Visible, false, Opacity, TkoTextAlign::muTextAlignNear, TkoTextAlign::muTextAlignCenter);
  }
  // The selection is drawn only while focused. GetSelectionStart and GetSelectionLength give the
  // lower end and the count, so X1 never exceeds X2 even for a leftward selection.
  if (GetIsFocused() && Sel_.Length != 0) {
    Canvas->GetFill()->Assign(*SelectionFill_);
    const int32_t Start = GetSelectionStart();
    // TextPosToX is in box coordinates; subtracting the content's left edge makes X1 and X2
    // relative to the content part.
    const float X1 = TextPosToX(Start) - Content.Left;
    const float X2 = TextPosToX(Start + GetSelectionLength()) - Content.Left;
    // Within the content: a selection that runs out of view ends at its edge.
    const TkoRect S{std::clamp(X1, R.Left, R.Right), R.Top, std::clamp(X2 + 1, R.Left, R.Right), R.Bottom};
    // A selection wholly out of view clamps to zero width and is not drawn.
    if (S.Right > S.Left) Canvas->FillRect(S, 0, 0, AllCorners, Opacity, TkoCornerType::muCornerRound);
  }
}

// --- mouse ---

void TkoTextBox::MouseDown(TkoMouseButton Button, TkoShiftState Shift, float X, float Y) {
  const TkoAliveGuard Alive(this);
  // The press is recorded before the base handler, which may focus the box; EnterFocus then sees
  // Pressing() and puts the caret at the press instead of selecting everything.
  FocusPress_.Begin({X, Y});
  TkoControl::MouseDown(Button, Shift, X, Y);
  if (!Alive) return;
  FocusPress_.End();
  if (Button != TkoMouseButton::mbLeft) return;
  MouseSelecting_ = true;
  // The second press of a double click leaves the selection for DblClick's SelectAll.
  if (!Shift.Contains(TkoShift::ssDouble)) {
    Sel_.Length = 0;
    SetCaretIndex(XToTextPos(X));
  }
}

void TkoTextBox::MouseMove(TkoShiftState Shift, float X, float Y, float Dx, float Dy) {
  const TkoAliveGuard Alive(this);
  TkoControl::MouseMove(Shift, X, Y, Dx, Dy);
  if (!Alive || !MouseSelecting_) return;
  const int32_t Old = Sel_.Caret;
  // Left of the content, XToTextPos gives FirstVisibleChar_ - 1, which ScrollToCaret answers by
  // scrolling one character left, so dragging left scrolls too.
  int32_t Index = XToTextPos(X);
  // Dragging past the right edge scrolls on.
  if (X > GetContentRect().Right) ++Index;
  SetCaretIndex(Index);
  ExtendSelection(Old);
  Repaint();
}

void TkoTextBox::MouseUp(TkoMouseButton Button, TkoShiftState Shift, float X, float Y) {
  const TkoAliveGuard Alive(this);
  TkoControl::MouseUp(Button, Shift, X, Y);
  // Ends the drag selection that MouseDown began.
  if (Alive) MouseSelecting_ = false;
}

void TkoTextBox::DblClick() {
  const TkoAliveGuard Alive(this);
  TkoControl::DblClick();
  // The whole text is selected after the base handling, if the box still lives.
  if (Alive) SelectAll();
}

// --- keys ---

void TkoTextBox::KeyDown(uint16_t& Key, char16_t& KeyChar, TkoShiftState Shift) {
  const TkoAliveGuard Alive(this);
  TkoControl::KeyDown(Key, KeyChar, Shift);
  if (!Alive) return;
  // The key handler edits the box directly, as a friend; its result says what is still needed.
  // ScrollToCaret re-runs SetCaretIndex on the current caret to scroll, move the anchor and place
  // the caret.
  switch (LineEditKeyDown(*this, Key, KeyChar, Shift, true)) {
    case TkoLineKeyResult::ScrollToCaret:
      SetCaretIndex(Sel_.Caret);
      break;
    case TkoLineKeyResult::ShowCaret:
      PlaceCaret();
      break;
    case TkoLineKeyResult::Freed:
      break;
  }
}

// --- context menu ---

void TkoTextBox::ContextMenu(const TkoPoint& P) {
  if (!TkoEditMenu::Applies(*this)) {
    TkoControl::ContextMenu(P);
    return;
  }
  const std::u16string Selected = GetSelText();
  // The menu state is built from whether anything is selected, whether the whole text is selected,
  // whether editing is barred, and password mode.
  Menu_.Popup(*this, P, {!Selected.empty(), Selected == Text_, !CanUserEdit(), Password_, false}, EditHandlersOf(this));
}

// --- focus ---

void TkoTextBox::EnterFocus() {
  const TkoAliveGuard Alive(this);
  TkoControl::EnterFocus();
  if (!Alive) return;
  // Change fires only for text set during this focus.
  TextChanged_ = false;
  ShowCaret();
  if (FocusPress_.Pressing()) {
    // The click lands where it was aimed: nothing selected, nothing scrolled first.
    Sel_.Length = 0;
    SetCaretIndex(XToTextPos(FocusPress_.Point().X));
  } else {
    SelectAll();
  }
}

void TkoTextBox::KillFocus() {
  const TkoAliveGuard Alive(this);
  // The caret is hidden before the base handler runs; the commit follows only if the box survived
  // it.
  HideCaret();
  TkoControl::KillFocus();
  if (Alive) Change();
}

}  // namespace ko
