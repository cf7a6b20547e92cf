// SPDX-License-Identifier: MIT
// The scroll boxes on the default style in a scene in a fake window: the layout pass for
// content larger and smaller than the box, the wheel, scroll bar and content drags,
// animated scrolling on the fake event loop's clock, update brackets, streaming, and a
// scrolled box drawn to build/screenshots/scroll/.
#include "vector/controls/scroll/scroll_box.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "tests/vector/controls/buttons/controls_test_support.h"
#include "tests/support/class_round_trip.h"
#include "tests/support/fake_event_loop.h"
#include "vector/controls/tracks/custom_track.h"
#include "vector/controls/tracks/scroll_bar.h"
#include "vector/core/animation/animation_clock.h"
#include "vector/core/animation/float_animation.h"
#include "vector/core/objects/class_registry.h"
#include "vector/host/canvas/cairo_canvas.h"
#include "vector/host/shapes/rectangles.h"

namespace ko::controls_test {
namespace {

// The box's place in the scene and its size; the default style's bars are 16 wide.
constexpr float BoxX = 20, BoxY = 20, BoxW = 200, BoxH = 150, Bar = 16;

class ScrollBoxTest : public ControlsTest {
 protected:
  ~ScrollBoxTest() override {
    FreeAnimationClock();
    SetEventLoop(nullptr);
  }

  // A box of class T holding one rectangle per entry of Children, placed and styled as a
  // box read from a stream is.
  template <class T = TkoScrollBox>
  T* MakeBox(const std::vector<TkoRect>& Children) {
    auto* Box = new T(nullptr);
    Box->SetAnimated(false);
    // Not hit-testable: presses and the wheel reach the box through them.
    for (const TkoRect& R : Children) AddRect(*Box, R, "#FF4A90D9")->SetHitTest(false);
    Place(*Box, BoxX, BoxY, BoxW, BoxH);
    return Box;
  }
  TkoRectangle* AddRect(TkoScrollBox& Box, const TkoRect& R, const char* Color) {
    auto* Shape = new TkoRectangle(nullptr);
    Shape->SetBounds(R.Left, R.Top, RectWidth(R), RectHeight(R));
    Shape->GetFill()->SetColor(Color);
    Box.AddObject(Shape);
    return Shape;
  }
  void Wheel(float X, float Y, int32_t Delta) {
    Scene->MouseMove(NoShift, X, Y);
    Scene->MouseWheel(NoShift, Delta);
  }
  // The content follows the bars: its place in the box is the viewport's less the values.
  static void ExpectContentFollowsBars(TkoScrollBox& Box) {
    const TkoPoint P = Box.GetContent()->GetPosition()->GetPoint();
    TkoScrollBar* V = Box.GetVScrollBar();
    TkoScrollBar* H = Box.GetHScrollBar();
    EXPECT_EQ(P.Y, V->GetVisible() ? -V->GetValue() : 0);
    EXPECT_EQ(P.X, H->GetVisible() ? -H->GetValue() : 0);
  }
  static float Opacity(TkoVisualObject* Part) { return Part ? Part->GetOpacity() : -1; }

  TkoFakeEventLoop Loop;
};

TEST_F(ScrollBoxTest, EachClassIsRegisteredAndFindsItsStyle) {
  struct Case {
    const char* Class;
    const char* Background;
  };
  // The framed styles draw a frame: their "background" is a rectangle.
  const Case Cases[] = {{"TkoScrollBox", "TkoLayout"},
                        {"TkoVertScrollBox", "TkoLayout"},
                        {"TkoFramedScrollBox", "TkoRectangle"},
                        {"TkoFramedVertScrollBox", "TkoRectangle"}};
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Class);
    const TkoClassInfo* Class = FindClass(C.Class);
    ASSERT_NE(Class, nullptr);
    bool InControls = false;
    for (const auto& [Category, Registered] : CategoryRegistry())
      InControls = InControls || (Registered == Class && Category == "Controls");
    EXPECT_TRUE(InControls);
    auto* Box = dynamic_cast<TkoScrollBox*>(Class->Create(nullptr));
    ASSERT_NE(Box, nullptr);
    Place(*Box, BoxX, BoxY, BoxW, BoxH);
    ASSERT_NE(Box->AppliedStyle(), nullptr);
    EXPECT_EQ(Box->FindResource("background")->GetClassInfo().Name, C.Background);
    EXPECT_NE(Box->GetViewport(), nullptr);
    EXPECT_NE(Box->GetVScrollBar(), nullptr);
    EXPECT_NE(Box->GetHScrollBar(), nullptr);
    ExpectPublishedPropertiesRoundTrip(*Class);
  }
  EXPECT_EQ(FindClass("TkoScrollContent"), nullptr) << "made by the box, never streamed";
}

TEST_F(ScrollBoxTest, TheLayoutPassShowsTheBarsTheContentNeeds) {
  struct Case {
    const char* Name;
    bool Vertical;  // a TkoVertScrollBox
    TkoRect Child;
    bool V, H;
    float VMax, HMax;
  };
  const Case Cases[] = {
      {"smaller", false, {10, 10, 60, 60}, false, false, 0, 0},
      {"exactly the box", false, {0, 0, BoxW, BoxH}, false, false, 0, 0},
      {"taller", false, {0, 0, 100, 400}, true, false, 400, 0},
      {"wider", false, {0, 0, 500, 100}, false, true, 0, 500},
      {"both", false, {0, 0, 500, 400}, true, true, 400, 500},
      // Fits the width until the vertical bar takes 16 of it: the second pass adds the other.
      {"taller and nearly as wide", false, {0, 0, 190, 400}, true, true, 400, 190},
      {"vertical box, both", true, {0, 0, 500, 400}, true, false, 400, 0},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    TkoScrollBox* Box = C.Vertical ? MakeBox<TkoVertScrollBox>({C.Child}) : MakeBox({C.Child});
    TkoScrollBar* V = Box->GetVScrollBar();
    TkoScrollBar* H = Box->GetHScrollBar();
    EXPECT_EQ(V->GetVisible(), C.V);
    EXPECT_EQ(V->GetEnabled(), C.V);
    EXPECT_EQ(H->GetVisible(), C.H);
    TkoVisualObject* Viewport = Box->GetViewport();
    EXPECT_EQ(Viewport->GetWidth(), BoxW - (C.V ? Bar : 0));
    EXPECT_EQ(Viewport->GetHeight(), BoxH - (C.H ? Bar : 0));
    if (C.V) {
      EXPECT_EQ(V->GetMax(), C.VMax);
      EXPECT_EQ(V->GetViewportSize(), Viewport->GetHeight());
      EXPECT_EQ(V->GetSmallChange(), Viewport->GetHeight() / 5);
    }
    if (C.H) {
      EXPECT_EQ(H->GetMax(), C.HMax);
      EXPECT_EQ(H->GetViewportSize(), Viewport->GetWidth());
      // The horizontal bar stops short of the vertical one.
      EXPECT_EQ(H->GetPadding()->GetRight(), C.V ? Bar : 0);
      EXPECT_EQ(H->GetWidth(), BoxW - (C.V ? Bar : 0));
    }
    // The content covers the children and at least the viewport.
    const TkoRect Content = Box->GetContent()->GetParentedRect();
    EXPECT_EQ(RectWidth(Content), C.Vertical ? Viewport->GetWidth() : std::max(RectWidth(C.Child), Viewport->GetWidth()));
    EXPECT_EQ(RectHeight(Content), std::max(C.Child.Bottom, Viewport->GetHeight()));
    TkoPersistent::Free(Box);
  }
}

TEST_F(ScrollBoxTest, AnEmptyBoxHidesBothBarsAndChildrenLiveInTheContent) {
  TkoScrollBox* Box = MakeBox({});
  EXPECT_FALSE(Box->GetVScrollBar()->GetVisible());
  EXPECT_FALSE(Box->GetHScrollBar()->GetVisible());
  const TkoRect Bounds = Box->GetContentBounds();
  EXPECT_EQ(Bounds, (TkoRect{0, 0, BoxW, BoxH}));
  TkoRectangle* Child = AddRect(*Box, {0, 0, 50, 300}, "#FFFF0000");
  EXPECT_EQ(Child->GetParent(), Box->GetContent());
  // Children that come, grow and go make the box measure again.
  EXPECT_TRUE(Box->GetVScrollBar()->GetVisible());
  EXPECT_EQ(Box->GetVScrollBar()->GetMax(), 300);
  Child->SetHeight(500);
  EXPECT_EQ(Box->GetVScrollBar()->GetMax(), 500);
  Wheel(BoxX + 50, BoxY + 50, -120);
  TkoPersistent::Free(Child);
  EXPECT_FALSE(Box->GetVScrollBar()->GetVisible());
  EXPECT_EQ(Box->GetContent()->GetPosition()->GetY(), 0) << "scrolled back with the bar";
}

TEST_F(ScrollBoxTest, TheWheelScrollsThreeSmallStepsANotch) {
  struct Case {
    const char* Name;
    TkoRect Child;
    std::vector<int32_t> Deltas;
    float V, H;
  };
  // SmallChange is a fifth of the viewport: 30 down a 150-high one, 40 across a 200-wide one.
  const Case Cases[] = {
      {"towards the user", {0, 0, 100, 600}, {-120}, 90, 0},
      {"and back", {0, 0, 100, 600}, {-120, -120, 120}, 90, 0},
      {"away at the start", {0, 0, 100, 600}, {120}, 0, 0},
      {"stops at the end", {0, 0, 100, 600}, {-120, -120, -120, -120, -120, -120}, 450, 0},
      {"horizontal without a vertical bar", {0, 0, 600, 100}, {-120}, 0, 120},
      // The vertical bar wins when both are there (its SmallChange is 134 / 5).
      {"vertical first", {0, 0, 600, 600}, {-240}, 2 * 3 * (BoxH - Bar) / 5, 0},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    TkoScrollBox* Box = MakeBox({C.Child});
    for (int32_t Delta : C.Deltas) Wheel(BoxX + 50, BoxY + 50, Delta);
    EXPECT_FLOAT_EQ(Box->GetVScrollBar()->GetValue(), C.V);
    EXPECT_FLOAT_EQ(Box->GetHScrollBar()->GetValue(), C.H);
    ExpectContentFollowsBars(*Box);
    Box->SetDisableMouseWheel(true);
    Wheel(BoxX + 50, BoxY + 50, -120);
    EXPECT_FLOAT_EQ(Box->GetVScrollBar()->GetValue(), C.V) << "the wheel is switched off";
    TkoPersistent::Free(Box);
  }
}

TEST_F(ScrollBoxTest, CenterScrollTakesEachVisibleBarToTheMiddle) {
  TkoScrollBox* Box = MakeBox({{0, 0, 500, 600}});
  Box->CenterScroll();
  EXPECT_FLOAT_EQ(Box->GetVScrollBar()->GetValue(), (600 - (BoxH - Bar)) / 2);
  EXPECT_FLOAT_EQ(Box->GetHScrollBar()->GetValue(), (500 - (BoxW - Bar)) / 2);
  ExpectContentFollowsBars(*Box);
  TkoPersistent::Free(Box);
  Box = MakeBox({{0, 0, 100, 600}});
  Box->CenterScroll();
  EXPECT_FLOAT_EQ(Box->GetHScrollBar()->GetValue(), 0) << "a hidden bar stays";
}

TEST_F(ScrollBoxTest, AnimatedScrollingEasesToTheTargetOnTheClock) {
  SetEventLoop(&Loop);
  TkoScrollBox* Box = MakeBox({{0, 0, 100, 600}});
  Box->SetAnimated(true);
  Wheel(BoxX + 50, BoxY + 50, -120);
  ASSERT_NE(Box->GetVScrollAnimation(), nullptr);
  EXPECT_EQ(Box->GetVScrollBar()->GetValue(), 0) << "nothing moves before the clock";
  Loop.Advance(200);
  const float Partway = Box->GetVScrollBar()->GetValue();
  EXPECT_GT(Partway, 35) << "eases out: well ahead of an even pace (26 by now)";
  EXPECT_LT(Partway, 90);
  ExpectContentFollowsBars(*Box);
  // A second notch while running adds to where the first one was heading.
  Wheel(BoxX + 50, BoxY + 50, -120);
  Loop.Advance(1000);
  EXPECT_FLOAT_EQ(Box->GetVScrollBar()->GetValue(), 90 + 90);
  EXPECT_FALSE(Box->GetVScrollAnimation()->GetRunning());
  ExpectContentFollowsBars(*Box);
  // Applying the parts again keeps the one animation of the bar.
  Box->SetShowSizeGrip(true);
  Wheel(BoxX + 50, BoxY + 50, 120);
  int Animations = 0;
  TkoScrollBar* V = Box->GetVScrollBar();
  for (int I = 0; I < V->GetChildrenCount(); ++I) Animations += dynamic_cast<TkoFloatAnimation*>(V->GetChild(I)) != nullptr;
  EXPECT_EQ(Animations, 1);
  // A box freed while it scrolls leaves nothing running behind.
  TkoPersistent::Free(Box);
  Loop.Advance(1000);
}

TEST_F(ScrollBoxTest, NotchesSpunQuicklyAddUpWithinTheRange) {
  SetEventLoop(&Loop);
  struct Case {
    const char* Name;
    std::vector<int32_t> Deltas;  // 50 ms apart, well within one scroll
    float Value;                  // where the scroll ends
  };
  // Three small steps of 30 a notch; the end lies at 600 - 150 = 450.
  const Case Cases[] = {
      {"three notches", {-120, -120, -120}, 270},
      {"a half notch after two", {-120, -120, -60}, 225},
      {"turned back", {-120, -120, 120}, 90},
      {"past the end, then back one notch", {-120, -120, -120, -120, -120, -120, -120, 120}, 360},
      {"back at the start", {-120, 120, 120, 120}, 0},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    TkoScrollBox* Box = MakeBox({{0, 0, 100, 600}});
    Box->SetAnimated(true);
    for (int32_t Delta : C.Deltas) {
      Wheel(BoxX + 50, BoxY + 50, Delta);
      Loop.Advance(50);
    }
    EXPECT_TRUE(Box->GetVScrollAnimation()->GetRunning());
    Loop.Advance(1000);
    EXPECT_FLOAT_EQ(Box->GetVScrollBar()->GetValue(), C.Value);
    ExpectContentFollowsBars(*Box);
    // Once the scroll has ended, the next notch starts from where it is.
    Wheel(BoxX + 50, BoxY + 50, -120);
    Loop.Advance(1000);
    EXPECT_FLOAT_EQ(Box->GetVScrollBar()->GetValue(), std::min(C.Value + 90, 450.f));
    TkoPersistent::Free(Box);
  }
}

TEST_F(ScrollBoxTest, DraggingTheThumbMovesTheContent) {
  TkoScrollBox* Box = MakeBox({{0, 0, 500, 600}});
  Window->Paint();  // the bars' own styles come with the first painting
  auto* Track = dynamic_cast<TkoCustomTrack*>(Box->GetVScrollBar()->AppliedStyle()->FindResource("vtrack"));
  ASSERT_NE(Track, nullptr);
  TkoThumb* Thumb = Track->GetThumb();
  ASSERT_NE(Thumb, nullptr);
  const TkoPoint Grip = Thumb->LocalToAbsolute({Thumb->GetWidth() / 2, Thumb->GetHeight() / 2});
  Press(Grip.X, Grip.Y);
  Drag(Grip.X, Grip.Y + 40);
  Release(Grip.X, Grip.Y + 40);
  EXPECT_GT(Box->GetVScrollBar()->GetValue(), 40) << "the thumb is shorter than the content";
  ExpectContentFollowsBars(*Box);
  EXPECT_EQ(Box->GetVScrollOffset(), Box->GetVScrollBar()->GetValue());
}

TEST_F(ScrollBoxTest, MouseTrackingDragsTheContentAndFlings) {
  SetEventLoop(&Loop);
  TkoScrollBox* Box = MakeBox({{0, 0, 500, 900}});
  Box->SetMouseTracking(true);
  Box->SetAnimated(true);
  Press(BoxX + 100, BoxY + 100);
  Drag(BoxX + 90, BoxY + 80);
  Drag(BoxX + 80, BoxY + 70);
  EXPECT_EQ(Box->GetVScrollBar()->GetValue(), 30);
  EXPECT_EQ(Box->GetHScrollBar()->GetValue(), 20);
  ExpectContentFollowsBars(*Box);
  Release(BoxX + 80, BoxY + 70);
  Loop.Advance(1000);
  // The last step (10 up, 10 left) continues sevenfold.
  EXPECT_FLOAT_EQ(Box->GetVScrollBar()->GetValue(), 100);
  EXPECT_FLOAT_EQ(Box->GetHScrollBar()->GetValue(), 90);
  ExpectContentFollowsBars(*Box);
  // Without MouseTracking a drag on the box scrolls nothing.
  Box->SetMouseTracking(false);
  Press(BoxX + 100, BoxY + 100);
  Drag(BoxX + 100, BoxY + 50);
  Release(BoxX + 100, BoxY + 50);
  EXPECT_FLOAT_EQ(Box->GetVScrollBar()->GetValue(), 100);
}

TEST_F(ScrollBoxTest, UpdateBracketsNestAndAnUnmatchedEndChangesNothing) {
  TkoScrollBox* Box = MakeBox({});
  Box->EndUpdate();
  EXPECT_EQ(Box->GetUpdateCount(), 0);
  Box->BeginUpdate();
  Box->BeginUpdate();
  AddRect(*Box, {0, 0, 50, 400}, "#FFFF0000")->SetHeight(500);
  EXPECT_FALSE(Box->GetVScrollBar()->GetVisible()) << "held back while updating";
  Box->EndUpdate();
  EXPECT_FALSE(Box->GetVScrollBar()->GetVisible()) << "one bracket still open";
  Box->EndUpdate();
  EXPECT_TRUE(Box->GetVScrollBar()->GetVisible());
  EXPECT_EQ(Box->GetVScrollBar()->GetMax(), 500);
  Box->EndUpdate();
  EXPECT_EQ(Box->GetUpdateCount(), 0);
  // After the unmatched end a bracket still holds the layout back.
  Box->BeginUpdate();
  Box->GetContent()->GetChild(0)->AsVisualObject()->SetHeight(100);
  EXPECT_TRUE(Box->GetVScrollBar()->GetVisible());
  Box->EndUpdate();
  EXPECT_FALSE(Box->GetVScrollBar()->GetVisible());
}

TEST_F(ScrollBoxTest, HiddenBarsStillScrollAndLieOutsideTheBox) {
  TkoScrollBox* Box = MakeBox({{0, 0, 500, 600}});
  Box->SetShowScrollBars(false);
  TkoScrollBar* V = Box->GetVScrollBar();
  TkoScrollBar* H = Box->GetHScrollBar();
  EXPECT_EQ(V->GetOpacity(), 0);
  EXPECT_EQ(H->GetOpacity(), 0);
  EXPECT_GE(V->GetPosition()->GetX(), BoxW);
  EXPECT_GE(H->GetPosition()->GetY(), BoxH);
  EXPECT_EQ(Box->GetViewport()->GetWidth(), BoxW) << "the viewport takes the whole box";
  Wheel(BoxX + 190, BoxY + 140, -120);
  EXPECT_FLOAT_EQ(V->GetValue(), 90);
  ExpectContentFollowsBars(*Box);
  Box->SetShowScrollBars(true);
  EXPECT_EQ(V->GetOpacity(), 1);
  EXPECT_EQ(Box->GetViewport()->GetWidth(), BoxW - Bar);
}

TEST_F(ScrollBoxTest, ContentUnderTheBarsTakesNoClicks) {
  TkoScrollBox* Box = MakeBox({});
  TkoRectangle* Child = AddRect(*Box, {0, 0, 500, 600}, "#FF4A90D9");
  Box->Realign();
  // Over the vertical bar the bar (or a part of it) is hit, not the child beneath.
  TkoVisualObject* Hit = Root->ObjectByPoint(BoxX + BoxW - Bar / 2, BoxY + 60);
  ASSERT_NE(Hit, nullptr);
  EXPECT_NE(Hit, Child);
  EXPECT_EQ(Root->ObjectByPoint(BoxX + 50, BoxY + 50), Child);
  // Scrolled past, the child's top no longer answers above the box.
  Wheel(BoxX + 50, BoxY + 50, -120);
  EXPECT_EQ(Root->ObjectByPoint(BoxX + 50, BoxY - 5), nullptr);
}

TEST_F(ScrollBoxTest, SizeGripAndStyleChangesKeepTheScrollPosition) {
  TkoScrollBox* Box = MakeBox({{0, 0, 500, 600}});
  TkoVisualObject* Grip = Box->AppliedStyle()->FindResource("sizegrip")->AsVisualObject();
  EXPECT_FALSE(Grip->GetVisible());
  Box->SetShowSizeGrip(true);
  EXPECT_TRUE(Grip->GetVisible());
  Wheel(BoxX + 50, BoxY + 50, -120);
  const float Value = Box->GetVScrollBar()->GetValue();
  Box->SetResource("framedscrollboxstyle");
  ASSERT_EQ(Box->FindResource("background")->GetClassInfo().Name, "TkoRectangle");
  EXPECT_FLOAT_EQ(Box->GetVScrollBar()->GetValue(), Value);
  // The framed viewport sits 2 inside the frame.
  EXPECT_EQ(Box->GetContent()->GetPosition()->GetY(), 2 - Value);
}

TEST_F(ScrollBoxTest, ChildrenStreamAsTheBoxsOwn) {
  TkoScrollBox* Box = MakeBox({{0, 0, 40, 40}, {0, 50, 40, 400}});
  std::ostringstream Text;
  Box->SaveToStream(Text);
  EXPECT_EQ(Text.str().find("TkoScrollContent"), std::string::npos);
  TkoOwned<TkoObject> Copy(Box->Clone(nullptr));
  auto* Loaded = dynamic_cast<TkoScrollBox*>(Copy.get());
  ASSERT_NE(Loaded, nullptr);
  EXPECT_EQ(Loaded->GetChildrenCount(), 1) << "only the content; no style copy before placing";
  EXPECT_EQ(Loaded->GetContent()->GetChildrenCount(), 2);
}

TEST_F(ScrollBoxTest, AScrolledBoxDraws) {
  SetEventLoop(&Loop);
  const char* Colors[] = {"#FFD9534F", "#FF5CB85C", "#FF4A90D9", "#FFF0AD4E"};
  for (const float Scale : {1.f, 1.5f}) {
    SCOPED_TRACE(Scale);
    Root->GetScale()->SetPoint({Scale, Scale});
    auto* Box = new TkoFramedScrollBox(nullptr);
    Box->SetAnimated(false);
    for (int I = 0; I < 8; ++I) AddRect(*Box, {0.f, I * 50.f, 380.f, I * 50.f + 45}, Colors[I % 4]);
    Place(*Box, 10, 10, 160, 110);
    // The framed viewport is 110 - 4 - 16 high: a notch scrolls 3 x 18.
    Wheel(60 * Scale, 60 * Scale, -120);
    Loop.Advance(1000);
    ASSERT_FLOAT_EQ(Box->GetVScrollBar()->GetValue(), 54);
    Window->Paint();
    const std::filesystem::path Folder = std::filesystem::path(ZENTARO_BINARY_DIR) / "screenshots" / "scroll";
    std::filesystem::create_directories(Folder);
    const std::string Name = Scale == 1 ? "scrolled_box.png" : "scrolled_box_150.png";
    EXPECT_TRUE(Scene->GetBackBuffer().SaveToFile((Folder / Name).string()));
    auto Pixel = [&](float X, float Y) {
      return TkoCanvasCairo::GetBitmapScanline(Scene->GetBackBuffer(), static_cast<int32_t>(Y * Scale))
                 [static_cast<int32_t>(X * Scale)] | 0xFF000000u;
    };
    // The content stands at 2 - 54 in the box: the second rectangle (50..95) shows at
    // -2..43, the third (100..145) at 48..93.
    EXPECT_EQ(Pixel(60, 10 + 20), 0xFF5CB85Cu);
    EXPECT_EQ(Pixel(60, 10 + 70), 0xFF4A90D9u);
    // Nothing of the content spills over the box's edges.
    EXPECT_EQ(Pixel(60, 7), Pixel(60, 2));
    EXPECT_EQ(Pixel(175, 60), Pixel(195, 60));
    TkoPersistent::Free(Box);
    Window->Paint();
  }
}

}  // namespace
}  // namespace ko::controls_test
