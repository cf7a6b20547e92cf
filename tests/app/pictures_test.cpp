// SPDX-License-Identifier: MIT
// Pictures into the main window: "Add..." through the desktop's open dialog, a real drag
// of files from another window onto the drop zone and onto the picture list, "Clear", and
// the preview fitted to the selected picture or its crop; a picture that cannot be read
// shows as a placeholder in the list and in the preview, a crop holding no pixel leaves the
// preview as it was, and both say so in the status bar. Keys step through the list.
// A selection decodes its picture off the user-interface thread: only the last selected
// one ever shows, and nothing after "Clear".
#include <gtk/gtk.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>

#include "app/app_art.h"
#include "scene3d/core/canvas/qe_canvas.h"
#include "scene3d/host/qe_scene.h"
#include "scene3d/objects/layers/qe_object_layer.h"
#include "tests/app/main_window_fixture.h"
#include "vector/controls/lists/image_list_box.h"
#include "vector/controls/lists/list_box.h"
#include "vector/core/base/text_forms.h"
#include "vector/core/base/unicode.h"
#include "vector/core/values/brush.h"
#include "vector/host/shapes/rectangles.h"

namespace ko::app_test {
namespace {

using window_test::PumpUntil;
using window_test::TScreenshot;
using window_test::Xdotool;

class PicturesTest : public MainWindowTest {
 protected:
  TkoImageListBox* List() { return Part<TkoImageListBox>("ImageList"); }
  TkoRectangle* Preview() { return Part<TkoRectangle>("Preview"); }
  TkoVisualObject* DropZone() { return Part<TkoVisualObject>("clickRect"); }
  // The picture behind the preview's fill; nullptr while it shows its gradient.
  TkoBitmap* Shown() {
    TkoBrush* Fill = Preview()->GetFill();
    return Fill->GetStyle() == TkoBrushStyle::muBrushBitmap ? Fill->GetBitmap()->GetBitmap() : nullptr;
  }
  // Adds Files through "Add..." and waits for the first one's picture in the preview.
  void Add(const std::vector<std::string>& Files) {
    Services.OpenFiles = Files;
    Main->Open1Click(nullptr);
    EXPECT_TRUE(PumpUntil([&] { return !Main->GetPictureLoading(); }));
  }
  // Lets a decode that was dropped run out: longer than the largest picture here takes.
  static void LetDroppedDecodesEnd() { window_test::Pump(1500); }
  // A 400 x 300 picture shown, then a large one (3000 x 2000) selected and being decoded,
  // a small one (200 x 100) after it in the list.
  void SelectLargeWhileSmallFollows() {
    Add({WritePicture("first.png", 400, 300)});
    List()->AddFile(WritePicture("large.png", 3000, 2000));
    List()->AddFile(WritePicture("small.png", 200, 100));
    List()->SetItemIndex(1);
  }
  // Selects the list's first picture again with Crop as its crop rectangle (empty: the
  // whole picture, decoded off the user-interface thread) and waits for it.
  void ShowCrop(const std::string& Crop) {
    List()->GetSelected()->SetBindingName(Crop);
    Main->ImageListChange(nullptr);
    EXPECT_TRUE(PumpUntil([&] { return !Main->GetPictureLoading(); }));
  }
  // The screen point of a point of the preview layer's 2D tree (layer pixels).
  void LayerPointOnScreen(const TkoPoint& P, int& X, int& Y) {
    auto* Layer = Part<TqeCustomObjectLayer>("PreviewLayer");
    const TqePoint Local{(P.X / Layer->GetBitmapWidth() - 0.5f) * Layer->GetWidth(), 0,
                         (0.5f - P.Y / Layer->GetBitmapHeight()) * Layer->GetDepth()};
    const TqePoint Screen =
        Main->GetScene().GetCanvas()->WorldToScreen(TqeProjection::qeProjectionCamera, Layer->LocalToAbsolute(Local));
    X = ScreenX(Screen.X);
    Y = ScreenY(Screen.Y);
  }
};

TEST_F(PicturesTest, AddOffersEveryPictureTypeInBothCasesAndAddsTheChosenFiles) {
  Add({WritePicture("a.png", 40, 30), WritePicture("b.png", 50, 30)});
  ASSERT_EQ(Services.FileDialogs.size(), 1u);
  const TkoFileDialogOptions& Asked = Services.FileDialogs[0];
  EXPECT_TRUE(Asked.MultiSelect);
  const auto Filters = ParseDialogFilter(Asked.Filter);
  ASSERT_EQ(Filters.size(), 1u);
  EXPECT_EQ(Filters[0].first, "All Images");
  for (const char* Pattern : {"*.png", "*.PNG", "*.jpeg", "*.JPEG", "*.tif", "*.TIF"})
    EXPECT_NE((Filters[0].second + ";").find(std::string(Pattern) + ";"), std::string::npos) << Pattern;
  EXPECT_EQ(Filters[0].second.find("ico"), std::string::npos);
  EXPECT_EQ(List()->GetCount(), 2);
  EXPECT_FALSE(DropZone()->GetVisible());
  EXPECT_TRUE(Part<TkoVisualObject>("btnCrop")->GetEnabled());
  ASSERT_NE(Shown(), nullptr);
  EXPECT_EQ(Shown()->GetWidth(), 40);
}

// The files of a dialog were all refused: the list is still empty, so the drop zone stays.
TEST_F(PicturesTest, ADialogWhoseFilesAreAllRefusedKeepsTheDropZone) {
  std::ofstream(Path("notes.txt")) << "not a picture";
  Add({Path("notes.txt")});
  EXPECT_EQ(List()->GetCount(), 0);
  EXPECT_TRUE(DropZone()->GetVisible());
  EXPECT_FALSE(Part<TkoVisualObject>("btnCrop")->GetEnabled());
  EXPECT_FALSE(Main->GetStatusMessage().empty());
}

TEST_F(PicturesTest, ThePreviewIsFittedToThePictureOrItsCrop) {
  struct TCase {
    const char* What;
    int Width, Height;
    const char* Crop;
    float PreviewWidth, PreviewHeight;
    TkoAlign Align;
  };
  const TCase Cases[] = {
      {"large", 1680, 1400, "", 840, 700, TkoAlign::maFit},
      {"small", 400, 300, "", 400, 300, TkoAlign::maCenter},
      {"exactly the area", 840, 700, "", 840, 700, TkoAlign::maCenter},
      {"a single pixel", 1, 1, "", 1, 1, TkoAlign::maCenter},
      {"a crop of a large one", 1680, 1400, "(100,50,500,350)", 400, 300, TkoAlign::maCenter},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.What);
    Main->Clear1Click(nullptr);
    Add({WritePicture(std::string(C.What) + ".png", C.Width, C.Height)});
    if (*C.Crop) ShowCrop(C.Crop);
    EXPECT_FLOAT_EQ(Preview()->GetWidth(), C.PreviewWidth);
    EXPECT_FLOAT_EQ(Preview()->GetHeight(), C.PreviewHeight);
    EXPECT_EQ(Preview()->GetAlign(), C.Align);
    ASSERT_NE(Shown(), nullptr);
    EXPECT_EQ(Shown()->GetWidth(), static_cast<int>(C.PreviewWidth));
    EXPECT_EQ(Shown()->GetHeight(), static_cast<int>(C.PreviewHeight));
    EXPECT_TRUE(Main->GetStatusMessage().empty());
    // The glow rectangle lies a pixel inside the picture and is never empty.
    auto* Glow = Part<TkoVisualObject>("PreviewLayout")->GetChild(0)->AsVisualObject();
    EXPECT_FLOAT_EQ(Glow->GetWidth(), std::max(C.PreviewWidth - 2, 1.f));
    EXPECT_FLOAT_EQ(Glow->GetHeight(), std::max(C.PreviewHeight - 2, 1.f));
  }
  // The crop shows exactly its part: below the green top row, left of the middle.
  TkoBitmap* Crop = Shown();
  EXPECT_EQ(Crop->GetScanline(0)[0], 0xFFFF0000u);
  EXPECT_EQ(Crop->GetScanline(299)[399], 0xFFFF0000u);
  // A crop one pixel high, halved to fit, still keeps a row of pixels.
  ShowCrop("(0,0,1680,1)");
  ASSERT_NE(Shown(), nullptr);
  EXPECT_EQ(Shown()->GetWidth(), 840);
  EXPECT_EQ(Shown()->GetHeight(), 1);
  EXPECT_EQ(Shown()->GetScanline(0)[0], 0xFF00FF00u);
}

TEST_F(PicturesTest, AnEmptyCropLeavesThePreviewAndSaysSo) {
  Add({WritePicture("good.png", 400, 300)});
  for (const char* Crop : {"(100,50,100,350)", "(100,50,500,50)", "(2000,0,2100,100)"}) {
    SCOPED_TRACE(Crop);
    ShowCrop(Crop);
    EXPECT_FLOAT_EQ(Preview()->GetWidth(), 400);
    EXPECT_FLOAT_EQ(Preview()->GetHeight(), 300);
    ASSERT_NE(Shown(), nullptr);
    EXPECT_EQ(Shown()->GetWidth(), 400);
    EXPECT_FALSE(Main->GetStatusMessage().empty());
  }
  ShowCrop("");
  EXPECT_TRUE(Main->GetStatusMessage().empty());
}

// A file that cannot be read (text named as a picture, empty, cut short) is no blank tile
// and the preview never shows the previous picture for it: both show the placeholder, the
// preview at the picture's size when its header can be read. The next readable picture
// shows as ever.
TEST_F(PicturesTest, AnUnreadablePictureShowsAPlaceholderInTheListAndThePreview) {
  Add({WritePicture("good.png", 400, 300)});
  std::ofstream(Path("text.jpg")) << "no picture in here";
  std::ofstream(Path("empty.png"));
  const std::string Cut = WritePicture("cut.png", 300, 200);
  std::filesystem::resize_file(Cut, 100);
  for (const char* Name : {"text.jpg", "empty.png", "cut.png"}) List()->AddFile(Path(Name));
  ASSERT_EQ(List()->GetCount(), 4);
  struct TCase {
    int Index;
    const char* Name;
    float Width, Height;
  };
  for (const TCase& C : {TCase{1, "text.jpg", 320, 240}, {2, "empty.png", 320, 240}, {3, "cut.png", 300, 200}}) {
    SCOPED_TRACE(C.Name);
    List()->SetItemIndex(C.Index);
    ASSERT_TRUE(PumpUntil([&] { return !Main->GetPictureLoading(); }));
    EXPECT_FLOAT_EQ(Preview()->GetWidth(), C.Width);
    EXPECT_FLOAT_EQ(Preview()->GetHeight(), C.Height);
    ASSERT_NE(Shown(), nullptr);
    const TkoOwned<TkoBitmap> Placeholder =
        app::DrawUnreadablePicture(static_cast<int>(C.Width), static_cast<int>(C.Height));
    ASSERT_EQ(Shown()->GetWidth(), Placeholder->GetWidth());
    for (const auto& [X, Y] : {std::pair{2, 2}, {static_cast<int>(C.Width) / 2, static_cast<int>(C.Height) / 2}})
      EXPECT_EQ(Shown()->GetScanline(Y)[X], Placeholder->GetScanline(Y)[X]) << X << "," << Y;
    EXPECT_EQ(Main->GetStatusMessage(), u"Cannot read the picture " + Utf8ToWide(C.Name));
    // Its tile in the list shows the placeholder once the list has tried to read it.
    auto* Item = static_cast<TkoImageListBoxItem*>(List()->GetItem(C.Index));
    EXPECT_TRUE(PumpUntil([&] {
      WaitForFrame();
      const TkoBitmap* Tile = Item->GetImage() ? Item->GetImage()->GetBitmap() : nullptr;
      return Tile && Tile->GetWidth() > 1 && Tile->GetScanline(1)[1] == 0xFF2A2C31u;
    }));
  }
  TScreenshot("app/unreadable_picture", Main->GetForm().GetBounds());
  List()->SetItemIndex(0);
  ASSERT_TRUE(PumpUntil([&] { return !Main->GetPictureLoading(); }));
  EXPECT_FLOAT_EQ(Preview()->GetWidth(), 400);
  ASSERT_NE(Shown(), nullptr);
  EXPECT_EQ(Shown()->GetScanline(150)[100], 0xFFFF0000u);
  EXPECT_TRUE(Main->GetStatusMessage().empty());
}

TEST_F(PicturesTest, ClearShowsTheDropZoneAndTheGradientAgain) {
  Add({WritePicture("a.png", 400, 300)});
  Main->Clear1Click(nullptr);
  EXPECT_EQ(List()->GetCount(), 0);
  EXPECT_TRUE(DropZone()->GetVisible());
  EXPECT_FALSE(Part<TkoVisualObject>("btnCrop")->GetEnabled());
  EXPECT_EQ(Preview()->GetFill()->GetStyle(), TkoBrushStyle::muBrushGradient);
  EXPECT_FLOAT_EQ(Preview()->GetWidth(), 400);
}

// The preview keeps its picture until the selected one has been decoded; a selection
// made meanwhile replaces the decode, so the large picture never shows.
TEST_F(PicturesTest, OnlyTheLastOfQuickSelectionsShowsAndOnlyOnceDecoded) {
  SelectLargeWhileSmallFollows();
  EXPECT_TRUE(Main->GetPictureLoading());
  ASSERT_NE(Shown(), nullptr);
  EXPECT_EQ(Shown()->GetWidth(), 400);
  EXPECT_FLOAT_EQ(Preview()->GetWidth(), 400);
  List()->SetItemIndex(2);
  ASSERT_TRUE(PumpUntil([&] { return !Main->GetPictureLoading(); }));
  LetDroppedDecodesEnd();
  EXPECT_FLOAT_EQ(Preview()->GetWidth(), 200);
  EXPECT_FLOAT_EQ(Preview()->GetHeight(), 100);
  ASSERT_NE(Shown(), nullptr);
  EXPECT_EQ(Shown()->GetWidth(), 200);
  EXPECT_EQ(Shown()->GetScanline(50)[10], 0xFFFF0000u);
  EXPECT_TRUE(Main->GetStatusMessage().empty());
}

// Once a picture shows, the pictures beside it are decoded ahead (also those added after
// it showed): stepping on shows the next at once, with the pixels a decode of its own
// gives, and stepping back shows the last again; a picture whose file changed since is
// decoded anew.
TEST_F(PicturesTest, ThePicturesBesideTheShownOneAreDecodedAheadAndShowAtOnceUnlessChanged) {
  Add({WritePicture("a.png", 400, 300)});
  Add({WritePicture("b.png", 300, 200), WritePicture("c.png", 200, 100)});
  const app::TPreviewCache& Held = Main->GetPictureCache();
  ASSERT_TRUE(PumpUntil([&] { return Held.GetCount() == 2; }));  // a shown, b ahead

  List()->SetItemIndex(1);
  EXPECT_FALSE(Main->GetPictureLoading());
  ASSERT_NE(Shown(), nullptr);
  TkoBitmap Own;
  ASSERT_TRUE(Own.LoadThumbnailFromFile(Path("b.png"), false, Shown()->GetWidth(), Shown()->GetHeight()));
  ASSERT_EQ(Shown()->GetWidth(), 300);
  ASSERT_EQ(Shown()->GetHeight(), Own.GetHeight());
  for (int32_t Y = 0; Y < Own.GetHeight(); ++Y)
    ASSERT_TRUE(std::equal(Own.GetScanline(Y), Own.GetScanline(Y) + Own.GetWidth(), Shown()->GetScanline(Y))) << Y;
  EXPECT_FLOAT_EQ(Preview()->GetWidth(), 300);
  ASSERT_TRUE(PumpUntil([&] { return Held.GetCount() == 3; }));  // and c ahead

  // c rewritten with its halves swapped, the same size and length, a second later.
  TkoBitmap Swapped(200, 100);
  for (int32_t Y = 0; Y < 100; ++Y)
    for (int32_t X = 0; X < 200; ++X) Swapped.GetScanline(Y)[X] = X < 100 ? 0xFF0000FFu : 0xFFFF0000u;
  const auto Time = std::filesystem::last_write_time(Path("c.png"));
  ASSERT_TRUE(Swapped.SaveToFile(Path("c.png")));
  std::filesystem::last_write_time(Path("c.png"), Time + std::chrono::seconds(1));
  List()->SetItemIndex(2);
  EXPECT_TRUE(Main->GetPictureLoading());
  ASSERT_TRUE(PumpUntil([&] { return !Main->GetPictureLoading(); }));
  ASSERT_NE(Shown(), nullptr);
  EXPECT_EQ(Shown()->GetScanline(50)[10], 0xFF0000FFu);

  List()->SetItemIndex(1);
  EXPECT_FALSE(Main->GetPictureLoading());
  EXPECT_FLOAT_EQ(Preview()->GetWidth(), 300);
  // "Clear" forgets them all.
  Main->Clear1Click(nullptr);
  EXPECT_EQ(Held.GetCount(), 0u);
}

// The frame that first shows a picture paints it through the preview layer's canvases,
// which copy its fill with the shape's brush and with every saved state: the copies share
// the picture's pixels, so that frame touches no fresh picture-sized memory.
TEST_F(PicturesTest, TheFrameThatFirstShowsAPictureCopiesNoPixels) {
  Add({WritePicture("first.png", 400, 300)});
  List()->AddFile(WritePicture("photo.png", 1200, 900));
  auto* Layer = Part<TqeCustomObjectLayer>("PreviewLayer");
  auto* Root = dynamic_cast<TkoVisualObject*>(Layer->GetRootAt(0));
  ASSERT_NE(Root, nullptr);
  int Paints = 0;
  const TOnPaintEvent Old = Root->GetOnPaint();
  Root->SetOnPaint(TOnPaintEvent([&](TkoPersistent* Sender, TkoCanvas* Canvas, const TkoRect& R) {
    ++Paints;
    if (Old) Old(Sender, Canvas, R);
  }));
  ASSERT_TRUE(WaitForFrame());
  const std::uint64_t Copies = TkoBitmap::PixelCopies();
  List()->SetItemIndex(1);
  ASSERT_TRUE(PumpUntil([&] { return !Main->GetPictureLoading(); }));
  ASSERT_NE(Shown(), nullptr);
  ASSERT_EQ(Shown()->GetWidth(), 840);
  Paints = 0;
  ASSERT_TRUE(PumpUntil([&] { return Paints > 0; }));
  ASSERT_TRUE(WaitForFrame());
  EXPECT_EQ(TkoBitmap::PixelCopies(), Copies);
  Root->SetOnPaint(Old);
}

// Callers that need the picture at once (export, crop) get it, and the decode a selection
// started before is dropped.
TEST_F(PicturesTest, ShowSelectedPictureShowsAtOnceAndReplacesADecodeUnderWay) {
  SelectLargeWhileSmallFollows();
  ASSERT_TRUE(Main->GetPictureLoading());
  ASSERT_TRUE(Main->ShowSelectedPicture());
  EXPECT_FALSE(Main->GetPictureLoading());
  EXPECT_FLOAT_EQ(Preview()->GetWidth(), 840);
  EXPECT_FLOAT_EQ(Preview()->GetHeight(), 560);
  LetDroppedDecodesEnd();
  ASSERT_NE(Shown(), nullptr);
  EXPECT_EQ(Shown()->GetWidth(), 840);
}

TEST_F(PicturesTest, ClearWhileThePictureIsDecodedLeavesTheDropZone) {
  const float Width = Preview()->GetWidth();
  Services.OpenFiles = {WritePicture("large.png", 3000, 2000)};
  Main->Open1Click(nullptr);
  ASSERT_TRUE(Main->GetPictureLoading());
  Main->Clear1Click(nullptr);
  EXPECT_FALSE(Main->GetPictureLoading());
  LetDroppedDecodesEnd();
  EXPECT_TRUE(DropZone()->GetVisible());
  EXPECT_FALSE(Part<TkoVisualObject>("btnCrop")->GetEnabled());
  EXPECT_EQ(Preview()->GetFill()->GetStyle(), TkoBrushStyle::muBrushGradient);
  EXPECT_FLOAT_EQ(Preview()->GetWidth(), Width);
  EXPECT_TRUE(Main->GetStatusMessage().empty());
}

// A real click on an item shows its picture, and the frame after shows it on the screen.
TEST_F(PicturesTest, AClickOnAnItemShowsItsPicture) {
  Add({WritePicture("first.png", 400, 300), WritePicture("second.png", 600, 200)});
  // The list is clicked where the screen shows its items: once its layer has painted them,
  // which a busy frame may leave to the next one.
  ASSERT_TRUE(WaitForFrame());
  ASSERT_TRUE(WaitForFrame());
  auto* Layer = Part<TqeCustomObjectLayer>("ImageLayer");
  const TkoRect R = List()->GetItem(1)->GetAbsoluteRect();
  const TkoPoint P = Layer->LocalToScreen({(R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2});
  ASSERT_TRUE(Xdotool(
      {"mousemove", std::to_string(static_cast<int>(P.X)), std::to_string(static_cast<int>(P.Y)), "click", "1"}));
  ASSERT_TRUE(PumpUntil([&] { return List()->GetItemIndex() == 1 && !Main->GetPictureLoading(); }));
  EXPECT_FLOAT_EQ(Preview()->GetWidth(), 600);
  EXPECT_FLOAT_EQ(Preview()->GetHeight(), 200);
  ASSERT_TRUE(WaitForFrame());
  // The picture's blue right half, on the screen.
  const TkoRect Shown = Preview()->GetAbsoluteRect();
  int X, Y;
  LayerPointOnScreen({Shown.Left + RectWidth(Shown) * 0.75f, (Shown.Top + Shown.Bottom) / 2}, X, Y);
  const TScreenshot Shot("app/picture_clicked", Main->GetForm().GetBounds());
  const uint32_t Pixel = Shot.Pixel(X, Y);
  EXPECT_GT(Pixel & 0xFF, 0xC0u) << std::hex << Pixel;
  EXPECT_LT((Pixel >> 16) & 0xFF, 0x40u) << std::hex << Pixel;
}

std::string Uri(const std::string& Path) {
  gchar* Text = g_filename_to_uri(Path.c_str(), nullptr, nullptr);
  std::string Result = Text ? Text : "";
  g_free(Text);
  return Result;
}

// Drags Files from another window to the screen point (X, Y) with the real mouse and
// releases there once the window has answered; false when it never answered.
bool DragFiles(const std::vector<std::string>& Files, int X, int Y) {
  std::vector<std::string> Uris;
  for (const std::string& File : Files) Uris.push_back(Uri(File));
  window_test::TDragSource Source(Uris, 1150, 100);
  if (!PumpUntil([&] { return Source.Shown(); })) return false;
  const bool Accepted = Source.DragTo(X, Y);
  PumpUntil([] { return false; }, 300);
  return Accepted;
}

TEST_F(PicturesTest, FilesDraggedOntoTheDropZoneReachTheListAndThePreview) {
  const std::string Picture = WritePicture("dropped.png", 400, 300);
  int X, Y;
  const TkoRect Zone = DropZone()->GetAbsoluteRect();
  LayerPointOnScreen({(Zone.Left + Zone.Right) / 2, (Zone.Top + Zone.Bottom) / 2}, X, Y);
  ASSERT_TRUE(DragFiles({Picture}, X, Y));
  ASSERT_TRUE(PumpUntil([&] { return List()->GetCount() == 1 && !Main->GetPictureLoading(); }));
  EXPECT_FALSE(DropZone()->GetVisible());
  ASSERT_NE(Shown(), nullptr);
  EXPECT_EQ(Shown()->GetWidth(), 400);
}

TEST_F(PicturesTest, FilesDraggedOntoThePictureListAreAddedAndAFolderFirstIsRefused) {
  Add({WritePicture("first.png", 400, 300)});
  auto* Layer = Part<TqeCustomObjectLayer>("ImageLayer");
  const int X = ScreenX(Layer->GetWidth() / 2), Y = ScreenY(60 + Layer->GetHeight() - 40);
  std::filesystem::create_directories(Path("folder"));
  const std::string Second = WritePicture("second.png", 200, 100);
  ASSERT_TRUE(DragFiles({Second, Path("folder")}, X, Y));
  ASSERT_TRUE(PumpUntil([&] { return List()->GetCount() == 2; }));
  EXPECT_FALSE(DragFiles({Path("folder"), Second}, X, Y));
  EXPECT_EQ(List()->GetCount(), 2);
}

// "Add..." clicked for real: the list then has the keys, and Down and Up bring each item
// they select wholly into view.
TEST_F(PicturesTest, AfterAddTheListHasTheKeysAndDownAndUpScrollTheWholeItemIntoView) {
  std::vector<std::string> Files;
  for (int I = 0; I < 8; ++I) Files.push_back(WritePicture(std::to_string(I) + ".png", 40 + I, 30));
  Services.OpenFiles = Files;
  const TkoRect Button = Part<TkoVisualObject>("btnAddImage")->GetAbsoluteRect();
  ASSERT_TRUE(Xdotool({"mousemove", std::to_string(ScreenX((Button.Left + Button.Right) / 2)),
                       std::to_string(ScreenY((Button.Top + Button.Bottom) / 2)), "click", "1"}));
  ASSERT_TRUE(PumpUntil([&] { return List()->GetCount() == 8; }));
  EXPECT_TRUE(List()->GetIsFocused());
  ASSERT_TRUE(WaitForFrame());
  TkoVisualObject* Viewport = List()->GetViewport();
  ASSERT_NE(Viewport, nullptr);
  const auto ExpectWhollyInView = [&](int Index) {
    ASSERT_TRUE(PumpUntil([&] { return List()->GetItemIndex() == Index; }));
    const TkoRect View = Viewport->GetAbsoluteRect(), Item = List()->GetItem(Index)->GetAbsoluteRect();
    EXPECT_GE(Item.Top, View.Top - 0.5f) << Index;
    EXPECT_LE(Item.Bottom, View.Bottom + 0.5f) << Index;
  };
  for (int I = 1; I < 8; ++I) {
    ASSERT_TRUE(Xdotool({"key", "Down"}));
    ExpectWhollyInView(I);
  }
  TScreenshot("app/list_scrolled_down", Main->GetForm().GetBounds());
  for (int I = 6; I >= 0; --I) {
    ASSERT_TRUE(Xdotool({"key", "Up"}));
    ExpectWhollyInView(I);
  }
}

// The corner-type list highlights the type the picture has from the start, unfocused.
TEST_F(PicturesTest, TheCornerTypeListHighlightsTheActiveTypeFromTheStart) {
  auto* Corners = Part<TkoListBox>("cornerList");
  EXPECT_EQ(Corners->GetItemIndex(), static_cast<int32_t>(Preview()->GetCornerType()));
  EXPECT_FALSE(Corners->GetIsFocused());
  TkoVisualObject* Highlight = Corners->SelectionPart();
  ASSERT_NE(Highlight, nullptr);
  EXPECT_TRUE(Highlight->GetVisible());
  const TkoRect H = Highlight->GetAbsoluteRect(), Item = Corners->GetItem(Corners->GetItemIndex())->GetAbsoluteRect();
  EXPECT_NEAR(H.Left, Item.Left, 1);
  EXPECT_NEAR(H.Top, Item.Top, 1);
}

}  // namespace
}  // namespace ko::app_test
