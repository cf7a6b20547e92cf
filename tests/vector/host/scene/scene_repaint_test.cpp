// SPDX-License-Identifier: MIT
// The scene host's repaint: dirty rectangles widened to pixels, painted into the back
// buffer, copied one by one (or as their union beyond twenty), and the layered path.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>

#include "tests/vector/host/scene/scene_test_objects.h"

namespace ko::scene_test {
namespace {

using RepaintTest = SceneFixture;

// Shared by both 2D hosts (the scene and the 3D object layers).
TEST(UpdateRectWidening, ClipsToTheAreaAndKeepsRectanglesBesideItOutside) {
  // The rectangle reported, whether it is kept and the whole-pixel rectangle it becomes when kept.
  struct Case {
    const char* What;
    TkoRect In;
    bool Kept;
    TkoRect Out;
  };
  // Left and top are rounded down and right and bottom become their rounded-down value plus one,
  // then the result is clipped to the 40 x 20 area: 10.7 becomes 10, 20.1 becomes 21 and 8.9
  // becomes 9.
  const Case Cases[] = {
      {"inside", MakeRect(10.7f, 5.2f, 20.1f, 8.9f), true, MakeRect(10, 5, 21, 9)},
      {"left of the area", MakeRect(-5, 2, -0.5f, 4), false, {}},
      {"above the area", MakeRect(3, -4, 8, -0.2f), false, {}},
      {"touching x = 0", MakeRect(-5, 2, 0, 4), true, MakeRect(0, 2, 1, 5)},
      {"touching the right edge", MakeRect(40, 0, 50, 5), false, {}},
      {"over the right edge", MakeRect(39.5f, 3, 50, 5), true, MakeRect(39, 3, 40, 6)},
      {"right of the area", MakeRect(40.5f, 0, 50, 5), false, {}},
      {"over the top-left corner", MakeRect(-0.5f, -0.5f, 0.5f, 0.5f), true, MakeRect(0, 0, 1, 1)},
      {"much larger than the area", MakeRect(-100, -100, 65535, 65535), true, MakeRect(0, 0, 40, 20)},
      {"a tall column", MakeRect(2.5f, -20000, 7.5f, 38000), true, MakeRect(2, 0, 8, 20)},
  };
  // A rectangle that ends at exactly 0 still touches the area and becomes one pixel wide; one that
  // starts at exactly 40 is beside the area and is dropped.
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.What);
    TkoRect Out{};
    // Out is only checked when the rectangle is kept.
    ASSERT_EQ(WidenUpdateRect(C.In, 40, 20, Out), C.Kept);
    if (C.Kept) {
      EXPECT_EQ(Out, C.Out);
    }
  }
}

// Each rectangle reported to the 200 x 100 scene either invalidates one whole-pixel rectangle or
// none.
TEST_F(RepaintTest, WidensRectanglesToPixelsAndDropsThoseOutside) {
  struct TCase {
    TkoRect Reported;
    std::vector<TkoIntRect> Invalidated;
  };
  const TCase Cases[] = {
      {{10.7f, 5.2f, 20.1f, 30.9f}, {{10, 5, 21, 31}}},
      {{-0.5f, -0.5f, 9.0f, 9.0f}, {{0, 0, 10, 10}}},
      {{-20, -20, -2, -2}, {}},
      // Just above and left of the client area: it must not grow into it.
      {{-20, -20, -0.5f, -0.5f}, {}},
      // Touching the client area at its corner counts as overlap.
      {{-20, -20, 0, 0}, {{0, 0, 1, 1}}},
      {{300, 0, 400, 50}, {}},
      {{200, 0, 400, 50}, {}},
      {{1e30f, 1e30f, 2e30f, 2e30f}, {}},
      {{-1e30f, -1e30f, 1e30f, 1e30f}, {{0, 0, 200, 100}}},
      // A tall list's content is clipped to the client area.
      {{20, -5000, 60, 38000.5f}, {{20, 0, 61, 100}}},
  };
  for (const TCase& Case : Cases) {
    Window->Invalidated.clear();
    Scene->AddUpdateRect(Case.Reported);
    // The left edge is printed to show which case failed.
    EXPECT_EQ(Window->Invalidated, Case.Invalidated) << Case.Reported.Left;
  }
}

// A second root at (150, 0) lies far from Child, so repainting Child must not repaint it.
TEST_F(RepaintTest, PaintsOnlyRootsTouchingTheRegionAndCopiesEachRectangle) {
  auto* Second = MakeObject("second", &Log, 150, 0, 50, 50);
  Scene->AddObject(Second);
  Window->Paint();
  TLoggingObject* Child = Add("child", 10, 10, 20, 20);
  Window->Paint();
  // Baseline after two full paints; the partial paint below must leave it unchanged.
  const int RootPaintsBefore = Second->Paints;
  Window->Flushed.clear();
  Child->Color = 0xFFFF0000u;
  Child->Repaint();
  ASSERT_EQ(Window->Invalidated.size(), 1u);
  Window->Paint();
  // Child spans 10 to 30, and the widening makes that 10 to 31.
  EXPECT_EQ(Window->Flushed, (std::vector<TkoIntRect>{{10, 10, 31, 31}}));
  EXPECT_EQ(Second->Paints, RootPaintsBefore);  // far from the dirty rectangle
  EXPECT_EQ(Scene->GetBackBuffer().GetScanline(20)[20], 0xFFFF0000u);
  // (60, 60) is outside every object, so it keeps the cleared value.
  EXPECT_EQ(Scene->GetBackBuffer().GetScanline(60)[60], 0u);
  EXPECT_EQ(Scene->GetUpdateRectsCount(), 0);
}

// Up to twenty rectangles are copied one by one; with twenty-one, the single copy is their union,
// from 0 to 20 * 5 + 2 = 102.
TEST_F(RepaintTest, TwentyRectanglesArePaintedOneByOneAndMoreAsTheirUnion) {
  for (const int Count : {20, 21}) {
    Window->Flushed.clear();
    std::vector<TkoIntRect> Region;
    for (int I = 0; I < Count; ++I) Region.push_back({I * 5, 0, I * 5 + 2, 2});
    Window->Invalidated = Region;
    Window->Paint();
    if (Count == 20)
      EXPECT_EQ(Window->Flushed, Region);
    else
      EXPECT_EQ(Window->Flushed, (std::vector<TkoIntRect>{{0, 0, 102, 2}}));
  }
}

TEST_F(RepaintTest, ClearsToTheFillColourWithoutAlphaOrToZeroWhenTransparent) {
  TkoBrush Red(TkoBrushStyle::muBrushSolid, 0x00FF0000u);
  Scene->SetFill(&Red);
  Window->Paint();
  // Without transparency the fill colour is written as given, including its zero top byte.
  EXPECT_EQ(Scene->GetBackBuffer().GetScanline(50)[100], 0x00FF0000u);
  Scene->SetTransparency(true);
  Window->Paint();
  // With transparency on, the red fill whose top byte is zero clears to 0.
  EXPECT_EQ(Scene->GetBackBuffer().GetScanline(50)[100], 0u);
  TkoBrush Blue(TkoBrushStyle::muBrushSolid, 0xFF0000FFu);
  Scene->SetFill(&Blue);
  Window->Paint();
  // With transparency still on, a fill with top byte FF is written as given.
  EXPECT_EQ(Scene->GetBackBuffer().GetScanline(50)[100], 0xFF0000FFu);
}

TEST_F(RepaintTest, UpdatesAreDroppedWhileDisabledAndEndUpdateRepaintsAll) {
  TLoggingObject* Child = Add("child", 10, 10, 20, 20);
  Window->Paint();
  Scene->BeginUpdate();
  Child->Repaint();
  // Between BeginUpdate and the end of the update, reported rectangles invalidate nothing.
  EXPECT_TRUE(Window->Invalidated.empty());
  Scene->CancelUpdate();
  // CancelUpdate ends the update without invalidating anything.
  EXPECT_TRUE(Window->Invalidated.empty());
  Scene->BeginUpdate();
  Scene->EndUpdate();
  // EndUpdate invalidates the whole 200 x 100 client area.
  EXPECT_EQ(Window->Invalidated, (std::vector<TkoIntRect>{{0, 0, 200, 100}}));
}

TEST_F(RepaintTest, ANestedDrawReturnsAtOnce) {
  // Root's paint handler reports a rectangle and calls Draw again while the first draw is still
  // running.
  Root->SetOnPaint(TOnPaintEvent([&](TkoPersistent*, TkoCanvas*, const TkoRect&) {
    Scene->AddUpdateRect({0, 0, 5, 5});
    Scene->Draw();
  }));
  Window->Invalidated = {{0, 0, 200, 100}};
  // The one draw so far is the fixture's first paint.
  EXPECT_EQ(Scene->GetDrawCount(), 1);
  Window->Paint();
  // Only the outer draw is counted, so the nested Draw returns without drawing.
  EXPECT_EQ(Scene->GetDrawCount(), 2);
}

TEST_F(RepaintTest, ResizingResizesTheBufferAndTheFirstRoot) {
  Scene->SetBounds(320, 240);
  EXPECT_EQ(Scene->GetBackBuffer().GetWidth(), 320);
  EXPECT_EQ(Scene->GetBackBuffer().GetHeight(), 240);
  EXPECT_EQ(Root->GetWidth(), 320);
  EXPECT_EQ(Root->GetHeight(), 240);
}

TEST(LayeredRepaintTest, RequestsBeforeTheLoopRunsLeadToOneDrawOfAllRectangles) {
  TkoOwned<TkoScene> Scene(new TkoScene(nullptr));
  Scene->SetTransparency(true);
  TkoFakeHostWindow Window(*Scene, /*ParentIsForm=*/true);
  // The first idle run deals with whatever the scene had pending, so the counters below measure
  // only the ten new rectangles.
  Window.Idle();
  const int64_t Draws = Scene->GetDrawCount();
  const int64_t Shown = Scene->GetShownRectCount();
  const int Layered = Window.LayeredUpdates;
  for (int I = 0; I < 10; ++I) Scene->AddUpdateRect(MakeRect(I * 5.f, 0, I * 5.f + 2, 2));
  EXPECT_EQ(Scene->GetUpdateRectsCount(), 10);
  Window.Idle();
  EXPECT_EQ(Scene->GetDrawCount(), Draws + 1);
  EXPECT_EQ(Scene->GetShownRectCount(), Shown + 10);
  // The ten rectangles lead to one draw and one layered update of the window.
  EXPECT_EQ(Window.LayeredUpdates, Layered + 1);
  // The window learns which rectangles changed (in whole pixels), not only that some did.
  ASSERT_EQ(Window.LayeredChanged.size(), 10u);
  // The fourth rectangle, 15 to 17 by 0 to 2, widens to 15 to 18 by 0 to 3.
  EXPECT_EQ(Window.LayeredChanged[3], (TkoIntRect{15, 0, 18, 3}));
  // On the layered path, nothing is invalidated in the window.
  EXPECT_TRUE(Window.Invalidated.empty());
  // The window is detached before the scene goes.
  Window.Detach();
}

TEST(LayeredRepaintTest, ATransparentSceneWantsALayeredFormAtRunTimeOnly) {
  TkoOwned<TkoScene> Scene(new TkoScene(nullptr));
  EXPECT_FALSE(Scene->WantsLayeredForm());
  Scene->SetTransparency(true);
  EXPECT_TRUE(Scene->WantsLayeredForm());
  Scene->SetDesigningFlag(true);
  // While the designing flag is set, even a transparent scene does not want a layered form.
  EXPECT_FALSE(Scene->WantsLayeredForm());
}

TEST(LayeredRepaintTest, RectanglesReportedWhileDrawingAreDrawnNext) {
  TkoOwned<TkoScene> Scene(new TkoScene(nullptr));
  Scene->SetTransparency(true);
  TkoFakeHostWindow Window(*Scene, /*ParentIsForm=*/true);
  auto* Object = new TkoVisualObject(nullptr);
  Object->SetBounds(0, 0, 50, 50);
  Scene->AddObject(Object);
  int Paints = 0;
  // While it paints the first time, the object reports more rectangles than the list had
  // room for: the draw must neither read them mid-way nor lose them.
  Object->SetOnPaint(TOnPaintEvent([&](TkoPersistent*, TkoCanvas*, const TkoRect&) {
    if (Paints++ == 0)
      for (int I = 0; I < 40; ++I) Scene->AddUpdateRect(MakeRect(I * 1.f, 0, I + 1.f, 1));
  }));
  Scene->AddUpdateRect(MakeRect(0, 0, 50, 50));
  Window.Idle();
  ASSERT_EQ(Paints, 1);
  const int64_t Draws = Scene->GetDrawCount();
  // The rectangles reported during the first paint are not drawn in that draw.
  EXPECT_GT(Window.RedrawRequests, 0) << "a redraw is asked for the rectangles reported while drawing";
  Window.Idle();
  EXPECT_EQ(Scene->GetDrawCount(), Draws + 1);
  // The next idle run draws once more, and it paints the object a second time.
  EXPECT_EQ(Paints, 2);
  Window.Detach();
}

TEST(LayeredRepaintTest, SettingTransparencyRequestsTheWholeScene) {
  TkoOwned<TkoScene> Scene(new TkoScene(nullptr));
  TkoFakeHostWindow Window(*Scene);
  Window.Invalidated.clear();
  Scene->SetTransparency(true);
  // The large rectangle it reports is clipped to the scene's 100 x 100.
  EXPECT_EQ(Window.Invalidated, (std::vector<TkoIntRect>{{0, 0, 100, 100}}));
  Window.Detach();
}

TEST(SceneLifeTest, FreesItsRootsAndLeavesTheHostList) {
  TkoOwned<TkoScene> Scene(new TkoScene(nullptr));
  std::vector<std::string> Log;
  TLoggingObject* Root = MakeObject("root", &Log, 0, 0, 10, 10);
  Scene->AddObject(Root);
  const TkoWeakPtr<TkoVisualObject> Weak(Root);
  ImuScene* Host = Scene.get();
  // A live scene is listed in SceneInstances.
  EXPECT_NE(std::find(SceneInstances().begin(), SceneInstances().end(), Host), SceneInstances().end());
  Scene.reset();
  // Freeing the scene frees its roots, so the weak pointer to the root is empty.
  EXPECT_FALSE(Weak);
  EXPECT_EQ(std::find(SceneInstances().begin(), SceneInstances().end(), Host), SceneInstances().end());
}

TEST(SceneLifeTest, AddObjectMovesAnObjectFromItsParentAndIgnoresNull) {
  TkoOwned<TkoScene> Scene(new TkoScene(nullptr));
  std::vector<std::string> Log;
  TLoggingObject* Parent = MakeObject("parent", &Log, 0, 0, 10, 10);
  TLoggingObject* Child = MakeObject("child", &Log, 0, 0, 10, 10);
  Scene->AddObject(Parent);
  Child->SetParent(Parent);
  // A null object is ignored and adds no root.
  Scene->AddObject(nullptr);
  // Adding an object that has a parent takes it from that parent and makes it the second root.
  Scene->AddObject(Child);
  EXPECT_EQ(Scene->GetRootCount(), 2);
  EXPECT_EQ(Child->GetParent(), nullptr);
  EXPECT_EQ(Scene->GetRootAt(1), Child);
}

}  // namespace
}  // namespace ko::scene_test
