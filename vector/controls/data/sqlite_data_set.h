// SPDX-License-Identifier: MIT
// TSqliteDatabase: an open SQLite database (a file, or ":memory:"), owning the handle.
// TSqliteDataSet: a data set over one table of it, rows in rowid order. The table and
// column names come only from the program that declares them and are quoted as
// identifiers; every value reaches SQL as a bound parameter. Text columns are TEXT
// (UTF-8), blob columns BLOB; both are bound with their length, so NUL bytes survive.
#pragma once

#include <string>

#include "vector/controls/data/data_set.h"

struct sqlite3;

namespace ko {

class TSqliteDatabase {
 public:
  // Raises EDatabaseError when the database cannot be opened.
  explicit TSqliteDatabase(const std::string& FileName);
  ~TSqliteDatabase();
  TSqliteDatabase(const TSqliteDatabase&) = delete;
  TSqliteDatabase& operator=(const TSqliteDatabase&) = delete;

  sqlite3* GetHandle() const { return Handle_; }

 private:
  sqlite3* Handle_ = nullptr;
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

 private:
  std::string ColumnList() const;

  TSqliteDatabase& Database_;
  std::string TableName_;
};

// Name as an SQL identifier: in double quotes, inner quotes doubled.
std::string QuoteIdentifier(std::string_view Name);

}  // namespace ko
