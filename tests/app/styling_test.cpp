// SPDX-License-Identifier: MIT
// The styling sections driven as a user drives them: each section's header check clicked
// with the real mouse, its settings set on its controls, and the effect found by probing
// the pixels of a render of the preview: the picture turned, the stroke's colour at its
// edge, the corners cut, the glow around it, the reflection below it, the background as
// chosen. Every colour button asks the desktop's colour dialog, starting from the colour
// it shows, and a confirmed colour reaches the preview; a cancelled one changes nothing.
#include <algorithm>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "app/app_art.h"
#include "scene3d/host/qe_scene.h"
#include "scene3d/objects/layers/qe_object_layer.h"
#include "tests/app/main_window_fixture.h"
#include "tests/app/preview_scene.h"
#include "vector/controls/boxes/check_box.h"
#include "vector/controls/boxes/expander.h"
#include "vector/controls/buttons/color_button.h"
#include "vector/controls/compound/compound_bars.h"
#include "vector/controls/compound/compound_editors.h"
#include "vector/controls/lists/list_box.h"
#include "vector/controls/scroll/scroll_box.h"
#include "vector/controls/tracks/custom_track.h"
#include "vector/core/animation/float_animation.h"
#include "vector/core/base/color.h"
#include "vector/core/values/bitmap.h"
#include "vector/core/values/brush.h"
#include "vector/core/values/font.h"
#include "vector/host/effects/effects.h"
#include "vector/host/shapes/rectangles.h"
#include "vector/host/shapes/text_shape.h"

namespace ko::app_test {
namespace {

using app::Alpha;
using app::Blue;
using app::Green;
using app::Red;
using app::SamePixels;
using window_test::PumpUntil;
using window_test::TScreenshot;
using window_test::Xdotool;

// The picture shown in the preview: one opaque colour, told apart from every effect's.
constexpr uint32_t PictureColor = 0xFF3070C0u;

bool IsPicture(uint32_t P) {
  return Alpha(P) == 255 && std::abs(Red(P) - 0x30) < 40 && std::abs(Green(P) - 0x70) < 40 &&
         std::abs(Blue(P) - 0xC0) < 40;
}

// The bounds of the pixels for which Take holds; empty (Right < Left) when none does.
struct TBox {
  int Left = 1 << 30, Top = 1 << 30, Right = -1, Bottom = -1;
  bool Empty() const { return Right < Left; }
  int MiddleX() const { return (Left + Right) / 2; }
  int MiddleY() const { return (Top + Bottom) / 2; }
};
TBox BoundsOf(const TkoBitmap& Bitmap, const std::function<bool(uint32_t)>& Take) {
  TBox Box;
  for (int Y = 0; Y < Bitmap.GetHeight(); ++Y)
    for (int X = 0; X < Bitmap.GetWidth(); ++X)
      if (Take(Bitmap.GetScanline(Y)[X])) {
        Box.Left = std::min(Box.Left, X);
        Box.Top = std::min(Box.Top, Y);
        Box.Right = std::max(Box.Right, X);
        Box.Bottom = std::max(Box.Bottom, Y);
      }
  return Box;
}
TBox PictureBox(const TkoBitmap& Bitmap) { return BoundsOf(Bitmap, IsPicture); }
TBox ContentBox(const TkoBitmap& Bitmap) {
  return BoundsOf(Bitmap, [](uint32_t P) { return Alpha(P) > 0; });
}
// The picture's height in column X.
int ColumnHeight(const TkoBitmap& Bitmap, int X) {
  int Count = 0;
  for (int Y = 0; Y < Bitmap.GetHeight(); ++Y) Count += IsPicture(Bitmap.GetScanline(Y)[X]);
  return Count;
}
uint32_t At(const TkoBitmap& Bitmap, int X, int Y) { return Bitmap.GetScanline(Y)[X]; }
// Pixels mostly red: what the tests choose in the colour dialog.
bool IsReddish(uint32_t P) { return Alpha(P) > 0 && Red(P) > Green(P) + 60 && Red(P) > Blue(P) + 60; }
int CountOf(const TkoBitmap& Bitmap, const std::function<bool(uint32_t)>& Take) {
  int Count = 0;
  for (int Y = 0; Y < Bitmap.GetHeight(); ++Y)
    for (int X = 0; X < Bitmap.GetWidth(); ++X) Count += Take(Bitmap.GetScanline(Y)[X]);
  return Count;
}

class StylingTest : public MainWindowTest {
 public:
  // For the tables of cases.
  using MainWindowTest::Main;
  using MainWindowTest::Part;
  using MainWindowTest::Services;

 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    TkoBitmap Picture(480, 320);
    Picture.Clear(PictureColor);
    ASSERT_TRUE(Picture.SaveToFile(Path("plain.png")));
    Services.OpenFiles = {Path("plain.png")};
    Main->Open1Click(nullptr);
    ASSERT_TRUE(PumpUntil([&] { return !Main->GetPictureLoading(); }));
    ASSERT_TRUE(WaitForFrame());
  }

  // The helpers serve the tables of cases too.
 public:
  TqeCustomObjectLayer* SetupLayer() { return Part<TqeCustomObjectLayer>("SetupLayer"); }
  TkoGlowEffect* GlowEffect() {
    auto* Rect = dynamic_cast<TkoVisualObject*>(Part<TkoVisualObject>("PreviewLayout")->GetChild(0));
    for (int I = 0; Rect && I < Rect->GetChildrenCount(); ++I)
      if (auto* Glow = dynamic_cast<TkoGlowEffect*>(Rect->GetChild(I))) return Glow;
    ADD_FAILURE() << "no glow effect";
    return nullptr;
  }

  // Turns every section with a header check off.
  void AllSectionsOff() {
    for (const char* Name : {"check3D", "checkStroke", "checkCorners", "checkGlow", "checkReflection", "checkShadow"})
      Part<TkoExpander>(Name)->SetIsChecked(false);
  }

  // Moves a track of the setup panel with real keys, once a click on its thumb has given
  // it the keyboard; fails unless it ends at Expected.
  void KeyTrack(const char* Name, const std::vector<std::string>& Keys, float Expected) {
    auto* Track = Part<TkoCompoundTrackBar>(Name);
    ASSERT_NE(Track->GetTrackBar()->GetThumb(), nullptr) << Name;
    Click(Track->GetTrackBar()->GetThumb(), SetupLayer());
    for (const std::string& Key : Keys) ASSERT_TRUE(Xdotool({"key", Key}));
    EXPECT_TRUE(PumpUntil([&] { return Track->GetValue() == Expected; })) << Name << " " << Track->GetValue();
  }
  // A real click on a colour button of the setup panel, the desktop's dialog answering Color.
  void ChooseColour(TkoColorButton* Button, TkoColor Color) {
    Services.ColorAnswer = true;
    Services.Color = Color;
    Click(Button, SetupLayer());
    EXPECT_EQ(TextToColor(Button->GetColor()), Color);
  }
  // A real click in the middle of Control on Layer, once the setup panel is scrolled to it.
  void Click(TkoVisualObject* Control, TqeCustomObjectLayer* Layer) {
    ASSERT_NE(Control, nullptr);
    if (Layer == SetupLayer()) ScrollTo(Control);
    const TkoRect R = Control->GetAbsoluteRect();
    const TkoPoint P = Layer->LocalToScreen({(R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2});
    ASSERT_TRUE(Xdotool({"mousemove", std::to_string(static_cast<int>(P.X)), std::to_string(static_cast<int>(P.Y)),
                         "sleep", "0.2", "click", "1"}));
    PumpUntil([] { return false; }, 300);
  }
  // Turns the wheel over the setup panel until Control lies inside its visible part.
  void ScrollTo(TkoVisualObject* Control) {
    auto* Box = Part<TkoScrollBox>("setupScroll");
    const TkoRect Viewport = Box->GetAbsoluteRect();
    for (int Turn = 0; Turn < 30; ++Turn) {
      const TkoRect R = Control->GetAbsoluteRect();
      const bool Below = R.Bottom > Viewport.Bottom + 0.5f, Above = R.Top < Viewport.Top - 0.5f;
      if (!Below && !Above) return;
      const TkoPoint P = SetupLayer()->LocalToScreen({(Viewport.Left + Viewport.Right) / 2, Viewport.Top + 40});
      ASSERT_TRUE(Xdotool({"mousemove", std::to_string(static_cast<int>(P.X)), std::to_string(static_cast<int>(P.Y)),
                           "sleep", "0.1", "click", Below ? "5" : "4"}));
      // The box scrolls smoothly: the control is measured where the scroll ends.
      PumpUntil([] { return false; }, 100);
      PumpUntil([&] { return !Box->GetVScrollAnimation() || !Box->GetVScrollAnimation()->GetRunning(); });
    }
    ADD_FAILURE() << "the setup panel does not scroll to " << Control->GetName();
  }
  // The check box in a section's header.
  TkoCheckBox* HeaderCheck(TkoExpander* Section) {
    std::function<TkoCheckBox*(TkoObject*)> Search = [&](TkoObject* Object) -> TkoCheckBox* {
      for (int I = 0; I < Object->GetChildrenCount(); ++I) {
        TkoObject* Child = Object->GetChild(I);
        if (Child == Section->GetContent()) continue;
        if (auto* Box = dynamic_cast<TkoCheckBox*>(Child)) return Box;
        if (TkoCheckBox* Found = Search(Child)) return Found;
      }
      return nullptr;
    };
    return Search(Section);
  }
  void ClickHeaderCheck(const char* Name, bool Checked) {
    auto* Section = Part<TkoExpander>(Name);
    TkoCheckBox* Check = HeaderCheck(Section);
    ASSERT_NE(Check, nullptr) << Name;
    Click(Check, SetupLayer());
    EXPECT_TRUE(PumpUntil([&] { return Section->GetIsChecked() == Checked; })) << Name;
  }

  TkoOwned<TkoBitmap> Render(bool Transparent = true) {
    TkoOwned<TkoBitmap> Bitmap(new TkoBitmap);
    EXPECT_TRUE(Main->RenderToBitmap(400, 400, *Bitmap, Transparent));
    return Bitmap;
  }
};

// A section switched on by its header check and set; what a render shows with it off and on.
struct TSection {
  const char* Name;
  std::function<void(StylingTest&)> Set;
  std::function<void(const TkoBitmap& Off, const TkoBitmap& On)> Check;
};

void PrintTo(const TSection& Section, std::ostream* Out) { *Out << Section.Name; }

class StylingSectionTest : public StylingTest, public ::testing::WithParamInterface<TSection> {};

TEST_P(StylingSectionTest, TheHeaderCheckAndTheSettingsShowInTheRender) {
  AllSectionsOff();
  const TkoOwned<TkoBitmap> Off = Render();
  ASSERT_FALSE(PictureBox(*Off).Empty());
  // A section's controls take input only while it is on.
  ClickHeaderCheck(GetParam().Name, true);
  GetParam().Set(*this);
  if (HasFatalFailure()) return;
  const TkoOwned<TkoBitmap> On = Render();
  app::SaveScreenshot(*On, std::string("styling_") + GetParam().Name);
  ASSERT_FALSE(PictureBox(*On).Empty());
  GetParam().Check(*Off, *On);
  // Off again, the render is the plain picture's again.
  ClickHeaderCheck(GetParam().Name, false);
  const TkoOwned<TkoBitmap> Again = Render();
  const TBox A = ContentBox(*Again), O = ContentBox(*Off);
  EXPECT_NEAR(A.Left, O.Left, 1);
  EXPECT_NEAR(A.Bottom, O.Bottom, 1);
  EXPECT_TRUE(IsPicture(At(*Again, A.Left + 1, A.Top + 1)));
}

const TSection Sections[] = {
    {"check3D", [](StylingTest& T) { T.KeyTrack("trackRotate", std::vector<std::string>(8, "Right"), 40); },
     [](const TkoBitmap& Off, const TkoBitmap& On) {
       // Turned about the vertical axis, one side comes nearer and shows taller.
       const TBox O = PictureBox(Off), N = PictureBox(On);
       EXPECT_NEAR(ColumnHeight(Off, O.Left + 3), ColumnHeight(Off, O.Right - 3), 2);
       const int Left = ColumnHeight(On, N.Left + 3), Right = ColumnHeight(On, N.Right - 3);
       EXPECT_GT(std::abs(Left - Right), (N.Bottom - N.Top) / 20) << Left << " " << Right;
     }},
    {"checkStroke",
     [](StylingTest& T) {
       T.ChooseColour(T.Part<TkoCompoundColorButton>("strokeColor")->GetColorButton(), 0xFFE01010u);
       T.KeyTrack("StrokeWidthTrack", std::vector<std::string>(10, "Right"), 20);
     },
     [](const TkoBitmap& Off, const TkoBitmap& On) {
       const TBox O = ContentBox(Off), N = ContentBox(On);
       EXPECT_TRUE(IsPicture(At(Off, O.Left + 2, O.MiddleY())));
       for (const auto& [X, Y] :
            {std::pair{N.Left + 2, N.MiddleY()}, {N.MiddleX(), N.Top + 2}, {N.Right - 2, N.MiddleY()}})
         EXPECT_TRUE(IsReddish(At(On, X, Y))) << X << "," << Y << " " << std::hex << At(On, X, Y);
       EXPECT_TRUE(IsPicture(At(On, N.MiddleX(), N.MiddleY())));
     }},
    {"checkCorners", [](StylingTest& T) { T.KeyTrack("trackRadius", {"End"}, 100); },
     [](const TkoBitmap& Off, const TkoBitmap& On) {
       const TBox O = ContentBox(Off), N = ContentBox(On);
       for (const auto& [X, Y] : {std::pair{O.Left + 1, O.Top + 1}, {O.Right - 1, O.Bottom - 1}})
         EXPECT_TRUE(IsPicture(At(Off, X, Y))) << X << "," << Y;
       // All four corners are cut: the clear colour shows there, the picture inside.
       for (const auto& [X, Y] : {std::pair{N.Left + 1, N.Top + 1},
                                  {N.Right - 1, N.Top + 1},
                                  {N.Left + 1, N.Bottom - 1},
                                  {N.Right - 1, N.Bottom - 1}})
         EXPECT_EQ(Alpha(At(On, X, Y)), 0) << X << "," << Y;
       EXPECT_TRUE(IsPicture(At(On, N.MiddleX(), N.Top + 1)));
     }},
    {"checkGlow",
     [](StylingTest& T) {
       T.ChooseColour(T.Part<TkoCompoundColorButton>("glowColorBtn")->GetColorButton(), 0xFFE01010u);
       T.KeyTrack("glowTrack", std::vector<std::string>(6, "Left"), 2);
     },
     [](const TkoBitmap& Off, const TkoBitmap& On) {
       const TBox O = ContentBox(Off), OP = PictureBox(Off);
       EXPECT_NEAR(O.Left, OP.Left, 1);
       // The glow lies around the picture on every side, in its colour.
       const TBox N = ContentBox(On), P = PictureBox(On);
       EXPECT_GT(P.Left - N.Left, 4);
       EXPECT_GT(P.Top - N.Top, 4);
       EXPECT_GT(N.Right - P.Right, 4);
       for (const auto& [X, Y] :
            {std::pair{P.Left - 2, P.MiddleY()}, {P.MiddleX(), P.Top - 2}, {P.Right + 2, P.MiddleY()}})
         EXPECT_TRUE(IsReddish(At(On, X, Y))) << X << "," << Y << " " << std::hex << At(On, X, Y);
     }},
    {"checkReflection", [](StylingTest& T) { T.KeyTrack("trackReflectionOpacity", {"End"}, 100); },
     [](const TkoBitmap& Off, const TkoBitmap& On) {
       EXPECT_NEAR(ContentBox(Off).Bottom, PictureBox(Off).Bottom, 1);
       // Below the picture a fainter copy of it, half as tall (length 50 %).
       const TBox N = ContentBox(On), P = PictureBox(On);
       const int Height = P.Bottom - P.Top;
       EXPECT_NEAR(N.Bottom - P.Bottom, Height / 2, Height / 10);
       const uint32_t Below = At(On, P.MiddleX(), P.Bottom + 4);
       EXPECT_GT(Alpha(Below), 0);
       EXPECT_LT(Alpha(Below), 255);
       EXPECT_GT(Blue(Below), Red(Below)) << std::hex << Below;
     }},
};

INSTANTIATE_TEST_SUITE_P(Sections, StylingSectionTest, ::testing::ValuesIn(Sections),
                         [](const ::testing::TestParamInfo<TSection>& Info) { return std::string(Info.param.Name); });

// The background on screen, beside the picture: the checkerboard while "Transparent" is
// chosen, the button's colour once "Solid:" is.
TEST_F(StylingTest, TheBackgroundShowsAsChosen) {
  AllSectionsOff();
  Part<TkoColorButton>("backColorButton")->SetColor("#FFE08020");
  EXPECT_TRUE(Part<TkoCheckBox>("backColor")->GetIsChecked());
  Click(Part<TkoVisualObject>("backTransparent"), SetupLayer());
  ASSERT_TRUE(PumpUntil([&] { return Part<TkoCheckBox>("backTransparent")->GetIsChecked(); }));
  const float X = Part<TqeCustomObjectLayer>("ImageLayer")->GetWidth() + 12;
  const float Y = Part<TqeCustomObjectLayer>("ToolLayer")->GetHeight() + 12;
  ASSERT_TRUE(WaitForFrame());
  uint32_t P = TScreenshot("app/background_transparent", Main->GetForm().GetBounds()).Pixel(ScreenX(X), ScreenY(Y));
  // One of the checkerboard's two squares.
  const TkoOwned<TkoBitmap> Checker = app::DrawCheckerboard();
  const auto Near = [](uint32_t A, uint32_t B) {
    return std::abs(Red(A) - Red(B)) <= 2 && std::abs(Green(A) - Green(B)) <= 2 && std::abs(Blue(A) - Blue(B)) <= 2;
  };
  EXPECT_TRUE(Near(P, At(*Checker, 0, 0)) || Near(P, At(*Checker, 8, 0))) << std::hex << P;

  Click(Part<TkoVisualObject>("backColor"), SetupLayer());
  ASSERT_TRUE(PumpUntil([&] { return Part<TkoCheckBox>("backColor")->GetIsChecked(); }));
  ASSERT_TRUE(WaitForFrame());
  P = TScreenshot("app/background_solid", Main->GetForm().GetBounds()).Pixel(ScreenX(X), ScreenY(Y));
  EXPECT_NEAR(Red(P), 0xE0, 2) << std::hex << P;
  EXPECT_NEAR(Green(P), 0x80, 2) << std::hex << P;
  EXPECT_NEAR(Blue(P), 0x20, 2) << std::hex << P;
  // A render with the background clears to that colour too.
  const TkoOwned<TkoBitmap> Solid = Render(false);
  EXPECT_EQ(At(*Solid, 0, 0), 0xFFE08020u);
}

// Every colour button of the window opens the desktop's colour dialog at the colour it
// shows; the confirmed answer is applied to the preview, a cancelled dialog changes nothing.
TEST_F(StylingTest, EveryColourButtonAsksTheColourDialogAndTheAnswerReachesThePreview) {
  Main->btnAddTextClick(nullptr);
  auto* Comment = Part<TkoVisualObject>("Preview")->GetChild(Part<TkoVisualObject>("Preview")->GetChildrenCount() - 2);
  auto* Text = dynamic_cast<TkoText*>(Comment);
  ASSERT_NE(Text, nullptr);
  Text->GetFont()->SetSize(60);
  struct TButton {
    const char* Name;
    const char* Layer;
    std::function<std::string(StylingTest&)> Applied;  // the colour the preview took
  };
  const TButton Buttons[] = {
      {"backColorButton", "SetupLayer", [](StylingTest& T) { return T.Main->GetScene().GetFillColor(); }},
      {"strokeColor", "SetupLayer",
       [](StylingTest& T) { return T.Part<TkoRectangle>("Preview")->GetStroke()->GetColor(); }},
      {"glowColorBtn", "SetupLayer", [](StylingTest& T) { return T.GlowEffect()->GetGlowColor(); }},
      {"shadowColor", "SetupLayer", nullptr},
      {"textFontColor", "PropEdit", [Text](StylingTest&) { return Text->GetFill()->GetColor(); }},
  };
  for (const TButton& B : Buttons) {
    SCOPED_TRACE(B.Name);
    // The shadow lies on the floor: seen from a little above, as the camera rig shows it.
    Part<TqeVisualObject>("camerax")->GetRotateAngle()->SetX(std::string(B.Name) == "shadowColor" ? 20 : 0);
    TkoColorButton* Button = dynamic_cast<TkoColorButton*>(Main->FindComponent(B.Name));
    if (!Button) Button = Part<TkoCompoundColorButton>(B.Name)->GetColorButton();
    ASSERT_NE(Button, nullptr);
    const std::string Before = Button->GetColor();
    const std::string AppliedBefore = B.Applied ? B.Applied(*this) : "";
    // The background's colour shows only in a render that is not transparent.
    const bool Transparent = std::string(B.Name) != "backColorButton";
    const TkoOwned<TkoBitmap> Old = Render(Transparent);
    // Cancelled: asked with the colour shown, nothing changes.
    Services.ColorsOffered.clear();
    Services.ColorAnswer = false;
    Click(Button, Part<TqeCustomObjectLayer>(B.Layer));
    ASSERT_EQ(Services.ColorsOffered.size(), 1u);
    EXPECT_EQ(Services.ColorsOffered[0], TextToColor(Before) | 0xFF000000u);
    EXPECT_EQ(Button->GetColor(), Before);
    if (B.Applied) {
      EXPECT_EQ(B.Applied(*this), AppliedBefore);
    }
    // Confirmed: the answer is the button's colour and the preview's.
    Services.ColorAnswer = true;
    Services.Color = 0xFFE01010u;
    Click(Button, Part<TqeCustomObjectLayer>(B.Layer));
    ASSERT_EQ(Services.ColorsOffered.size(), 2u);
    EXPECT_EQ(TextToColor(Button->GetColor()), 0xFFE01010u);
    if (B.Applied) {
      EXPECT_EQ(TextToColor(B.Applied(*this)), 0xFFE01010u);
    }
    const TkoOwned<TkoBitmap> New = Render(Transparent);
    app::SaveScreenshot(*New, std::string("colour_") + B.Name);
    EXPECT_GT(CountOf(*New, IsReddish), CountOf(*Old, IsReddish) + 200) << "the render shows the colour";
  }
}

// The glow and the stroke start in the colours their buttons show.
TEST_F(StylingTest, TheGlowAndTheStrokeStartInTheColoursTheirButtonsShow) {
  EXPECT_EQ(TextToColor(GlowEffect()->GetGlowColor()),
            TextToColor(Part<TkoCompoundColorButton>("glowColorBtn")->GetColorButton()->GetColor()));
  EXPECT_EQ(TextToColor(Part<TkoRectangle>("Preview")->GetStroke()->GetColor()),
            TextToColor(Part<TkoCompoundColorButton>("strokeColor")->GetColorButton()->GetColor()));
}

// Each track of an effect spans what the effect takes, and every step of it changes the
// render: no step at either end is swallowed by the effect's own limits.
TEST_F(StylingTest, EveryStepOfTheEffectTracksChangesThePicture) {
  struct TTrack {
    const char* Name;
    std::function<float(StylingTest&)> Taken;  // the track's value as the effect holds it
    float Scale;
  };
  const TTrack Tracks[] = {
      {"glowTrack", [](StylingTest& T) { return T.GlowEffect()->GetSoftness(); }, 1},
      {"trackReflectionLength",
       [](StylingTest& T) { return T.Part<TkoReflectionEffect>("PreviewReflection")->GetLength(); }, 100},
  };
  for (const TTrack& Case : Tracks) {
    SCOPED_TRACE(Case.Name);
    auto* Track = Part<TkoCompoundTrackBar>(Case.Name);
    TkoTrackBar* Bar = Track->GetTrackBar();
    const float Step = Bar->GetFrequency();
    ASSERT_GT(Step, 0) << "a track moves in steps";
    for (const float End : {Bar->GetMin(), Bar->GetMax()}) {
      Track->SetValue(End);
      EXPECT_FLOAT_EQ(Case.Taken(*this) * Case.Scale, End) << "the effect takes the end " << End;
      // The step next to the end changes the render.
      const TkoOwned<TkoBitmap> AtEnd = Render();
      Track->SetValue(End == Bar->GetMin() ? End + Step : End - Step);
      const TkoOwned<TkoBitmap> Next = Render();
      EXPECT_FALSE(SamePixels(*AtEnd, *Next)) << "the step next to " << End;
    }
  }
}

// The corner list shows the picture's corner type from the start, and a click on another
// shape gives it to the picture and its glow.
TEST_F(StylingTest, TheCornerListShowsTheCornerTypeAndAClickedShapeIsTaken) {
  auto* List = Part<TkoListBox>("cornerList");
  auto* Preview = Part<TkoRectangle>("Preview");
  EXPECT_EQ(List->GetItemIndex(), static_cast<int32_t>(Preview->GetCornerType()));
  const TkoOwned<TkoBitmap> Round = Render();
  Click(Part<TkoVisualObject>("cornerBevelItem"), SetupLayer());
  ASSERT_TRUE(PumpUntil([&] { return Preview->GetCornerType() == TkoCornerType::muCornerBevel; }));
  EXPECT_EQ(List->GetItemIndex(), static_cast<int32_t>(TkoCornerType::muCornerBevel));
  auto* Glow = dynamic_cast<TkoRectangle*>(Part<TkoVisualObject>("PreviewLayout")->GetChild(0));
  ASSERT_NE(Glow, nullptr);
  EXPECT_EQ(Glow->GetCornerType(), TkoCornerType::muCornerBevel);
  EXPECT_FALSE(SamePixels(*Round, *Render()));
  // Freed with a corner type chosen, the window runs no handler on what it already freed
  // (the list reports losing its selected item while its items go).
  Main.reset();
}

// A picture of the window with every styling section on and set so that it shows.
TEST_F(StylingTest, ScreenshotWithEverySectionOn) {
  // A sky over a sea with a sun, so the turned and curved surface reads as a picture.
  TkoBitmap Picture(600, 400);
  for (int Y = 0; Y < 400; ++Y) {
    uint32_t* Row = Picture.GetScanline(Y);
    for (int X = 0; X < 600; ++X) {
      const int DX = X - 420, DY = Y - 150;
      Row[X] = DX * DX + DY * DY < 50 * 50 ? 0xFFF2B632u
               : Y < 260                   ? 0xFF000000u | (0x40 + Y / 4) << 16 | (0x90 + Y / 8) << 8 | 0xE0
                                           : 0xFF1E4C7Au;
    }
  }
  ASSERT_TRUE(Picture.SaveToFile(Path("sea.png")));
  Services.OpenFiles = {Path("sea.png")};
  Main->Clear1Click(nullptr);
  Main->Open1Click(nullptr);
  ASSERT_TRUE(PumpUntil([&] { return !Main->GetPictureLoading(); }));
  Part<TkoCompoundTrackBar>("trackRotate")->SetValue(20);
  Part<TkoCompoundTrackBar>("trackCurving")->SetValue(30);
  Part<TkoCompoundColorButton>("strokeColor")->GetColorButton()->SetColor("#FFE8E8E8");
  Part<TkoCompoundTrackBar>("trackRadius")->SetValue(40);
  Part<TkoCompoundColorButton>("glowColorBtn")->GetColorButton()->SetColor("#FF4A9EDA");
  Part<TkoCompoundTrackBar>("glowTrack")->SetValue(2);
  for (const char* Name : {"check3D", "checkStroke", "checkCorners", "checkGlow", "checkReflection", "checkShadow"})
    EXPECT_TRUE(Part<TkoExpander>(Name)->GetIsChecked()) << Name;
  ASSERT_TRUE(WaitForFrame());
  TScreenshot("app/styling_all_sections", Main->GetForm().GetBounds());
}

}  // namespace
}  // namespace ko::app_test
