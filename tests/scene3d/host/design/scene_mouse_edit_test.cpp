// SPDX-License-Identifier: MIT
// Mouse editing of a 3D scene in design: drags of the selection and its handles land where
// plain geometry puts them (the point of the plane under the mouse, seen from the eye),
// Alt and Shift drags turn and pan the view, the wheel moves the design camera, Ctrl+clicks
// gather a multiple selection that forgets freed members, the first click makes the root,
// and degenerate drags leave every matrix finite.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "scene3d/host/design/qe_scene_mouse_edit.h"
#include "tests/scene3d/host/scene_host_fixture.h"

namespace ko {
namespace {

// Names objects after the base and a count, and records what it is told.
struct TRecordingDesigner : TqeDesigner {
  bool IsSelected(TkoComponent*, TqeVisualObject*) override { return false; }
  void SelectObject(TkoComponent*, TqeObject* Object) override {
    Selected = Object;
    Others.clear();
    ++Selections;
  }
  void SelectObjects(TkoComponent* Owner, TqeObject* Object, const std::vector<TqeObject*>& List) override {
    SelectObject(Owner, Object);
    Others = List;
  }
  void Modified(TkoComponent*) override { ++ModifiedCount; }
  std::string UniqueName(TkoComponent*, const std::string& Base) override { return Base + std::to_string(++Names); }
  void Reset() {
    Selected = nullptr;
    Others.clear();
    Selections = ModifiedCount = Names = 0;
  }
  TqeObject* Selected = nullptr;
  std::vector<TqeObject*> Others;
  int Selections = 0, ModifiedCount = 0, Names = 0;
};

constexpr TqeVector Origin{0, 0, 0, 1};
constexpr TqeVector AxisX{1, 0, 0, 0}, AxisY{0, 1, 0, 0}, AxisZ{0, 0, 1, 0};

TqeVector Plus(const TqeVector& A, const TqeVector& B) { return {A.X + B.X, A.Y + B.Y, A.Z + B.Z, 1}; }

void ExpectNear(const TqeVector& Actual, const TqeVector& Expected, float Tolerance, const std::string& What) {
  EXPECT_NEAR(Actual.X, Expected.X, Tolerance) << What;
  EXPECT_NEAR(Actual.Y, Expected.Y, Tolerance) << What;
  EXPECT_NEAR(Actual.Z, Expected.Z, Tolerance) << What;
}

bool FiniteMatrix(const TqeMatrix& M) {
  for (const auto& Row : M.M)
    for (float V : Row)
      if (!std::isfinite(V)) return false;
  return true;
}

// The scene of Scene3DHost in design, seen through the hidden design camera with its rig
// turned 30 degrees about Z (so that no handle's plane is seen edge-on); the box (2 x 2 x
// 2 at the origin) is the selection.
class SceneMouseEdit : public Scene3DHost {
 protected:
  void SetUp() override {
    Scene3DHost::SetUp();
    Scene3DContext().Designer = &Designer;
    Scene->SetDesigningFlag(true);
    Scene->GetDesignRigZ()->GetRotateAngle()->SetZ(30);
    // The scene camera is a pickable symbol while designing: out of the way.
    Camera->GetPosition()->SetPoint({60, 60, 60});
    Frame();
    Click(Screen(Origin));
    Frame();
    ASSERT_EQ(Scene->GetSelected(), Box);
    Designer.Reset();
  }
  void TearDown() override {
    Scene3DContext().Designer = nullptr;
    Scene3DHost::TearDown();
  }

  void Frame() { Scene->RenderScene(); }
  TqePoint Screen(const TqeVector& Point) {
    return Scene->GetCanvas()->WorldToScreen(TqeProjection::qeProjectionCamera, qePointFromVector(Point));
  }
  TqeVector Eye() { return Scene->GetDesignCamera()->GetAbsolutePosition(); }
  // Where the line from the eye through Q meets the plane: what lies under Q's pixel.
  TqeVector UnderPixelOf(const TqeVector& Q, const TqeVector& PlanePoint, const TqeVector& Normal) {
    const TqeVector E = Eye();
    const TqeVector D{Q.X - E.X, Q.Y - E.Y, Q.Z - E.Z, 0};
    const float T =
        ((PlanePoint.X - E.X) * Normal.X + (PlanePoint.Y - E.Y) * Normal.Y + (PlanePoint.Z - E.Z) * Normal.Z) /
        (D.X * Normal.X + D.Y * Normal.Y + D.Z * Normal.Z);
    return {E.X + D.X * T, E.Y + D.Y * T, E.Z + D.Z * T, 1};
  }
  void Press(const TqePoint& P, TkoShiftState Shift = {}) { Scene->MouseDown(TkoMouseButton::mbLeft, Shift, P.X, P.Y); }
  void DragTo(const TqePoint& P, TkoShiftState Shift = {}) {
    Shift.Include(TkoShift::ssLeft);
    Scene->MouseMove(Shift, P.X, P.Y);
  }
  void Release(const TqePoint& P) { Scene->MouseUp(TkoMouseButton::mbLeft, {}, P.X, P.Y); }
  void Click(const TqePoint& P, TkoShiftState Shift = {}) {
    Press(P, Shift);
    Release(P);
  }
  TqeVector WorldAxis(const TqeVector& LocalAxis) {
    return qeVectorNormalize(Box->LocalToAbsoluteVector({LocalAxis.X, LocalAxis.Y, LocalAxis.Z, 0}));
  }

  TRecordingDesigner Designer;
};

// A drag from the pixel of Grab (a world point) to the pixel of a point of the drag's plane:
// Target itself, or, with FromGrab, the point under Grab's pixel plus Target.
struct TDragCase {
  std::string Name;
  TqeVector Grab;
  TqeVector PlaneNormal;  // the plane through the box's centre the drag runs in
  bool Ctrl;
  bool FromGrab;
  TqeVector Target;
  TqeDesignDrag Drag;
  std::function<void(TqeVisualObject& Box, const std::function<TqeVector(TqeVector)>& WorldAxis)> Check;
};

TEST_F(SceneMouseEdit, DragsOfTheSelectionAndItsHandlesLandWhereTheMouseIs) {
  // The handles of the 2 x 2 x 2 box: size handles on two corners, rotation handles 1.8
  // beyond the faces.
  const std::vector<TDragCase> Cases = {
      {"move in XoY",
       Origin,
       AxisZ,
       false,
       false,
       {1.5f, 2, 0, 1},
       TqeDesignDrag::Move,
       [](TqeVisualObject& B, auto&) {
         ExpectNear(B.GetPosition()->GetVector(), {1.5f, 2, 0, 1}, 1e-3f, "position");
       }},
      {"Ctrl: move in XoZ",
       Origin,
       AxisY,
       true,
       false,
       {1, 0, 1.5f, 1},
       TqeDesignDrag::Move,
       [](TqeVisualObject& B, auto&) {
         ExpectNear(B.GetPosition()->GetVector(), {1, 0, 1.5f, 1}, 1e-3f, "position");
       }},
      {"width-and-depth handle",
       {1, -1, 1, 1},
       AxisY,
       false,
       true,
       {0.5f, 0, 0.25f, 1},
       TqeDesignDrag::WidthDepth,
       [](TqeVisualObject& B, auto&) {
         EXPECT_NEAR(B.GetWidth(), 2.5f, 1e-3f);
         EXPECT_NEAR(B.GetDepth(), 2.25f, 1e-3f);
         EXPECT_FLOAT_EQ(B.GetHeight(), 2);
       }},
      {"width-and-height handle dragged left",
       {-1, 1, 1, 1},
       AxisZ,
       false,
       true,
       {-0.5f, 0.25f, 0, 1},
       TqeDesignDrag::WidthHeight,
       [](TqeVisualObject& B, auto&) {
         EXPECT_NEAR(B.GetWidth(), 2.5f, 1e-3f) << "dragged left, it grows";
         EXPECT_NEAR(B.GetHeight(), 2.25f, 1e-3f);
         EXPECT_FLOAT_EQ(B.GetDepth(), 2);
       }},
      // Each rotation handle turns the box until its axis points at the mouse.
      {"Y rotation handle",
       {0, -2.8f, 0, 1},
       AxisZ,
       false,
       false,
       {2, 0, 0, 1},
       TqeDesignDrag::RotateY,
       [](TqeVisualObject& B, auto& ToWorld) {
         EXPECT_NEAR(B.GetRotateAngle()->GetZ(), -90, 1e-2f);
         ExpectNear(ToWorld({0, -1, 0, 0}), AxisX, 1e-3f, "the handle's axis");
       }},
      {"X rotation handle",
       {2.8f, 0, 0, 1},
       AxisY,
       false,
       false,
       {0, 0, 2, 1},
       TqeDesignDrag::RotateX,
       [](TqeVisualObject& B, auto& ToWorld) {
         EXPECT_NEAR(B.GetRotateAngle()->GetY(), -90, 1e-2f);
         ExpectNear(ToWorld({1, 0, 0, 0}), AxisZ, 1e-3f, "the handle's axis");
       }},
      {"Z rotation handle",
       {0, 0, 2.8f, 1},
       AxisX,
       false,
       false,
       {0, 2, 0, 1},
       TqeDesignDrag::RotateZ,
       [](TqeVisualObject& B, auto& ToWorld) {
         EXPECT_NEAR(B.GetRotateAngle()->GetX(), 90, 1e-2f);
         ExpectNear(ToWorld({0, 0, 1, 0}), AxisY, 1e-3f, "the handle's axis");
       }},
  };
  for (const TDragCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    Box->GetPosition()->SetPoint({0, 0, 0});
    Box->GetRotateAngle()->SetPoint({0, 0, 0});
    Box->SetQuaternion(IdentityQuaternion);
    Box->SetWidth(2);
    Box->SetHeight(2);
    Box->SetDepth(2);
    Frame();
    Designer.Reset();
    TkoShiftState Shift;
    if (Case.Ctrl) Shift.Include(TkoShift::ssCtrl);
    Press(Screen(Case.Grab), Shift);
    ASSERT_EQ(Scene->GetMouseEdit().GetDrag(), Case.Drag);
    const TqeVector Target =
        Case.FromGrab ? Plus(UnderPixelOf(Case.Grab, Origin, Case.PlaneNormal), Case.Target) : Case.Target;
    const TqePoint To = Screen(Target);
    DragTo(To, Shift);
    Case.Check(*Box, [this](TqeVector A) { return WorldAxis(A); });
    EXPECT_GE(Designer.ModifiedCount, 1) << "the designer hears of the change while it runs";
    const int DuringDrag = Designer.ModifiedCount;
    Release(To);
    EXPECT_EQ(Scene->GetMouseEdit().GetDrag(), TqeDesignDrag::None);
    EXPECT_EQ(Designer.ModifiedCount, DuringDrag + 1);
    EXPECT_EQ(Scene->GetSelected(), Box);
  }
}

TEST_F(SceneMouseEdit, AScreenProjectedSelectionMovesInWholePixels) {
  auto* Layer = Make<TqeTestBox>("Layer");
  Layer->SetProjection(TqeProjection::qeProjectionScreen);
  Layer->SetWidth(100);
  Layer->SetHeight(80);
  Layer->SetDepth(1);
  Layer->GetPosition()->SetPoint({200, 150, 0});
  Frame();
  Click({200, 150, 0});
  ASSERT_EQ(Scene->GetSelected(), Layer);
  Frame();
  EXPECT_FLOAT_EQ(Scene->GetMouseEdit().GetGizmoSize(), 3);
  // Its units are the client's pixels: the drag's plane is hit right under the mouse.
  Press({200, 150, 0});
  ASSERT_EQ(Scene->GetMouseEdit().GetDrag(), TqeDesignDrag::Move);
  DragTo({230.4f, 160.6f, 0});
  ExpectNear(Layer->GetPosition()->GetVector(), {230, 161, 0, 1}, 0, "position");
  Release({230.4f, 160.6f, 0});
  EXPECT_EQ(Scene->DesignHitTest({5, 5}), 1) << "the form designer hands every click over";
}

TEST_F(SceneMouseEdit, ADesignInteractiveSelectionGetsTheMouseUnlessShiftIsHeld) {
  std::vector<std::string> Calls;
  Box->SetDesignInteractive(true);
  Box->SetOnMouseDown(TqeMouseEvent(
      [&](TkoPersistent*, TkoMouseButton, TkoShiftState, float X, float Y, const TqeVector&, const TqeVector&) {
        Calls.push_back("down " + std::to_string(static_cast<int>(X)) + "," + std::to_string(static_cast<int>(Y)));
      }));
  Box->SetOnMouseUp(TqeMouseEvent([&](TkoPersistent*, TkoMouseButton, TkoShiftState, float, float, const TqeVector&,
                                      const TqeVector&) { Calls.push_back("up"); }));
  Press({400, 300, 0});
  EXPECT_EQ(Scene->GetMouseEdit().GetDrag(), TqeDesignDrag::None) << "the object has the press, not the editor";
  Release({400, 300, 0});
  EXPECT_EQ(Calls, (std::vector<std::string>{"down 400,300", "up"})) << "with the client point itself";
  Calls.clear();
  Press({400, 300, 0}, TkoShiftState{TkoShift::ssShift});
  EXPECT_EQ(Scene->GetMouseEdit().GetDrag(), TqeDesignDrag::Move) << "with Shift the editor moves it";
  Release({400, 300, 0});
  EXPECT_EQ(Calls, (std::vector<std::string>{"up"}));
}

TEST_F(SceneMouseEdit, AnAltDragTurnsTheViewByATenthOfThreeDegreesPerPixel) {
  Press({100, 100}, TkoShiftState{TkoShift::ssAlt});
  DragTo({110, 100}, TkoShiftState{TkoShift::ssAlt});
  DragTo({110, 120}, TkoShiftState{TkoShift::ssAlt});
  EXPECT_NEAR(Scene->GetDesignRigZ()->GetRotateAngle()->GetZ(), 33, 1e-4f);
  EXPECT_NEAR(Scene->GetDesignRigX()->GetRotateAngle()->GetX(), 26, 1e-4f);
  EXPECT_EQ(Box->GetPosition()->GetVector().X, 0) << "the selection stays";
}

TEST_F(SceneMouseEdit, AShiftDragPansTheViewSoThatThePointUnderTheMouseStaysThere) {
  // Nothing but the root selected: a press on empty space selects it.
  Click({5, 5});
  ASSERT_EQ(Scene->GetSelected(), World);
  // A point of the floor between the eye and the box, with nothing in front or behind.
  const TqeVector Grabbed{3, -6, 0, 1};
  const TqePoint From = Screen(Grabbed);
  const TqePoint To{From.X + 40, From.Y + 25, 0};
  const TkoShiftState Shift{TkoShift::ssShift};
  Press(From, Shift);
  DragTo({From.X + 15, From.Y + 5, 0}, Shift);
  DragTo(To, Shift);
  Frame();
  const TqePoint Now = Screen(Grabbed);
  EXPECT_NEAR(Now.X, To.X, 0.05f);
  EXPECT_NEAR(Now.Y, To.Y, 0.05f);
  EXPECT_NEAR(Scene->GetDesignRigZ()->GetPosition()->GetZ(), 0, 1e-4f) << "the rig stays in its plane";
}

TEST_F(SceneMouseEdit, OneWheelNotchMovesTheDesignCameraOneUnitAlongY) {
  TqeCamera* DesignCamera = Scene->GetDesignCamera();
  const float Before = DesignCamera->GetPosition()->GetY();
  EXPECT_FALSE(Scene->MouseWheel({}, 120));
  EXPECT_FLOAT_EQ(DesignCamera->GetPosition()->GetY(), Before + 1);
  Scene->MouseWheel({}, -240);
  EXPECT_FLOAT_EQ(DesignCamera->GetPosition()->GetY(), Before - 1);
}

TEST_F(SceneMouseEdit, DegenerateDragsChangeNothingAndLeaveTheMatricesFinite) {
  struct TCase {
    std::string Name;
    TqeVector Grab;
    float RigX;  // the view's tilt; 0 looks along the floor
    TqeVector Target;
    TqePoint Nudge;  // pixels beyond the target's
  };
  const std::vector<TCase> Cases = {
      // The mouse over the centre gives the Y handle no direction.
      {"rotation to the centre", {0, -2.8f, 0, 1}, 20, Origin, {}},
      // A press and a move on the same pixel.
      {"zero-length move", Origin, 20, Origin, {}},
      // Looking along the floor, every ray runs in the plane of the move or leaves it.
      {"the view along the plane", Origin, 0, Origin, {30, 1, 0}},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    Scene->GetDesignRigX()->GetRotateAngle()->SetX(Case.RigX);
    Frame();
    const TqePoint From = Screen(Case.Grab);
    const TqePoint Target = Screen(Case.Target);
    const TqePoint To{Target.X + Case.Nudge.X, Target.Y + Case.Nudge.Y, 0};
    Press(From);
    ASSERT_NE(Scene->GetMouseEdit().GetDrag(), TqeDesignDrag::None);
    DragTo(To);
    Release(To);
    EXPECT_TRUE(FiniteMatrix(Box->GetAbsoluteMatrix()));
    ExpectNear(Box->GetPosition()->GetVector(), Origin, 1e-4f, "position");
    ExpectNear(Box->GetRotateAngle()->GetVector(), Origin, 1e-4f, "turn");
  }
}

TEST_F(SceneMouseEdit, CtrlClicksGatherAMultipleSelectionThatForgetsFreedMembers) {
  auto* B = Make<TqeTestBox>("B");
  auto* C = Make<TqeTestBox>("C");
  for (TqeTestBox* Each : {B, C}) {
    Each->SetWidth(1);
    Each->SetHeight(1);
    Each->SetDepth(1);
  }
  B->GetPosition()->SetPoint({4, 0, 0});
  C->GetPosition()->SetPoint({-4, 0, 0});
  Frame();
  const TkoShiftState Ctrl{TkoShift::ssCtrl};
  Click(Screen({4, 0, 0, 1}), Ctrl);
  Click(Screen({-4, 0, 0, 1}), Ctrl);
  EXPECT_EQ(Scene->GetSelected(), Box);
  EXPECT_EQ(Designer.Selected, Box);
  EXPECT_EQ(Designer.Others, (std::vector<TqeObject*>{B, C}));
  // A second Ctrl+click takes a member out, a third puts it back at the end.
  Click(Screen({4, 0, 0, 1}), Ctrl);
  EXPECT_EQ(Designer.Others, (std::vector<TqeObject*>{C}));
  Click(Screen({4, 0, 0, 1}), Ctrl);
  EXPECT_EQ(Designer.Others, (std::vector<TqeObject*>{C, B}));
  // A freed member leaves the selection and the designer's.
  TkoPersistent::Free(B);
  EXPECT_EQ(Scene->GetMouseEdit().GetMultiSelection(), (std::vector<TqeVisualObject*>{C}));
  EXPECT_EQ(Designer.Selected, Box);
  EXPECT_EQ(Designer.Others, (std::vector<TqeObject*>{C}));
  // So does the freed selection itself.
  TkoPersistent::Free(Box);
  Box = nullptr;
  EXPECT_EQ(Scene->GetSelected(), nullptr);
  EXPECT_EQ(Designer.Selected, nullptr);
  EXPECT_EQ(Designer.Others, (std::vector<TqeObject*>{C}));
  Frame();
  // A plain click empties the multiple selection.
  Click(Screen({-4, 0, 0, 1}));
  EXPECT_EQ(Scene->GetSelected(), C);
  EXPECT_TRUE(Scene->GetMouseEdit().GetMultiSelection().empty());
  EXPECT_TRUE(Designer.Others.empty());
}

TEST_F(SceneMouseEdit, DeleteFreesTheSelectionAndTheDesignerForgetsIt) {
  std::uint16_t Key = 46;
  Scene->KeyUp(Key, {});
  // The selection passes to the freed object's parent.
  EXPECT_EQ(Scene->GetSelected(), World);
  EXPECT_EQ(World->GetChildrenCount(), 0);
  EXPECT_EQ(Designer.Selected, World);
  EXPECT_GE(Designer.Selections, 1);
  EXPECT_GE(Designer.ModifiedCount, 1);
  Box = nullptr;
}

TEST_F(SceneMouseEdit, AFreedDesignCameraHandsTheViewBackToTheHiddenOne) {
  auto* Lens = Make<TqeCamera>("Lens");
  Lens->GetPosition()->SetPoint({5, 0, 0});
  Scene->SetDesignCamera(Lens);
  ASSERT_EQ(Scene->GetDesignCamera(), Lens);
  TkoPersistent::Free(Lens);
  EXPECT_EQ(Scene->GetDesignCamera(), Scene->GetHiddenDesignCamera());
  const float Before = Scene->GetHiddenDesignCamera()->GetPosition()->GetY();
  Scene->MouseWheel({}, 120);
  EXPECT_FLOAT_EQ(Scene->GetHiddenDesignCamera()->GetPosition()->GetY(), Before + 1);
  Frame();
}

TEST_F(SceneMouseEdit, TheFirstClickIntoAnEmptySceneMakesTheRootAndTheNextSelectsIt) {
  TkoOwned<TqeScene> Empty{new TqeScene(nullptr)};
  Empty->SetDesigningFlag(true);
  Empty->SetBounds(400, 300);
  TkoFakeHostWindow EmptyWindow(*Empty);
  Empty->RenderScene();
  Empty->MouseDown(TkoMouseButton::mbLeft, {}, 50, 50);
  Empty->MouseUp(TkoMouseButton::mbLeft, {}, 50, 50);
  TqeVisualObject* Root = Empty->GetRoot();
  ASSERT_NE(Root, nullptr);
  EXPECT_EQ(Root->GetClassInfo().Name, "TqeVisualObject");
  EXPECT_EQ(Root->GetName(), "Root1");
  EXPECT_EQ(Empty->GetSelected(), nullptr) << "the first click does nothing else";
  EXPECT_EQ(Designer.Selections, 0);
  Empty->MouseDown(TkoMouseButton::mbLeft, {}, 50, 50);
  EXPECT_EQ(Empty->GetSelected(), Root);
  EXPECT_EQ(Designer.Selected, Root);
  EXPECT_EQ(Empty->GetMouseEdit().GetDrag(), TqeDesignDrag::None) << "the root is not dragged";
}

// The calls of the overlay: from the selection box's outline on.
std::vector<std::string> OverlayCalls(const TqeRecordingCanvas& Canvas) {
  const std::string Frame =
      "DrawCube(" + VectorText({0, 0, 0, 1}) + "," + VectorText({2, 2, 2, 0}) + ",1) " + qeColorToText(DesignBoxColor);
  const auto Start = std::find(Canvas.Calls.begin(), Canvas.Calls.end(), Frame);
  return {Start, Canvas.Calls.end()};
}

std::size_t CountStartingWith(const std::vector<std::string>& Calls, const std::string& Prefix) {
  return static_cast<std::size_t>(
      std::count_if(Calls.begin(), Calls.end(), [&](const std::string& C) { return C.starts_with(Prefix); }));
}

TEST_F(SceneMouseEdit, TheOverlayFramesTheSelectionWithItsHandlesAndShowsTheHelpText) {
  Canvas().Calls.clear();
  Frame();
  const std::vector<std::string> Overlay = OverlayCalls(Canvas());
  ASSERT_FALSE(Overlay.empty()) << "the selection box is drawn";
  // Two size handles and three rotation handles, each filled and outlined, the rotation
  // handles on their lines.
  EXPECT_EQ(CountStartingWith(Overlay, "FillCube"), 5u);
  EXPECT_EQ(CountStartingWith(Overlay, "DrawCube"), 6u);
  EXPECT_EQ(CountStartingWith(Overlay, "DrawLine"), 3u);
  std::vector<std::string> Text;
  std::copy_if(Overlay.begin(), Overlay.end(), std::back_inserter(Text),
               [](const std::string& C) { return C.starts_with("FillText"); });
  ASSERT_EQ(Text.size(), 3u);
  EXPECT_NE(Text[0].find("Alt+mouse - rotate scene"), std::string::npos) << Text[0];
  EXPECT_NE(Text[2].find("Hold Shift to use QE Menu"), std::string::npos) << Text[2];
  // A running drag shows its handle in the active colour; the root gets no frame.
  Press(Screen({0, -2.8f, 0, 1}));
  Canvas().Calls.clear();
  Frame();
  bool Active = false;
  for (const std::string& Call : Canvas().CallsStartingWith("FillCube"))
    Active = Active || Call.find(qeColorToText(DesignActiveColor)) != std::string::npos;
  EXPECT_TRUE(Active);
  Release(Screen({0, -2.8f, 0, 1}));
  Scene->SetSelected(World);
  Canvas().Calls.clear();
  Frame();
  EXPECT_TRUE(OverlayCalls(Canvas()).empty());
  EXPECT_EQ(Canvas().CallsStartingWith("FillText").size(), 3u);
}

TEST_F(SceneMouseEdit, CamerasShowOnlyRotationHandlesAndLayersOnlyTheYHandle) {
  auto* Lens = Make<TqeCamera>("Lens");
  std::vector<TqeDesignDrag> Shown;
  for (const TqeDesignHandle& H : TqeSceneMouseEdit::Handles(*Lens, 0.2f, 1.8f)) Shown.push_back(H.Drag);
  EXPECT_EQ(Shown,
            (std::vector<TqeDesignDrag>{TqeDesignDrag::RotateY, TqeDesignDrag::RotateX, TqeDesignDrag::RotateZ}));
  auto* Layer = Make<TqeTestBox>("Layer");
  Layer->SetProjection(TqeProjection::qeProjectionScreen);
  Shown.clear();
  for (const TqeDesignHandle& H : TqeSceneMouseEdit::Handles(*Layer, 3, 10)) Shown.push_back(H.Drag);
  EXPECT_EQ(Shown, (std::vector<TqeDesignDrag>{TqeDesignDrag::WidthDepth, TqeDesignDrag::WidthHeight,
                                               TqeDesignDrag::RotateY}));
}

}  // namespace
}  // namespace ko
