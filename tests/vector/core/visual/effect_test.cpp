// SPDX-License-Identifier: MIT
#include "vector/core/visual/effect.h"

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/vector/core/visual/visual_test_objects.h"
#include "vector/core/base/text_forms.h"
#include "vector/core/values/bitmap.h"

namespace ko {
namespace {

using test::TakeUpdateRects;
using test::TGrowEffect;
using test::TPaintedObject;
using test::TVisualHost;
using Texts = std::vector<std::string>;

// The drawing calls of a recording canvas: filled rectangles (by their rectangle), bitmaps
// drawn (in full) and the scenes begun and ended.
Texts Drawing(const TkoRecordingCanvas& Canvas) {
  Texts Result;
  for (const TkoRecordedCall& C : Canvas.Calls) {
    if (C.Name == "FillRect")
      Result.push_back(C.Name + C.Args.substr(0, C.Args.find(')') + 1));
    else if (C.Name == "DrawBitmap" || C.Name == "BeginScene" || C.Name == "EndScene")
      Result.push_back(C.Text());
  }
  return Result;
}

const TkoRecordedCall* FindCall(const TkoRecordingCanvas& Canvas, const std::string& Name) {
  for (const TkoRecordedCall& C : Canvas.Calls)
    if (C.Name == Name) return &C;
  return nullptr;
}

// Painting hooks on the scene; those run while the effect picture is made are left out.
Texts OnScene(const Texts& Log) {
  Texts Result;
  for (const std::string& Entry : Log)
    if (!Entry.ends_with(" (PaintTo)")) Result.push_back(Entry);
  return Result;
}

// A host whose root, at the origin, holds the object under test: 50 x 50 at Place.
class Effects : public ::testing::Test {
 protected:
  void Build(TkoPoint Place = {100, 50}) {
    Host.reset(new TVisualHost);  // frees the previous tree with its host
    Root = new TkoVisualObject(nullptr);
    Root->SetSizeNoUpdate(400, 300);
    Object = new TPaintedObject("O", &Log);
    Object->GetPosition()->SetPoint(Place);
    Object->SetParent(Root);
    Host->AddObject(Root);
    MakeAllDirty();
  }

  // The whole client area waits for a repaint.
  void MakeAllDirty() { Host->UpdateRects = {{0, 0, 400, 300}}; }

  // One repaint of the root's children; the host keeps its dirty rectangles.
  void Paint() {
    Host->Recorder.Calls.clear();
    Log.clear();
    Root->PaintChildren();
  }

  // The picture of the object's first effect.
  TkoRecordingCanvas& Picture() {
    for (int I = 0; I < Object->GetChildrenCount(); ++I)
      if (auto* E = dynamic_cast<TkoEffect*>(Object->GetChild(I)))
        return *static_cast<TkoRecordingCanvas*>(E->GetPicture()->GetCanvas());
    throw std::logic_error("no effect");
  }

  TkoRecordingCanvasScope CanvasScope;  // effect pictures get recording canvases
  TkoOwned<TVisualHost> Host;
  TkoVisualObject* Root = nullptr;
  TPaintedObject* Object = nullptr;
  Texts Log;
};

// --- triggers ---

TEST_F(Effects, TriggersSwitchAnEffectByTheLastConditionOnTheObject) {
  struct Case {
    const char* Trigger;
    bool Focused, DragOver;
    const char* Changed;
    bool Before, After;
  };
  const Case Cases[] = {
      {"IsFocused=true", true, false, "IsFocused", false, true},
      {"IsFocused=true", false, false, "IsFocused", true, false},
      // All conditions are read; the last one decides.
      {"IsFocused=true;IsDragOver=false", false, false, "IsDragOver", false, true},
      {"IsFocused=true;IsDragOver=false", true, true, "IsFocused", true, false},
      // A change the text does not name, or no text at all, leaves the effect alone.
      {"IsFocused=true", false, false, "IsMouseOver", true, true},
      {"", true, false, "IsFocused", false, false},
      // No condition on a boolean property of the object: off.
      {"IsPressed=true", true, false, "IsPressed", true, false},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(std::string(C.Trigger) + " / " + C.Changed);
    const TkoOwned<TPaintedObject> O(new TPaintedObject(nullptr));
    auto* E = new TGrowEffect(0, false, false);
    E->SetTrigger(C.Trigger);
    E->SetEnabled(C.Before);
    E->SetParent(O.get());
    O->SetFocusedState(C.Focused);
    O->SetDragOverState(C.DragOver);
    O->ApplyTriggerEffect(O.get(), C.Changed);
    EXPECT_EQ(E->GetEnabled(), C.After);
  }
}

TEST_F(Effects, AFocusGlowRepaintsItsAreaWhenItComesAndWhenItGoes) {
  Build();
  auto* Glow = new TGrowEffect(10, false, false);
  Glow->SetTrigger("IsFocused=true");
  Glow->SetEnabled(false);
  Glow->SetParent(Object);
  TakeUpdateRects(*Host);
  // The object is at (100, 50); the glow covers 10 more on every side.

  // 1. Focused: the glow comes on and the object repaints with it.
  Object->SetFocusedState(true);
  Object->ApplyTriggerEffect(Object, "IsFocused");
  EXPECT_TRUE(Glow->GetEnabled());
  EXPECT_EQ(TakeUpdateRects(*Host), (Texts{"(90,40,160,110)"}));
  // 2. Unfocused: the glow goes and the area it covered is repainted.
  Object->SetFocusedState(false);
  Object->ApplyTriggerEffect(Object, "IsFocused");
  EXPECT_FALSE(Glow->GetEnabled());
  EXPECT_EQ(TakeUpdateRects(*Host), (Texts{"(90,40,160,110)"}));
  // 3. The same state again changes nothing and repaints nothing.
  Object->ApplyTriggerEffect(Object, "IsFocused");
  EXPECT_EQ(TakeUpdateRects(*Host), Texts{});
}

TEST_F(Effects, TheObjectHasEffectsWhenOneIsOnOrHasATrigger) {
  Build();
  auto* E = new TGrowEffect(10, false, false);
  E->SetEnabled(false);
  E->SetParent(Object);
  MakeAllDirty();
  // 1. Off and without a trigger: no effects.
  EXPECT_FALSE(Object->HasEffects());
  // 2. A trigger counts while the effect is off, but only enabled effects add area.
  E->SetTrigger("IsMouseOver=true");
  auto* Other = new TGrowEffect(0, false, false);  // adding a child asks again
  Other->SetEnabled(false);
  Other->SetParent(Object);
  EXPECT_TRUE(Object->HasEffects());
  Object->RecalcUpdateRect();
  EXPECT_EQ(Object->GetUpdateRect(), (TkoRect{100, 50, 150, 100}));
  // 3. On: its area joins the update rectangle.
  E->SetEnabled(true);
  EXPECT_EQ(Object->GetUpdateRect(), (TkoRect{90, 40, 160, 110}));
  // 4. An object whose effects are disabled has none.
  Object->SetEffectsDisabled(true);
  EXPECT_FALSE(Object->HasEffects());
  Object->RecalcUpdateRect();
  EXPECT_EQ(Object->GetUpdateRect(), (TkoRect{100, 50, 150, 100}));
  Paint();
  EXPECT_EQ(Drawing(Host->Recorder), (Texts{"FillRect(0,0,50,50)"}));
}

// --- the effect picture ---

TEST_F(Effects, ABaseEffectDrawsTheObjectsPictureUnchangedAtItsPlace) {
  Build();
  auto* E = new TkoEffect(nullptr);
  E->SetParent(Object);
  MakeAllDirty();
  Paint();
  // The picture: the object painted at (0,0) of a 50 x 50 bitmap.
  EXPECT_EQ(Drawing(Picture()), (Texts{"BeginScene()", "FillRect(0,0,50,50)", "EndScene()"}));
  EXPECT_EQ(FindCall(Picture(), "FillRect")->State.Matrix, IdentityMatrix);
  // The scene: the picture under the object, both at the object's place.
  EXPECT_EQ(Drawing(Host->Recorder),
            (Texts{"DrawBitmap(50x50,(0,0,50,50),(0,0,50,50),1,true)", "FillRect(0,0,50,50)"}));
  EXPECT_EQ(FindCall(Host->Recorder, "DrawBitmap")->State.Matrix, (TkoMatrix{1, 0, 0, 0, 1, 0, 100, 50, 1}));
  EXPECT_EQ(OnScene(Log), (Texts{"O.BeforePaint", "O.Paint", "O.AfterPaint"}));
}

TEST_F(Effects, ThePictureIsCachedUntilTheObjectItselfChanges) {
  Build();
  auto* Shadow = new TGrowEffect(10, false, false);
  Shadow->SetParent(Object);
  auto* Sibling = new TPaintedObject(nullptr);
  Sibling->SetParent(Root);
  MakeAllDirty();
  const Texts Redrawn = {"DrawBitmap(70x70,(0,0,70,70),(-10,-10,60,60),1,true)", "FillRect(0,0,50,50)"};

  // 1. The first paint makes the picture: 70 x 70 with the object at (10, 10).
  Paint();
  EXPECT_EQ(Shadow->Processed, 1);
  EXPECT_EQ(FindCall(Picture(), "FillRect")->State.Matrix, (TkoMatrix{1, 0, 0, 0, 1, 0, 10, 10, 1}));
  // 2. A sibling changes colour: the picture is drawn again from the cache.
  Sibling->SetOpacity(0.5f);
  Paint();
  EXPECT_EQ(Shadow->Processed, 1);
  EXPECT_EQ(Drawing(Host->Recorder), (Texts{Redrawn[0], Redrawn[1], "FillRect(0,0,50,50)"}));
  // 3. The object moves: the picture is made again.
  Object->GetPosition()->SetX(120);
  Paint();
  EXPECT_EQ(Shadow->Processed, 2);
  // 4. A change inside the object, told through UpdateEffects, makes it again too.
  Paint();
  EXPECT_EQ(Shadow->Processed, 2);
  Object->UpdateEffects();
  Paint();
  EXPECT_EQ(Shadow->Processed, 3);
}

TEST_F(Effects, AChildsChangeRebuildsThePictureOfAnAncestorWithEffects) {
  Build();
  auto* Shadow = new TGrowEffect(10, false, false);
  Shadow->SetParent(Object);
  auto* Inner = new TPaintedObject(nullptr);
  Inner->SetSizeNoUpdate(10, 10);
  Inner->SetParent(Object);
  MakeAllDirty();
  Paint();
  ASSERT_EQ(Shadow->Processed, 1);
  // The picture holds the child too.
  EXPECT_EQ(Drawing(Picture()), (Texts{"BeginScene()", "FillRect(0,0,50,50)", "FillRect(0,0,10,10)", "EndScene()"}));

  Inner->UpdateEffects();  // the child has no effects of its own; its ancestor's is marked
  Paint();
  EXPECT_EQ(Shadow->Processed, 2);
}

TEST_F(Effects, APaintReplacingEffectHidesTheObjectAndAnAfterPaintEffectLiesOverIt) {
  struct Case {
    const char* Name;
    bool DisablePaint, AfterPaint;
    Texts Drawn;
    Texts Hooks;
  };
  const std::string Picture = "DrawBitmap(50x50,(0,0,50,50),(0,0,50,50),1,true)";
  const Case Cases[] = {
      {"under", false, false, {Picture, "FillRect(0,0,50,50)"}, {"O.BeforePaint", "O.Paint", "O.AfterPaint"}},
      {"replacing", true, false, {Picture}, {"O.BeforePaint", "O.AfterPaint"}},
      {"over", false, true, {"FillRect(0,0,50,50)", Picture}, {"O.BeforePaint", "O.Paint", "O.AfterPaint"}},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    Build();
    auto* E = new TGrowEffect(0, C.DisablePaint, C.AfterPaint);
    E->SetParent(Object);
    MakeAllDirty();
    Paint();
    EXPECT_EQ(Drawing(Host->Recorder), C.Drawn);
    EXPECT_EQ(OnScene(Log), C.Hooks);
  }
}

TEST_F(Effects, AnAfterPaintEffectIsDrawnEvenWhenItsObjectIsNotRepainted) {
  Build();
  auto* E = new TGrowEffect(0, false, true);
  E->SetParent(Object);
  MakeAllDirty();
  Host->UpdateRects = {{300, 200, 310, 210}};  // far from the object
  Paint();
  EXPECT_TRUE(OnScene(Log).empty());
  EXPECT_EQ(Drawing(Host->Recorder), (Texts{"DrawBitmap(50x50,(0,0,50,50),(0,0,50,50),1,true)"}));
}

TEST_F(Effects, ThePictureIsMadeAtTheObjectsAbsoluteScale) {
  struct Case {
    const char* Name;
    TkoPoint RootScale;
    std::optional<std::string> Drawn;  // none: no picture at all
    float ProcessedScale;
  };
  const Case Cases[] = {
      // (-10,-10)-(60,60) times 2: 140 x 140, drawn back into the local area.
      {"scaled", {2, 2}, "DrawBitmap(140x140,(0,0,140,140),(-10,-10,60,60),1,true)", 2},
      // Mirrored: the same picture; the object's matrix mirrors it when drawn.
      {"mirrored", {-2, 2}, "DrawBitmap(140x140,(0,0,140,140),(-10,-10,60,60),1,true)", 2},
      // 70 million pixels a side: beyond any bitmap, so no picture and no failure.
      {"enormous", {1e6f, 1e6f}, std::nullopt, 0},
      {"beyond every integer", {1e38f, 1e38f}, std::nullopt, 0},
      // Less than a pixel: nothing to draw.
      {"tiny", {0.001f, 0.001f}, std::nullopt, 0},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    Build({0, 0});
    Root->GetScale()->SetPoint(C.RootScale);
    auto* E = new TGrowEffect(10, false, false);
    E->SetParent(Object);
    MakeAllDirty();
    Paint();
    const TkoRecordedCall* Drawn = FindCall(Host->Recorder, "DrawBitmap");
    if (!C.Drawn) {
      EXPECT_EQ(Drawn, nullptr);
      EXPECT_EQ(E->Processed, 0);
      continue;
    }
    ASSERT_NE(Drawn, nullptr);
    EXPECT_EQ(Drawn->Text(), *C.Drawn);
    EXPECT_EQ(E->LastScale, C.ProcessedScale);
    // The object painted into the picture: scaled by 2, at (20, 20).
    EXPECT_EQ(FindCall(Picture(), "FillRect")->State.Matrix, (TkoMatrix{2, 0, 0, 0, 2, 0, 20, 20, 1}));
  }
}

TEST_F(Effects, MakingThePictureReportsNothingAndLeavesTheObjectAsItWas) {
  Build();
  auto* E = new TGrowEffect(10, false, false);
  E->SetParent(Object);
  Object->SetRotateAngle(30);
  MakeAllDirty();
  const TkoMatrix Before = Object->GetAbsoluteMatrix();
  Host->UpdateRects = {{0, 0, 400, 300}};
  Paint();
  ASSERT_EQ(E->Processed, 1);
  // The host's dirty rectangles are the ones it had; the picture is not made again.
  EXPECT_EQ(Host->UpdateRects.size(), 1u);
  EXPECT_TRUE(test::MatrixNear(Object->GetAbsoluteMatrix(), Before));
  EXPECT_EQ(Object->GetPosition()->GetPoint(), (TkoPoint{100, 50}));
  EXPECT_FALSE(Host->DisableUpdate);
  Paint();
  EXPECT_EQ(E->Processed, 1);
  EXPECT_EQ(Host->UpdateRects.size(), 1u);
}

TEST_F(Effects, APictureInsideAnotherIsMadeOnceAndNothingIsReported) {
  Build();
  auto* Outer = new TGrowEffect(10, false, false);
  Outer->SetParent(Object);
  auto* Inner = new TPaintedObject(nullptr);
  Inner->SetSizeNoUpdate(20, 20);
  Inner->GetPosition()->SetPoint({5, 5});
  Inner->SetParent(Object);
  auto* InnerEffect = new TGrowEffect(5, false, false);
  InnerEffect->SetParent(Inner);
  MakeAllDirty();

  // 1. The inner picture is made while the outer one is painted, then drawn from its cache.
  Paint();
  EXPECT_EQ(Outer->Processed, 1);
  EXPECT_EQ(InnerEffect->Processed, 1);
  EXPECT_EQ(Host->UpdateRects.size(), 1u);
  EXPECT_FALSE(Host->DisableUpdate);
  // 2. Nothing changed: both come from their caches.
  Paint();
  EXPECT_EQ(Outer->Processed, 1);
  EXPECT_EQ(InnerEffect->Processed, 1);
  EXPECT_EQ(Host->UpdateRects.size(), 1u);
}

TEST_F(Effects, AfterThePictureIsMadeTheSubtreesUpdateRectanglesAreThoseOfItsRealPlace) {
  Build();
  auto* E = new TGrowEffect(0, false, false);
  E->SetParent(Object);
  auto* Clipping = new TkoVisualObject(nullptr);
  Clipping->SetSizeNoUpdate(40, 40);
  Clipping->GetPosition()->SetPoint({5, 5});
  Clipping->SetClipChildren(true);
  Clipping->SetParent(Object);
  auto* Inner = new TkoVisualObject(nullptr);
  Inner->SetSizeNoUpdate(10, 10);
  Inner->GetPosition()->SetPoint({5, 5});
  Inner->SetParent(Clipping);
  MakeAllDirty();
  // Painting the picture puts the object at (0, 0) for a while; the clipping child
  // computes its own and its child's rectangles there.
  Paint();
  ASSERT_EQ(E->Processed, 1);
  EXPECT_EQ(Clipping->GetUpdateRect(), (TkoRect{105, 55, 145, 95}));
  EXPECT_EQ(Inner->GetUpdateRect(), (TkoRect{110, 60, 120, 70}));
}

}  // namespace
}  // namespace ko
