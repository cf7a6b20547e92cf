// SPDX-License-Identifier: MIT
// Dropping down a long choice in a real window grows about linearly with its items: a
// string combo box, a combo box of item objects, and a popup box, whose choices a menu of
// the desktop would make a widget each of.
#include <gtk/gtk.h>

#include <functional>
#include <string>

#include "tests/platform/window/window_test_support.h"
#include "tests/support/scaling.h"
#include "tests/support/test_fonts.h"
#include "vector/controls/boxes/popup_box.h"
#include "vector/controls/library_startup.h"
#include "vector/controls/lists/string_lists.h"
#include "vector/core/objects/wide_strings.h"

namespace ko::window_test {
namespace {

class PopupScalingTest : public WindowFixture {
 protected:
  void SetUp() override {
    UseTestFonts();
    StartVectorLibrary();
    WindowFixture::SetUp();
  }
  void TearDown() override {
    WindowFixture::TearDown();
    StopVectorLibrary();
  }
  // Whether a desktop menu shows on the screen.
  static bool MenuMapped() {
    GList* Windows = gtk_window_list_toplevels();
    bool Mapped = false;
    for (GList* It = Windows; It; It = It->next) {
      GtkWidget* Child = gtk_bin_get_child(GTK_BIN(It->data));
      Mapped = Mapped || (Child && GTK_IS_MENU(Child) && gtk_widget_get_mapped(Child));
    }
    g_list_free(Windows);
    return Mapped;
  }
  // Adds Box to the scene, opens its choice with Open, waits until it shows (Popup's
  // window painted, or else a desktop menu mapped), closes it and frees the box.
  void OpenOnce(TkoVisualObject* Box, const std::function<void()>& Open, const std::function<TkoPopup*()>& Popup) {
    Box->SetBounds(20, 20, 120, 23);
    Box->SetParent(Root);
    Open();
    if (TkoPopup* Shown = Popup()) {
      ASSERT_TRUE(WaitUntilOpen(*Shown));
      Shown->SetIsOpen(false);
    } else {
      EXPECT_TRUE(PumpUntil(MenuMapped, 120000)) << "nothing opened";
    }
    TkoPersistent::Free(Box);
  }
  static std::u16string Text(int Index) { return u"Language " + Utf8ToWide(std::to_string(Index)); }
};

TEST_F(PopupScalingTest, DroppingDownALongChoiceIsLinearInItsItems) {
  struct Case {
    const char* What;
    int Count;
    std::function<void(int)> Run;
  };
  const Case Cases[] = {
      {"a string combo box", 5000,
       [&](int Count) {
         auto* Combo = new TkoStringComboBox(nullptr);
         TkoWideStringList Items;
         for (int I = 0; I < Count; ++I) Items.Add(Text(I));
         Combo->SetItems(Items);
         Combo->SetItemIndex(Count / 2);
         OpenOnce(
             Combo, [&] { Combo->DropDown(); }, [&] { return Combo->GetPopup(); });
       }},
      {"a combo box of items", 5000,
       [&](int Count) {
         auto* Combo = new TkoComboBox(nullptr);
         for (int I = 0; I < Count; ++I) {
           auto* Item = new TkoListBoxItem(nullptr);
           Item->SetText(Text(I));
           Combo->AddObject(Item);
         }
         Combo->SetItemIndex(Count / 2);
         OpenOnce(
             Combo, [&] { Combo->DropDown(); }, [&] { return Combo->GetPopup(); });
       }},
      {"a popup box", 500,
       [&](int Count) {
         auto* Box = new TkoPopupBox(nullptr);
         for (int I = 0; I < Count; ++I) Box->GetItems()->Add(Text(I));
         Box->SetItemIndex(Count / 2);
         OpenOnce(
             Box, [&] { Box->Click(); }, [&] { return Box->GetDropDown() ? Box->GetDropDown()->GetPopup() : nullptr; });
       }},
  };
  for (const Case& C : Cases) test::ExpectLinearScaling(C.What, C.Run, C.Count, {2.0, std::int64_t{256} << 20});
}

}  // namespace
}  // namespace ko::window_test
