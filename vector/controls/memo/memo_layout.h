// SPDX-License-Identifier: MIT
// The memo's text and its display lines: line index, line breaking, positions and the
// geometry the memo paints, scrolls and hit-tests with.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "vector/controls/memo/memo_pos.h"
#include "vector/core/base/geometry.h"
#include "vector/core/values/canvas.h"

namespace ko {

class TkoMemoMeasurer;

// The longest text a memo holds, in UTF-16 units; offsets are 32-bit.
inline constexpr std::int32_t MaxMemoTextLength = 0x3FFFFFFF;

// Font.Size x 1.25, rounded half to even (size 11 gives 14, size 10 gives 12).
float MemoLineHeight(float FontSize);

// A display line as the memo's Lines list and edits see it: the 1-based index in the text
// of its first unit and its length, break included.
struct TkoMemoLineBounds {
  std::int32_t Begin = 0;
  std::int32_t Length = 0;
  friend bool operator==(const TkoMemoLineBounds&, const TkoMemoLineBounds&) = default;
};

// An edit of the text: Count units at Offset replaced by Text.
struct TkoMemoEdit {
  std::int32_t Offset = 0;
  std::int32_t Count = 0;
  std::u16string Text;
};

// A part of a display line: its columns From .. To, and the x from which the canvas draws
// them, near-aligned, so that they land where the whole line would put them.
struct TkoMemoStretch {
  std::int32_t From = 0;
  std::int32_t To = 0;
  float X = 0;
};

// Owns the memo's text (UTF-16) and keeps the begin and width of every display line.
// Paragraphs end at CR LF, a lone CR or a lone LF; with word wrap they break between
// tokens (a run of letters and the separators " ,-" after it) where the line would grow
// wider than the wrap width. An edit re-breaks from the display line before it only until
// the new lines meet the old ones again, and moves the rest; the widest line is kept up to
// date. Without a measurer lines end only at breaks and measure 0.
//
// Geometry is in content coordinates: line i spans i x LineHeight to (i + 1) x LineHeight,
// x runs from 0 at the left of the view, lines narrower than the view are aligned in it.
// Caret, selection, hit tests and drawn text all come from one measure of the line, so
// they agree. The memo adds its content rectangle and subtracts its scroll offsets.
class TkoMemoLayout {
 public:
  TkoMemoLayout() = default;
  TkoMemoLayout(const TkoMemoLayout&) = delete;
  TkoMemoLayout& operator=(const TkoMemoLayout&) = delete;

  // --- text ---
  const std::u16string& GetText() const { return Text_; }
  std::int32_t GetTextLength() const { return static_cast<std::int32_t>(Text_.size()); }
  // Replaces the text and breaks it anew. EKoError past MaxMemoTextLength.
  void SetText(std::u16string Value);
  // Replaces Count units at Offset by S, both clamped to the text. EKoError when the text
  // would grow past MaxMemoTextLength, and nothing changes.
  void Replace(std::int32_t Offset, std::int32_t Count, std::u16string_view S);
  // Grows by one with every change of the text.
  std::uint64_t GetChangeCount() const { return ChangeCount_; }

  // --- breaking; each setter re-breaks the whole text when it changes the lines ---
  // nullptr: lines end only at breaks and measure 0. The measurer outlives the layout or
  // is replaced first.
  void SetMeasurer(TkoMemoMeasurer* Value);
  TkoMemoMeasurer* GetMeasurer() const { return Measurer_; }
  void SetWordWrap(bool Value);
  bool GetWordWrap() const { return WordWrap_; }
  // The view's width: where wrapped lines break and within which lines are aligned.
  void SetViewWidth(float Value);
  float GetViewWidth() const { return ViewWidth_; }
  // Geometry only, nothing is re-broken.
  void SetTextAlign(TkoTextAlign Value) { TextAlign_ = Value; }
  TkoTextAlign GetTextAlign() const { return TextAlign_; }
  void SetLineHeight(float Value) { LineHeight_ = Value; }
  float GetLineHeight() const { return LineHeight_; }
  // Breaks the whole text again, for a measurer whose font changed.
  void Rebuild();

  // --- line index ---
  // 0 for an empty text.
  std::int32_t GetLineCount() const { return static_cast<std::int32_t>(Begins_.size()); }
  // (1, 0) without lines, (0, 0) for an index outside them.
  TkoMemoLineBounds GetLineBounds(std::int32_t Index) const;
  // 0-based offset of the line's first unit; the line is clamped to the lines.
  std::int32_t GetLineStart(std::int32_t Index) const;
  // The line's units, break included; empty outside the lines.
  std::u16string_view RawLine(std::int32_t Index) const;
  // RawLine without one trailing LF and then one trailing CR.
  std::u16string_view LineText(std::int32_t Index) const;
  // As breaking measured it (the memo's TextWidth of the line); 0 outside the lines.
  float GetLineWidth(std::int32_t Index) const;
  // The first of the widest lines; 0 without lines.
  std::int32_t GetWidestLine() const { return Widest_; }
  float GetContentWidth() const { return GetLineWidth(Widest_); }
  float GetContentHeight() const { return LineHeight_ * static_cast<float>(GetLineCount()); }

  // --- positions; every input is clamped above and below ---
  // The nearest position that exists: line within the lines, column within its text.
  TkoMemoPos ClampPos(TkoMemoPos P) const;
  // 0-based offset; a column past the line's text may reach past its break.
  std::int32_t PosToTextPos(TkoMemoPos P) const;
  // An offset at a wrap boundary gives the start of the following line.
  TkoMemoPos TextPosToPos(std::int32_t Offset) const;
  // Forward by Delta units or back by -Delta characters; a CR LF is never split and counts
  // as one character backwards.
  TkoMemoPos MovePos(TkoMemoPos P, std::int32_t Delta) const;

  // --- the edits the Lines list makes ---
  // Inserting a line before Index (Index == line count appends); Index outside 0..count
  // gives an edit with no effect (Count 0, empty Text).
  TkoMemoEdit LineInsertion(std::int32_t Index, std::u16string_view S) const;
  // Removing line Index and one break: its own, or the one before it for the last line.
  TkoMemoEdit LineDeletion(std::int32_t Index) const;

  // --- geometry ---
  // Where the canvas draws line Index, near-aligned in a rectangle from this point.
  TkoPoint GetLineOrigin(std::int32_t Index) const;
  // x of the boundary before Column of Line (both clamped).
  float ColumnToX(std::int32_t Line, std::int32_t Column) const;
  // The column of Line whose boundary is nearest to X (never inside a surrogate pair).
  std::int32_t XToColumn(std::int32_t Line, float X) const;
  // The top of the boundary's line and its x.
  TkoPoint PosToPoint(TkoMemoPos P) const;
  // The line under Pt.Y (the first above, the last below) and the nearest boundary.
  TkoMemoPos PointToPos(TkoPoint Pt) const;
  // What of line Index to draw for a view from x Left to Right: the characters in it and a
  // few beside it (never half a surrogate pair), so a long line costs what a short one does.
  TkoMemoStretch GetVisibleStretch(std::int32_t Index, float Left, float Right) const;
  // The lines that overlap Top .. Top + Height; Last < First when none.
  void GetVisibleLines(float Top, float Height, std::int32_t& First, std::int32_t& Last) const;
  // One rectangle per line from A to B (in either order) within First .. Last: from the
  // range's start (or the line's start) to its end (or the line's end), a line high.
  std::vector<TkoRect> GetRangeRects(TkoMemoPos A, TkoMemoPos B, std::int32_t First, std::int32_t Last) const;

 private:
  struct TBreakOut {
    std::vector<std::int32_t> Begins;
    std::vector<float> Widths;
    // Where the advances of the first line go when it is a whole paragraph: breaking
    // measured it all, so the edited line need not be measured again. None when null.
    std::vector<float>* FirstLine = nullptr;
    bool HasFirstLine = false;
  };
  class TAdvanceWalker;

  // Appends the lines from Start (a line start) on; Stop(s) is asked before a line that
  // begins at s is added and ends the walk by answering true.
  template <class F>
  void BreakFrom(std::int32_t Start, TBreakOut& Out, F&& Stop);
  void BreakAll();
  std::int32_t LineOf(std::int32_t Offset) const;
  bool EndsWithBreak(std::int32_t Line) const;
  std::int32_t FindWidest() const;
  // The line's measure, cached for the last line asked: advances of its text and width.
  const std::vector<float>& LineAdvances(std::int32_t Line, float& Width) const;
  // The advances of the line's text, measured in the pieces breaking measures.
  void MeasureLine(std::int32_t Line, std::vector<float>& Advances) const;
  float AlignOffset(float Width) const;

  std::u16string Text_;
  std::vector<std::int32_t> Begins_;  // 0-based offset of each display line's first unit
  std::vector<float> Widths_;         // each display line's width as breaking measured it
  std::int32_t Widest_ = 0;
  TkoMemoMeasurer* Measurer_ = nullptr;
  float Margin_ = 0;
  bool WordWrap_ = false;
  float ViewWidth_ = 0;
  TkoTextAlign TextAlign_ = TkoTextAlign::muTextAlignNear;
  float LineHeight_ = 14;
  std::uint64_t ChangeCount_ = 0;
  std::uint64_t LayoutVersion_ = 0;  // text, measurer or breaks changed: cached measures are stale

  struct TLineCache {
    std::uint64_t Version = ~0ull;
    std::int32_t Line = -1;
    float Width = 0;
    std::vector<float> Advances;
  };
  mutable TLineCache LineCache_;
  mutable std::vector<double> WalkX_;  // the boundaries a walk measured, kept for the next
};

}  // namespace ko
