// SPDX-License-Identifier: MIT
// TMemDataSet: a data set whose table lives in memory, for tests and small lists. Keys
// are handed out in insertion order; Refresh reads the same rows back.
#pragma once

#include "vector/controls/data/data_set.h"

namespace ko {

class TMemDataSet : public TDataSet {
 public:
  using TDataSet::TDataSet;

  // Appends a stored row (one value per field, in field order) without notifying; for
  // filling the table before Open.
  void AppendRow(std::vector<std::string> Values);
  // The stored rows, as Refresh would read them.
  const std::vector<TDataRecord>& GetRows() const { return Rows_; }

 protected:
  std::vector<TDataRecord> DoLoad() override { return Rows_; }
  void DoInsert(TDataRecord& Record) override;
  void DoUpdate(const TDataRecord& Record) override;
  void DoDelete(const TDataRecord& Record) override;

 private:
  std::vector<TDataRecord>::iterator Find(int64_t Key);

  std::vector<TDataRecord> Rows_;
  int64_t NextKey_ = 1;
};

}  // namespace ko
