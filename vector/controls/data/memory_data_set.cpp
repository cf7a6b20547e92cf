// SPDX-License-Identifier: MIT
#include "vector/controls/data/memory_data_set.h"

#include <algorithm>

namespace ko {

// Refuses a row whose value count differs from the field count. Keys come from the same NextKey_
// counter as DoInsert, so stored rows always get increasing keys. The record's last member is left
// empty.
void TMemDataSet::AppendRow(std::vector<std::string> Values) {
  if (Values.size() != GetFields().size()) throw EDatabaseError("Row has the wrong number of values");
  Rows_.push_back({NextKey_++, std::move(Values), {}});
}

// A linear search by key. A missing key raises EDatabaseError, so DoUpdate and DoDelete fail
// loudly instead of silently touching nothing.
std::vector<TDataRecord>::iterator TMemDataSet::Find(int64_t Key) {
  const auto Found = std::find_if(Rows_.begin(), Rows_.end(), [Key](const TDataRecord& R) { return R.Key == Key; });
  if (Found == Rows_.end()) throw EDatabaseError("Record not found");
  return Found;
}

// The new key is written into the caller's record so the data set learns it. Rows_ keeps its own
// copy.
void TMemDataSet::DoInsert(TDataRecord& Record) {
  Record.Key = NextKey_++;
  Rows_.push_back(Record);
}

void TMemDataSet::DoUpdate(const TDataRecord& Record) { *Find(Record.Key) = Record; }
void TMemDataSet::DoDelete(const TDataRecord& Record) { Rows_.erase(Find(Record.Key)); }

}  // namespace ko
