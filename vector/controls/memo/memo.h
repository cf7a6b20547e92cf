// SPDX-License-Identifier: MIT
// TkoMemo: the multi-line text editor. A scroll box whose text lives in a TkoMemoLayout
// (display lines, word wrap, geometry), painted on the viewport of its style (the part
// "content"), with a caret, a two-ended selection, keyboard and mouse editing, the
// desktop clipboard, a built-in context menu and an undo stack (Ctrl+Z or "Undo").
// Caret and selection are kept as text offsets, always within the text, so re-breaking
// the lines (a new width, word wrap, font) never leaves them stale.
//   TkoHudMemo  the same memo under the style "hudmemostyle"
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "vector/controls/edit/edit_commands.h"
#include "vector/controls/memo/memo_layout.h"
#include "vector/controls/memo/memo_lines.h"
#include "vector/controls/memo/memo_typing.h"
#include "vector/controls/memo/memo_undo.h"
#include "vector/controls/scroll/scroll_box.h"

namespace ko {

class TkoCanvasMemoMeasurer;
class TkoFont;
class TkoPopupMenu;

enum class TEditCharCase : uint8_t { ecNormal, ecUpperCase, ecLowerCase };
inline constexpr std::array<std::string_view, 3> TEditCharCaseNames = {"ecNormal", "ecUpperCase", "ecLowerCase"};
constexpr std::span<const std::string_view> EnumNames(TEditCharCase) { return TEditCharCaseNames; }

class TkoMemo : public TkoScrollBox, public ImuMemoLines, public ImuMemoUndoTarget {
 public:
  static const TkoClassInfo ClassInfo;
  const TkoClassInfo& GetClassInfo() const override { return ClassInfo; }

  // Options of InsertText: select the inserted text (caret after it), record it for
  // undo, undo it together with the record below (typing or pasting over a selection).
  enum TInsertOption : uint8_t { ioSelect = 1, ioRecordUndo = 2, ioPairWithPrevious = 4 };
  // Options of DeleteText: put the caret at the deletion, record it for undo.
  enum TDeleteOption : uint8_t { doMoveCaret = 1, doRecordUndo = 2 };

  explicit TkoMemo(TkoComponent* Owner);
  ~TkoMemo() override;

  // --- published ---
  const std::u16string& GetText() const { return Layout_.GetText(); }
  // Text from code: refused on a read-only memo at run time and when ValidText says no;
  // with CharCase the letters are converted. Clears the undo stack (its records belong
  // to the old text) and keeps caret and selection within the new text.
  virtual void SetText(const std::u16string& Value);
  TkoMemoLines* GetLines() const { return Lines_.get(); }
  bool GetWordWrap() const { return Layout_.GetWordWrap(); }
  void SetWordWrap(bool Value);
  TkoFont* GetFont() const { return Font_.get(); }
  TkoTextAlign GetTextAlign() const { return Layout_.GetTextAlign(); }
  void SetTextAlign(TkoTextAlign Value);
  bool GetReadOnly() const { return ReadOnly_; }
  void SetReadOnly(bool Value) { ReadOnly_ = Value; }
  int32_t GetMaxLength() const { return MaxLength_; }
  void SetMaxLength(int32_t Value) { MaxLength_ = Value < 0 ? 0 : Value; }
  bool GetAutoSelect() const { return AutoSelect_; }
  void SetAutoSelect(bool Value) { AutoSelect_ = Value; }
  bool GetHideSelection() const { return HideSelection_; }
  void SetHideSelection(bool Value);
  TEditCharCase GetCharCase() const { return CharCase_; }
  void SetCharCase(TEditCharCase Value) { CharCase_ = Value; }
  const TkoNotifyEvent& GetOnChange() const { return OnChange_; }
  void SetOnChange(TkoNotifyEvent Value) { OnChange_ = std::move(Value); }

  // --- state ---
  const TkoMemoLayout& GetLayout() const { return Layout_; }
  TEdtActionStack& GetUndoStack() { return *Undo_; }
  TkoBrush* GetFontFill() const { return FontFill_.get(); }
  TkoBrush* GetSelectionFill() const { return SelectionFill_.get(); }
  TkoPopupMenu* GetBuiltInMenu() const { return Menu_.Get(); }

  // The viewport's rect in the memo's coordinates (the local rect without one).
  TkoRect ContentRect();
  float LineHeight() const { return Layout_.GetLineHeight(); }
  // Lines that fit the viewport, not rounded.
  float VisibleLineCount();
  // Where a position lies in the memo's coordinates, scrolled; and back.
  TkoPoint PosToPoint(TkoMemoPos P);
  TkoMemoPos PointToPos(TkoPoint Pt);

  // --- caret and selection ---
  // At the end of a wrapped line when End or a move put it there, else where the offset
  // maps (the start of the following line).
  TkoMemoPos GetCaretPos() const;
  int32_t GetCaretOffset() const { return Caret_; }
  // Clamped to the lines and the line's text; scrolls it into view.
  void MoveCaretTo(TkoMemoPos P);
  // The selection's first offset (the caret without one), its length and its text.
  int32_t GetSelStart() const;
  int32_t GetSelLength() const;
  std::u16string GetSelText() const;
  bool GetSelectionActive() const { return Selecting_; }
  // Anchor at From, caret and free end at To, both clamped.
  void Select(int32_t From, int32_t To);
  // Everything, with the caret at the end; never scrolls.
  void SelectAll();
  // The word around the caret, bounded by blanks.
  void SelectWord();
  // Scrolls the caret into view when Scroll, then places the scene caret.
  void UpdateCaret(bool Scroll);

  // --- edits ---
  void InsertText(TkoMemoPos P, const std::u16string& S, uint8_t Options);
  // A CR LF pair is never split: a range ending or starting inside one takes it whole.
  void DeleteText(TkoMemoPos P, int32_t Count, uint8_t Options);
  void DeleteSelection();
  void CopyToClipboard();
  void CutToClipboard();
  void PasteFromClipboard();
  // Undoes the last edit; true when there was one.
  bool Undo();

  // --- virtual operations the memo introduces ---
  virtual void Change();
  virtual bool ValidText(const std::u16string&) { return true; }
  // Sets the canvas's font to the memo's, for drawing or measuring text as the memo does.
  virtual void PrepareCanvas(const TkoRect& R, bool Flag);
  virtual void FontChanged(TkoPersistent* Sender);

  // --- ImuMemoLines, ImuMemoUndoTarget ---
  const TkoMemoLayout& GetMemoLayout() const override { return Layout_; }
  void EditLines(const TkoMemoEdit& Edit) override;
  void ClearLines() override { SetText({}); }
  void SetLinesUpdating(bool Updating) override;
  void UndoInsertText(int32_t Offset, const std::u16string& Text, bool Select) override;
  void UndoDeleteText(int32_t Offset, int32_t Count) override;

  // --- overrides ---
  TkoVariant GetData() override;
  void SetData(const TkoVariant& Value) override;
  void ApplyStyle() override;
  // A double click selects a word and is no second click.
  bool HandlesDblClick() const override { return true; }
  TkoRect GetContentBounds() override;
  // With word wrap, lays out again while the viewport's width (bars come and go) differs
  // from the one the lines were broken for.
  void Realign() override;
  void HScrollChange(TkoPersistent* Sender) override;
  void VScrollChange(TkoPersistent* Sender) override;
  void MouseDown(TkoMouseButton Button, TkoShiftState Shift, float X, float Y) override;
  void MouseMove(TkoShiftState Shift, float X, float Y, float Dx, float Dy) override;
  void MouseUp(TkoMouseButton Button, TkoShiftState Shift, float X, float Y) override;
  void MouseWheel(TkoShiftState Shift, int32_t WheelDelta, bool& Handled) override;
  void KeyDown(uint16_t& Key, char16_t& KeyChar, TkoShiftState Shift) override;
  void ContextMenu(const TkoPoint& P) override;
  // Focus by Tab selects everything (AutoSelect); focus by a press puts the caret where
  // it was aimed.
  void EnterFocus() override;
  void KillFocus() override;

 protected:
  void BeforeDestruction() override;

 private:
  // Draws the visible lines and the selection on the viewport.
  void PaintContent(TkoPersistent* Sender, TkoCanvas* Canvas, const TkoRect& R);
  // Measures with the memo's canvas once there is one.
  void EnsureMeasurer();
  // Replaces Count units at Offset by S in the layout; caret and selection follow.
  void Replace(int32_t Offset, int32_t Count, const std::u16string& S);
  // Offsets kept within the text.
  void ClampSelection();
  // Keeps the caret at P, the end of a wrapped line, when it is there.
  void StayAtLineEnd(TkoMemoPos P);
  std::u16string ApplyCharCase(std::u16string S) const;
  // Deletes the selection for typing over it; true when there was one.
  bool DeleteSelectionForTyping();
  void TypeText(const std::u16string& S);
  void ScrollIntoView();
  TkoPoint ScrollOffset() const { return {GetHScrollOffset(), GetVScrollOffset()}; }
  void SetSelection(int32_t From, int32_t To, bool Scroll);

  TkoMemoLayout Layout_;
  std::unique_ptr<TkoCanvasMemoMeasurer> Measurer_;
  TkoCanvas* MeasurerCanvas_ = nullptr;
  std::unique_ptr<TkoBrush> FontFill_;
  std::unique_ptr<TkoFont> Font_;
  std::unique_ptr<TkoBrush> SelectionFill_;
  std::unique_ptr<TEdtActionStack> Undo_;
  std::unique_ptr<TkoMemoLines> Lines_;
  TkoMemoTyping Typing_;
  TkoEditMenu Menu_;
  TkoFocusPress FocusPress_;
  TkoNotifyEvent OnChange_;
  int32_t Caret_ = 0;   // 0-based offsets into the text
  int32_t Anchor_ = 0;  // the selection runs from Anchor_ to Caret_ while Selecting_
  bool Selecting_ = false;
  bool MouseSelecting_ = false;
  bool ReadOnly_ = false;
  bool AutoSelect_ = true;
  bool HideSelection_ = true;
  bool LinesUpdating_ = false;
  int32_t MaxLength_ = 0;
  int32_t FirstVisibleColumn_ = 1;
  int32_t LineEndCaret_ = -1;  // the caret offset shown at the end of its wrapped line  // 1-based: the caret line's
                               // character at the left edge
  TEditCharCase CharCase_ = TEditCharCase::ecNormal;
};

class TkoHudMemo : public TkoMemo {
 public:
  static const TkoClassInfo ClassInfo;
  const TkoClassInfo& GetClassInfo() const override { return ClassInfo; }
  explicit TkoHudMemo(TkoComponent* Owner) : TkoMemo(Owner) {}
};

}  // namespace ko
