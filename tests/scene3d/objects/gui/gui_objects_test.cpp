// SPDX-License-Identifier: MIT
// The screen and GUI objects on the recording 3D canvas: how a GUI image covers its
// layer in each wrap mode, and the selection's grips, drags and drawing.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "scene3d/core/values/qe_material.h"
#include "scene3d/objects/gui/qe_controls.h"
#include "scene3d/objects/gui/qe_gui_image.h"
#include "scene3d/objects/gui/qe_gui_selection.h"
#include "scene3d/objects/gui/qe_gui_text.h"
#include "scene3d/objects/layers/qe_layer_registration.h"
#include "tests/scene3d/core/scene3d_test_setup.h"
#include "tests/support/class_round_trip.h"
#include "tests/support/scene3d/fake_scene_3d.h"
#include "vector/core/objects/class_registry.h"
#include "vector/core/objects/core_registration.h"
#include "vector/core/values/brush.h"
#include "vector/core/values/font.h"
#include "vector/host/shapes/text_shape.h"

namespace ko {
namespace {

// Fixture for the GUI objects on a fake 800 x 600 scene, whose recording canvas keeps one string
// per draw call, so tests can compare what a render produced as text.
class GUIObjects : public testing::Test {
 public:
  // The scene, layer and control classes are registered before each test, which the registry and
  // round-trip test and the class names in the traces depend on.
  void SetUp() override {
    RegisterScene3DTestClasses();
    RegisterScene3DLayerClasses();
    RegisterScene3DControlClasses();
  }

  // Creates an object of type T in the fixture's scene and adds it as a root of that scene.
  template <class T>
  T* Make() {
    auto* O = new T(Scene.get());
    Scene->AddRoot(O);
    return O;
  }
  TqeRecordingCanvas& Canvas() { return Scene->Canvas(); }

  TkoOwned<TqeFakeScene> Scene{new TqeFakeScene(800, 600)};
};

// Each of these GUI classes is expected to start with screen projection, a 256 x 256 size and
// depth writes off; only the image is also checked for hit testing being off.
TEST_F(GUIObjects, GUILayersStartAsScreenPanelsWithoutDepthWrites) {
  for (TqeVisualObject* O : std::vector<TqeVisualObject*>{Make<TqeGUILayout>(), Make<TqeGUIPlane>(),
                                                          Make<TqeGUIImage>(), Make<TqeScreenDummy>()}) {
    SCOPED_TRACE(O->GetClassInfo().Name);
    EXPECT_EQ(O->GetProjection(), TqeProjection::qeProjectionScreen);
    EXPECT_EQ(O->GetWidth(), 256);
    EXPECT_EQ(O->GetHeight(), 256);
    EXPECT_FALSE(O->GetZWrite());
  }
  EXPECT_FALSE(Make<TqeGUIImage>()->GetHitTest());
}

// A 256 x 256 image layer with a 100 x 60 bitmap.
TEST_F(GUIObjects, ImageCoversTheLayerByItsWrapMode) {
  // Filter and Draw are the exact call strings the recording canvas should hold; RepeatX and
  // RepeatY are the U and V of vertex 3, the quad's bottom-right corner.
  struct Case {
    TkoImageWrap Mode;
    std::string Filter, Draw;
    float RepeatX, RepeatY;  // texture coordinates at the bottom-right corner
  };
  // Worked numbers: the layer spans -128..128, so an original-size 100 x 60 bitmap placed at the
  // layer's top-left has its centre at (-128 + 50, -128 + 30) = (-78, -98); tiled, 256 / 100 =
  // 2.56 and 256 / 60 ≈ 4.27 repeats.
  const Case Cases[] = {
      // At its own size, its top-left corner on the layer's: (50 - 128, 30 - 128).
      {TkoImageWrap::muImageOriginal, "qeRsFilterNearest", "FillMesh((-78,-98,0),(100,60,0),4,6,1)", 1, 1},
      // Never enlarged, centred.
      {TkoImageWrap::muImageFit, "qeRsFilterLinear", "FillMesh((0,0,0),(100,60,0),4,6,1)", 1, 1},
      {TkoImageWrap::muImageStretch, "qeRsFilterLinear", "FillMesh((0,0,0),(256,256,0),4,6,1)", 1, 1},
      // One quad over the layer whose texture repeats 2.56 x 4.27 times, cut at its edges.
      {TkoImageWrap::muImageTile, "qeRsFilterNearest", "FillMesh((0,0,0),(256,256,0),4,6,1)", 2.56f, 256.f / 60},
  };
  // One image and one bitmap serve every case; only the wrap mode changes between renders.
  auto* Image = Make<TqeGUIImage>();
  const TkoOwned<TqeBitmap> Picture(new TqeBitmap(100, 60));
  Image->SetBitmap(Picture.get());
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Draw);
    Image->SetWrapMode(C.Mode);
    // The frame state and the call list are reset so that each case is checked only against its
    // own render.
    Canvas().ResetFrameState();
    Canvas().Calls.clear();
    Image->Render();
    EXPECT_EQ(Canvas().CallsStartingWith("SetRenderState(qeRsFilter"),
              std::vector<std::string>{"SetRenderState(" + C.Filter + ")"});
    EXPECT_EQ(Canvas().CallsStartingWith("FillMesh"), std::vector<std::string>{C.Draw + " #FFFFFFFF"});
    // Tile mode draws from its own quad, so the texture coordinates are read from that one and not
    // from the plain quad.
    const TqeMeshData& Quad = C.Mode == TkoImageWrap::muImageTile ? Image->GetTileQuad() : Image->GetQuad();
    EXPECT_FLOAT_EQ(Quad.Vertices[3].U, C.RepeatX);
    EXPECT_FLOAT_EQ(Quad.Vertices[3].V, C.RepeatY);
    EXPECT_EQ(Canvas().GetMaterial()->GetTexture(), nullptr) << "the texture is not left behind";
  }
}

// A 0 x 0 bitmap in stretch mode, and a tile one pixel thin in either direction, are each expected
// to issue no FillMesh at all.
TEST_F(GUIObjects, ImageWithoutPixelsOrTiledThinDrawsNothing) {
  struct Case {
    const char* What;
    int Width, Height;
    TkoImageWrap Mode;
  };
  const Case Cases[] = {
      {"no pixels", 0, 0, TkoImageWrap::muImageStretch},
      {"a tile one pixel wide", 1, 40, TkoImageWrap::muImageTile},
      {"a tile one pixel high", 40, 1, TkoImageWrap::muImageTile},
  };
  auto* Image = Make<TqeGUIImage>();
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.What);
    // Each case puts in a new bitmap before rendering, so the render sees only that case's size.
    const TkoOwned<TqeBitmap> Picture(new TqeBitmap(C.Width, C.Height));
    Image->SetBitmap(Picture.get());
    Image->SetWrapMode(C.Mode);
    Canvas().Calls.clear();
    Image->Render();
    EXPECT_TRUE(Canvas().CallsStartingWith("FillMesh").empty());
  }
}

// Counts scene invalidations: setting the wrap mode it already has must not repaint, a real change
// repaints once, and a new bitmap repaints at least once.
TEST_F(GUIObjects, ImageRepaintsWhenItsBitmapOrWrapModeChanges) {
  auto* Image = Make<TqeGUIImage>();
  const int Before = Scene->Invalidations;
  Image->SetWrapMode(TkoImageWrap::muImageStretch);  // unchanged
  EXPECT_EQ(Scene->Invalidations, Before);
  Image->SetWrapMode(TkoImageWrap::muImageTile);
  EXPECT_EQ(Scene->Invalidations, Before + 1);
  const TkoOwned<TqeBitmap> Picture(new TqeBitmap(4, 4));
  Image->SetBitmap(Picture.get());
  EXPECT_GT(Scene->Invalidations, Before + 1);
}

// Lists every class registered under the "GUI" category; the older screen names must be found by
// name but appear nowhere in that list.
TEST_F(GUIObjects, ControlsAreRegisteredUnderGUIAndRoundTrip) {
  std::vector<std::string> GUI;
  for (const auto& [Category, Class] : qeObjectRegistry())
    if (Category == "GUI") GUI.emplace_back(Class->Name);
  for (const char* Name : {"TqeGUILayout", "TqeGUIImage", "TqeGUIPlane", "TqeGUIText", "TqeGUISelection"})
    EXPECT_NE(std::find(GUI.begin(), GUI.end(), Name), GUI.end()) << Name;
  // The older names load but are offered nowhere.
  for (const char* Name : {"TqeScreenImage", "TqeScreenDummy"}) {
    EXPECT_NE(FindClass(Name), nullptr) << Name;
    EXPECT_EQ(std::find(GUI.begin(), GUI.end(), Name), GUI.end()) << Name;
  }
  // (The image is left out: a fresh one streams its 1 x 1 bitmap's pixels whenever a codec
  // is installed, which the check takes for a stored default.)
  for (const TkoClassInfo* Class :
       {&TqeGUILayout::ClassInfo, &TqeGUIPlane::ClassInfo, &TqeGUISelection::ClassInfo, &TqeScreenDummy::ClassInfo})
    ExpectPublishedPropertiesRoundTrip(*Class);
}

// The text layer is its own root text object, which is locked and unstored, and name, font and
// fill set on the layer must show up on that object.
TEST_F(GUIObjects, TextLayerForwardsToItsOwnLockedUnstoredTextObject) {
  auto* Text = Make<TqeGUIText>();
  TkoText* Object = Text->GetTextObject();
  ASSERT_NE(Object, nullptr);
  EXPECT_EQ(Text->GetRoot(), Object);
  EXPECT_TRUE(Object->GetLocked());
  EXPECT_FALSE(Object->GetStored());
  EXPECT_FALSE(Text->GetDesignInteractive());
  EXPECT_FALSE(Text->GetHitTest());
  EXPECT_EQ(Text->GetProjection(), TqeProjection::qeProjectionScreen);
  Text->SetText(u"Hello");
  EXPECT_EQ(Object->GetText(), u"Hello");
  const TkoOwned<TkoFont> Font(new TkoFont);
  Font->SetSize(31);
  Text->SetFont(Font.get());
  EXPECT_EQ(Object->GetFont()->GetSize(), 31);
  const TkoOwned<TkoBrush> Fill(new TkoBrush(TkoBrushStyle::muBrushSolid, 0xFF123456u));
  Text->SetFill(Fill.get());
  EXPECT_EQ(Object->GetFill()->GetSolidColor(), 0xFF123456u);
  // The text object streams as the layer's properties, never as a child of its own.
  std::vector<TkoComponent*> Children;
  // An empty child list shows that the text object is never streamed as a separate child.
  Text->GetChildren([&](TkoComponent* C) { Children.push_back(C); }, nullptr);
  EXPECT_TRUE(Children.empty());
}

// --- the selection ---

// A 100 x 100 selection centred at (200, 150): its layer coordinates run 0..100.
class GUISelection : public GUIObjects {
 public:
  // After the base set-up, the selection is created and centred at (200, 150).
  void SetUp() override {
    GUIObjects::SetUp();
    Selection = Make<TqeGUISelection>();
    Selection->GetPosition()->SetPoint({200, 150, 0});
  }
  // One full drag: mouse down at the start point, each move in order, then mouse up at the last
  // move, or back at the start point when there are no moves.
  void Drag(TkoMouseButton Button, float X0, float Y0, const std::vector<std::pair<float, float>>& Moves) {
    Selection->LayerMouseDown(Button, {}, X0, Y0);
    for (const auto& [X, Y] : Moves) Selection->LayerMouseMove({}, X, Y);
    Selection->LayerMouseUp(Button, {}, Moves.empty() ? X0 : Moves.back().first,
                            Moves.empty() ? Y0 : Moves.back().second);
  }
  TqeGUISelection* Selection = nullptr;
};

TEST_F(GUISelection, DragsMoveOrResizeFromTheGripTheyStartOn) {
  struct Case {
    const char* What;
    TkoMouseButton Button;
    float X0, Y0;
    std::vector<std::pair<float, float>> Moves;  // layer coordinates as the mouse reports them
    float Width, Height, CenterX, CenterY;
  };
  // Worked example: from the bottom-right grip by (+20, +10), the size becomes 120 x 110 and the
  // centre moves half as far, to (210, 155); with the top-left grip the same drag gives 80 x 90
  // and the same centre.
  const Case Cases[] = {
      {"bottom-right grip by (+20, +10)", TkoMouseButton::mbLeft, 100, 100, {{120, 110}}, 120, 110, 210, 155},
      {"top-left grip by (+20, +10): the top-left follows", TkoMouseButton::mbLeft, 0, 0, {{20, 10}}, 80, 90, 210, 155},
      {"top-right grip by (+10, -10)", TkoMouseButton::mbLeft, 100, 0, {{110, -10}}, 110, 110, 205, 145},
      {"bottom-left grip by (-10, +10)", TkoMouseButton::mbLeft, 0, 100, {{-10, 110}}, 110, 110, 195, 155},
      // The origin moves with the layer, so the mouse keeps reporting about (50, 50).
      {"inside: a move", TkoMouseButton::mbLeft, 50, 50, {{60, 45}, {55, 50}}, 100, 100, 215, 145},
      {"right button: nothing", TkoMouseButton::mbRight, 50, 50, {{80, 80}}, 100, 100, 200, 150},
      // A width of 10 would be below MinSize: it stays, and the height still follows.
      {"top-left grip towards the bottom-right past MinSize",
       TkoMouseButton::mbLeft,
       0,
       0,
       {{90, 80}},
       100,
       20,
       200,
       190},
  };
  // Size and position are reset for each case, so every drag starts from the same 100 x 100 frame
  // centred at (200, 150).
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.What);
    Selection->SetWidth(100);
    Selection->SetHeight(100);
    Selection->GetPosition()->SetPoint({200, 150, 0});
    Drag(C.Button, C.X0, C.Y0, C.Moves);
    EXPECT_FLOAT_EQ(Selection->GetWidth(), C.Width);
    EXPECT_FLOAT_EQ(Selection->GetHeight(), C.Height);
    EXPECT_FLOAT_EQ(Selection->GetPosition()->GetX(), C.CenterX);
    EXPECT_FLOAT_EQ(Selection->GetPosition()->GetY(), C.CenterY);
    // After mouse up the selection must no longer report moving, whichever grip or button started
    // the drag.
    EXPECT_FALSE(Selection->GetMoving());
  }
}

// Trace: the first move asks for 100 - 80 = 20 wide and 100 - 30 = 70 high, which are both
// allowed; later moves are measured from the new corner.
TEST_F(GUISelection, ShrinkingTheTopLeftGripStopsEachSideAtMinSize) {
  Selection->LayerMouseDown(TkoMouseButton::mbLeft, {}, 0, 0);
  Selection->LayerMouseMove({}, 80, 30);  // 20 x 70: both follow
  EXPECT_FLOAT_EQ(Selection->GetWidth(), 20);
  EXPECT_FLOAT_EQ(Selection->GetHeight(), 70);
  // The origin moved with the corner: the mouse at (10, 10) asks for 10 x 60, below
  // MinSize across; the width stays and the height follows.
  Selection->LayerMouseMove({}, 10, 10);
  EXPECT_FLOAT_EQ(Selection->GetWidth(), 20);
  EXPECT_FLOAT_EQ(Selection->GetHeight(), 60);
  // From the 20 x 60 frame, (10, 50) would give 10 x 10, so both sides stay.
  Selection->LayerMouseMove({}, 10, 50);  // 10 x 10: neither
  EXPECT_FLOAT_EQ(Selection->GetWidth(), 20);
  EXPECT_FLOAT_EQ(Selection->GetHeight(), 60);
}

// Raising MinSize above the current 100 x 100 grows both sides to the new minimum.
TEST_F(GUISelection, RaisingMinSizeGrowsTheFrame) {
  Selection->SetMinSize(150);
  EXPECT_FLOAT_EQ(Selection->GetWidth(), 150);
  EXPECT_FLOAT_EQ(Selection->GetHeight(), 150);
}

// The rays have an origin point with w = 1 and a direction with w = 0; grips are 6 px wide and
// centred on the frame's edge, so they reach 3 px past it: 52.9 is a hit and 54 is a miss.
TEST_F(GUISelection, GripsAreHitOutsideTheFrameWithoutTouchingItsSize) {
  // Rays straight into the screen in the layer's own space: local x = layer x - 50.
  struct Case {
    const char* What;
    float LocalX, LocalY;
    bool Hit;
  };
  const Case Cases[] = {
      {"the frame's centre", 0, 0, true},
      {"on the top-left grip, 2.9 px outside the frame", -52.9f, -52.9f, true},
      {"beyond the grip", -54, 0, false},
      {"on the bottom-right grip, outside", 52.9f, 52.9f, true},
  };
  // The invalidation count is taken first, to prove that hit testing neither resizes the frame nor
  // asks for a new frame.
  const int Before = Scene->Invalidations;
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.What);
    TqeVector Hit;
    EXPECT_EQ(Selection->RayCastIntersect({C.LocalX, C.LocalY, -5, 1}, {0, 0, 1, 0}, Hit), C.Hit);
  }
  float X = 0, Y = 0;
  // Converting the ray to layer coordinates adds the half width of 50, so local -52.9 becomes
  // layer -2.9, which is still inside the top-left grip.
  ASSERT_TRUE(Selection->RayToLayer({-52.9f, -52.9f, -5, 1}, {0, 0, 1, 0}, X, Y));
  EXPECT_NEAR(X, -2.9f, 1e-3f);
  EXPECT_TRUE(Selection->PointInGrip(TqeGUISelection::gTopLeft, X, Y));
  EXPECT_FLOAT_EQ(Selection->GetWidth(), 100);
  EXPECT_EQ(Scene->Invalidations, Before) << "a hit test sets no size and asks for no frame";
}

// (101, 99) lies within 3 px of the bottom-right corner (100, 100), so that grip counts as
// hovered.
TEST_F(GUISelection, DrawsGripsRedWhileHoveredAndAWhiteFrame) {
  Selection->LayerMouseMove({}, 101, 99);  // over the bottom-right grip
  ASSERT_TRUE(Selection->GetGripHovered(TqeGUISelection::gBottomRight));
  Canvas().Calls.clear();
  Selection->Render();
  // The grips are filled in the order top-left, top-right, bottom-left, bottom-right, each 6 x 6
  // at a corner of the ±50 frame; only the hovered one is red.
  const std::vector<std::string> Fills = {
      "FillCube((-50,-50,0),(6,6,1),1) #FFFFFFFF",
      "FillCube((50,-50,0),(6,6,1),1) #FFFFFFFF",
      "FillCube((-50,50,0),(6,6,1),1) #FFFFFFFF",
      "FillCube((50,50,0),(6,6,1),1) #FFFF0000",
  };
  EXPECT_EQ(Canvas().CallsStartingWith("FillCube"), Fills);
  EXPECT_EQ(Canvas().CallsStartingWith("DrawCube").size(), 4u);
  // The frame edges are drawn clockwise from the top-left corner, all in white.
  const std::vector<std::string> Edges = {
      "DrawLine((-50,-50,0),(50,-50,0),1) #FFFFFFFF",
      "DrawLine((50,-50,0),(50,50,0),1) #FFFFFFFF",
      "DrawLine((50,50,0),(-50,50,0),1) #FFFFFFFF",
      "DrawLine((-50,50,0),(-50,-50,0),1) #FFFFFFFF",
  };
  EXPECT_EQ(Canvas().CallsStartingWith("DrawLine"), Edges);
  // Leaving the selection clears the hover, so a later render draws every grip white again.
  Selection->MouseLeave();
  EXPECT_FALSE(Selection->GetGripHovered(TqeGUISelection::gBottomRight));
}

}  // namespace
}  // namespace ko
