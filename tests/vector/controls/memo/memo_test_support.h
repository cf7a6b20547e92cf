// SPDX-License-Identifier: MIT
// A memo's text side as the memo control drives it: edits through the layout with undo
// records made right after each edit, the caret and the selection as offsets, and the
// keys the undo tests need. Lines and undo stack are the real ones.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "vector/controls/memo/memo_layout.h"
#include "vector/controls/memo/memo_lines.h"
#include "vector/controls/memo/memo_undo.h"

namespace ko::memo_test {

class TTestMemo final : public ImuMemoUndoTarget, public ImuMemoLines {
 public:
  TTestMemo() = default;

  std::u16string Text() const { return Layout.GetText(); }
  // Text from code: no undo record.
  void SetText(const std::u16string& S);
  // Caret to Offset, no selection (a click).
  void Click(std::int32_t Offset);
  void Select(std::int32_t From, std::int32_t To);
  // Typing, with the selection replaced and one undo step for both.
  void Type(const std::u16string& S);
  void Backspace();
  void Delete();
  bool Undo() { return Stack.RollBack(); }
  std::u16string SelText() const;

  const TkoMemoLayout& GetMemoLayout() const override { return Layout; }
  void UndoInsertText(std::int32_t Offset, const std::u16string& S, bool Select) override;
  void UndoDeleteText(std::int32_t Offset, std::int32_t Count) override;
  void EditLines(const TkoMemoEdit& Edit) override;
  void ClearLines() override { Layout.SetText({}); }
  void SetLinesUpdating(bool Updating) override { UpdateCalls.push_back(Updating); }

  TkoMemoLayout Layout;
  TEdtActionStack Stack{*this};
  TkoMemoLines Lines{*this};
  std::int32_t Caret = 0;
  std::int32_t Anchor = 0;  // the selection is Anchor .. Caret while Selected
  bool Selected = false;
  std::vector<bool> UpdateCalls;

 private:
  void InsertText(std::int32_t Offset, const std::u16string& S, bool Paired);
  void DeleteText(std::int32_t Offset, std::int32_t Count);
  bool DeleteSelection();
};

}  // namespace ko::memo_test
