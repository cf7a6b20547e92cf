// SPDX-License-Identifier: MIT
#include "vector/controls/memo/memo_undo.h"

#include <utility>

#include "vector/controls/memo/memo_layout.h"

namespace ko {

// Called after every record, so that the next edit's FollowsTop expects exactly one more change.
void TEdtActionStack::Stamp() { Stamp_ = Memo_.GetMemoLayout().GetChangeCount(); }

bool TEdtActionStack::Fits() const { return Stamp_ == Memo_.GetMemoLayout().GetChangeCount(); }

// For example, with a stamp of 7, the memo's edit raises the count to 8, and 7 + 1 == 8 lets that
// edit merge with or join the records.
bool TEdtActionStack::FollowsTop() const { return Stamp_ + 1 == Memo_.GetMemoLayout().GetChangeCount(); }

bool TEdtActionStack::CanUndo() const { return !Records_.empty() && Fits(); }

void TEdtActionStack::Clear() {
  Records_.clear();
  Units_ = 0;
}

void TEdtActionStack::SetLimits(std::size_t MaxRecords, std::size_t MaxUnits) {
  // A limit of zero becomes one, which matches Trim: it never drops the newest record.
  MaxRecords_ = MaxRecords > 0 ? MaxRecords : 1;
  MaxUnits_ = MaxUnits;
  Trim();
}

void TEdtActionStack::Push(TEdtAction Action) {
  // Records made for another text would undo at wrong places.
  if (!FollowsTop()) Clear();
  // Only deleted text counts, because an insertion record holds no text.
  Units_ += Action.DeletedText.size();
  Records_.push_back(std::move(Action));
  Trim();
}

void TEdtActionStack::Trim() {
  // The size check keeps the newest record even when it alone exceeds MaxUnits.
  while (Records_.size() > 1 && (Records_.size() > MaxRecords_ || Units_ > MaxUnits_)) {
    Units_ -= Records_.front().DeletedText.size();
    Records_.pop_front();
    // A record paired with the one just dropped cannot be undone alone.
    if (Records_.size() > 1 && Records_.front().Paired) {
      Units_ -= Records_.front().DeletedText.size();
      Records_.pop_front();
    }
  }
}

void TEdtActionStack::RecordDeletion(std::int32_t Position, std::u16string_view Fragment) {
  if (Fragment.empty()) return;
  if (!Records_.empty() && FollowsTop() && Records_.back().Kind == TEdtActionKind::akDelete && Position > 0) {
    TEdtAction& Top = Records_.back();
    // Backspace example: the top deleted "b" at 5, and "a" is then deleted at 4, so Into is 1 and
    // the joined text is "ab" at 4. A forward delete at 5 gives Into 0, and the new text goes
    // after the top's.
    const std::int64_t Into = static_cast<std::int64_t>(Top.Position) - Position;
    if (Into >= 0 && Into <= static_cast<std::int64_t>(Fragment.size())) {
      // The earlier deletion happened at Into units into this one's range.
      const auto Split = static_cast<std::size_t>(Into);
      std::u16string Joined(Fragment.substr(0, Split));
      Joined += Top.DeletedText;
      Joined += Fragment.substr(Split);
      Units_ += Fragment.size();
      Top.DeletedText = std::move(Joined);
      Top.Position = Position;
      Trim();
      Stamp();
      return;
    }
  }
  Push({TEdtActionKind::akDelete, false, Position, std::u16string(Fragment), 0});
  Stamp();
}

void TEdtActionStack::RecordInsertion(std::int32_t Position, std::int32_t Count, bool Paired) {
  if (Count <= 0) return;
  if (!Records_.empty() && FollowsTop() && Records_.back().Kind == TEdtActionKind::akInsert &&
      static_cast<std::int64_t>(Position) == static_cast<std::int64_t>(Records_.back().Position) + Records_.back().Length) {
    Records_.back().Length += Count;
    Stamp();
    return;
  }
  Push({TEdtActionKind::akInsert, Paired, Position, {}, Count});
  Stamp();
}

bool TEdtActionStack::RollBack() {
  if (Records_.empty()) return false;
  if (!Fits()) {
    Clear();
    return false;
  }
  bool Undone = false;
  for (;;) {
    // The record is moved out before it is popped, because the undo below needs it after removal.
    const TEdtAction R = std::move(Records_.back());
    Records_.pop_back();
    Units_ -= R.DeletedText.size();
    const std::int32_t Length = Memo_.GetMemoLayout().GetTextLength();
    // A deletion goes back at Position - 1, which may be the text's end. An insertion's range must
    // lie inside the text, and the check is written as a subtraction so that it cannot overflow.
    const bool Inside = R.Kind == TEdtActionKind::akDelete
                            ? R.Position >= 1 && R.Position - 1 <= Length
                            : R.Position >= 0 && R.Length <= Length - R.Position;
    if (!Inside) {
      // Clears the stack and reports only whether an earlier record in this call was undone.
      Clear();
      return Undone;
    }
    if (R.Kind == TEdtActionKind::akDelete)
      Memo_.UndoInsertText(R.Position - 1, R.DeletedText, R.DeletedText != u"\r\n");
    else
      Memo_.UndoDeleteText(R.Position, R.Length);
    Undone = true;
    Stamp();
    // A paired record continues the loop with the record below it.
    if (Records_.empty() || !R.Paired) return true;
  }
}

}  // namespace ko
