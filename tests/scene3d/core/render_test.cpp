// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include "scene3d/core/objects/qe_scene_objects.h"
#include "scene3d/core/values/qe_bitmap.h"
#include "tests/scene3d/core/scene3d_test_setup.h"
#include "tests/support/recording_canvas.h"
#include "tests/support/scene3d/canvas_count.h"
#include "tests/support/scene3d/fake_scene_3d.h"
#include "tests/support/scene3d/test_box_3d.h"
#include "vector/core/values/bitmap.h"

namespace ko {
namespace {

using TBox = TqeTestBox;

// SetUp and TearDown both reset the recording canvas's static AcceptScenes and Painter, so a test
// that changes them leaves nothing behind for the next test.
class Scene3DRender : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterScene3DTestClasses();
    TqeRecordingCanvas::AcceptScenes = true;
    TqeRecordingCanvas::Painter = nullptr;
  }
  void TearDown() override {
    TqeRecordingCanvas::AcceptScenes = true;
    TqeRecordingCanvas::Painter = nullptr;
  }
  template <class T>
  T* Make(const std::string& Name, TqeObject* Parent = nullptr) {
    auto* O = new T(Scene.get());
    O->SetName(Name);
    if (Parent)
      O->SetParent(Parent);
    else
      Scene->AddRoot(O);
    return O;
  }
  // Members are built in the order declared and destroyed in reverse. The scene is therefore freed
  // while the recording canvas scope is still active.
  TqeRecordingCanvasScope Canvas3D;
  TkoOwned<TqeFakeScene> Scene{new TqeFakeScene(800, 600)};
};

TEST_F(Scene3DRender, AFrameFollowsTheCanvasProtocol) {
  auto* Camera = Make<TqeCamera>("Cam");
  auto* Root = Make<TqeDummy>("Root");
  auto* Light = Make<TqeLight>("Sun", Root);
  auto* A = Make<TBox>("A", Root);
  auto* B = Make<TBox>("B", Root);
  B->SetTwoSide(true);
  B->SetZWrite(false);
  A->GetPosition()->SetX(1);
  B->GetPosition()->SetX(2);
  (void)Light;
  // Calls recorded while the objects were set up are dropped, so only the frame's own calls are
  // compared.
  Scene->Canvas().Calls.clear();
  RenderSceneFrame(*Scene, Camera, 0xFF303030u);
  // Lights found in the tree are added before BeginScene. The default render states are set before
  // Clear. B's TwoSide and ZWrite false show up as CullNone and ZWriteOff just before its matrix,
  // while A draws under the defaults.
  const std::vector<std::string> Expected = {
      "SetMatrix((0,0,0))",  // ResetFrameState's identity world
      "SetCamera(Cam)",
      "SetMatrix((0,-10,0))",  // the camera root's lights
      "SetMatrix((0,0,0))",
      "AddLight(Sun)",
      "BeginScene()",
      "SetRenderState(qeRsGouraud)",
      "SetRenderState(qeRsCameraProjection)",
      "SetRenderState(qeRsZWriteOn)",
      "SetRenderState(qeRsLightingOn)",
      "SetRenderState(qeRsFilterLinear)",
      "SetRenderState(qeRsCullCCW)",
      "Clear(#FF303030)",
      "SetMatrix((0,-10,0))",
      "SetMatrix((0,0,0))",
      "SetMatrix((0,0,0))",  // the light: its states are already in force
      "SetMatrix((1,0,0))",
      "FillCube((0,0,0),(1,1,1),1) #00000000",
      "SetRenderState(qeRsZWriteOff)",
      "SetRenderState(qeRsCullNone)",
      "SetMatrix((2,0,0))",
      "FillCube((0,0,0),(1,1,1),1) #00000000",
      "EndScene()",
  };
  EXPECT_EQ(Scene->Canvas().Calls, Expected);
}

TEST_F(Scene3DRender, AFailedBeginStillEndsTheFrame) {
  Make<TBox>("A");
  // With AcceptScenes false, BeginScene fails. Nothing is drawn, yet EndScene is still the last
  // call.
  TqeRecordingCanvas::AcceptScenes = false;
  Scene->Canvas().Calls.clear();
  RenderSceneFrame(*Scene, nullptr, 0);
  EXPECT_EQ(Scene->Canvas().CallsStartingWith("FillCube").size(), 0u);
  EXPECT_EQ(Scene->Canvas().Calls.back(), "EndScene()");
}

TEST_F(Scene3DRender, AFrameThatThrowsStillEndsAndTheNextOneDraws) {
  auto* Box = Make<TBox>("Child", Make<TqeDummy>("Root"));
  // The paint handler throws. The exception leaves RenderSceneFrame, but EndScene is recorded
  // first, and once the handler is removed the next frame draws its one cube.
  Box->SetOnPaint(TqePaintEvent([](TkoPersistent*, TqeCanvas*) { throw std::runtime_error("drawing failed"); }));
  Scene->Canvas().Calls.clear();
  EXPECT_THROW(RenderSceneFrame(*Scene, nullptr, 0), std::runtime_error);
  EXPECT_EQ(Scene->Canvas().Calls.back(), "EndScene()");
  Box->SetOnPaint(nullptr);
  Scene->Canvas().Calls.clear();
  EXPECT_TRUE(RenderSceneFrame(*Scene, nullptr, 0));
  EXPECT_EQ(Scene->Canvas().CallsStartingWith("FillCube").size(), 1u);
}

TEST_F(Scene3DRender, HiddenTinyAndDesignObjectsFollowTheDrawingRules) {
  auto* Root = Make<TqeDummy>("Root");
  auto* Hidden = Make<TBox>("Hidden", Root);
  auto* Flat = Make<TBox>("Flat", Root);
  auto* Locked = Make<TBox>("Locked", Root);
  auto* NoDesign = Make<TBox>("NoDesign", Root);
  auto* Inner = Make<TBox>("Inner", Flat);
  Hidden->SetVisible(false);
  // An X scale of 0.005 flattens Flat. It is not drawn, and neither is its child Inner.
  Flat->GetScale()->SetX(0.005f);
  Locked->SetVisible(false);
  Locked->SetLocked(true);
  NoDesign->SetDesignHide(true);
  // At run time Hidden, Locked, Flat and Inner are skipped, and NoDesign draws once.
  RenderSceneFrame(*Scene, nullptr, 0);
  EXPECT_EQ(Hidden->Renders, 0);
  EXPECT_EQ(Flat->Renders, 0);
  EXPECT_EQ(Inner->Renders, 0) << "the children of a flattened object are not drawn either";
  EXPECT_EQ(NoDesign->Renders, 1);
  // While designing, invisible Hidden is drawn, locked Locked is not, and NoDesign is hidden, so
  // its count stays 1.
  Scene->Designing = true;
  RenderSceneFrame(*Scene, nullptr, 0);
  EXPECT_EQ(Hidden->Renders, 1) << "invisible objects are drawn while designing";
  EXPECT_EQ(Locked->Renders, 0) << "unless they are locked";
  EXPECT_EQ(NoDesign->Renders, 1) << "DesignHide hides while designing";
}

TEST_F(Scene3DRender, DesignOverlaysForSelectionAndDragOver) {
  // This designer reports every object as selected, so any overlay drawn comes from the selection
  // rule alone.
  struct TAllSelected : TqeDesigner {
    bool IsSelected(TkoComponent*, TqeVisualObject*) override { return true; }
  } Designer;
  Scene3DContext().Designer = &Designer;
  auto* Root = Make<TqeDummy>("Root");
  auto* A = Make<TBox>("A", Root);
  auto* Selected = Make<TBox>("Sel", Root);
  Scene->Selected = Selected;
  A->SetWidth(2);
  RenderSceneFrame(*Scene, nullptr, 0);
  // The global designer is cleared before any ASSERT, because a failed ASSERT returns early and
  // would leave the designer pointing at this local.
  Scene3DContext().Designer = nullptr;
  const auto Cubes = Scene->Canvas().CallsStartingWith("DrawCube");
  ASSERT_EQ(Cubes.size(), 1u) << "the scene's own selection gets the handles instead";
  // The overlay is the object's size plus 0.01 on each axis: width 2 gives 2.01, and 1 gives 1.01.
  EXPECT_EQ(Cubes[0], "DrawCube((0,0,0),(2.01,1.01,1.01),0.4) #B200CC5A");
}

TEST_F(Scene3DRender, PickingFindsTheNearestObjectThroughNestedTransforms) {
  TkoOwned<TqeCamera> Camera(new TqeCamera(nullptr));  // not in the tree: nothing to pick
  auto* Root = Make<TqeDummy>("Root");
  Root->GetPosition()->SetPoint({1, 2, 0});
  Root->GetRotateAngle()->SetZ(90);
  Root->GetScale()->SetPoint({2, 2, 2});
  auto* Group = Make<TqeDummy>("Group", Root);
  Group->GetPosition()->SetPoint({0, 1, 0});
  auto* Near = Make<TBox>("Near", Group);
  auto* Far = Make<TBox>("Far", Group);
  // Root turns by 90 degrees about Z: the group's -X axis points away from the camera.
  Far->GetPosition()->SetX(-1.5f);
  Scene->Canvas().SetCamera(Camera.get());
  // Target is the screen point where Near's absolute position lands under the camera projection.
  const TqePoint Target =
      Scene->Canvas().WorldToScreen(TqeProjection::qeProjectionCamera, qePointFromVector(Near->GetAbsolutePosition()));
  // The search starts at 65535 and lowers Distance when it finds a hit, so a smaller value after
  // the call shows that a hit was recorded.
  float Distance = 65535;
  EXPECT_EQ(Root->ObjectByPoint(TqeProjection::qeProjectionCamera, Distance, Target.X, Target.Y), Near);
  EXPECT_LT(Distance, 65535);
  EXPECT_EQ(PickObjectInRoots(*Scene, Target.X, Target.Y), Near);
  Distance = 65535;
  // Under the screen projection the same point matches nothing, because these boxes are
  // camera-projected.
  EXPECT_EQ(Root->ObjectByPoint(TqeProjection::qeProjectionScreen, Distance, Target.X, Target.Y), nullptr);
  // With HitTest off, Near is passed over and Far, behind it on the same ray, is picked.
  Near->SetHitTest(false);
  EXPECT_EQ(PickObjectInRoots(*Scene, Target.X, Target.Y), Far) << "what Near no longer takes goes behind it";
  // While designing, HitTest is ignored but Locked still excludes the object.
  Scene->Designing = true;
  EXPECT_EQ(PickObjectInRoots(*Scene, Target.X, Target.Y), Near) << "HitTest does not count while designing";
  Near->SetLocked(true);
  EXPECT_EQ(PickObjectInRoots(*Scene, Target.X, Target.Y), Far);
  // The corner pixel (1, 1) hits nothing.
  EXPECT_EQ(PickObjectInRoots(*Scene, 1, 1), nullptr);
}

TEST_F(Scene3DRender, PickingSkipsARootThatIsNotAVisualObject) {
  auto* Camera = Make<TqeCamera>("Cam");
  auto* Box = Make<TBox>("Box");
  auto* Plain = new TqeObject(Scene.get());
  Scene->AddRoot(Plain);  // the last root, asked first
  Scene->Canvas().SetCamera(Camera);
  // The plain root is not a visual object and is skipped, so the box at the screen centre (400,
  // 300) is picked.
  EXPECT_EQ(PickObjectInRoots(*Scene, 400, 300), Box);
}

TEST_F(Scene3DRender, CamerasLightsAndDummiesAreHitOnlyWhileDesigning) {
  auto* Camera = Make<TqeCamera>("Cam");
  auto* Light = Make<TqeLight>("Light");
  Light->GetPosition()->SetPoint({0, 0, 0});
  auto* Proxy = Make<TqeProxyObject>("Proxy");
  Proxy->GetPosition()->SetPoint({0, 3, 0});
  Scene->Canvas().SetCamera(Camera);
  TqeVector Hit;
  // The ray starts at y = -5 and points along +Y. At run time the light is not hit. The proxy at y
  // = 3 with size 1 spans 2.5 to 3.5, so the ray enters at 2.5.
  EXPECT_FALSE(Light->RayCastIntersect({0, -5, 0, 1}, {0, 1, 0, 0}, Hit));
  EXPECT_TRUE(Proxy->RayCastIntersect({0, -5, 0, 1}, {0, 1, 0, 0}, Hit));
  EXPECT_NEAR(Hit.Y, 2.5f, 1e-5) << "the face the ray enters, in world space";
  EXPECT_EQ(PickObjectInRoots(*Scene, 400, 300), Proxy);
  // While designing the roles swap: the light's symbol is hit and the proxy is not.
  Scene->Designing = true;
  EXPECT_TRUE(Light->RayCastIntersect({0, -5, 0, 1}, {0, 1, 0, 0}, Hit));
  EXPECT_FALSE(Proxy->RayCastIntersect({0, -5, 0, 1}, {0, 1, 0, 0}, Hit));
  // The camera's symbol takes a ray at x = 0.5 but not one at x = 1.5.
  EXPECT_TRUE(Camera->RayCastIntersect({0.5f, -5, 0, 1}, {0, 1, 0, 0}, Hit));
  EXPECT_FALSE(Camera->RayCastIntersect({1.5f, -5, 0, 1}, {0, 1, 0, 0}, Hit));
}

TEST_F(Scene3DRender, DesignSymbols) {
  auto* Camera = Make<TqeCamera>("Cam");
  auto* Point = Make<TqeLight>("Point");
  Point->SetLightType(TqeLightType::qeLightPoint);
  Point->SetEnabled(false);
  auto* Dummy = Make<TqeDummy>("Dummy");
  Dummy->SetWidth(3);
  auto* LockedDummy = Make<TqeDummy>("Locked");
  LockedDummy->SetLocked(true);
  // At run time the design symbols draw nothing.
  RenderSceneFrame(*Scene, Camera, 0);
  EXPECT_TRUE(Scene->Canvas().CallsStartingWith("Draw").empty()) << "no symbols at run time";
  Scene->Designing = true;
  Scene->Canvas().Calls.clear();
  RenderSceneFrame(*Scene, Camera, 0);
  const auto& Calls = Scene->Canvas();
  EXPECT_TRUE(Calls.CallsStartingWith("AddLight").empty()) << "a disabled light lights nothing";
  const auto Lines = Calls.CallsStartingWith("DrawLine");
  // 37 is one line of sight plus two rings of 18 rays each, so Lines[18] is the last ray of the
  // first ring.
  ASSERT_EQ(Lines.size(), 37u) << "the camera's line of sight and the point light's two rings";
  EXPECT_EQ(Lines[0], "DrawLine((0,0,0),(0,1000,0),1) #FF9C60A7");
  EXPECT_TRUE(Lines[18].starts_with("DrawLine((0,0,0),(2,")) << "the last ray of a ring lies on X: " << Lines[18];
  const auto Cubes = Calls.CallsStartingWith("DrawCube");
  ASSERT_EQ(Cubes.size(), 1u) << "a locked dummy shows no box";
  // The dummy's box takes its width of 3. The locked dummy shows none.
  EXPECT_EQ(Cubes[0], "DrawCube((0,0,0),(3,1,1),1) #8060A799");
  EXPECT_EQ(Calls.CallsStartingWith("FillCube").size(), 3u);
}

TEST_F(Scene3DRender, CameraTargetAndDesignClick) {
  auto* Camera = Make<TqeCamera>("Cam");
  auto* Target = Make<TBox>("Target");
  Target->GetPosition()->SetPoint({10, 0, 0});
  // The camera sits at (0, -10, 0), as the frame protocol test shows, and aims at (10, 0, 0). The
  // centre ray's direction is therefore (10, 10, 0)/√200, with X = 10/√200.
  Camera->SetTarget(Target);
  Scene->Canvas().SetCamera(Camera);
  TqeVector Pos, Dir;
  Scene->Canvas().ScreenPointToRay(TqeProjection::qeProjectionCamera, 400, 300, Pos, Dir);
  EXPECT_NEAR(Dir.X, 10 / std::sqrt(200.f), 1e-4);
  // Freeing the target clears the camera's Target, so no freed object is left in it.
  TkoPersistent::Free(Target);
  EXPECT_EQ(Camera->GetTarget(), nullptr);
  auto* Design = new TqeCamera(nullptr);
  Scene->DesignCamera = Design;
  // DesignClick toggles: the first call makes Camera the design camera, and the second restores
  // the camera held before.
  Camera->DesignClick();
  EXPECT_EQ(Scene->DesignCamera, Camera);
  Camera->DesignClick();
  EXPECT_EQ(Scene->DesignCamera, Design);
  TkoPersistent::Free(Design);
}

TEST_F(Scene3DRender, AProxyDrawsItsSourceInItsPlaceAndNeverRecurses) {
  auto* Root = Make<TBox>("Root");
  auto* Source = Make<TBox>("Source", Root);
  auto* Proxy = Make<TqeProxyObject>("Proxy", Root);
  Proxy->GetPosition()->SetX(5);
  Proxy->SetWidth(2);
  // The proxy draws Source in its own place with its own width of 2.
  Proxy->SetSourceObject(Source);
  const TqeMatrix Before = Source->GetAbsoluteMatrix();
  Scene->Canvas().Calls.clear();
  RenderSceneFrame(*Scene, nullptr, 0);
  // Source is drawn twice, once itself and once through the proxy. Afterwards its matrix and width
  // are as they were.
  EXPECT_EQ(Source->Renders, 2);
  EXPECT_EQ(Source->GetAbsoluteMatrix(), Before);
  EXPECT_EQ(Source->GetWidth(), 1);
  const auto Cubes = Scene->Canvas().CallsStartingWith("FillCube");
  // The three cubes are Root, Source, and the proxy's copy with width 2.
  ASSERT_EQ(Cubes.size(), 3u);
  EXPECT_EQ(Cubes[2], "FillCube((0,0,0),(2,1,1),1) #00000000");

  // A proxy of its own parent, or of itself, draws once and stops.
  Proxy->SetSourceObject(Root);
  RenderSceneFrame(*Scene, nullptr, 0);
  // Root has drawn 1 time in the first frame and 2 times in this one, itself and once through the
  // proxy, where the proxy inside that copy stops the recursion.
  EXPECT_EQ(Root->Renders, 3);
  Proxy->SetSourceObject(Proxy);
  RenderSceneFrame(*Scene, nullptr, 0);
  TkoPersistent::Free(Root);
}

TEST_F(Scene3DRender, AProxyForgetsAFreedSource) {
  auto* Source = Make<TBox>("Source");
  auto* Proxy = Make<TqeProxyObject>("Proxy");
  Proxy->SetSourceObject(Source);
  // Freeing the source clears the proxy's pointer, and the frame after that runs with no source.
  TkoPersistent::Free(Source);
  EXPECT_EQ(Proxy->GetSourceObject(), nullptr);
  RenderSceneFrame(*Scene, nullptr, 0);
}

TEST_F(Scene3DRender, ALongChainOfPlainProxiesDrawsTheSourceOnceInEachPlace) {
  // Each proxy shows the one before it; made last first, so the first frame walks the
  // whole chain from its far end. Drawn recursively, such a chain took time in the square
  // of its length and a stack as deep as it is long.
  constexpr int Length = 50000;
  auto* Source = Make<TBox>("Source");
  std::vector<TqeProxyObject*> Chain(Length);
  for (int I = Length - 1; I >= 0; --I) {
    // Roots of the scene, which frees them, owned by nothing: what owners pay for their
    // components is not what this measures.
    Chain[I] = new TqeProxyObject(nullptr);
    Scene->AddRoot(Chain[I]);
  }
  for (int I = 0; I < Length; ++I) {
    Chain[I]->SetSourceObject(I == 0 ? static_cast<TqeVisualObject*>(Source) : Chain[I - 1]);
    Chain[I]->SetWidth(static_cast<float>(I + 2));
  }
  Scene->Canvas().Calls.clear();
  RenderSceneFrame(*Scene, nullptr, 0);
  // Source draws once as a root and once per proxy, so 50000 + 1 = 50001 times.
  EXPECT_EQ(Source->Renders, Length + 1);
  const auto Cubes = Scene->Canvas().CallsStartingWith("FillCube");
  ASSERT_EQ(Cubes.size(), static_cast<std::size_t>(Length + 1));
  // Widths are I + 2. Chain[0] has width 2 and was the last root added, so its cube comes last.
  // Cubes[0] is Source, and Cubes[1] is Chain[Length - 1] with width Length + 1.
  EXPECT_EQ(Cubes.back(), "FillCube((0,0,0),(2,1,1),1) #00000000") << "the last root made is the first proxy";
  EXPECT_EQ(Cubes[1], "FillCube((0,0,0),(" + std::to_string(Length + 1) + ",1,1),1) #00000000");
  EXPECT_EQ(Source->GetWidth(), 1);

  // A chain that closes on itself shows nothing, and a changed link is seen at once.
  Chain[0]->SetSourceObject(Chain[Length - 1]);
  Source->Renders = 0;
  RenderSceneFrame(*Scene, nullptr, 0);
  EXPECT_EQ(Source->Renders, 1);
  Chain[0]->SetSourceObject(Source);
  RenderSceneFrame(*Scene, nullptr, 0);
  // Relinking to Source gives Length + 1 more draws on top of the 1 already counted, so Length +
  // 2.
  EXPECT_EQ(Source->Renders, Length + 2);
}

TEST_F(Scene3DRender, ProxiesDoublingAtEachLevelStopAtTheFrameBound) {
  // Level K is a group holding two proxies of level K - 1: drawing level 30 once would
  // draw the box 2^30 times.
  auto* Box = Make<TBox>("Box");
  TqeVisualObject* Below = Box;
  // Each level is a new root group holding two proxies of the level below.
  for (int Level = 1; Level <= 30; ++Level) {
    auto* Group = Make<TqeDummy>("L" + std::to_string(Level));
    for (int Copy = 0; Copy < 2; ++Copy) Make<TqeProxyObject>("", Group)->SetSourceObject(Below);
    Below = Group;
  }
  const auto Started = std::chrono::steady_clock::now();
  RenderSceneFrame(*Scene, nullptr, 0);
  EXPECT_LT(std::chrono::steady_clock::now() - Started, std::chrono::seconds(60)) << "the frame ends at all";
  EXPECT_GT(Box->Renders, 1);
  // One frame draws the box at most MaxProxyRenders times through proxies, plus once as itself.
  EXPECT_LE(Box->Renders, TqeCanvas::MaxProxyRenders + 1);
  // The bound is the frame's: the next frame draws as much again.
  const int FirstFrame = Box->Renders;
  RenderSceneFrame(*Scene, nullptr, 0);
  // The same count again shows that the bound resets for each frame.
  EXPECT_EQ(Box->Renders, 2 * FirstFrame);
}

TEST_F(Scene3DRender, ProxiesWithinSourcesNestOnlySoDeep) {
  // Each proxy holds a box of its own, so it is drawn as a whole at the next one's place.
  auto* Box = Make<TBox>("Box");
  TqeVisualObject* Below = Box;
  // 3 × MaxProxyDepth proxies are built, each hidden and each holding its own box. Only the top
  // one and the proxied copies can show.
  for (int Level = 0; Level < 3 * TqeCanvas::MaxProxyDepth; ++Level) {
    auto* Proxy = Make<TqeProxyObject>("P" + std::to_string(Level));
    Make<TBox>("", Proxy);
    Proxy->SetSourceObject(Below);
    Proxy->SetVisible(false);
    Below = Proxy;
  }
  Box->SetVisible(false);
  Below->SetVisible(true);
  Scene->Canvas().Calls.clear();
  RenderSceneFrame(*Scene, nullptr, 0);
  // The top proxy's own box, then one box for each proxy drawn within another.
  EXPECT_EQ(Scene->Canvas().CallsStartingWith("FillCube").size(),
            static_cast<std::size_t>(TqeCanvas::MaxProxyDepth + 1));
  EXPECT_EQ(Box->Renders, 0) << "the far end lies beyond the bound";
}

// --- rendering into bitmaps ---

class Scene3DOffscreen : public Scene3DRender {
 protected:
  // A screen-projected box whose screen bounds are 200 x 100 pixels.
  TBox* ScreenBox() {
    // Under the screen projection the position is the pixel centre. Width 200 and height 100
    // around (400, 300) give bounds 300..500 by 250..350.
    auto* Box = Make<TBox>("Box");
    Box->SetProjection(TqeProjection::qeProjectionScreen);
    Box->GetPosition()->SetPoint({400, 300, 0});
    Box->SetWidth(200);
    Box->SetHeight(100);
    return Box;
  }
};

TEST_F(Scene3DOffscreen, TheBitmapTakesTheShapeOfTheScreenBounds) {
  TBox* Box = ScreenBox();
  const TkoRect Bounds = Box->GetScreenBounds();
  EXPECT_EQ(Bounds, (TkoRect{300, 250, 500, 350}));
  TkoBitmap Out;
  // The 400 × 400 request keeps the bounds' 2:1 shape, so the result is 400 × 200. Crop is off.
  Box->PaintToBitmap(Out, 400, 400, 0xFF000000u, false);
  EXPECT_EQ(Out.GetWidth(), 400);
  EXPECT_EQ(Out.GetHeight(), 200);
  EXPECT_EQ(Out.GetBits()[0], 0xFF000000u) << "cleared to the clear colour";
  TqeBitmap Large;
  // A request of 5000 is clamped to MaxTextureSize, and the height follows the 2:1 shape at half
  // of it.
  Box->RenderOffscreen(Large, 5000, 5000, 0);
  EXPECT_EQ(Large.GetWidth(), MaxTextureSize);
  EXPECT_EQ(Large.GetHeight(), MaxTextureSize / 2);
}

TEST_F(Scene3DOffscreen, TheFrameUsesTheScenesViewAndLights) {
  auto* Camera = Make<TqeCamera>("Cam");
  auto* Light = Make<TqeLight>("Sun");
  TBox* Box = ScreenBox();
  Scene->Canvas().SetCamera(Camera);
  TqeBitmap Out;
  Box->RenderOffscreen(Out, 100, 100, 0);
  auto* Canvas = static_cast<TqeRecordingCanvas*>(Out.GetCanvas());
  ASSERT_NE(Canvas, nullptr);
  // The offscreen canvas takes the scene's view matrix and lights and a non-identity projection
  // adjustment. Afterwards no object is left painting to it.
  EXPECT_EQ(Canvas->GetViewMatrix(), Scene->Canvas().GetViewMatrix());
  EXPECT_EQ(Canvas->GetLights(), (std::vector<TqeLight*>{Light}));
  EXPECT_FALSE(Canvas->GetProjectionAdjust() == IdentityMatrix3D);
  EXPECT_EQ(Canvas->CallsStartingWith("FillCube").size(), 1u);
  EXPECT_EQ(Box->GetPaintCanvas(), nullptr);
  EXPECT_EQ(Light->GetPaintCanvas(), nullptr);
}

TEST_F(Scene3DOffscreen, ARenderRightAfterTheCameraMovedShowsTheMove) {
  auto* Camera = Make<TqeCamera>("Cam");
  TBox* Box = ScreenBox();
  Scene->Canvas().SetCamera(Camera);
  Camera->GetPosition()->SetX(5);  // no frame since
  TqeBitmap Out, Probe(1, 1);
  ASSERT_TRUE(Box->RenderOffscreen(Out, 100, 100, 0));
  Probe.GetCanvas()->SetCamera(Camera);
  // Probe is a fresh canvas given the same camera. Equal view matrices show that the offscreen
  // render read the camera's current position.
  EXPECT_EQ(Out.GetCanvas()->GetViewMatrix(), Probe.GetCanvas()->GetViewMatrix());
}

TEST_F(Scene3DOffscreen, TheSceneGetsItsCanvasBackOnEveryPath) {
  auto* Other = Make<TBox>("Other");
  TBox* Box = ScreenBox();
  TqeBitmap Out;
  // With AcceptScenes false the frame cannot begin. The objects must still point back at the
  // scene's canvas afterwards.
  TqeRecordingCanvas::AcceptScenes = false;
  Box->RenderOffscreen(Out, 100, 100, 0);
  EXPECT_EQ(Other->GetCanvas(), &Scene->Canvas()) << "a frame that could not begin";
  EXPECT_EQ(Box->GetCanvas(), &Scene->Canvas());
  TqeRecordingCanvas::AcceptScenes = true;
  Box->SetOnPaint(TqePaintEvent([](TkoPersistent*, TqeCanvas*) { throw std::runtime_error("drawing failed"); }));
  EXPECT_THROW(Box->RenderOffscreen(Out, 100, 100, 0), std::runtime_error);
  EXPECT_EQ(Other->GetCanvas(), &Scene->Canvas()) << "an exception while drawing";
  EXPECT_EQ(Box->GetCanvas(), &Scene->Canvas());
}

TEST_F(Scene3DOffscreen, NothingHappensWithoutScreenBounds) {
  TBox* Box = ScreenBox();
  // A width of 0 leaves no screen bounds, so the call returns false and the 3-pixel bitmap is
  // untouched.
  Box->SetWidth(0);
  TqeBitmap Out(3, 3);
  EXPECT_FALSE(Box->RenderOffscreen(Out, 100, 100, 0));
  EXPECT_EQ(Out.GetWidth(), 3);
}

TEST_F(Scene3DOffscreen, NothingHappensOffScreen) {
  TBox* Box = ScreenBox();
  Box->GetPosition()->SetX(1200);  // bounds 1100..1300 beside the 800 pixels of the scene
  TqeBitmap Out(3, 3);
  EXPECT_FALSE(Box->RenderOffscreen(Out, 100, 100, 0));
  EXPECT_EQ(Out.GetWidth(), 3);
  // X = 850 gives bounds 750..950, which overlap the 800-pixel-wide scene.
  Box->GetPosition()->SetX(850);  // partly on screen
  EXPECT_TRUE(Box->RenderOffscreen(Out, 100, 100, 0));
}

// Draws an opaque block over the middle half of each frame.
void PaintMiddleBlock(TqeRecordingCanvas& C, std::vector<std::uint32_t>& Frame) {
  // For a 400 × 400 frame the block covers pixels 100 to 299 on each axis.
  const int W = C.GetWidth(), H = C.GetHeight();
  for (int Y = H / 4; Y < 3 * H / 4; ++Y)
    for (int X = W / 4; X < 3 * W / 4; ++X) Frame[static_cast<std::size_t>(Y * W + X)] = 0xFFFFFFFFu;
}

TEST_F(Scene3DOffscreen, AFailedRenderLeavesTheBitmapAsItWas) {
  TkoRecordingCanvasScope Canvas2D;
  TBox* Box = ScreenBox();
  TqeRecordingCanvas::Painter = PaintMiddleBlock;
  struct TCase {
    const char* Why;
    std::int32_t Width, Height;
    bool Accept = true, Visible = true;
  };
  // Each case has to fail: an empty size, a negative size, a size over MaxTextureSize, a frame
  // that cannot begin, or a cropped frame with nothing painted.
  for (const TCase& Case :
       {TCase{"no size", 0, 0}, TCase{"a negative size", -5, 100}, TCase{"beyond the device", MaxTextureSize + 1, 100},
        TCase{"a frame that cannot begin", 400, 400, false}, TCase{"nothing visible drawn", 400, 400, true, false}}) {
    TqeRecordingCanvas::AcceptScenes = Case.Accept;
    if (Case.Visible)
      TqeRecordingCanvas::Painter = PaintMiddleBlock;
    else
      TqeRecordingCanvas::Painter = nullptr;
    for (const bool Crop : {false, true}) {
      if (!Case.Visible && !Crop) continue;  // the whole frame, its clear colour included, is the picture
      TkoBitmap Out(5, 5);
      Out.Clear(0xFF00FF00u);
      // On each failure Out stays 5 × 5 and keeps its green fill.
      EXPECT_FALSE(Box->PaintToBitmap(Out, Case.Width, Case.Height, 0xFF102030u, Crop)) << Case.Why;
      EXPECT_EQ(Out.GetWidth(), 5) << Case.Why;
      EXPECT_EQ(Out.GetBits()[0], 0xFF00FF00u) << Case.Why;
    }
  }
}

TEST_F(Scene3DOffscreen, CropFitsTheDrawnContentIntoTheSize) {
  TkoRecordingCanvasScope Canvas2D;
  TBox* Box = ScreenBox();
  TqeRecordingCanvas::Painter = PaintMiddleBlock;
  TkoBitmap Out;
  TqeBitmap Scratch;
  // Scratch is passed so the test can read the canvas used for the frames afterwards.
  EXPECT_TRUE(Box->PaintToBitmap(Out, 400, 400, 0xFF102030u, true, Scratch));
  EXPECT_EQ(Out.GetWidth(), 400);
  EXPECT_EQ(Out.GetHeight(), 400);
  auto* Canvas = static_cast<TkoRecordingCanvas*>(Out.GetCanvas());
  ASSERT_NE(Canvas, nullptr);
  const auto Texts = Canvas->CallTexts();
  ASSERT_FALSE(Texts.empty());
  // The first frame (the box's bounds widened to a square: 200 x 200 screen pixels at
  // 400 x 400) holds a block of 200 x 200 pixels. The second shows only the block's part
  // of the screen, with a pixel of the first frame around it (101 x 101 screen pixels), at
  // 400 x 400 again; its block fills the target.
  auto* Frame = static_cast<TqeRecordingCanvas*>(Scratch.GetCanvas());
  ASSERT_NE(Frame, nullptr);
  EXPECT_EQ(Frame->CallsStartingWith("BeginScene").size(), 2u);
  EXPECT_FLOAT_EQ(Frame->GetProjectionAdjust().M[0][0], 600.f / 101);
  // The last draw takes the block's area of the 400 × 400 frame, 100..300 on each axis, and
  // stretches it over the whole target.
  EXPECT_EQ(Texts.back(), "DrawBitmap(400x400,(100,100,300,300),(0,0,400,400),1,true)");
}

TEST_F(Scene3DOffscreen, BothFramesOfACropShareOneCanvasAsDoRendersThroughAKeptScratch) {
  TkoRecordingCanvasScope Canvas2D;
  TBox* Box = ScreenBox();
  TqeRecordingCanvas::Painter = PaintMiddleBlock;  // content smaller than the size: two frames
  // Count tallies bitmap canvases made. A crop without a scratch makes one canvas for both frames.
  // With a kept scratch, the first call makes one and the second reuses it, so the total is 2.
  const TqeBitmapCanvasCount Count;
  TkoBitmap Out;
  ASSERT_TRUE(Box->PaintToBitmap(Out, 400, 300, 0, true));
  EXPECT_EQ(Count.GetMade(), 1);
  TqeBitmap Scratch;
  ASSERT_TRUE(Box->PaintToBitmap(Out, 400, 300, 0, true, Scratch));
  TqeCanvas* Kept = Scratch.GetCanvas();
  ASSERT_TRUE(Box->PaintToBitmap(Out, 400, 300, 0, true, Scratch));
  EXPECT_EQ(Scratch.GetCanvas(), Kept);
  EXPECT_EQ(Count.GetMade(), 2);
}

TEST_F(Scene3DOffscreen, ContentThatFillsTheSizeIsStillDrawn) {
  TkoRecordingCanvasScope Canvas2D;
  TBox* Box = ScreenBox();
  TqeRecordingCanvas::Painter = [](TqeRecordingCanvas&, std::vector<std::uint32_t>& Frame) {
    std::fill(Frame.begin(), Frame.end(), 0xFFFFFFFFu);
  };
  TkoBitmap Out(5, 5);
  // For 300 × 120, the 200 × 100 bounds are widened to a 2.5:1 shape. Content that fills that
  // frame needs no second frame.
  EXPECT_TRUE(Box->PaintToBitmap(Out, 300, 120, 0, true));
  EXPECT_EQ(Out.GetWidth(), 300);
  EXPECT_EQ(Out.GetHeight(), 120);
  auto* Canvas = static_cast<TkoRecordingCanvas*>(Out.GetCanvas());
  ASSERT_NE(Canvas, nullptr);
  // The frame, the bounds widened to the size's proportions, is drawn whole.
  EXPECT_EQ(Canvas->CallTexts().back(), "DrawBitmap(300x120,(0,0,300,120),(0,0,300,120),1,true)");
}

}  // namespace
}  // namespace ko
