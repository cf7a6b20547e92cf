// SPDX-License-Identifier: MIT
// A data-aware text box and a navigator over an SQLite file in a real window on the X
// server, used with real clicks and keys (xdotool): typed, pasted, cut and deleted text
// (by key or by the box's menu) reaches the file however the navigator moves on, Cancel
// drops it, and Escape takes typing back, also in a modal form. Over a read-only file the
// box's menu offers no edit and a refused key says why.
#include <gtk/gtk.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/gtk_popup_menu.h"
#include "tests/platform/window/window_test_support.h"
#include "tests/support/test_fonts.h"
#include "vector/controls/data/db_controls.h"
#include "vector/controls/data/db_navigator.h"
#include "vector/controls/data/sqlite_data_set.h"
#include "vector/controls/library_startup.h"
#include "vector/core/base/event_loop.h"
#include "vector/core/base/unicode.h"
#include "vector/host/scene/platform_services.h"

namespace ko::window_test {
namespace {

std::vector<TFieldDef> NameAndPicture() {
  return {{"Name", TFieldType::ftString, {}}, {"Picture", TFieldType::ftBlob, {}}};
}

class DBWindowTest : public WindowFixture {
 protected:
  void SetUp() override {
    UseTestFonts();
    StartVectorLibrary();
    WindowFixture::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    Dir = std::filesystem::temp_directory_path() /
          ("zentaro-db-window-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(Dir);
    std::filesystem::create_directories(Dir);
    FileName = (Dir / "records.db").string();
    {
      TSqliteDatabase Made(FileName, TSqliteOpenMode::omCreate);
      TSqliteDataSet Filler(Made, "Records", NameAndPicture());
      Filler.CreateTable();
      Filler.Open();
      for (const char* Name : {"first", "second", "third"}) {
        Filler.Insert();
        Filler.FieldByName("Name").SetText(Name);
        Filler.Post();
      }
    }
    Database = std::make_unique<TSqliteDatabase>(FileName);
    Table = std::make_unique<TSqliteDataSet>(*Database, "Records", NameAndPicture());
    Table->Open();
    Source = new TDatasource(nullptr);
    Source->SetDataSet(Table.get());
    Box = new TkoDBTextBox(nullptr);
    Box->SetBounds(20, 20, 240, 28);
    Box->SetParent(Root);
    Box->ApplyResource();
    Box->SetDataField("Name");
    Box->SetDataSource(Source);
    Navigator = new TkoDBNavigator(nullptr);
    Navigator->GetPosition()->SetPoint({20, 80});
    Navigator->SetParent(Root);
    Navigator->SetDataSource(Source);
    Root->Repaint();
  }
  void TearDown() override {
    if (Navigator) TkoPersistent::Free(Navigator);
    if (Box) TkoPersistent::Free(Box);
    if (Source) TkoPersistent::Free(Source);
    Table.reset();
    Database.reset();
    WindowFixture::TearDown();
    StopVectorLibrary();
    if (!Dir.empty()) std::filesystem::remove_all(Dir);
  }

  // A real click in the middle of Object.
  bool ClickOn(TkoVisualObject& Object, int Button = 1) const {
    const TkoRect R = Object.GetAbsoluteRect();
    return Xdotool({"mousemove", std::to_string(ScreenX((R.Left + R.Right) / 2)),
                    std::to_string(ScreenY((R.Top + R.Bottom) / 2)), "click", std::to_string(Button)});
  }
  bool ClickButton(TkoNavigateBtn Button) { return ClickOn(*Navigator->GetButton(Button)); }
  // Clicks into the box, puts the caret at the end and types Text.
  void TypeAtEnd(const std::string& Text) {
    ASSERT_TRUE(ClickOn(*Box));
    ASSERT_TRUE(PumpUntil([&] { return Box->GetIsFocused(); }));
    ASSERT_TRUE(Xdotool({"key", "End"}));
    const std::u16string Expected = Box->GetText() + Utf8ToWide(Text);
    ASSERT_TRUE(Xdotool({"type", "--delay", "40", Text}));
    ASSERT_TRUE(PumpUntil([&] { return Box->GetText() == Expected; })) << WideToUtf8(Box->GetText());
  }
  // The Name of the Row-th row as another program reads it from the file.
  std::string StoredName(size_t Row) const {
    TSqliteDatabase Reader(FileName);
    TSqliteDataSet Rows(Reader, "Records", NameAndPicture());
    Rows.Open();
    for (size_t I = 0; I < Row; ++I) Rows.Next();
    return Rows.FieldByName("Name").GetText();
  }

  std::filesystem::path Dir;
  std::string FileName;
  std::unique_ptr<TSqliteDatabase> Database;
  std::unique_ptr<TSqliteDataSet> Table;
  TDatasource* Source = nullptr;
  TkoDBTextBox* Box = nullptr;
  TkoDBNavigator* Navigator = nullptr;
};

TEST_F(DBWindowTest, TypedTextReachesTheFileWhenPostOrNextIsClicked) {
  TypeAtEnd(" edited");
  ASSERT_EQ(Table->GetState(), TDataSetState::dsEdit);
  ASSERT_TRUE(PumpUntil([&] { return Navigator->GetButton(TkoNavigateBtn::nbPost)->GetEnabled(); }));
  // Post: the box keeps the focus (the buttons take none), the row holds the typing.
  ASSERT_TRUE(ClickButton(TkoNavigateBtn::nbPost));
  ASSERT_TRUE(PumpUntil([&] { return Table->GetState() == TDataSetState::dsBrowse; }));
  EXPECT_TRUE(Box->GetIsFocused());
  EXPECT_EQ(Box->GetText(), u"first edited");
  EXPECT_EQ(StoredName(0), "first edited");
  // Next: what was typed into the first row is posted before moving on.
  TypeAtEnd(" again");
  ASSERT_TRUE(ClickButton(TkoNavigateBtn::nbNext));
  ASSERT_TRUE(PumpUntil([&] { return Table->GetRecNo() == 1; }));
  EXPECT_EQ(Box->GetText(), u"second");
  EXPECT_EQ(StoredName(0), "first edited again");
  // Insert, then Refresh: the new row is posted with its typing, then read again.
  ASSERT_TRUE(ClickButton(TkoNavigateBtn::nbInsert));
  ASSERT_TRUE(PumpUntil([&] { return Table->GetState() == TDataSetState::dsInsert; }));
  TypeAtEnd("fourth");
  ASSERT_TRUE(ClickButton(TkoNavigateBtn::nbRefresh));
  ASSERT_TRUE(PumpUntil([&] { return Table->GetState() == TDataSetState::dsBrowse; }));
  EXPECT_EQ(Table->GetRecordCount(), 4u);
  EXPECT_EQ(StoredName(3), "fourth");
  EXPECT_EQ(Box->GetText(), u"fourth");
  // Cancel is the one button that drops the typing.
  TypeAtEnd(" dropped");
  ASSERT_TRUE(ClickButton(TkoNavigateBtn::nbCancel));
  ASSERT_TRUE(PumpUntil([&] { return Table->GetState() == TDataSetState::dsBrowse; }));
  EXPECT_EQ(Box->GetText(), u"fourth");
  EXPECT_EQ(StoredName(3), "fourth");
}

TEST_F(DBWindowTest, EveryEditByKeyOrMenuStartsEditingAndIsPostedOrCancelled) {
  const struct {
    const char* Name;
    int Select;             // characters selected back from the end first
    const char* Key;        // pressed, or
    const char16_t* Item;   // chosen from the box's own menu
    int Removed;            // characters gone from the end
    const char16_t* Added;  // and what follows them
  } Cases[] = {
      {"menu Paste", 0, nullptr, u"Paste", 0, u"XY"},
      {"menu Cut", 2, nullptr, u"Cut", 2, u""},
      {"Ctrl+V", 0, "ctrl+v", nullptr, 0, u"XY"},
      {"menu Delete", 2, nullptr, u"Delete", 2, u""},
      {"Ctrl+X", 2, "ctrl+x", nullptr, 2, u""},
      {"Backspace", 0, "BackSpace", nullptr, 1, u""},
      {"Delete over a selection", 1, "Delete", nullptr, 1, u""},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    const std::u16string Before = Box->GetText();
    ASSERT_EQ(StoredName(0), WideToUtf8(Before));
    const std::u16string After = Before.substr(0, Before.size() - static_cast<size_t>(C.Removed)) + C.Added;
    // The edit, then Cancel: the row and the box keep what they had; again, then Post.
    for (const TkoNavigateBtn Finish : {TkoNavigateBtn::nbCancel, TkoNavigateBtn::nbPost}) {
      GetPlatformServices()->SetClipboardText(u"XY");
      ASSERT_TRUE(PumpUntil([] { return GetPlatformServices()->GetClipboardText() == u"XY"; }));
      ASSERT_TRUE(ClickOn(*Box));
      ASSERT_TRUE(PumpUntil([&] { return Box->GetIsFocused(); }));
      ASSERT_TRUE(Xdotool({"key", "End"}));
      for (int I = 0; I < C.Select; ++I) ASSERT_TRUE(Xdotool({"key", "shift+Left"}));
      ASSERT_TRUE(PumpUntil([&] { return Box->GetSelectionLength() == C.Select; }));
      if (C.Key) {
        ASSERT_TRUE(Xdotool({"key", C.Key}));
      } else {
        ASSERT_TRUE(ClickOn(*Box, 3));
        ASSERT_TRUE(PumpUntil([&] { return Box->GetBuiltInMenu() != nullptr; }));
        ASSERT_TRUE(ChooseMenuItem(Box->GetBuiltInMenu(), C.Item));
      }
      ASSERT_TRUE(PumpUntil([&] { return Box->GetText() == After; })) << WideToUtf8(Box->GetText());
      EXPECT_EQ(Table->GetState(), TDataSetState::dsEdit);
      ASSERT_TRUE(PumpUntil([&] { return Navigator->GetButton(Finish)->GetEnabled(); }));
      ASSERT_TRUE(ClickButton(Finish));
      ASSERT_TRUE(PumpUntil([&] { return Table->GetState() == TDataSetState::dsBrowse; }));
      const std::u16string Kept = Finish == TkoNavigateBtn::nbPost ? After : Before;
      EXPECT_EQ(Box->GetText(), Kept);
      EXPECT_EQ(StoredName(0), WideToUtf8(Kept));
    }
  }
}

TEST_F(DBWindowTest, EscapeTakesBackTypingAndOnlyThenClosesAModalForm) {
  bool StillOpenAfterFirstEscape = false;
  bool ClosedBySecondEscape = false;
  GetEventLoop()->Idle([&] {
    [&] {
      TypeAtEnd(" typed");
      ASSERT_TRUE(Xdotool({"key", "Escape"}));
      ASSERT_TRUE(PumpUntil([&] { return Box->GetText() == u"first"; })) << WideToUtf8(Box->GetText());
      EXPECT_EQ(Box->GetSelLength(), 5);
      StillOpenAfterFirstEscape = Form->GetModalResult() == mrNone && Form->GetVisible();
      // With nothing left to take back, Escape is the form's Cancel.
      ASSERT_TRUE(Xdotool({"key", "Escape"}));
      ClosedBySecondEscape = PumpUntil([&] { return Form->GetModalResult() != mrNone; });
    }();
    // Whatever the steps did, the modal loop ends.
    if (Form->GetVisible() && Form->GetModalResult() == mrNone) Form->Close();
  });
  EXPECT_EQ(Form->ShowModal(), mrCancel);
  EXPECT_TRUE(StillOpenAfterFirstEscape);
  EXPECT_TRUE(ClosedBySecondEscape);
  // Posting now writes the field's own text: the typing is gone.
  Table->Post();
  EXPECT_EQ(StoredName(0), "first");
}

TEST_F(DBWindowTest, AReadOnlyFileOffersNoEditAndEachRefusedKeySaysWhyOnce) {
  Source->SetDataSet(nullptr);
  Table.reset();
  Database.reset();
  std::filesystem::permissions(FileName, std::filesystem::perms::owner_read | std::filesystem::perms::group_read);
  Database = std::make_unique<TSqliteDatabase>(FileName);
  Table = std::make_unique<TSqliteDataSet>(*Database, "Records", NameAndPicture());
  Table->Open();
  Source->SetDataSet(Table.get());
  // What the data set itself says when asked to edit.
  std::string Reason;
  try {
    Table->Edit();
  } catch (const EDatabaseError& E) {
    Reason = E.what();
  }
  ASSERT_FALSE(Reason.empty());
  std::vector<std::string> Reported;
  struct TReporting {
    TkoUnhandledExceptionHandler Previous;
    ~TReporting() { SetUnhandledExceptionHandler(std::move(Previous)); }
  } Reporting{SetUnhandledExceptionHandler([&](const std::string& Message) { Reported.push_back(Message); })};
  GetPlatformServices()->SetClipboardText(u"XY");
  ASSERT_TRUE(PumpUntil([] { return GetPlatformServices()->GetClipboardText() == u"XY"; }));
  ASSERT_TRUE(ClickOn(*Box));
  ASSERT_TRUE(PumpUntil([&] { return Box->GetIsFocused(); }));
  ASSERT_TRUE(Xdotool({"key", "End", "shift+Left", "shift+Left"}));
  ASSERT_TRUE(PumpUntil([&] { return Box->GetSelectionLength() == 2; }));

  // A real right click: the menu offers copying, and no edit.
  ASSERT_TRUE(ClickOn(*Box, 3));
  ASSERT_TRUE(PumpUntil([&] { return Box->GetBuiltInMenu() != nullptr; }));
  auto* Menu = dynamic_cast<TkoGtkPopupMenu*>(Box->GetBuiltInMenu());
  ASSERT_TRUE(Menu && Menu->GetMenuWidget());
  ASSERT_TRUE(WaitUntilMenuShown(Menu->GetMenuWidget()));
  std::string Offered;
  GList* Children = gtk_container_get_children(GTK_CONTAINER(Menu->GetMenuWidget()));
  for (GList* Each = Children; Each; Each = Each->next)
    Offered += std::string(gtk_menu_item_get_label(GTK_MENU_ITEM(Each->data))) +
               (gtk_widget_get_sensitive(GTK_WIDGET(Each->data)) ? "+ " : "- ");
  g_list_free(Children);
  EXPECT_EQ(Offered, "Cut- Copy+ Paste- Delete- Select All+ ");
  ASSERT_TRUE(Xdotool({"key", "Escape"}));
  ASSERT_TRUE(PumpUntil([&] {
    GtkWidget* Shown = Menu->GetMenuWidget();
    return !Shown || !gtk_widget_get_mapped(gtk_widget_get_toplevel(Shown));
  }));

  // Real keys that would edit: each is refused with the data set's own reason, once.
  size_t Refusals = 0;
  for (const char* Key : {"x", "ctrl+v", "shift+Insert", "BackSpace", "Delete", "ctrl+x"}) {
    SCOPED_TRACE(Key);
    ASSERT_TRUE(Xdotool({"key", Key}));
    ++Refusals;
    ASSERT_TRUE(PumpUntil([&] { return Reported.size() >= Refusals; }));
    EXPECT_EQ(Reported, std::vector<std::string>(Refusals, Reason));
    EXPECT_EQ(Box->GetText(), u"first");
    EXPECT_EQ(Box->GetSelectionLength(), 2);
    EXPECT_EQ(Table->GetState(), TDataSetState::dsBrowse);
  }
  EXPECT_TRUE(Box->GetIsFocused());
  EXPECT_EQ(StoredName(0), "first");
}

}  // namespace
}  // namespace ko::window_test
