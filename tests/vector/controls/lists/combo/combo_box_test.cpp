// SPDX-License-Identifier: MIT
// The combo boxes on the default style in a scene in a fake window, their list dropping
// down in a fake popup window: opening and closing by clicks, choosing by click, keys and
// wheel, OnChange, the selected item drawn in the box, the items streamed as the box's
// children, and a box freed while its list is open. Drawn to build/screenshots/lists/.
#include "vector/controls/lists/combo_box.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>

#include "tests/vector/controls/buttons/controls_test_support.h"
#include "tests/support/class_round_trip.h"
#include "tests/support/fake_event_loop.h"
#include "tests/support/fake_popup_window.h"
#include "vector/core/base/unicode.h"
#include "vector/core/objects/class_registry.h"
#include "vector/core/values/brush.h"
#include "vector/host/canvas/cairo_canvas.h"
#include "vector/host/shapes/shape.h"

namespace ko::controls_test {
namespace {

constexpr uint16_t VkEnd = 35, VkHome = 36, VkLeft = 37, VkUp = 38, VkRight = 39, VkDown = 40;

// The box at (20, 20), 100 x 23; its list opens below it, 100 wide.
constexpr float BoxX = 20, BoxY = 20, BoxW = 100, BoxH = 23;

class ComboBoxTest : public ControlsTest {
 protected:
  ComboBoxTest() { SetEventLoop(&Loop); }
  ~ComboBoxTest() override {
    Loop.RunIdle();
    SetEventLoop(nullptr);
  }

  template <class T = TkoComboBox>
  T* MakeCombo(std::initializer_list<const char16_t*> Texts) {
    auto* Combo = new T(nullptr);
    for (const char16_t* Text : Texts) AddItem(*Combo, Text);
    Place(*Combo, BoxX, BoxY, BoxW, BoxH);
    return Combo;
  }
  static TkoListBoxItem* AddItem(TkoComboBox& Combo, const std::u16string& Text) {
    auto* Item = new TkoListBoxItem(nullptr);
    Item->SetText(Text);
    Combo.AddObject(Item);
    return Item;
  }
  void Watch(TkoComboBox& Combo) {
    Combo.SetOnChange(TkoNotifyEvent::Handler([this](TkoPersistent* Sender) {
      ++Changes;
      LastSender = Sender;
    }));
  }
  // A click in the open popup's own scene, at its window's client point.
  void ClickInPopup(float X, float Y) {
    ASSERT_NE(Windows.Last, nullptr);
    TkoCustomScene& PopupScene = Windows.Last->GetScene();
    PopupScene.MouseMove(NoShift, X, Y);
    PopupScene.MouseDown(TkoMouseButton::mbLeft, NoShift, X, Y);
    PopupScene.MouseMove(LeftHeld, X, Y);
    PopupScene.MouseUp(TkoMouseButton::mbLeft, NoShift, X, Y);
  }
  static std::filesystem::path ScreenshotFolder() {
    const std::filesystem::path Folder = std::filesystem::path(ZENTARO_BINARY_DIR) / "screenshots" / "lists";
    std::filesystem::create_directories(Folder);
    return Folder;
  }
  // The lightest channel sum in a rectangle of the back buffer: item text is near white.
  static int Brightest(TkoBitmap& Picture, int Left, int Top, int Right, int Bottom) {
    int Best = 0;
    for (int Y = Top; Y < Bottom; ++Y) {
      const uint32_t* Row = TkoCanvasCairo::GetBitmapScanline(Picture, Y);
      for (int X = Left; X < Right; ++X)
        Best = std::max(Best, static_cast<int>((Row[X] & 0xFF) + ((Row[X] >> 8) & 0xFF) + ((Row[X] >> 16) & 0xFF)));
    }
    return Best;
  }

  TkoFakeEventLoop Loop;
  TFakePopupWindows Windows;
  int Changes = 0;
  TkoPersistent* LastSender = nullptr;
};

TEST_F(ComboBoxTest, EachClassIsRegisteredAndFindsItsStyle) {
  struct Case {
    const char* Class;
    const char* Category;
  };
  for (const Case& C : {Case{"TkoComboBox", "Lists"}, Case{"TkoHudComboBox", "HUD"}}) {
    SCOPED_TRACE(C.Class);
    const TkoClassInfo* Class = FindClass(C.Class);
    ASSERT_NE(Class, nullptr);
    bool InCategory = false;
    for (const auto& [Category, Registered] : CategoryRegistry())
      InCategory = InCategory || (Registered == Class && Category == C.Category);
    EXPECT_TRUE(InCategory);
    ExpectPublishedPropertiesRoundTrip(*Class);
  }
  EXPECT_EQ(FindClass("TkoComboListBox"), nullptr) << "only a combo box makes its list";

  struct Made {
    TkoComboBox* Combo;
    const char* Background;  // the fill of the box's "background"
    const char* ListStyle;
  };
  const Made Boxes[] = {{MakeCombo({u"a"}), "#FF404146", ""},
                        {MakeCombo<TkoHudComboBox>({u"a"}), "#C0202124", "hudcombolistboxstyle"}};
  for (const auto& [Combo, Background, ListStyle] : Boxes) {
    SCOPED_TRACE(Combo->GetClassInfo().Name);
    auto* Frame = dynamic_cast<TkoShape*>(Combo->FindResource("background"));
    ASSERT_NE(Frame, nullptr);
    EXPECT_EQ(Frame->GetFill()->GetColor(), Background);
    EXPECT_NE(dynamic_cast<TkoContent*>(Combo->FindResource("content")), nullptr);
    EXPECT_EQ(Combo->GetListBox()->GetResource(), ListStyle);
    EXPECT_EQ(Combo->ItemClassName(), "TkoListBoxItem");
    // The popup sits hidden beside the box; the list fills it and keeps its highlight.
    EXPECT_EQ(Combo->GetPopup()->GetParent(), Root);
    EXPECT_FALSE(Combo->GetPopup()->GetVisible());
    EXPECT_EQ(Combo->GetListBox()->GetParent(), Combo->GetPopup());
    EXPECT_FALSE(Combo->GetListBox()->GetCanFocused());
    EXPECT_FALSE(Combo->GetListBox()->GetHideSelectionUnfocused());
    EXPECT_EQ(Combo->GetSelected()->ComboBox(), Combo);
    TkoPersistent::Free(Combo);
  }
}

TEST_F(ComboBoxTest, AClickDropsTheListDownBelowTheBoxAndAnotherClosesIt) {
  TkoComboBox* Combo = MakeCombo({u"One", u"Two", u"Three"});
  Watch(*Combo);
  Combo->SetItemIndex(1);
  Changes = 0;
  // 1. A click on the box opens the popup below it: 8 rows of the box's height less 4,
  // inside the list's frame of 1 above and below.
  ClickAt(BoxX + 50, BoxY + 10);
  ASSERT_TRUE(Combo->GetPopup()->GetIsOpen());
  TkoFakePopupWindow* Opened = Windows.Last;
  ASSERT_NE(Opened, nullptr);
  EXPECT_TRUE(Opened->Shown);
  EXPECT_TRUE(Opened->ClosesOnClickOutside);
  EXPECT_EQ(Opened->Bounds, (TkoIntRect{20, 43, 120, 197}));
  EXPECT_EQ(Combo->GetListBox()->GetScene(), static_cast<ImuScene*>(&Opened->GetScene()));
  EXPECT_FLOAT_EQ(Combo->GetListBox()->GetWidth(), BoxW);
  // 2. A second click only closes it: the selection stays and nobody is told.
  ClickAt(BoxX + 50, BoxY + 10);
  EXPECT_FALSE(Combo->GetPopup()->GetIsOpen());
  EXPECT_EQ(Combo->GetPopup()->GetParent(), Root);
  EXPECT_EQ(Combo->GetItemIndex(), 1);
  EXPECT_EQ(Changes, 0);
  // 3. A fixed item height sets the popup's height; an empty box opens an empty popup.
  Combo->GetListBox()->SetItemHeight(20);
  Combo->SetDropDownCount(3);
  EXPECT_FLOAT_EQ(Combo->DropDownHeight(), 60);
  Combo->SetDropDownCount(-4);  // at least one row
  EXPECT_FLOAT_EQ(Combo->DropDownHeight(), 20);
  Combo->Clear();
  EXPECT_EQ(Combo->GetCount(), 0);
  Combo->DropDown();
  EXPECT_TRUE(Combo->GetPopup()->GetIsOpen());
  Combo->DropDown();
}

TEST_F(ComboBoxTest, TheDroppedListShowsWholeRows) {
  struct Case {
    const char* Name;
    bool Hud;
    int Items;
    int32_t DropDownCount;
    float ItemHeight;  // 0: the items' own height of 19
    float Rows;        // the rows the viewport shows
  };
  const Case Cases[] = {
      {"more items than rows", false, 12, 8, 0, 8},
      {"on the HUD", true, 12, 8, 0, 8},
      {"a fixed item height", false, 12, 5, 24, 5},
      {"fewer items than rows", false, 2, 4, 0, 4},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    TkoComboBox* Combo = C.Hud ? MakeCombo<TkoHudComboBox>({}) : MakeCombo({});
    for (int I = 0; I < C.Items; ++I) AddItem(*Combo, u"Item " + Utf8ToWide(std::to_string(I)));
    Combo->SetDropDownCount(C.DropDownCount);
    Combo->GetListBox()->SetItemHeight(C.ItemHeight);
    Combo->DropDown();
    ASSERT_TRUE(Combo->GetPopup()->GetIsOpen());
    const TkoVisualObject* Viewport = Combo->GetListBox()->GetViewport();
    ASSERT_NE(Viewport, nullptr);
    EXPECT_FLOAT_EQ(Viewport->GetHeight(), C.Rows * (C.ItemHeight > 0 ? C.ItemHeight : 19));
    Combo->DropDown();
    TkoPersistent::Free(Combo);
  }
}

TEST_F(ComboBoxTest, ThePopupFollowsTheBoxAndTheDesignerShowsItInPlace) {
  TkoComboBox* Combo = MakeCombo({u"a", u"b"});
  auto* Panel = new TkoVisualObject(nullptr);
  Panel->SetParent(Root);
  Combo->SetParent(Panel);
  EXPECT_EQ(Combo->GetPopup()->GetParent(), Panel);
  // Selecting an item in the designer shows the list below the box, and again hides it.
  ASSERT_TRUE(Combo->GetPopup()->GetDesignHide());
  Combo->GetListBox()->GetItem(1)->DesignSelect();
  EXPECT_FALSE(Combo->GetPopup()->GetDesignHide());
  EXPECT_EQ(Combo->GetPopup()->GetParentedRect(), (TkoRect{BoxX, BoxY + BoxH, BoxX + BoxW, BoxY + BoxH + 8 * 19}));
  EXPECT_EQ(Combo->GetItemIndex(), 1);
  Combo->GetListBox()->GetItem(0)->DesignInsert();
  EXPECT_TRUE(Combo->GetPopup()->GetDesignHide());
}

TEST_F(ComboBoxTest, AClickOnAnItemChoosesItAndClosesTheList) {
  TkoComboBox* Combo = MakeCombo({u"One", u"Two", u"Three"});
  Watch(*Combo);
  ClickAt(BoxX + 50, BoxY + 10);
  ASSERT_TRUE(Combo->GetPopup()->GetIsOpen());
  // Rows of 19 below the list frame's 1 of padding: row 2 spans 39..58.
  ClickInPopup(40, 48);
  EXPECT_EQ(Combo->GetItemIndex(), 2);
  EXPECT_EQ(Changes, 1);
  EXPECT_EQ(LastSender, Combo);
  EXPECT_FALSE(Combo->GetPopup()->GetIsOpen());
  // Below the last item: no choice, but the list closes all the same.
  ClickAt(BoxX + 50, BoxY + 10);
  ClickInPopup(40, 120);
  EXPECT_EQ(Combo->GetItemIndex(), 2);
  EXPECT_EQ(Changes, 1);
  EXPECT_FALSE(Combo->GetPopup()->GetIsOpen());
}

TEST_F(ComboBoxTest, KeysAndTheWheelMoveTheSelectionAndEveryChangeIsTold) {
  TkoComboBox* Combo = MakeCombo({u"a", u"b", u"c", u"d"});
  Combo->SetFocus();
  Watch(*Combo);
  struct Case {
    int32_t From;
    uint16_t Key;
    int32_t To;
  };
  const Case Cases[] = {
      {1, VkEnd, 3},  {2, VkHome, 0}, {2, VkLeft, 1}, {0, VkLeft, 0},  {2, VkUp, 1},
      {-1, VkUp, 0},  {1, VkRight, 2}, {3, VkRight, 3}, {1, VkDown, 2}, {-1, VkDown, 0},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(testing::Message() << C.From << " key " << C.Key);
    Combo->SetItemIndex(C.From);
    Changes = 0;
    EXPECT_EQ(Key(C.Key), 0) << "the key is consumed";
    EXPECT_EQ(Combo->GetItemIndex(), C.To);
  }
  EXPECT_EQ(Key('A'), 'A') << "other keys pass on";
  // The same index again is still a change to tell.
  Changes = 0;
  Combo->SetItemIndex(3);
  Combo->SetItemIndex(3);
  EXPECT_EQ(Changes, 2);
  EXPECT_EQ(LastSender, Combo);
  // The wheel: down moves on, up moves back; past either end nothing.
  bool Handled = false;
  Combo->MouseWheel(NoShift, -120, Handled);
  EXPECT_TRUE(Handled);
  EXPECT_EQ(Combo->GetItemIndex(), 3);
  Combo->MouseWheel(NoShift, 120, Handled);
  EXPECT_EQ(Combo->GetItemIndex(), 2);
  // Without items no key is taken.
  Combo->Clear();
  EXPECT_EQ(Key(VkDown), VkDown);
}

TEST_F(ComboBoxTest, AnIndexPastTheLastItemIsRefusedAndBelowZeroSelectsNothing) {
  TkoComboBox* Combo = MakeCombo({u"a", u"b", u"c"});
  Combo->SetItemIndex(1);
  Watch(*Combo);
  Combo->SetItemIndex(5);
  EXPECT_EQ(Combo->GetItemIndex(), 1);
  EXPECT_EQ(Combo->GetListBox()->GetItemIndex(), 1) << "nothing stored";
  EXPECT_EQ(Changes, 0);
  Combo->SetItemIndex(-7);
  EXPECT_EQ(Combo->GetItemIndex(), -1);
  EXPECT_EQ(Combo->GetSelected(), nullptr);
  EXPECT_EQ(Changes, 1);
}

TEST_F(ComboBoxTest, ItemsStreamAsTheBoxsChildrenWithTheirTextsWhole) {
  TkoComboBox* Combo = MakeCombo({u"Gr\u00F6\u00DFe", u"\u2713 fertig", u"\U0001F600"});
  Combo->SetItemIndex(2);
  Combo->SetDropDownCount(5);
  EXPECT_EQ(Combo->GetSelected()->GetParentComponent(), Combo);
  std::ostringstream Text;
  Combo->SaveToStream(Text);
  const std::string Written = Text.str();
  EXPECT_EQ(Written.find("TkoComboListBox"), std::string::npos) << Written;
  EXPECT_EQ(Written.find("TkoPopup"), std::string::npos) << Written;
  std::istringstream In(Written);
  TkoOwned<TkoObject> Copy(LoadObjectFromTextStream(nullptr, In));
  auto* Loaded = dynamic_cast<TkoComboBox*>(Copy.get());
  ASSERT_NE(Loaded, nullptr);
  ASSERT_EQ(Loaded->GetCount(), 3);
  EXPECT_EQ(Loaded->GetListBox()->GetItem(0)->GetText(), u"Gr\u00F6\u00DFe");
  EXPECT_EQ(Loaded->GetListBox()->GetItem(1)->GetText(), u"\u2713 fertig");
  EXPECT_EQ(Loaded->GetListBox()->GetItem(2)->GetText(), u"\U0001F600");
  EXPECT_EQ(Loaded->GetItemIndex(), 2);
  EXPECT_EQ(Loaded->GetDropDownCount(), 5);
  // The binary form too, through a deep copy.
  TkoOwned<TkoObject> Clone(Combo->Clone(nullptr));
  auto* Cloned = dynamic_cast<TkoComboBox*>(Clone.get());
  ASSERT_NE(Cloned, nullptr);
  EXPECT_EQ(Cloned->GetCount(), 3);
  EXPECT_EQ(Cloned->GetItemIndex(), 2);
}

TEST_F(ComboBoxTest, FreeingTheBoxWhileItsListIsOpenClosesAndFreesIt) {
  TkoComboBox* Combo = MakeCombo({u"a", u"b"});
  ClickAt(BoxX + 50, BoxY + 10);
  ASSERT_TRUE(Combo->GetPopup()->GetIsOpen());
  const TkoWeakPtr<TkoPopup> Popup(Combo->GetPopup());
  const TkoWeakPtr<TkoComboListBox> List(Combo->GetListBox());
  const TkoWeakPtr<TkoListBoxItem> Item(Combo->GetSelected());
  TkoPersistent::Free(Combo);
  EXPECT_FALSE(Popup);
  EXPECT_FALSE(List);
  EXPECT_FALSE(Item);
  EXPECT_EQ(Root->GetChildrenCount(), 0);
  Loop.RunIdle();
  EXPECT_EQ(TkoFakePopupWindow::Alive, 0);
  // A box whose chosen item is freed draws no item afterwards.
  TkoComboBox* Other = MakeCombo({u"x", u"y"});
  TkoPersistent::Free(Other->GetSelected());
  Other->Repaint();
  Window->Paint();
  EXPECT_EQ(Other->GetCount(), 1);
}

TEST_F(ComboBoxTest, TheChosenItemIsDrawnInTheBoxAndTheListBelowIt) {
  TkoComboBox* Combo = MakeCombo({u"First", u"Second", u"Third"});
  Combo->SetItemIndex(1);
  Window->Paint();
  const std::filesystem::path Folder = ScreenshotFolder();
  EXPECT_TRUE(Scene->GetBackBuffer().SaveToFile((Folder / "combo_box.png").string()));
  // Text in the content part (x 22..97, y 22..41), none over the arrow.
  EXPECT_GT(Brightest(Scene->GetBackBuffer(), 22, 22, 97, 41), 500);
  Combo->SetItemIndex(-1);
  Window->Paint();
  EXPECT_LT(Brightest(Scene->GetBackBuffer(), 22, 22, 97, 41), 400) << "no item chosen, no text";
  Combo->SetItemIndex(2);

  ClickAt(BoxX + 50, BoxY + 10);
  ASSERT_TRUE(Combo->GetPopup()->GetIsOpen());
  TkoFakePopupWindow* Opened = Windows.Last;
  TkoCustomScene& PopupScene = Opened->GetScene();
  const int32_t W = Opened->Bounds.Right - Opened->Bounds.Left, H = Opened->Bounds.Bottom - Opened->Bounds.Top;
  TkoFakeHostWindow PopupHost(PopupScene);
  PopupScene.AddUpdateRect({0, 0, static_cast<float>(W), static_cast<float>(H)});
  PopupHost.Invalidated.push_back({0, 0, W, H});
  PopupHost.Paint();
  EXPECT_TRUE(PopupScene.GetBackBuffer().SaveToFile((Folder / "combo_box_list.png").string()));
  // Each of the three rows shows its text.
  for (int Row = 0; Row < 3; ++Row)
    EXPECT_GT(Brightest(PopupScene.GetBackBuffer(), 4, 1 + 19 * Row, 80, 19 + 19 * Row), 500) << Row;
  Combo->DropDown();
  // The HUD box too, whose list was styled before it had items.
  TkoPersistent::Free(Combo);
  TkoHudComboBox* Hud = MakeCombo<TkoHudComboBox>({u"First", u"Second"});
  Hud->SetItemIndex(1);
  Window->Paint();
  EXPECT_GT(Brightest(Scene->GetBackBuffer(), 22, 22, 97, 41), 500);
  // At an uneven scale the item stays inside the box's content part.
  Root->GetScale()->SetPoint({1.5f, 1.5f});
  Window->Paint();
  EXPECT_TRUE(Scene->GetBackBuffer().SaveToFile((Folder / "combo_box_150.png").string()));
  EXPECT_GT(Brightest(Scene->GetBackBuffer(), 33, 33, 145, 61), 500);
}

}  // namespace
}  // namespace ko::controls_test
