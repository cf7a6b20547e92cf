// SPDX-License-Identifier: MIT
// The picture list on the default style in a scene in a fake window: which files it takes,
// a folder at once, the first picture selected and told, thumbnails decoded by the workers
// and handed back through the fake event loop drained by hand, Clear with thumbnails in
// flight, and a list drawn to build/screenshots/piclist/.
#include "vector/controls/lists/image_list_box.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "tests/controls/basic/controls_test_support.h"
#include "tests/support/class_round_trip.h"
#include "tests/support/fake_event_loop.h"
#include "vector/core/objects/class_registry.h"
#include "vector/core/objects/library_context.h"
#include "vector/core/values/bitmap.h"
#include "vector/host/canvas/cairo_canvas.h"
#include "vector/host/codec/image_codec.h"
#include "vector/host/shapes/text_shape.h"

namespace ko::controls_test {
namespace {

namespace fs = std::filesystem;

// Per test, the library's default filter class hook is swapped for the image codec so pictures can
// be saved and decoded, and a fresh folder named after the test is made under the temp directory;
// the destructor removes the folder and puts the hook back.
class ImageListBoxTest : public ControlsTest {
 protected:
  ImageListBoxTest() {
    // The old hook is kept so the destructor can restore it; otherwise later tests in the same
    // process would still see the codec.
    Previous_ = LibraryContext().Hooks.DefaultFilterClass;
    LibraryContext().Hooks.DefaultFilterClass = &TkoImageCodec::Create;
    Folder_ = fs::path(testing::TempDir()) /
              ("piclist_" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
    // Clearing first drops files left by an earlier run of the same test, which would change
    // counts such as the three pictures AddFolder expects.
    fs::remove_all(Folder_);
    fs::create_directories(Folder_);
  }
  ~ImageListBoxTest() override {
    fs::remove_all(Folder_);
    LibraryContext().Hooks.DefaultFilterClass = Previous_;
  }

  // A one-colour picture of 400 x 300 saved as Name (the codec picks the format by name).
  std::string WritePicture(const std::string& Name, uint32_t Colour = 0xFF2060C0u) {
    TkoBitmap Picture(400, 300);
    Picture.Clear(Colour);
    const std::string File = (Folder_ / Name).string();
    EXPECT_TRUE(TkoImageCodec().SaveToFile(File, Picture, {}));
    return File;
  }
  std::string WriteText(const std::string& Name) {
    const std::string File = (Folder_ / Name).string();
    // The temporary stream is flushed and closed at the end of the statement, so the file is
    // complete before its name is returned.
    std::ofstream(File) << "not a picture";
    return File;
  }
  // Animation is off so selection and layout are final at once, and every change records its
  // sender in Changes, which tests clear before the step they count.
  template <class T = TkoImageListBox>
  T* MakeList(float Width = 120, float Height = 300) {
    auto* List = new T(nullptr);
    List->SetAnimated(false);
    Place(*List, 10, 10, Width, Height);
    List->SetOnChange(TkoNotifyEvent::Handler([this](TkoPersistent* Sender) { Changes.push_back(Sender); }));
    return List;
  }
  // Yields null when the item at Index is not an image item.
  static TkoImageListBoxItem* Item(TkoImageListBox& List, int32_t Index) {
    return dynamic_cast<TkoImageListBoxItem*>(List.GetItem(Index));
  }
  // A 1 x 1 bitmap is taken as the image's state before any thumbnail was handed to it.
  static bool Untouched(const TkoImage& Image) {
    return Image.GetBitmap()->GetWidth() == 1 && Image.GetBitmap()->GetHeight() == 1;
  }

  TkoFakeEventLoop Loop;
  // LoopScope is declared after Loop, so it is built after the loop it refers to and destroyed
  // before it.
  TkoScopedEventLoop LoopScope{Loop};
  std::vector<TkoPersistent*> Changes;
  fs::path Folder_;

 private:
  TkoFilterClass Previous_ = nullptr;
};

TEST_F(ImageListBoxTest, EachClassIsRegisteredWithItsDefaults) {
  for (const char* Name : {"TkoImageListBox", "TkoHorzImageListBox", "TkoImageListBoxItem"})
    EXPECT_NE(FindClass(Name), nullptr) << Name;
  auto* Vertical = MakeList(120, 300);
  auto* Horizontal = MakeList<TkoHorzImageListBox>(300, 90);
  // Made at the default size of 100 x 100 before being placed.
  EXPECT_EQ(Vertical->GetImageItemHeight(), 100);
  EXPECT_EQ(Vertical->GetListStyle(), TkoListStyle::muListVertical);
  EXPECT_EQ(Horizontal->GetImageItemHeight(), 0);
  EXPECT_EQ(Horizontal->GetItemWidth(), 110);
  EXPECT_EQ(Horizontal->GetListStyle(), TkoListStyle::muListHorizontal);
  // The HUD kinds take the HUD list's style and keep the rest.
  auto* Hud = MakeList<TkoHudImageListBox>(120, 300);
  auto* HudHorizontal = MakeList<TkoHudHorzImageListBox>(300, 90);
  // Both are cast to the common base so the braced list has one element type.
  for (TkoListBox* List : {static_cast<TkoListBox*>(Hud), static_cast<TkoListBox*>(HudHorizontal)})
    EXPECT_EQ(List->GetResource(), "hudlistboxstyle");
  // For each class: it is found, it is listed under the expected category, and its published
  // properties survive a round trip.
  for (const auto& [Name, Category] : {std::pair{"TkoImageListBox", "Ext. Controls"},
                                       {"TkoHorzImageListBox", "Ext. Controls"},
                                       {"TkoHudImageListBox", "HUD"},
                                       {"TkoHudHorzImageListBox", "HUD"},
                                       {"TkoImageListBoxItem", "Items"}}) {
    SCOPED_TRACE(Name);
    const TkoClassInfo* Class = FindClass(Name);
    ASSERT_NE(Class, nullptr);
    bool InCategory = false;
    // Every registry entry is checked and the hits are or-ed together, so a class listed under
    // several categories passes if any one of them matches.
    for (const auto& [Registered, Info] : CategoryRegistry())
      InCategory = InCategory || (Info == Class && Registered == Category);
    EXPECT_TRUE(InCategory);
    ExpectPublishedPropertiesRoundTrip(*Class);
  }
  EXPECT_EQ(HudHorizontal->GetListStyle(), TkoListStyle::muListHorizontal);
  EXPECT_EQ(Hud->GetImageItemHeight(), 100);
}

TEST_F(ImageListBoxTest, AddFileTakesOnlyPictureFilesAndSelectsTheFirstOnce) {
  auto* List = MakeList();
  struct Case {
    std::string Name;
    bool Taken;
  };
  // None of these files exist, so AddFile decides by name alone: A.JPG shows that case is ignored,
  // while a.jp and c.jpgx show that the extension must match exactly, not by prefix.
  const Case Cases[] = {{"notes.txt", false}, {"noextension", false}, {"a.jp", false},
                        {"A.JPG", true},      {"b.png", true},        {"c.jpgx", false}};
  int32_t Expected = 0;
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    List->AddFile((Folder_ / C.Name).string());
    // The bool adds 1 or 0, giving 2 after the table.
    Expected += C.Taken;
    EXPECT_EQ(List->GetCount(), Expected);
  }
  // The first picture was selected and told once; the second kept the selection.
  ASSERT_EQ(Changes.size(), 1u);
  EXPECT_EQ(Changes[0], List->GetItem(0));
  EXPECT_EQ(List->GetItemIndex(), 0);
  EXPECT_EQ(List->GetSelectedFileName(), (Folder_ / "A.JPG").string());
  TkoImageListBoxItem* First = Item(*List, 0);
  // A fresh item has Tag 1 before any paint; the thumbnail test sees 0 once the item has been
  // painted.
  EXPECT_EQ(First->GetTag(), 1);
  EXPECT_FALSE(First->GetStored());
  EXPECT_EQ(First->GetHeight(), 100);
  ASSERT_NE(First->GetImage(), nullptr);
  EXPECT_EQ(First->GetImage()->GetAlign(), TkoAlign::maClient);
  EXPECT_EQ(First->GetImage()->GetPadding()->GetBottom(), 4);
  // With -1 nothing is selected and the name is empty.
  List->SetItemIndex(-1);
  EXPECT_EQ(List->GetSelectedFileName(), "");
}

TEST_F(ImageListBoxTest, AddFolderAddsItsPicturesAndSelectsTheFirst) {
  WritePicture("b.jpg");
  WritePicture("a.png");
  WritePicture("C.JPEG");
  WriteText("readme.txt");
  WriteText("notes.doc");
  // A directory whose name looks like a picture must not be counted, leaving 3 for both spellings
  // of the folder.
  fs::create_directories(Folder_ / "sub.jpg");
  struct Case {
    std::string Folder;
    int32_t Count;
  };
  // A trailing slash gives the same result; an empty path adds nothing and reports no change.
  const Case Cases[] = {{Folder_.string(), 3}, {Folder_.string() + "/", 3}, {"", 0}};
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Folder);
    Changes.clear();
    auto* List = MakeList();
    List->AddFolder(C.Folder);
    EXPECT_EQ(List->GetCount(), C.Count);
    if (C.Count == 0) {
      EXPECT_TRUE(Changes.empty());
    } else {
      EXPECT_EQ(List->GetSelectedFileName(), (Folder_ / "a.png").string());
      EXPECT_EQ(Changes.size(), 1u);
    }
    // Each case frees its list, so the next case counts only its own changes.
    TkoPersistent::Free(List);
  }
}

using TCountingImageList = TCountingLayouts<TkoImageListBox>;

// A large folder is added in one update of the list: one layout pass at the end, not
// several per file (which made adding thousands of files take minutes).
TEST_F(ImageListBoxTest, AddFolderLaysTheListOutOnceAtTheEnd) {
  constexpr int Files = 300;
  for (int I = 0; I < Files; ++I) std::ofstream(Folder_ / ("p" + std::to_string(1000 + I) + ".jpg"));
  auto* List = MakeList<TCountingImageList>();
  const int Before = List->Layouts;
  List->AddFolder(Folder_.string());
  EXPECT_LE(List->Layouts, Before + 2) << "one pass, measured again at most once when the bar comes";
  ASSERT_EQ(List->GetCount(), Files);
  EXPECT_EQ(Item(*List, Files - 1)->GetFileName(), (Folder_ / "p1299.jpg").string());
  // Items are stacked 100 apart: index 299 has its top at 29900.
  EXPECT_EQ(Item(*List, Files - 1)->GetParentedRect().Top, 100.f * (Files - 1));
  ASSERT_EQ(Changes.size(), 1u);
  EXPECT_EQ(Changes[0], List->GetItem(0));
  // Files added one by one wait for one pass before the paint.
  const int AfterFolder = List->Layouts;
  // These are added without a layout pass in between; the single pass comes with the paint below.
  for (int I = 0; I < 20; ++I) List->AddFile((Folder_ / ("more" + std::to_string(I) + ".png")).string());
  EXPECT_EQ(List->Layouts, AfterFolder);
  Window->Paint();
  EXPECT_LE(List->Layouts, AfterFolder + 2);
  // Index 319 (300 + 19) has its top at 31900.
  EXPECT_EQ(Item(*List, Files + 19)->GetParentedRect().Top, 100.f * (Files + 19));
}

TEST_F(ImageListBoxTest, APaintedItemAsksForItsThumbnailOnceAndGetsIt) {
  auto* List = MakeList(120, 300);
  List->SetImageItemHeight(100);
  List->AddFile(WritePicture("one.jpg"));
  List->AddFile(WritePicture("two.png", 0xFF30A040u));
  // The second paint must not ask again: two requests stay pending, not four.
  Window->Paint();
  Window->Paint();
  EXPECT_EQ(Item(*List, 0)->GetTag(), 0);
  EXPECT_EQ(List->GetLoader().GetPendingCount(), 2u);
  // Waits until the workers have posted both results, then runs them on the test thread; RunPosted
  // returns how many it ran.
  ASSERT_TRUE(Loop.WaitForPosted(2));
  EXPECT_EQ(Loop.RunPosted(), 2u);
  EXPECT_EQ(List->GetLoader().GetPendingCount(), 0u);
  // 400 x 300 fitted into the image inside its padding.
  for (int32_t I = 0; I < 2; ++I) {
    TkoImage* Image = Item(*List, I)->GetImage();
    EXPECT_FALSE(Untouched(*Image));
    // The one-pixel allowance covers rounding when 400 x 300 is scaled to the image's width.
    EXPECT_LE(Image->GetBitmap()->GetWidth(), static_cast<int32_t>(Image->GetWidth()) + 1);
  }
  Window->Paint();
  const fs::path Shots = fs::path(ZENTARO_BINARY_DIR) / "screenshots" / "piclist";
  fs::create_directories(Shots);
  EXPECT_TRUE(Scene->GetBackBuffer().SaveToFile((Shots / "image_list_box.png").string()));
  // Painting again asks for nothing more.
  EXPECT_EQ(List->GetLoader().GetPendingCount(), 0u);
  EXPECT_EQ(Loop.PendingPostCount(), 0u);
}

TEST_F(ImageListBoxTest, ClearWhileThumbnailsAreInFlightDropsThem) {
  auto* List = MakeList(120, 300);
  for (const char* Name : {"a.jpg", "b.jpg", "c.jpg"}) List->AddFile(WritePicture(Name));
  Window->Paint();
  Changes.clear();
  // Clear runs while three requests may still be pending, and it empties the list without
  // reporting a change.
  List->Clear();
  EXPECT_EQ(List->GetCount(), 0);
  EXPECT_EQ(List->GetLoader().GetPendingCount(), 0u);
  EXPECT_TRUE(Changes.empty());
  // Whatever the workers still hand back finds no request and no image.
  Loop.RunPosted();
  Window->Paint();
  // The list takes pictures again afterwards, the first selected anew.
  List->AddFile(WritePicture("d.jpg"));
  EXPECT_EQ(List->GetCount(), 1);
  // After Clear the first picture is selected and reported again, once.
  EXPECT_EQ(Changes.size(), 1u);
}

TEST_F(ImageListBoxTest, ShowFileNameShowsTheNameWithoutItsFolderUnderTheThumbnail) {
  for (const bool Show : {false, true}) {
    SCOPED_TRACE(Show);
    // The names drawn at an uneven scale.
    if (Show) Root->GetScale()->SetPoint({1.5f, 1.5f});
    auto* List = MakeList(120, 180);
    List->SetShowFileName(Show);
    List->AddFile(WritePicture("holiday.jpg"));
    TkoImageListBoxItem* First = Item(*List, 0);
    // Shown names leave 20 below the thumbnail instead of 4.
    EXPECT_EQ(First->GetImage()->GetPadding()->GetBottom(), Show ? 20 : 4);
    // The style is applied so that its parts can be looked up.
    First->ApplyResource();
    TkoVisualObject* Style = First->AppliedStyle();
    ASSERT_NE(Style, nullptr);
    auto* Border = dynamic_cast<TkoVisualObject*>(Style->FindResource("textborder"));
    auto* Text = dynamic_cast<TkoText*>(Style->FindResource("text"));
    ASSERT_NE(Border, nullptr);
    ASSERT_NE(Text, nullptr);
    EXPECT_EQ(Border->GetVisible(), Show);
    // The name is set even when its border is hidden.
    EXPECT_EQ(Text->GetText(), u"holiday.jpg");
    if (Show) {
      Window->Paint();
      // The thumbnail is waited for and handed back before the screenshot, so the picture is drawn
      // with its name.
      ASSERT_TRUE(Loop.WaitForPosted(1));
      Loop.RunPosted();
      Window->Paint();
      const fs::path Shots = fs::path(ZENTARO_BINARY_DIR) / "screenshots" / "piclist";
      fs::create_directories(Shots);
      EXPECT_TRUE(Scene->GetBackBuffer().SaveToFile((Shots / "image_list_box_names_150.png").string()));
    }
    TkoPersistent::Free(List);
  }
}

}  // namespace
}  // namespace ko::controls_test
