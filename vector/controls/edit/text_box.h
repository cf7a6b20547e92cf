// SPDX-License-Identifier: MIT
// TkoTextBox: the single-line text editor: a UTF-16 text with a caret, a selection,
// horizontal scrolling by a first visible character, password dots, read-only mode,
// keyboard editing with word-wise moves, the desktop clipboard and a built-in context
// menu (made through the platform services when first shown, owned by the box). It draws
// its text itself on the style part "content" and shows the scene's shared caret.
// Every index is kept within the text: 0 <= CaretIndex, the selection's ends <= length.
//   TkoRoundTextBox, TkoHudTextBox  the same box under another style name
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "vector/controls/edit/edit_commands.h"
#include "vector/controls/edit/edit_keys.h"
#include "vector/controls/edit/line_edit_keys.h"
#include "vector/core/controls/control.h"
#include "vector/core/values/canvas.h"

namespace ko {

class TkoFont;
class TkoPopupMenu;

class TkoTextBox : public TkoControl {
 public:
  static const TkoClassInfo ClassInfo;
  const TkoClassInfo& GetClassInfo() const override { return ClassInfo; }

  explicit TkoTextBox(TkoComponent* Owner);
  ~TkoTextBox() override;

  const std::u16string& GetText() const { return Text_; }
  // Stores, keeps the caret and the selection within the new text, marks the text as
  // changed and repaints; OnChange waits for the commit (Change).
  void SetText(const std::u16string& Value);
  TkoFont* GetFont() const { return Font_.get(); }
  void SetFont(const TkoFont& Value);
  TkoBrush* GetFontFill() const { return FontFill_.get(); }
  TkoBrush* GetSelectionFill() const { return SelectionFill_.get(); }
  TkoTextAlign GetTextAlign() const { return TextAlign_; }
  void SetTextAlign(TkoTextAlign Value);
  bool GetReadOnly() const { return ReadOnly_; }
  void SetReadOnly(bool Value) { ReadOnly_ = Value; }
  bool GetPassword() const { return Password_; }
  void SetPassword(bool Value);
  int32_t GetMaxLength() const { return MaxLength_; }
  void SetMaxLength(int32_t Value) { MaxLength_ = Value < 0 ? 0 : Value; }

  // The selection runs from SelStart over SelLength characters, to the right when
  // positive, to the left when negative. Both setters keep it within the text.
  int32_t GetSelStart() const { return Sel_.Start; }
  void SetSelStart(int32_t Value);
  int32_t GetSelLength() const { return Sel_.Length; }
  void SetSelLength(int32_t Value);
  int32_t GetCaretIndex() const { return Sel_.Caret; }
  // Clamps to 0..length, scrolls the caret into view and places the scene caret.
  void SetCaretIndex(int32_t Value);
  // 1-based index of the first character drawn.
  int32_t GetFirstVisibleChar() const { return FirstVisibleChar_; }

  // The first selected index (the caret without a selection), the selected count, the text.
  int32_t GetSelectionStart() const;
  int32_t GetSelectionLength() const;
  std::u16string GetSelText() const;
  // Everything, with the caret at the end; never scrolls.
  void SelectAll();
  // Replaces the selection by S, unless ReadOnly; refused (dropping the selection) when
  // the result would be longer than MaxLength.
  void InsertText(const std::u16string& S);
  void DeleteSelection();
  // Password boxes never hand their text out: copy and cut do nothing there.
  void CopyToClipboard();
  void CutToClipboard();
  void PasteFromClipboard();

  // The built-in context menu once it has been shown; nullptr before.
  TkoPopupMenu* GetBuiltInMenu() const { return Menu_.Get(); }

  // X in the box's coordinates of the caret before Index, and the inverse.
  float TextPosToX(int32_t Index);
  int32_t XToTextPos(float X);
  // The content part's rectangle in the box's coordinates (the local rect without one).
  TkoRect GetContentRect();

  const TkoNotifyEvent& GetOnChange() const { return OnChange_; }
  void SetOnChange(TkoNotifyEvent Value) { OnChange_ = std::move(Value); }
  const TkoNotifyEvent& GetOnTyping() const { return OnTyping_; }
  void SetOnTyping(TkoNotifyEvent Value) { OnTyping_ = std::move(Value); }

  // --- virtual operations the box introduces ---
  // The commit (Enter, focus loss): OnChange when the text was set since the focus came.
  virtual void Change();
  virtual void FontChanged(TkoPersistent* Sender);

  // --- overrides ---
  TkoVariant GetData() override;
  // A "mumet" text sets OnChange; anything else becomes the text.
  void SetData(const TkoVariant& Value) override;
  void ApplyStyle() override;
  void FreeStyle() override;
  void DblClick() override;
  // A double click selects a word and is no second click.
  bool HandlesDblClick() const override { return true; }
  void MouseDown(TkoMouseButton Button, TkoShiftState Shift, float X, float Y) override;
  void MouseMove(TkoShiftState Shift, float X, float Y, float Dx, float Dy) override;
  void MouseUp(TkoMouseButton Button, TkoShiftState Shift, float X, float Y) override;
  void KeyDown(uint16_t& Key, char16_t& KeyChar, TkoShiftState Shift) override;
  void ContextMenu(const TkoPoint& P) override;
  // Focus by Tab selects everything; focus by a press puts the caret where it was aimed.
  void EnterFocus() override;
  void KillFocus() override;

 protected:
  // Stores the text as SetText does but without marking it changed (the number box's
  // own text forms).
  void StoreText(const std::u16string& Value);
  bool GetTextChanged() const { return TextChanged_; }
  void SetTextChanged(bool Value) { TextChanged_ = Value; }
  void BeforeDestruction() override;
  // Every change of the text by the user, by key or by menu (typing, Backspace, Delete,
  // paste, cut), asks BeginUserEdit with the text it would insert (empty for a deletion)
  // before anything changes, and is dropped when it answers false or throws (what it
  // throws tells the user why); once made, it is reported to UserEdited. Text set by the
  // program (SetText, StoreText) asks nothing.
  virtual bool BeginUserEdit(const std::u16string& /*Inserted*/) { return true; }
  virtual void UserEdited() {}
  // Whether the user may edit the text now: the built-in menu offers Cut, Paste and
  // Delete only then.
  virtual bool CanUserEdit() const { return !ReadOnly_; }

 private:
  // Draws the text, the dots or the selection into the content part.
  void PaintText(TkoPersistent* Sender, TkoCanvas* Canvas, const TkoRect& R);
  // Width of S on one line in the box's font; in password mode the width of its dots.
  float TextWidth(const std::u16string& S);
  // The width of one password dot cell: the width of "a".
  float CellWidth();
  // Shift of the text for TextAlign while the whole text fits the content (an empty
  // text counts as "a", so its caret sits where the first character will).
  float AlignOffset();
  // The characters from FirstVisibleChar up to Index (none when Index lies before).
  std::u16string VisibleUpTo(int32_t Index) const;
  void ScrollToCaret();
  void PlaceCaret();
  // Keeps SelStart and SelLength within the text.
  void ClampSelection();
  // After a caret move from OldCaret with Shift held or the mouse dragging: the selection
  // runs from the caret (SelStart) back to the anchor it kept.
  void ExtendSelection(int32_t OldCaret);
  // The one way the user's edits change the text: the selection (nothing without one)
  // becomes S, with the caret after it.
  void ReplaceSelection(const std::u16string& S);
  void Typed();
  template <class T>
  friend TkoLineKeyResult LineEditKeyDown(T&, uint16_t&, char16_t&, TkoShiftState, bool);

  std::u16string Text_;
  std::unique_ptr<TkoBrush> FontFill_;
  std::unique_ptr<TkoFont> Font_;
  TkoTextAlign TextAlign_ = TkoTextAlign::muTextAlignNear;
  TkoNotifyEvent OnChange_;
  bool ReadOnly_ = false;
  TkoLineSelection Sel_;
  int32_t MaxLength_ = 0;
  int32_t FirstVisibleChar_ = 1;
  bool MouseSelecting_ = false;
  bool TextChanged_ = false;
  bool Password_ = false;
  TkoEditMenu Menu_;
  TkoFocusPress FocusPress_;
  TkoNotifyEvent OnTyping_;
  std::unique_ptr<TkoBrush> SelectionFill_;
  TkoVisualObject* Content_ = nullptr;  // the style's "content" part, while applied
};

class TkoRoundTextBox : public TkoTextBox {
 public:
  static const TkoClassInfo ClassInfo;
  const TkoClassInfo& GetClassInfo() const override { return ClassInfo; }
  explicit TkoRoundTextBox(TkoComponent* Owner) : TkoTextBox(Owner) {}
};

class TkoHudTextBox : public TkoTextBox {
 public:
  static const TkoClassInfo ClassInfo;
  const TkoClassInfo& GetClassInfo() const override { return ClassInfo; }
  explicit TkoHudTextBox(TkoComponent* Owner) : TkoTextBox(Owner) {}
};

}  // namespace ko
