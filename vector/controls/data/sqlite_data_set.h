// SPDX-License-Identifier: MIT
// TSqliteDatabase: an open SQLite database (a file, or ":memory:"), owning the handle.
// An existing file is opened as it is (a file without write permission, or on read-only
// media, read-only); a missing one is made only when asked to. A lock another program
// holds is waited for a bounded time. TSqliteDataSet: a data set over one table of it,
// rows in rowid order, its declared columns checked against the table's at Open. The
// table and column names come only from the program that declares them and are quoted
// as identifiers; every value reaches SQL as a bound parameter. Text columns are TEXT
// (UTF-8), blob columns BLOB; both are bound with their length, so NUL bytes survive.
// Blobs are read when a record shows them, never with the table.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "vector/controls/data/data_set.h"

struct sqlite3;

namespace ko {

enum class TSqliteOpenMode : uint8_t {
  omExisting,  // the file must exist
  omCreate     // a missing file is made
};

class TSqliteDatabase {
 public:
  // How long a statement waits for another program's lock before it fails.
  static constexpr int DefaultBusyTimeoutMs = 5000;

  // Raises EDatabaseError when the database cannot be opened (with omExisting, also when
  // the file does not exist: nothing is made).
  explicit TSqliteDatabase(const std::string& FileName, TSqliteOpenMode Mode = TSqliteOpenMode::omExisting);
  ~TSqliteDatabase();
  TSqliteDatabase(const TSqliteDatabase&) = delete;
  TSqliteDatabase& operator=(const TSqliteDatabase&) = delete;

  sqlite3* GetHandle() const { return Handle_; }
  // Opened read-only: the file or its media cannot be written.
  bool GetReadOnly() const;
  void SetBusyTimeoutMs(int Value) { BusyTimeoutMs_ = Value; }
  // Told each time a statement finds the database locked and waits (Attempt counts from
  // 0); a program may show that it waits.
  std::function<void(int Attempt)> OnBusy;

 private:
  static int BusyHandler(void* Self, int Attempt);

  sqlite3* Handle_ = nullptr;
  int BusyTimeoutMs_ = DefaultBusyTimeoutMs;
  int64_t BusyWaitedMs_ = 0;  // within the statement that waits
};

class TSqliteDataSet : public TDataSet {
 public:
  // Database must outlive the data set.
  TSqliteDataSet(TSqliteDatabase& Database, std::string TableName, std::vector<TFieldDef> Fields);

  // Creates the table with the declared columns unless it exists.
  void CreateTable();

 protected:
  std::vector<TDataRecord> DoLoad() override;
  void DoInsert(TDataRecord& Record) override;
  void DoUpdate(const TDataRecord& Record) override;
  void DoDelete(const TDataRecord& Record) override;
  std::string DoReadValue(const TDataRecord& Record, size_t Index) override;
  void DoForgetValues(TDataRecord& Record) override;

 private:
  std::string ColumnList() const;
  // Raises EDatabaseError naming the table or the first declared column it lacks.
  void CheckColumns() const;

  TSqliteDatabase& Database_;
  std::string TableName_;
};

// Name as an SQL identifier: in double quotes, inner quotes doubled.
std::string QuoteIdentifier(std::string_view Name);

}  // namespace ko
