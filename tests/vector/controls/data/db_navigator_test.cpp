// SPDX-License-Identifier: MIT
// The navigator on a scene with mouse input: which buttons are enabled at each position
// of a data set, what each button does to the in-memory and the SQLite data sets,
// deleting with and without confirmation, holding Prior and Next on the fake clock,
// laying out the buttons, and forgetting a freed data source.
#include "vector/controls/data/db_navigator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/fake_event_loop.h"
#include "tests/support/fake_platform_services.h"
#include "tests/vector/controls/buttons/controls_test_support.h"
#include "vector/controls/data/memory_data_set.h"
#include "vector/controls/data/sqlite_data_set.h"
#include "vector/core/values/path_data.h"
#include "vector/host/shapes/path_shape.h"

namespace ko::controls_test {
namespace {

using enum TkoNavigateBtn;

std::vector<TFieldDef> NameField() { return {{"Name", TFieldType::ftString, {}}}; }

class DBNavigator : public ControlsTest {
 protected:
  DBNavigator() : ScopedLoop(Loop) {
    Source = new TDatasource(nullptr);
    Nav = Add<TkoDBNavigator>(10, 10, 240, 25);
    Nav->SetDataSource(Source);
  }
  ~DBNavigator() override {
    // The repeat timers go while their loop is still the current one.
    TkoPersistent::Free(Nav);
    TkoPersistent::Free(Source);
  }

  // A memory data set of Count records "r0", "r1", ..., open and on the source.
  TMemDataSet& UseRecords(int Count) {
    Memory = std::make_unique<TMemDataSet>(NameField());
    for (int I = 0; I < Count; ++I) Memory->AppendRow({"r" + std::to_string(I)});
    Memory->Open();
    Source->SetDataSet(Memory.get());
    return *Memory;
  }

  // The centre of a button of a 240 wide navigator at (10, 10): ten buttons of 24.
  static float ButtonX(TkoNavigateBtn B) { return 10 + 24 * static_cast<float>(B) + 12; }
  void ClickButton(TkoNavigateBtn B) { ClickAt(ButtonX(B), 22); }

  // "1" for each enabled button, "0" for each disabled one, in button order.
  std::string Enabled() const {
    std::string States;
    for (size_t I = 0; I < 10; ++I) States += Nav->GetButton(static_cast<TkoNavigateBtn>(I))->GetEnabled() ? '1' : '0';
    return States;
  }
  std::string CurrentName() const { return Source->GetDataSet()->FieldByName("Name").GetText(); }

  TkoFakeEventLoop Loop;
  TkoScopedEventLoop ScopedLoop;
  TkoFakePlatformServices Services;
  TDatasource* Source = nullptr;
  TkoDBNavigator* Nav = nullptr;
  std::unique_ptr<TMemDataSet> Memory;
};

TEST_F(DBNavigator, ButtonsAreEnabledFromTheDataSetsPosition) {
  struct Case {
    const char* Name;
    int Records;
    std::function<void(TDataSet&)> Setup;
    const char* Expected;  // First Prior Next Last Insert Delete Edit Post Cancel Refresh
  };
  const Case Cases[] = {
      {"empty", 0, [](TDataSet&) {}, "0000101001"},
      {"first of three", 3, [](TDataSet&) {}, "0011111001"},
      {"middle", 3, [](TDataSet& D) { D.Next(); }, "1111111001"},
      {"last", 3, [](TDataSet& D) { D.Last(); }, "1100111001"},
      {"only record", 1, [](TDataSet&) {}, "0000111001"},
      {"editing", 3, [](TDataSet& D) { D.Edit(); }, "0011110111"},
      {"inserting into empty", 0, [](TDataSet& D) { D.Insert(); }, "0000110111"},
      {"read-only middle", 3,
       [](TDataSet& D) {
         D.Next();
         D.SetReadOnly(true);
       },
       "1111000000"},
      {"closed", 3, [](TDataSet& D) { D.Close(); }, "0000000000"},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    TMemDataSet& Set = UseRecords(C.Records);
    C.Setup(Set);
    EXPECT_EQ(Enabled(), C.Expected);
  }
}

TEST_F(DBNavigator, WithoutADataSourceEveryButtonIsDisabledAndOnlyOnClickFires) {
  Nav->SetDataSource(nullptr);
  EXPECT_EQ(Enabled(), "0000000000");
  std::vector<TkoNavigateBtn> Before, After;
  struct TLog {
    std::vector<TkoNavigateBtn>* List;
    void Heard(TkoPersistent*, TkoNavigateBtn B) { List->push_back(B); }
  } BeforeLog{&Before}, AfterLog{&After};
  Nav->SetBeforeAction(EmuNavClick::Bind<&TLog::Heard>(&BeforeLog));
  Nav->SetOnNavClick(EmuNavClick::Bind<&TLog::Heard>(&AfterLog));
  Nav->ButtonAction(nbNext);
  EXPECT_TRUE(Before.empty());
  EXPECT_EQ(After, std::vector{nbNext});
}

// The same clicks on both kinds of data set.
class DBNavigatorStorage : public DBNavigator, public testing::WithParamInterface<bool> {
 protected:
  TDataSet& UseTable() {
    if (GetParam()) {
      Database = std::make_unique<TSqliteDatabase>(":memory:");
      auto Set = std::make_unique<TSqliteDataSet>(*Database, "People", NameField());
      Set->CreateTable();
      Table = std::move(Set);
    } else {
      Table = std::make_unique<TMemDataSet>(NameField());
    }
    Table->Open();
    Source->SetDataSet(Table.get());
    return *Table;
  }
  std::unique_ptr<TSqliteDatabase> Database;
  std::unique_ptr<TDataSet> Table;
};

TEST_P(DBNavigatorStorage, TheButtonsInsertEditPostCancelDeleteAndRefresh) {
  TDataSet& Set = UseTable();
  // 1. Insert, a value, Post: stored.
  ClickButton(nbInsert);
  EXPECT_EQ(Set.GetState(), TDataSetState::dsInsert);
  Set.FieldByName("Name").SetText("Ada");
  ClickButton(nbPost);
  EXPECT_EQ(Set.GetState(), TDataSetState::dsBrowse);
  ClickButton(nbInsert);
  Set.FieldByName("Name").SetText("Bob");
  ClickButton(nbPost);
  EXPECT_EQ(Set.GetRecordCount(), 2u);
  // 2. Edit then Cancel: the stored value stays.
  ClickButton(nbFirst);
  ClickButton(nbEdit);
  EXPECT_EQ(Set.GetState(), TDataSetState::dsEdit);
  Set.FieldByName("Name").SetText("Zed");
  ClickButton(nbCancel);
  EXPECT_EQ(CurrentName(), "Ada");
  // 3. Edit then Post, then Refresh reads it back from the storage.
  ClickButton(nbEdit);
  Set.FieldByName("Name").SetText("Ann");
  ClickButton(nbPost);
  ClickButton(nbRefresh);
  EXPECT_EQ(CurrentName(), "Ann");
  // 4. Delete asks first; No keeps the record, OK deletes it.
  Services.MessageAnswer = 2;
  ClickButton(nbDelete);
  EXPECT_EQ(Services.Messages, std::vector<std::u16string>{u"Delete record?"});
  EXPECT_EQ(Set.GetRecordCount(), 2u);
  Services.MessageAnswer = 1;
  ClickButton(nbDelete);
  ClickButton(nbRefresh);
  EXPECT_EQ(Set.GetRecordCount(), 1u);
  EXPECT_EQ(CurrentName(), "Bob");
  // 5. Without ConfirmDelete no question is asked.
  Nav->SetConfirmDelete(false);
  ClickButton(nbDelete);
  EXPECT_EQ(Services.Messages.size(), 2u);
  ClickButton(nbRefresh);
  EXPECT_TRUE(Set.IsEmpty());
  EXPECT_EQ(Enabled(), "0000101001");
}

INSTANTIATE_TEST_SUITE_P(InMemoryAndSqlite, DBNavigatorStorage, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& Info) { return Info.param ? "Sqlite" : "Memory"; });

TEST_F(DBNavigator, RefreshShowsRowsStoredByOthers) {
  TSqliteDatabase Database(":memory:");
  TSqliteDataSet Mine(Database, "People", NameField());
  Mine.CreateTable();
  Mine.Open();
  Source->SetDataSet(&Mine);
  TSqliteDataSet Theirs(Database, "People", NameField());
  Theirs.Open();
  Theirs.Insert();
  Theirs.FieldByName("Name").SetText("theirs");
  Theirs.Post();
  EXPECT_TRUE(Mine.IsEmpty());
  ClickButton(nbRefresh);
  EXPECT_EQ(CurrentName(), "theirs");
  Source->SetDataSet(nullptr);
}

TEST_F(DBNavigator, HoldingNextRepeatsAfter400MsThenEvery100Ms) {
  UseRecords(10);
  Press(ButtonX(nbNext), 22);
  Loop.Advance(399);
  EXPECT_EQ(CurrentName(), "r0");
  Loop.Advance(1);  // 400 ms: the first repeat
  EXPECT_EQ(CurrentName(), "r1");
  Loop.Advance(99);
  EXPECT_EQ(CurrentName(), "r1");
  Loop.Advance(1);  // 500 ms
  EXPECT_EQ(CurrentName(), "r2");
  Loop.Advance(200);  // 600 and 700 ms
  EXPECT_EQ(CurrentName(), "r4");
  Release(ButtonX(nbNext), 22);  // the click of the release
  EXPECT_EQ(CurrentName(), "r5");
  Loop.Advance(1000);
  EXPECT_EQ(CurrentName(), "r5");
  // Prior repeats too; dragged off the button it stops clicking.
  Press(ButtonX(nbPrior), 22);
  Loop.Advance(400);
  EXPECT_EQ(CurrentName(), "r4");
  Drag(ButtonX(nbPrior), 100);
  Loop.Advance(500);
  EXPECT_EQ(CurrentName(), "r4");
  Release(ButtonX(nbPrior), 100);
}

TEST_F(DBNavigator, OtherButtonsDoNotRepeat) {
  UseRecords(10);
  Press(ButtonX(nbLast), 22);
  Loop.Advance(1000);
  EXPECT_EQ(Nav->GetButton(nbLast)->GetRepeatTimer(), nullptr);
  Release(ButtonX(nbLast), 22);
  EXPECT_EQ(CurrentName(), "r9");
  EXPECT_EQ(Nav->GetFocusedButton(), nbLast);
}

TEST_F(DBNavigator, LaysOutItsVisibleButtons) {
  // A loaded navigator snaps to ten buttons of 24.
  auto* Loaded = Add<TkoDBNavigator>(0, 100);
  EXPECT_EQ(Loaded->GetWidth(), 241);
  EXPECT_EQ(Loaded->GetHeight(), 25);
  Loaded->BeginLoading();
  Loaded->Loaded();
  EXPECT_EQ(Loaded->GetWidth(), 240);
  EXPECT_EQ(Loaded->GetHeight(), 25);
  EXPECT_EQ(Loaded->GetButton(nbRefresh)->GetPositionPoint().X, 216);
  // Two visible buttons: the left one with the left corners, the right one with the right.
  Loaded->SetVisibleButtons({nbPrior, nbNext});
  EXPECT_EQ(Loaded->GetWidth(), 240);
  const TkoNavButton* Prior = Loaded->GetButton(nbPrior);
  const TkoNavButton* Next = Loaded->GetButton(nbNext);
  EXPECT_EQ(Prior->GetPositionPoint().X, 0);
  EXPECT_EQ(Prior->GetWidth(), 120);
  EXPECT_EQ(Prior->GetCorners(), (TkoCorners{TkoCorner::muCornerTopLeft, TkoCorner::muCornerBottomLeft}));
  EXPECT_EQ(Next->GetPositionPoint().X, 120);
  EXPECT_EQ(Next->GetCorners(), (TkoCorners{TkoCorner::muCornerTopRight, TkoCorner::muCornerBottomRight}));
  EXPECT_GT(Loaded->GetButton(nbFirst)->GetPositionPoint().X, 240);
  // Aligned to the top of a 205 wide parent: buttons of 20, five of them 21 wide.
  auto* Parent = Add<TkoLayout>(0, 150, 205, 30);
  Loaded->SetVisibleButtons(AllNavButtons);
  Loaded->SetParent(Parent);
  Loaded->SetAlign(TkoAlign::maTop);
  ASSERT_EQ(Loaded->GetWidth(), 205);
  int Wide = 0;
  float Right = 0;
  for (size_t I = 0; I < 10; ++I) {
    const TkoNavButton* B = Loaded->GetButton(static_cast<TkoNavigateBtn>(I));
    Wide += B->GetWidth() == 21 ? 1 : 0;
    Right = B->GetPositionPoint().X + B->GetWidth();
  }
  EXPECT_EQ(Wide, 5);
  EXPECT_EQ(Right, 205);
}

TEST_F(DBNavigator, ButtonsAreLaidOutAndHitWhereTheyAreAtEverySize) {
  // Made at its own size (241 x 25), at a size set before it joins the scene, and
  // resized in it: each button is one N-th of the width, and a point in the middle of the
  // I-th place hits the I-th button.
  struct TCase {
    float Width, Height;
    bool Resize;  // sized after joining the scene, else before
  };
  for (const TCase& Case : {TCase{0, 0, false}, TCase{300, 30, false}, TCase{400, 25, true}, TCase{205, 18, true}}) {
    auto* Made = new TkoDBNavigator(nullptr);
    if (Case.Width > 0 && !Case.Resize) Made->SetBounds(0, 0, Case.Width, Case.Height);
    Made->GetPosition()->SetPoint({0, 100});
    Made->SetParent(Root);
    if (Case.Resize) Made->SetBounds(0, 100, Case.Width, Case.Height);
    const float Each = std::floor(Made->GetWidth() / 10);
    // Disabled buttons take no presses: enabled all for the hit test.
    for (size_t I = 0; I < 10; ++I) Made->GetButton(static_cast<TkoNavigateBtn>(I))->SetEnabled(true);
    for (size_t I = 0; I < 10; ++I) {
      const auto B = static_cast<TkoNavigateBtn>(I);
      EXPECT_EQ(Made->GetButton(B)->GetWidth(), Each) << Case.Width << " button " << I;
      TkoVisualObject* Hit =
          Scene->ObjectAtPoint({Each * static_cast<float>(I) + Each / 2, 100 + Made->GetHeight() / 2});
      while (Hit && !dynamic_cast<TkoNavButton*>(Hit)) Hit = dynamic_cast<TkoVisualObject*>(Hit->GetParent());
      ASSERT_NE(Hit, nullptr) << Case.Width << " button " << I;
      EXPECT_EQ(static_cast<TkoNavButton*>(Hit)->GetIndex(), B) << Case.Width << " button " << I;
    }
    TkoPersistent::Free(Made);
  }
}

TEST_F(DBNavigator, EachButtonCarriesItsGlyph) {
  for (size_t I = 0; I < 10; ++I) {
    const auto B = static_cast<TkoNavigateBtn>(I);
    SCOPED_TRACE(TkoNavigateBtnNames[I]);
    TkoPath* Glyph = Nav->GetButton(B)->GetGlyph();
    ASSERT_NE(Glyph, nullptr);
    EXPECT_FALSE(Glyph->GetPathData()->IsEmpty());
    EXPECT_FALSE(Glyph->GetHitTest());
    EXPECT_EQ(Glyph->GetParent(), Nav->GetButton(B));
  }
  EXPECT_TRUE(Nav->GetButton(nbPrior)->GetAutoRepeat());
  EXPECT_TRUE(Nav->GetButton(nbNext)->GetAutoRepeat());
  EXPECT_FALSE(Nav->GetButton(nbFirst)->GetAutoRepeat());
}

TEST_F(DBNavigator, FreeingTheDataSourceClearsIt) {
  UseRecords(3);
  TkoPersistent::Free(Source);
  EXPECT_EQ(Nav->GetDataSource(), nullptr);
  EXPECT_EQ(Enabled(), "0000000000");
  Source = new TDatasource(nullptr);
}

}  // namespace
}  // namespace ko::controls_test
