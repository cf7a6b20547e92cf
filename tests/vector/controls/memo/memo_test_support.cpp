// SPDX-License-Identifier: MIT
#include "tests/vector/controls/memo/memo_test_support.h"

#include <algorithm>

namespace ko::memo_test {

// Replaces the text without an undo record and puts the caret and the anchor at 0, since the old
// offsets may lie past the end of the new text.
void TTestMemo::SetText(const std::u16string& S) {
  Layout.SetText(S);
  Caret = Anchor = 0;
  Selected = false;
}

void TTestMemo::Click(std::int32_t Offset) {
  Caret = Anchor = Offset;
  Selected = false;
}

// A backward range (To below From) still counts as a selection; equal ends give none.
void TTestMemo::Select(std::int32_t From, std::int32_t To) {
  Anchor = From;
  Caret = To;
  Selected = From != To;
}

// Starts at the smaller end, so a forward and a backward selection give the same substring.
std::u16string TTestMemo::SelText() const {
  if (!Selected) return {};
  const auto From = static_cast<size_t>(std::min(Anchor, Caret));
  return Layout.GetText().substr(From, static_cast<size_t>(std::abs(Caret - Anchor)));
}

// The layout changes before the stack records the insertion. Paired is true when Type deleted a
// selection first, so both edits undo as one step.
void TTestMemo::InsertText(std::int32_t Offset, const std::u16string& S, bool Paired) {
  Layout.Replace(Offset, 0, S);
  Stack.RecordInsertion(Offset, static_cast<std::int32_t>(S.size()), Paired);
  Caret = Anchor = Offset + static_cast<std::int32_t>(S.size());
}

void TTestMemo::DeleteText(std::int32_t Offset, std::int32_t Count) {
  // The fragment is copied before Replace removes it from the text.
  const std::u16string Fragment = Layout.GetText().substr(static_cast<size_t>(Offset), static_cast<size_t>(Count));
  Layout.Replace(Offset, Count, {});
  Stack.RecordDeletion(Offset + 1, Fragment);
  Caret = Anchor = Offset;
  Selected = false;
}

bool TTestMemo::DeleteSelection() {
  if (!Selected) return false;
  DeleteText(std::min(Anchor, Caret), std::abs(Caret - Anchor));
  return true;
}

void TTestMemo::Type(const std::u16string& S) {
  const bool Replaced = DeleteSelection();
  InsertText(Caret, S, Replaced);
}

// A CR LF just before the caret goes as one: in "ab\r\n" with the caret at 4, two units are
// deleted and the caret moves to 2.
void TTestMemo::Backspace() {
  if (DeleteSelection() || Caret == 0) return;
  const std::u16string& T = Layout.GetText();
  const std::int32_t Count = Caret >= 2 && T[static_cast<size_t>(Caret) - 1] == u'\n' && T[static_cast<size_t>(Caret) - 2] == u'\r' ? 2 : 1;
  DeleteText(Caret - Count, Count);
}

void TTestMemo::Delete() {
  if (DeleteSelection() || Caret == Layout.GetTextLength()) return;
  const std::u16string& T = Layout.GetText();
  // If fewer than two units remain, compare fails and one unit is deleted.
  const std::int32_t Count = T.compare(static_cast<size_t>(Caret), 2, u"\r\n") == 0 ? 2 : 1;
  DeleteText(Caret, Count);
}

void TTestMemo::UndoInsertText(std::int32_t Offset, const std::u16string& S, bool Select) {
  Layout.Replace(Offset, 0, S);
  Anchor = Select ? Offset : Offset + static_cast<std::int32_t>(S.size());
  Caret = Offset + static_cast<std::int32_t>(S.size());
  Selected = Select;
}

void TTestMemo::UndoDeleteText(std::int32_t Offset, std::int32_t Count) {
  Layout.Replace(Offset, Count, {});
  Caret = Anchor = Offset;
  Selected = false;
}

// Edits from the Lines list go straight to the layout, with no undo record.
void TTestMemo::EditLines(const TkoMemoEdit& Edit) { Layout.Replace(Edit.Offset, Edit.Count, Edit.Text); }

}  // namespace ko::memo_test
