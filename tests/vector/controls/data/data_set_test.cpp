// SPDX-License-Identifier: MIT
// The data sets on their own: moving, inserting, editing, posting, cancelling, deleting
// and refreshing, the same on the in-memory table and on an SQLite table, what the data
// links hear, and values that try to break the storage (quotes, NUL bytes, 10 MB of
// text, non-Latin text, hostile table and column names).
#include "vector/controls/data/data_set.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "vector/controls/data/memory_data_set.h"
#include "vector/controls/data/sqlite_data_set.h"

namespace ko {
namespace {

using namespace std::string_literals;

std::vector<TFieldDef> NameAndPicture() {
  return {{"Name", TFieldType::ftString, {}}, {"Picture", TFieldType::ftBlob, {}}};
}

// A data set of either kind over the two columns Name and Picture, empty at first.
struct TTable {
  std::unique_ptr<TSqliteDatabase> Database;
  std::unique_ptr<TDataSet> DataSet;
};

TTable MakeTable(bool Sqlite) {
  TTable Table;
  if (Sqlite) {
    Table.Database = std::make_unique<TSqliteDatabase>(":memory:");
    auto DataSet = std::make_unique<TSqliteDataSet>(*Table.Database, "Pictures", NameAndPicture());
    DataSet->CreateTable();
    Table.DataSet = std::move(DataSet);
  } else {
    Table.DataSet = std::make_unique<TMemDataSet>(NameAndPicture());
  }
  Table.DataSet->Open();
  return Table;
}

void Append(TDataSet& DataSet, const std::string& Name) {
  DataSet.Insert();
  DataSet.FieldByName("Name").SetText(Name);
  DataSet.Post();
}

// The Name of every record, as the storage holds them after a refresh.
std::vector<std::string> StoredNames(TDataSet& DataSet) {
  DataSet.Refresh();
  std::vector<std::string> Names;
  if (DataSet.IsEmpty()) return Names;
  const size_t At = DataSet.GetRecNo();
  DataSet.First();
  for (;;) {
    Names.push_back(DataSet.FieldByName("Name").GetText());
    if (DataSet.GetEof()) break;
    DataSet.Next();
  }
  while (DataSet.GetRecNo() > At) DataSet.Prior();
  return Names;
}

class DataSets : public testing::TestWithParam<bool> {};

TEST_P(DataSets, InsertEditPostCancelDeleteAndRefreshReachTheStorage) {
  TTable Table = MakeTable(GetParam());
  TDataSet& Set = *Table.DataSet;
  // 1. An empty table is both at its start and its end.
  EXPECT_TRUE(Set.IsEmpty());
  EXPECT_TRUE(Set.GetBof());
  EXPECT_TRUE(Set.GetEof());
  // 2. Inserted records are stored when posted.
  Append(Set, "a");
  Set.Last();
  Append(Set, "b");
  EXPECT_EQ(StoredNames(Set), (std::vector<std::string>{"a", "b"}));
  // 3. An edit that is cancelled leaves the stored value alone.
  Set.First();
  Set.Edit();
  EXPECT_EQ(Set.GetState(), TDataSetState::dsEdit);
  Set.FieldByName("Name").SetText("changed");
  EXPECT_EQ(Set.FieldByName("Name").GetText(), "changed");
  Set.Cancel();
  EXPECT_EQ(Set.FieldByName("Name").GetText(), "a");
  // 4. A posted edit is stored.
  Set.Edit();
  Set.FieldByName("Name").SetText("a2");
  Set.Post();
  EXPECT_EQ(StoredNames(Set), (std::vector<std::string>{"a2", "b"}));
  // 5. Moving posts a pending edit.
  Set.Edit();
  Set.FieldByName("Name").SetText("a3");
  Set.Next();
  EXPECT_EQ(Set.GetState(), TDataSetState::dsBrowse);
  EXPECT_EQ(StoredNames(Set), (std::vector<std::string>{"a3", "b"}));
  // 6. Delete removes the current record from the storage.
  EXPECT_EQ(Set.FieldByName("Name").GetText(), "b");
  Set.Delete();
  EXPECT_EQ(StoredNames(Set), (std::vector<std::string>{"a3"}));
  Set.Delete();
  EXPECT_TRUE(Set.IsEmpty());
  EXPECT_THROW(Set.Delete(), EDatabaseError);
}

TEST_P(DataSets, ABookmarkedRecordStaysCurrentOverARefresh) {
  TTable Table = MakeTable(GetParam());
  for (const char* Name : {"a", "b", "c"}) {
    Table.DataSet->Last();
    Append(*Table.DataSet, Name);
  }
  Table.DataSet->First();
  Table.DataSet->Next();
  Table.DataSet->Refresh();
  EXPECT_EQ(Table.DataSet->FieldByName("Name").GetText(), "b");
}

TEST_P(DataSets, AReadOnlyDataSetRefusesChanges) {
  TTable Table = MakeTable(GetParam());
  Append(*Table.DataSet, "a");
  Table.DataSet->SetReadOnly(true);
  EXPECT_FALSE(Table.DataSet->GetCanModify());
  EXPECT_THROW(Table.DataSet->Edit(), EDatabaseError);
  EXPECT_THROW(Table.DataSet->Insert(), EDatabaseError);
  EXPECT_THROW(Table.DataSet->Delete(), EDatabaseError);
  EXPECT_THROW(Table.DataSet->FieldByName("Name").SetText("x"), EDatabaseError);
  EXPECT_EQ(StoredNames(*Table.DataSet), (std::vector<std::string>{"a"}));
}

TEST_P(DataSets, HostileValuesRoundTripUnchanged) {
  TTable Table = MakeTable(GetParam());
  const std::string Huge(10 * 1024 * 1024, 'x');
  const std::vector<std::string> Values = {
      "it's \"quoted\"'); DROP TABLE Pictures; --", "nul\0inside\0"s, "Grüße, Ελληνικά, 日本語, 😀", Huge, "",
  };
  for (const std::string& Value : Values) {
    Table.DataSet->Last();
    Table.DataSet->Insert();
    Table.DataSet->FieldByName("Name").SetText(Value);
    Table.DataSet->FieldByName("Picture").SetText(Value);
    Table.DataSet->Post();
  }
  Table.DataSet->Refresh();
  Table.DataSet->First();
  for (const std::string& Value : Values) {
    SCOPED_TRACE(Value.substr(0, 40));
    EXPECT_TRUE(Table.DataSet->FieldByName("Name").GetText() == Value);
    EXPECT_TRUE(Table.DataSet->FieldByName("Picture").GetText() == Value);
    Table.DataSet->Next();
  }
}

TEST_P(DataSets, OnlyDeclaredFieldsAreFound) {
  TTable Table = MakeTable(GetParam());
  EXPECT_NE(Table.DataSet->FindField("name"), nullptr);
  EXPECT_EQ(Table.DataSet->FindField("rowid"), nullptr);
  EXPECT_EQ(Table.DataSet->FindField("Name; DROP TABLE Pictures"), nullptr);
  EXPECT_THROW(Table.DataSet->FieldByName("sqlite_master"), EDatabaseError);
}

INSTANTIATE_TEST_SUITE_P(InMemoryAndSqlite, DataSets, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& Info) { return Info.param ? "Sqlite" : "Memory"; });

TEST(SqliteDataSet, TableAndColumnNamesAreQuotedIdentifiers) {
  TSqliteDatabase Database(":memory:");
  TSqliteDataSet Odd(Database, "t\"; DROP TABLE x; --", {{"we\"ird col", TFieldType::ftString, {}}});
  Odd.CreateTable();
  Odd.Open();
  Odd.Insert();
  Odd.FieldByName("we\"ird col").SetText("v");
  Odd.Post();
  Odd.Close();
  Odd.Open();
  EXPECT_EQ(Odd.FieldByName("we\"ird col").GetText(), "v");
  EXPECT_EQ(QuoteIdentifier("a\"b"), "\"a\"\"b\"");
  EXPECT_THROW(QuoteIdentifier("a\0b"s), EDatabaseError);
}

TEST(SqliteDataSet, AnUnopenableDatabaseRaises) {
  EXPECT_THROW(TSqliteDatabase("/nonexistent-folder/x/y.db"), EDatabaseError);
}

TEST(SqliteDataSet, AMissingTableRaisesOnOpenAndStaysClosed) {
  TSqliteDatabase Database(":memory:");
  TSqliteDataSet Set(Database, "Missing", NameAndPicture());
  EXPECT_THROW(Set.Open(), EDatabaseError);
  EXPECT_FALSE(Set.GetActive());
}

// Records what a field data link hears.
struct TLinkLog {
  TFieldDataLink Link;
  int DataChanges = 0;
  int Updates = 0;
  TLinkLog() {
    Link.OnDataChange = [this] { ++DataChanges; };
    Link.OnUpdateData = [this] { ++Updates; };
  }
};

TEST(FieldDataLink, FollowsItsFieldAndWritesOnlyWhenModified) {
  TMemDataSet Set(NameAndPicture());
  Set.AppendRow({"a", ""});
  Set.AppendRow({"b", ""});
  auto* Source = new TDatasource(nullptr);
  Source->SetDataSet(&Set);
  TLinkLog Log;
  Log.Link.SetFieldName("Name");
  Log.Link.SetDataSource(Source);
  EXPECT_EQ(Log.Link.GetField(), nullptr);  // closed
  Set.Open();
  ASSERT_NE(Log.Link.GetField(), nullptr);
  const int Opened = Log.DataChanges;
  Set.Next();
  EXPECT_EQ(Log.DataChanges, Opened + 1);
  // An edit without a modification writes nothing; a modified one writes once.
  EXPECT_TRUE(Log.Link.Edit());
  Set.Post();
  EXPECT_EQ(Log.Updates, 0);
  Log.Link.Edit();
  Log.Link.Modified();
  Set.Post();
  EXPECT_EQ(Log.Updates, 1);
  // Freeing the source unlinks the link.
  TkoPersistent::Free(Source);
  EXPECT_EQ(Log.Link.GetDataSource(), nullptr);
  EXPECT_EQ(Log.Link.GetField(), nullptr);
}

}  // namespace
}  // namespace ko
