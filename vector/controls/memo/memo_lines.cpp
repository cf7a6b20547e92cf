// SPDX-License-Identifier: MIT
#include "vector/controls/memo/memo_lines.h"

#include "vector/controls/memo/memo_layout.h"

namespace ko {

const TkoClassInfo TkoMemoLines::ClassInfo = DefineClass<TkoMemoLines, TkoWideStrings>("TkoMemoLines", {});

std::u16string TkoMemoLines::Get(int Index) const { return std::u16string(Memo_.GetMemoLayout().LineText(Index)); }

int TkoMemoLines::GetCount() const { return Memo_.GetMemoLayout().GetLineCount(); }

void TkoMemoLines::Insert(int Index, const std::u16string& S) {
  // GetCount itself is accepted here, so the new line can go after the last one.
  if (Index < 0 || Index > GetCount()) {
    Error("list index error", Index);
    return;
  }
  // The layout works out the edit from the current lines, and the memo then applies it in one
  // step.
  Memo_.EditLines(Memo_.GetMemoLayout().LineInsertion(Index, S));
}

void TkoMemoLines::Delete(int Index) {
  // Unlike in Insert, GetCount itself is out of range here: there is no line at that index to
  // remove.
  if (Index < 0 || Index >= GetCount()) {
    Error("list index error", Index);
    return;
  }
  Memo_.EditLines(Memo_.GetMemoLayout().LineDeletion(Index));
}

void TkoMemoLines::Clear() { Memo_.ClearLines(); }

void TkoMemoLines::SetUpdateState(bool Updating) { Memo_.SetLinesUpdating(Updating); }

}  // namespace ko
