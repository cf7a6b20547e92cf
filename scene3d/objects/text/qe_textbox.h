// SPDX-License-Identifier: MIT
// TqeTextBox3D: a single-line text editor in a 3D scene. Its text is an extruded outline
// on a thin background slab, the caret and the selection small extruded boxes in front of
// it. It edits as the 2D text box does (and with its keys, clipboard and menu): UTF-16
// text, a caret, a signed selection, horizontal scrolling by a first visible character,
// password squares, read-only mode, word-wise moves, the desktop clipboard and the
// built-in context menu. Keys reach it while it holds the scene's focus, the mouse through
// the shape points of TqeShape3D (only X is used). Lengths are 3D units; text is laid out
// at 10 layout units per unit, measured once per text and font (the boundaries of every
// character), so caret moves and scrolling in long texts measure nothing again.
// Every index is kept within the text: 0 <= CaretIndex, the selection's ends <= length.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "scene3d/objects/text/qe_shape3d.h"
#include "vector/controls/edit/edit_commands.h"
#include "vector/controls/edit/edit_keys.h"
#include "vector/controls/edit/line_edit_keys.h"

namespace ko {

class TqeTextBox3D : public TqeShape3D {
 public:
  static const TkoClassInfo ClassInfo;
  const TkoClassInfo& GetClassInfo() const override { return ClassInfo; }

  explicit TqeTextBox3D(TkoComponent* Owner);
  ~TqeTextBox3D() override;

  const std::u16string& GetText() const { return Text_; }
  // Stores, keeps the caret and the selection within the new text, marks the text as
  // changed and repaints; OnChange waits for the commit (Change).
  virtual void SetText(const std::u16string& Value);
  TqeFont* GetFont() const { return Font_.get(); }
  void SetFont(const TqeFont* Value);
  bool GetReadOnly() const { return ReadOnly_; }
  void SetReadOnly(bool Value) { ReadOnly_ = Value; }
  bool GetPassword() const { return Password_; }
  void SetPassword(bool Value);
  std::string GetBackground() const { return qeColorToText(Background_); }
  void SetBackground(const std::string& Value);
  std::string GetSelection() const { return qeColorToText(Selection_); }
  void SetSelection(const std::string& Value);
  bool GetShowBackground() const { return ShowBackground_; }
  void SetShowBackground(bool Value);

  int32_t GetSelStart() const { return Sel_.Start; }
  void SetSelStart(int32_t Value);
  int32_t GetSelLength() const { return Sel_.Length; }
  void SetSelLength(int32_t Value);
  int32_t GetCaretIndex() const { return Sel_.Caret; }
  // Clamps to 0..length and scrolls the caret into view.
  void SetCaretIndex(int32_t Value);
  void RefreshCaret() { SetCaretIndex(Sel_.Caret); }
  // 1-based index of the first character drawn.
  int32_t GetFirstVisibleChar() const { return FirstVisibleChar_; }

  // The first selected index (the caret without a selection), the selected count, the text.
  int32_t GetSelectionStart() const { return Sel_.First(); }
  int32_t GetSelectionLength() const { return Sel_.Count(); }
  std::u16string GetSelText() const;
  // Everything, with the caret at the end.
  void SelectAll();
  // Replaces the selection by S, unless ReadOnly.
  void InsertText(const std::u16string& S);
  void DeleteSelection();
  // Password boxes never hand their text out: copy and cut do nothing there.
  void CopyToClipboard();
  void CutToClipboard();
  void PasteFromClipboard();
  // The built-in context menu once it has been shown; nullptr before.
  TkoPopupMenu* GetBuiltInMenu() const { return Menu_.Get(); }

  // X from the box's left edge of the caret before Index, and the inverse.
  float TextPosToX(int32_t Index);
  int32_t XToTextPos(float X);
  // The selection's rectangle in the drawing frame (x from the left, y up from the bottom).
  TkoRect GetSelRect();

  const TkoNotifyEvent& GetOnChange() const { return OnChange_; }
  void SetOnChange(TkoNotifyEvent Value) { OnChange_ = std::move(Value); }
  const TkoNotifyEvent& GetOnTyping() const { return OnTyping_; }
  void SetOnTyping(TkoNotifyEvent Value) { OnTyping_ = std::move(Value); }

  // The commit (Enter, focus loss): OnChange when the text was set since the focus came.
  virtual void Change();

  void KeyDown(std::uint16_t& Key, char16_t& KeyChar, TkoShiftState Shift) override;
  // The caret at the end, nothing selected.
  void EnterFocus() override;
  void KillFocus() override;
  void ContextMenu(const TkoPoint& Point) override;
  void Render() override;
  void ShapeMouseMove(TkoShiftState Shift, float X, float Y) override;
  void ShapeMouseDown(TkoMouseButton Button, TkoShiftState Shift, float X, float Y) override;
  void ShapeMouseUp(TkoMouseButton Button, TkoShiftState Shift, float X, float Y) override;

 protected:
  // The visible characters that fit the box, laid out from its left edge.
  void BuildOutline(TOutline& Outline) override;
  void BeforeDestruction() override;

 private:
  void FontChanged(TkoPersistent*);
  // The boundaries of every character of the text in 3D units (Offsets_), measured once
  // per text and font; false without a 2D back end to measure with.
  bool Measure();
  // The width of the characters [From, To) as the text's layout places them, with the
  // space kept before the first glyph.
  float WidthOf(int32_t From, int32_t To);
  // One password square's cell: the width of "a".
  float CellWidth();
  // The index after the last visible character that ends within the box.
  int32_t VisibleEnd();
  void ScrollToCaret();
  void SetFirstVisibleChar(int32_t Value);
  void Typed() { FireEvent(OnTyping_, this); }
  template <class T>
  friend TkoLineKeyResult LineEditKeyDown(T&, std::uint16_t&, char16_t&, TkoShiftState, bool);

  TkoNotifyEvent OnChange_;
  bool ReadOnly_ = false;
  TkoLineSelection Sel_;
  int32_t FirstVisibleChar_ = 1;
  bool MouseSelecting_ = false;
  bool TextChanged_ = false;
  bool Password_ = false;
  TkoEditMenu Menu_;
  TkoNotifyEvent OnTyping_;
  std::u16string Text_;
  TkoOwned<TqeFont> Font_;
  TqeColor Background_ = 0xB0505050u;
  TqeColor Selection_ = 0x802A8ADFu;
  bool ShowBackground_ = true;

  TkoOwned<TkoCanvas> Layout_;  // the 2D canvas that measures and outlines, made on first use
  std::vector<float> Offsets_;  // Text_.size() + 1 boundaries; empty while out of date
  float Lead_ = 0;              // the space kept before the first glyph
  float CellWidth_ = -1;        // below 0 while out of date
};

}  // namespace ko
