// SPDX-License-Identifier: MIT
// The object layer as a host of 2D objects: update rectangles widened and kept, painting
// only where dirty into its bitmap, the background, BeginUpdate and EndUpdate, and roots
// leaving the layer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scene3d/objects/layers/qe_object_layer.h"
#include "tests/scene3d/core/scene3d_test_setup.h"
#include "tests/scene3d/objects/layers/layer_test_objects.h"
#include "tests/support/fake_event_loop.h"
#include "tests/support/scene3d/fake_scene_3d.h"

namespace ko {
namespace {

constexpr TkoColor Red = 0xFFFF0000u, Green = 0xFF00FF00u;

// A 40 x 20 pixel screen layer with a root that fills it in red.
class ObjectLayer : public testing::Test {
 public:
  void SetUp() override {
    RegisterScene3DTestClasses();
    Layer = new TqeGUIObjectLayer(Scene.get());
    Scene->AddRoot(Layer);
    Layer->SetWidth(40);
    Layer->SetHeight(20);
    Root = new TSolidObject(nullptr);
    Root->Color = Red;
    Layer->AddObject(Root);
    Frame();
  }
  void Frame() {
    Layer->BeforePaint();
    Layer->Render();
  }
  TkoColor Pixel(int X, int Y) const { return Layer->GetBitmap()->GetBits()[Y * Layer->GetBitmap()->GetWidth() + X]; }
  std::vector<TkoRect> Rects() const {
    std::vector<TkoRect> List;
    for (int I = 0; I < Layer->GetUpdateRectsCount(); ++I) List.push_back(Layer->GetUpdateRect(I));
    return List;
  }

  TkoOwned<TqeFakeScene> Scene{new TqeFakeScene(800, 600)};
  TqeGUIObjectLayer* Layer = nullptr;
  TSolidObject* Root = nullptr;
};

TEST_F(ObjectLayer, UpdateRectsAreClippedToTheLayerAndAskForAFrame) {
  const int Frames = Scene->Invalidations;
  Layer->AddUpdateRect(MakeRect(10.7f, 5.2f, 20.1f, 8.9f));
  Layer->AddUpdateRect(MakeRect(-9, -9, -0.5f, 3));  // left of and above the layer
  Layer->AddUpdateRect(MakeRect(30, 10, 90, 90));
  EXPECT_EQ(Rects(), (std::vector<TkoRect>{MakeRect(10, 5, 21, 9), MakeRect(30, 10, 40, 20)}));
  EXPECT_EQ(Scene->Invalidations, Frames + 2);
  Frame();
  EXPECT_TRUE(Rects().empty());
}

TEST_F(ObjectLayer, ARectangleAlreadyCoveredAddsNothingAndOneCoveringOthersReplacesThem) {
  Layer->AddUpdateRect(MakeRect(10, 5, 12, 6));
  Layer->AddUpdateRect(MakeRect(30, 10, 35, 15));
  Layer->AddUpdateRect(MakeRect(31, 11, 33, 13));  // inside the second
  Layer->AddUpdateRect(MakeRect(30, 10, 35, 15));  // the second again
  // Each widened by the pixel its antialiased edge may touch.
  EXPECT_EQ(Rects(), (std::vector<TkoRect>{MakeRect(10, 5, 13, 7), MakeRect(30, 10, 36, 16)}));
  Layer->AddUpdateRect(MakeRect(0, 0, 40, 20));  // the whole layer
  EXPECT_EQ(Rects(), (std::vector<TkoRect>{MakeRect(0, 0, 40, 20)}));
  Layer->AddUpdateRect(MakeRect(10, 5, 12, 6));
  EXPECT_EQ(Rects(), (std::vector<TkoRect>{MakeRect(0, 0, 40, 20)}));
}

TEST_F(ObjectLayer, PaintsOnlyWhereDirtyAndCopiesOncePerFrame) {
  EXPECT_EQ(Pixel(0, 0), Red);
  EXPECT_EQ(Pixel(39, 19), Red);
  Root->Color = Green;  // no update reported: nothing changes
  Frame();
  EXPECT_EQ(Pixel(5, 5), Red);
  Layer->AddUpdateRect(MakeRect(4, 4, 5.5f, 5.5f));  // pixels 4 and 5
  Layer->GetBitmap()->SetTextureChanged(false);
  Frame();
  EXPECT_TRUE(Layer->GetBitmap()->GetTextureChanged());
  EXPECT_EQ(Pixel(4, 4), Green);
  EXPECT_EQ(Pixel(5, 5), Green);
  EXPECT_EQ(Pixel(6, 6), Red);
  EXPECT_EQ(Pixel(3, 3), Red);
  Layer->GetBitmap()->SetTextureChanged(false);
  Frame();
  EXPECT_FALSE(Layer->GetBitmap()->GetTextureChanged()) << "a frame without updates copies nothing";
}

TEST_F(ObjectLayer, TwentyRectanglesArePaintedAsTheyAreAndTwentyOneAsTheirUnion) {
  for (const int Count : {20, 21}) {
    SCOPED_TRACE(Count);
    Root->Color = Red;
    Layer->AddUpdateRect(MakeRect(0, 0, 40, 20));
    Frame();
    Root->Color = Green;
    // Single pixels at x = 0, 2, ..., 38 on row 0; the 21st at (0, 10).
    for (int I = 0; I < 20; ++I) Layer->AddUpdateRect(MakeRect(2.f * I, 0, 2.f * I + 0.5f, 0.5f));
    if (Count == 21) Layer->AddUpdateRect(MakeRect(0, 10, 0.5f, 10.5f));
    EXPECT_EQ(Layer->GetUpdateRectsCount(), Count == 20 ? 20 : 1);
    Frame();
    EXPECT_EQ(Pixel(0, 0), Green);
    EXPECT_EQ(Pixel(38, 0), Green);
    EXPECT_EQ(Pixel(1, 0), Count == 20 ? Red : Green) << "between two rectangles";
    EXPECT_EQ(Pixel(20, 5), Count == 20 ? Red : Green) << "inside the union";
    EXPECT_EQ(Pixel(20, 15), Red) << "below the union";
  }
}

TEST_F(ObjectLayer, EndUpdateRepaintsEverythingAtTheNextFrame) {
  const int Frames = Scene->Invalidations;
  Layer->BeginUpdate();
  Root->Color = Green;
  Root->Repaint();
  EXPECT_TRUE(Rects().empty()) << "updates are off";
  Layer->EndUpdate();
  EXPECT_EQ(Rects(), (std::vector<TkoRect>{MakeRect(0, 0, 40, 20)}));
  EXPECT_EQ(Scene->Invalidations, Frames + 1);
  Layer->GetBitmap()->SetTextureChanged(false);
  Frame();
  EXPECT_TRUE(Layer->GetBitmap()->GetTextureChanged()) << "a fresh texture";
  EXPECT_EQ(Pixel(0, 0), Green);
  EXPECT_EQ(Pixel(39, 19), Green);
}

TEST_F(ObjectLayer, RectanglesReportedWhilePaintingArePaintedNextTime) {
  auto* Child = new TSolidObject(nullptr);
  Child->SetParent(Root);
  Child->SetBounds(0, 0, 10, 10);
  Child->Color = Green;
  Child->RepaintOnce = true;  // reports itself again from its Paint
  Layer->AddUpdateRect(MakeRect(0, 0, 40, 20));
  Frame();
  EXPECT_EQ(Child->Paints, 1);
  ASSERT_EQ(Layer->GetUpdateRectsCount(), 1);
  EXPECT_EQ(Layer->GetUpdateRect(0), MakeRect(0, 0, 11, 11));
  Frame();
  EXPECT_EQ(Child->Paints, 2);
  EXPECT_EQ(Layer->GetUpdateRectsCount(), 0);
}

TEST_F(ObjectLayer, BackgroundIsTransparentZeroOrTheSolidFill) {
  struct Case {
    const char* What;
    TkoBrushStyle Style;
    TkoColor Color;
    TkoColor Pixel;
  };
  const Case Cases[] = {
      {"no brush, grey colour", TkoBrushStyle::muBrushNone, 0xFF505050u, 0},
      {"a solid fill", TkoBrushStyle::muBrushSolid, 0xFF202020u, 0xFF202020u},
      {"a solid fill of alpha 0", TkoBrushStyle::muBrushSolid, 0x00FF8040u, 0},
  };
  Root->SetVisible(false);
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.What);
    TkoBrush Fill(C.Style, C.Color);
    Layer->SetFill(&Fill);
    Frame();
    EXPECT_EQ(Pixel(0, 0), C.Pixel);
    EXPECT_EQ(Pixel(39, 19), C.Pixel);
  }
}

TEST_F(ObjectLayer, RemovedRootsLeaveTheLayerAndItsReferences) {
  auto* Child = new TSolidObject(nullptr);
  Child->SetParent(Root);
  Child->SetBounds(0, 0, 10, 10);
  Layer->SetCaptured(Child);
  Layer->SetFocused(Child);
  ASSERT_EQ(Scene->GetCaptured(), Layer) << "the layer holds the 3D capture for its object";
  EXPECT_EQ(Scene->GetFocused(), Layer) << "and the 3D focus";
  Layer->RemoveObject(Root);
  EXPECT_EQ(Layer->GetRoot(), nullptr);
  EXPECT_EQ(Root->GetScene(), nullptr);
  EXPECT_EQ(Child->GetScene(), nullptr);
  EXPECT_EQ(Layer->GetCaptured(), nullptr);
  EXPECT_EQ(Layer->GetFocused(), nullptr);
  EXPECT_EQ(Scene->GetCaptured(), nullptr);
  TkoPersistent::Free(Root);
}

TEST_F(ObjectLayer, LayersAndRootsWithoutSizeMakeNoBitmapAndDivideByNothing) {
  Root->GetScale()->SetX(0);
  Layer->RealignRoot();
  Root->GetScale()->SetX(1);
  Layer->SetWidth(0);
  Frame();
  EXPECT_EQ(Layer->GetBitmap()->GetWidth(), 0);
  EXPECT_EQ(Layer->GetCanvas2D(), nullptr);
  Layer->AddUpdateRect(MakeRect(0, 0, 10, 10));
  EXPECT_EQ(Layer->GetUpdateRectsCount(), 0);
  Layer->SetWidth(30);
  Frame();
  EXPECT_EQ(Pixel(29, 19), Red) << "the whole layer repainted at its new size";
  EXPECT_FLOAT_EQ(Root->GetWidth(), 30) << "the root refitted";
}

TEST_F(ObjectLayer, SceneInterfaceAnswersAsAHost) {
  ImuScene& Host = *Layer;
  EXPECT_EQ(Host.GetComponent(), Layer);
  EXPECT_FALSE(Host.GetTransparency());
  EXPECT_EQ(Host.GetCanvas(), Layer->GetCanvas2D());
  // 1. Updates switched off and on again leave no trace until a new rectangle arrives.
  Host.SetDisableUpdate(true);
  Root->Repaint();
  Host.SetDisableUpdate(false);
  EXPECT_EQ(Host.GetUpdateRectsCount(), 0);
  // 2. Selecting an object of another host is ignored.
  TSolidObject Stranger(nullptr);
  Host.SetSelected(&Stranger);
  EXPECT_EQ(Host.GetSelected(), nullptr);
  Host.SetSelected(Root);
  EXPECT_EQ(Host.GetSelected(), Root);
  // 3. Focusing the focused object again does nothing, not even EnterFocus.
  Host.SetFocused(Root);
  Host.SetFocused(Root);
  EXPECT_EQ(Root->Focuses, 1);
  // 4. Releasing the 2D capture releases the layer's 3D capture.
  Host.SetCaptured(Root);
  EXPECT_EQ(Scene->GetCaptured(), Layer);
  Host.SetCaptured(nullptr);
  EXPECT_EQ(Scene->GetCaptured(), nullptr);
  // 5. Without roots there is no root and no style to update.
  TkoPersistent::Free(Root);
  EXPECT_EQ(Host.GetRoot(), nullptr);
  EXPECT_EQ(Host.GetSelected(), nullptr);
  EXPECT_EQ(Host.GetFocused(), nullptr);
  Host.UpdateStyles();
  Host.AddObject(nullptr);
  EXPECT_EQ(Layer->GetRootCount(), 0);
}

TEST_F(ObjectLayer, SceneFramePaintsTheTreeAndDrawsOneTexturedQuad) {
  Root->Color = Green;
  Root->Repaint();
  Scene->Canvas().Calls.clear();
  ASSERT_TRUE(RenderSceneFrame(*Scene, nullptr, 0));
  EXPECT_EQ(Pixel(0, 0), Green);
  EXPECT_EQ(Scene->Canvas().CallsStartingWith("FillMesh").size(), 1u);
  EXPECT_EQ(Layer->GetUpdateRectsCount(), 0);
}

// Several 2D trees changed at once are painted over the next frames, each waiting at most
// one, so no frame of the scene paints them all.
TEST_F(ObjectLayer, AFrameLeavesTheTreesPastItsBudgetToTheNextFrame) {
  TkoFakeEventLoop Loop;
  const TkoScopedEventLoop Current(Loop);
  TqeGUIObjectLayer* Layers[3] = {Layer, nullptr, nullptr};
  TSolidObject* Roots[3] = {Root, nullptr, nullptr};
  for (int I = 1; I < 3; ++I) {
    Layers[I] = new TqeGUIObjectLayer(Scene.get());
    Scene->AddRoot(Layers[I]);
    Layers[I]->SetWidth(40);
    Layers[I]->SetHeight(20);
    Roots[I] = new TSolidObject(nullptr);
    Roots[I]->Color = Red;
    Layers[I]->AddObject(Roots[I]);
  }
  ASSERT_TRUE(RenderSceneFrame(*Scene, nullptr, 0));
  const auto Paints = [&] { return std::vector<int>{Root->Paints, Roots[1]->Paints, Roots[2]->Paints}; };
  const auto RepaintAll = [&](double BusyMs) {
    for (TSolidObject* R : Roots) {
      R->BusyMs = BusyMs;
      R->Paints = 0;
      R->Repaint();
    }
  };

  // Quick trees all paint in the frame.
  RepaintAll(0);
  ASSERT_TRUE(RenderSceneFrame(*Scene, nullptr, 0));
  EXPECT_EQ(Paints(), (std::vector<int>{1, 1, 1}));

  // The first slow tree spends the budget: the others wait for the frame asked for once
  // this one is shown, and then paint whatever they cost.
  RepaintAll(TqeCanvas::SceneLayerPaintBudgetMs * 1.5);
  ASSERT_TRUE(RenderSceneFrame(*Scene, nullptr, 0));
  EXPECT_EQ(Paints(), (std::vector<int>{1, 0, 0}));
  EXPECT_EQ(Layers[1]->GetUpdateRectsCount(), 1);
  const int Asked = Scene->Invalidations;
  EXPECT_EQ(Loop.RunIdle(), 2u);
  EXPECT_EQ(Scene->Invalidations, Asked + 2);
  ASSERT_TRUE(RenderSceneFrame(*Scene, nullptr, 0));
  EXPECT_EQ(Paints(), (std::vector<int>{1, 1, 1}));
  EXPECT_EQ(Pixel(0, 0), Red);
  for (TqeGUIObjectLayer* L : Layers) EXPECT_EQ(L->GetUpdateRectsCount(), 0);
  // Nothing changed: no layer paints, none asks for more.
  ASSERT_TRUE(RenderSceneFrame(*Scene, nullptr, 0));
  EXPECT_EQ(Paints(), (std::vector<int>{1, 1, 1}));
  EXPECT_EQ(Loop.RunIdle(), 0u);

  // Outside the scene's frames (a render into a bitmap, a paint asked for directly) all
  // paint.
  RepaintAll(TqeCanvas::SceneLayerPaintBudgetMs * 1.5);
  Scene->Canvas().ResetFrameState();
  for (TqeGUIObjectLayer* L : Layers) {
    L->BeforePaint();
    L->Render();
  }
  EXPECT_EQ(Paints(), (std::vector<int>{1, 1, 1}));

  // A layer with no picture yet paints at once, however late: it would show nothing.
  RepaintAll(TqeCanvas::SceneLayerPaintBudgetMs * 1.5);
  auto* Fresh = new TqeGUIObjectLayer(Scene.get());
  Scene->AddRoot(Fresh);
  Fresh->SetWidth(40);
  Fresh->SetHeight(20);
  auto* FreshRoot = new TSolidObject(nullptr);
  FreshRoot->Color = Red;
  Fresh->AddObject(FreshRoot);
  ASSERT_TRUE(RenderSceneFrame(*Scene, nullptr, 0));
  EXPECT_EQ(Paints(), (std::vector<int>{1, 0, 0}));
  EXPECT_EQ(FreshRoot->Paints, 1);
}

}  // namespace
}  // namespace ko
