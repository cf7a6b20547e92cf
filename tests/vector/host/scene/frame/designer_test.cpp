// SPDX-License-Identifier: MIT
// The 2D designer hook: hosts registering and leaving, the marker on children the
// editor has selected, the selection handed to the parent when the selection is hidden,
// everything skipped without a hook, and the design flag of the selection point.
#include "vector/core/objects/designer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "tests/support/fake_scene.h"
#include "tests/support/recording_canvas.h"
#include "vector/host/scene/scene.h"
#include "vector/host/shapes/selection.h"

namespace ko {
namespace {

// Answers IsSelected from a set and records what it is told.
class TFakeDesigner : public TkoDesigner {
 public:
  TFakeDesigner() : TkoDesigner(nullptr) {}
  void SelectObject(TkoComponent* Owner, TkoObject* Object, const std::vector<TkoObject*>& Others) override {
    Selections.push_back({Owner, Object, Others.size()});
  }
  void Modified(TkoComponent*) override {}
  std::string UniqueName(TkoComponent*, const std::string& ClassName) override { return ClassName + "1"; }
  bool IsSelected(TkoComponent*, TkoObject* Object) override { return Selected.count(Object) > 0; }

  struct TSelection {
    TkoComponent* Owner;
    TkoObject* Object;
    size_t Others;
  };
  std::vector<TSelection> Selections;
  std::set<TkoObject*> Selected;
};

class DesignerTest : public testing::Test {
 protected:
  ~DesignerTest() override { SetDesigner(nullptr); }
  TkoOwned<TFakeDesigner> Hook{new TFakeDesigner};
};

TEST_F(DesignerTest, ScenesAreListedOnceAndTheListGoesWithTheLast) {
  TkoOwned<TkoComponent> OwnedA(new TkoComponent(nullptr)), OwnedB(new TkoComponent(nullptr));
  TkoComponent* A = OwnedA.get();
  TkoComponent* B = OwnedB.get();
  EXPECT_EQ(Hook->GetScenes(), nullptr);
  Hook->RegisterScene(A);
  Hook->RegisterScene(A);
  Hook->RegisterScene(B);
  ASSERT_NE(Hook->GetScenes(), nullptr);
  EXPECT_EQ(*Hook->GetScenes(), (std::vector<TkoComponent*>{A, B}));
  Hook->UnregisterScene(A);
  Hook->UnregisterScene(A);  // not listed: nothing happens
  Hook->UnregisterScene(B);
  EXPECT_EQ(Hook->GetScenes(), nullptr);
  Hook->RegisterScene(B);
  EXPECT_EQ(Hook->GetScenes()->size(), 1u);
}

TEST_F(DesignerTest, TheBaseOperationsOpenAndFindNothing) {
  EXPECT_FALSE(Hook->EditStyle(nullptr, "buttonstyle"));
  EXPECT_FALSE(Hook->FindMethod("ButtonClick").has_value());
  EXPECT_EQ(Hook->GetMethodName(std::any(42)), "");
}

TEST_F(DesignerTest, SceneHostsRegisterWhileTheHookExistsAndAFreedHookIsNone) {
  TkoOwned<TkoScene> Before(new TkoScene(nullptr));  // made without a hook: never listed
  SetDesigner(Hook.get());
  EXPECT_EQ(Designer(), Hook.get());
  TkoOwned<TkoScene> Host(new TkoScene(nullptr));
  ASSERT_NE(Hook->GetScenes(), nullptr);
  EXPECT_EQ(*Hook->GetScenes(), std::vector<TkoComponent*>{Host.get()});
  Before.reset();
  Host.reset();
  EXPECT_EQ(Hook->GetScenes(), nullptr);
  Hook.reset();
  EXPECT_EQ(Designer(), nullptr);
}

// A designing host with a root (owned by a form) and two children, painting on a
// recording canvas.
class DesignMarkerTest : public DesignerTest {
 protected:
  DesignMarkerTest() : Canvas(200, 100) {
    Host->Canvas = &Canvas;
    Host->Designing = true;
    Root = new TkoVisualObject(Form.get());
    Root->SetSizeNoUpdate(200, 100);
    Host->AddObject(Root);
    for (TkoVisualObject*& Child : {std::ref(First), std::ref(Second)}) {
      Child = new TkoVisualObject(Form.get());
      Child->SetSizeNoUpdate(40, 20);
      Child->SetParent(Root);
    }
  }

  // The dashed marker rectangles drawn while the root paints its children.
  std::vector<TkoRecordedCall> Markers() {
    Canvas.Calls.clear();
    Root->PaintChildren();
    std::vector<TkoRecordedCall> Result;
    for (const TkoRecordedCall& Call : Canvas.Calls)
      if (Call.Name == "DrawRect" && Call.State.StrokeDash == TkoStrokeDash::muDashDash) Result.push_back(Call);
    return Result;
  }

  TkoRecordingCanvas Canvas;
  TkoOwned<TkoComponent> Form{new TkoComponent(nullptr)};
  TkoOwned<TkoFakeScene> Host{new TkoFakeScene(Form.get())};
  TkoVisualObject* Root = nullptr;
  TkoVisualObject* First = nullptr;
  TkoVisualObject* Second = nullptr;
};

TEST_F(DesignMarkerTest, ChildrenTheEditorSelectedAreMarkedExceptTheHostsSelection) {
  Hook->Selected = {First, Second};
  EXPECT_TRUE(Markers().empty());  // no hook installed
  SetDesigner(Hook.get());
  Host->Selected = Second;
  const std::vector<TkoRecordedCall> Drawn = Markers();
  ASSERT_EQ(Drawn.size(), 1u);
  EXPECT_EQ(Drawn[0].Args.substr(0, 11), "(1,1,39,19)");
  EXPECT_EQ(Drawn[0].State.Stroke.Color, 0xB200CC5Au);
  EXPECT_EQ(Drawn[0].State.StrokeThickness, 1);
  EXPECT_EQ(Canvas.CurrentState().StrokeDash, TkoStrokeDash::muDashSolid);  // put back
}

TEST_F(DesignMarkerTest, HidingTheSelectionHandsTheEditorsSelectionToTheParent) {
  Host->Selected = First;
  First->SetDesignHide(true);  // no hook: nothing reported
  First->SetDesignHide(false);
  SetDesigner(Hook.get());
  Second->SetDesignHide(true);  // not the selection
  First->SetDesignHide(true);
  ASSERT_EQ(Hook->Selections.size(), 1u);
  EXPECT_EQ(Hook->Selections[0].Owner, Form.get());
  EXPECT_EQ(Hook->Selections[0].Object, Root);
  EXPECT_EQ(Hook->Selections[0].Others, 0u);
}

TEST(DesignFlag, TheSelectionPointSetsItAndOtherObjectsDoNot) {
  TkoOwned<TkoSelectionPoint> Point(new TkoSelectionPoint(nullptr));
  TkoOwned<TkoSelection> Frame(new TkoSelection(nullptr));
  EXPECT_TRUE(Point->GetDesignFlag());
  EXPECT_FALSE(Frame->GetDesignFlag());
}

}  // namespace
}  // namespace ko
