// SPDX-License-Identifier: MIT
// The expander (folding through its header button, its body, "ContentSize" in streams)
// and the popup box (its choices offered through the fake services' menu, or dropped down
// as rows in a fake popup window when a menu would be too long) on a scene.
#include "vector/controls/boxes/expander.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/support/fake_event_loop.h"
#include "tests/support/fake_platform_services.h"
#include "tests/support/fake_popup_window.h"
#include "tests/vector/controls/buttons/controls_test_support.h"
#include "vector/controls/boxes/check_box.h"
#include "vector/controls/boxes/popup_box.h"
#include "vector/controls/buttons/button.h"
#include "vector/controls/lists/string_lists.h"
#include "vector/core/objects/object_stream.h"
#include "vector/core/objects/wide_strings.h"
#include "vector/core/streams/stream_text.h"
#include "vector/core/visual/input_events.h"
#include "vector/host/canvas/cairo_canvas.h"

namespace ko::controls_test {
namespace {

using ExpanderTest = ControlsTest;

// Writes Source through the text form of a stream and reads it into a fresh instance.
template <class T>
TkoOwned<T> ThroughStream(T& Source) {
  const TkoStreamComponent Back = ReadTextComponentStream(WriteTextComponentStream(WriteComponentRecord(Source)));
  TkoOwned<T> Read(new T(nullptr));
  TkoObjectReader({}).ReadRoot(*Read, Back);
  return Read;
}

TEST_F(ExpanderTest, FoldingKeepsTheBodyHeightAndChildrenFoldWithIt) {
  auto* Expander = Add<TkoExpander>(10, 10, 130, 125);
  auto* Child = new TkoButton(nullptr);
  Child->SetParent(Expander);
  ASSERT_EQ(Child->GetParent(), Expander->GetContent());
  EXPECT_EQ(Expander->GetContent()->GetHeight(), 100);  // below the 25 of the header

  // A click on the header button folds it down to the header.
  ClickAt(20, 20);
  EXPECT_FALSE(Expander->GetIsExpanded());
  EXPECT_EQ(Expander->GetHeight(), 25);
  EXPECT_FALSE(Expander->GetContent()->GetVisible());
  EXPECT_EQ(Expander->GetContent()->GetHeight(), 100);

  ClickAt(20, 20);
  EXPECT_TRUE(Expander->GetIsExpanded());
  EXPECT_EQ(Expander->GetHeight(), 125);
  EXPECT_TRUE(Expander->GetContent()->GetVisible());
}

TEST_F(ExpanderTest, ClearingTheHeaderCheckDisablesTheBody) {
  auto* Expander = Add<TkoExpander>(10, 10, 130, 125);
  Expander->SetShowCheck(true);
  int Changes = 0;
  Expander->SetOnCheckChange(TkoNotifyEvent([&](TkoPersistent*) { ++Changes; }));
  ClickAt(10 + 24 + 9, 10 + 4 + 9);  // the header's check box
  EXPECT_FALSE(Expander->GetIsChecked());
  EXPECT_FALSE(Expander->GetContent()->GetEnabled());
  EXPECT_EQ(Changes, 1);
  Expander->SetIsChecked(true);
  EXPECT_TRUE(Expander->GetContent()->GetEnabled());
}

TEST_F(ExpanderTest, TheBodyHeightAndChildrenSurviveAStreamEvenWhenFolded) {
  auto* Expander = Add<TkoExpander>(10, 10, 130, 90.5f);
  auto* Child = new TkoButton(nullptr);
  Child->SetName("Inside");
  Child->SetParent(Expander);
  Expander->SetIsExpanded(false);
  const TkoOwned<TkoExpander> Read = ThroughStream(*Expander);
  EXPECT_FALSE(Read->GetIsExpanded());
  EXPECT_EQ(Read->GetContent()->GetHeight(), 65.5f);
  ASSERT_EQ(Read->GetContent()->GetChildrenCount(), 1);
  EXPECT_EQ(Read->GetContent()->GetChild(0)->GetName(), "Inside");
}

TEST_F(ExpanderTest, AContentSizeThatIsNoNumberIsAStreamError) {
  const TkoOwned<TkoExpander> Source(new TkoExpander(nullptr));
  std::string Text = WriteTextComponentStream(WriteComponentRecord(*Source));
  const size_t At = Text.find("ContentSize = '");
  ASSERT_NE(At, std::string::npos) << Text;
  Text.insert(At + 15, "x");
  TkoOwned<TkoExpander> Read(new TkoExpander(nullptr));
  EXPECT_THROW(TkoObjectReader({}).ReadRoot(*Read, ReadTextComponentStream(Text)), EReadError);
}

class PopupBoxTest : public ControlsTest {
 protected:
  TkoPopupBox* MakeBox(std::initializer_list<const char16_t*> Items) {
    auto* Box = Add<TkoPopupBox>(20, 40, 100, 21);
    for (const char16_t* Item : Items) Box->GetItems()->Add(Item);
    Box->SetOnChange(TkoNotifyEvent([this](TkoPersistent*) { ++Changes; }));
    return Box;
  }
  TkoFakePlatformServices Services;
  int Changes = 0;
};

TEST_F(PopupBoxTest, AClickOffersTheItemsAndTheChosenOneIsShown) {
  TkoPopupBox* Box = MakeBox({u"Größe ✓", u"a_b", u"Third"});
  Box->SetItemIndex(2);
  Changes = 0;
  ClickAt(30, 50);
  ASSERT_EQ(Services.Menus.size(), 1u);
  TkoRecordingPopupMenu& Menu = *Services.Menus[0];
  ASSERT_EQ(Menu.Shown.size(), 1u);
  const auto& Items = Menu.Shown[0].Items;
  ASSERT_EQ(Items.size(), 3u);
  // Captions keep every character; the current choice is checked.
  EXPECT_EQ(Items[0].Caption, u"Größe ✓");
  EXPECT_EQ(Items[1].Caption, u"a_b");
  EXPECT_FALSE(Items[1].Mnemonic);
  EXPECT_EQ(std::vector<bool>({Items[0].Checked, Items[1].Checked, Items[2].Checked}),
            std::vector<bool>({false, false, true}));
  // Centred on the box: 3 entries of 20, half of them above its middle (21 / 2 - 30,
  // truncated).
  const TkoPoint Corner = Scene->LocalToScreen({20, 40 - 19});
  EXPECT_EQ(Menu.Shown[0].X, static_cast<int32_t>(Corner.X));
  EXPECT_EQ(Menu.Shown[0].Y, static_cast<int32_t>(Corner.Y));

  Menu.Choose(u"Größe ✓");
  EXPECT_EQ(Box->GetItemIndex(), 0);
  EXPECT_EQ(Box->GetText(), u"Größe ✓");
  EXPECT_EQ(Changes, 1);
}

TEST_F(PopupBoxTest, ItemIndexAndTextOnlyEverNameAnItem) {
  TkoPopupBox* Box = MakeBox({u"One", u"Two"});
  struct Case {
    const char* What;
    int32_t Index;
    int32_t Expected;
    const char16_t* Text;
    int ChangesAfter;
  };
  for (const Case& C : {Case{"an item", 1, 1, u"Two", 1}, Case{"past the end, refused", 2, 1, u"Two", 1},
                        Case{"far past the end, refused", 99, 1, u"Two", 1}, Case{"none", -1, -1, u"", 2},
                        Case{"below none", -5, -1, u"", 2}}) {
    SCOPED_TRACE(C.What);
    Box->SetItemIndex(C.Index);
    EXPECT_EQ(Box->GetItemIndex(), C.Expected);
    EXPECT_EQ(Box->GetText(), C.Text);
    EXPECT_EQ(Changes, C.ChangesAfter);
  }
  // Text selects the item of that text, or nothing, without OnChange.
  Box->SetText(u"One");
  EXPECT_EQ(Box->GetItemIndex(), 0);
  Box->SetText(u"Nine");
  EXPECT_EQ(Box->GetItemIndex(), -1);
  EXPECT_EQ(Box->GetText(), u"");
  EXPECT_EQ(Changes, 2);
}

TEST_F(PopupBoxTest, AnEmptyBoxOpensAnEmptyMenuAndTheStreamKeepsTheChoice) {
  TkoPopupBox* Empty = MakeBox({});
  ClickAt(30, 50);
  ASSERT_EQ(Services.Menus.size(), 1u);
  EXPECT_TRUE(Services.Menus[0]->Shown.at(0).Items.empty());
  EXPECT_EQ(Empty->GetItemIndex(), -1);
  TkoPersistent::Free(Empty);

  TkoPopupBox* Box = MakeBox({u"Zürich", u"Bern"});
  Box->SetItemIndex(0);
  const TkoOwned<TkoPopupBox> Read = ThroughStream(*Box);
  EXPECT_EQ(Read->GetItems()->GetCount(), 2);
  EXPECT_EQ(Read->GetItemIndex(), 0);
  EXPECT_EQ(Read->GetText(), u"Zürich");
}

TEST_F(PopupBoxTest, MoreItemsThanAMenuHoldsDropDownAsRowsThatChooseForTheBox) {
  TkoFakeEventLoop Loop;
  SetEventLoop(&Loop);
  TFakePopupWindows Windows;
  TkoPopupBox* Box = MakeBox({});
  constexpr int Count = 1000;
  for (int I = 0; I < Count; ++I) Box->GetItems()->Add(u"c" + Utf8ToWide(std::to_string(I)));
  Box->SetItemIndex(700);
  // A key in the open list's window, as the window hands it on.
  const auto PopupKey = [&](uint16_t Code) { Windows.Last->GetScene().KeyDown(Code, NoShift); };
  Changes = 0;
  ClickAt(30, 50);
  EXPECT_TRUE(Services.Menus.empty()) << "no menu of a widget per item";
  TkoStringComboBox* DropDown = Box->GetDropDown();
  ASSERT_NE(DropDown, nullptr);
  ASSERT_TRUE(DropDown->GetPopup()->GetIsOpen());
  ASSERT_NE(Windows.Last, nullptr);
  TkoComboListBox* List = DropDown->GetListBox();
  EXPECT_LT(List->GetContent()->GetChildrenCount(), 50) << "items only for the rows in view";
  // The choice is selected and shown, below the box.
  EXPECT_EQ(List->GetItemIndex(), 700);
  const TkoListBoxItem* Chosen = List->GetSelected();
  ASSERT_NE(Chosen, nullptr);
  const float Top = Chosen->GetPosition()->GetY() + List->GetContent()->GetPosition()->GetY();
  EXPECT_GE(Top, List->GetViewport()->GetPosition()->GetY());
  EXPECT_LE(Top + Chosen->GetHeight(),
            List->GetViewport()->GetPosition()->GetY() + List->GetViewport()->GetHeight() + 0.5f);
  EXPECT_EQ(Windows.Last->Bounds.Top, static_cast<int32_t>(Scene->LocalToScreen({20, 40 + 21}).Y));
  EXPECT_EQ(Changes, 0);
  // The moving keys and a typed letter choose for the box; Escape takes that back.
  PopupKey(VK_DOWN);
  EXPECT_EQ(Box->GetItemIndex(), 701);
  EXPECT_EQ(Box->GetText(), u"c701");
  EXPECT_EQ(Changes, 1);
  PopupKey(VK_ESCAPE);
  EXPECT_FALSE(DropDown->GetPopup()->GetIsOpen());
  EXPECT_EQ(Box->GetItemIndex(), 700);
  EXPECT_EQ(Box->GetText(), u"c700");
  Loop.RunIdle();
  // Items changed since are offered the next time; Enter keeps the choice.
  Box->GetItems()->Put(0, u"first");
  Box->SetItemIndex(1);
  ClickAt(30, 50);
  ASSERT_TRUE(DropDown->GetPopup()->GetIsOpen());
  PopupKey(VK_HOME);
  PopupKey(VK_RETURN);
  EXPECT_FALSE(DropDown->GetPopup()->GetIsOpen());
  EXPECT_EQ(Box->GetText(), u"first");
  // Hidden and never streamed: the box keeps its look and its stream.
  EXPECT_FALSE(DropDown->GetVisible());
  const TkoOwned<TkoPopupBox> Read = ThroughStream(*Box);
  EXPECT_EQ(Read->GetItems()->GetCount(), Count);
  EXPECT_EQ(Read->GetDropDown(), nullptr);
  TkoPersistent::Free(Box);
  Loop.RunIdle();
  SetEventLoop(nullptr);
}

TEST_F(ExpanderTest, AnExpanderAndPopupBoxAreDrawn) {
  for (const float Scale : {1.f, 1.5f}) {
    SCOPED_TRACE(Scale);
    Root->GetScale()->SetPoint({Scale, Scale});
    auto* Expander = Add<TkoExpander>(8, 8, 130, 100);
    Expander->SetText(u"Expander");
    Expander->SetShowCheck(true);
    auto* Box = new TkoPopupBox(nullptr);
    Box->GetItems()->Add(u"Choice");
    Box->SetItemIndex(0);
    Box->SetBounds(10, 10, 100, 21);
    Box->SetParent(Expander);
    auto* Folded = Add<TkoExpander>(150, 8, 130, 100);
    Folded->SetText(u"Folded");
    Folded->SetIsExpanded(false);
    Window->Paint();
    const std::filesystem::path Folder = std::filesystem::path(ZENTARO_BINARY_DIR) / "screenshots" / "lists";
    std::filesystem::create_directories(Folder);
    const std::string Name = Scale == 1 ? "expander.png" : "expander_150.png";
    EXPECT_TRUE(Scene->GetBackBuffer().SaveToFile((Folder / Name).string()));
    auto Pixel = [&](float X, float Y) {
      return TkoCanvasCairo::GetBitmapScanline(Scene->GetBackBuffer(),
                                               static_cast<int32_t>(Y * Scale))[static_cast<int32_t>(X * Scale)] |
             0xFF000000u;
    };
    // The body is drawn below the unfolded header, not below the folded one.
    EXPECT_NE(Pixel(60, 90), Pixel(200, 90));
    TkoPersistent::Free(Expander);
    TkoPersistent::Free(Folded);
    Window->Paint();
  }
}

}  // namespace
}  // namespace ko::controls_test
