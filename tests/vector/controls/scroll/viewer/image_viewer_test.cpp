// SPDX-License-Identifier: MIT
// The image viewer on the default style in a scene in a fake window: fitting, zooming by
// the wheel within the scale's range, scrolling by the wheel and by dragging, pictures
// taken from files and object references, a replaced picture repainted, streaming, and
// viewers drawn over a checkerboard to build/screenshots/viewer/.
#include "vector/controls/scroll/image_viewer.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <sstream>
#include <string>

#include "tests/vector/controls/buttons/controls_test_support.h"
#include "tests/vector/host/codec/picture_bytes.h"
#include "tests/support/class_round_trip.h"
#include "tests/support/fake_event_loop.h"
#include "vector/controls/tracks/scroll_bar.h"
#include "vector/core/animation/animation_clock.h"
#include "vector/core/base/errors.h"
#include "vector/core/base/unicode.h"
#include "vector/core/objects/class_registry.h"
#include "vector/core/objects/library_context.h"
#include "vector/core/objects/object_refs.h"
#include "vector/core/values/bitmap.h"
#include "vector/core/values/brush.h"
#include "vector/host/canvas/cairo_canvas.h"
#include "vector/host/shapes/image_shape.h"
#include "vector/host/shapes/rectangles.h"
#include "vector/host/shapes/text_shape.h"

namespace ko::controls_test {
namespace {

// The framed style's viewport lies 2 inside the frame.
constexpr float Frame = 2;
constexpr TkoColor FrameFill = 0xFF404040u;
constexpr TkoColor Light = 0xFFFFFFFFu, Dark = 0xFFC8C8C8u;

// A picture of one opaque colour.
std::unique_ptr<TkoBitmap> Plain(int32_t Width, int32_t Height, TkoColor Color) {
  auto Picture = std::make_unique<TkoBitmap>();
  Picture->SetSize(Width, Height);
  if (!Picture->IsEmpty()) Picture->Clear(Color);
  return Picture;
}

class ImageViewerTest : public ControlsTest {
 protected:
  ~ImageViewerTest() override {
    FreeAnimationClock();
    SetEventLoop(nullptr);
    std::error_code Error;
    if (!Folder_.empty()) std::filesystem::remove_all(Folder_, Error);
  }

  // A viewer at (X, Y) whose viewport (without bars) is Width x Height, showing Picture.
  TkoImageViewer* MakeViewer(const TkoBitmap& Picture, float Width, float Height, float X = 0, float Y = 0) {
    auto* Viewer = new TkoImageViewer(nullptr);
    Viewer->SetAnimated(false);
    Viewer->SetBitmap(Picture);
    Place(*Viewer, X, Y, Width + 2 * Frame, Height + 2 * Frame);
    return Viewer;
  }
  void Wheel(float X, float Y, int32_t Delta, int Notches = 1) {
    Scene->MouseMove(NoShift, X, Y);
    for (int I = 0; I < Notches; ++I) Scene->MouseWheel(NoShift, Delta);
  }
  static TkoRect ImageRect(const TkoImageViewer& Viewer) { return Viewer.GetImage()->GetParentedRect(); }
  // The back buffer's pixel at a scene point, drawn at Scale, made opaque.
  TkoColor Pixel(float X, float Y, float Scale = 1) {
    TkoBitmap& Buffer = Scene->GetBackBuffer();
    const auto Column = static_cast<int32_t>(X * Scale), Row = static_cast<int32_t>(Y * Scale);
    if (Column < 0 || Row < 0 || Column >= Buffer.GetWidth() || Row >= Buffer.GetHeight()) {
      ADD_FAILURE() << "(" << X << ", " << Y << ") lies outside the scene";
      return 0;
    }
    return TkoCanvasCairo::GetBitmapScanline(Buffer, Row)[Column] | 0xFF000000u;
  }
  std::string Path(const std::string& Name) {
    if (Folder_.empty()) {
      Folder_ = std::filesystem::path(testing::TempDir()) /
                ("viewer_" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
      std::filesystem::create_directories(Folder_);
    }
    return (Folder_ / Name).string();
  }

  TkoFakeEventLoop Loop;
  std::filesystem::path Folder_;
};

TEST_F(ImageViewerTest, IsRegisteredFindsTheFramedStyleAndStreamsItsProperties) {
  const TkoClassInfo* Class = FindClass("TkoImageViewer");
  ASSERT_NE(Class, nullptr);
  bool InExtControls = false;
  for (const auto& [Category, Registered] : CategoryRegistry())
    InExtControls = InExtControls || (Registered == Class && Category == "Ext. Controls");
  EXPECT_TRUE(InExtControls);
  TkoImageViewer* Viewer = MakeViewer(*Plain(10, 10, 0xFFFF0000u), 100, 100);
  EXPECT_EQ(Viewer->GetResource(), "framedscrollboxstyle");
  EXPECT_EQ(Viewer->FindResource("background")->GetClassInfo().Name, "TkoRectangle");
  EXPECT_TRUE(Viewer->GetMouseTracking());
  EXPECT_TRUE(Viewer->GetMouseScaling());
  EXPECT_EQ(Viewer->GetCursor(), -21) << "the hand";
  EXPECT_EQ(Viewer->GetImage()->GetParent(), Viewer->GetContent());
  EXPECT_EQ(Viewer->GetBackground()->GetParent(), Viewer->GetContent());
  EXPECT_FALSE(Viewer->GetBackground()->GetVisible());
  EXPECT_EQ(Viewer->GetImage()->GetWrapMode(), TkoImageWrap::muImageStretch);
}

TEST_F(ImageViewerTest, ItStreamsItsPublishedProperties) {
  // Without a codec the placeholder picture is not written; the check is about the
  // published properties.
  LibraryContext().Hooks.DefaultFilterClass = nullptr;
  ExpectPublishedPropertiesRoundTrip(TkoImageViewer::ClassInfo);
}

TEST_F(ImageViewerTest, PictureScaleAndBackgroundSurviveAStream) {
  TkoImageViewer* Viewer = MakeViewer(*Plain(3, 2, 0xFF336699u), 100, 100);
  TkoBrush Fill(TkoBrushStyle::muBrushSolid, 0xFF000000u);
  Fill.SetColor("#FF00FF00");
  Viewer->SetBackgroundFill(Fill);
  Viewer->SetShowBackground(true);
  Viewer->SetBitmapScale(2);
  std::ostringstream Text;
  Viewer->SaveToStream(Text);
  // The parts are the viewer's own, made by its constructor, never written.
  EXPECT_EQ(Text.str().find("TkoImage "), std::string::npos);
  EXPECT_EQ(Text.str().find("TkoRectangle"), std::string::npos);
  EXPECT_EQ(Text.str().find("TkoText"), std::string::npos);
  TkoOwned<TkoObject> Copy(Viewer->Clone(nullptr));
  auto* Loaded = dynamic_cast<TkoImageViewer*>(Copy.get());
  ASSERT_NE(Loaded, nullptr);
  EXPECT_EQ(Loaded->GetContent()->GetChildrenCount(), 3) << "its own three parts (background, image, note), no copies";
  EXPECT_EQ(Loaded->GetBitmapScale(), 2);
  EXPECT_TRUE(Loaded->GetBackground()->GetVisible());
  EXPECT_EQ(Loaded->GetBackgroundFill()->GetSolidColor(), 0xFF00FF00u);
  ASSERT_EQ(Loaded->GetBitmap()->GetWidth(), 3);
  ASSERT_EQ(Loaded->GetBitmap()->GetHeight(), 2);
  EXPECT_EQ(Loaded->GetBitmap()->GetScanline(1)[2], 0xFF336699u);
}

TEST_F(ImageViewerTest, BestFitShrinksToTheViewportAndCentres) {
  struct Case {
    const char* Name;
    int32_t Width, Height;
    float Scale;
    TkoRect Image;  // in the content
  };
  // A 500 x 500 viewport.
  const Case Cases[] = {
      {"wide: shrunk, centred vertically", 2000, 1000, 0.25f, {0, 125, 500, 375}},
      {"small: never enlarged, centred both ways", 100, 100, 1, {200, 200, 300, 300}},
      {"tall: centred horizontally", 1000, 2000, 0.25f, {125, 0, 375, 500}},
      // At scale 1 both bars take the viewport down to 484 x 484; fitted, the bars go and
      // the second pass fits the whole 500.
      {"bars that go leave more room", 500, 1000, 0.5f, {125, 0, 375, 500}},
      {"exactly the viewport", 500, 500, 1, {0, 0, 500, 500}},
      // Nothing to divide by: an empty picture keeps scale 1 and no number goes bad.
      {"empty picture", 0, 0, 1, {250, 250, 250, 250}},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    TkoImageViewer* Viewer = MakeViewer(*Plain(C.Width, C.Height, 0xFF4A90D9u), 500, 500);
    Viewer->BestFit();
    EXPECT_FLOAT_EQ(Viewer->GetBitmapScale(), C.Scale);
    EXPECT_EQ(ImageRect(*Viewer), C.Image);
    EXPECT_FALSE(Viewer->GetVScrollBar()->GetVisible());
    EXPECT_FALSE(Viewer->GetHScrollBar()->GetVisible());
    EXPECT_EQ(Viewer->GetViewport()->GetWidth(), 500);
    TkoPersistent::Free(Viewer);
  }
}

TEST_F(ImageViewerTest, TheWheelZoomsFourPointsANotchWithinTheRange) {
  TkoImageViewer* Viewer = MakeViewer(*Plain(100, 80, 0xFF4A90D9u), 200, 150);
  // 1. Ten notches away from the user: 1.4, and the wheel scrolled nothing.
  Wheel(50, 50, 120, 10);
  EXPECT_NEAR(Viewer->GetBitmapScale(), 1.4, 1e-5);
  EXPECT_EQ(Viewer->GetImage()->GetWidth(), 100 * Viewer->GetBitmapScale());
  // 2. Back towards the user: 1.36.
  Wheel(50, 50, -120);
  EXPECT_NEAR(Viewer->GetBitmapScale(), 1.36, 1e-5);
  // 3. Held at 10: the scale is zoomed to 10 and then held.
  Viewer->SetBitmapScale(9.98f);
  Wheel(50, 50, 120, 3);
  EXPECT_EQ(Viewer->GetBitmapScale(), 10);
  // 4. Scrolled away from the middle, a notch past the limit changes nothing, not even the
  // place in the picture.
  Viewer->GetVScrollBar()->SetValue(40);
  Viewer->GetHScrollBar()->SetValue(30);
  Wheel(50, 50, 120);
  EXPECT_EQ(Viewer->GetVScrollBar()->GetValue(), 40);
  EXPECT_EQ(Viewer->GetHScrollBar()->GetValue(), 30);
  // 5. At the other end: held at 0.01.
  Viewer->SetBitmapScale(0.03f);
  Wheel(50, 50, -120, 3);
  EXPECT_EQ(Viewer->GetBitmapScale(), 0.01f);
}

TEST_F(ImageViewerTest, TheScaleStaysInRangeWhateverItIsGiven) {
  struct Case {
    const char* Name;
    float Given, Scale;
  };
  constexpr float Inf = std::numeric_limits<float>::infinity();
  const Case Cases[] = {
      {"below", 0.001f, 0.01f},
      {"negative", -3, 0.01f},
      {"above", 11, 10},
      {"inside", 2.5f, 2.5f},
      {"infinity", Inf, 10},
      {"-infinity", -Inf, 0.01f},
      {"NaN keeps the scale", std::nanf(""), 1.5f},
  };
  TkoImageViewer* Viewer = MakeViewer(*Plain(100, 80, 0xFF4A90D9u), 200, 150);
  const TkoPropInfo* Property = Viewer->GetClassInfo().FindProperty("BitmapScale");
  ASSERT_NE(Property, nullptr);
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    // Through the setter and through the property a stream reader sets.
    Viewer->SetBitmapScale(1.5f);
    Viewer->SetBitmapScale(C.Given);
    EXPECT_EQ(Viewer->GetBitmapScale(), C.Scale);
    Viewer->SetBitmapScale(1.5f);
    Property->Set(*Viewer, static_cast<double>(C.Given));
    EXPECT_EQ(Viewer->GetBitmapScale(), C.Scale);
    const TkoRect Image = ImageRect(*Viewer);
    EXPECT_TRUE(std::isfinite(Image.Right) && std::isfinite(Image.Bottom));
    EXPECT_EQ(RectWidth(Image), 100 * C.Scale);
  }
}

TEST_F(ImageViewerTest, EachNewScaleCentresTheView) {
  // A 400 x 300 picture in a 200 x 150 viewport: both bars, the viewport 184 x 134.
  TkoImageViewer* Viewer = MakeViewer(*Plain(400, 300, 0xFF4A90D9u), 200, 150);
  TkoScrollBar* V = Viewer->GetVScrollBar();
  TkoScrollBar* H = Viewer->GetHScrollBar();
  ASSERT_TRUE(V->GetVisible() && H->GetVisible());
  EXPECT_EQ(V->GetValue(), 0) << "placing alone does not centre";
  Wheel(50, 50, 120);
  // 416 x 312 at 1.04: the middle of each range.
  EXPECT_FLOAT_EQ(H->GetValue(), (416 - 184) / 2.f);
  EXPECT_FLOAT_EQ(V->GetValue(), (312 - 134) / 2.f);
  EXPECT_EQ(Viewer->GetContent()->GetPosition()->GetX(), Frame - H->GetValue());
  EXPECT_EQ(Viewer->GetContent()->GetPosition()->GetY(), Frame - V->GetValue());
  // Zoomed out until it fits: no bars, the picture centred in the whole viewport.
  Viewer->SetBitmapScale(0.25f);
  EXPECT_FALSE(V->GetVisible());
  EXPECT_FALSE(H->GetVisible());
  EXPECT_EQ(ImageRect(*Viewer), (TkoRect{50, 38, 150, 113})) << "(150 - 75) / 2 = 37.5 rounds to even";
}

TEST_F(ImageViewerTest, WithoutMouseScalingTheWheelScrolls) {
  TkoImageViewer* Viewer = MakeViewer(*Plain(400, 300, 0xFF4A90D9u), 200, 150);
  Viewer->SetMouseScaling(false);
  Wheel(50, 50, -120);
  EXPECT_EQ(Viewer->GetBitmapScale(), 1);
  // Three small changes of a fifth of the 134-high viewport.
  EXPECT_FLOAT_EQ(Viewer->GetVScrollBar()->GetValue(), 3 * 134 / 5.f);
  EXPECT_FLOAT_EQ(Viewer->GetContent()->GetPosition()->GetY(), Frame - 3 * 134 / 5.f);
}

TEST_F(ImageViewerTest, DraggingThePictureScrollsAndFlings) {
  SetEventLoop(&Loop);
  TkoImageViewer* Viewer = MakeViewer(*Plain(400, 300, 0xFF4A90D9u), 200, 150);
  Viewer->SetAnimated(true);
  Viewer->SetBitmapScale(1.5f);  // 600 x 450, centred: 208, 158
  TkoScrollBar* V = Viewer->GetVScrollBar();
  TkoScrollBar* H = Viewer->GetHScrollBar();
  EXPECT_FLOAT_EQ(H->GetValue(), 208);
  EXPECT_FLOAT_EQ(V->GetValue(), 158);
  Press(100, 100);
  Drag(90, 95);
  Drag(80, 90);
  EXPECT_FLOAT_EQ(H->GetValue(), 228);
  EXPECT_FLOAT_EQ(V->GetValue(), 168);
  Release(80, 90);
  Loop.Advance(1000);
  // The last step (10 left, 5 up) carries on sevenfold.
  EXPECT_FLOAT_EQ(H->GetValue(), 298);
  EXPECT_FLOAT_EQ(V->GetValue(), 203);
  // A fling under way stops when the scale changes, and the view is centred.
  Press(100, 100);
  Drag(90, 90);
  Release(90, 90);
  Loop.Advance(100);
  Wheel(100, 100, 120);
  Loop.Advance(1000);
  EXPECT_NEAR(Viewer->GetBitmapScale(), 1.54, 1e-5);
  EXPECT_FLOAT_EQ(H->GetValue(), (H->GetMax() - H->GetViewportSize()) / 2);
  EXPECT_FLOAT_EQ(V->GetValue(), (V->GetMax() - V->GetViewportSize()) / 2);
}

TEST_F(ImageViewerTest, SetDataLoadsAFileAndKeepsThePictureWhenItCannot) {
  TkoImageViewer* Viewer = MakeViewer(*Plain(100, 80, 0xFF4A90D9u), 200, 150);
  const std::string Picture = Path("picture.png");
  ASSERT_TRUE(Plain(40, 30, 0xFFD9534Fu)->SaveToFile(Picture));
  Viewer->SetData(Utf8ToWide(Picture));
  ASSERT_EQ(Viewer->GetBitmap()->GetWidth(), 40);
  EXPECT_EQ(Viewer->GetBitmap()->GetScanline(0)[0], 0xFFD9534Fu);
  EXPECT_EQ(ImageRect(*Viewer), (TkoRect{80, 60, 120, 90})) << "laid out anew";

  struct Case {
    const char* Name;
    std::string File;
    TkoFileErrorCode Code;
    const char* Reason;
  };
  const std::string Broken = Path("broken.png");
  std::ofstream(Broken) << "no picture at all";
  ASSERT_EQ(mkfifo(Path("pipe.png").c_str(), 0600), 0);
  ASSERT_EQ(symlink("/dev/zero", Path("zero.png").c_str()), 0);
  ASSERT_EQ(symlink("loop.png", Path("loop.png").c_str()), 0);
  // A pipe would block the user-interface thread in open() for good, a device would be
  // read without end; each is refused at once with its reason, as is a link loop.
  const Case Cases[] = {
      {"missing", Path("missing.png"), TkoFileErrorCode::NotFound, "No such file"},
      {"a folder", Path(""), TkoFileErrorCode::IsFolder, "Is a directory"},
      {"no picture inside", Broken, TkoFileErrorCode::Other, "holds no picture"},
      {"a pipe", Path("pipe.png"), TkoFileErrorCode::NotRegular, "a pipe, not a regular file"},
      {"a link to a device", Path("zero.png"), TkoFileErrorCode::NotRegular, "character device"},
      {"a link loop", Path("loop.png"), TkoFileErrorCode::Other, "Too many levels of symbolic links"},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    try {
      Viewer->SetData(Utf8ToWide(C.File));
      ADD_FAILURE() << "no error";
    } catch (const EFileError& Error) {
      EXPECT_EQ(Error.GetCode(), C.Code) << Error.what();
      EXPECT_NE(std::string(Error.what()).find(C.Reason), std::string::npos) << Error.what();
    }
    EXPECT_EQ(Viewer->GetBitmap()->GetWidth(), 40) << "the picture stays";
    EXPECT_EQ(Viewer->GetBitmap()->GetScanline(0)[0], 0xFFD9534Fu);
  }
  // No value at all names no file: nothing happens, quietly.
  for (const TkoVariant& Nothing : {TkoVariant(), TkoVariant(std::u16string())}) {
    EXPECT_NO_THROW(Viewer->SetData(Nothing));
    EXPECT_EQ(Viewer->GetBitmap()->GetWidth(), 40);
  }
}

// A name whose bytes are no UTF-8 reaches the file through wide text unchanged.
TEST_F(ImageViewerTest, SetDataOpensAFileWhoseNameIsNoUtf8) {
  TkoImageViewer* Viewer = MakeViewer(*Plain(100, 80, 0xFF4A90D9u), 200, 150);
  const std::string Picture = Path("caf\xE9.png");
  ASSERT_TRUE(Plain(40, 30, 0xFFD9534Fu)->SaveToFile(Picture));
  Viewer->SetData(FileNameToWide(Picture));
  EXPECT_EQ(Viewer->GetBitmap()->GetWidth(), 40);
}

// A picture file larger than the viewer can usefully show is decoded reduced to its
// budget, never whole, and a note over the picture says so while it is shown at 1:1.
TEST_F(ImageViewerTest, ALargePictureFileIsDecodedReducedAndSaysSo) {
  TkoImageViewer* Viewer = MakeViewer(*Plain(100, 80, 0xFF4A90D9u), 280, 180, 4, 4);
  Viewer->SetShowBackground(true);
  Viewer->GetBackgroundFill()->SetSolidColor(0xFF4A90D9u);
  const std::string Big = Path("big.bmp");
  std::ofstream(Big, std::ios::binary) << test::RleBmp(8000, 4000);
  Viewer->SetData(Utf8ToWide(Big));
  const TkoBitmap& Shown = *Viewer->GetBitmap();
  EXPECT_LE(static_cast<double>(Shown.GetWidth()) * Shown.GetHeight(), TkoImageViewer::MaxShownPixels);
  EXPECT_GE(Shown.GetWidth(), 5000) << "reduced to the budget, not to a thumbnail";
  EXPECT_NEAR(static_cast<double>(Shown.GetWidth()) / Shown.GetHeight(), 2.0, 0.01);
  EXPECT_TRUE(Viewer->IsReduced());
  EXPECT_EQ(Viewer->GetPictureSize(), (TkoPoint{8000, 4000}));
  TkoRectangle* Note = Viewer->GetReducedNote();
  ASSERT_NE(Note, nullptr);
  EXPECT_TRUE(Note->GetVisible());
  auto* Text = dynamic_cast<TkoText*>(Note->GetChild(0));
  ASSERT_NE(Text, nullptr);
  EXPECT_NE(WideToUtf8(Text->GetText()).find("of 8000 x 4000"), std::string::npos);
  Window->Paint();
  const std::filesystem::path Shots = std::filesystem::path(ZENTARO_BINARY_DIR) / "screenshots" / "viewer";
  std::filesystem::create_directories(Shots);
  EXPECT_TRUE(Scene->GetBackBuffer().SaveToFile((Shots / "viewer_reduced.png").string()));
  // The dark note lies over the picture's top left corner (the background shows there).
  const TkoRect At = Note->GetAbsoluteRect();
  EXPECT_NE(Pixel(At.Left + 2, At.Top + 10), Pixel(At.Left + 2, At.Bottom + 10));
  // Fitted, it is no longer shown at 1:1: the note goes.
  Viewer->BestFit();
  EXPECT_FALSE(Note->GetVisible());
  // A picture within the budget is shown as it is, without the note.
  const std::string Small = Path("small.png");
  ASSERT_TRUE(Plain(40, 30, 0xFFD9534Fu)->SaveToFile(Small));
  Viewer->SetBitmapScale(1);
  Viewer->SetData(Utf8ToWide(Small));
  EXPECT_FALSE(Viewer->IsReduced());
  EXPECT_FALSE(Note->GetVisible());
}

TEST_F(ImageViewerTest, SetDataTakesOnlyLiveObjectReferences) {
  TkoImageViewer* Viewer = MakeViewer(*Plain(100, 80, 0xFF4A90D9u), 200, 150);
  EXPECT_EQ(ObjectRefFromText(Viewer->GetData()), Viewer->GetBitmap());
  // 1. A bitmap named by its reference is copied.
  const auto Other = Plain(20, 10, 0xFF5CB85Cu);
  Viewer->SetData(ObjectRefToText(Other.get()));
  EXPECT_EQ(Viewer->GetBitmap()->GetWidth(), 20);
  EXPECT_NE(Viewer->GetBitmap(), Other.get());
  EXPECT_EQ(RectWidth(ImageRect(*Viewer)), 20);
  // 2. So is an image's picture.
  TkoOwned<TkoImage> Image(new TkoImage(nullptr));
  Image->GetBitmap()->SetSize(30, 30);
  Viewer->SetData(ObjectRefToText(Image.get()));
  EXPECT_EQ(Viewer->GetBitmap()->GetWidth(), 30);
  // 3. Anything else that looks like a reference changes nothing and loads no file.
  TkoVariant Freed;
  {
    TkoBitmap Gone(5, 5);
    Freed = ObjectRefToText(&Gone);
  }
  for (const TkoVariant& Value :
       {Freed, TkoVariant(std::u16string(u"muobj99999999")), TkoVariant(std::u16string(u"muobjXYZ")),
        ObjectRefToText(Viewer), TkoVariant(std::u16string(u"mumet0000000100000001"))}) {
    SCOPED_TRACE(WideToUtf8(std::get<std::u16string>(Value)));
    EXPECT_NO_THROW(Viewer->SetData(Value));
    EXPECT_EQ(Viewer->GetBitmap()->GetWidth(), 30);
  }
  // 4. Its own reference leaves it as it is.
  Viewer->SetData(Viewer->GetData());
  EXPECT_EQ(Viewer->GetBitmap()->GetWidth(), 30);
}

TEST_F(ImageViewerTest, TheBackgroundLiesUnderThePictureWhenShown) {
  TkoImageViewer* Viewer = MakeViewer(*Plain(100, 80, 0xFF4A90D9u), 200, 150);
  TkoRectangle* Background = Viewer->GetBackground();
  TkoBrush Fill(TkoBrushStyle::muBrushSolid, 0xFF000000u);
  Fill.SetColor("#FFFF00FF");
  Viewer->SetBackgroundFill(Fill);
  EXPECT_NE(Viewer->GetBackgroundFill(), &Fill) << "a copy";
  EXPECT_EQ(Viewer->GetBackgroundFill()->GetSolidColor(), 0xFFFF00FFu);
  Viewer->SetShowBackground(true);
  EXPECT_TRUE(Background->GetVisible());
  for (const float Scale : {0.5f, 1.f, 3.f}) {
    SCOPED_TRACE(Scale);
    Viewer->SetBitmapScale(Scale);
    EXPECT_EQ(Background->GetParentedRect(), ImageRect(*Viewer));
  }
  Viewer->SetShowBackground(false);
  EXPECT_FALSE(Background->GetVisible());
}

TEST_F(ImageViewerTest, AReplacedPictureIsLaidOutAndRepaintedWhole) {
  // Viewport 180 x 180 at (10, 10) in the box at (8, 8).
  TkoImageViewer* Viewer = MakeViewer(*Plain(160, 160, 0xFFD9534Fu), 180, 180, 8, 8);
  Window->Paint();
  EXPECT_EQ(Pixel(10 + 15, 10 + 15), 0xFFD9534Fu);
  // 1. A smaller picture: centred, and no red left where the large one was.
  Viewer->SetBitmap(*Plain(40, 40, 0xFF4A90D9u));
  EXPECT_EQ(ImageRect(*Viewer), (TkoRect{70, 70, 110, 110}));
  Window->Paint();
  EXPECT_EQ(Pixel(10 + 15, 10 + 15), FrameFill);
  EXPECT_EQ(Pixel(10 + 90, 10 + 90), 0xFF4A90D9u);
  // 2. A larger one: the bars come, it starts at the content's origin.
  Viewer->SetBitmap(*Plain(400, 300, 0xFF5CB85Cu));
  EXPECT_TRUE(Viewer->GetVScrollBar()->GetVisible());
  EXPECT_TRUE(Viewer->GetHScrollBar()->GetVisible());
  EXPECT_EQ(ImageRect(*Viewer), (TkoRect{0, 0, 400, 300}));
  Window->Paint();
  EXPECT_EQ(Pixel(10 + 90, 10 + 90), 0xFF5CB85Cu);
  EXPECT_EQ(Pixel(10 + 15, 10 + 15), 0xFF5CB85Cu);
}

// A 240 x 160 picture, transparent but for a blue square, an amber disc and a band of
// half-transparent green across its lower part.
std::unique_ptr<TkoBitmap> TestPicture() {
  auto Picture = std::make_unique<TkoBitmap>();
  Picture->SetSize(240, 160);
  for (int Y = 0; Y < 160; ++Y) {
    uint32_t* Row = Picture->GetScanline(Y);
    for (int X = 0; X < 240; ++X) {
      const float Dx = X + 0.5f - 120, Dy = Y + 0.5f - 80;
      if (Dx * Dx + Dy * Dy < 50 * 50)
        Row[X] = 0xFFF2A03Du;
      else if (X >= 10 && X < 50 && Y >= 10 && Y < 50)
        Row[X] = 0xFF4A90D9u;
      else if (Y >= 130 && Y < 150)
        Row[X] = 0x80002E00u;  // green at half opacity, premultiplied
      else
        Row[X] = 0;
    }
  }
  return Picture;
}

// A 16 x 16 tile of four 8 x 8 squares, light and dark.
std::unique_ptr<TkoBrush> Checkerboard() {
  auto Brush = std::make_unique<TkoBrush>(TkoBrushStyle::muBrushSolid, 0xFFFFFFFFu);
  TkoBitmap& Tile = *Brush->GetBitmap()->GetBitmap();
  Tile.SetSize(16, 16);
  for (int Y = 0; Y < 16; ++Y)
    for (int X = 0; X < 16; ++X) Tile.GetScanline(Y)[X] = ((X < 8) == (Y < 8)) ? Light : Dark;
  Brush->GetBitmap()->SetWrapMode(TkoWrapMode::muWrapTile);
  Brush->SetStyle(TkoBrushStyle::muBrushBitmap);
  return Brush;
}

TEST_F(ImageViewerTest, APictureOverTheCheckerboardDraws) {
  const std::filesystem::path Folder = std::filesystem::path(ZENTARO_BINARY_DIR) / "screenshots" / "viewer";
  std::filesystem::create_directories(Folder);
  Scene->SetBounds(450, 300);  // room for the viewer drawn at 150%
  for (const float Scale : {1.f, 1.5f}) {
    SCOPED_TRACE(Scale);
    Root->GetScale()->SetPoint({Scale, Scale});
    // The viewport, 280 x 180, starts at (10, 10).
    TkoImageViewer* Viewer = MakeViewer(*TestPicture(), 280, 180, 8, 8);
    Viewer->SetBackgroundFill(*Checkerboard());
    Viewer->SetShowBackground(true);
    const std::string Suffix = Scale == 1 ? "" : "_150";

    // 1. At half size: 120 x 80, centred at (80, 50) in the viewport, so at (90, 60).
    Viewer->SetBitmapScale(0.5f);
    ASSERT_EQ(ImageRect(*Viewer), (TkoRect{80, 50, 200, 130}));
    Window->Paint();
    EXPECT_TRUE(Scene->GetBackBuffer().SaveToFile((Folder / ("half" + Suffix + ".png")).string()));
    EXPECT_EQ(Pixel(90 + 60, 60 + 40, Scale), 0xFFF2A03Du) << "the disc's centre";
    EXPECT_EQ(Pixel(90 + 15, 60 + 15, Scale), 0xFF4A90D9u) << "the square";
    const TkoColor Clear = Pixel(90 + 100, 60 + 10, Scale);
    EXPECT_TRUE(Clear == Light || Clear == Dark) << std::hex << Clear << ": the checkerboard shows through";
    EXPECT_EQ(Pixel(30, 100, Scale), FrameFill) << "beside the picture: no checkerboard";
    EXPECT_EQ(Pixel(150, 50, Scale), FrameFill);

    // 2. Zoomed to 1.5 by the wheel: 360 x 240, both bars, the viewport 264 x 164,
    // centred at (48, 38); then dragged 20 left and 10 up: (68, 48).
    Viewer->SetBitmapScale(1.46f);
    Wheel(150 * Scale, 100 * Scale, 120);
    ASSERT_FLOAT_EQ(Viewer->GetBitmapScale(), 1.5f);
    EXPECT_FLOAT_EQ(Viewer->GetHScrollBar()->GetValue(), 48);
    EXPECT_FLOAT_EQ(Viewer->GetVScrollBar()->GetValue(), 38);
    Press(150 * Scale, 100 * Scale);
    Drag(140 * Scale, 95 * Scale);
    Drag(130 * Scale, 90 * Scale);
    Release(130 * Scale, 90 * Scale);
    ASSERT_FLOAT_EQ(Viewer->GetHScrollBar()->GetValue(), 68);
    ASSERT_FLOAT_EQ(Viewer->GetVScrollBar()->GetValue(), 48);
    Window->Paint();
    EXPECT_TRUE(Scene->GetBackBuffer().SaveToFile((Folder / ("zoomed" + Suffix + ".png")).string()));
    // Picture point (X, Y) shows at (10 + 1.5 X - 68, 10 + 1.5 Y - 48).
    EXPECT_EQ(Pixel(10 + 180 - 68, 10 + 120 - 48, Scale), 0xFFF2A03Du) << "the disc's centre";
    // The square (15..75 scaled) shows only its lower right corner, at 10..17 by 10..37.
    EXPECT_EQ(Pixel(14, 30, Scale), 0xFF4A90D9u) << "the square's corner";
    const TkoColor Band = Pixel(10 + 300 - 68, 10 + 210 - 48, Scale);
    EXPECT_TRUE(Band != Light && Band != Dark && (Band & 0xFF00u) > (Band & 0xFF0000u) >> 8)
        << std::hex << Band << ": green over the checkerboard";
    // The disc's top, scrolled above the viewport, spills neither onto the frame nor
    // above the box.
    EXPECT_NE(Pixel(122, 9, Scale), 0xFFF2A03Du);
    EXPECT_EQ(Pixel(122, 5, Scale), Pixel(60, 5, Scale));
    TkoPersistent::Free(Viewer);
    Window->Paint();
  }
}

}  // namespace
}  // namespace ko::controls_test
