// SPDX-License-Identifier: MIT
#include "vector/controls/memo/memo_layout.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <utility>

#include "vector/controls/memo/memo_measurer.h"
#include "vector/core/base/errors.h"
#include "vector/core/base/unicode.h"

namespace ko {

namespace {

constexpr char16_t CR = u'\r';
constexpr char16_t LF = u'\n';

bool IsBreak(char16_t C) { return C == CR || C == LF; }
bool IsSeparator(char16_t C) { return C == u' ' || C == u',' || C == u'-'; }

// Measured pieces stop at the first word boundary past this many units, so an edit in a
// long paragraph measures little more than the lines it re-breaks.
constexpr std::int32_t PieceUnits = 512;
// A word longer than this is measured in pieces all the same.
constexpr std::int32_t LongestPiece = 8 * PieceUnits;

// Inside a long word a piece may also end after four units chosen by their values alone
// (about one place in 256), so the pieces after an edit are the same texts as before it
// and the measurer finds them again instead of shaping the rest of the word.
bool IsPieceCut(const char16_t* Last4) {
  std::uint32_t H = 0;
  for (int I = 0; I < 4; ++I) H = H * 65599u + Last4[I];
  // Mixed so that every bit depends on every unit, also for a small alphabet.
  H ^= H >> 16;
  H *= 0x85EBCA6Bu;
  H ^= H >> 13;
  H *= 0xC2B2AE35u;
  H ^= H >> 16;
  return (H & 0xFF) == 0 && !IsHighSurrogate(Last4[3]);
}

std::int32_t ClampInt(std::int64_t Value, std::int32_t Low, std::int32_t High) {
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(Value, Low, High));
}

void CheckLength(std::int64_t Length) {
  if (Length > MaxMemoTextLength) throw EKoError("Memo text too long");
}

}  // namespace

float MemoLineHeight(float FontSize) {
  return static_cast<float>(std::nearbyint(static_cast<double>(FontSize) * 1.25));
}

// The x of every boundary of one paragraph from a line start on, measured piece by piece
// as breaking walks forward. Pieces end between words, where adding up the advances of
// two pieces matches measuring them as one.
class TkoMemoLayout::TAdvanceWalker {
 public:
  // Without a measurer nothing may be asked.
  // X holds the boundaries; the layout keeps it between walks, so a long line does not
  // allocate anew at every keystroke.
  TAdvanceWalker(TkoMemoMeasurer* Measurer, const std::u16string& Text, std::vector<double>& X)
      : Measurer_(Measurer), Text_(Text), X_(X) {}

  void Reset(std::int32_t Start) {
    Base_ = Start;
    X_.assign(1, 0.0);
  }

  // In double: the x of a boundary megabytes into a line is far beyond a float's pixel.
  double X(std::int32_t I) {
    while (Base_ + static_cast<std::int32_t>(X_.size()) - 1 < I) MeasurePiece();
    return X_[static_cast<size_t>(I - Base_)];
  }

  // The x of every boundary from the start up to End (within the paragraph), into Out.
  void CopyUpTo(std::int32_t End, std::vector<float>& Out) {
    X(End);
    Out.assign(X_.begin(), X_.begin() + (End - Base_) + 1);
  }

  // The first boundary K in From + 1 .. To with Width(From, K) > Limit, To + 1 when there
  // is none. Measures only a little past K: a run far wider than a line is not shaped to
  // its end.
  std::int32_t FirstBeyond(std::int32_t From, std::int32_t To, float Margin2, float Limit) {
    const double Origin = X(From) - Margin2;
    const auto Beyond = [&](std::int32_t K) { return X(K) - Origin > Limit; };
    std::int32_t Low = From, Step = 16;  // Low never beyond
    for (;;) {
      const std::int32_t Probe =
          static_cast<std::int32_t>(std::min<std::int64_t>(static_cast<std::int64_t>(Low) + Step, To));
      if (Probe <= Low) return To + 1;
      if (Beyond(Probe)) {
        std::int32_t High = Probe;  // beyond
        while (High - Low > 1) {
          const std::int32_t Mid = Low + (High - Low) / 2;
          (Beyond(Mid) ? High : Low) = Mid;
        }
        return High;
      }
      Low = Probe;
      Step *= 2;
    }
  }

 private:
  void MeasurePiece() {
    const std::int32_t N = static_cast<std::int32_t>(Text_.size());
    const std::int32_t From = Base_ + static_cast<std::int32_t>(X_.size()) - 1;
    std::int32_t To = From;
    while (To < N && !IsBreak(Text_[static_cast<size_t>(To)])) {
      ++To;
      const std::int32_t Length = To - From;
      if (Length >= LongestPiece && !IsHighSurrogate(Text_[static_cast<size_t>(To - 1)])) break;
      if (Length >= PieceUnits && To < N && IsSeparator(Text_[static_cast<size_t>(To - 1)]) &&
          !IsSeparator(Text_[static_cast<size_t>(To)]))
        break;
      if (Length >= PieceUnits && IsPieceCut(Text_.data() + To - 4)) break;
    }
    assert(To > From && "TAdvanceWalker::MeasurePiece: asked past the paragraph's end");
    Measurer_->MeasureAdvances(
        std::u16string_view(Text_).substr(static_cast<size_t>(From), static_cast<size_t>(To - From)), Piece_);
    const double Origin = X_.back();
    for (size_t K = 1; K < Piece_.size(); ++K) X_.push_back(Origin + Piece_[K]);
  }

  TkoMemoMeasurer* Measurer_;
  const std::u16string& Text_;
  std::int32_t Base_ = 0;
  std::vector<double>& X_;
  std::vector<float> Piece_;
};

void TkoMemoLayout::MeasureLine(std::int32_t Line, std::vector<float>& Advances) const {
  const std::int32_t Begin = Begins_[static_cast<size_t>(Line)];
  TAdvanceWalker Walker(Measurer_, Text_, WalkX_);
  Walker.Reset(Begin);
  Walker.CopyUpTo(Begin + static_cast<std::int32_t>(LineText(Line).size()), Advances);
}

// --- breaking ---

template <class F>
void TkoMemoLayout::BreakFrom(std::int32_t Start, TBreakOut& Out, F&& Stop) {
  const std::int32_t N = GetTextLength();
  const char16_t* T = Text_.data();
  const bool Measured = Measurer_ != nullptr;
  const bool Wrap = WordWrap_ && Measured;
  const float Margin2 = 2 * Margin_;
  TAdvanceWalker Walker(Measurer_, Text_, WalkX_);
  const auto Width = [&](std::int32_t From, std::int32_t To) {
    return To > From ? static_cast<float>(Walker.X(To) - Walker.X(From)) + Margin2 : 0.f;
  };

  std::int32_t LineStart = Start;
  Out.Begins.push_back(Start);
  Out.Widths.push_back(0);
  for (;;) {
    // One paragraph from LineStart, token by token: a run of non-separators and the
    // separators after it. Separators at a paragraph's start make a token of their own,
    // so such a paragraph wraps too.
    if (Measured) Walker.Reset(LineStart);
    std::int32_t Current = LineStart;
    std::int32_t P = LineStart;
    const auto NewLine = [&](std::int32_t At) {
      Out.Widths.back() = Width(Current, At);
      if (Stop(At)) return false;
      Out.Begins.push_back(At);
      Out.Widths.push_back(0);
      Current = At;
      return true;
    };
    for (;;) {
      const std::int32_t S = P;
      while (P < N && !IsBreak(T[P]) && !IsSeparator(T[P])) ++P;
      const std::int32_t WordEnd = P;
      while (P < N && !IsBreak(T[P]) && IsSeparator(T[P])) ++P;
      if (P == S) break;
      if (!Wrap) continue;
      // A token that does not fit the rest of the line starts the next one; it never
      // leaves an empty line before it.
      if (S > Current && Walker.FirstBeyond(Current, P, Margin2, ViewWidth_) <= P && !NewLine(S)) return;
      // A word too wide for a line of its own is broken where the line is full, at
      // least a character a line; the separators after it may run past the edge.
      while (ViewWidth_ > 0) {
        std::int32_t K = Walker.FirstBeyond(Current, WordEnd, Margin2, ViewWidth_);
        if (K > WordEnd) break;
        K = std::max(K - 1, Current + 1);
        if (IsInsidePair(Text_, static_cast<size_t>(K))) K += K - 1 > Current ? -1 : 1;
        if (K >= WordEnd) break;
        if (!NewLine(K)) return;
      }
    }
    if (Measured) Out.Widths.back() = Width(Current, P);
    if (Measured && Out.FirstLine && Out.Begins.size() == 1) {
      Walker.CopyUpTo(P, *Out.FirstLine);
      Out.HasFirstLine = true;
    }
    if (P == N) return;
    std::int32_t Next = P + 1;
    if (T[P] == CR && Next < N && T[Next] == LF) ++Next;
    if (Stop(Next)) return;
    Out.Begins.push_back(Next);
    Out.Widths.push_back(0);
    LineStart = Next;
  }
}

void TkoMemoLayout::BreakAll() {
  ++LayoutVersion_;
  Begins_.clear();
  Widths_.clear();
  Widest_ = 0;
  if (Text_.empty()) return;
  Margin_ = Measurer_ ? Measurer_->GetMargin() : 0;
  TBreakOut Out;
  BreakFrom(0, Out, [](std::int32_t) { return false; });
  Begins_ = std::move(Out.Begins);
  Widths_ = std::move(Out.Widths);
  Widest_ = FindWidest();
}

std::int32_t TkoMemoLayout::FindWidest() const {
  if (Widths_.empty()) return 0;
  return static_cast<std::int32_t>(std::max_element(Widths_.begin(), Widths_.end()) - Widths_.begin());
}

void TkoMemoLayout::SetText(std::u16string Value) {
  CheckLength(static_cast<std::int64_t>(Value.size()));
  Text_ = std::move(Value);
  // Room to type into, so the first keystroke does not copy a large text.
  Text_.reserve(Text_.size() + Text_.size() / 16 + 64);
  ++ChangeCount_;
  BreakAll();
}

void TkoMemoLayout::Replace(std::int32_t Offset, std::int32_t Count, std::u16string_view S) {
  const std::int32_t N = GetTextLength();
  Offset = ClampInt(Offset, 0, N);
  Count = ClampInt(Count, 0, N - Offset);
  if (Count == 0 && S.empty()) return;
  CheckLength(static_cast<std::int64_t>(N) - Count + static_cast<std::int64_t>(S.size()));
  if (Begins_.empty()) {
    Text_.replace(static_cast<size_t>(Offset), static_cast<size_t>(Count), S);
    ++ChangeCount_;
    BreakAll();
    return;
  }
  // An edit on line E can pull words up into line E - 1 of the same paragraph, never
  // further; so re-breaking starts there. An edit right after a CR may join it to an LF,
  // which changes the break of the line that the CR ends.
  const std::int32_t E = LineOf(Offset > 0 && Text_[static_cast<size_t>(Offset) - 1] == CR ? Offset - 1 : Offset);
  const std::int32_t K0 = E > 0 && !EndsWithBreak(E - 1) ? E - 1 : E;
  Text_.replace(static_cast<size_t>(Offset), static_cast<size_t>(Count), S);
  ++ChangeCount_;
  ++LayoutVersion_;
  if (Text_.empty()) {
    BreakAll();
    return;
  }

  // Lines are re-broken until a new line begins where an old one did, past the edit:
  // from there on the text, and so every line, is the old one moved by Delta.
  const std::int32_t Delta = static_cast<std::int32_t>(S.size()) - Count;
  const std::int32_t EditEnd = Offset + static_cast<std::int32_t>(S.size());
  const std::int32_t OldCount = GetLineCount();
  std::int32_t J = E + 1;
  bool Met = false;
  TBreakOut Out;
  Out.FirstLine = &LineCache_.Advances;
  BreakFrom(Begins_[static_cast<size_t>(K0)], Out, [&](std::int32_t Begin) {
    if (Begin < EditEnd) return false;
    while (J < OldCount && Begins_[static_cast<size_t>(J)] + Delta < Begin) ++J;
    Met = J < OldCount && Begins_[static_cast<size_t>(J)] + Delta == Begin;
    return Met;
  });
  const std::int32_t OldEnd = Met ? J : OldCount;

  const std::int32_t OldWidest = Widest_;
  const float OldWidestWidth = Widths_[static_cast<size_t>(OldWidest)];
  const auto NewCount = static_cast<std::int32_t>(Out.Begins.size());
  const std::int32_t Shift = NewCount - (OldEnd - K0);
  Begins_.erase(Begins_.begin() + K0, Begins_.begin() + OldEnd);
  Begins_.insert(Begins_.begin() + K0, Out.Begins.begin(), Out.Begins.end());
  Widths_.erase(Widths_.begin() + K0, Widths_.begin() + OldEnd);
  Widths_.insert(Widths_.begin() + K0, Out.Widths.begin(), Out.Widths.end());
  if (Out.HasFirstLine) {
    // As LineAdvances would measure it, from the same line start in the same pieces.
    LineCache_.Version = LayoutVersion_;
    LineCache_.Line = K0;
    LineCache_.Width = LineCache_.Advances.size() > 1 ? LineCache_.Advances.back() + 2 * Margin_ : 0;
  }
  if (Delta != 0)
    for (auto It = Begins_.begin() + K0 + NewCount; It != Begins_.end(); ++It) *It += Delta;

  // The widest line stays the first of the widest; all lines are looked at again only
  // when the widest was re-broken and came out narrower.
  const auto Best = std::max_element(Out.Widths.begin(), Out.Widths.end());
  const std::int32_t BestLine = K0 + static_cast<std::int32_t>(Best - Out.Widths.begin());
  if (OldWidest >= K0 && OldWidest < OldEnd) {
    Widest_ = *Best >= OldWidestWidth ? BestLine : FindWidest();
  } else {
    Widest_ = OldWidest < K0 ? OldWidest : OldWidest + Shift;
    if (*Best > OldWidestWidth || (*Best == OldWidestWidth && BestLine < Widest_)) Widest_ = BestLine;
  }
}

void TkoMemoLayout::SetMeasurer(TkoMemoMeasurer* Value) {
  Measurer_ = Value;
  BreakAll();
}

void TkoMemoLayout::SetWordWrap(bool Value) {
  if (Value == WordWrap_) return;
  WordWrap_ = Value;
  BreakAll();
}

void TkoMemoLayout::SetViewWidth(float Value) {
  if (Value == ViewWidth_) return;
  ViewWidth_ = Value;
  if (WordWrap_) BreakAll();
}

void TkoMemoLayout::Rebuild() { BreakAll(); }

// --- line index ---

std::int32_t TkoMemoLayout::LineOf(std::int32_t Offset) const {
  const auto It = std::upper_bound(Begins_.begin(), Begins_.end(), Offset);
  return It == Begins_.begin() ? 0 : static_cast<std::int32_t>(It - Begins_.begin()) - 1;
}

bool TkoMemoLayout::EndsWithBreak(std::int32_t Line) const {
  const std::u16string_view Raw = RawLine(Line);
  return !Raw.empty() && IsBreak(Raw.back());
}

TkoMemoLineBounds TkoMemoLayout::GetLineBounds(std::int32_t Index) const {
  if (Begins_.empty()) return {1, 0};
  if (Index < 0 || Index >= GetLineCount()) return {0, 0};
  const std::int32_t Begin = Begins_[static_cast<size_t>(Index)];
  const std::int32_t End = Index + 1 < GetLineCount() ? Begins_[static_cast<size_t>(Index) + 1] : GetTextLength();
  return {Begin + 1, End - Begin};
}

std::int32_t TkoMemoLayout::GetLineStart(std::int32_t Index) const {
  if (Begins_.empty()) return 0;
  return Begins_[static_cast<size_t>(std::clamp(Index, 0, GetLineCount() - 1))];
}

std::u16string_view TkoMemoLayout::RawLine(std::int32_t Index) const {
  if (Index < 0 || Index >= GetLineCount()) return {};
  const TkoMemoLineBounds B = GetLineBounds(Index);
  return std::u16string_view(Text_).substr(static_cast<size_t>(B.Begin - 1), static_cast<size_t>(B.Length));
}

std::u16string_view TkoMemoLayout::LineText(std::int32_t Index) const {
  std::u16string_view S = RawLine(Index);
  if (!S.empty() && S.back() == LF) S.remove_suffix(1);
  if (!S.empty() && S.back() == CR) S.remove_suffix(1);
  return S;
}

float TkoMemoLayout::GetLineWidth(std::int32_t Index) const {
  if (Index < 0 || Index >= GetLineCount()) return 0;
  return Widths_[static_cast<size_t>(Index)];
}

// --- positions ---

TkoMemoPos TkoMemoLayout::ClampPos(TkoMemoPos P) const {
  if (Begins_.empty()) return {0, 0};
  const std::int32_t Line = std::clamp(P.Line, 0, GetLineCount() - 1);
  return {Line, std::clamp(P.Column, 0, static_cast<std::int32_t>(LineText(Line).size()))};
}

std::int32_t TkoMemoLayout::PosToTextPos(TkoMemoPos P) const {
  if (Begins_.empty()) return 0;
  const std::int32_t Line = std::clamp(P.Line, 0, GetLineCount() - 1);
  return Begins_[static_cast<size_t>(Line)] + std::clamp(P.Column, 0, GetLineBounds(Line).Length);
}

TkoMemoPos TkoMemoLayout::TextPosToPos(std::int32_t Offset) const {
  if (Begins_.empty()) return {0, 0};
  Offset = std::clamp(Offset, 0, GetTextLength());
  const std::int32_t Line = LineOf(Offset);
  return {Line, Offset - Begins_[static_cast<size_t>(Line)]};
}

TkoMemoPos TkoMemoLayout::MovePos(TkoMemoPos P, std::int32_t Delta) const {
  const std::int32_t N = GetTextLength();
  const auto InsidePair = [&](std::int32_t O) { return O > 0 && O < N && Text_[O - 1] == CR && Text_[O] == LF; };
  std::int32_t O = PosToTextPos(P);
  if (Delta > 0) {
    O = ClampInt(static_cast<std::int64_t>(O) + Delta, 0, N);
    if (InsidePair(O)) ++O;
  } else {
    for (std::int64_t Steps = -static_cast<std::int64_t>(Delta); Steps > 0 && O > 0; --Steps) {
      --O;
      if (InsidePair(O)) --O;
    }
  }
  return TextPosToPos(O);
}

// --- Lines edits ---

TkoMemoEdit TkoMemoLayout::LineInsertion(std::int32_t Index, std::u16string_view S) const {
  const std::int32_t Count = GetLineCount();
  if (Index < 0 || Index > Count) return {};
  if (Index < Count) return {Begins_[static_cast<size_t>(Index)], 0, std::u16string(S) + u"\r\n"};
  if (Count == 0) return {0, 0, std::u16string(S)};
  return {GetTextLength(), 0, u"\r\n" + std::u16string(S)};
}

TkoMemoEdit TkoMemoLayout::LineDeletion(std::int32_t Index) const {
  const std::int32_t Count = GetLineCount();
  if (Index < 0 || Index >= Count) return {};
  const TkoMemoLineBounds B = GetLineBounds(Index);
  if (Index + 1 < Count || Index == 0) return {B.Begin - 1, B.Length, {}};
  // The last line goes with the break before it, so the line above keeps its text.
  const std::int32_t From =
      Begins_[static_cast<size_t>(Index) - 1] + static_cast<std::int32_t>(LineText(Index - 1).size());
  return {From, GetTextLength() - From, {}};
}

}  // namespace ko
