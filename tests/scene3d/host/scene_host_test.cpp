// SPDX-License-Identifier: MIT
// The 3D scene host in a fake window on the recording 3D canvas: frames and their
// requests, picking, mouse, wheel, keys, hover, capture, focus and Tab order, the
// real-time loop on the fake event loop, and what the scene forgets when objects go.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "scene3d/core/animation/qe_animation_clock.h"
#include "scene3d/core/objects/qe_library.h"
#include "scene3d/host/qe_scene.h"
#include "scene3d/objects/shapes/qe_grid.h"
#include "tests/scene3d/host/scene_host_fixture.h"

namespace ko {
namespace {

// Each new scene joins the designer hook and each freed scene leaves it. The animation clock lives
// while any scene is left.
TEST_F(Scene3DHost, ScenesJoinTheDesignerHookAndTheLastOneTakesTheAnimationClock) {
  struct THook : TqeDesigner {
    bool IsSelected(TkoComponent*, TqeVisualObject*) override { return false; }
  } Hook;
  Scene3DContext().Designer = &Hook;
  auto* First = new TqeScene(nullptr);
  auto* Second = new TqeScene(nullptr);
  EXPECT_EQ(Hook.GetScenes(), (std::vector<TqeScene*>{First, Second}));
  // The clock is created here, with First, Second and the fixture's scene all alive.
  EnsureAniThread3D();
  TkoPersistent::Free(First);
  EXPECT_EQ(Hook.GetScenes(), std::vector<TqeScene*>{Second});
  // The fixture's scene goes too, so Second is the only scene left.
  Window.reset();
  Scene.reset();
  EXPECT_NE(GetAniThread3D(), nullptr);  // one scene is left
  TkoPersistent::Free(Second);
  EXPECT_TRUE(Hook.GetScenes().empty());
  EXPECT_EQ(GetAniThread3D(), nullptr);
  // Hook is a local, so the global pointer is cleared before it goes out of scope.
  Scene3DContext().Designer = nullptr;
}

TEST_F(Scene3DHost, ANewSceneHoldsOnlyTheHiddenDesignRigAndGrid) {
  TkoOwned<TqeScene> Fresh(new TqeScene(nullptr));
  // A fresh scene has two roots, the design rig and the grid, but no user root.
  EXPECT_EQ(Fresh->GetRootCount(), 2);
  EXPECT_EQ(Fresh->GetRoot(), nullptr);
  TqeGrid* Grid = Fresh->GetDesignGrid();
  ASSERT_NE(Grid, nullptr);
  // DesignHiddenTag marks the objects that belong to the design tools.
  EXPECT_EQ(Grid->GetTag(), DesignHiddenTag);
  EXPECT_FLOAT_EQ(Grid->GetWidth(), 50);
  EXPECT_FLOAT_EQ(Grid->GetHeight(), 50);
  EXPECT_FLOAT_EQ(Grid->GetFrequency(), 1);
  EXPECT_FLOAT_EQ(Grid->GetMarks(), 4);
  EXPECT_FALSE(Grid->GetVisible()) << "shown only while designing";
  // The designing flag alone switches the grid's visibility on and off.
  Fresh->SetDesigningFlag(true);
  EXPECT_TRUE(Grid->GetVisible());
  Fresh->SetDesigningFlag(false);
  ASSERT_NE(Fresh->GetHiddenDesignCamera(), nullptr);
  EXPECT_EQ(Fresh->GetHiddenDesignCamera()->GetTag(), DesignHiddenTag);
  // The hidden camera hangs under RigX, and RigX under RigZ. RigX is tilted 20 about X, and the
  // camera sits 20 back along -Y.
  EXPECT_EQ(Fresh->GetHiddenDesignCamera()->GetParent(), Fresh->GetDesignRigX());
  EXPECT_EQ(Fresh->GetDesignRigX()->GetParent(), Fresh->GetDesignRigZ());
  EXPECT_FLOAT_EQ(Fresh->GetDesignRigX()->GetRotateAngle()->GetX(), 20);
  EXPECT_FLOAT_EQ(Fresh->GetHiddenDesignCamera()->GetPosition()->GetY(), -20);
  int Streamed = 0;
  // GetChildren enumerates what would be streamed for the scene, and it must report nothing.
  Fresh->GetChildren([&](TkoComponent*) { ++Streamed; }, Fresh.get());
  EXPECT_EQ(Streamed, 0) << "the design rig is never streamed";
  EXPECT_EQ(Fresh->ViewCamera(), Fresh->GetHiddenDesignCamera()) << "UsingDesignCamera starts on";
}

TEST_F(Scene3DHost, AFrameDrawsCameraLightsClearAndRootsInOrderAndIsShownWhole) {
  auto* Light = Make<TqeLight>("Light");
  auto* Second = Make<TqeTestBox>("Second");
  Second->GetPosition()->SetX(3);
  // A Light root and a second box join the world. The old calls and invalidations are cleared, so
  // only this frame is examined.
  Scene->SetFillColor("#FF102030");
  Canvas().Calls.clear();
  Window->Invalidated.clear();
  Scene->InvalidateScene();
  Window->Paint();
  const auto& Calls = Canvas().Calls;
  // Index returns the position of the first recorded call that starts with Text, or Calls.size()
  // when none does.
  const auto Index = [&](const std::string& Text) {
    return std::find_if(Calls.begin(), Calls.end(), [&](const std::string& C) { return C.rfind(Text, 0) == 0; }) -
           Calls.begin();
  };
  // The camera is set before the lights, the lights are added before BeginScene, and the clear
  // comes before any geometry.
  EXPECT_LT(Index("SetCamera(Cam)"), Index("AddLight(Light)"));
  EXPECT_LT(Index("AddLight(Light)"), Index("BeginScene"));
  EXPECT_LT(Index("BeginScene"), Index("Clear(#FF102030)"));
  EXPECT_LT(Index("Clear("), Index("FillCube"));
  EXPECT_EQ(Calls.back(), "EndScene()");
  EXPECT_EQ(Box->Renders, 1);
  EXPECT_EQ(Second->Renders, 1);
  (void)Light;
  // The frame is read back and copied to the window whole.
  EXPECT_EQ(Scene->GetBackBuffer().GetScanline(5)[5], 0xFF102030u);
  // The full 800 x 600 rectangle is flushed exactly once.
  ASSERT_EQ(Window->Flushed.size(), 1u);
  EXPECT_EQ(Window->Flushed[0], MakeIntRect(0, 0, 800, 600));
}

TEST_F(Scene3DHost, AFrameGoesStraightIntoMemoryTheWindowShowsAndTheBackBufferCatchesUpWhenAsked) {
  Window->OffersFrameMemory = true;
  // The window's frame memory is row-major at 800 pixels per row, so (5, 5) is index 5 * 800 + 5 =
  // 4005.
  const auto ShownAt = [&](int X, int Y) { return Window->FrameMemoryPixels[static_cast<std::size_t>(Y) * 800 + X]; };
  // Two fills in turn show that each frame replaces the last one in the window's memory and in the
  // back buffer.
  for (const char* Fill : {"#FF102030", "#FF405060"}) {
    SCOPED_TRACE(Fill);
    Scene->SetFillColor(Fill);
    Window->Flushed.clear();
    Window->PutFrames.clear();
    Window->Invalidated.clear();
    Scene->InvalidateScene();
    Window->Paint();
    const std::uint32_t Expected = Scene->GetFillColorValue();
    EXPECT_EQ(ShownAt(5, 5), Expected);
    // The whole frame is put into the window's memory once, and nothing goes through the flush
    // path.
    EXPECT_EQ(Window->PutFrames, std::vector<TkoIntRect>{MakeIntRect(0, 0, 800, 600)});
    EXPECT_TRUE(Window->Flushed.empty());
    // The back buffer is read only when asked, and then holds this frame, not the last.
    EXPECT_EQ(Scene->GetBackBuffer().GetScanline(5)[5], Expected);
  }
  // A rectangle the window cannot show from its memory comes through the back buffer.
  Window->PutFrameFails = true;
  // Only a rectangle is invalidated, with no scene request. Because PutFrameFails is set, the
  // window has to flush that rectangle from the back buffer.
  Window->Invalidated.push_back(MakeIntRect(0, 0, 10, 10));
  Window->Paint();
  EXPECT_EQ(Window->Flushed, std::vector<TkoIntRect>{MakeIntRect(0, 0, 10, 10)});
  EXPECT_EQ(Scene->GetBackBuffer().GetScanline(5)[5], Scene->GetFillColorValue());
}

TEST_F(Scene3DHost, ManyRequestsBeforeAPaintDrawOneFrame) {
  // The first paint draws a frame, so the count below measures only what the ten requests add.
  Window->Paint();
  const std::int64_t Before = Scene->GetFrameCount();
  for (int I = 0; I < 10; ++I) Box->Repaint();
  Window->Paint();
  // Ten Repaint calls before one paint still draw exactly one frame.
  EXPECT_EQ(Scene->GetFrameCount(), Before + 1);
  // A window exposed again without a request shows the last frame without drawing.
  Window->Invalidated.push_back(MakeIntRect(0, 0, 10, 10));
  // No frame is drawn for this exposure. The invalidated rectangle is flushed from the frame
  // already held.
  Window->Paint();
  EXPECT_EQ(Scene->GetFrameCount(), Before + 1);
  EXPECT_EQ(Window->Flushed.back(), MakeIntRect(0, 0, 10, 10));
}

TEST_F(Scene3DHost, ATransparentSceneOnAFormCoalescesRequestsIntoOneLayeredFrame) {
  // The window is rebuilt with a form parent after transparency is set, and the scene then reports
  // itself layered.
  Window.reset();
  Scene->SetTransparency(true);
  Scene->SetFillColor("#00000000");
  Window = std::make_unique<TkoFakeHostWindow>(*Scene, /*ParentIsForm=*/true);
  ASSERT_TRUE(Scene->IsLayered());
  ASSERT_TRUE(Scene->GetCanvas()->GetTransparency());
  Window->Idle();
  const std::int64_t Before = Scene->GetFrameCount();
  const int Updates = Window->LayeredUpdates;
  for (int I = 0; I < 10; ++I) Box->Repaint();
  // Each Repaint becomes a redraw request to the window instead of an invalidated rectangle.
  EXPECT_EQ(Window->RedrawRequests, 10);
  EXPECT_TRUE(Window->Invalidated.empty());
  Window->Idle();
  // One idle pass turns the ten requests into one frame and one layered update.
  EXPECT_EQ(Scene->GetFrameCount(), Before + 1);
  EXPECT_EQ(Window->LayeredUpdates, Updates + 1);
  // The fill "#00000000" clears to the value 0.
  EXPECT_EQ(Scene->GetBackBuffer().GetScanline(0)[0], 0u) << "a transparent clear leaves alpha 0";
}

TEST_F(Scene3DHost, TheDesignCameraWinsWhileUsedAndNoCameraKeepsTheResetView) {
  Scene->SetUsingDesignCamera(true);
  // While UsingDesignCamera is on, ViewCamera is the hidden design camera; once it is off,
  // ViewCamera is the scene's Camera.
  EXPECT_EQ(Scene->ViewCamera(), Scene->GetHiddenDesignCamera());
  Scene->SetUsingDesignCamera(false);
  EXPECT_EQ(Scene->ViewCamera(), Camera);
  Scene->SetCamera(nullptr);
  Canvas().Calls.clear();
  Window->Paint();
  // With no camera at all, the frame issues no SetCamera call.
  EXPECT_TRUE(Canvas().CallsStartingWith("SetCamera").empty());
}

TEST_F(Scene3DHost, APressPicksTheBoxAndHandsItItsLocalPointAndObjectSpaceRay) {
  // Turned and moved, so the object's space differs from the world's.
  Box->GetPosition()->SetPoint({1, 0, 0.5f});
  Box->GetRotateAngle()->SetZ(90);
  Window->Paint();
  const TqePoint S = Project(*Box);
  TqeVector RayPos, RayDir;
  float LocalX = -1, LocalY = -1;
  int Downs = 0;
  Box->SetOnMouseDown(TqeMouseEvent([&](TkoPersistent* Sender, TkoMouseButton, TkoShiftState, float X, float Y,
                                        const TqeVector& P, const TqeVector& D) {
    EXPECT_EQ(Sender, Box);
    ++Downs;
    LocalX = X;
    LocalY = Y;
    RayPos = P;
    RayDir = D;
  }));
  // The press lands on the pixel of the box's centre.
  Scene->MouseDown(TkoMouseButton::mbLeft, {}, S.X, S.Y);
  ASSERT_EQ(Downs, 1);
  // The X and Y handed to OnMouseDown are the screen point converted into the box's own
  // coordinates.
  const TqePoint Local = Box->AbsoluteToLocal({S.X, S.Y, 0});
  EXPECT_FLOAT_EQ(LocalX, Local.X);
  EXPECT_FLOAT_EQ(LocalY, Local.Y);
  // The camera stands at (0, -10, 0) in the world: in the box's space it is where the
  // inverse matrix puts it, and the ray runs through the box's centre along its -X axis.
  const TqeVector CameraLocal = Box->AbsoluteToLocalVector({0, -10, 0, 1});
  EXPECT_NEAR(RayPos.X, CameraLocal.X, 1e-3);
  EXPECT_NEAR(RayPos.Y, CameraLocal.Y, 1e-3);
  EXPECT_NEAR(RayPos.Z, CameraLocal.Z, 1e-3);
  const TqeVector Dir = qeVectorNormalize(RayDir);
  const TqeVector ToCentre = qeVectorNormalize({-RayPos.X, -RayPos.Y, -RayPos.Z, 0});
  EXPECT_NEAR(Dir.X, ToCentre.X, 2e-3);
  EXPECT_NEAR(Dir.Y, ToCentre.Y, 2e-3);
  EXPECT_NEAR(Dir.Z, ToCentre.Z, 2e-3);
  EXPECT_LT(std::fabs(Dir.Y), 0.1f) << "turned by 90 degrees, the box sees the ray along its X axis";
  // Only one focus grab is expected for the single press.
  EXPECT_EQ(Window->FocusGrabs, 1) << "a run-time press focuses the control";
}

TEST_F(Scene3DHost, TheLaterRootAndTheScreenLayerWinThePick) {
  // Group is a root added after World. Near sits at y = -5, between the camera and Box.
  auto* Group = MakeRoot<TqeDummy>("Group");
  auto* Near = Make<TqeTestBox>("Near", Group);
  Near->GetPosition()->SetY(-5);
  auto* Layer = Make<TqeTestBox>("Layer", Group);
  // Layer is projected in screen space and is moved onto Box's pixel below.
  Layer->SetProjection(TqeProjection::qeProjectionScreen);
  Window->Paint();
  const TqePoint S = Project(*Box);
  // For a screen-projected object, the position is in pixels, so Layer is centred on Box's
  // projected point and sized 40 x 40.
  Layer->GetPosition()->SetPoint({S.X, S.Y, 0});
  Layer->SetWidth(40);
  Layer->SetHeight(40);
  EXPECT_EQ(Scene->ObjectByPoint(S.X, S.Y), Layer) << "a screen layer beats a nearer camera object";
  Layer->SetVisible(false);
  EXPECT_EQ(Scene->ObjectByPoint(S.X, S.Y), Near) << "the later root is asked before the world";
  // With the whole group hidden, only the world's Box is left under the point.
  Group->SetVisible(false);
  EXPECT_EQ(Scene->ObjectByPoint(S.X, S.Y), Box);
}

TEST_F(Scene3DHost, EmptySpaceGoesToTheRootOrMovesTheFormWithTheLeftButton) {
  Window->Paint();
  // World is made hit-testable so that a press on empty space has somewhere to go.
  World->SetHitTest(true);
  int RootDowns = 0;
  World->SetOnMouseDown(TqeMouseEvent([&](TkoPersistent*, TkoMouseButton, TkoShiftState, float, float, const TqeVector&,
                                          const TqeVector&) { ++RootDowns; }));
  Scene->MouseDown(TkoMouseButton::mbLeft, {}, 5, 5);
  EXPECT_EQ(RootDowns, 1) << "the root takes a press on empty space";
  Scene->MouseUp(TkoMouseButton::mbLeft, {}, 5, 5);
  // With AllowDrag on, a left press on empty space moves the form instead of reaching the root.
  Scene->SetAllowDrag(true);
  Scene->MouseDown(TkoMouseButton::mbRight, {}, 5, 5);
  EXPECT_EQ(Window->FormMoves, 0) << "only the left button moves the form";
  Scene->MouseUp(TkoMouseButton::mbRight, {}, 5, 5);
  Scene->MouseDown(TkoMouseButton::mbLeft, {}, 5, 5);
  EXPECT_EQ(Window->FormMoves, 1);
  EXPECT_TRUE(Scene->GetMovingWindow());
  // The root's count stays at 1 because the form move took the second left press.
  EXPECT_EQ(RootDowns, 1);
}

TEST_F(Scene3DHost, ACapturingObjectKeepsTheMouseBeyondTheWindowsEdge) {
  auto* Other = Make<TqeTestBox>("Other");
  Other->GetPosition()->SetX(3);
  // With AutoCapture, a press on Box captures the mouse for Box, both in the scene and in the
  // window.
  Box->SetAutoCapture(true);
  Window->Paint();
  const TqePoint S = Project(*Box), O = Project(*Other);
  std::vector<std::string> Log;
  Box->SetOnMouseMove(TqeMouseMoveEvent(
      [&](TkoPersistent*, TkoShiftState, float, float, const TqeVector&, const TqeVector&) { Log.push_back("move"); }));
  Box->SetOnMouseUp(TqeMouseEvent([&](TkoPersistent*, TkoMouseButton, TkoShiftState, float, float, const TqeVector&,
                                      const TqeVector&) { Log.push_back("up"); }));
  Scene->MouseMove({}, S.X, S.Y);
  Scene->MouseDown(TkoMouseButton::mbLeft, {}, S.X, S.Y);
  EXPECT_EQ(Scene->GetCaptured(), Box);
  EXPECT_TRUE(Window->Captured);
  // While Box holds capture, passing over Other changes neither the hover nor Other's flag.
  Scene->MouseMove({}, O.X, O.Y);
  EXPECT_EQ(Scene->GetHovered(), Box) << "no hover change while captured";
  EXPECT_FALSE(Other->GetIsMouseOver());
  // A point outside 800 x 600 still reaches Box, and MouseExit does not drop the hover while Box
  // holds capture.
  Scene->MouseMove({}, -40, 900);
  Scene->MouseExit();
  EXPECT_EQ(Scene->GetHovered(), Box);
  Scene->MouseUp(TkoMouseButton::mbLeft, {}, -40, 900);
  // The log shows three moves: one over Box before the press and two while captured. The up
  // follows, and releasing it ends both captures.
  EXPECT_EQ(Log, (std::vector<std::string>{"move", "move", "move", "up"}));
  EXPECT_EQ(Scene->GetCaptured(), nullptr);
  EXPECT_FALSE(Window->Captured);
}

TEST_F(Scene3DHost, HoverMovesWithLeaveBeforeEnterAndEndsWhenTheMouseLeaves) {
  auto* Other = Make<TqeTestBox>("Other");
  Other->GetPosition()->SetX(3);
  Window->Paint();
  std::vector<std::string> Log;
  for (TqeTestBox* B : {Box, Other}) {
    B->SetOnMouseMove(TqeMouseMoveEvent([&Log, B](TkoPersistent*, TkoShiftState, float, float, const TqeVector&,
                                                  const TqeVector&) { Log.push_back("move " + B->GetName()); }));
  }
  const TqePoint S = Project(*Box), O = Project(*Other);
  Scene->MouseMove({}, S.X, S.Y);
  EXPECT_TRUE(Box->GetIsMouseOver());
  // Moving onto Other takes the hover off Box and gives it to Other.
  Scene->MouseMove({}, O.X, O.Y);
  EXPECT_FALSE(Box->GetIsMouseOver());
  EXPECT_TRUE(Other->GetIsMouseOver());
  EXPECT_EQ(Scene->GetHovered(), Other);
  // Leaving the window clears the last hover.
  Scene->MouseExit();
  EXPECT_FALSE(Other->GetIsMouseOver());
  EXPECT_EQ(Scene->GetHovered(), nullptr);
  // Each box logs only the move made while it was under the mouse.
  EXPECT_EQ(Log, (std::vector<std::string>{"move Box", "move Other"}));
}

TEST_F(Scene3DHost, AClickNeedsAPressAndAReleaseOverTheObject) {
  Window->Paint();
  const TqePoint S = Project(*Box);
  std::vector<std::string> Log;
  Box->SetOnMouseDown(TqeMouseEvent([&](TkoPersistent*, TkoMouseButton, TkoShiftState, float, float, const TqeVector&,
                                        const TqeVector&) { Log.push_back("down"); }));
  Box->SetOnClick(TkoNotifyEvent([&](TkoPersistent*) { Log.push_back("click"); }));
  Box->SetOnMouseUp(TqeMouseEvent([&](TkoPersistent*, TkoMouseButton, TkoShiftState, float, float, const TqeVector&,
                                      const TqeVector&) { Log.push_back("up"); }));
  Scene->MouseMove({}, S.X, S.Y);
  Scene->MouseDown(TkoMouseButton::mbLeft, {}, S.X, S.Y);
  Scene->MouseUp(TkoMouseButton::mbLeft, {}, S.X, S.Y);
  // A press and a release over the box give down, click, then up, with click before up.
  EXPECT_EQ(Log, (std::vector<std::string>{"down", "click", "up"}));
  Log.clear();
  // The second press leaves the box and is released over empty space.
  Scene->MouseDown(TkoMouseButton::mbLeft, {}, S.X, S.Y);
  Scene->MouseMove({}, 5, 5);  // off the object: MouseLeave
  // With hit testing off, the release at (5, 5) cannot reach Box, so neither click nor up is
  // logged.
  Box->SetHitTest(false);
  Scene->MouseUp(TkoMouseButton::mbLeft, {}, 5, 5);
  EXPECT_EQ(Log, (std::vector<std::string>{"down"}));
}

TEST_F(Scene3DHost, AnOnClickThatFreesItsObjectLeavesTheObjectUntouched) {
  // CanFocused lets the press focus the box, so the focus reference must also be forgotten after
  // the free.
  Box->SetCanFocused(true);
  Window->Paint();
  const TqePoint S = Project(*Box);
  bool UpFired = false;
  Box->SetOnMouseUp(TqeMouseEvent([&](TkoPersistent*, TkoMouseButton, TkoShiftState, float, float, const TqeVector&,
                                      const TqeVector&) { UpFired = true; }));
  Box->SetOnClick(TkoNotifyEvent([&](TkoPersistent* Sender) {
    TkoPersistent::Free(Sender);
    // Box is cleared so that neither the test nor the fixture touches the freed object again.
    Box = nullptr;
  }));
  Scene->MouseMove({}, S.X, S.Y);
  Scene->MouseDown(TkoMouseButton::mbLeft, {}, S.X, S.Y);
  Scene->MouseUp(TkoMouseButton::mbLeft, {}, S.X, S.Y);
  EXPECT_EQ(Box, nullptr);
  // OnMouseUp, which would follow the click, is not sent to the freed object.
  EXPECT_FALSE(UpFired);
  EXPECT_EQ(Scene->GetHovered(), nullptr);
  EXPECT_EQ(Scene->GetFocused(), nullptr);
  // Input afterwards finds nothing of it.
  Scene->MouseMove({}, S.X, S.Y);
  Scene->MouseExit();
  std::uint16_t Key = 'A';
  Scene->KeyDown(Key, {});
}

TEST_F(Scene3DHost, TheWheelClimbsTheVisualParentsUntilOneHandlesIt) {
  // Inner is a narrow child of Box, at width 0.5, and both cover Box's centre, so the wheel
  // reaches Inner first.
  auto* Inner = Make<TqeTestBox>("Inner", Box);
  Inner->SetWidth(0.5f);
  Window->Paint();
  const TqePoint S = Project(*Box);
  std::vector<std::string> Log;
  Inner->SetOnMouseWheel(TqeMouseWheelEvent(
      [&](TkoPersistent*, TkoShiftState, std::int32_t, const TqePoint&, bool&) { Log.push_back("inner"); }));
  // Inner leaves Handled unset, so the wheel climbs to its parent. Box sets Handled, MouseWheel
  // returns true, and the climb stops.
  Box->SetOnMouseWheel(
      TqeMouseWheelEvent([&](TkoPersistent*, TkoShiftState, std::int32_t Delta, const TqePoint& P, bool& Handled) {
        Log.push_back("box " + std::to_string(Delta));
        // The point handed to the handler carries the mouse's screen X.
        EXPECT_FLOAT_EQ(P.X, S.X);
        Handled = true;
      }));
  Scene->MouseMove({}, S.X, S.Y);
  EXPECT_TRUE(Scene->MouseWheel({}, 120));
  EXPECT_EQ(Log, (std::vector<std::string>{"inner", "box 120"}));
}

TEST_F(Scene3DHost, TabWrapsThroughTheFocusableObjectsAndShiftTabGoesBack) {
  std::vector<TqeTestBox*> Boxes;
  for (const char* Name : {"A", "B", "C"}) {
    auto* B = Make<TqeTestBox>(Name, Box);
    B->SetCanFocused(true);
    Boxes.push_back(B);
  }
  Make<TqeTestBox>("NotFocusable", Box);
  // 9 is the Tab key code. KeyDown sets Key to 0 when the scene consumes the key.
  std::uint16_t Key = 9;
  Scene->KeyDown(Key, {});
  EXPECT_EQ(Key, 0) << "Tab is consumed";
  // Box and NotFocusable never had CanFocused set, so the first Tab lands on A.
  EXPECT_EQ(Scene->GetFocused(), Boxes[0]);
  EXPECT_TRUE(Boxes[0]->GetIsFocused());
  for (int I = 0; I < 2; ++I) {
    Key = 9;
    Scene->KeyDown(Key, {});
  }
  // Two more Tabs step from A through B to C.
  EXPECT_EQ(Scene->GetFocused(), Boxes[2]);
  Key = 9;
  Scene->KeyDown(Key, {});
  EXPECT_EQ(Scene->GetFocused(), Boxes[0]) << "from the last it wraps to the first";
  EXPECT_FALSE(Boxes[2]->GetIsFocused());
  Key = 9;
  // Shift+Tab from A steps back and wraps to C.
  Scene->KeyDown(Key, TkoShiftState{TkoShift::ssShift});
  EXPECT_EQ(Scene->GetFocused(), Boxes[2]);
}

TEST_F(Scene3DHost, KeysAndControlCharactersReachTheFocusedObject) {
  Box->SetCanFocused(true);
  Box->SetFocus();
  std::vector<std::string> Log;
  // The handler logs Key, Char as a number, and whether Ctrl was held.
  Box->SetOnKeyDown(TqeKeyEvent([&](std::uint16_t& Key, char16_t& Char, TkoShiftState Shift) {
    Log.push_back("down " + std::to_string(Key) + " " + std::to_string(static_cast<int>(Char)) +
                  (Shift.Contains(TkoShift::ssCtrl) ? " ctrl" : ""));
  }));
  std::uint16_t Key = 'V';
  Scene->KeyDown(Key, TkoShiftState{TkoShift::ssCtrl});
  Scene->KeyPress("\x16");
  Key = 'V';
  Scene->KeyDown(Key, TkoShiftState{TkoShift::ssMeta});
  // Ctrl+V reaches the handler as key 86 with no character. The control character from KeyPress
  // and the Meta+V press both reach it as key 0 with character 118 and Ctrl set.
  EXPECT_EQ(Log, (std::vector<std::string>{"down 86 0 ctrl", "down 0 118 ctrl", "down 0 118 ctrl"}));
}

// Every reference the scene keeps forgets its object when the object is freed; input
// and frames afterwards touch nothing of it.
TEST_F(Scene3DHost, ReferencesForgetAFreedObject) {
  // Each case holds a setter and a getter for one reference the scene keeps.
  struct TCase {
    const char* Name;
    std::function<void(TqeScene&, TqeVisualObject*)> Set;
    std::function<TqeVisualObject*(TqeScene&)> Get;
  };
  // Hover has no setter: the move to (400, 300), the centre of 800 x 600, picks the Victim, which
  // lies in front of the box.
  const std::vector<TCase> Cases = {
      {"capture", [](TqeScene& S, TqeVisualObject* O) { S.SetCaptured(O); },
       [](TqeScene& S) { return S.GetCaptured(); }},
      {"hover", [](TqeScene& S, TqeVisualObject*) { S.MouseMove({}, 400, 300); },
       [](TqeScene& S) { return S.GetHovered(); }},
      {"focus", [](TqeScene& S, TqeVisualObject* O) { S.SetFocused(O); }, [](TqeScene& S) { return S.GetFocused(); }},
      {"selection", [](TqeScene& S, TqeVisualObject* O) { S.SetSelected(O); },
       [](TqeScene& S) { return S.GetSelected(); }},
      {"active control", [](TqeScene& S, TqeVisualObject* O) { S.SetActiveControl(O); },
       [](TqeScene& S) { return S.GetActiveControl(); }},
  };
  Window->Paint();
  // A fresh Victim is made for every case, so each reference is tested on its own.
  for (const TCase& C : Cases) {
    auto* Victim = Make<TqeTestBox>("Victim");
    Victim->GetPosition()->SetY(-3);  // before the box
    Victim->SetCanFocused(true);
    Window->Paint();
    C.Set(*Scene, Victim);
    ASSERT_EQ(C.Get(*Scene), Victim) << C.Name;
    // Once the Victim is freed, the getter must already return null, with no input needed in
    // between.
    TkoPersistent::Free(Victim);
    EXPECT_EQ(C.Get(*Scene), nullptr) << C.Name;
    // Every input path then runs once, so none of them can reach the freed object.
    Scene->MouseMove({}, 400, 300);
    Scene->MouseUp(TkoMouseButton::mbLeft, {}, 400, 300);
    Scene->MouseWheel({}, 120);
    std::uint16_t Key = 'A';
    Scene->KeyDown(Key, {});
    Scene->KeyPress("a");
    Scene->MouseExit();
    // Capture is cleared so that the next case starts from the same state.
    Scene->SetCaptured(nullptr);
  }
}

TEST_F(Scene3DHost, TheDesignCameraAndTheCameraForgetAFreedCamera) {
  auto* Chosen = Make<TqeCamera>("Chosen");
  // The chosen camera replaces the hidden design camera until it is freed.
  Scene->SetDesignCamera(Chosen);
  EXPECT_EQ(Scene->GetDesignCamera(), Chosen);
  TkoPersistent::Free(Chosen);
  EXPECT_EQ(Scene->GetDesignCamera(), Scene->GetHiddenDesignCamera()) << "back to the hidden design camera";
  Scene->SetUsingDesignCamera(false);
  TkoPersistent::Free(Camera);
  // The fixture's pointer is cleared as well, since that camera is gone.
  Camera = nullptr;
  EXPECT_EQ(Scene->GetCamera(), nullptr);
  Canvas().Calls.clear();
  Scene->InvalidateScene();
  Window->Paint();
  EXPECT_TRUE(Canvas().CallsStartingWith("SetCamera").empty()) << "the next frame uses the reset view";
}

TEST_F(Scene3DHost, FreeingTheSceneLeavesTheWindowAndNothingElseBehind) {
  Window->Paint();
  // The scene is freed while it holds the mouse captured for Box.
  Scene->SetCaptured(Box);
  TkoPersistent::Free(Scene.release());
  EXPECT_FALSE(Window->Captured) << "the window's capture ends with the scene";
  // Painting and idling the window after the scene is gone must not reach the scene.
  Window->Paint();
  Window->Idle();
}

// --- the real-time loop ---

TEST_F(Scene3DHost, TheRealTimeLoopTicksTheRootsAndDrawsAFrameOnEveryIdlePass) {
  std::vector<std::pair<float, float>> Ticks;
  // Each tick records the scene time and the delta in seconds.
  Box->SetOnTick(TqeProcessTickEvent([&](TkoPersistent*, float T, float Dt) { Ticks.emplace_back(T, Dt); }));
  Window->Paint();
  const std::int64_t Before = Scene->GetFrameCount();
  Scene->SetRealTime(true);
  // Turning real time on adds exactly one idle handler.
  EXPECT_EQ(Loop.IdleHandlerCount(), 1u);
  // The first pass ticks at time 0. After 40 ms the second pass has T = 0.04 and dt = 0.04, and
  // after 10 more ms dt = 0.01.
  Loop.RunIdle();
  Loop.Advance(40);
  Loop.RunIdle();
  Loop.Advance(10);
  Loop.RunIdle();
  ASSERT_EQ(Ticks.size(), 3u);
  EXPECT_FLOAT_EQ(Ticks[0].first, 0);
  EXPECT_FLOAT_EQ(Ticks[1].first, 0.04f);
  EXPECT_FLOAT_EQ(Ticks[1].second, 0.04f);
  EXPECT_NEAR(Ticks[2].second, 0.01f, 1e-6);
  // Each idle pass draws one frame, giving three frames in all.
  EXPECT_EQ(Scene->GetFrameCount(), Before + 3);
  // The window shows each frame without drawing it again.
  Window->Paint();
  // The paint is served from the last real-time frame, so the count stays the same.
  EXPECT_EQ(Scene->GetFrameCount(), Before + 3);
  // Objects ask for no frames of their own in real time.
  Window->Invalidated.clear();
  // A property change in real time does not invalidate the window.
  Box->GetPosition()->SetX(0.5f);
  EXPECT_TRUE(Window->Invalidated.empty());
}

TEST_F(Scene3DHost, SwitchingRealTimeOffRemovesItsIdleHandlerAndTheSceneLeavesNothingBehind) {
  Scene->SetRealTime(true);
  Loop.RunIdle();
  // Switching real time off removes the idle handler and resets the stored handler id to 0.
  Scene->SetRealTime(false);
  EXPECT_EQ(Loop.IdleHandlerCount(), 0u);
  EXPECT_EQ(Scene->GetRealTimeHandler(), 0u);
  Scene->SetRealTime(true);
  // Switched on again, the 100 ms since the last pass becomes the next delta.
  Loop.Advance(100);
  Loop.RunIdle();
  EXPECT_NEAR(Scene->GetDeltaTime(), 0.1f, 1e-6) << "switched on again, the same clock continues";
  Scene->SetRealTime(false);
  Window.reset();
  // Freeing the scene after real time is off leaves no handler and no pending idle work, so
  // RunIdle runs nothing.
  TkoPersistent::Free(Scene.release());
  EXPECT_EQ(Loop.IdleHandlerCount(), 0u);
  EXPECT_EQ(Loop.PendingIdleCount(), 0u);
  EXPECT_EQ(Loop.RunIdle(), 0u);
}

TEST_F(Scene3DHost, DestroyingARealTimeSceneRemovesItsHandlerAndOnlyTheLastSceneSteps) {
  TkoOwned<TqeScene> Other(new TqeScene(nullptr));
  Scene->SetRealTime(true);
  Other->SetRealTime(true);
  // Only one handler exists: the scene that set RealTime last owns it, and Scene's own id is 0.
  EXPECT_EQ(Scene->GetRealTimeHandler(), 0u) << "the scene that set RealTime last owns the loop";
  EXPECT_EQ(Loop.IdleHandlerCount(), 1u);
  Other.reset();
  // Freeing the owning scene removes the only handler, and no pass runs afterwards.
  EXPECT_EQ(Loop.IdleHandlerCount(), 0u);
  EXPECT_EQ(Loop.RunIdle(), 0u);
}

TEST_F(Scene3DHost, ADesigningSceneStoresRealTimeButRunsNoLoop) {
  TkoOwned<TqeScene> Designed(new TqeScene(nullptr));
  Designed->SetDesigningFlag(true);
  // While designing, the RealTime value is stored but no idle handler is added.
  Designed->SetRealTime(true);
  EXPECT_TRUE(Designed->GetRealTimeValue());
  EXPECT_EQ(Loop.IdleHandlerCount(), 0u);
}

TEST_F(Scene3DHost, ATickThatFreesTheSceneEndsThePass) {
  Box->SetOnTick(TqeProcessTickEvent([&](TkoPersistent*, float, float) {
    Window.reset();
    TkoPersistent::Free(Scene.release());
  }));
  // Other gives the pass more than one object to tick while the scene goes away.
  auto* Other = Make<TqeTestBox>("Other");
  (void)Other;
  Scene->SetRealTime(true);
  // The tick frees the scene during this pass, and the pass must stop without touching it again.
  Loop.RunIdle();
  // Scene.release() inside the tick left the owner empty.
  EXPECT_EQ(Scene, nullptr);
  EXPECT_EQ(Loop.IdleHandlerCount(), 0u);
}

}  // namespace
}  // namespace ko
