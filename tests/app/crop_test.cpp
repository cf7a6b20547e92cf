// SPDX-License-Identifier: MIT
// The crop window: the arithmetic between a picture's crop and the frame over its shown
// thumbnail, and the window itself over the main window, driven by the real mouse: "Crop"
// opens and hides it, dragging the frame crops the preview, its close button closes it,
// and a picture it cannot read is said so rather than divided by.
#include <gtk/gtk.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>

#include "app/crop_form.h"
#include "app/crop_rect.h"
#include "platform/form.h"
#include "platform/scene_control.h"
#include "tests/app/main_window_fixture.h"
#include "tests/platform/window/compositing_manager.h"
#include "vector/controls/boxes/window.h"
#include "vector/controls/lists/image_list_box.h"
#include "vector/core/base/text_forms.h"
#include "vector/core/values/brush.h"
#include "vector/host/scene/scene.h"
#include "vector/host/shapes/image_shape.h"
#include "vector/host/shapes/rectangles.h"
#include "vector/host/shapes/selection.h"

namespace ko::app_test {
namespace {

using app::ClampCrop;
using app::CropDisplayScale;
using app::CropFrame;
using app::CropImageRect;
using app::FrameCrop;
using window_test::PumpUntil;
using window_test::TScreenshot;
using window_test::Xdotool;

void ExpectRect(const TkoRect& Got, const TkoRect& Wanted, float Tolerance = 0) {
  EXPECT_NEAR(Got.Left, Wanted.Left, Tolerance);
  EXPECT_NEAR(Got.Top, Wanted.Top, Tolerance);
  EXPECT_NEAR(Got.Right, Wanted.Right, Tolerance);
  EXPECT_NEAR(Got.Bottom, Wanted.Bottom, Tolerance);
}

// --- the arithmetic ---

TEST(CropRectangles, ALargePictureIsShrunkAndItsRightHalfIsHalfThePicture) {
  const TkoPoint Size{3000, 2000};
  const TkoRect Area{0, 0, 370, 283};
  const TkoRect Shown = CropImageRect(Size, Area);
  EXPECT_FLOAT_EQ(RectWidth(Shown), 370);
  EXPECT_FLOAT_EQ(RectHeight(Shown), 247);
  EXPECT_FLOAT_EQ(Shown.Top, 18);  // centred
  const float Scale = CropDisplayScale(Size, Area);
  EXPECT_NEAR(Scale, 3000.f / 370, 1e-4);
  // The frame over the right half of the shown picture.
  const TkoRect Crop = FrameCrop({185, 0, 370, 247}, Size, Scale);
  ExpectRect(Crop, {1500, 0, 3000, 2000});
  // The whole picture marks the whole shown picture.
  ExpectRect(CropFrame({0, 0, 3000, 2000}, Size, Scale), {0, 0, 370, 2000 / Scale}, 1e-3f);
}

TEST(CropRectangles, APictureSmallerThanTheAreaShowsAtItsSizePixelForPixel) {
  const TkoPoint Size{200, 100};
  const TkoRect Area{0, 0, 370, 283};
  const TkoRect Shown = CropImageRect(Size, Area);
  EXPECT_FLOAT_EQ(RectWidth(Shown), 200);
  EXPECT_FLOAT_EQ(RectHeight(Shown), 100);
  EXPECT_FLOAT_EQ(CropDisplayScale(Size, Area), 1);
  ExpectRect(CropFrame({20, 10, 120, 60}, Size, 1), {20, 10, 120, 60});
  ExpectRect(FrameCrop({20, 10, 120, 60}, Size, 1), {20, 10, 120, 60});
}

TEST(CropRectangles, ACropLiesWithinThePictureAndHoldsAPixelAtLeast) {
  const TkoPoint Size{200, 100};
  const float NaN = std::numeric_limits<float>::quiet_NaN();
  struct TCase {
    const char* What;
    TkoRect Crop, Wanted;
  };
  const TCase Cases[] = {
      {"inside, whole pixels", {20, 10, 120, 60}, {20, 10, 120, 60}},
      {"fractions round to whole pixels", {19.6f, 10.2f, 120.4f, 59.5f}, {20, 10, 120, 60}},
      {"beyond every edge", {-50, -20, 400, 300}, {0, 0, 200, 100}},
      {"no width", {50, 10, 50, 60}, {50, 10, 51, 60}},
      {"no area at the far corner", {200, 100, 200, 100}, {199, 99, 200, 100}},
      {"wholly off the picture", {500, 300, 600, 400}, {199, 99, 200, 100}},
      {"turned over", {120, 60, 20, 10}, {20, 10, 120, 60}},
      {"not a number", {NaN, NaN, NaN, NaN}, {0, 0, 200, 100}},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.What);
    ExpectRect(ClampCrop(C.Crop, Size), C.Wanted);
  }
  // A frame dragged a little past the picture (shown at an eighth) stays on it.
  ExpectRect(FrameCrop({-1, -1, 30, 20}, Size, 8), {0, 0, 200, 100});
  // A one-pixel picture keeps its pixel.
  ExpectRect(ClampCrop({0, 0, 0, 0}, {1, 1}), {0, 0, 1, 1});
}

// --- the window ---

class CropWindowTest : public MainWindowTest {
 protected:
  app::TfrmCrop& Crop() { return Main->GetCropForm(); }
  TkoImageListBox* List() { return Part<TkoImageListBox>("ImageList"); }
  template <class T>
  T* CropPart(const char* Name) {
    auto* Found = dynamic_cast<T*>(Crop().FindComponent(Name));
    EXPECT_NE(Found, nullptr) << Name;
    return Found;
  }
  TkoSelection* Frame() { return CropPart<TkoSelection>("cropRect"); }
  TkoImage* Image() { return CropPart<TkoImage>("imageOriginal"); }
  // The picture behind the preview's fill; nullptr while it shows its gradient.
  TkoBitmap* Shown() {
    TkoBrush* Fill = Part<TkoRectangle>("Preview")->GetFill();
    return Fill->GetStyle() == TkoBrushStyle::muBrushBitmap ? Fill->GetBitmap()->GetBitmap() : nullptr;
  }
  void Add(const std::vector<std::string>& Files) {
    Services.OpenFiles = Files;
    Main->Open1Click(nullptr);
  }
  std::string CropOf(int Index) { return List()->GetItem(Index)->GetBindingName(); }
  // Clicks "Crop" on the tool bar with the real mouse.
  void ClickCrop() {
    const TkoRect R = Part<TkoVisualObject>("btnCrop")->GetAbsoluteRect();
    ASSERT_TRUE(Xdotool({"mousemove", std::to_string(ScreenX((R.Left + R.Right) / 2)),
                         std::to_string(ScreenY((R.Top + R.Bottom) / 2)), "click", "1"}));
  }
  // The screen point of a point of the crop window's scene.
  int CropX(float X) { return Crop().GetForm().GetBounds().Left + static_cast<int>(std::lround(X)); }
  int CropY(float Y) { return Crop().GetForm().GetBounds().Top + static_cast<int>(std::lround(Y)); }
  // Opens the crop window with "Crop" and waits until it shows and has painted.
  void OpenCrop() {
    ClickCrop();
    ASSERT_TRUE(PumpUntil([&] {
      return Crop().GetVisible() && Crop().GetScene().GetWidth() == Crop().GetClientWidth() &&
             Crop().GetControl().GetPaintCount() > 0;
    }));
    ASSERT_TRUE(window_test::WaitForFrame(Crop().GetControl()));
  }
  // Drags with the real left button from one scene point of the crop window to another,
  // in steps as a hand moves.
  void DragInCrop(const TkoPoint& From, const TkoPoint& To) {
    // Points of the window where the drag starts: a drag may move the window itself.
    const TkoIntRect B = Crop().GetForm().GetBounds();
    const auto X = [&](float V) { return std::to_string(B.Left + static_cast<int>(std::lround(V))); };
    const auto Y = [&](float V) { return std::to_string(B.Top + static_cast<int>(std::lround(V))); };
    ASSERT_TRUE(Xdotool({"mousemove", X(From.X), Y(From.Y)}));
    ASSERT_TRUE(Xdotool({"mousedown", "1"}));
    for (int I = 1; I <= 8; ++I) {
      const float T = I / 8.f;
      ASSERT_TRUE(Xdotool({"mousemove", X(From.X + (To.X - From.X) * T), Y(From.Y + (To.Y - From.Y) * T)}));
    }
    ASSERT_TRUE(Xdotool({"mouseup", "1"}));
  }
  // The frame in the crop window's scene (its absolute rectangle takes in the grips).
  TkoRect FrameOnScene() {
    const TkoRect I = Image()->GetAbsoluteRect(), F = Frame()->GetParentedRect();
    return {I.Left + F.Left, I.Top + F.Top, I.Left + F.Right, I.Top + F.Bottom};
  }
  TkoPoint FrameMiddle() {
    const TkoRect R = FrameOnScene();
    return {(R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2};
  }
};

TEST_F(CropWindowTest, CropOpensAndHidesTheWindowAndDoesNothingWithoutAPicture) {
  EXPECT_TRUE(Crop().GetFormErrors().empty());
  EXPECT_FALSE(Crop().GetVisible());
  Crop().ShowOrHide();
  EXPECT_FALSE(Crop().GetVisible()) << "nothing is selected";
  Add({WritePicture("wide.png", 3000, 2000)});
  OpenCrop();
  EXPECT_EQ(Crop().GetFileName(), Path("wide.png"));
  EXPECT_EQ(Crop().GetMessage(), u"");
  // Never cropped: its crop is the whole picture, the frame lies over the whole image.
  ExpectRect(TextToRect(CropOf(0)), {0, 0, 3000, 2000});
  ExpectRect(Frame()->GetParentedRect(), {0, 0, Image()->GetWidth(), Image()->GetHeight()}, 0.5f);
  // Shown smaller than the picture, keeping its proportions.
  EXPECT_LT(Image()->GetWidth(), 3000);
  EXPECT_NEAR(Image()->GetWidth() / Image()->GetHeight(), 1.5f, 0.01f);
  ClickCrop();
  EXPECT_TRUE(PumpUntil([&] { return !Crop().GetVisible(); }));
  OpenCrop();
  EXPECT_TRUE(Crop().GetVisible());
}

TEST_F(CropWindowTest, DraggingTheFrameCropsThePreview) {
  Add({WritePicture("wide.png", 3000, 2000)});
  OpenCrop();
  const float ImageWidth = Image()->GetWidth();
  const TkoRect ImageOnScene = Image()->GetAbsoluteRect();
  // The right edge's lower grip dragged left to the image's middle.
  const TkoRect F = FrameOnScene();
  DragInCrop({F.Right - 1, F.Bottom - 1}, {(ImageOnScene.Left + ImageOnScene.Right) / 2, F.Bottom - 1});
  // The preview shows the crop: three quarters as wide as high.
  ASSERT_TRUE(PumpUntil([&] {
    return Shown() && std::fabs(static_cast<float>(Shown()->GetWidth()) / Shown()->GetHeight() - 0.75f) < 0.02f;
  })) << CropOf(0);
  const TkoRect C = TextToRect(CropOf(0));
  EXPECT_EQ(C.Left, 0);
  EXPECT_NEAR(C.Right, 1500, 3000 / ImageWidth * 2);
  EXPECT_NEAR(C.Bottom, 2000, 3000 / ImageWidth * 2);
  // The preview shows the left half: red only, but the green top row.
  const TkoBitmap& P = *Shown();
  EXPECT_EQ(P.GetScanline(P.GetHeight() / 2)[P.GetWidth() - 2], 0xFFFF0000u);
  // Moving the frame by its middle moves the crop to the right half.
  const TkoPoint M = FrameMiddle();
  DragInCrop(M, {M.X + ImageWidth, M.Y});
  ASSERT_TRUE(PumpUntil([&] { return TextToRect(CropOf(0)).Left > 1400; })) << CropOf(0);
  EXPECT_EQ(TextToRect(CropOf(0)).Right, 3000) << "the frame stays on the picture";
  EXPECT_TRUE(PumpUntil([&] { return Shown() && Shown()->GetScanline(Shown()->GetHeight() / 2)[1] == 0xFF0000FFu; }));
  // The screenshot of the crop window over the main window, and of it alone.
  const TScreenshot Shot("app/crop_window");
  const TkoIntRect B = Crop().GetForm().GetBounds();
  const TScreenshot Close("app/crop_window_alone", B);
  // Xvfb runs no compositing manager: the window is opaque, its translucent panel laid on
  // a ground of its own, so what the screen shows is what the scene drew, not the panel
  // over black.
  EXPECT_FALSE(Crop().GetLayered());
  const TkoBitmap& Buffer = Crop().GetScene().GetBackBuffer();
  for (const auto& [X, Y] : {std::pair{3, 3}, std::pair{Buffer.GetWidth() - 4, Buffer.GetHeight() - 4},
                             std::pair{Buffer.GetWidth() / 2, 40}}) {
    EXPECT_EQ(Buffer.GetScanline(Y)[X] >> 24, 0xFFu) << X << "," << Y;
    EXPECT_EQ(Close.Pixel(B.Left + X, B.Top + Y), Buffer.GetScanline(Y)[X]) << Close.Path;
  }
}

TEST_F(CropWindowTest, AGripDraggedPastTheOppositeCornerFlipsTheCrop) {
  Add({WritePicture("wide.png", 3000, 2000)});
  OpenCrop();
  const TkoRect I = Image()->GetAbsoluteRect();
  const auto At = [&](float FX, float FY) {
    return TkoPoint{I.Left + (I.Right - I.Left) * FX, I.Top + (I.Bottom - I.Top) * FY};
  };
  // The right-bottom grip to the middle: the crop is the picture's left-top quarter.
  const TkoRect F = FrameOnScene();
  DragInCrop({F.Right - 1, F.Bottom - 1}, At(0.5f, 0.5f));
  ASSERT_TRUE(PumpUntil([&] { return TextToRect(CropOf(0)).Right < 1600; })) << CropOf(0);
  // The left-top grip past that corner, to three quarters of the picture: the frame
  // flips about the corner that stayed instead of collapsing beyond it.
  const TkoRect Quarter = FrameOnScene();
  DragInCrop({Quarter.Left + 1, Quarter.Top + 1}, At(0.75f, 0.75f));
  ASSERT_TRUE(PumpUntil([&] { return TextToRect(CropOf(0)).Left > 1400; })) << CropOf(0);
  const TkoRect C = TextToRect(CropOf(0));
  const float Pixel = 3000 / Image()->GetWidth();  // one pixel of the window on the picture
  EXPECT_NEAR(C.Left, 1500, 3 * Pixel) << CropOf(0);
  EXPECT_NEAR(C.Top, 1000, 3 * Pixel) << CropOf(0);
  EXPECT_NEAR(C.Right, 2250, 3 * Pixel) << CropOf(0);
  EXPECT_NEAR(C.Bottom, 1500, 3 * Pixel) << CropOf(0);
  EXPECT_TRUE(PumpUntil([&] { return Shown() && Shown()->GetWidth() > 0; }));
}

TEST_F(CropWindowTest, AFrameMovedAfterAnotherPictureWasSelectedCropsThePictureItShows) {
  Add({WritePicture("first.png", 200, 100), WritePicture("second.png", 300, 150)});
  OpenCrop();
  ASSERT_EQ(Crop().GetFileName(), Path("first.png"));
  List()->SetItemIndex(1);
  Main->ShowSelectedPicture();
  ASSERT_EQ(Shown()->GetWidth(), 300);
  const TkoRect F = FrameOnScene();
  DragInCrop({F.Right - 1, F.Bottom - 1}, {F.Left + 100, F.Top + 50});
  ASSERT_TRUE(PumpUntil([&] { return CropOf(0) != "(0,0,200,100)"; })) << CropOf(0);
  // At its own size the frame is the crop pixel for pixel.
  ExpectRect(TextToRect(CropOf(0)), {0, 0, 100, 50}, 1);
  EXPECT_EQ(CropOf(1), "") << "the other picture is left alone";
  // The main window shows the cropped picture, selected again.
  EXPECT_EQ(List()->GetItemIndex(), 0);
  ASSERT_NE(Shown(), nullptr);
  EXPECT_NEAR(Shown()->GetWidth(), 100, 1);
}

TEST_F(CropWindowTest, APictureThatCannotBeReadIsSaidSoAndCropsNothing) {
  Add({WritePicture("good.png", 200, 100)});
  std::ofstream(Path("broken.png")) << "no picture in here";
  List()->AddFile(Path("broken.png"));
  ASSERT_EQ(List()->GetCount(), 2);
  List()->SetItemIndex(1);
  OpenCrop();
  EXPECT_NE(Crop().GetMessage().find(u"broken.png"), std::u16string::npos);
  EXPECT_FALSE(Image()->GetVisible());
  const TScreenshot Shot("app/crop_cannot_show", Crop().GetForm().GetBounds());
  Crop().cropRectChange(nullptr);
  EXPECT_EQ(CropOf(1), "");
  // The next opening for a good picture shows it again.
  ClickCrop();
  ASSERT_TRUE(PumpUntil([&] { return !Crop().GetVisible(); }));
  List()->SetItemIndex(0);
  OpenCrop();
  EXPECT_EQ(Crop().GetMessage(), u"");
  EXPECT_TRUE(Image()->GetVisible());
}

TEST_F(CropWindowTest, ItsCloseButtonClosesItAndItsEmptyPartsMoveIt) {
  Add({WritePicture("wide.png", 600, 400)});
  OpenCrop();
  const TkoIntRect Before = Crop().GetForm().GetBounds();
  // The panel's caption, right of its text: empty, so it drags the window.
  const TkoRect Panel = CropPart<TkoVisualObject>("cropWindow")->GetAbsoluteRect();
  const TkoRect Picture = Image()->GetAbsoluteRect();
  const TkoPoint Empty{(Panel.Left + Panel.Right) / 2, (Panel.Top + Picture.Top) / 2};
  DragInCrop(Empty, {Empty.X + 40, Empty.Y + 30});
  ASSERT_TRUE(PumpUntil([&] { return Crop().GetForm().GetBounds().Left != Before.Left; }));
  EXPECT_NEAR(Crop().GetForm().GetBounds().Left - Before.Left, 40, 2);
  EXPECT_NEAR(Crop().GetForm().GetBounds().Top - Before.Top, 30, 2);
  EXPECT_EQ(TextToRect(CropOf(0)), TkoRect({0, 0, 600, 400})) << "moving the window crops nothing";
  auto* Close = dynamic_cast<TkoVisualObject*>(CropPart<TkoHudWindow>("cropWindow")->FindResource("close"));
  ASSERT_NE(Close, nullptr);
  const TkoRect R = Close->GetAbsoluteRect();
  ASSERT_TRUE(Xdotool({"mousemove", std::to_string(CropX((R.Left + R.Right) / 2)),
                       std::to_string(CropY((R.Top + R.Bottom) / 2)), "click", "1"}));
  EXPECT_TRUE(PumpUntil([&] { return !Crop().GetVisible(); }));
}

TEST_F(CropWindowTest, ItsSizeGripResizesItAndThePictureAndFrameFollow) {
  Add({WritePicture("wide.png", 3000, 2000)});
  OpenCrop();
  const TkoIntRect Before = Crop().GetForm().GetBounds();
  const float Width = Image()->GetWidth();
  auto* Grip = dynamic_cast<TkoVisualObject*>(CropPart<TkoHudWindow>("cropWindow")->FindResource("sizegrip"));
  ASSERT_NE(Grip, nullptr);
  const TkoRect G = Grip->GetAbsoluteRect();
  DragInCrop({(G.Left + G.Right) / 2, (G.Top + G.Bottom) / 2},
             {(G.Left + G.Right) / 2 + 200, (G.Top + G.Bottom) / 2 + 150});
  ASSERT_TRUE(PumpUntil([&] { return Crop().GetScene().GetWidth() > Before.Right - Before.Left + 100; }));
  EXPECT_TRUE(PumpUntil([&] { return Image()->GetWidth() > Width + 100; }));
  ExpectRect(Frame()->GetParentedRect(), {0, 0, Image()->GetWidth(), Image()->GetHeight()}, 0.5f);
  // Never larger than its limits.
  const TkoRect G2 = Grip->GetAbsoluteRect();
  DragInCrop({(G2.Left + G2.Right) / 2, (G2.Top + G2.Bottom) / 2},
             {(G2.Left + G2.Right) / 2 + 600, (G2.Top + G2.Bottom) / 2 + 600});
  // A fixed wait: the window must grow no further, which no event shows.
  window_test::Pump(300);
  EXPECT_LE(Crop().GetForm().GetBounds().Right - Crop().GetForm().GetBounds().Left, app::TfrmCrop::MaxWidth);
  EXPECT_LE(Crop().GetForm().GetBounds().Bottom - Crop().GetForm().GetBounds().Top, app::TfrmCrop::MaxHeight);
}

TEST_F(CropWindowTest, WhereACompositingManagerRunsTheWindowShowsItsPanelTranslucent) {
  const window_test::TCompositingManager Manager;
  ASSERT_TRUE(Manager.Running());
  Add({WritePicture("wide.png", 600, 400)});
  // The window chooses per-pixel alpha when it is made: one made now.
  TkoOwned<app::TfrmCrop> Layered(new app::TfrmCrop(*Main));
  EXPECT_TRUE(Layered->GetLayered());
  Layered->ShowOrHide();
  ASSERT_TRUE(PumpUntil([&] {
    return Layered->GetVisible() && Layered->GetScene().GetWidth() == Layered->GetClientWidth() &&
           Layered->GetControl().GetPaintCount() > 0;
  }));
  EXPECT_TRUE(Layered->GetForm().GetTransparent());
  EXPECT_TRUE(Layered->GetScene().IsLayered());
  // The panel around the picture lets what lies beneath show through a little.
  const TkoBitmap& Buffer = Layered->GetScene().GetBackBuffer();
  for (const auto& [X, Y] : {std::pair{5, 5}, std::pair{Buffer.GetWidth() - 6, Buffer.GetHeight() / 2}}) {
    const uint32_t Alpha = Buffer.GetScanline(Y)[X] >> 24;
    EXPECT_GT(Alpha, 0x80u) << X << "," << Y;
    EXPECT_LT(Alpha, 0xF0u) << X << "," << Y;
  }
}

}  // namespace
}  // namespace ko::app_test
