// SPDX-License-Identifier: MIT
// The busy indicator on the fake clock, the angle knob through mouse drags (the centre
// too), the bitmap state button's three pictures, and the image control taking pictures
// from drops, the open dialog and reference texts. Pictures are kept in
// build/screenshots/indicators/ for a look; the tests probe the pixels that matter.
#include <gtest/gtest.h>

#include <unistd.h>

#include <any>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "tests/vector/controls/buttons/controls_test_support.h"
#include "tests/support/fake_event_loop.h"
#include "tests/support/fake_platform_services.h"
#include "vector/controls/images/bitmap_state_button.h"
#include "vector/controls/images/image_control.h"
#include "vector/controls/indicators/angle_button.h"
#include "vector/controls/indicators/ani_indicator.h"
#include "vector/core/animation/float_animation.h"
#include "vector/core/base/unicode.h"
#include "vector/core/objects/object_refs.h"
#include "vector/core/values/bitmap.h"
#include "vector/core/values/brush.h"
#include "vector/host/canvas/cairo_canvas.h"
#include "vector/host/shapes/image_shape.h"
#include "vector/host/shapes/rectangles.h"
#include "vector/host/shapes/text_shape.h"

namespace ko::controls_test {
namespace {

// Opaque white in the 32-bit form that Pixel returns; probes compare against it to tell where
// nothing was drawn over the sheet.
constexpr uint32_t White = 0xFFFFFFFFu;

// Each test adds controls over a white 300 x 200 sheet, moves the fake clock, paints the scene and
// then reads single pixels of the back buffer.
class Indicators : public ControlsTest {
 protected:
  // Loop_ is built from Clock, which is declared above it and so is constructed first and
  // destroyed last; swapping the two declarations would hand Loop_ a clock not yet built.
  Indicators() : Loop_(Clock) {
    // A white sheet under the controls, so marks and pictures stand out.
    auto* Sheet = Add<TkoRectangle>(0, 0, 300, 200);
    Sheet->GetFill()->SetSolidColor(White);
    // No stroke, so the sheet draws no outline of its own along the controls' edges.
    Sheet->GetStroke()->SetStyle(TkoBrushStyle::muBrushNone);
    // The pointer passes through the sheet, so presses and drags in empty places are not taken by
    // it.
    Sheet->SetHitTest(false);
  }

  // Truncates both coordinates toward zero, then reads column X of row Y; for example (73.68,
  // 45.2) reads column 73 of row 45. Callers keep their points inside the painted area.
  uint32_t Pixel(float X, float Y) {
    return TkoCanvasCairo::GetBitmapScanline(Scene->GetBackBuffer(), static_cast<int32_t>(Y))[static_cast<int32_t>(X)];
  }
  // Bits 16 to 23 of the pixel; for the idle grey 0xFFBABABA this gives 0xBA.
  static int Red(uint32_t P) { return static_cast<int>((P >> 16) & 0xFF); }
  // Saves the back buffer as it was last painted, creating the folder first; a failed save only
  // marks the test failed and does not stop it.
  void Keep(const char* Name) {
    const std::filesystem::path Folder = std::filesystem::path(ZENTARO_BINARY_DIR) / "screenshots" / "indicators";
    std::filesystem::create_directories(Folder);
    EXPECT_TRUE(Scene->GetBackBuffer().SaveToFile((Folder / Name).string()));
  }
  void Paint() { Window->Paint(); }

  // Animations read their time from this clock; Advance(ms) moves it forward, so every angle
  // checked below follows exactly from the milliseconds passed.
  TkoFakeEventLoop Clock;

 private:
  TkoScopedEventLoop Loop_;
};

// --- the busy indicator ---

TEST_F(Indicators, TheHighlightRunsOnlyWhileEnabled) {
  // 100 x 50: R = 25, marks of 25 / 3.7 on a ring of radius 25 - 25 / 3.7 about (60, 45).
  auto* Busy = Add<TkoAniIndicator>(10, 20, 100, 50);
  // Worked out: 25 / 3.7 is about 6.76, so Ring is about 18.24.
  const float Ring = 25 - 25 / 3.7f;
  const auto MarkAt = [&](int I) {  // the middle of mark I (of 12)
    const float A = static_cast<float>(I) * 30 * 3.14159265f / 180;
    return std::pair{60 + std::cos(A) * Ring * 0.75f, 45 + std::sin(A) * Ring * 0.75f};
  };
  Paint();
  auto [X0, Y0] = MarkAt(0);
  // Idle marks are drawn in the flat grey 0xBABABA.
  EXPECT_EQ(Pixel(X0, Y0), 0xFFBABABAu);
  // About x 81.2: white there and at about x 67.1 below, so the marks stay between those two
  // points on the row.
  EXPECT_EQ(Pixel(60 + Ring + 3, 45), White);  // past the ring's end
  EXPECT_EQ(Pixel(60 + Ring / 2 - 2, 45), White);  // inside its start

  Busy->SetEnabled(true);
  // Enabling starts the rotor animation straight away.
  EXPECT_TRUE(Busy->GetRotorAnimation()->GetRunning());
  // 500 ms is 1/20 of a 10 000 ms turn, and 360 / 20 gives the 18 degrees checked next.
  Clock.Advance(500);  // a 20th of the 10-second turn
  EXPECT_NEAR(Busy->GetRotor()->GetRotateAngle(), 18, 0.5f);
  Paint();
  Keep("busy_running.png");
  // Mark 7 (phase 17) is the one the highlight has just reached; mark 0 has faded.
  auto [X7, Y7] = MarkAt(7);
  // The highlighted mark is nearly black; mark 0 has faded part of the way back, at least 0x30
  // lighter than mark 7 but still darker than the idle 0xBA.
  EXPECT_LT(Red(Pixel(X7, Y7)), 0x20);
  EXPECT_GT(Red(Pixel(X0, Y0)), Red(Pixel(X7, Y7)) + 0x30);
  EXPECT_LT(Red(Pixel(X0, Y0)), 0xBA);

  // Disabling stops the rotor, and the next paint shows every probed mark back in the idle grey.
  Busy->SetEnabled(false);
  EXPECT_FALSE(Busy->GetRotorAnimation()->GetRunning());
  Paint();
  EXPECT_EQ(Pixel(X7, Y7), 0xFFBABABAu);
  EXPECT_EQ(Pixel(X0, Y0), 0xFFBABABAu);
}

// The enabled state is set while the indicator has no parent; the rotor is checked as running
// after placing and painting, and it has turned by the clock's time since then.
TEST_F(Indicators, AnIndicatorEnabledBeforeItIsPlacedTurnsOnceShown) {
  auto* Busy = new TkoAniIndicator(nullptr);
  Busy->SetEnabled(true);
  Place(*Busy, 10, 10, 40, 40);
  Paint();
  Clock.Advance(1000);
  EXPECT_TRUE(Busy->GetRotorAnimation()->GetRunning());
  // 1000 ms of a 10 000 ms turn gives 36 degrees.
  EXPECT_NEAR(Busy->GetRotor()->GetRotateAngle(), 36, 0.5f);
}

// Eight round dots instead of line marks; the second indicator in line style is only there for the
// saved picture.
TEST_F(Indicators, TheCircleStyleFillsEightDots) {
  auto* Busy = Add<TkoAniIndicator>(10, 10, 60, 60);
  Busy->SetStyle(TkoAniIndicatorStyle::muAniIndicatorCircle);
  Busy->SetEnabled(true);
  auto* Lines = Add<TkoAniIndicator>(90, 10, 60, 60);
  Lines->SetEnabled(true);
  Clock.Advance(250);
  Paint();
  Keep("busy_styles.png");
  // The 60 x 60 box at (10, 10) has R = 30 and centre (40, 40); 30 / 3.7 is about 8.11, so Ring is
  // about 21.89.
  const float Ring = 30 - 30 / 3.7f;
  // About (61.89, 40), at 0 degrees and the full Ring radius.
  EXPECT_NE(Pixel(40 + Ring, 40), White);  // dot 0's centre
  // Dots lie 45 degrees apart, so dot 2 is at 90 degrees, below the centre because y grows
  // downward.
  EXPECT_NE(Pixel(40, 40 + Ring), White);  // dot 2's
  // Halfway out along 0 degrees lies between the centre and dot 0, and stays white.
  EXPECT_EQ(Pixel(40 + Ring * 0.5f, 40), White);  // no line in the circle style
  EXPECT_EQ(Pixel(40, 40), White);
}

// --- the angle knob ---

struct TDrag {
  // The knob at (20, 20), 60 x 60, has its centre at (50, 50).
  float Dx, Dy;  // the pointer from the centre
  // The snapping step in degrees; 0 leaves the angle unsnapped.
  float Frequency;
  // The expected value in degrees, counted with y pointing up.
  float Expected;
};

class AngleDrags : public Indicators, public testing::WithParamInterface<TDrag> {};

TEST_P(AngleDrags, TheValueFollowsThePointerAroundTheCentre) {
  const TDrag Case = GetParam();
  auto* Knob = Add<TkoAngleButton>(20, 20, 60, 60);
  Knob->SetFrequency(Case.Frequency);
  // The press starts at 0 degrees, 20 to the right of the centre.
  Press(50 + 20, 50);
  Drag(50 + Case.Dx, 50 + Case.Dy);
  EXPECT_NEAR(Knob->GetValue(), Case.Expected, 1e-3f);
  auto* Tick = dynamic_cast<TkoVisualObject*>(Knob->FindResource("tick"));
  ASSERT_NE(Tick, nullptr);
  // The tick turns by the negative of the value, since the scene's y axis points down.
  EXPECT_NEAR(Tick->GetRotateAngle(), -Case.Expected, 1e-3f);
  Release(50 + Case.Dx, 50 + Case.Dy);
}

// The value is the pointer's angle with y flipped: (0, -20) is 90 and (-20, -20) is 135. With a
// step of 15, 11.5 over 20 gives 29.9 degrees, which rounds to the nearest step, 30; 21.8 rounds
// down to 15 because it is 6.8 from 15 against 8.2 from 30.
INSTANTIATE_TEST_SUITE_P(Indicators, AngleDrags,
                         testing::Values(TDrag{20, 0, 0, 0}, TDrag{0, -20, 0, 90}, TDrag{0, 20, 0, -90},
                                         TDrag{-20, -20, 0, 135}, TDrag{20, -20, 0, 45},
                                         TDrag{20, -11.5f, 15, 30},     // 29.9 degrees snaps to 30
                                         TDrag{20, -8, 15, 15},         // 21.8 to 15
                                         TDrag{-20, 20.5f, 15, -135}));  // -134.3 to -135

// The press and the first drag at the centre leave 30 alone; (51, 50) gives 0, a later step back
// to the centre keeps 0, (50, 40) gives 90, and the centre again keeps 90.
TEST_F(Indicators, APointerExactlyAtTheCentreChangesNothing) {
  auto* Knob = Add<TkoAngleButton>(20, 20, 60, 60);
  Knob->SetValue(30);
  int Changes = 0;
  Knob->SetOnChange(TkoNotifyEvent([&](TkoPersistent*) { ++Changes; }));
  Press(50, 50);
  Drag(50, 50);
  Drag(51, 50);
  Drag(50, 50);
  EXPECT_EQ(Knob->GetValue(), 0);
  Drag(50, 40);
  Drag(50, 50);
  EXPECT_EQ(Knob->GetValue(), 90);
  Release(50, 50);
  // A point at the centre has no direction, and the value must not become NaN there.
  EXPECT_FALSE(std::isnan(Knob->GetValue()));
  // The release reports again because 90 differs from the 30 held when the press began.
  EXPECT_EQ(Changes, 3);  // to 0, to 90, and once more at the release
}

TEST_F(Indicators, WithoutTrackingTheChangeWaitsForTheReleaseAndTheTrackTextShows) {
  auto* Knob = Add<TkoAngleButton>(20, 20, 60, 60);
  Knob->SetTracking(false);
  int Changes = 0;
  Knob->SetOnChange(TkoNotifyEvent([&](TkoPersistent*) { ++Changes; }));
  auto* Track = dynamic_cast<TkoText*>(Knob->FindResource("tracktext"));
  auto* Shown = dynamic_cast<TkoText*>(Knob->FindResource("text"));
  ASSERT_NE(Track, nullptr);
  ASSERT_NE(Shown, nullptr);
  // With ShowValue off, the value text is both hidden and fully transparent.
  EXPECT_FALSE(Shown->GetVisible());
  EXPECT_EQ(Shown->GetOpacity(), 0);
  // From 0 degrees through 90 at the top to the point straight left, which the knob reports as
  // -180.
  Press(70, 50);
  Drag(50, 30);
  Drag(30, 50);
  EXPECT_EQ(Knob->GetValue(), -180);
  EXPECT_EQ(Changes, 0);
  EXPECT_EQ(Track->GetOpacity(), 1);
  // During the drag the track text shows the value followed by a degree sign.
  EXPECT_EQ(Track->GetText(), u"-180\u00B0");
  Release(30, 50);
  EXPECT_EQ(Changes, 1);
  // At the release the change is reported once and the track text goes transparent again.
  EXPECT_EQ(Track->GetOpacity(), 0);
}

// Tracking is on, so each drag that changes the value reports it.
TEST_F(Indicators, AReleaseAtTheStartingValueFiresNothing) {
  auto* Knob = Add<TkoAngleButton>(20, 20, 60, 60);
  int Changes = 0;
  Knob->SetOnChange(TkoNotifyEvent([&](TkoPersistent*) { ++Changes; }));
  Press(70, 50);
  Drag(50, 30);
  Drag(70, 50);
  EXPECT_EQ(Changes, 2);  // tracking: on the way out and back
  // The value at the release equals the value held at the press, so no further change is reported.
  Release(70, 50);
  EXPECT_EQ(Changes, 2);
}

TEST_F(Indicators, ShowValueAndDataReachTheKnob) {
  auto* Knob = Add<TkoAngleButton>(20, 20, 60, 60);
  int Changes = 0;
  auto Handler = TkoNotifyEvent([&](TkoPersistent*) { ++Changes; });
  // The text made from a handler is taken as the knob's OnChange handler; the numeric text that
  // follows sets the value and calls that handler once.
  Knob->SetData(MethodRefToText(std::any(Handler)));
  Knob->SetData(u"45");
  EXPECT_EQ(Knob->GetValue(), 45);
  EXPECT_EQ(Changes, 1);
  // A numeric text comes back from GetData as a double.
  EXPECT_EQ(std::get<double>(Knob->GetData()), 45.0);
  Knob->SetData(u"mumet0000000100000001");  // an unknown handle changes nothing
  Knob->SetValue(60);
  EXPECT_EQ(Changes, 2);
  Knob->SetShowValue(true);
  auto* Shown = dynamic_cast<TkoText*>(Knob->FindResource("text"));
  ASSERT_NE(Shown, nullptr);
  EXPECT_TRUE(Shown->GetVisible());
  EXPECT_EQ(Shown->GetText(), u"60\u00B0");
  // The HUD knob and the small knob are only there for the saved picture.
  auto* Hud = Add<TkoHudAngleButton>(100, 20, 60, 60);
  Hud->SetValue(-45);
  Hud->SetShowValue(true);
  Add<TkoAngleButton>(180, 20, 30, 30)->SetValue(135);
  Clock.Advance(1000);
  Paint();
  Keep("angle_buttons.png");
  // The amber dot sits on the right edge turned by -Value: at 60 degrees, up and right.
  const float A = 60 * 3.14159265f / 180;
  // At 60 degrees, cos is 0.5 and sin about 0.866, so the probe is at about (62, 29.2): right of
  // and above the centre, 24 out.
  const uint32_t Dot = Pixel(50 + std::cos(A) * 24, 50 - std::sin(A) * 24);
  // Amber means a strong red channel and a weak blue one, in the low byte.
  EXPECT_GT(Red(Dot), 0xC0);
  EXPECT_LT(static_cast<int>(Dot & 0xFF), 0x80);
}

// --- the bitmap state button ---

std::unique_ptr<TkoBitmap> Solid(int32_t W, int32_t H, TkoColor Color) {
  // A solid W x H picture; callers pass it to Assign and the temporary is freed at the end of that
  // statement.
  auto Picture = std::make_unique<TkoBitmap>(W, H);
  Picture->Clear(Color);
  return Picture;
}

TEST_F(Indicators, TheStateButtonShowsThePictureOfItsState) {
  auto* Button = new TkoBitmapStateButton(nullptr);
  // Filled before it is placed or painted.
  Button->GetBitmap()->Assign(*Solid(16, 16, 0xFFFF0000));
  Button->GetBitmapHot()->Assign(*Solid(16, 16, 0xFF00FF00));
  Button->GetBitmapDown()->Assign(*Solid(16, 16, 0xFF0000FF));
  // A 64 x 64 box at (20, 20) has its centre at (52, 52); the 16 x 16 picture covers 44..59, so x
  // 40 stays white.
  Place(*Button, 20, 20, 64, 64);
  Paint();
  EXPECT_EQ(Pixel(52, 52), 0xFFFF0000u);
  EXPECT_EQ(Pixel(40, 52), White);  // drawn at its own size, centred
  Scene->MouseMove(NoShift, 52, 52);
  Paint();
  EXPECT_EQ(Pixel(52, 52), 0xFF00FF00u);
  Scene->MouseDown(TkoMouseButton::mbLeft, NoShift, 52, 52);
  Paint();
  EXPECT_EQ(Pixel(52, 52), 0xFF0000FFu);
  // The pointer is still over the button, so the release goes back to the hover picture, not the
  // normal one.
  Release(52, 52);
  Paint();
  EXPECT_EQ(Pixel(52, 52), 0xFF00FF00u);
  Scene->MouseMove(NoShift, 200, 150);
  Paint();
  EXPECT_EQ(Pixel(52, 52), 0xFFFF0000u);
  // A larger picture shrinks to fit: 200 x 100 becomes 64 x 32, centred vertically.
  Button->GetBitmap()->Assign(*Solid(200, 100, 0xFF8000FF));
  Paint();
  Keep("state_button.png");
  EXPECT_EQ(Pixel(22, 52), 0xFF8000FFu);
  EXPECT_EQ(Pixel(52, 38), 0xFF8000FFu);
  // y 34 is above 36 and y 70 is below 68, so both stay white.
  EXPECT_EQ(Pixel(52, 34), White);
  EXPECT_EQ(Pixel(52, 70), White);
}

TEST_F(Indicators, AllFourAreDrawnAtAnUnevenScale) {
  // Scene coordinates are multiplied by 1.37 to get back-buffer pixels, which is why every probe
  // below multiplies by 1.37.
  Root->GetScale()->SetPoint({1.37f, 1.37f});
  auto* Busy = Add<TkoAniIndicator>(8, 8, 40, 40);
  Busy->SetEnabled(true);
  Add<TkoAngleButton>(56, 8, 40, 40)->SetValue(30);
  auto* Button = new TkoBitmapStateButton(nullptr);
  Button->GetBitmap()->Assign(*Solid(60, 30, 0xFFF2A03D));
  Place(*Button, 104, 8, 40, 40);
  auto* Control = new TkoImageControl(nullptr);
  Control->SetBitmap(*Solid(30, 60, 0xFF2060C0));
  Place(*Control, 152, 8, 50, 50);
  Clock.Advance(700);
  Paint();
  Keep("scaled_137.png");
  // The 60 x 30 picture shrinks to 40 x 20 in the 40 x 40 box at (104, 8), covering y 18..38; 124
  // * 1.37 is about 169.9 and 28 * 1.37 about 38.4.
  EXPECT_EQ(Pixel(124 * 1.37f, 28 * 1.37f), 0xFFF2A03Du);  // the state button's picture, shrunk
  // Scene y 16 lies above the picture's top at 18.
  EXPECT_EQ(Pixel(124 * 1.37f, 16 * 1.37f), White);
  // (177, 33) is the centre of the 50 x 50 control at (152, 8).
  EXPECT_EQ(Pixel(177 * 1.37f, 33 * 1.37f), 0xFF2060C0u);  // the image control's fitted copy
}

// --- the image control ---

class ImageControl : public Indicators {
 protected:
  void SetUp() override {
    // The process id in the name keeps runs that go on at the same time out of each other's
    // folders; the folder is removed again after each test.
    Folder_ = std::filesystem::path(testing::TempDir()) / ("image_control_" + std::to_string(getpid()));
    std::filesystem::create_directories(Folder_);
  }
  void TearDown() override { std::filesystem::remove_all(Folder_); }
  // A 1000 x 500 picture saved as PNG under Name.
  std::string Picture(const std::string& Name) {
    // picture.png is written once per folder and copied to Name; for Name "picture.png" itself no
    // copy is made.
    const std::string Png = (Folder_ / "picture.png").string();
    if (!std::filesystem::exists(Png)) {
      EXPECT_TRUE(Solid(1000, 500, 0xFF2060C0)->SaveToFile(Png));
    }
    const std::string File = (Folder_ / Name).string();
    if (File != Png) std::filesystem::copy_file(Png, File, std::filesystem::copy_options::overwrite_existing);
    return File;
  }
  // Drags the files over the control at (60, 60) and drops them there when accepted.
  bool DropAt(std::vector<std::u16string> Files) {
    // Acceptance is decided by the drag over (60, 60); a refused drag is ended with DragLeave so
    // the scene is not left mid-drag.
    Scene->DragEnter(TkoDropData{std::move(Files), {}});
    const bool Accepted = Scene->DragOver({60, 60});
    if (Accepted)
      Scene->Drop({60, 60});
    else
      Scene->DragLeave();
    return Accepted;
  }
  std::filesystem::path Folder_;
};

struct TDrop {
  // The file name, whose extension and kind of path are tested.
  const char* Name;
  // Whether the drop should be taken.
  bool Accepted;
};

class ImageDrops : public ImageControl, public testing::WithParamInterface<TDrop> {};

TEST_P(ImageDrops, PictureFilesAreTakenByTheirWholeExtension) {
  const TDrop Case = GetParam();
  auto* Control = Add<TkoImageControl>(10, 10, 100, 100);
  int Changes = 0;
  Control->SetOnChange(TkoNotifyEvent([&](TkoPersistent*) { ++Changes; }));
  const std::string Name = Case.Name;
  std::string File;
  // folder.png is made as a directory and missing.png is never created; every other name is a copy
  // of the 1000 x 500 picture.
  if (Name == "folder.png") {
    File = (Folder_ / Name).string();
    std::filesystem::create_directory(File);
  } else if (Name != "missing.png") {
    File = Picture(Name);
  } else {
    File = (Folder_ / Name).string();
  }
  EXPECT_EQ(DropAt({Utf8ToWide(File)}), Case.Accepted);
  // A refused drop keeps the control's empty bitmap, 1 pixel wide, and reports no change.
  EXPECT_EQ(Control->GetBitmap()->GetWidth(), Case.Accepted ? 1000 : 1);
  EXPECT_EQ(Changes, Case.Accepted ? 1 : 0);
}

// The extension is compared without regard to case and only after the last dot, so
// "double.png.txt" is refused; a directory or a missing file is refused even when it ends in .png.
INSTANTIATE_TEST_SUITE_P(Indicators, ImageDrops,
                         testing::Values(TDrop{"lower.png", true}, TDrop{"upper.PNG", true}, TDrop{"mixed.Jpg", true},
                                         TDrop{"notes.txt", false}, TDrop{"double.png.txt", false},
                                         TDrop{"folder.png", false}, TDrop{"missing.png", false}));

TEST_F(ImageControl, ADroppedPictureIsFittedIntoTheImagePart) {
  auto* Control = Add<TkoImageControl>(10, 10, 100, 100);
  ASSERT_NE(Control->GetImagePart(), nullptr);
  const TkoImage& Part = *Control->GetImagePart();
  ASSERT_TRUE(DropAt({Utf8ToWide(Picture("a.png"))}));
  EXPECT_EQ(Control->GetBitmap()->GetWidth(), 1000);
  EXPECT_EQ(Control->GetBitmap()->GetHeight(), 500);
  // The image part holds a copy of the picture fitted to its own width: a 1000 x 500 picture in a
  // part 97 wide gives 97 x 49, half the width rounded up.
  const int32_t W = static_cast<int32_t>(std::lround(Part.GetWidth()));
  EXPECT_EQ(Part.GetBitmap()->GetWidth(), W);
  EXPECT_EQ(Part.GetBitmap()->GetHeight(), (W + 1) / 2);
  Paint();
  Keep("image_control.png");
  EXPECT_EQ(Pixel(60, 60), 0xFF2060C0u);
}

TEST_F(ImageControl, APictureSetBeforeTheStyleOrKeptAcrossARestyleShows) {
  auto* Control = new TkoImageControl(nullptr);
  // The picture is set before Place, while the control has no style yet, and shows up in the image
  // part once it is styled.
  Control->SetBitmap(*Solid(40, 80, 0xFF20A040));
  Place(*Control, 10, 10, 100, 100);
  ASSERT_NE(Control->GetImagePart(), nullptr);
  EXPECT_EQ(Control->GetImagePart()->GetBitmap()->GetWidth(), 40);
  Paint();
  EXPECT_EQ(Pixel(60, 60), 0xFF20A040u);
  // Restyling rebuilds the parts; the checks that follow show the 40 x 80 picture carried over
  // into the new image part.
  Control->SetResource("imagecontrolstyle");
  Control->UpdateStyle();
  Control->ApplyResource();
  EXPECT_EQ(Control->GetImagePart()->GetBitmap()->GetHeight(), 80);
  Paint();
  EXPECT_EQ(Pixel(60, 60), 0xFF20A040u);
  // Shrunk below the picture, the control shows it fitted anew.
  Control->SetHeight(50);
  const TkoImage& Part = *Control->GetImagePart();
  EXPECT_EQ(Part.GetBitmap()->GetHeight(), std::lround(Part.GetHeight()));
  EXPECT_EQ(Part.GetBitmap()->GetWidth(), std::lround(Part.GetHeight() / 2));
}

TEST_F(ImageControl, AClickOpensThePictureDialog) {
  // The fake services record each file dialog and answer it with OpenFiles; while OpenFiles is
  // empty, the dialog counts as cancelled.
  TkoFakePlatformServices Services;
  auto* Control = Add<TkoImageControl>(10, 10, 100, 100);
  ClickAt(60, 60);  // cancelled
  ASSERT_EQ(Services.FileDialogs.size(), 1u);
  EXPECT_NE(Services.FileDialogs[0].Filter.find("*.png"), std::string::npos);
  EXPECT_EQ(Control->GetBitmap()->GetWidth(), 1);
  Services.OpenFiles = {Picture("chosen.png")};
  ClickAt(60, 60);
  EXPECT_EQ(Control->GetBitmap()->GetWidth(), 1000);
}

TEST_F(ImageControl, ReferenceTextsAreCheckedHandles) {
  auto* Control = Add<TkoImageControl>(10, 10, 100, 100);
  auto Source = Solid(30, 20, 0xFF000000);
  // The text names the bitmap, whose picture the control then takes.
  Control->SetData(ObjectRefToText(Source.get()));
  EXPECT_EQ(Control->GetBitmap()->GetWidth(), 30);
  auto* Other = Add<TkoImageControl>(150, 10, 40, 40);
  // The control's own data is again such a reference, so another control can take the same picture
  // from it.
  Other->SetData(Control->GetData());
  EXPECT_EQ(Other->GetBitmap()->GetHeight(), 20);
  // A freed object, an unknown handle and a malformed one change nothing.
  const TkoVariant Stale = ObjectRefToText(Source.get());
  Source.reset();
  // None of the three may change the 30-wide picture.
  for (const TkoVariant& Text : {Stale, TkoVariant(u"muobj99999999"), TkoVariant(u"muobj12zz")}) {
    Control->SetData(Text);
    EXPECT_EQ(Control->GetBitmap()->GetWidth(), 30);
  }
  // A dropped image from elsewhere gives its picture.
  TkoOwned<TkoImage> Image(new TkoImage(nullptr));
  Image->GetBitmap()->Assign(*Solid(12, 6, 0xFFFFFFFF));
  TkoDragObject Data;
  Data.Source = Image.get();
  bool Accept = false;
  Control->DragOver(Data, {60, 60}, Accept);
  EXPECT_TRUE(Accept);
  Control->DragDrop(Data, {60, 60});
  EXPECT_EQ(Control->GetBitmap()->GetWidth(), 12);
}

}  // namespace
}  // namespace ko::controls_test
