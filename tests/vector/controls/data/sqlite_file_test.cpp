// SPDX-License-Identifier: MIT
// SQLite data sets over real files: a declared field the table lacks is refused at Open,
// a read-only file opens read-only and says so, a missing file is not made, a lock held
// by another connection is waited for (a bounded time, losing nothing when it ends), and
// blobs are read only when a record shows them.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "tests/vector/controls/buttons/controls_test_support.h"
#include "vector/controls/data/db_navigator.h"
#include "vector/controls/data/sqlite_data_set.h"

namespace ko::controls_test {
namespace {

std::vector<TFieldDef> NameAndPicture() {
  return {{"Name", TFieldType::ftString, {}}, {"Picture", TFieldType::ftBlob, {}}};
}

// A folder of its own per test, removed afterwards.
class SqliteFile : public ControlsTest {
 protected:
  SqliteFile() {
    Dir = std::filesystem::temp_directory_path() / ("zentaro-sqlite-" + std::to_string(::getpid()) + "-" +
                                                    ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(Dir);
    std::filesystem::create_directories(Dir);
    FileName = (Dir / "pictures.db").string();
  }
  ~SqliteFile() override {
    std::error_code Ignored;
    std::filesystem::permissions(FileName, std::filesystem::perms::owner_all, Ignored);
    std::filesystem::remove_all(Dir, Ignored);
  }
  // The file with a table Pictures of Count rows "r0", "r1", ..., each with a blob of
  // BlobBytes bytes of the row's number.
  void MakeFile(int Count, size_t BlobBytes = 0) {
    TSqliteDatabase Database(FileName, TSqliteOpenMode::omCreate);
    TSqliteDataSet Set(Database, "Pictures", NameAndPicture());
    Set.CreateTable();
    Set.Open();
    for (int I = 0; I < Count; ++I) {
      Set.Insert();
      Set.FieldByName("Name").SetText("r" + std::to_string(I));
      Set.FieldByName("Picture").SetText(std::string(BlobBytes, static_cast<char>('a' + I % 26)));
      Set.Post();
    }
  }

  std::filesystem::path Dir;
  std::string FileName;
};

TEST_F(SqliteFile, AFieldTheTableLacksIsRefusedAtOpenByName) {
  MakeFile(2);
  TSqliteDatabase Database(FileName);
  TSqliteDataSet Set(Database, "Pictures", {{"Name", TFieldType::ftString, {}}, {"Caption", TFieldType::ftString, {}}});
  try {
    Set.Open();
    FAIL() << "opened with a missing field";
  } catch (const EDatabaseError& E) {
    EXPECT_NE(std::string(E.what()).find("\"Caption\""), std::string::npos) << E.what();
  }
  EXPECT_FALSE(Set.GetActive());
  // Names match as SQLite matches them: without regard to case.
  TSqliteDataSet Cased(Database, "pictures", {{"NAME", TFieldType::ftString, {}}});
  Cased.Open();
  EXPECT_EQ(Cased.FieldByName("Name").GetText(), "r0");
}

TEST_F(SqliteFile, AMissingFileIsNotMade) {
  EXPECT_THROW(TSqliteDatabase{FileName}, EDatabaseError);
  EXPECT_FALSE(std::filesystem::exists(FileName));
  TSqliteDatabase Made(FileName, TSqliteOpenMode::omCreate);
  EXPECT_TRUE(std::filesystem::exists(FileName));
  EXPECT_FALSE(Made.GetReadOnly());
}

TEST_F(SqliteFile, AReadOnlyFileOpensReadOnlyAndTheNavigatorOffersNoEditing) {
  MakeFile(2);
  std::filesystem::permissions(FileName, std::filesystem::perms::owner_read | std::filesystem::perms::group_read);
  TSqliteDatabase Database(FileName);
  EXPECT_TRUE(Database.GetReadOnly());
  TSqliteDataSet Set(Database, "Pictures", NameAndPicture());
  Set.Open();
  EXPECT_FALSE(Set.GetCanModify());
  Set.SetReadOnly(false);  // the program cannot make the file writable
  EXPECT_FALSE(Set.GetCanModify());
  EXPECT_THROW(Set.Edit(), EDatabaseError);
  EXPECT_THROW(Set.Insert(), EDatabaseError);
  EXPECT_EQ(Set.GetState(), TDataSetState::dsBrowse);
  // The navigator moves, and offers nothing that edits.
  auto* Source = new TDatasource(nullptr);
  Source->SetDataSet(&Set);
  auto* Nav = Add<TkoDBNavigator>(0, 0);
  Nav->SetDataSource(Source);
  std::string Enabled;
  for (size_t I = 0; I < 10; ++I) Enabled += Nav->GetButton(static_cast<TkoNavigateBtn>(I))->GetEnabled() ? '1' : '0';
  EXPECT_EQ(Enabled, "0011000000");
  TkoPersistent::Free(Nav);
  TkoPersistent::Free(Source);
}

TEST_F(SqliteFile, ALockHeldByAnotherConnectionIsWaitedForABoundedTime) {
  MakeFile(1);
  TSqliteDatabase Other(FileName);
  ASSERT_EQ(sqlite3_exec(Other.GetHandle(), "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
  TSqliteDatabase Database(FileName);
  TSqliteDataSet Set(Database, "Pictures", NameAndPicture());
  // 1. The other connection lets go while this one waits: Open goes on.
  int Waits = 0;
  Database.OnBusy = [&](int) {
    if (++Waits == 1) sqlite3_exec(Other.GetHandle(), "COMMIT", nullptr, nullptr, nullptr);
  };
  Set.Open();
  EXPECT_GE(Waits, 1);
  EXPECT_EQ(Set.FieldByName("Name").GetText(), "r0");
  // 2. A lock never let go ends the wait with an error; the edit stays to be posted.
  ASSERT_EQ(sqlite3_exec(Other.GetHandle(), "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
  Database.OnBusy = nullptr;
  Database.SetBusyTimeoutMs(50);
  Set.Edit();
  Set.FieldByName("Name").SetText("kept");
  EXPECT_THROW(Set.Post(), EDatabaseError);
  EXPECT_EQ(Set.GetState(), TDataSetState::dsEdit);
  EXPECT_EQ(Set.FieldByName("Name").GetText(), "kept");
  ASSERT_EQ(sqlite3_exec(Other.GetHandle(), "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
  Set.Post();
  Set.Refresh();
  EXPECT_EQ(Set.FieldByName("Name").GetText(), "kept");
}

// Counts the blob reads of an SQLite data set.
class TCountingDataSet : public TSqliteDataSet {
 public:
  using TSqliteDataSet::TSqliteDataSet;
  int Reads = 0;

 protected:
  std::string DoReadValue(const TDataRecord& Record, size_t Index) override {
    ++Reads;
    return TSqliteDataSet::DoReadValue(Record, Index);
  }
};

TEST_F(SqliteFile, BlobsAreReadWhenARecordShowsThem) {
  constexpr size_t Blob = 256 * 1024;
  MakeFile(40, Blob);
  TSqliteDatabase Database(FileName);
  TCountingDataSet Set(Database, "Pictures", NameAndPicture());
  Set.Open();
  EXPECT_EQ(Set.Reads, 0);
  EXPECT_EQ(Set.FieldByName("Name").GetText(), "r0");
  EXPECT_EQ(Set.Reads, 0);
  EXPECT_EQ(Set.FieldByName("Picture").GetText(), std::string(Blob, 'a'));
  EXPECT_EQ(Set.FieldByName("Picture").GetDisplayText(), "(BLOB)");
  EXPECT_EQ(Set.Reads, 1) << "a shown record's blob is read once";
  Set.Next();
  Set.Next();
  EXPECT_EQ(Set.FieldByName("Picture").GetText(), std::string(Blob, 'c'));
  EXPECT_EQ(Set.Reads, 2);
  Set.Refresh();
  EXPECT_EQ(Set.Reads, 2);
  // An edit of the name leaves the unread blob as stored.
  Set.Edit();
  Set.FieldByName("Name").SetText("renamed");
  Set.Post();
  // A new picture is written, then read from the file again when shown.
  Set.Next();
  Set.Edit();
  Set.FieldByName("Picture").SetText("new picture");
  Set.Post();
  Set.Close();
  Set.Open();
  Set.Next();
  Set.Next();
  EXPECT_EQ(Set.FieldByName("Name").GetText(), "renamed");
  EXPECT_EQ(Set.FieldByName("Picture").GetText(), std::string(Blob, 'c'));
  Set.Next();
  EXPECT_EQ(Set.FieldByName("Picture").GetText(), "new picture");
  // A record another program deleted shows an empty blob.
  ASSERT_EQ(sqlite3_exec(Database.GetHandle(), "DELETE FROM Pictures WHERE Name = 'r4'", nullptr, nullptr, nullptr),
            SQLITE_OK);
  Set.Next();
  EXPECT_EQ(Set.FieldByName("Picture").GetText(), "");
}

}  // namespace
}  // namespace ko::controls_test
