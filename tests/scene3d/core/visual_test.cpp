// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "scene3d/core/objects/qe_scene_objects.h"
#include "tests/scene3d/core/scene3d_test_setup.h"
#include "tests/support/scene3d/fake_scene_3d.h"
#include "vector/core/objects/object_stream.h"

namespace ko {
namespace {

// Compares only X, Y and Z, so points and directions whose W differs can still match.
void ExpectNear(const TqeVector& A, const TqeVector& B, float Tolerance = 1e-4f) {
  EXPECT_NEAR(A.X, B.X, Tolerance);
  EXPECT_NEAR(A.Y, B.Y, Tolerance);
  EXPECT_NEAR(A.Z, B.Z, Tolerance);
}

// Sizes and Align are set before SetParent. The edge and centre tests read the position as soon as
// this returns, with no Realign, so attaching the child is what lays it out.
TqeVisualObject* Child(TqeVisualObject* Parent, TqeAlign Align, float W, float H, float D) {
  auto* C = new TqeDummy(Parent);
  C->SetWidth(W);
  C->SetHeight(H);
  C->SetDepth(D);
  C->SetAlign(Align);
  C->SetParent(Parent);
  return C;
}

TEST(TqeVisualObject, RotationsTurnAboutTheCurrentAxisAndWrap) {
  TkoOwned<TqeVisualObject> O(new TqeVisualObject(nullptr));
  // Setting an angle turns the object by the difference from the old angle. 450 after 90 is a turn
  // of 360, which leaves the quaternion unchanged and reads back as 90.
  O->GetRotateAngle()->SetX(90);
  const TqeQuaternion After90 = O->GetQuaternion();
  O->GetRotateAngle()->SetX(450);
  EXPECT_EQ(O->GetQuaternion(), After90) << "450 after 90 turns by nothing";
  EXPECT_FLOAT_EQ(O->GetRotateAngle()->GetX(), 90);

  TkoOwned<TqeVisualObject> XY(new TqeVisualObject(nullptr)), YX(new TqeVisualObject(nullptr));
  XY->GetRotateAngle()->SetX(90);
  XY->GetRotateAngle()->SetY(90);
  YX->GetRotateAngle()->SetY(90);
  YX->GetRotateAngle()->SetX(90);
  // The point (0,0,1) with W 1 is moved by both turns, so the two different orders of turning put
  // it in clearly different places.
  const TqeVector P{0, 0, 1, 1};
  const TqeVector A = qeVectorTransform(P, XY->GetAbsoluteMatrix());
  const TqeVector B = qeVectorTransform(P, YX->GetAbsoluteMatrix());
  EXPECT_GT(qeVectorDistanceSquared(A, B), 0.5f) << "the order of turns matters";

  // With every angle back at 0 the quaternion is reset to the identity instead of piling up the
  // turns back.
  XY->GetRotateAngle()->SetX(0);
  XY->GetRotateAngle()->SetY(0);
  EXPECT_EQ(XY->GetQuaternion(), IdentityQuaternion) << "all angles back at 0 reset the rotation";
}

TEST(TqeVisualObject, MatricesNestAndConvert) {
  TkoOwned<TqeVisualObject> Parent(new TqeVisualObject(nullptr));
  auto* C = new TqeVisualObject(Parent.get());
  C->SetParent(Parent.get());
  Parent->GetPosition()->SetPoint({10, 0, 0});
  Parent->GetScale()->SetPoint({2, 2, 2});
  Parent->GetRotateAngle()->SetZ(90);
  C->GetPosition()->SetPoint({1, 0, 0});
  // The child's point (1, 0, 0) in the parent, scaled by 2 and turned by 90 degrees about Z.
  const TqeVector World = C->GetAbsolutePosition();
  // Worked through: the child's local (1,0,0) is scaled to (2,0,0), turned to (0,-2,0), then moved
  // by the parent's 10 on X, giving (10,-2,0).
  ExpectNear(World, {10, -2, 0, 1});
  // Mapping the child's own world position back into its local space gives its origin, so X and Y
  // are 0.
  const TqePoint Back = C->AbsoluteToLocal(qePointFromVector(World));
  EXPECT_NEAR(Back.X, 0, 1e-4);
  EXPECT_NEAR(Back.Y, 0, 1e-4);
  // With W 0 the vector is a direction, so the parent's move of 10 is left out: (1,0,0) is only
  // scaled and turned, to (0,-2,0).
  ExpectNear(C->LocalToAbsoluteVector({1, 0, 0, 0}), {0, -2, 0, 0});
}

// The absolute matrix of O computed afresh from the local matrices up the tree.
TqeMatrix FreshAbsolute(const TqeVisualObject& O) {
  // The object's own local matrix comes first, then each ancestor's in turn going up. Ancestors
  // with no visual part add nothing.
  TqeMatrix M = O.GetLocalMatrix();
  for (const TqeObject* P = O.GetParent(); P; P = P->GetParent())
    if (const TqeVisualObject* V = P->GetVisual()) M = qeMatrixMultiply(M, V->GetLocalMatrix());
  return M;
}

void ExpectAbsoluteFresh(TqeVisualObject& O) {
  // Fails on any of the 16 entries that differs by more than 1e-4, naming its row and column.
  const TqeMatrix Cached = O.GetAbsoluteMatrix(), Fresh = FreshAbsolute(O);
  for (int R = 0; R < 4; ++R)
    for (int C = 0; C < 4; ++C) EXPECT_NEAR(Cached.M[R][C], Fresh.M[R][C], 1e-4f) << "row " << R << ", column " << C;
}

// Adding a child touches only that child's matrices; every cached absolute matrix in the
// tree must still equal one computed afresh, whatever was read before.
TEST(TqeVisualObject, AddingChildrenKeepsEveryAbsoluteMatrixRight) {
  TkoOwned<TqeVisualObject> Root(new TqeVisualObject(nullptr)), Elsewhere(new TqeVisualObject(nullptr));
  // Parent sits under Root, which is moved, while Parent itself is moved, turned about two axes
  // and scaled unevenly, so any stale factor in a cached matrix shows up.
  auto* Parent = new TqeVisualObject(Root.get());
  Parent->SetParent(Root.get());
  Root->GetPosition()->SetPoint({-3, 1, 0});
  Parent->GetPosition()->SetPoint({10, 2, -1});
  Parent->GetRotateAngle()->SetZ(30);
  Parent->GetRotateAngle()->SetX(45);
  Parent->GetScale()->SetPoint({2, 1, 0.5f});
  Elsewhere->GetPosition()->SetPoint({100, 0, 0});
  Elsewhere->GetRotateAngle()->SetY(90);
  ExpectAbsoluteFresh(*Parent);  // cached before any child comes

  struct Case {
    const char* Name;
    bool CachedUnderAnotherParent;  // read while it stood under Elsewhere
    bool WithGrandchild;
  };
  // The four cases cover a fresh child and a moved one, each with and without a grandchild.
  const Case Cases[] = {{"new", false, false},
                        {"moved in", true, false},
                        {"moved in with its own child", true, true},
                        {"new with its own child", false, true}};
  std::vector<TqeVisualObject*> Added;
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    auto* Child = new TqeVisualObject(nullptr);
    // Y is the number of objects added so far, so each child stands at a different place.
    Child->GetPosition()->SetPoint({1, static_cast<float>(Added.size()), 2});
    Child->GetRotateAngle()->SetY(20);
    TqeVisualObject* Grandchild = nullptr;
    if (C.WithGrandchild) {
      Grandchild = new TqeVisualObject(nullptr);
      Grandchild->GetPosition()->SetPoint({0, 3, 0});
      // The grandchild is attached while Child has no parent, so its matrix depends only on
      // Child's until Child is moved.
      Grandchild->SetParent(Child);
    }
    if (C.CachedUnderAnotherParent) {
      Child->SetParent(Elsewhere.get());
      // Reading the deepest object fills its cache, and that of everything above it, under
      // Elsewhere. Moving Child to Parent must replace those values.
      ExpectAbsoluteFresh(Grandchild ? *Grandchild : *Child);
    }
    Child->SetParent(Parent);
    Added.push_back(Child);
    if (Grandchild) Added.push_back(Grandchild);
    // Every object added so far is checked again, not only the new one, so a change that wrongly
    // reached its siblings would fail here.
    for (std::size_t I = 0; I < Added.size(); ++I) {
      SCOPED_TRACE(I);
      ExpectAbsoluteFresh(*Added[I]);
    }
    ExpectAbsoluteFresh(*Parent);
  }
  // Moving the parent afterwards still reaches every child.
  Parent->GetRotateAngle()->SetY(60);
  Root->GetPosition()->SetX(7);
  for (TqeVisualObject* O : Added) ExpectAbsoluteFresh(*O);
}

TEST(TqeVisualObject, NewObjectsStoreNoRotationAndReadTheirQuaternionBack) {
  RegisterScene3DTestClasses();
  TkoOwned<TqeVisualObject> O(new TqeVisualObject(nullptr));
  // A new object writes no properties, so an identity rotation is not stored.
  EXPECT_TRUE(WriteComponentRecord(*O).Properties.empty());
  O->GetRotateAngle()->SetZ(30);
  const TkoStreamComponent Record = WriteComponentRecord(*O);
  TkoOwned<TqeVisualObject> Read(new TqeVisualObject(nullptr));
  // Read is put into its loading state before ReadRoot applies the record.
  Read->BeginLoading();
  TkoObjectReader({}).ReadRoot(*Read, Record);
  // A turn about Z leaves the quaternion's X and Y at 0, so W and Z carry the whole rotation.
  EXPECT_NEAR(Read->GetQuaternion().W, O->GetQuaternion().W, 1e-5);
  EXPECT_NEAR(Read->GetQuaternion().Vector.Z, O->GetQuaternion().Vector.Z, 1e-5);
  ExpectNear(qeVectorTransform({1, 0, 0, 1}, Read->GetAbsoluteMatrix()),
             qeVectorTransform({1, 0, 0, 1}, O->GetAbsoluteMatrix()));
}

TEST(TqeVisualObject, OpacityIsClampedAndCachedThroughParents) {
  TkoOwned<TqeVisualObject> Parent(new TqeVisualObject(nullptr));
  auto* C = new TqeVisualObject(Parent.get());
  C->SetParent(Parent.get());
  // Opacity is clamped: 1.5 reads as 1, and NaN reads as 0.
  C->SetOpacity(1.5f);
  EXPECT_EQ(C->GetOpacity(), 1);
  C->SetOpacity(NAN);
  EXPECT_EQ(C->GetOpacity(), 0);
  C->SetOpacity(0.5f);
  Parent->SetOpacity(0.5f);
  // The absolute opacity multiplies the object's own by its parent's: 0.5 × 0.5 = 0.25.
  EXPECT_FLOAT_EQ(C->GetAbsoluteOpacity(), 0.25f);
}

TEST(TqeVisualObject, NegativeSizesMirrorOnlyWhileDesigning) {
  TkoOwned<TqeFakeScene> Scene(new TqeFakeScene);
  auto* O = new TqeVisualObject(Scene.get());
  Scene->AddRoot(O);
  // Outside design mode a negative width is kept as given. In design mode the width is made
  // positive and the sign moves to the scale's X.
  O->SetWidth(-2);
  EXPECT_EQ(O->GetWidth(), -2);
  Scene->Designing = true;
  O->SetWidth(-3);
  EXPECT_EQ(O->GetWidth(), 3);
  EXPECT_EQ(O->GetScale()->GetX(), -1);
}

TEST(TqeVisualObject, VisibilityRepaintsAndTriggersOnlyWhenShown) {
  TkoOwned<TqeFakeScene> Scene(new TqeFakeScene);
  auto* O = new TqeVisualObject(Scene.get());
  Scene->AddRoot(O);
  const int Before = Scene->Invalidations;
  // While the object is hidden, neither hiding it nor moving it asks the scene to invalidate. Once
  // it is shown, a move does.
  O->SetVisible(false);
  EXPECT_EQ(Scene->Invalidations, Before);
  O->GetPosition()->SetX(1);
  EXPECT_EQ(Scene->Invalidations, Before) << "an invisible object asks for no frame";
  O->SetVisible(true);
  O->GetPosition()->SetX(2);
  EXPECT_GT(Scene->Invalidations, Before);
  // In real-time mode a move adds no invalidation.
  Scene->RealTime = true;
  const int InRealTime = Scene->Invalidations;
  O->GetPosition()->SetX(3);
  EXPECT_EQ(Scene->Invalidations, InRealTime) << "a real-time scene draws on its own loop";
}

TEST(TqeVisualObjectAlign, TopThenClientInATenHighBox) {
  TkoOwned<TqeVisualObject> P(new TqeVisualObject(nullptr));
  P->SetWidth(10);
  P->SetHeight(10);
  P->SetDepth(4);
  auto* Upper = Child(P.get(), TqeAlign::qeTop, 2, 1, 1);
  auto* Lower = Child(P.get(), TqeAlign::qeTop, 2, 1, 1);
  auto* Fill = Child(P.get(), TqeAlign::qeClient, 1, 1, 1);
  // Moving a child does not lay out again: the next layout takes them by Y.
  Upper->GetPosition()->SetY(3);
  Lower->GetPosition()->SetY(1);
  // Worked through: the box's top edge is at -5. Top children are taken in order of Y, so Lower (Y
  // 1) spans -5..-4 with centre -4.5, and Upper spans -4..-3 with centre -3.5. The client child
  // fills -3..5: height 8, centre 1.
  P->Realign();
  EXPECT_FLOAT_EQ(Lower->GetPosition()->GetY(), -4.5f);
  EXPECT_FLOAT_EQ(Upper->GetPosition()->GetY(), -3.5f);
  EXPECT_FLOAT_EQ(Upper->GetWidth(), 10);
  EXPECT_FLOAT_EQ(Upper->GetDepth(), 4) << "the top children take the full depth";
  EXPECT_FLOAT_EQ(Fill->GetHeight(), 8);
  EXPECT_FLOAT_EQ(Fill->GetDepth(), 4);
  // Laid out with its new size on the first pass: the client child fills the rest.
  EXPECT_FLOAT_EQ(Fill->GetPosition()->GetY(), 1);
  EXPECT_FLOAT_EQ(Fill->GetPosition()->GetX(), 0);
  EXPECT_FLOAT_EQ(Fill->GetPosition()->GetZ(), 0);
}

TEST(TqeVisualObjectAlign, EdgesCentreCornersAndScale) {
  struct Case {
    TqeAlign Align;
    float W, H;
    TqePoint Position;
    float NewW, NewH;
  };
  // A parent 10 wide, 6 high, 2 deep; children 2 x 2 x 2 at the origin.
  const Case Cases[] = {
      {TqeAlign::qeLeft, 2, 2, {-4, 0, 0}, 2, 6},   {TqeAlign::qeRight, 2, 2, {4, 0, 0}, 2, 6},
      {TqeAlign::qeBottom, 2, 2, {0, 2, 0}, 10, 2}, {TqeAlign::qeMostLeft, 2, 2, {-4, 0, 0}, 2, 6},
      {TqeAlign::qeClient, 2, 2, {0, 0, 0}, 10, 6}, {TqeAlign::qeContents, 2, 2, {0, 0, 0}, 10, 6},
      {TqeAlign::qeCenter, 2, 2, {0, 0, 0}, 2, 2},  {TqeAlign::qeCenter, 3, 1, {0, 0, 0}, 3, 1},
  };
  for (const Case& C : Cases) {
    TkoOwned<TqeVisualObject> P(new TqeVisualObject(nullptr));
    P->SetWidth(10);
    P->SetHeight(6);
    P->SetDepth(2);
    TqeVisualObject* K = Child(P.get(), C.Align, C.W, C.H, 2);
    // The label is looked up in TqeAlignNames by the enum's value.
    const std::string Label(TqeAlignNames[static_cast<int>(C.Align)]);
    EXPECT_FLOAT_EQ(K->GetPosition()->GetX(), C.Position.X) << Label;
    EXPECT_FLOAT_EQ(K->GetPosition()->GetY(), C.Position.Y) << Label;
    EXPECT_FLOAT_EQ(K->GetPosition()->GetZ(), C.Position.Z) << Label;
    EXPECT_FLOAT_EQ(K->GetWidth(), C.NewW) << Label;
    EXPECT_FLOAT_EQ(K->GetHeight(), C.NewH) << Label;
  }
}

TEST(TqeVisualObjectAlign, CentreHonoursPaddingByTheChildsCentre) {
  TkoOwned<TqeVisualObject> P(new TqeVisualObject(nullptr));
  P->SetWidth(10);
  P->SetHeight(10);
  TqeVisualObject* K = Child(P.get(), TqeAlign::qeNone, 2, 2, 1);
  K->GetPadding()->SetRect({2, 0, 0, 0});
  K->SetAlign(TqeAlign::qeCenter);
  // The outer box (4 wide) is centred: it spans -2..2, the child 0..2 within it.
  EXPECT_FLOAT_EQ(K->GetPosition()->GetX(), 1);
  EXPECT_FLOAT_EQ(K->GetPosition()->GetY(), 0);
}

TEST(TqeVisualObjectAlign, CornersFollowGrowthAndScaleStretches) {
  TkoOwned<TqeVisualObject> P(new TqeVisualObject(nullptr));
  P->SetWidth(2);
  P->SetHeight(2);
  P->SetDepth(2);
  TqeVisualObject* Corner = Child(P.get(), TqeAlign::qeTopRight, 1, 1, 1);
  TqeVisualObject* Scaled = Child(P.get(), TqeAlign::qeScale, 1, 1, 1);
  Corner->GetPosition()->SetPoint({0.5f, -0.5f, 0});
  Scaled->GetPosition()->SetPoint({0.5f, 0, 0});
  // Worked through: the parent grows from 2 to 4. The top-right corner moves from (1,-1) to
  // (2,-2), and Corner keeps its offset from it, ending at (1.5,-1.5). Scale doubles Scaled's X
  // from 0.5 to 1 and its width from 1 to 2.
  P->SetWidth(4);
  P->SetHeight(4);
  EXPECT_FLOAT_EQ(Corner->GetPosition()->GetX(), 1.5f);
  EXPECT_FLOAT_EQ(Corner->GetPosition()->GetY(), -1.5f);
  EXPECT_FLOAT_EQ(Scaled->GetPosition()->GetX(), 1);
  EXPECT_FLOAT_EQ(Scaled->GetWidth(), 2);
}

TEST(TqeVisualObjectAlign, TinyObjectsLayOutNothing) {
  TkoOwned<TqeVisualObject> P(new TqeVisualObject(nullptr));
  P->SetWidth(0.1f);
  // Under a parent only 0.1 wide, the client child keeps its width of 1 instead of being laid out.
  TqeVisualObject* K = Child(P.get(), TqeAlign::qeClient, 1, 1, 1);
  EXPECT_EQ(K->GetWidth(), 1);
}

// A screen layer as the layer classes make them.
class TTestLayer : public TqeVisualObject {
 public:
  // IsLayer says yes, and GetLayerAlign returns the public field, so each test layer chooses its
  // own alignment.
  static const TkoClassInfo ClassInfo;
  const TkoClassInfo& GetClassInfo() const override { return ClassInfo; }
  explicit TTestLayer(TkoComponent* Owner) : TqeVisualObject(Owner) {}
  bool IsLayer() const override { return true; }
  TqeLayerAlign GetLayerAlign() const override { return LayerAlign; }
  TqeLayerAlign LayerAlign = TqeLayerAlign::qeLayerNone;
};
// Registered with TqeVisualObject as its base and an empty property list.
const TkoClassInfo TTestLayer::ClassInfo = DefineClass<TTestLayer, TqeVisualObject>("TTestLayer", {});

TEST(TqeVisualObjectAlign, ScreenLayersShareTheScenesPixels) {
  TkoOwned<TqeFakeScene> Scene(new TqeFakeScene(800, 600));
  auto* Root = new TqeVisualObject(Scene.get());
  Scene->AddRoot(Root);
  Root->SetProjection(TqeProjection::qeProjectionScreen);
  const auto Layer = [&](TqeLayerAlign Align, float W, float H) {
    auto* L = new TTestLayer(Scene.get());
    L->SetWidth(W);
    L->SetHeight(H);
    L->LayerAlign = Align;
    // Each layer is attached last, after its size and alignment are set.
    L->SetParent(Root);
    return L;
  };
  TTestLayer* Client = Layer(TqeLayerAlign::qeLayerClient, 10, 10);
  TTestLayer* Left = Layer(TqeLayerAlign::qeLayerMostLeft, 100, 10);
  TTestLayer* Top = Layer(TqeLayerAlign::qeLayerMostTop, 10, 50);
  EXPECT_EQ(Client->GetProjection(), TqeProjection::qeProjectionScreen) << "a screen parent passes its projection on";
  // Worked through in pixels, positions being centres: MostTop goes first despite being attached
  // last, taking 800 × 50 at (400,25). MostLeft takes 100 × 550 below it, at (50,325). Client
  // fills 700 × 550, at (100 + 350, 325) = (450,325).
  Root->Realign();
  EXPECT_FLOAT_EQ(Top->GetWidth(), 800);
  EXPECT_FLOAT_EQ(Top->GetPosition()->GetX(), 400);
  EXPECT_FLOAT_EQ(Top->GetPosition()->GetY(), 25);
  EXPECT_FLOAT_EQ(Left->GetHeight(), 550);
  EXPECT_FLOAT_EQ(Left->GetPosition()->GetX(), 50);
  EXPECT_FLOAT_EQ(Left->GetPosition()->GetY(), 325);
  EXPECT_FLOAT_EQ(Client->GetWidth(), 700);
  EXPECT_FLOAT_EQ(Client->GetHeight(), 550);
  EXPECT_FLOAT_EQ(Client->GetPosition()->GetX(), 450);
  EXPECT_FLOAT_EQ(Client->GetPosition()->GetY(), 325);
}

}  // namespace
}  // namespace ko
