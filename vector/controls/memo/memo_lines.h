// SPDX-License-Identifier: MIT
// The memo's display lines as a wide-string list (its published Lines).
#pragma once

#include <cstdint>
#include <string>

#include "vector/core/objects/wide_strings.h"

namespace ko {

class TkoMemoLayout;
struct TkoMemoEdit;

// What a memo offers its Lines list: the text with its lines, and the edits the list
// makes, which the memo applies like its own InsertText and DeleteText without undo
// records, selection or caret options.
class ImuMemoLines {
 public:
  virtual const TkoMemoLayout& GetMemoLayout() const = 0;
  virtual void EditLines(const TkoMemoEdit& Edit) = 0;
  // Lines.Clear: the memo's text becomes empty.
  virtual void ClearLines() = 0;
  // The list's outermost BeginUpdate (true) and EndUpdate (false); the memo realigns once
  // at the end.
  virtual void SetLinesUpdating(bool Updating) = 0;

 protected:
  ~ImuMemoLines() = default;
};

// Holds no strings of its own: every entry is a display line of the memo, so with word
// wrap a paragraph is several entries. Add appends a line after a line break, Insert puts
// one before a line, Delete removes a line with one break (its own, or for the last line
// the one before it). Everything else is the TkoWideStrings behaviour built on these.
// Owned by its memo.
class TkoMemoLines : public TkoWideStrings {
 public:
  explicit TkoMemoLines(ImuMemoLines& Memo) : Memo_(Memo) {}

  static const TkoClassInfo ClassInfo;
  const TkoClassInfo& GetClassInfo() const override { return ClassInfo; }

  // The line's text without its break; empty outside the lines.
  std::u16string Get(int Index) const override;
  int GetCount() const override;
  // Index outside 0..GetCount() is a "list index error" and changes nothing.
  void Insert(int Index, const std::u16string& S) override;
  // Index outside the lines is a "list index error" and changes nothing.
  void Delete(int Index) override;
  void Clear() override;

 protected:
  void SetUpdateState(bool Updating) override;

 private:
  ImuMemoLines& Memo_;
};

}  // namespace ko
