// SPDX-License-Identifier: MIT
// The object layer's input side on a fake 3D scene, driven by layer positions: picking
// through empty parts, moving and resizing a layer in space in its own axes and units,
// the focus a 2D object asked for, and a drag that leaves the layer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scene3d/objects/layers/qe_object_layer.h"
#include "tests/vector/host/scene/scene_test_objects.h"
#include "tests/scene3d/objects/layers/input_fixture.h"
#include "tests/support/scene3d/fake_scene_3d.h"

namespace ko {
namespace {

using Strings = std::vector<std::string>;

// A camera layer of 8 x 8 units at 60 pixels per unit (480 x 480 pixels) in a fake scene,
// with a logging object at (100, 100) of 60 x 30 pixels and a grip in the bottom-right
// corner.
class ObjectLayerInput : public testing::Test {
 protected:
  void SetUp() override {
    RegisterScene3DTestClasses();
    Layer = new TqeObjectLayer(Scene.get());
    Scene->AddRoot(Layer);
    Root = new TkoVisualObject(nullptr);
    Root->SetHitTest(false);
    Layer->AddObject(static_cast<TkoObject*>(Root));
    Button = Add<TLoggingObject>("button", 100, 100, 60, 30);
    Add<TTestGrip>("grip", 460, 460, 20, 20);
  }
  template <class T>
  T* Add(const std::string& Name, float X, float Y, float W, float H) {
    auto* O = new T(Name, &Log);
    O->SetSizeNoUpdate(W, H);
    O->GetPosition()->SetPoint({X, Y});
    O->SetParent(Root);
    return O;
  }

  TkoOwned<TqeFakeScene> Scene{new TqeFakeScene(800, 600)};
  TqeObjectLayer* Layer = nullptr;
  TkoVisualObject* Root = nullptr;
  TLoggingObject* Button = nullptr;
  std::vector<std::string> Log;
};

TEST_F(ObjectLayerInput, CameraLayerResizesInUnitsAlongWidthAndDepthKeepingItsTopLeft) {
  ASSERT_EQ(Layer->GetBitmapWidth(), 480);
  Layer->LayerMouseDown(TkoMouseButton::mbLeft, {}, 470, 470);  // on the grip
  EXPECT_EQ(Scene->GetCaptured(), Layer);
  // 60 pixels right and 30 down: one unit wider, half a unit deeper.
  Layer->LayerMouseMove({}, 530, 500);
  EXPECT_FLOAT_EQ(Layer->GetWidth(), 9);
  EXPECT_FLOAT_EQ(Layer->GetDepth(), 8.5f);
  EXPECT_FLOAT_EQ(Layer->GetHeight(), 1) << "the thickness stays";
  EXPECT_EQ(Layer->GetBitmapWidth(), 540);
  EXPECT_EQ(Layer->GetBitmapHeight(), 510);
  // The top-left corner (x -4, z +4) stays: the centre moves half the growth.
  EXPECT_FLOAT_EQ(Layer->GetPosition()->GetX(), 0.5f);
  EXPECT_FLOAT_EQ(Layer->GetPosition()->GetY(), 0);
  EXPECT_FLOAT_EQ(Layer->GetPosition()->GetZ(), -0.25f);
  Layer->LayerMouseUp(TkoMouseButton::mbLeft, {}, 530, 500);
  Layer->LayerMouseMove({}, 600, 600);
  EXPECT_FLOAT_EQ(Layer->GetWidth(), 9) << "the resize ended with the release";
}

TEST_F(ObjectLayerInput, ResizePastTheTopLeftCornerKeepsOnePixel) {
  Layer->LayerMouseDown(TkoMouseButton::mbLeft, {}, 470, 470);
  Layer->LayerMouseMove({}, -100, 470);  // 570 pixels left: past the left edge
  EXPECT_FLOAT_EQ(Layer->GetWidth(), 1.f / 60);
  EXPECT_EQ(Layer->GetBitmapWidth(), 1);
  Layer->LayerMouseMove({}, 470, 470);  // and back
  EXPECT_FLOAT_EQ(Layer->GetWidth(), 8);
  Layer->LayerMouseUp(TkoMouseButton::mbLeft, {}, 470, 470);
}

TEST_F(ObjectLayerInput, DraggableCameraLayerMovesInItsPlane) {
  Layer->SetAllowDrag(true);
  Layer->LayerMouseDown(TkoMouseButton::mbLeft, {}, 300, 300);  // empty
  // 60 pixels right and 120 down: one unit along X, two down the layer (along -Z).
  Layer->LayerMouseMove({}, 360, 420);
  EXPECT_FLOAT_EQ(Layer->GetPosition()->GetX(), 1);
  EXPECT_FLOAT_EQ(Layer->GetPosition()->GetY(), 0);
  EXPECT_FLOAT_EQ(Layer->GetPosition()->GetZ(), -2);
  Layer->LayerMouseUp(TkoMouseButton::mbLeft, {}, 360, 420);
  EXPECT_EQ(Log, Strings{});
}

TEST_F(ObjectLayerInput, RightPressOnEmptySpaceDoesNotMoveTheLayer) {
  Layer->SetAllowDrag(true);
  Layer->LayerMouseDown(TkoMouseButton::mbRight, {}, 300, 300);
  Layer->LayerMouseMove({}, 360, 420);
  EXPECT_FLOAT_EQ(Layer->GetPosition()->GetX(), 0);
}

TEST_F(ObjectLayerInput, LayerCountsAsHitOnlyOverItsObjectsUnlessHeldDraggedOrDesigned) {
  // Rays straight at the quad from the front, at layer pixel (130, 115) on the button and
  // (300, 300) on empty space: x = px / 60 - 4, z = 4 - py / 60.
  const TqeVector OnButton{130.f / 60 - 4, -10, 4 - 115.f / 60, 1}, Empty{1, -10, -1, 1}, Dir{0, 1, 0, 0};
  TqeVector Hit;
  EXPECT_TRUE(Layer->RayCastIntersect(OnButton, Dir, Hit));
  EXPECT_FALSE(Layer->RayCastIntersect(Empty, Dir, Hit));
  Scene->Captured = Layer;
  EXPECT_TRUE(Layer->RayCastIntersect(Empty, Dir, Hit)) << "while it holds the mouse";
  Scene->Captured = nullptr;
  Layer->SetAllowDrag(true);
  EXPECT_TRUE(Layer->RayCastIntersect(Empty, Dir, Hit)) << "when it may be dragged";
}

TEST_F(ObjectLayerInput, FocusAskedForByAControlStaysWithIt) {
  auto* First = Add<TLoggingObject>("first", 10, 10, 20, 20);
  First->SetCanFocused(true);
  Button->SetCanFocused(true);
  First->SetTabOrder(0);
  // The button asks for the focus while the layer has none: the layer takes the 3D focus
  // and does not hand the 2D focus to the first of its tab order.
  Button->SetFocus();
  EXPECT_EQ(Scene->GetFocused(), Layer);
  EXPECT_EQ(Layer->GetFocused(), Button);
  EXPECT_FALSE(First->GetIsFocused());
  // Focused from outside, the layer focuses the first of its tab order.
  Scene->SetFocused(nullptr);
  EXPECT_EQ(Layer->GetFocused(), nullptr);
  Scene->SetFocused(Layer);
  EXPECT_EQ(Layer->GetFocused(), First);
}

TEST_F(ObjectLayerInput, ReleaseAfterALostRayReachesTheCapturedObject) {
  Button->SetAutoCapture(true);
  Layer->LayerMouseDown(TkoMouseButton::mbLeft, {}, 130, 115);
  ASSERT_EQ(Layer->GetCaptured(), Button);
  // A ray parallel to the layer meets neither the quad nor the captured box.
  Layer->MouseUp3D(TkoMouseButton::mbLeft, {}, 0, 0, {0, -10, 0, 1}, {1, 0, 0, 0});
  EXPECT_EQ(Log, (Strings{"button.MouseDown(30,15)", "button.MouseUp(30,15)", "button.Click"}));
  EXPECT_EQ(Layer->GetCaptured(), nullptr);
}

TEST_F(ObjectLayerInput, KeysGoToTheFocusedObjectNotToTheLayersEvents) {
  int LayerKeys = 0;
  Layer->SetOnKeyDown(TqeKeyEvent([&](std::uint16_t&, char16_t&, TkoShiftState) { ++LayerKeys; }));
  std::uint16_t Key = 65;
  char16_t Char = 0;
  Layer->KeyDown(Key, Char, {});  // nothing focused: nobody
  Button->SetCanFocused(true);
  Button->SetFocus();
  Layer->KeyDown(Key, Char, {});
  Layer->KeyUp(Key, Char, {});
  EXPECT_EQ(Log, (Strings{"button.EnterFocus", "button.KeyDown(65,0)", "button.KeyUp(65,0)"}));
  EXPECT_EQ(LayerKeys, 0);
}

// --- a layer in space seen through the scene's camera ---

TEST_F(LayerInput, HintOfALayerInSpaceSitsOnTheObjectsProjectedRectangle) {
  auto* Camera = new TqeCamera(Scene.get());
  Scene->AddObject(Camera);
  Scene->SetCamera(Camera);
  Scene->SetUsingDesignCamera(false);
  // 8 x 8 units at 60 pixels per unit, facing the camera.
  auto* Layer = new TqeObjectLayer(Scene.get());
  Layer->SetParent(World);
  auto* Root = new TkoVisualObject(nullptr);
  Root->SetHitTest(false);
  Layer->AddObject(static_cast<TkoObject*>(Root));
  TLoggingObject* Tip = Add2D(*Layer, "tip", 120, 180, 120, 60);
  Tip->SetHint(u"Tip");
  Tip->SetShowHint(true);
  Window->Paint();
  const auto Client = [&](float PX, float PY) {
    return Scene->GetCanvas()->WorldToScreen(TqeProjection::qeProjectionCamera, {PX / 60 - 4, 0, 4 - PY / 60});
  };
  const TqePoint TopLeft = Client(120, 180), BottomRight = Client(240, 240), Centre = Client(180, 210);
  std::u16string Hint;
  TkoIntRect Rect{};
  ASSERT_TRUE(Scene->HintAt({Centre.X, Centre.Y}, Hint, Rect));
  EXPECT_EQ(Hint, u"Tip");
  EXPECT_EQ(Rect, MakeIntRect(static_cast<std::int32_t>(TopLeft.X), static_cast<std::int32_t>(TopLeft.Y),
                              static_cast<std::int32_t>(BottomRight.X), static_cast<std::int32_t>(BottomRight.Y)));
  EXPECT_LT(Rect.Left, Rect.Right);
  EXPECT_LT(Rect.Top, Rect.Bottom);
}

// --- a drag leaving a panel ---

TEST_F(LayerInput, DragLeavingThePanelLeavesItsDropTarget) {
  TqeGUIObjectLayer* A = AddLayer("A", 100, 100, 200, 100);
  TLoggingObject* T = Add2D(*A, "t", 10, 10, 60, 30);
  T->AcceptDrops = true;
  TkoDropData Drop;
  Drop.Text = u"words";
  ASSERT_TRUE(Scene->DragEnter(Drop));
  ASSERT_TRUE(Scene->DragOver({120, 120}));
  EXPECT_TRUE(T->GetIsDragOver());
  // Off the panel: nothing there takes the drop, and t is left.
  EXPECT_FALSE(Scene->DragOver({500, 500}));
  EXPECT_FALSE(T->GetIsDragOver());
  EXPECT_EQ(TqeCustomObjectLayer::GetDropTarget(), nullptr);
  Scene->DragLeave();
  EXPECT_EQ(TakeLog(), (Strings{"t.DragEnter", "t.DragLeave"}));
}

}  // namespace
}  // namespace ko
