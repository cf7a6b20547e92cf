// SPDX-License-Identifier: MIT
// The picture list on the default style in a scene in a fake window: which files it takes,
// a folder at once, the first picture selected and told, thumbnails decoded by the workers
// and handed back through the fake event loop drained by hand, Clear with thumbnails in
// flight, and a list drawn to build/screenshots/piclist/.
#include "vector/controls/lists/image_list_box.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/class_round_trip.h"
#include "tests/support/counted_allocations.h"
#include "tests/support/fake_event_loop.h"
#include "tests/vector/controls/buttons/controls_test_support.h"
#include "tests/vector/host/codec/picture_bytes.h"
#include "vector/controls/tracks/scroll_bar.h"
#include "vector/core/objects/class_registry.h"
#include "vector/core/objects/library_context.h"
#include "vector/core/values/bitmap.h"
#include "vector/host/canvas/cairo_canvas.h"
#include "vector/host/codec/image_codec.h"
#include "vector/host/shapes/text_shape.h"

namespace ko::controls_test {
namespace {

namespace fs = std::filesystem;

class ImageListBoxTest : public ControlsTest {
 protected:
  ImageListBoxTest() {
    Previous_ = LibraryContext().Hooks.DefaultFilterClass;
    LibraryContext().Hooks.DefaultFilterClass = &TkoImageCodec::Create;
    Folder_ = fs::path(testing::TempDir()) /
              ("piclist_" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(Folder_);
    fs::create_directories(Folder_);
  }
  ~ImageListBoxTest() override {
    // The lists and their loaders go while the event loop their workers post to still lives.
    Window->Detach();
    Scene.reset();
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
    std::ofstream(File) << "not a picture";
    return File;
  }
  template <class T = TkoImageListBox>
  T* MakeList(float Width = 120, float Height = 300) {
    auto* List = new T(nullptr);
    List->SetAnimated(false);
    Place(*List, 10, 10, Width, Height);
    List->SetOnChange(TkoNotifyEvent::Handler([this](TkoPersistent* Sender) { Changes.push_back(Sender); }));
    return List;
  }
  static TkoImageListBoxItem* Item(TkoImageListBox& List, int32_t Index) {
    return dynamic_cast<TkoImageListBoxItem*>(List.GetItem(Index));
  }
  static bool Untouched(const TkoImage& Image) {
    return Image.GetBitmap()->GetWidth() == 1 && Image.GetBitmap()->GetHeight() == 1;
  }

  TkoFakeEventLoop Loop;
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
  for (TkoListBox* List : {static_cast<TkoListBox*>(Hud), static_cast<TkoListBox*>(HudHorizontal)})
    EXPECT_EQ(List->GetResource(), "hudlistboxstyle");
  for (const auto& [Name, Category] : {std::pair{"TkoImageListBox", "Ext. Controls"},
                                       {"TkoHorzImageListBox", "Ext. Controls"},
                                       {"TkoHudImageListBox", "HUD"},
                                       {"TkoHudHorzImageListBox", "HUD"},
                                       {"TkoImageListBoxItem", "Items"}}) {
    SCOPED_TRACE(Name);
    const TkoClassInfo* Class = FindClass(Name);
    ASSERT_NE(Class, nullptr);
    bool InCategory = false;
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
  const Case Cases[] = {{"notes.txt", false}, {"noextension", false}, {"a.jp", false},
                        {"A.JPG", true},      {"b.png", true},        {"c.jpgx", false}};
  int32_t Expected = 0;
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    List->AddFile((Folder_ / C.Name).string());
    Expected += C.Taken;
    EXPECT_EQ(List->GetCount(), Expected);
  }
  // The first picture was selected and told once; the second kept the selection.
  ASSERT_EQ(Changes.size(), 1u);
  EXPECT_EQ(Changes[0], List->GetItem(0));
  EXPECT_EQ(List->GetItemIndex(), 0);
  EXPECT_EQ(List->GetSelectedFileName(), (Folder_ / "A.JPG").string());
  TkoImageListBoxItem* First = Item(*List, 0);
  EXPECT_EQ(First->GetTag(), 1);
  EXPECT_FALSE(First->GetStored());
  EXPECT_EQ(First->GetHeight(), 100);
  ASSERT_NE(First->GetImage(), nullptr);
  EXPECT_EQ(First->GetImage()->GetAlign(), TkoAlign::maClient);
  EXPECT_EQ(First->GetImage()->GetPadding()->GetBottom(), 4);
  List->SetItemIndex(-1);
  EXPECT_EQ(List->GetSelectedFileName(), "");
}

TEST_F(ImageListBoxTest, AddFolderAddsItsPicturesAndSelectsTheFirst) {
  WritePicture("b.jpg");
  WritePicture("a.png");
  WritePicture("C.JPEG");
  WriteText("readme.txt");
  WriteText("notes.doc");
  fs::create_directories(Folder_ / "sub.jpg");
  struct Case {
    std::string Folder;
    int32_t Count;
  };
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
  EXPECT_EQ(Item(*List, Files - 1)->GetParentedRect().Top, 100.f * (Files - 1));
  ASSERT_EQ(Changes.size(), 1u);
  EXPECT_EQ(Changes[0], List->GetItem(0));
  // Files added one by one wait for one pass before the paint.
  const int AfterFolder = List->Layouts;
  for (int I = 0; I < 20; ++I) List->AddFile((Folder_ / ("more" + std::to_string(I) + ".png")).string());
  EXPECT_EQ(List->Layouts, AfterFolder);
  Window->Paint();
  EXPECT_LE(List->Layouts, AfterFolder + 2);
  EXPECT_EQ(Item(*List, Files + 19)->GetParentedRect().Top, 100.f * (Files + 19));
}

// Until an item is shown it holds its file name and its place, not the parts it paints
// with: a folder of a hundred thousand pictures took gigabytes and many seconds to add.
TEST_F(ImageListBoxTest, ItemsNotYetShownHoldLittleMemory) {
  constexpr int Files = 1000;
  for (int I = 0; I < Files; ++I) std::ofstream(Folder_ / ("p" + std::to_string(1000 + I) + ".jpg"));
  auto* List = MakeList();
  const int64_t Before = test::AllocatedNow.load();
  List->AddFolder(Folder_.string());
  ASSERT_EQ(List->GetCount(), Files);
  EXPECT_LT((test::AllocatedNow.load() - Before) / Files, 2000) << "bytes per item";
}

TEST_F(ImageListBoxTest, APaintedItemAsksForItsThumbnailOnceAndGetsIt) {
  auto* List = MakeList(120, 300);
  List->SetImageItemHeight(100);
  List->AddFile(WritePicture("one.jpg"));
  List->AddFile(WritePicture("two.png", 0xFF30A040u));
  Window->Paint();
  Window->Paint();
  EXPECT_EQ(Item(*List, 0)->GetTag(), 0);
  EXPECT_EQ(List->GetLoader().GetPendingCount(), 2u);
  ASSERT_TRUE(Loop.WaitForPosted(2));
  EXPECT_EQ(Loop.RunPosted(), 2u);
  EXPECT_EQ(List->GetLoader().GetPendingCount(), 0u);
  // 400 x 300 fitted into the image inside its padding.
  for (int32_t I = 0; I < 2; ++I) {
    TkoImage* Image = Item(*List, I)->GetImage();
    EXPECT_FALSE(Untouched(*Image));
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
  EXPECT_EQ(Changes.size(), 1u);
}

// Items are painted wherever the scene repaints; only those in the viewport ask for a
// thumbnail, and those scrolled away before theirs came drop their requests, so the
// workers decode what is shown.
TEST_F(ImageListBoxTest, OnlyShownItemsAskAndItemsScrolledAwayDropTheirRequests) {
  // A scene taller than the list: items below its viewport are painted too.
  Scene->SetBounds(400, 1000);
  auto* List = MakeList(120, 300);
  List->SetImageItemHeight(100);
  const std::string File = WritePicture("one.jpg");
  constexpr int32_t Count = 40;
  for (int32_t I = 0; I < Count; ++I) List->AddFile(File);
  Window->Paint();
  // Three items fill the viewport; none below it asks.
  const auto Asked = [&] {
    std::vector<int32_t> Indexes;
    for (int32_t I = 0; I < Count; ++I)
      if (List->GetLoader().IsRequested(Item(*List, I)->GetImage())) Indexes.push_back(I);
    return Indexes;
  };
  const std::vector<int32_t> AtTheTop = Asked();
  ASSERT_GE(AtTheTop.size(), 3u);
  EXPECT_LE(AtTheTop.size(), 4u);
  EXPECT_EQ(AtTheTop.front(), 0);
  EXPECT_EQ(AtTheTop.back(), static_cast<int32_t>(AtTheTop.size()) - 1);
  EXPECT_EQ(Item(*List, 5)->GetTag(), 1);

  TkoScrollBar* Bar = List->GetVScrollBar();
  ASSERT_NE(Bar, nullptr);
  Bar->SetValue(Bar->GetMax());
  Window->Paint();
  const std::vector<int32_t> AtTheEnd = Asked();
  ASSERT_FALSE(AtTheEnd.empty());
  EXPECT_LE(AtTheEnd.size(), 4u);
  EXPECT_EQ(AtTheEnd.back(), Count - 1);
  EXPECT_GE(AtTheEnd.front(), Count - 4);
  // The first items ask again when they are shown again.
  EXPECT_EQ(Item(*List, 0)->GetTag(), 1);
  Bar->SetValue(0);
  Window->Paint();
  EXPECT_TRUE(List->GetLoader().IsRequested(Item(*List, 0)->GetImage()));
  // What the workers hand back for dropped requests reaches no image.
  Loop.WaitForPosted(List->GetLoader().GetPendingCount());
  Loop.RunPosted();
  EXPECT_TRUE(Untouched(*Item(*List, Count - 1)->GetImage()));
}

// Files that are no picture a worker can read each get their own result, at once, and the
// list is freed at once afterwards: no worker blocks in open() on a pipe, reads a device
// without end or decodes a huge strip whole.
TEST_F(ImageListBoxTest, HostileFilesEachGetTheirResultAndTheListIsFreedAtOnce) {
  using Clock = std::chrono::steady_clock;
  const std::string Good = WritePicture("good.jpg");
  const std::string Locked = WritePicture("locked.png");
  ASSERT_EQ(chmod(Locked.c_str(), 0), 0);
  const std::string Truncated = (Folder_ / "truncated.png").string();
  {
    std::string Bytes;
    {
      std::ifstream In(WritePicture("whole.png"), std::ios::binary);
      Bytes.assign(std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>());
    }
    std::ofstream(Truncated, std::ios::binary) << Bytes.substr(0, Bytes.size() / 2);
  }
  const std::string Pipe = (Folder_ / "pipe.jpg").string();
  ASSERT_EQ(mkfifo(Pipe.c_str(), 0600), 0);
  const std::string Zero = (Folder_ / "zero.png").string();
  ASSERT_EQ(symlink("/dev/zero", Zero.c_str()), 0);
  const std::string LinkLoop = (Folder_ / "loop.gif").string();
  ASSERT_EQ(symlink("loop.gif", LinkLoop.c_str()), 0);
  // 134 bytes declaring 16384 x 16384 grey in one deflate strip.
  const std::string Bomb = (Folder_ / "bomb.tif").string();
  std::ofstream(Bomb, std::ios::binary) << test::OneStripDeflateTiff(16384, 16384, test::ZerosDeflatePrefix(), 12);
  // Root reads a file of mode 000 all the same; anyone else is refused.
  const TkoImageError LockedResult = geteuid() == 0 ? TkoImageError::None : TkoImageError::FileFailed;
  struct Case {
    std::string File;
    bool Ok;
    TkoImageError Kind;  // when not Ok; TkoImageError::None for any failure
  };
  const Case Cases[] = {
      {Pipe, false, TkoImageError::FileFailed},
      {Zero, false, TkoImageError::FileFailed},
      {LinkLoop, false, TkoImageError::FileFailed},
      {Locked, LockedResult == TkoImageError::None, LockedResult},
      {Truncated, false, TkoImageError::None},
      {Bomb, false, TkoImageError::None},
      {Good, true, TkoImageError::None},
  };
  Scene->SetBounds(400, 700);
  auto* List = MakeList(120, 600);
  List->SetImageItemHeight(60);
  std::map<std::string, TkoThumbnailResult> Results;
  List->GetLoader().SetOnThumbnail(TkoThumbnailEvent(
      [&](TkoImage*, const TkoThumbnailResult& Result) { Results.emplace(Result.FileName, Result); }));
  for (const Case& C : Cases) List->AddFile(C.File);
  ASSERT_EQ(List->GetCount(), static_cast<int32_t>(std::size(Cases)));
  const Clock::time_point Start = Clock::now();
  Window->Paint();
  ASSERT_TRUE(Loop.WaitForPosted(std::size(Cases)));
  Loop.RunPosted();
  EXPECT_LT(Clock::now() - Start, std::chrono::seconds(30)) << "every file within a bound, however hostile";
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.File);
    ASSERT_EQ(Results.count(C.File), 1u);
    const TkoThumbnailResult& Result = Results.at(C.File);
    EXPECT_EQ(Result.Ok(), C.Ok) << Result.Error;
    if (!C.Ok) {
      EXPECT_FALSE(Result.Error.empty());
      if (C.Kind != TkoImageError::None) {
        EXPECT_EQ(Result.ErrorKind, C.Kind) << Result.Error;
      }
    }
  }
  EXPECT_NE(Results.at(Pipe).Error.find("a pipe, not a regular file"), std::string::npos) << Results.at(Pipe).Error;
  EXPECT_NE(Results.at(Zero).Error.find("device"), std::string::npos) << Results.at(Zero).Error;
  EXPECT_NE(Results.at(LinkLoop).Error.find("symbolic links"), std::string::npos) << Results.at(LinkLoop).Error;
  const Clock::time_point Freeing = Clock::now();
  TkoPersistent::Free(List);
  EXPECT_LT(Clock::now() - Freeing, std::chrono::seconds(5));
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
    EXPECT_EQ(First->GetImage()->GetPadding()->GetBottom(), Show ? 20 : 4);
    First->ApplyResource();
    TkoVisualObject* Style = First->AppliedStyle();
    ASSERT_NE(Style, nullptr);
    auto* Border = dynamic_cast<TkoVisualObject*>(Style->FindResource("textborder"));
    auto* Text = dynamic_cast<TkoText*>(Style->FindResource("text"));
    ASSERT_NE(Border, nullptr);
    ASSERT_NE(Text, nullptr);
    EXPECT_EQ(Border->GetVisible(), Show);
    EXPECT_EQ(Text->GetText(), u"holiday.jpg");
    if (Show) {
      Window->Paint();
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
