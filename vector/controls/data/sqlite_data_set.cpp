// SPDX-License-Identifier: MIT
#include "vector/controls/data/sqlite_data_set.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <algorithm>
#include <climits>

#include "vector/core/base/unicode.h"

namespace ko {

namespace {

// A null Db means no handle was ever allocated, so there is no SQLite message to fetch and the
// failure is reported as out of memory.
[[noreturn]] void Fail(sqlite3* Db, const std::string& What) {
  throw EDatabaseError(What + ": " + (Db ? sqlite3_errmsg(Db) : "out of memory"));
}

// A prepared statement, finalized when it goes.
class TStatement {
 public:
  TStatement(sqlite3* Db, const std::string& Sql) : Db_(Db) {
    // The full byte length is passed. On failure the constructor throws, so the destructor does
    // not run. sqlite3_prepare_v2 leaves Stmt_ null on error, so nothing is left to finalize.
    if (sqlite3_prepare_v2(Db, Sql.c_str(), static_cast<int>(Sql.size()), &Stmt_, nullptr) != SQLITE_OK)
      Fail(Db, "Cannot prepare statement");
  }
  ~TStatement() { sqlite3_finalize(Stmt_); }
  TStatement(const TStatement&) = delete;
  TStatement& operator=(const TStatement&) = delete;

  // Parameter indexes count from 1. ftBlob binds as a blob and every other type binds as text.
  // SQLITE_TRANSIENT makes SQLite copy the bytes, so Value may go away right after the call. The
  // INT_MAX check keeps the cast to int from overflowing.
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
    // Any result other than SQLITE_ROW or SQLITE_DONE throws, including SQLITE_BUSY once
    // BusyHandler gives up. SQLITE_DONE gives false.
    if (Result != SQLITE_DONE) Fail(Db_, "Cannot execute statement");
    return false;
  }
  std::string Column(int Index) const {
    // Blob first, then its size: the size is that of the value as fetched.
    const auto* Data = static_cast<const char*>(sqlite3_column_blob(Stmt_, Index));
    const int Size = sqlite3_column_bytes(Stmt_, Index);
    // Text columns are also read as raw bytes, so embedded NUL bytes survive. A null pointer,
    // which SQLite gives for SQL NULL and for a zero-length blob, yields an empty string.
    return Data ? std::string(Data, static_cast<size_t>(Size)) : std::string();
  }
  int64_t ColumnInt(int Index) const { return sqlite3_column_int64(Stmt_, Index); }

 private:
  sqlite3* Db_;
  sqlite3_stmt* Stmt_ = nullptr;
};

}  // namespace

// Example: a"b becomes "a""b". A NUL character is refused with EDatabaseError instead of being
// placed in the SQL text.
std::string QuoteIdentifier(std::string_view Name) {
  std::string Quoted = "\"";
  for (const char C : Name) {
    if (C == '\0') throw EDatabaseError("Identifier holds a NUL character");
    Quoted += C;
    if (C == '"') Quoted += '"';
  }
  return Quoted + '"';
}

TSqliteDatabase::TSqliteDatabase(const std::string& FileName, TSqliteOpenMode Mode) {
  // An empty name or ":memory:" always gets SQLITE_OPEN_CREATE, whatever Mode says. With
  // omExisting and a missing file, stat fails, the flags stay read-write without create, and
  // sqlite3_open_v2 fails, which throws. The 0222 mask tests the write bits for owner, group and
  // others.
  const bool InMemory = FileName.empty() || FileName == ":memory:";
  int Flags = SQLITE_OPEN_READWRITE;
  if (Mode == TSqliteOpenMode::omCreate || InMemory) {
    Flags |= SQLITE_OPEN_CREATE;
  } else if (struct stat Info{}; stat(FileName.c_str(), &Info) == 0 && (Info.st_mode & 0222) == 0) {
    // A file nobody may write is opened for reading, also by a user the system lets
    // write anyway; SQLite itself falls back to reading on read-only media.
    Flags = SQLITE_OPEN_READONLY;
  }
  // sqlite3_open_v2 can fail and still hand back a handle. The message is copied from that handle
  // before it is closed. sqlite3_close on a null handle does nothing.
  if (sqlite3_open_v2(FileName.c_str(), &Handle_, Flags, nullptr) != SQLITE_OK) {
    const std::string Message = Handle_ ? sqlite3_errmsg(Handle_) : "out of memory";
    sqlite3_close(Handle_);
    throw EDatabaseError("Cannot open database " + QuotedExcerpt(FileName) + ": " + Message);
  }
  // The handler keeps a pointer to this object, which is why copying is deleted.
  sqlite3_busy_handler(Handle_, &TSqliteDatabase::BusyHandler, this);
  // Large text and pictures are expected; the default limit of 1 GB is enough.
}

TSqliteDatabase::~TSqliteDatabase() { sqlite3_close(Handle_); }

// sqlite3_db_readonly gives 1 for read-only, 0 for read-write and -1 when there is no such
// database. Only 1 counts as read-only.
bool TSqliteDatabase::GetReadOnly() const { return sqlite3_db_readonly(Handle_, "main") == 1; }

// Returning 0 makes SQLite stop waiting and report SQLITE_BUSY, which Step turns into an
// exception. Attempt 0 marks the start of a new wait, so the counter is reset there. With a
// timeout of 0 or less, the handler gives up at once.
int TSqliteDatabase::BusyHandler(void* Data, int Attempt) {
  auto& Self = *static_cast<TSqliteDatabase*>(Data);
  if (Attempt == 0) Self.BusyWaitedMs_ = 0;
  if (Self.BusyWaitedMs_ >= Self.BusyTimeoutMs_) return 0;
  if (Self.OnBusy) Self.OnBusy(Attempt);
  // Short naps first, as a lock is mostly held for a moment; then longer ones.
  const int Nap = std::min({1 << std::min(Attempt, 6), 100, Self.BusyTimeoutMs_});
  Self.BusyWaitedMs_ += sqlite3_sleep(Nap);
  return 1;
}

TSqliteDataSet::TSqliteDataSet(TSqliteDatabase& Database, std::string TableName, std::vector<TFieldDef> Fields)
    : TDataSet(std::move(Fields)), Database_(Database), TableName_(std::move(TableName)) {
  // The quoted strings are thrown away. QuoteIdentifier is called only so that bad names fail
  // here, before any SQL is built.
  if (TableName_.empty() || GetFields().empty()) throw EDatabaseError("A table needs a name and a column");
  QuoteIdentifier(TableName_);  // refuses what cannot be an identifier
  for (const auto& Field : GetFields()) QuoteIdentifier(Field->GetFieldName());
  SetStorageReadOnly(Database_.GetReadOnly());
}

// Every name is preceded by ", ", so the result starts with a separator. DoInsert strips it with
// substr(2). The constructor ensures the list is never empty.
std::string TSqliteDataSet::ColumnList() const {
  std::string List;
  for (const auto& Field : GetFields()) List += ", " + QuoteIdentifier(Field->GetFieldName());
  return List;
}

// Example for the text field Name and the blob field Photo: CREATE TABLE IF NOT EXISTS "T" ("Name"
// TEXT, "Photo" BLOB). An existing table is left as it is, and its columns are checked only at
// load.
void TSqliteDataSet::CreateTable() {
  std::string Sql = "CREATE TABLE IF NOT EXISTS " + QuoteIdentifier(TableName_) + " (";
  const char* Separator = "";
  for (const auto& Field : GetFields()) {
    Sql += Separator + QuoteIdentifier(Field->GetFieldName()) + (Field->IsBlob() ? " BLOB" : " TEXT");
    Separator = ", ";
  }
  TStatement(Database_.GetHandle(), Sql + ")").Step();
}

void TSqliteDataSet::CheckColumns() const {
  // SQLite would read an unknown double-quoted name as a text: every record would show
  // the field's own name, and only a write would fail.
  TStatement Info(Database_.GetHandle(), "PRAGMA table_info(" + QuoteIdentifier(TableName_) + ")");
  std::vector<std::string> Columns;
  while (Info.Step()) Columns.push_back(Info.Column(1));
  if (Columns.empty()) throw EDatabaseError("Table " + QuotedExcerpt(TableName_) + " not found");
  for (const auto& Field : GetFields())
    if (std::none_of(Columns.begin(), Columns.end(),
                     [&](const std::string& Column) { return SameText(Column, Field->GetFieldName()); }))
      throw EDatabaseError("Field " + QuotedExcerpt(Field->GetFieldName()) + " not found in table " +
                           QuotedExcerpt(TableName_));
}

std::vector<TDataRecord> TSqliteDataSet::DoLoad() {
  CheckColumns();
  // Blobs stay in the file until a record shows them.
  std::string Columns;
  for (const auto& Field : GetFields())
    Columns += ", " + (Field->IsBlob() ? std::string("NULL") : QuoteIdentifier(Field->GetFieldName()));
  TStatement Select(Database_.GetHandle(),
                    "SELECT rowid" + Columns + " FROM " + QuoteIdentifier(TableName_) + " ORDER BY rowid");
  std::vector<TDataRecord> Records;
  while (Select.Step()) {
    TDataRecord& Record = Records.emplace_back();
    Record.Key = Select.ColumnInt(0);
    for (size_t I = 0; I < GetFields().size(); ++I) Record.Values.push_back(Select.Column(static_cast<int>(I) + 1));
    // This marks the blob values unread, so DoReadValue fetches them later, one record at a time.
    DoForgetValues(Record);
  }
  return Records;
}

// Reads one stored value by rowid. If the row is gone, the result is an empty string rather than
// an error.
std::string TSqliteDataSet::DoReadValue(const TDataRecord& Record, size_t Index) {
  TStatement Select(Database_.GetHandle(), "SELECT " + QuoteIdentifier(GetFields()[Index]->GetFieldName()) + " FROM " +
                                               QuoteIdentifier(TableName_) + " WHERE rowid = ?");
  Select.Bind(1, Record.Key);
  return Select.Step() ? Select.Column(0) : std::string();
}

void TSqliteDataSet::DoForgetValues(TDataRecord& Record) {
  // Unread is resized to one flag per field. Blob values are emptied and flagged, and all other
  // values keep what was loaded.
  Record.Unread.assign(GetFields().size(), false);
  for (size_t I = 0; I < GetFields().size(); ++I)
    if (GetFields()[I]->IsBlob()) {
      Record.Values[I] = std::string();
      Record.Unread[I] = true;
    }
}

void TSqliteDataSet::DoInsert(TDataRecord& Record) {
  // Example for two fields: INSERT INTO "T" ("A", "B") VALUES (?, ?). The new key is read from the
  // same handle right after the step.
  std::string Sql = "INSERT INTO " + QuoteIdentifier(TableName_) + " (" + ColumnList().substr(2) + ") VALUES (";
  for (size_t I = 0; I < GetFields().size(); ++I) Sql += I ? ", ?" : "?";
  TStatement Insert(Database_.GetHandle(), Sql + ")");
  for (size_t I = 0; I < GetFields().size(); ++I)
    Insert.Bind(static_cast<int>(I) + 1, Record.Values[I], GetFields()[I]->GetDataType());
  Insert.Step();
  Record.Key = sqlite3_last_insert_rowid(Database_.GetHandle());
}

// Example with the text field A and an unread blob B: UPDATE "T" SET "A" = ? WHERE rowid = ?, with
// A as parameter 1 and the key as parameter 2. When every value is unread, no statement is run.
void TSqliteDataSet::DoUpdate(const TDataRecord& Record) {
  // A value never read was not changed: it stays as stored.
  std::string Sql;
  std::vector<size_t> Written;
  for (size_t I = 0; I < GetFields().size(); ++I) {
    if (Record.IsUnread(I)) continue;
    Sql += (Written.empty() ? "" : ", ") + QuoteIdentifier(GetFields()[I]->GetFieldName()) + " = ?";
    Written.push_back(I);
  }
  if (Written.empty()) return;
  TStatement Update(Database_.GetHandle(),
                    "UPDATE " + QuoteIdentifier(TableName_) + " SET " + Sql + " WHERE rowid = ?");
  int Parameter = 1;
  for (const size_t I : Written) Update.Bind(Parameter++, Record.Values[I], GetFields()[I]->GetDataType());
  Update.Bind(Parameter, Record.Key);
  Update.Step();
}

void TSqliteDataSet::DoDelete(const TDataRecord& Record) {
  TStatement Delete(Database_.GetHandle(), "DELETE FROM " + QuoteIdentifier(TableName_) + " WHERE rowid = ?");
  Delete.Bind(1, Record.Key);
  // A rowid with no row deletes nothing and raises nothing, since the step simply reports done.
  Delete.Step();
}

}  // namespace ko
