// SPDX-License-Identifier: MIT
// The memo's undo stack: its edits as records, consecutive typing and deleting merged.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>

namespace ko {

class TkoMemoLayout;

// What the undo stack edits: the memo. The layout's change count tells the stack whether
// the text is still the one its records were made for.
class ImuMemoUndoTarget {
 public:
  virtual const TkoMemoLayout& GetMemoLayout() const = 0;
  // Puts Text back at the 0-based Offset and records nothing; with Select the text is left
  // selected with the caret after it.
  virtual void UndoInsertText(std::int32_t Offset, const std::u16string& Text, bool Select) = 0;
  // Removes Count units at the 0-based Offset, records nothing, and puts the caret there.
  virtual void UndoDeleteText(std::int32_t Offset, std::int32_t Count) = 0;

 protected:
  ~ImuMemoUndoTarget() = default;
};

enum class TEdtActionKind : std::int32_t { akDelete = 0, akInsert = 1 };

// One edit. akDelete: DeletedText was removed at the 1-based Position. akInsert: Length
// units were inserted at the 0-based Position. Paired: undone together with the record
// below it (typing or pasting over a selection).
struct TEdtAction {
  TEdtActionKind Kind = TEdtActionKind::akDelete;
  bool Paired = false;
  std::int32_t Position = 0;
  std::u16string DeletedText;
  std::int32_t Length = 0;
};

// Last in, first out; no redo. Owned by its memo. The memo records each edit right after
// making it (one change of the layout's text), so the stack knows the text its top record
// belongs to: once the text has
// changed in any other way (Text or Lines set from code) the records no longer fit it,
// and the stack answers as empty and clears itself instead of writing at stale places.
// It keeps at most MaxRecords records and about MaxUnits units of deleted text, dropping
// the oldest (with its partner) first; the newest record always stays.
class TEdtActionStack {
 public:
  static constexpr std::size_t DefaultMaxRecords = 1024;
  static constexpr std::size_t DefaultMaxUnits = std::size_t{1} << 22;

  explicit TEdtActionStack(ImuMemoUndoTarget& Memo) : Memo_(Memo) {}
  TEdtActionStack(const TEdtActionStack&) = delete;
  TEdtActionStack& operator=(const TEdtActionStack&) = delete;

  // After DeleteText removed Fragment at the 1-based Position. A deletion that touches the
  // top deletion's place joins it: before it when deleting backwards, after it when
  // deleting forwards, around it when the new range covers it.
  void RecordDeletion(std::int32_t Position, std::u16string_view Fragment);
  // After InsertText put Count units at the 0-based Position. An insertion that continues
  // the top insertion (typing) joins it and keeps the top's pairing.
  void RecordInsertion(std::int32_t Position, std::int32_t Count, bool Paired);
  // Undoes the top record, and the ones below it while they are paired; true when there
  // was a record to undo.
  bool RollBack();
  // Holds a record that fits the memo's text: what enables "Undo".
  bool CanUndo() const;
  void Clear();

  std::size_t GetCount() const { return Records_.size(); }
  // The top record; GetCount() must be above 0.
  const TEdtAction& Peek() const { return Records_.back(); }
  void SetLimits(std::size_t MaxRecords, std::size_t MaxUnits);

 private:
  void Push(TEdtAction Action);
  void Trim();
  // The text is the one the top record was made for.
  bool Fits() const;
  // The text has changed once since the top record: by the edit being recorded.
  bool FollowsTop() const;
  void Stamp();

  ImuMemoUndoTarget& Memo_;
  std::deque<TEdtAction> Records_;  // the bottom first
  std::size_t Units_ = 0;           // deleted text held, in units
  std::uint64_t Stamp_ = 0;         // the memo's change count that the top record belongs to
  std::size_t MaxRecords_ = DefaultMaxRecords;
  std::size_t MaxUnits_ = DefaultMaxUnits;
};

}  // namespace ko
