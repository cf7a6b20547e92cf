// SPDX-License-Identifier: MIT
// The data-aware label, image and text box on a scene with key and mouse input, over the
// in-memory and the SQLite data sets: showing the current record's field, writing typed
// text and changed pictures back, non-Latin text, NUL bytes, 10 MB of text, blobs that
// are no pictures, read-only data sets and a freed data source.
#include "vector/controls/data/db_controls.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/fake_platform_services.h"
#include "tests/vector/controls/buttons/controls_test_support.h"
#include "vector/controls/data/memory_data_set.h"
#include "vector/controls/data/sqlite_data_set.h"
#include "vector/core/base/unicode.h"
#include "vector/core/values/bitmap.h"
#include "vector/host/codec/image_codec.h"

namespace ko::controls_test {
namespace {

using namespace std::string_literals;

std::vector<TFieldDef> NameAndPicture() {
  return {{"Name", TFieldType::ftString, {}}, {"Picture", TFieldType::ftBlob, {}}};
}

// A W x H picture of one colour.
std::unique_ptr<TkoBitmap> Picture(int32_t W, int32_t H, TkoColor Color) {
  auto B = std::make_unique<TkoBitmap>();
  B->SetSize(W, H);
  B->Clear(Color);
  return B;
}

constexpr TkoShiftState CtrlHeld{TkoShift::ssCtrl};
constexpr TkoShiftState ShiftHeld{TkoShift::ssShift};

// What the user does to a box: a key with the character it brings, or an item chosen
// from the box's own menu.
struct TInput {
  const char* Name;
  uint16_t Key = 0;
  TkoShiftState Shift{};
  const char* Typed = "";
  const char16_t* Item = nullptr;
};

class DBControls : public ControlsTest {
 protected:
  DBControls() {
    Source = new TDatasource(nullptr);
    Database = std::make_unique<TSqliteDatabase>(":memory:");
  }
  ~DBControls() override {
    for (TkoVisualObject* Control : Controls) TkoPersistent::Free(Control);
    if (Source) TkoPersistent::Free(Source);
  }

  // An SQLite table Name, Picture holding Names (no pictures), open on the source.
  TSqliteDataSet& UseTable(const std::vector<std::string>& Names) {
    Table = std::make_unique<TSqliteDataSet>(*Database, "Records", NameAndPicture());
    Table->CreateTable();
    Table->Open();
    for (const std::string& Name : Names) {
      Table->Insert();
      Table->FieldByName("Name").SetText(Name);
      Table->Post();
    }
    Table->First();
    Source->SetDataSet(Table.get());
    return *Table;
  }
  // A second data set on the same table, as another program would read it.
  std::string StoredField(const std::string& Field, size_t Record = 0) {
    TSqliteDataSet Reader(*Database, "Records", NameAndPicture());
    Reader.Open();
    for (size_t I = 0; I < Record; ++I) Reader.Next();
    return Reader.FieldByName(Field).GetText();
  }
  template <class T>
  T* AddBound(const char* Field, float Y) {
    T* Control = Add<T>(10, Y, 200, 24);
    Control->SetDataField(Field);
    Control->SetDataSource(Source);
    Controls.push_back(Control);
    return Control;
  }
  void Type(const std::string& Utf8) { Scene->TextInput(Utf8); }
  // Runs Input as the application runs an event from the desktop: what it raises is shown
  // to the user (kept in Shown) and the program goes on.
  template <class F>
  void AsAnEvent(F&& Input) {
    try {
      Input();
    } catch (const std::exception& E) {
      Shown.push_back(E.what());
    }
  }
  // Gives Input to the focused Box, each event as the application runs it.
  void Perform(TkoTextBox& Box, const TInput& Input) {
    if (Input.Item) {
      Box.ContextMenu({20, 20});
      ASSERT_FALSE(Services.Menus.empty());
      AsAnEvent([&] { Services.Menus.back()->Choose(Input.Item); });
      return;
    }
    // The key and the character it brings reach the scene as two events.
    AsAnEvent([&] {
      uint16_t Code = Input.Key;
      Scene->KeyDown(Code, Input.Shift);
    });
    if (*Input.Typed) AsAnEvent([&] { Scene->KeyPress(Input.Typed); });
  }

  TkoFakePlatformServices Services;
  TDatasource* Source = nullptr;
  std::unique_ptr<TSqliteDatabase> Database;
  std::unique_ptr<TSqliteDataSet> Table;
  std::vector<TkoVisualObject*> Controls;
  std::vector<std::string> Shown;
};

TEST_F(DBControls, TheLabelShowsTheCurrentRecordsText) {
  TSqliteDataSet& Set = UseTable({"Grüße", "Ελληνικά 日本語 😀"});
  auto* Label = AddBound<TkoDBLabel>("Name", 10);
  EXPECT_EQ(Label->GetText(), u"Grüße");
  EXPECT_EQ(Label->GetTextAlign(), TkoTextAlign::muTextAlignNear);
  Set.Next();
  EXPECT_EQ(Label->GetText(), u"Ελληνικά 日本語 😀");
  // Unbound: empty at run time, its name at design time.
  Label->SetDataField("");
  EXPECT_EQ(Label->GetText(), u"");
  Label->SetName("NameLabel");
  Label->SetDesigning(true);
  Label->SetDataField("Missing");
  EXPECT_EQ(Label->GetText(), u"NameLabel");
}

TEST_F(DBControls, TypedTextIsWrittenOnEnterAndStoredAsUtf8) {
  UseTable({"old"});
  auto* Box = AddBound<TkoDBTextBox>("Name", 10);
  EXPECT_EQ(Box->GetText(), u"old");
  Box->SetFocus();  // selects all
  Type("Ελληνικά 日本語 😀");
  EXPECT_EQ(Table->GetState(), TDataSetState::dsEdit);
  // Not written before the commit: the text box's own change is the unit.
  EXPECT_EQ(Table->FieldByName("Name").GetText(), "old");
  Key(VK_RETURN);
  EXPECT_EQ(Table->FieldByName("Name").GetText(), "Ελληνικά 日本語 😀");
  Table->Post();
  EXPECT_EQ(StoredField("Name"), "Ελληνικά 日本語 😀");
}

TEST_F(DBControls, LeavingTheBoxWritesAndReReadsTheField) {
  UseTable({"a"});
  auto* Box = AddBound<TkoDBTextBox>("Name", 10);
  auto* Other = AddBound<TkoDBTextBox>("Name", 50);
  Box->SetFocus();
  Type("typed");
  Other->SetFocus();
  EXPECT_EQ(Table->FieldByName("Name").GetText(), "typed");
  EXPECT_EQ(Other->GetText(), u"typed");
}

TEST_F(DBControls, TextShownFromTheFieldIsNotTakenForTyping) {
  UseTable({"a", "b"});
  auto* Box = AddBound<TkoDBTextBox>("Name", 10);
  int Changes = 0;
  struct TCount {
    int* N;
    void Heard(TkoPersistent*) { ++*N; }
  } Count{&Changes};
  Box->SetOnChange(TkoNotifyEvent::Bind<&TCount::Heard>(&Count));
  // 1. The record moves underneath the focused box (the navigator takes no focus).
  Box->SetFocus();
  Table->Next();
  EXPECT_EQ(Box->GetText(), u"b");
  EXPECT_EQ(Table->GetState(), TDataSetState::dsBrowse);
  Scene->SetFocused(nullptr);
  EXPECT_EQ(Changes, 0);
  // 2. The record is edited by code, then the box is entered and left.
  Table->Edit();
  Table->FieldByName("Name").SetText("from code");
  EXPECT_EQ(Box->GetText(), u"from code");
  Box->SetFocus();
  Scene->SetFocused(nullptr);
  EXPECT_EQ(Changes, 0);
  EXPECT_EQ(Table->FieldByName("Name").GetText(), "from code");
}

TEST_F(DBControls, EscapeRestoresTheFieldsTextAndSelectsIt) {
  UseTable({"keep"});
  auto* Box = AddBound<TkoDBTextBox>("Name", 10);
  Box->SetFocus();
  Type("lost");
  EXPECT_EQ(Box->GetText(), u"lost");
  Scene->KeyPress("\x1b");
  EXPECT_EQ(Box->GetText(), u"keep");
  EXPECT_EQ(Box->GetSelLength(), 4);
  Scene->SetFocused(nullptr);
  EXPECT_EQ(Table->FieldByName("Name").GetText(), "keep");
}

TEST_F(DBControls, ReadOnlyDataSetsAndRefusedCharactersDropTyping) {
  TMemDataSet Digits({{"Number", TFieldType::ftString, u"0123456789"}});
  Digits.AppendRow({"1"});
  Digits.Open();
  Source->SetDataSet(&Digits);
  auto* Box = AddBound<TkoDBTextBox>("Number", 10);
  Box->SetFocus();
  Key(VK_END);
  Type("a2b3");
  Key(VK_RETURN);
  EXPECT_EQ(Digits.FieldByName("Number").GetText(), "123");
  Digits.Post();
  Digits.SetReadOnly(true);
  Key(VK_END);
  // Refused with the data set's reason (shown to the user as any error of an event is).
  EXPECT_THROW(Type("4"), EDatabaseError);
  EXPECT_THROW(Key(VK_BACK), EDatabaseError);
  EXPECT_EQ(Box->GetText(), u"123");
  Key(VK_RETURN);
  EXPECT_EQ(Digits.FieldByName("Number").GetText(), "123");
  Source->SetDataSet(nullptr);
}

TEST_F(DBControls, EveryEditByKeyOrMenuEditsTheRecordOrIsRefusedWithIt) {
  TMemDataSet Digits({{"Number", TFieldType::ftString, u"0123456789"}});
  Digits.AppendRow({"12345"});
  Digits.Open();
  Source->SetDataSet(&Digits);
  auto* Box = AddBound<TkoDBTextBox>("Number", 10);
  // What the data set itself says when asked to edit while it cannot be modified.
  std::string Reason;
  Digits.SetReadOnly(true);
  try {
    Digits.Edit();
  } catch (const EDatabaseError& E) {
    Reason = E.what();
  }
  ASSERT_FALSE(Reason.empty());
  const struct {
    TInput Input;
    const char16_t* After;
    bool AtEnd = false;  // the caret at the end, nothing selected; else all selected
  } Cases[] = {
      {{"menu Paste", 0, NoShift, "", u"Paste"}, u"67"},
      {{"menu Cut", 0, NoShift, "", u"Cut"}, u""},
      {{"menu Delete", 0, NoShift, "", u"Delete"}, u""},
      // Ctrl with a letter the field would refuse as a character is a command.
      {{"Ctrl+V", 'V', CtrlHeld, "\x16"}, u"67"},
      {{"Shift+Insert", VK_INSERT, ShiftHeld}, u"67"},
      {{"Ctrl+X", 'X', CtrlHeld, "\x18"}, u""},
      {{"Backspace", VK_BACK}, u""},
      {{"Backspace with nothing selected", VK_BACK}, u"1234", true},
      {{"Delete", VK_DELETE}, u""},
      {{"typing", 0, NoShift, "7"}, u"7"},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Input.Name);
    for (const bool ReadOnly : {true, false}) {
      SCOPED_TRACE(ReadOnly ? "read-only" : "writable");
      Digits.SetReadOnly(ReadOnly);
      Services.ClipboardText = u"67";
      Shown.clear();
      Scene->SetFocused(nullptr);
      Box->SetFocus();  // selects all
      ASSERT_EQ(Box->GetSelText(), u"12345");
      if (C.AtEnd) Key(VK_END);
      const int32_t SelStart = Box->GetSelStart(), SelLength = Box->GetSelLength(), Caret = Box->GetCaretIndex();
      Perform(*Box, C.Input);
      if (C.Input.Item) {
        // A record that cannot be edited is offered no edit; copying stays.
        ASSERT_FALSE(Services.Menus.back()->Shown.empty());
        for (const TkoMenuItem& Item : Services.Menus.back()->Shown.back().Items) {
          const bool Edits = Item.Caption == u"Cut" || Item.Caption == u"Paste" || Item.Caption == u"Delete";
          if (Edits || Item.Caption == u"Copy") {
            EXPECT_EQ(Item.Enabled, !(Edits && ReadOnly)) << WideToUtf8(Item.Caption);
          }
        }
      }
      if (ReadOnly) {
        // Nothing changes, and a key the record refused says why, once.
        EXPECT_EQ(Box->GetText(), u"12345");
        EXPECT_EQ(Box->GetSelStart(), SelStart);
        EXPECT_EQ(Box->GetSelLength(), SelLength);
        EXPECT_EQ(Box->GetCaretIndex(), Caret);
        EXPECT_EQ(Digits.GetState(), TDataSetState::dsBrowse);
        EXPECT_EQ(Shown, C.Input.Item ? std::vector<std::string>{} : std::vector<std::string>{Reason});
        continue;
      }
      EXPECT_TRUE(Shown.empty());
      EXPECT_EQ(Box->GetText(), C.After);
      EXPECT_EQ(Digits.GetState(), TDataSetState::dsEdit);
      Digits.Post();
      EXPECT_EQ(Digits.FieldByName("Number").GetText(), WideToUtf8(C.After));
      Digits.Edit();
      Digits.FieldByName("Number").SetText("12345");
      Digits.Post();
    }
  }
  Source->SetDataSet(nullptr);
}

TEST_F(DBControls, PastedTextPassesTheFieldsCharacterCheckAsTypingDoes) {
  Table = std::make_unique<TSqliteDataSet>(*Database, "Numbers",
                                           std::vector<TFieldDef>{{"Number", TFieldType::ftString, u"0123456789"}});
  Table->CreateTable();
  Table->Open();
  Table->Insert();
  Table->FieldByName("Number").SetText("345");
  Table->Post();
  Source->SetDataSet(Table.get());
  auto* Box = AddBound<TkoDBTextBox>("Number", 10);
  const TInput Ways[] = {
      {"menu Paste", 0, NoShift, "", u"Paste"},
      {"Ctrl+V", 'V', CtrlHeld, "\x16"},
      {"Shift+Insert", VK_INSERT, ShiftHeld},
  };
  const struct {
    const char16_t* Clipboard;
    bool Taken;
  } Pastes[] = {{u"ab", false}, {u"1a", false}, {u"12", true}};
  for (const auto& W : Ways) {
    for (const auto& P : Pastes) {
      SCOPED_TRACE(std::string(W.Name) + " of " + WideToUtf8(P.Clipboard));
      Table->Edit();
      Table->FieldByName("Number").SetText("345");
      Table->Post();
      Services.ClipboardText = P.Clipboard;
      Scene->SetFocused(nullptr);
      Box->SetFocus();  // selects all
      ASSERT_EQ(Box->GetSelText(), u"345");
      Perform(*Box, W);
      Key(VK_RETURN);
      EXPECT_TRUE(Shown.empty());
      if (P.Taken) {
        EXPECT_EQ(Box->GetText(), P.Clipboard);
        Table->Post();
        EXPECT_EQ(Table->FieldByName("Number").GetText(), WideToUtf8(P.Clipboard));
        continue;
      }
      // Refused as a key the field does not take: nothing changes, nothing is edited.
      EXPECT_EQ(Box->GetText(), u"345");
      EXPECT_EQ(Box->GetSelText(), u"345");
      EXPECT_EQ(Table->GetState(), TDataSetState::dsBrowse);
      Table->Post();
      TSqliteDataSet Reader(*Database, "Numbers", {{"Number", TFieldType::ftString, {}}});
      Reader.Open();
      EXPECT_EQ(Reader.FieldByName("Number").GetText(), "345");
    }
  }
  Source->SetDataSet(nullptr);
}

TEST_F(DBControls, NulBytesRoundTripThroughTheBox) {
  std::string Value = "nul\0inside \0"s;
  Value.append(1000, 'x');
  UseTable({Value});
  auto* Box = AddBound<TkoDBTextBox>("Name", 10);
  EXPECT_EQ(Box->GetText().size(), Value.size());
  Box->SetFocus();
  Key(VK_END);
  Type("!");
  Key(VK_RETURN);
  Table->Post();
  EXPECT_TRUE(StoredField("Name") == Value + "!");
}

TEST_F(DBControls, TenMegabytesOfTextReachTheLabelWhole) {
  std::string Huge(1, '\0');
  Huge.append(10 * 1024 * 1024, 'x');
  UseTable({Huge});
  auto* Label = AddBound<TkoDBLabel>("Name", 10);
  EXPECT_EQ(Label->GetText().size(), Huge.size());
  EXPECT_TRUE(WideToUtf8(Label->GetText()) == Huge);
}

TEST_F(DBControls, APictureRoundTripsThroughTheDatabaseAsPng) {
  UseTable({"a", "b"});
  auto* Image = AddBound<TkoDBImage>("Picture", 10);
  EXPECT_TRUE(Image->GetBitmap()->IsEmpty());
  Image->GetBitmap()->Assign(*Picture(4, 3, 0xFFFF0000));  // edits the record
  EXPECT_EQ(Table->GetState(), TDataSetState::dsEdit);
  Table->Post();
  const std::string Stored = StoredField("Picture");
  ASSERT_GE(Stored.size(), 8u);
  EXPECT_EQ(Stored.substr(1, 3), "PNG");
  // Moving away and back shows the stored picture.
  Table->Next();
  EXPECT_TRUE(Image->GetBitmap()->IsEmpty());
  Table->Refresh();
  Table->First();
  ASSERT_EQ(Image->GetBitmap()->GetWidth(), 4);
  ASSERT_EQ(Image->GetBitmap()->GetHeight(), 3);
  EXPECT_EQ(Image->GetBitmap()->GetScanline(2)[3], 0xFFFF0000u);
  EXPECT_EQ(Image->GetPictureError(), "");
}

TEST_F(DBControls, ABlobThatIsNoPictureShowsNothingAndReports) {
  const std::vector<std::string> Hostile = {"not a picture", "\x89PNG\r\n\x1a\n broken"s, "\0\0\0\0"s,
                                            std::string(100000, '\xff')};
  for (const std::string& Blob : Hostile) {
    TMemDataSet Set(NameAndPicture());
    Set.AppendRow({"ok", Blob});
    Set.AppendRow({"good", ""});
    Set.Open();
    Set.Next();
    Source->SetDataSet(&Set);
    auto* Image = AddBound<TkoDBImage>("Picture", 10);
    {
      // A good picture first, so that showing nothing is seen.
      Set.Edit();
      Image->GetBitmap()->Assign(*Picture(2, 2, 0xFF00FF00));
      Set.Post();
    }
    Set.First();
    EXPECT_TRUE(Image->GetBitmap()->IsEmpty());
    EXPECT_NE(Image->GetPictureError(), "");
    Source->SetDataSet(nullptr);
  }
}

TEST_F(DBControls, APictureChangeOnAReadOnlyDataSetChangesNothing) {
  TMemDataSet Set(NameAndPicture());
  std::ostringstream Png;
  ASSERT_TRUE(TkoImageCodec::Create()->SaveToStream(Png, *Picture(2, 2, 0xFF0000FF), "png", ""));
  Set.AppendRow({"a", Png.str()});
  Set.Open();
  Set.SetReadOnly(true);
  Source->SetDataSet(&Set);
  auto* Image = AddBound<TkoDBImage>("Picture", 10);
  ASSERT_EQ(Image->GetBitmap()->GetWidth(), 2);
  EXPECT_NO_THROW(Image->GetBitmap()->Assign(*Picture(5, 5, 0xFFFF0000)));
  EXPECT_EQ(Set.GetState(), TDataSetState::dsBrowse);
  EXPECT_EQ(Set.FieldByName("Picture").GetText(), Png.str());
  EXPECT_EQ(Image->GetBitmap()->GetWidth(), 2);  // the field's picture again
  // Loading a form with a bound image raises nothing either.
  Image->BeginLoading();
  EXPECT_NO_THROW(Image->GetBitmap()->Assign(*Picture(3, 3, 0xFFFF0000)));
  Image->Loaded();
  Source->SetDataSet(nullptr);
}

TEST_F(DBControls, AnImageOnATextFieldStaysClearAndWritesNothing) {
  UseTable({"text"});
  auto* Image = AddBound<TkoDBImage>("Name", 10);
  EXPECT_TRUE(Image->GetBitmap()->IsEmpty());
  Image->GetBitmap()->Assign(*Picture(2, 2, 0xFFFF0000));
  EXPECT_EQ(Table->GetState(), TDataSetState::dsBrowse);
  EXPECT_EQ(Table->FieldByName("Name").GetText(), "text");
}

TEST_F(DBControls, FreeingTheDataSourceClearsItInEveryControl) {
  UseTable({"a"});
  auto* Label = AddBound<TkoDBLabel>("Name", 10);
  auto* Image = AddBound<TkoDBImage>("Picture", 40);
  auto* Box = AddBound<TkoDBTextBox>("Name", 80);
  TkoPersistent::Free(Source);
  Source = nullptr;
  EXPECT_EQ(Label->GetDataSource(), nullptr);
  EXPECT_EQ(Image->GetDataSource(), nullptr);
  EXPECT_EQ(Box->GetDataSource(), nullptr);
  EXPECT_EQ(Label->GetText(), u"");
}

}  // namespace
}  // namespace ko::controls_test
