// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <functional>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include "tests/support/class_round_trip.h"
#include "tests/vector/core/visual/visual_test_objects.h"
#include "vector/core/base/errors.h"
#include "vector/core/base/text_forms.h"
#include "vector/core/objects/class_registry.h"
#include "vector/core/objects/object_stream.h"
#include "vector/core/streams/stream_text.h"
#include "vector/core/visual/effect.h"
#include "vector/core/visual/visual_object.h"

namespace ko {
namespace {

using test::MatrixNear;
using test::RectNear;
using test::TVisualHost;

using TVisual = TkoOwned<TkoVisualObject>;

TkoVisualObject* NewObject(float X, float Y, float Width, float Height, TkoObject* Parent = nullptr) {
  auto* O = new TkoVisualObject(nullptr);
  O->SetSizeNoUpdate(Width, Height);
  O->GetPosition()->SetPoint({X, Y});
  if (Parent) O->SetParent(Parent);
  return O;
}

// Scrolls its children 30 to the left, as a scrolling container does.
class TScrolledObject : public TkoVisualObject {
 public:
  using TkoVisualObject::TkoVisualObject;
  TkoMatrix GetChildrenMatrix() override { return {1, 0, 0, 0, 1, 0, -30, 0, 1}; }
};

// Grows to 30 units high whenever it realigns.
class TGrowingChild : public TkoVisualObject {
 public:
  using TkoVisualObject::TkoVisualObject;
  void Realign() override {
    TkoVisualObject::Realign();
    SetHeight(30);
  }
};

// --- construction and streaming ---

TEST(TkoVisualObject, ANewObjectIs50By50AtTheOriginWithFullOpacity) {
  const TVisual O(new TkoVisualObject(nullptr));
  EXPECT_EQ(O->GetWidth(), 50);
  EXPECT_EQ(O->GetHeight(), 50);
  EXPECT_EQ(O->GetPosition()->GetPoint(), (TkoPoint{0, 0}));
  EXPECT_EQ(O->GetScale()->GetPoint(), (TkoPoint{1, 1}));
  EXPECT_EQ(O->GetRotateCenter()->GetPoint(), (TkoPoint{0.5f, 0.5f}));
  EXPECT_EQ(O->GetOpacity(), 1);
  EXPECT_TRUE(O->IsVisual());
  EXPECT_EQ(O->AsVisualObject(), O.get());
}

TEST(TkoVisualObject, PublishedPropertiesSurviveAStreamRoundTrip) {
  ExpectPublishedPropertiesRoundTrip(TkoVisualObject::ClassInfo);
  ExpectPublishedPropertiesRoundTrip(TkoEffect::ClassInfo);
}

// Position, Scale, RotateCenter, Margins and Padding are made on first use: an object
// that never made them writes what one holding them at their defaults writes, and a
// stream that sets them makes them.
TEST(TkoVisualObject, PartsNotYetMadeStreamAsTheirDefaults) {
  RegisterClass(TkoVisualObject::ClassInfo);
  const TVisual Fresh(new TkoVisualObject(nullptr)), Asked(new TkoVisualObject(nullptr));
  Asked->GetPosition();
  Asked->GetScale();
  Asked->GetRotateCenter();
  Asked->GetMargins();
  Asked->GetPadding();
  const auto Text = [](TkoVisualObject& O) { return WriteTextComponentStream(WriteComponentRecord(O)); };
  EXPECT_EQ(Text(*Fresh), Text(*Asked));
  EXPECT_EQ(Fresh->GetLocalMatrix(), Asked->GetLocalMatrix());
  Asked->GetPosition()->SetPoint({7, 8});
  Asked->GetScale()->SetPoint({2, 3});
  Asked->GetRotateCenter()->SetPoint({0, 1});
  Asked->GetMargins()->SetLeft(5);
  Asked->GetPadding()->SetBottom(6);
  TkoObjectReader({}).ReadRoot(*Fresh, ReadTextComponentStream(Text(*Asked)));
  EXPECT_EQ(Fresh->GetPositionPoint(), (TkoPoint{7, 8}));
  EXPECT_EQ(Fresh->GetScalePoint(), (TkoPoint{2, 3}));
  EXPECT_EQ(Fresh->GetRotateCenterPoint(), (TkoPoint{0, 1}));
  EXPECT_EQ(Fresh->GetMarginsRect(), (TkoRect{5, 0, 0, 0}));
  EXPECT_EQ(Fresh->GetPaddingRect(), (TkoRect{0, 0, 0, 6}));
  EXPECT_EQ(Text(*Fresh), Text(*Asked));
}

TEST(TkoVisualObject, ALoadedTreeIsLaidOutOnceItIsComplete) {
  // Plain visual objects are not registered at start-up; shapes and controls are.
  RegisterClass(TkoVisualObject::ClassInfo);
  const TVisual Parent(new TkoVisualObject(nullptr));
  TkoObjectReader({}).ReadRoot(*Parent, ReadTextComponentStream("object TkoVisualObject\n"
                                                                "  Width = 200\n"
                                                                "  Height = 100\n"
                                                                "  object TkoVisualObject\n"
                                                                "    Align = maClient\n"
                                                                "    Padding.Rect = '(5,5,5,5)'\n"
                                                                "  end\n"
                                                                "end\n"));
  ASSERT_EQ(Parent->GetChildrenCount(), 1);
  const TkoVisualObject* Child = Parent->GetChild(0)->AsVisualObject();
  EXPECT_EQ(Child->GetPosition()->GetPoint(), (TkoPoint{5, 5}));
  EXPECT_EQ(Child->GetWidth(), 190);
  EXPECT_EQ(Child->GetHeight(), 90);
  EXPECT_EQ(Parent->GetLastWidth(), 200);
  EXPECT_EQ(Parent->GetTabList(), (std::vector<TkoVisualObject*>{const_cast<TkoVisualObject*>(Child)}));
}

TEST(TkoVisualObject, GeometrySettersIgnoreValuesThatAreNotFinite) {
  constexpr float NaN = std::numeric_limits<float>::quiet_NaN();
  constexpr float Inf = std::numeric_limits<float>::infinity();
  const std::function<void(TkoVisualObject&)> Changes[] = {
      [](TkoVisualObject& O) { O.SetWidth(NaN); },
      [](TkoVisualObject& O) { O.SetHeight(-Inf); },
      [](TkoVisualObject& O) { O.SetRotateAngle(Inf); },
      [](TkoVisualObject& O) { O.SetBounds(NaN, 0, 10, 10); },
      [](TkoVisualObject& O) {
        O.SetBoundsRect({0, 0, Inf, 10});
      },
      [](TkoVisualObject& O) { O.SetSizeNoUpdate(NaN, 5); },
      [](TkoVisualObject& O) { O.GetPosition()->SetX(NaN); },
      [](TkoVisualObject& O) {
        O.GetPosition()->SetPoint({0, Inf});
      },
      [](TkoVisualObject& O) { O.GetScale()->SetY(NaN); },
      [](TkoVisualObject& O) { O.GetRotateCenter()->SetX(Inf); },
      [](TkoVisualObject& O) { O.GetMargins()->SetLeft(NaN); },
      [](TkoVisualObject& O) {
        O.GetPadding()->SetRect({0, NaN, 0, 0});
      },
  };
  for (size_t I = 0; I < std::size(Changes); ++I) {
    SCOPED_TRACE(I);
    TkoOwned<TVisualHost> Host(new TVisualHost);
    TkoVisualObject* Root = NewObject(0, 0, 100, 100);
    TkoVisualObject* Child = NewObject(10, 20, 30, 40, Root);
    Child->SetAlign(TkoAlign::maTop);
    Host->AddObject(Root);
    const TkoRect Before = Child->GetAbsoluteRect();
    Host->UpdateRects.clear();
    Changes[I](*Root);
    Changes[I](*Child);
    EXPECT_EQ(Child->GetAbsoluteRect(), Before);
    for (const TkoRect& R : Host->UpdateRects) EXPECT_TRUE(AllFinite({R.Left, R.Top, R.Right, R.Bottom}));
  }
}

TEST(TkoVisualObject, AStreamWithASizeOrAngleThatIsNotFiniteIsRefused) {
  RegisterClass(TkoVisualObject::ClassInfo);
  // (Points and rectangles are texts, whose numbers are finite or unreadable.)
  for (const char* Line : {"Width = 1e40", "Height = -1e300", "RotateAngle = 1e39"}) {
    SCOPED_TRACE(Line);
    const TVisual Object(new TkoVisualObject(nullptr));
    EXPECT_THROW(TkoObjectReader({}).ReadRoot(
                     *Object, ReadTextComponentStream(std::string("object TkoVisualObject\n  ") + Line + "\nend\n")),
                 EReadError);
    EXPECT_EQ(Object->GetWidth(), 50);
    EXPECT_EQ(Object->GetHeight(), 50);
    EXPECT_EQ(Object->GetRotateAngle(), 0);
  }
}

TEST(TkoVisualObject, TriggersSeeTheStatePropertiesAsReadOnlyBooleans) {
  for (const char* Name : {"IsVisible", "IsMouseOver", "IsFocused", "IsDragOver"}) {
    SCOPED_TRACE(Name);
    const TkoPropInfo* P = TkoVisualObject::ClassInfo.FindProperty(Name);
    ASSERT_NE(P, nullptr);
    EXPECT_EQ(P->Kind, TkoPropKind::Boolean);
    EXPECT_FALSE(P->Set);
  }
}

// --- matrices ---

TEST(TkoVisualObject, TheLocalMatrixRotatesAboutTheCentreThenScalesThenMoves) {
  struct Case {
    const char* Name;
    TkoPoint Position, Scale, Center;
    float Angle;
    TkoMatrix Expected;
  };
  // 100 x 50 objects; row vectors, translation in the last row.
  const Case Cases[] = {
      {"no rotation", {10, 20}, {2, 3}, {0.5f, 0.5f}, 0, {2, 0, 0, 0, 3, 0, 10, 20, 1}},
      // About (50, 25): T(-50,-25) R90 T(50,25) = [0,1;-1,0] moved by (75,-25).
      {"90 about the centre", {0, 0}, {1, 1}, {0.5f, 0.5f}, 90, {0, 1, 0, -1, 0, 0, 75, -25, 1}},
      // The same, scaled by 2 and moved by (10, 20): (75,-25)*2 + (10,20) = (160,-30).
      {"90, scaled and moved", {10, 20}, {2, 2}, {0.5f, 0.5f}, 90, {0, 2, 0, -2, 0, 0, 160, -30, 1}},
      // About the top-left corner: R180 alone, then moved.
      {"180 about the corner", {10, 20}, {1, 1}, {0, 0}, 180, {-1, 0, 0, 0, -1, 0, 10, 20, 1}},
      // T(-50,-25) R-90 = [0,-1;1,0] moved by (-25,50), then by (50,25).
      {"-90 about the centre", {0, 0}, {1, 1}, {0.5f, 0.5f}, -90, {0, -1, 0, 1, 0, 0, 25, 75, 1}},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    const TVisual O(NewObject(0, 0, 100, 50));
    O->GetRotateCenter()->SetPoint(C.Center);
    O->GetScale()->SetPoint(C.Scale);
    O->GetPosition()->SetPoint(C.Position);
    O->SetRotateAngle(C.Angle);
    EXPECT_TRUE(MatrixNear(O->GetLocalMatrix(), C.Expected));
    EXPECT_TRUE(MatrixNear(O->GetAbsoluteMatrix(), C.Expected));  // a root: the same
  }
}

TEST(TkoVisualObject, RotatingAboutTheCentreKeepsTheCentreInPlace) {
  const TVisual O(NewObject(0, 0, 100, 50));
  O->SetRotateAngle(90);
  const TkoPoint Centre = O->LocalToAbsolute({50, 25});
  const TkoPoint Corner = O->LocalToAbsolute({0, 0});
  EXPECT_NEAR(Centre.X, 50, 1e-4);
  EXPECT_NEAR(Centre.Y, 25, 1e-4);
  EXPECT_NEAR(Corner.X, 75, 1e-4);
  EXPECT_NEAR(Corner.Y, -25, 1e-4);
}

TEST(TkoVisualObject, TheRotationAngleIsFolded) {
  struct Case {
    float Set, Stored;
  };
  const Case Cases[] = {{450, 90}, {-190, 170}, {720, 0}, {-180, -180}, {45, 45}};
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Set);
    const TVisual O(new TkoVisualObject(nullptr));
    O->SetRotateAngle(C.Set);
    EXPECT_FLOAT_EQ(O->GetRotateAngle(), C.Stored);
  }
}

TEST(TkoVisualObject, AbsoluteMatrixAndConversionsUnderAScaledParent) {
  const TVisual Parent(NewObject(100, 50, 200, 200));
  Parent->GetScale()->SetPoint({2, 2});
  TkoVisualObject* Child = NewObject(10, 5, 50, 50, Parent.get());
  Child->GetScale()->SetPoint({1, 3});

  // 1. Child local [1,0;0,3] at (10,5), then the parent's [2,0;0,2] at (100,50).
  EXPECT_TRUE(MatrixNear(Child->GetAbsoluteMatrix(), {2, 0, 0, 0, 6, 0, 120, 60, 1}));
  EXPECT_EQ(Child->GetAbsoluteScale(), (TkoPoint{2, 6}));
  EXPECT_EQ(Child->LocalToAbsolute({1, 1}), (TkoPoint{122, 66}));
  EXPECT_EQ(Child->AbsoluteToLocal({122, 66}), (TkoPoint{1, 1}));
  // Directions do not move.
  const TkoVector Direction = Child->LocalToAbsoluteVector({1, 1, 0});
  EXPECT_EQ((TkoPoint{Direction.X, Direction.Y}), (TkoPoint{2, 6}));
  const TkoVector Back = Child->AbsoluteToLocalVector({2, 6, 0});
  EXPECT_EQ((TkoPoint{Back.X, Back.Y}), (TkoPoint{1, 1}));
  // (0,0)-(50,50) maps to (120,60)-(220,360).
  EXPECT_EQ(Child->GetAbsoluteRect(), (TkoRect{120, 60, 220, 360}));
  // Rotation and scale play no part in the parented rectangle.
  EXPECT_EQ(Child->GetParentedRect(), (TkoRect{10, 5, 60, 55}));

  // 2. Moving the parent moves the child.
  Parent->GetPosition()->SetX(200);
  EXPECT_TRUE(MatrixNear(Child->GetAbsoluteMatrix(), {2, 0, 0, 0, 6, 0, 220, 60, 1}));
}

TEST(TkoVisualObject, AbsoluteMatrixAndConversionsUnderARotatedParent) {
  const TVisual Parent(NewObject(0, 0, 100, 50));
  Parent->SetRotateAngle(90);
  TkoVisualObject* Child = NewObject(10, 0, 50, 50, Parent.get());

  // (10,0) through the parent's [0,1;-1,0] + (75,-25) gives (75,-15).
  EXPECT_TRUE(MatrixNear(Child->GetAbsoluteMatrix(), {0, 1, 0, -1, 0, 0, 75, -15, 1}));
  // Corners (0,0), (0,50), (50,50), (50,0) go to (75,-15), (25,-15), (25,35), (75,35).
  EXPECT_TRUE(RectNear(Child->GetAbsoluteRect(), {25, -15, 75, 35}));
  const TkoPoint Local = Child->AbsoluteToLocal({25, 35});
  EXPECT_NEAR(Local.X, 50, 1e-4);
  EXPECT_NEAR(Local.Y, 50, 1e-4);
}

TEST(TkoVisualObject, TheChildrenMatrixLiesBetweenAParentAndItsChildren) {
  const TkoOwned<TScrolledObject> Parent(new TScrolledObject(nullptr));
  Parent->GetPosition()->SetPoint({100, 50});
  TkoVisualObject* Child = NewObject(10, 5, 50, 50, Parent.get());
  // (10,5), scrolled by (-30,0), then (100,50).
  EXPECT_TRUE(MatrixNear(Child->GetAbsoluteMatrix(), {1, 0, 0, 0, 1, 0, 80, 55, 1}));
}

// --- size and bounds ---

TEST(TkoVisualObject, SetBoundsRectKeepsTheRotationCentreWhereTheRectanglePutsIt) {
  struct Case {
    const char* Name;
    TkoPoint Scale;
    TkoRect R;
    float Width, Height;
    TkoPoint Position, NewScale;
  };
  // The object is at (10, 20) and 50 x 50.
  const Case Cases[] = {
      // Centre (15,20) local, (25,40) in the parent; minus half the new size.
      {"inside", {1, 1}, {5, 5, 25, 35}, 20, 30, {15, 25}, {1, 1}},
      // A reversed rectangle: width -20 at (25,40) gives X 35, then the object mirrors.
      {"reversed", {1, 1}, {25, 5, 5, 35}, 20, 30, {35, 25}, {-1, 1}},
      // Centre (5,5) local is (20,30) in the parent; minus 0.5 * 2 * 10.
      {"scaled", {2, 2}, {0, 0, 10, 10}, 10, 10, {10, 20}, {2, 2}},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    const TVisual O(NewObject(10, 20, 50, 50));
    O->GetScale()->SetPoint(C.Scale);
    O->SetBoundsRect(C.R);
    EXPECT_EQ(O->GetWidth(), C.Width);
    EXPECT_EQ(O->GetHeight(), C.Height);
    EXPECT_EQ(O->GetPosition()->GetPoint(), C.Position);
    EXPECT_EQ(O->GetScale()->GetPoint(), C.NewScale);
  }
}

TEST(TkoVisualObject, ANegativeSizeMirrorsTheObjectOnlyWhileTheHostDesigns) {
  struct Case {
    bool Designing;
    float Width, ScaleX, Height, ScaleY;
  };
  const Case Cases[] = {{true, 30, -1, 20, -1}, {false, -30, 1, -20, 1}};
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Designing ? "designing" : "running");
    const TkoOwned<TVisualHost> Host(new TVisualHost);
    Host->Designing = C.Designing;
    TkoVisualObject* O = NewObject(0, 0, 50, 50);
    Host->AddObject(O);
    O->SetWidth(-30);
    O->SetHeight(-20);
    EXPECT_EQ(O->GetWidth(), C.Width);
    EXPECT_EQ(O->GetScale()->GetX(), C.ScaleX);
    EXPECT_EQ(O->GetHeight(), C.Height);
    EXPECT_EQ(O->GetScale()->GetY(), C.ScaleY);
  }
}

// --- alignment ---

struct AlignCase {
  TkoAlign Align;
  TkoRect Padding;
  float ChildWidth;
  TkoRect Expected;  // Position.X, Position.Y, Width, Height
};

std::string AlignName(TkoAlign A) { return std::string(EnumNames(A)[static_cast<size_t>(A)]); }

TEST(TkoVisualObject, RealignPlacesAChildByItsAlignMarginsAndPadding) {
  // The parent is 200 x 100 with margins (10,5,10,5): the free space is (10,5)-(190,95),
  // 180 x 90. The child is 50 high at (30, 40).
  constexpr TkoRect P{2, 3, 4, 6};  // a 50 x 50 child is 56 x 59 with it
  const AlignCase Cases[] = {
      {TkoAlign::maNone, P, 50, {30, 40, 50, 50}},
      {TkoAlign::maTopLeft, P, 50, {30, 40, 50, 50}},  // never moved
      {TkoAlign::maTop, P, 50, {12, 8, 174, 50}},      // the free width, its own height
      {TkoAlign::maMostTop, P, 50, {12, 8, 174, 50}},
      {TkoAlign::maBottom, P, 50, {12, 39, 174, 50}},  // 95 - 59 = 36, then the padding
      {TkoAlign::maMostBottom, P, 50, {12, 39, 174, 50}},
      {TkoAlign::maLeft, P, 50, {12, 8, 50, 81}},  // its own width, the free height
      {TkoAlign::maMostLeft, P, 50, {12, 8, 50, 81}},
      {TkoAlign::maRight, P, 50, {136, 8, 50, 81}},  // 190 - 56 = 134, then the padding
      {TkoAlign::maMostRight, P, 50, {136, 8, 50, 81}},
      // 20 wide with padding (5,0,5,0): takes 30 from the right and sits at 190 - 30 + 5.
      {TkoAlign::maRight, {5, 0, 5, 0}, 20, {165, 5, 20, 90}},
      {TkoAlign::maClient, P, 50, {12, 8, 174, 81}},
      {TkoAlign::maHorizontal, P, 50, {12, 40, 174, 50}},  // keeps its Y
      {TkoAlign::maVertical, P, 50, {30, 8, 50, 81}},      // keeps its X
      {TkoAlign::maContents, P, 50, {2, 3, 194, 91}},      // the whole parent, margins ignored
      // 10 + trunc((180 - 56) / 2) = 72 and 5 + trunc((90 - 59) / 2) = 20, then the padding.
      {TkoAlign::maCenter, P, 50, {74, 23, 50, 50}},
      {TkoAlign::maHorzCenter, P, 50, {74, 8, 50, 81}},
      {TkoAlign::maVertCenter, P, 50, {12, 23, 174, 50}},
      // The parent's size has not changed since the last realign: these stay.
      {TkoAlign::maTopRight, P, 50, {30, 40, 50, 50}},
      {TkoAlign::maBottomLeft, P, 50, {30, 40, 50, 50}},
      {TkoAlign::maBottomRight, P, 50, {30, 40, 50, 50}},
      {TkoAlign::maScale, P, 50, {30, 40, 50, 50}},
  };
  for (const AlignCase& C : Cases) {
    SCOPED_TRACE(AlignName(C.Align) + " padding " + RectToText(C.Padding));
    const TVisual Parent(NewObject(0, 0, 200, 100));
    Parent->GetMargins()->SetRect({10, 5, 10, 5});
    TkoVisualObject* Child = NewObject(30, 40, C.ChildWidth, 50);
    Child->GetPadding()->SetRect(C.Padding);
    Child->SetAlign(C.Align);
    Child->SetParent(Parent.get());  // an aligned child makes its parent realign
    EXPECT_EQ(Child->GetPosition()->GetPoint(), (TkoPoint{C.Expected.Left, C.Expected.Top}));
    EXPECT_EQ(Child->GetWidth(), C.Expected.Right);
    EXPECT_EQ(Child->GetHeight(), C.Expected.Bottom);
  }
}

TEST(TkoVisualObject, CornerAndScaleAlignmentsFollowTheParentsGrowthSinceTheLastRealign) {
  // The parent grows from 200 x 100 to 300 x 150: by 100 and 50, or by 1.5 both ways.
  // The child is 50 x 50 at (30, 40).
  const AlignCase Cases[] = {
      {TkoAlign::maTopLeft, {}, 50, {30, 40, 50, 50}},    {TkoAlign::maTopRight, {}, 50, {130, 40, 50, 50}},
      {TkoAlign::maBottomLeft, {}, 50, {30, 90, 50, 50}}, {TkoAlign::maBottomRight, {}, 50, {130, 90, 50, 50}},
      {TkoAlign::maScale, {}, 50, {45, 60, 75, 75}},
  };
  for (const AlignCase& C : Cases) {
    SCOPED_TRACE(AlignName(C.Align));
    const TVisual Parent(NewObject(0, 0, 200, 100));
    TkoVisualObject* Child = NewObject(30, 40, 50, 50);
    Child->SetAlign(C.Align);
    Child->SetParent(Parent.get());
    Parent->SetBounds(0, 0, 300, 150);
    EXPECT_EQ(Child->GetPosition()->GetPoint(), (TkoPoint{C.Expected.Left, C.Expected.Top}));
    EXPECT_EQ(Child->GetWidth(), C.Expected.Right);
    EXPECT_EQ(Child->GetHeight(), C.Expected.Bottom);
  }
}

TEST(TkoVisualObject, FitAlignmentScalesTheChildToTheFreeAreaKeepingItsProportions) {
  struct Case {
    const char* Name;
    TkoPoint ParentSize;
    TkoRect Margins;
    TkoRect Padding;
    TkoPoint ChildSize;
    TkoRect Expected;  // Position.X, Position.Y, Width, Height
  };
  const Case Cases[] = {
      // 10 x 20 grows five times to 50 x 100 and is centred.
      {"no margins", {100, 100}, {}, {}, {10, 20}, {25, 0, 50, 100}},
      // The box with padding, 50 x 30, grows three times to 150 x 90 in the area
      // (10,5)-(190,95) and is centred at (25, 5); the child lies inside its padding.
      {"margins and padding", {200, 100}, {10, 5, 10, 5}, {5, 5, 5, 5}, {40, 20}, {30, 10, 140, 80}},
      // Nothing to grow: centred, and still of no size.
      {"no size", {100, 100}, {}, {}, {0, 0}, {50, 50, 0, 0}},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    const TVisual Parent(NewObject(0, 0, C.ParentSize.X, C.ParentSize.Y));
    Parent->GetMargins()->SetRect(C.Margins);
    TkoVisualObject* Child = NewObject(0, 0, C.ChildSize.X, C.ChildSize.Y);
    Child->GetPadding()->SetRect(C.Padding);
    Child->SetAlign(TkoAlign::maFit);
    Child->SetParent(Parent.get());
    const TkoPoint P = Child->GetPosition()->GetPoint();
    EXPECT_TRUE(RectNear({P.X, P.Y, Child->GetWidth(), Child->GetHeight()}, C.Expected));
  }
}

TEST(TkoVisualObject, TopChildrenStackByTheirPlaceAndBottomChildrenByTheirBottomEdge) {
  const TVisual Parent(NewObject(0, 0, 100, 200));
  // Placed at Y 30, 10 and 20, 10, 20 and 30 high, with padding 1 above and below.
  TkoVisualObject* Tops[] = {NewObject(0, 30, 50, 10), NewObject(0, 10, 50, 20), NewObject(0, 20, 50, 30)};
  // Bottom edges 40, 60 and 60: the later of the two 60s goes first.
  TkoVisualObject* Bottoms[] = {NewObject(0, 20, 50, 20), NewObject(0, 40, 50, 20), NewObject(0, 30, 50, 30)};
  Parent->DisableRealign();
  for (TkoVisualObject* C : Tops) {
    C->GetPadding()->SetRect({0, 1, 0, 1});
    C->SetAlign(TkoAlign::maTop);
    C->SetParent(Parent.get());
  }
  for (TkoVisualObject* C : Bottoms) {
    C->SetAlign(TkoAlign::maBottom);
    C->SetParent(Parent.get());
  }
  Parent->EnableRealign();
  Parent->Realign();

  // The 20 high first (taking 22), then the 30 high (32), then the 10 high.
  EXPECT_EQ(Tops[1]->GetPosition()->GetPoint(), (TkoPoint{0, 1}));
  EXPECT_EQ(Tops[2]->GetPosition()->GetPoint(), (TkoPoint{0, 23}));
  EXPECT_EQ(Tops[0]->GetPosition()->GetPoint(), (TkoPoint{0, 55}));
  for (TkoVisualObject* C : Tops) EXPECT_EQ(C->GetWidth(), 100);
  EXPECT_EQ(Tops[0]->GetHeight(), 10);
  // From the bottom (200): 30 high to 170, 20 high to 150, 20 high to 130.
  EXPECT_EQ(Bottoms[2]->GetPosition()->GetY(), 170);
  EXPECT_EQ(Bottoms[1]->GetPosition()->GetY(), 150);
  EXPECT_EQ(Bottoms[0]->GetPosition()->GetY(), 130);
}

TEST(TkoVisualObject, AChildThatResizesItselfWhenRealignedGivesBackTheDifference) {
  const TVisual Parent(NewObject(0, 0, 100, 100));
  auto* Growing = new TGrowingChild(nullptr);
  Growing->SetSizeNoUpdate(50, 20);
  TkoVisualObject* Next = NewObject(0, 0, 50, 10);
  Parent->DisableRealign();
  Growing->SetAlign(TkoAlign::maTop);
  Growing->SetParent(Parent.get());
  Next->SetAlign(TkoAlign::maTop);
  Next->SetParent(Parent.get());
  Parent->EnableRealign();
  Parent->Realign();
  // The first took 20, grew to 30 when realigned to the full width, and took 30.
  EXPECT_EQ(Growing->GetHeight(), 30);
  EXPECT_EQ(Next->GetPosition()->GetY(), 30);
}

TEST(TkoVisualObject, AnObjectUnderTwoPixelsWideOrHighNeverRealigns) {
  for (const TkoPoint Size : {TkoPoint{1.5f, 100}, TkoPoint{100, -1.5f}}) {
    SCOPED_TRACE(PointToText(Size));
    const TVisual Parent(NewObject(0, 0, Size.X, Size.Y));
    TkoVisualObject* Child = NewObject(7, 7, 50, 50);
    Child->SetAlign(TkoAlign::maClient);
    Child->SetParent(Parent.get());
    EXPECT_EQ(Child->GetPosition()->GetPoint(), (TkoPoint{7, 7}));
    EXPECT_EQ(Child->GetWidth(), 50);
  }
}

TEST(TkoVisualObject, MarginsRealignTheObjectAndPaddingRealignsItsParent) {
  const TVisual Parent(NewObject(0, 0, 200, 100));
  TkoVisualObject* Child = NewObject(0, 0, 50, 50);
  Child->SetAlign(TkoAlign::maClient);
  Child->SetParent(Parent.get());
  ASSERT_EQ(Child->GetWidth(), 200);

  Parent->GetMargins()->SetLeft(20);
  EXPECT_EQ(Child->GetPosition()->GetX(), 20);
  EXPECT_EQ(Child->GetWidth(), 180);

  Child->GetPadding()->SetTop(10);
  EXPECT_EQ(Child->GetPosition()->GetY(), 10);
  EXPECT_EQ(Child->GetHeight(), 90);
}

}  // namespace
}  // namespace ko
