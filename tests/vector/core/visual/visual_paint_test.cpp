// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "tests/vector/core/visual/visual_test_objects.h"
#include "vector/core/animation/animation.h"
#include "vector/core/base/text_forms.h"
#include "vector/core/visual/visual_object.h"

namespace ko {
namespace {

using test::TakeUpdateRects;
using test::TGrowEffect;
using test::TPaintedObject;
using test::TVisualHost;
using Texts = std::vector<std::string>;

template <class T = TkoVisualObject>
T* NewObject(float X, float Y, float Width, float Height, TkoObject* Parent = nullptr) {
  auto* O = new T(nullptr);
  O->SetSizeNoUpdate(Width, Height);
  O->GetPosition()->SetPoint({X, Y});
  if (Parent) O->SetParent(Parent);
  return O;
}

// The drawing calls of a recording canvas: rectangles filled or stroked (by their
// rectangle) and bitmaps drawn (in full).
Texts Drawing(const TkoRecordingCanvas& Canvas) {
  Texts Result;
  for (const TkoRecordedCall& C : Canvas.Calls) {
    if (C.Name == "FillRect" || C.Name == "DrawRect")
      Result.push_back(C.Name + C.Args.substr(0, C.Args.find(')') + 1));
    else if (C.Name == "DrawBitmap")
      Result.push_back(C.Text());
  }
  return Result;
}

const TkoRecordedCall* FindCall(const TkoRecordingCanvas& Canvas, const std::string& Name) {
  for (const TkoRecordedCall& C : Canvas.Calls)
    if (C.Name == Name) return &C;
  return nullptr;
}

// An animation that records the trigger changes it is offered.
class TTriggerProbe : public TkoAnimation {
 public:
  using TkoAnimation::TkoAnimation;
  void StartTrigger(TkoObject* Instance, const std::string& TriggerName) override {
    Offered.emplace_back(Instance, TriggerName);
  }
  void Stop() override {}
  std::vector<std::pair<TkoObject*, std::string>> Offered;
};

// Its painting throws, as a broken Paint of a shape might.
class TThrowingObject : public TkoVisualObject {
 public:
  using TkoVisualObject::TkoVisualObject;
  void Paint() override { throw std::runtime_error("paint failed"); }
};

class VisualPaint : public ::testing::Test {
 protected:
  // Bitmaps (the effect picture) get recording canvases too.
  TkoRecordingCanvasScope CanvasScope;
  TkoOwned<TVisualHost> Host{new TVisualHost};
};

// --- update rectangles ---

TEST_F(VisualPaint, EachChangeReportsTheAreasItTouches) {
  TkoVisualObject* Root = NewObject(0, 0, 200, 100);
  TkoVisualObject* A = NewObject(10, 20, 50, 50, Root);

  // 1. A new root reports its area, which holds its child's.
  Host->AddObject(Root);
  EXPECT_EQ(TakeUpdateRects(*Host), (Texts{"(0,0,200,100)"}));

  // 2. Moving the child right by 90.
  A->GetPosition()->SetX(100);
  EXPECT_EQ(TakeUpdateRects(*Host), (Texts{
                                        "(10,20,60,70)",    // the old area, before the matrix is rebuilt
                                        "(10,20,60,70)",    // the old area again, as the new matrix is computed
                                        "(100,20,150,70)",  // the new area
                                    }));

  // 3. Widening it from 50 to 80.
  A->SetWidth(80);
  EXPECT_EQ(TakeUpdateRects(*Host), (Texts{
                                        "(100,20,150,70)",  // the old area
                                        "(100,20,180,70)",  // the new, wider area
                                    }));

  // 4. Fading it: one report of its area; the same opacity again reports nothing.
  A->SetOpacity(0.5f);
  EXPECT_EQ(TakeUpdateRects(*Host), (Texts{"(100,20,180,70)"}));
  A->SetOpacity(0.5f);
  EXPECT_EQ(TakeUpdateRects(*Host), Texts{});

  // 5. Giving it a switched-off effect that covers 10 more on every side: nothing shows.
  auto* Glow = new TGrowEffect(10, false, false);
  Glow->SetEnabled(false);
  Glow->SetParent(A);
  EXPECT_EQ(TakeUpdateRects(*Host), Texts{});

  // 6. Switching the effect on: the area grown by 10 on every side.
  Glow->SetEnabled(true);
  EXPECT_EQ(TakeUpdateRects(*Host), (Texts{"(90,10,190,80)"}));

  // 7. Growing the effect to 20: the area grown by 20.
  Glow->SetGrow(20);
  EXPECT_EQ(TakeUpdateRects(*Host), (Texts{"(80,0,200,90)"}));

  // 8. Switching it off: the area the effect covered, so its picture is wiped.
  Glow->SetEnabled(false);
  EXPECT_EQ(TakeUpdateRects(*Host), (Texts{"(80,0,200,90)"}));

  // 9. Switching it off again repaints nothing.
  Glow->SetEnabled(false);
  EXPECT_EQ(TakeUpdateRects(*Host), Texts{});
}

TEST_F(VisualPaint, SetBoundsReportsTheOldAndTheNewArea) {
  TkoVisualObject* Root = NewObject(0, 0, 200, 100);
  TkoVisualObject* A = NewObject(10, 20, 50, 50, Root);
  Host->AddObject(Root);
  TakeUpdateRects(*Host);

  // 1. A new size at the same place.
  A->SetBounds(10, 20, 80, 40);
  EXPECT_EQ(TakeUpdateRects(*Host), (Texts{
                                        "(10,20,60,70)",  // the old area
                                        "(10,20,90,60)",  // the new area
                                    }));
  // 2. A new place with the same size: SetBounds' own report and the matrix change's.
  A->SetBounds(30, 20, 80, 40);
  EXPECT_EQ(TakeUpdateRects(*Host), (Texts{
                                        "(10,20,90,60)",   // SetBounds: the old area
                                        "(10,20,90,60)",   // the matrix change: the old area
                                        "(10,20,90,60)",   // the old area as the new matrix is computed
                                        "(30,20,110,60)",  // the new area
                                    }));
}

TEST_F(VisualPaint, AChangeDeepDownRefreshesTheAreaOfEveryAncestor) {
  // Root > Panel > Box > Grand; the grandchild of the panel moves out of the root's area.
  TkoVisualObject* Root = NewObject(0, 0, 150, 150);
  TkoVisualObject* Panel = NewObject(10, 10, 100, 100, Root);
  TkoVisualObject* Box = NewObject(0, 0, 80, 80, Panel);
  TkoVisualObject* Grand = NewObject(0, 0, 20, 20, Box);
  Host->AddObject(Root);
  TakeUpdateRects(*Host);
  Grand->GetPosition()->SetPoint({200, 200});
  EXPECT_EQ(TakeUpdateRects(*Host).back(), "(210,210,230,230)");

  // Fading the root repaints the grandchild where it is now.
  Root->SetOpacity(0.5f);
  EXPECT_EQ(TakeUpdateRects(*Host), (Texts{"(0,0,230,230)"}));
  // Hiding the panel wipes the grandchild where it is now.
  Panel->SetVisible(false);
  EXPECT_EQ(TakeUpdateRects(*Host), (Texts{"(10,10,230,230)"}));
}

TEST_F(VisualPaint, AnAreaComputedWhileUpdatesAreOffIsComputedAgainLater) {
  TkoVisualObject* Root = NewObject(0, 0, 100, 100);
  TkoVisualObject* Child = NewObject(0, 0, 20, 20, Root);
  Host->AddObject(Root);
  Host->BeginUpdate();
  Child->GetPosition()->SetPoint({150, 0});
  // Only the root's own area while the host collects nothing.
  EXPECT_EQ(Root->GetUpdateRect(), (TkoRect{0, 0, 100, 100}));
  Host->EndUpdate();
  TakeUpdateRects(*Host);
  Root->Repaint();
  EXPECT_EQ(TakeUpdateRects(*Host), (Texts{
                                        "(0,0,20,20)",    // the child's old area, as its new matrix is computed
                                        "(0,0,170,100)",  // the root's area with the child where it is now
                                    }));
}

TEST_F(VisualPaint, TheUpdateRectangleMakesRoomForFocusAndDesignFrames) {
  struct Case {
    const char* Name;
    bool CanFocused, Focused, Selected, Placed;
    float Width;
    bool UpdatesDisabled;
    TkoRect Expected;
  };
  // The object lies at (100, 100) and is 50 high.
  const Case Cases[] = {
      {"plain", false, false, false, false, 50, false, {100, 100, 150, 150}},
      {"focused", true, true, false, false, 50, false, {95, 95, 155, 155}},
      {"focused but never focusable", false, true, false, false, 50, false, {100, 100, 150, 150}},
      // Grown by 4, then 13 more on top for the caption.
      {"selected", false, false, true, false, 50, false, {96, 83, 154, 154}},
      // Grown by 1, 20 more on top, and at least 160 wide.
      {"insertion parent", false, false, false, true, 50, false, {99, 79, 259, 151}},
      {"wide insertion parent", false, false, false, true, 200, false, {99, 79, 301, 151}},
      {"selected and focused", true, true, true, false, 50, false, {91, 78, 159, 159}},
      // Updates off: only the absolute rectangle.
      {"updates disabled", true, true, true, false, 50, true, {100, 100, 150, 150}},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    const TkoOwned<TVisualHost> H(new TVisualHost);
    auto* O = NewObject<TPaintedObject>(100, 100, C.Width, 50);
    O->SetCanFocused(C.CanFocused);
    O->SetFocusedState(C.Focused);
    if (C.Selected) H->Selected = O;
    if (C.Placed) H->PlaceObject = O;
    H->DisableUpdate = C.UpdatesDisabled;
    H->AddObject(O);
    O->RecalcUpdateRect();
    EXPECT_EQ(O->GetUpdateRect(), C.Expected);
    if (C.UpdatesDisabled) {
      O->Repaint();
      EXPECT_TRUE(H->UpdateRects.empty());
    }
  }
}

TEST_F(VisualPaint, RepaintStaysQuietForHiddenObjectsUnlessTheHostDesigns) {
  struct Case {
    const char* Name;
    bool Visible, ParentVisible, Designing, DesignHide, UpdatesDisabled, Reported;
  };
  const Case Cases[] = {
      {"visible", true, true, false, false, false, true},
      {"hidden", false, true, false, false, false, false},
      {"hidden while designing", false, true, true, false, false, true},
      {"parent hidden", true, false, false, false, false, false},
      {"parent hidden while designing", true, false, true, false, false, true},
      {"hidden from the designer", true, true, true, true, false, false},
      {"hidden from the designer at run time", true, true, false, true, false, true},
      {"updates disabled", true, true, false, false, true, false},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    const TkoOwned<TVisualHost> H(new TVisualHost);
    TkoVisualObject* Root = NewObject(0, 0, 200, 100);
    TkoVisualObject* O = NewObject(10, 20, 50, 50, Root);
    H->AddObject(Root);
    O->SetVisible(C.Visible);
    Root->SetVisible(C.ParentVisible);
    O->SetDesignHide(C.DesignHide);
    H->Designing = C.Designing;
    H->DisableUpdate = C.UpdatesDisabled;
    H->UpdateRects.clear();
    O->Repaint();
    EXPECT_EQ(TakeUpdateRects(*H), C.Reported ? Texts{"(10,20,60,70)"} : Texts{});
  }
}

TEST_F(VisualPaint, AClippingParentCutsItsChildrensUpdateRectangles) {
  struct Case {
    const char* Name;
    bool Clip;
    TkoPoint ChildAt;
    TkoRect Parent, Child;
  };
  // The parent is 100 x 100 at the origin, the child 50 x 50.
  const Case Cases[] = {
      {"not clipping", false, {80, 80}, {0, 0, 130, 130}, {80, 80, 130, 130}},
      {"clipping", true, {80, 80}, {0, 0, 100, 100}, {80, 80, 100, 100}},
      // Nothing in common: an empty rectangle at the child's corner.
      {"clipped away", true, {150, 150}, {0, 0, 100, 100}, {150, 150, 150, 150}},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    const TkoOwned<TVisualHost> H(new TVisualHost);
    TkoVisualObject* Parent = NewObject(0, 0, 100, 100);
    Parent->SetClipChildren(C.Clip);
    TkoVisualObject* Child = NewObject(C.ChildAt.X, C.ChildAt.Y, 50, 50, Parent);
    H->AddObject(Parent);
    EXPECT_EQ(Parent->GetUpdateRect(), C.Parent);
    EXPECT_EQ(Child->GetUpdateRect(), C.Child);
  }
}

TEST_F(VisualPaint, SwitchingClippingOffReportsTheClippedAndTheWholeArea) {
  TkoVisualObject* Parent = NewObject(0, 0, 100, 100);
  Parent->SetClipChildren(true);
  NewObject(80, 80, 50, 50, Parent);
  Host->AddObject(Parent);
  TakeUpdateRects(*Host);

  Parent->SetClipChildren(false);
  EXPECT_EQ(TakeUpdateRects(*Host), (Texts{
                                        "(0,0,100,100)",  // as clipped before
                                        "(0,0,130,130)",  // with the child that shows now
                                    }));
}

// --- visibility ---

TEST_F(VisualPaint, HidingAndShowingReportTheAreaLeftAndTakenAndRunTheVisibleTrigger) {
  TkoVisualObject* Root = NewObject(0, 0, 200, 100);
  auto* O = NewObject<TPaintedObject>(10, 20, 50, 50, Root);
  O->SetCanFocused(true);
  O->SetFocusedState(true);
  auto* Probe = new TTriggerProbe(nullptr);
  Probe->SetParent(O);
  Host->AddObject(Root);
  Host->Focused = O;
  TakeUpdateRects(*Host);

  // 1. Hiding reports the area it leaves (with its focus frame) and takes the focus away.
  O->SetVisible(false);
  EXPECT_EQ(TakeUpdateRects(*Host), (Texts{"(5,15,65,75)"}));
  EXPECT_EQ(Host->Focused, nullptr);
  EXPECT_TRUE(Probe->Offered.empty());

  // 2. A hidden object moves quietly.
  O->GetPosition()->SetX(100);
  EXPECT_EQ(TakeUpdateRects(*Host), Texts{});

  // 3. Showing it: the area it left once more as its matrix is computed, then the area it
  //    takes; its "IsVisible" triggers run.
  O->SetVisible(true);
  EXPECT_EQ(TakeUpdateRects(*Host), (Texts{"(5,15,65,75)", "(95,15,155,75)"}));
  ASSERT_EQ(Probe->Offered.size(), 1u);
  EXPECT_EQ(Probe->Offered[0], (std::pair<TkoObject*, std::string>{O, "IsVisible"}));

  // 4. Showing it again does nothing.
  O->SetVisible(true);
  EXPECT_EQ(TakeUpdateRects(*Host), Texts{});
  EXPECT_EQ(Probe->Offered.size(), 1u);
}

// --- opacity ---

TEST_F(VisualPaint, OpacityIsClampedToZeroToOne) {
  struct Case {
    float Set, Stored;
    bool Reported;
  };
  const Case Cases[] = {
      {1.5f, 1, false},  // the same as before once clamped
      {-0.2f, 0, true},
      {0.25f, 0.25f, true},
      {std::numeric_limits<float>::quiet_NaN(), 0, true},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Set);
    const TkoOwned<TVisualHost> H(new TVisualHost);
    TkoVisualObject* O = NewObject(0, 0, 50, 50);
    H->AddObject(O);
    H->UpdateRects.clear();
    O->SetOpacity(C.Set);
    EXPECT_EQ(O->GetOpacity(), C.Stored);
    EXPECT_EQ(H->UpdateRects.size(), C.Reported ? 1u : 0u);
  }
}

TEST_F(VisualPaint, AbsoluteOpacityMultipliesDownTheTreeAndFadesDisabledObjects) {
  struct Case {
    const char* Name;
    float Opacity[3];  // root, child, grandchild
    bool Enabled[3];
    float Expected[3];
  };
  const Case Cases[] = {
      {"half each", {0.5f, 0.5f, 0.5f}, {true, true, true}, {0.5f, 0.25f, 0.125f}},
      // Two levels below the first root: faded.
      {"grandchild disabled", {1, 1, 0.5f}, {true, true, false}, {1, 1, 0.4f}},
      // The first root and its children never fade; the grandchild is disabled with them.
      {"child disabled", {1, 1, 1}, {true, false, true}, {1, 1, 0.8f}},
      {"root disabled", {1, 1, 1}, {false, true, true}, {1, 1, 0.8f}},
      {"child and grandchild disabled", {1, 1, 1}, {true, false, false}, {1, 1, 0.8f}},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    const TkoOwned<TVisualHost> H(new TVisualHost);
    TkoVisualObject* Tree[3];
    Tree[0] = NewObject(0, 0, 200, 200);
    Tree[1] = NewObject(0, 0, 100, 100, Tree[0]);
    Tree[2] = NewObject(0, 0, 50, 50, Tree[1]);
    H->AddObject(Tree[0]);
    for (int I = 0; I < 3; ++I) {
      Tree[I]->SetOpacity(C.Opacity[I]);
      Tree[I]->SetEnabled(C.Enabled[I]);
    }
    for (int I = 0; I < 3; ++I) EXPECT_FLOAT_EQ(Tree[I]->GetAbsoluteOpacity(), C.Expected[I]) << "level " << I;
  }
}

TEST_F(VisualPaint, EnablingAgainAndOtherRootsUpdateTheFadedOpacity) {
  TkoVisualObject* First = NewObject(0, 0, 200, 200);
  TkoVisualObject* Child = NewObject(0, 0, 100, 100, First);
  TkoVisualObject* Grandchild = NewObject(0, 0, 50, 50, Child);
  TkoVisualObject* Second = NewObject(0, 0, 50, 50);
  Host->AddObject(First);
  Host->AddObject(Second);

  // 1. Disabling the child fades the grandchild; enabling it again brings it back.
  Child->SetEnabled(false);
  EXPECT_FLOAT_EQ(Grandchild->GetAbsoluteOpacity(), 0.8f);
  Child->SetEnabled(true);
  EXPECT_FLOAT_EQ(Grandchild->GetAbsoluteOpacity(), 1);
  // 2. A root that is not the first fades when disabled.
  Second->SetEnabled(false);
  EXPECT_FLOAT_EQ(Second->GetAbsoluteOpacity(), 0.8f);
  // 3. Without a host nothing fades.
  const TkoOwned<TkoVisualObject> Detached(NewObject(0, 0, 50, 50));
  Detached->SetEnabled(false);
  EXPECT_FLOAT_EQ(Detached->GetAbsoluteOpacity(), 1);
}

// --- painting ---

TEST_F(VisualPaint, OnlyChildrenThatTouchADirtyRectangleArePainted) {
  struct Case {
    TkoRect Dirty;
    Texts Painted;
  };
  // A covers (0,0)-(50,50) and B (100,0)-(150,50).
  const Case Cases[] = {
      {{0, 0, 10, 10}, {"A.Paint"}},
      {{120, 10, 130, 20}, {"B.Paint"}},
      {{50, 0, 100, 10}, {"A.Paint", "B.Paint"}},  // touching both edges counts
      {{60, 60, 90, 90}, {}},
      {{-20, -20, -1, -1}, {}},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(RectToText(C.Dirty));
    const TkoOwned<TVisualHost> H(new TVisualHost);
    Texts Log;
    TkoVisualObject* Root = NewObject(0, 0, 200, 100);
    auto* A = new TPaintedObject("A", &Log);
    A->SetParent(Root);
    auto* B = new TPaintedObject("B", &Log);
    B->GetPosition()->SetX(100);
    B->SetParent(Root);
    H->AddObject(Root);
    H->UpdateRects = {C.Dirty};
    Log.clear();
    Root->PaintChildren();
    Texts Painted;
    for (const std::string& Entry : Log)
      if (Entry.ends_with(".Paint")) Painted.push_back(Entry);
    EXPECT_EQ(Painted, C.Painted);
  }
}

TEST_F(VisualPaint, PaintingRunsTheHooksInOrderAndDrawsTheDragHighlight) {
  Texts Log;
  TkoVisualObject* Root = NewObject(0, 0, 200, 100);
  auto* C = new TPaintedObject("C", &Log);
  C->GetPosition()->SetPoint({10, 20});
  C->SetParent(Root);
  auto* G = new TPaintedObject("G", &Log);
  G->SetParent(C);
  TkoRect PaintedRect{};
  C->SetOnPaint(TOnPaintEvent([&](TkoPersistent* Sender, TkoCanvas*, const TkoRect& R) {
    Log.push_back(Sender == C ? "C.OnPaint" : "?.OnPaint");
    PaintedRect = R;
  }));
  C->SetDragOverState(true);
  Host->AddObject(Root);
  Host->UpdateRects = {{0, 0, 200, 100}};

  Root->PaintChildren();
  EXPECT_EQ(Log, (Texts{"C.BeforePaint", "C.Paint", "G.BeforePaint", "G.Paint", "G.AfterPaint", "C.OnPaint",
                        "C.AfterPaint"}));
  EXPECT_EQ(PaintedRect, (TkoRect{0, 0, 50, 50}));
  // The drag highlight: the local rectangle shrunk by 1, 3 thick, solid #B2005ACC.
  EXPECT_EQ(Drawing(Host->Recorder), (Texts{"FillRect(0,0,50,50)", "FillRect(0,0,50,50)", "DrawRect(1,1,49,49)"}));
  const TkoRecordedCall* Frame = FindCall(Host->Recorder, "DrawRect");
  ASSERT_NE(Frame, nullptr);
  EXPECT_EQ(Frame->State.Stroke, (TkoRecordedBrush{TkoBrushStyle::muBrushSolid, 0xB2005ACCu}));
  EXPECT_EQ(Frame->State.StrokeThickness, 3);
  EXPECT_EQ(Frame->State.StrokeDash, TkoStrokeDash::muDashSolid);
  EXPECT_EQ(Frame->State.Matrix, (TkoMatrix{1, 0, 0, 0, 1, 0, 10, 20, 1}));

  // Without the highlight switch no frame is drawn.
  C->SetDragDisableHighlight(true);
  Host->Recorder.Calls.clear();
  Root->PaintChildren();
  EXPECT_EQ(FindCall(Host->Recorder, "DrawRect"), nullptr);
}

TEST_F(VisualPaint, AClippingParentClipsItsChildrenAndAClipParentChildCutsItsParent) {
  Texts Log;
  TkoVisualObject* Root = NewObject(0, 0, 100, 100);
  Root->SetClipChildren(true);
  auto* C = new TPaintedObject("C", &Log);
  C->GetPosition()->SetPoint({20, 20});
  C->SetParent(Root);
  auto* G = new TPaintedObject("G", &Log);
  G->SetSizeNoUpdate(20, 20);
  G->GetPosition()->SetPoint({10, 10});
  G->SetClipParent(true);
  G->SetParent(C);
  auto* Outside = new TPaintedObject("Outside", &Log);
  Outside->GetPosition()->SetPoint({150, 150});
  Outside->SetParent(Root);
  Host->AddObject(Root);
  Host->UpdateRects = {{0, 0, 400, 300}};

  Root->PaintChildren();
  // The child outside the clipping parent is skipped.
  EXPECT_EQ(Log, (Texts{"C.BeforePaint", "C.Paint", "G.BeforePaint", "G.Paint", "G.AfterPaint", "C.AfterPaint"}));
  std::vector<const TkoRecordedCall*> Fills;
  for (const TkoRecordedCall& Call : Host->Recorder.Calls)
    if (Call.Name == "FillRect") Fills.push_back(&Call);
  ASSERT_EQ(Fills.size(), 2u);
  const TkoClipStep ParentClip{TkoClipKind::Intersect, {{0, 0, 100, 100}}, IdentityMatrix};
  const TkoClipStep Cut{TkoClipKind::Exclude, {{0, 0, 20, 20}}, {1, 0, 0, 0, 1, 0, 30, 30, 1}};
  // C: inside the parent, without the grandchild's area.
  EXPECT_EQ(Fills[0]->State.Clip, (TkoRecordedClip{ParentClip, Cut}));
  EXPECT_EQ(Fills[0]->State.Matrix, (TkoMatrix{1, 0, 0, 0, 1, 0, 20, 20, 1}));
  // G: inside the parent only.
  EXPECT_EQ(Fills[1]->State.Clip, (TkoRecordedClip{ParentClip}));
  EXPECT_EQ(Fills[1]->State.Matrix, (TkoMatrix{1, 0, 0, 0, 1, 0, 30, 30, 1}));
  // Everything saved was restored.
  EXPECT_TRUE(Host->Recorder.GetClip().empty());
}

// --- painting into another canvas ---

TEST_F(VisualPaint, PaintToDrawsTheSubtreeScaledIntoTheRectangleAndPutsEverythingBack) {
  TkoVisualObject* Root = NewObject(0, 0, 200, 100);
  auto* O = NewObject<TPaintedObject>(10, 20, 50, 50, Root);
  O->SetRotateAngle(30);
  NewObject<TPaintedObject>(5, 5, 10, 10, O);
  Host->AddObject(Root);
  TakeUpdateRects(*Host);
  const TkoMatrix Before = O->GetAbsoluteMatrix();
  TkoRecordingCanvas Target(100, 100);

  O->PaintTo(Target, {0, 0, 100, 100});
  // Scaled by 2, unrotated, at the rectangle's corner; the child inside it.
  ASSERT_EQ(Drawing(Target), (Texts{"FillRect(0,0,50,50)", "FillRect(0,0,10,10)"}));
  std::vector<TkoMatrix> Matrices;
  for (const TkoRecordedCall& Call : Target.Calls)
    if (Call.Name == "FillRect") Matrices.push_back(Call.State.Matrix);
  EXPECT_EQ(Matrices, (std::vector<TkoMatrix>{{2, 0, 0, 0, 2, 0, 0, 0, 1}, {2, 0, 0, 0, 2, 0, 10, 10, 1}}));
  // Nothing was reported, and the object is back in its place.
  EXPECT_TRUE(Host->UpdateRects.empty());
  EXPECT_TRUE(test::MatrixNear(O->GetAbsoluteMatrix(), Before));
  EXPECT_EQ(O->GetCanvas(), &Host->Recorder);
  EXPECT_FALSE(O->GetInPaintTo());
  EXPECT_FALSE(Host->DisableUpdate);
}

TEST_F(VisualPaint, PaintToPutsTheTreeTheGeometryAndTheHostBackWhenPaintingThrows) {
  TkoVisualObject* Root = NewObject(0, 0, 200, 100);
  auto* O = NewObject<TThrowingObject>(10, 20, 50, 50, Root);
  O->GetScale()->SetPoint({1, 2});
  O->SetRotateAngle(30);
  TkoVisualObject* Inner = NewObject(5, 5, 10, 10, O);
  Host->AddObject(Root);
  const TkoMatrix Before = Inner->GetAbsoluteMatrix();
  TkoRecordingCanvas Target(100, 100);
  Target.IntersectClipRect({0, 0, 100, 100});

  EXPECT_THROW(O->PaintTo(Target, {0, 0, 100, 100}), std::runtime_error);
  EXPECT_EQ(O->GetParent(), Root);
  EXPECT_EQ(O->GetPosition()->GetPoint(), (TkoPoint{10, 20}));
  EXPECT_EQ(O->GetScale()->GetPoint(), (TkoPoint{1, 2}));
  EXPECT_EQ(O->GetRotateAngle(), 30);
  EXPECT_TRUE(test::MatrixNear(Inner->GetAbsoluteMatrix(), Before));
  EXPECT_FALSE(O->GetInPaintTo());
  EXPECT_FALSE(Inner->GetInPaintTo());
  EXPECT_EQ(Inner->GetCanvas(), &Host->Recorder);
  EXPECT_FALSE(Host->DisableUpdate);
  EXPECT_EQ(Target.GetClip().size(), 1u);  // the canvas state saved by PaintTo is restored
  // The host works as before.
  O->GetPosition()->SetX(11);
  EXPECT_FALSE(Host->UpdateRects.empty());
}

TEST_F(VisualPaint, PaintToLeavesTheHostsUpdatesAsItFoundThem) {
  TkoVisualObject* O = NewObject<TPaintedObject>(0, 0, 50, 50);
  Host->AddObject(O);
  Host->DisableUpdate = true;  // as between BeginUpdate and EndUpdate
  TkoRecordingCanvas Target(100, 100);
  O->PaintTo(Target, {0, 0, 50, 50});
  EXPECT_TRUE(Host->DisableUpdate);
}

// Without these reports a child added, moved or removed would show only after some
// other change repainted its area, and a removed one would stay on screen.
TEST_F(VisualPaint, ChildrenReportTheAreasTheyTakeAndLeave) {
  TkoVisualObject* Root = NewObject(0, 0, 200, 100);
  TkoVisualObject* Other = NewObject(100, 0, 100, 100, Root);
  Host->AddObject(Root);
  TakeUpdateRects(*Host);

  TkoVisualObject* A = NewObject(10, 20, 50, 50);
  A->SetParent(Root);
  EXPECT_EQ(TakeUpdateRects(*Host), (Texts{"(10,20,60,70)"}));

  A->SetParent(Other);
  EXPECT_EQ(TakeUpdateRects(*Host), (Texts{
                                        "(10,20,60,70)",    // the area it leaves
                                        "(10,20,60,70)",    // the same, as its new matrix is computed
                                        "(110,20,160,70)",  // the area it takes
                                    }));

  A->SetParent(nullptr);
  EXPECT_EQ(TakeUpdateRects(*Host), (Texts{"(110,20,160,70)"}));

  A->SetParent(Root);
  TakeUpdateRects(*Host);
  TkoPersistent::Free(A);
  EXPECT_EQ(TakeUpdateRects(*Host), (Texts{"(10,20,60,70)"}));

  // A parent emptied at once reports its own area once, not each child's.
  for (int I = 0; I < 3; ++I) NewObject(10.f * static_cast<float>(I), 0, 10, 10, Other);
  TakeUpdateRects(*Host);
  Other->DeleteChildren();
  EXPECT_EQ(TakeUpdateRects(*Host), (Texts{"(100,0,200,100)"}));

  // A leaving effect wipes its margin, and the area shrinks back without it.
  auto* Glow = new TGrowEffect(10, false, false);
  Glow->SetParent(Other);
  TakeUpdateRects(*Host);
  Glow->SetParent(nullptr);
  EXPECT_EQ(TakeUpdateRects(*Host), (Texts{"(90,-10,210,110)"}));
  Other->Repaint();
  EXPECT_EQ(TakeUpdateRects(*Host), (Texts{"(100,0,200,100)"}));
  TkoPersistent::Free(Glow);
}

}  // namespace
}  // namespace ko
