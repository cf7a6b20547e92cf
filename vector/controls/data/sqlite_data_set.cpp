// SPDX-License-Identifier: MIT
#include "vector/controls/data/sqlite_data_set.h"

#include <sqlite3.h>

#include <climits>

namespace ko {

namespace {

[[noreturn]] void Fail(sqlite3* Db, const std::string& What) {
  throw EDatabaseError(What + ": " + (Db ? sqlite3_errmsg(Db) : "out of memory"));
}

// A prepared statement, finalized when it goes.
class TStatement {
 public:
  TStatement(sqlite3* Db, const std::string& Sql) : Db_(Db) {
    if (sqlite3_prepare_v2(Db, Sql.c_str(), static_cast<int>(Sql.size()), &Stmt_, nullptr) != SQLITE_OK)
      Fail(Db, "Cannot prepare statement");
  }
  ~TStatement() { sqlite3_finalize(Stmt_); }
  TStatement(const TStatement&) = delete;
  TStatement& operator=(const TStatement&) = delete;

  void Bind(int Index, const std::string& Value, TFieldType Type) {
    if (Value.size() > static_cast<size_t>(INT_MAX)) throw EDatabaseError("Value too large");
    const int Size = static_cast<int>(Value.size());
    const int Result = Type == TFieldType::ftBlob
                           ? sqlite3_bind_blob(Stmt_, Index, Value.data(), Size, SQLITE_TRANSIENT)
                           : sqlite3_bind_text(Stmt_, Index, Value.data(), Size, SQLITE_TRANSIENT);
    if (Result != SQLITE_OK) Fail(Db_, "Cannot bind value");
  }
  void Bind(int Index, int64_t Value) {
    if (sqlite3_bind_int64(Stmt_, Index, Value) != SQLITE_OK) Fail(Db_, "Cannot bind value");
  }
  // True while a row is there.
  bool Step() {
    const int Result = sqlite3_step(Stmt_);
    if (Result == SQLITE_ROW) return true;
    if (Result != SQLITE_DONE) Fail(Db_, "Cannot execute statement");
    return false;
  }
  std::string Column(int Index) const {
    // Blob first, then its size: the size is that of the value as fetched.
    const auto* Data = static_cast<const char*>(sqlite3_column_blob(Stmt_, Index));
    const int Size = sqlite3_column_bytes(Stmt_, Index);
    return Data ? std::string(Data, static_cast<size_t>(Size)) : std::string();
  }
  int64_t ColumnInt(int Index) const { return sqlite3_column_int64(Stmt_, Index); }

 private:
  sqlite3* Db_;
  sqlite3_stmt* Stmt_ = nullptr;
};

}  // namespace

std::string QuoteIdentifier(std::string_view Name) {
  std::string Quoted = "\"";
  for (const char C : Name) {
    if (C == '\0') throw EDatabaseError("Identifier holds a NUL character");
    Quoted += C;
    if (C == '"') Quoted += '"';
  }
  return Quoted + '"';
}

TSqliteDatabase::TSqliteDatabase(const std::string& FileName) {
  if (sqlite3_open_v2(FileName.c_str(), &Handle_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
    const std::string Message = Handle_ ? sqlite3_errmsg(Handle_) : "out of memory";
    sqlite3_close(Handle_);
    throw EDatabaseError("Cannot open database '" + FileName + "': " + Message);
  }
  // Large text and pictures are expected; the default limit of 1 GB is enough.
}

TSqliteDatabase::~TSqliteDatabase() { sqlite3_close(Handle_); }

TSqliteDataSet::TSqliteDataSet(TSqliteDatabase& Database, std::string TableName, std::vector<TFieldDef> Fields)
    : TDataSet(std::move(Fields)), Database_(Database), TableName_(std::move(TableName)) {
  if (TableName_.empty() || GetFields().empty()) throw EDatabaseError("A table needs a name and a column");
  QuoteIdentifier(TableName_);  // refuses what cannot be an identifier
  for (const auto& Field : GetFields()) QuoteIdentifier(Field->GetFieldName());
}

std::string TSqliteDataSet::ColumnList() const {
  std::string List;
  for (const auto& Field : GetFields()) List += ", " + QuoteIdentifier(Field->GetFieldName());
  return List;
}

void TSqliteDataSet::CreateTable() {
  std::string Sql = "CREATE TABLE IF NOT EXISTS " + QuoteIdentifier(TableName_) + " (";
  const char* Separator = "";
  for (const auto& Field : GetFields()) {
    Sql += Separator + QuoteIdentifier(Field->GetFieldName()) + (Field->IsBlob() ? " BLOB" : " TEXT");
    Separator = ", ";
  }
  TStatement(Database_.GetHandle(), Sql + ")").Step();
}

std::vector<TDataRecord> TSqliteDataSet::DoLoad() {
  TStatement Select(Database_.GetHandle(),
                    "SELECT rowid" + ColumnList() + " FROM " + QuoteIdentifier(TableName_) + " ORDER BY rowid");
  std::vector<TDataRecord> Records;
  while (Select.Step()) {
    TDataRecord& Record = Records.emplace_back();
    Record.Key = Select.ColumnInt(0);
    for (size_t I = 0; I < GetFields().size(); ++I) Record.Values.push_back(Select.Column(static_cast<int>(I) + 1));
  }
  return Records;
}

void TSqliteDataSet::DoInsert(TDataRecord& Record) {
  std::string Sql = "INSERT INTO " + QuoteIdentifier(TableName_) + " (" + ColumnList().substr(2) + ") VALUES (";
  for (size_t I = 0; I < GetFields().size(); ++I) Sql += I ? ", ?" : "?";
  TStatement Insert(Database_.GetHandle(), Sql + ")");
  for (size_t I = 0; I < GetFields().size(); ++I)
    Insert.Bind(static_cast<int>(I) + 1, Record.Values[I], GetFields()[I]->GetDataType());
  Insert.Step();
  Record.Key = sqlite3_last_insert_rowid(Database_.GetHandle());
}

void TSqliteDataSet::DoUpdate(const TDataRecord& Record) {
  std::string Sql = "UPDATE " + QuoteIdentifier(TableName_) + " SET ";
  for (size_t I = 0; I < GetFields().size(); ++I)
    Sql += (I ? ", " : "") + QuoteIdentifier(GetFields()[I]->GetFieldName()) + " = ?";
  TStatement Update(Database_.GetHandle(), Sql + " WHERE rowid = ?");
  const int Count = static_cast<int>(GetFields().size());
  for (int I = 0; I < Count; ++I)
    Update.Bind(I + 1, Record.Values[static_cast<size_t>(I)], GetFields()[static_cast<size_t>(I)]->GetDataType());
  Update.Bind(Count + 1, Record.Key);
  Update.Step();
}

void TSqliteDataSet::DoDelete(const TDataRecord& Record) {
  TStatement Delete(Database_.GetHandle(), "DELETE FROM " + QuoteIdentifier(TableName_) + " WHERE rowid = ?");
  Delete.Bind(1, Record.Key);
  Delete.Step();
}

}  // namespace ko
