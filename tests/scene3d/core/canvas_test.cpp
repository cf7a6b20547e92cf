// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <cmath>

#include "scene3d/core/objects/qe_scene_objects.h"
#include "scene3d/core/values/qe_bitmap.h"
#include "tests/support/scene3d/fake_scene_3d.h"

namespace ko {
namespace {

using RS = TqeRenderState;

// Recording canvas of window size at low quality, owned by the caller; 800x600 and opaque unless
// told otherwise.
TkoOwned<TqeRecordingCanvas> WindowCanvas(std::int32_t W = 800, std::int32_t H = 600, bool Transparency = false) {
  return TkoOwned<TqeRecordingCanvas>(new TqeRecordingCanvas(nullptr, W, H, Transparency, TqeQuality::qeLowQuality));
}

// Render states in one group replace each other, and a repeat within a frame is not sent again.
// ResetFrameState lets the next set go through, and each state lies in its own group.
TEST(TqeCanvas, RenderStatesApplyOncePerFrameWithinTheirGroups) {
  auto C = WindowCanvas();
  C->SetRenderState(RS::qeRsCullCCW);
  C->SetRenderState(RS::qeRsCullNone);
  // A repeat in the same frame; the call count below shows it was not recorded a second time.
  C->SetRenderState(RS::qeRsCullNone);
  EXPECT_FALSE(C->IsRenderStateInForce(RS::qeRsCullCCW));
  EXPECT_FALSE(C->IsRenderStateInForce(RS::qeRsCullCW));
  EXPECT_TRUE(C->IsRenderStateInForce(RS::qeRsCullNone));
  C->SetRenderState(RS::qeRsTextureOff);
  C->SetRenderState(RS::qeRsTextureModulate);
  EXPECT_FALSE(C->IsRenderStateInForce(RS::qeRsTextureOff));
  EXPECT_TRUE(C->IsRenderStateInForce(RS::qeRsCullNone)) << "other groups keep their entries";
  C->ResetFrameState();
  C->SetRenderState(RS::qeRsCullNone);
  // Two recorded calls: the first set before the reset and the one after it. The repeat before the
  // reset added none.
  EXPECT_EQ(C->CallsStartingWith("SetRenderState(qeRsCullNone)").size(), 2u);
  // Each render state value from 0 to RenderStateCount - 1 must appear in the group
  // RenderStateGroup returns for it.
  for (int E = 0; E < RenderStateCount; ++E) {
    const auto Group = RenderStateGroup(static_cast<RS>(E));
    EXPECT_NE(std::find(Group.begin(), Group.end(), static_cast<RS>(E)), Group.end());
  }
}

// ResetFrameState clears the material's diffuse colour and bitmap name without firing OnChange,
// and sets the world and view matrices back to identity.
TEST(TqeCanvas, FrameResetClearsMaterialWithoutAnEventAndKeepsTheCamera) {
  auto C = WindowCanvas();
  int Events = 0;
  C->GetMaterial()->OnChange = TkoNotifyEvent([&](TkoPersistent*) { ++Events; });
  C->GetMaterial()->SetBitmap("x");
  C->SetMatrix(qeTranslationMatrix(1, 2, 3));
  C->ResetFrameState();
  // The one event came from SetBitmap; the reset added none.
  EXPECT_EQ(Events, 1);
  EXPECT_EQ(C->GetMaterial()->GetDiffuseColor(), 0u);
  EXPECT_EQ(C->GetMaterial()->GetBitmap(), "");
  EXPECT_EQ(C->GetWorldMatrix(), IdentityMatrix3D);
  EXPECT_EQ(C->GetViewMatrix(), IdentityMatrix3D);
}

// A window canvas holds a width-by-height buffer and clamps both sizes to at least 1. A canvas
// over a bitmap takes the bitmap's size, is transparent at low quality, and keeps no buffer.
TEST(TqeCanvas, BuffersSizesAndBitmapCanvases) {
  auto C = WindowCanvas(10, 10, true);
  EXPECT_EQ(C->GetBuffer().size(), 100u);
  // Zero and negative sizes are raised to 1, leaving a one-pixel buffer.
  C->ResizeBuffer(0, -5);
  EXPECT_EQ(C->GetWidth(), 1);
  EXPECT_EQ(C->GetHeight(), 1);
  EXPECT_EQ(C->GetBuffer().size(), 1u);
  TqeBitmap B(4, 3);
  TkoOwned<TqeRecordingCanvas> BC(new TqeRecordingCanvas(B));
  EXPECT_TRUE(BC->GetTransparency());
  EXPECT_EQ(BC->GetQuality(), TqeQuality::qeLowQuality);
  EXPECT_TRUE(BC->GetBuffer().empty());
  EXPECT_EQ(BC->GetWidth(), 4);
  EXPECT_EQ(BC->GetTargetBitmap(), &B);
}

// In camera projection, a ray from the screen centre starts at the origin and points down -Z. In
// screen projection it starts at the pixel, far back on Z, and points to +Z. With a moved and
// turned camera, a point on each pick ray projects back to its pixel.
TEST(TqeCanvas, PickRaysAndProjectionsAgree) {
  auto C = WindowCanvas(800, 600);
  TqeVector Pos, Dir;
  C->ScreenPointToRay(TqeProjection::qeProjectionCamera, 400, 300, Pos, Dir);
  EXPECT_EQ(Pos, (TqeVector{0, 0, 0, 1}));
  EXPECT_NEAR(Dir.Z, -1, 1e-6);
  C->ScreenPointToRay(TqeProjection::qeProjectionScreen, 400, 300, Pos, Dir);
  // K = 4 * tan(pi / 12) / 600, about 0.00179 for this height, so the screen ray starts near Z =
  // -2 / K, about -1120.
  const float K = 4 * std::tan(static_cast<float>(M_PI) / 12) / 600;
  EXPECT_NEAR(Pos.X, 400, 1e-3);
  EXPECT_NEAR(Pos.Y, 300, 1e-3);
  EXPECT_NEAR(Pos.Z, -2 / K, 0.5);
  EXPECT_NEAR(Dir.Z, 1, 1e-6);

  TkoOwned<TqeCamera> Camera(new TqeCamera(nullptr));
  Camera->GetRotateAngle()->SetZ(30);
  Camera->GetPosition()->SetPoint({1, -8, 2});
  C->SetCamera(Camera.get());
  // Two screen points near opposite corners and the centre, each cast into the scene and projected
  // back.
  for (const auto& [X, Y] : {std::pair{100.f, 50.f}, {400.f, 300.f}, {777.f, 590.f}}) {
    C->ScreenPointToRay(TqeProjection::qeProjectionCamera, X, Y, Pos, Dir);
    // The point 7 units along the ray, Pos + 7 * Dir.
    const TqePoint OnRay = qePointFromVector(qeVectorAddScaled(Pos, Dir, 7));
    const TqePoint S = C->WorldToScreen(TqeProjection::qeProjectionCamera, OnRay);
    EXPECT_NEAR(S.X, X, 0.05) << X << "," << Y;
    EXPECT_NEAR(S.Y, Y, 0.05) << X << "," << Y;
  }
  EXPECT_EQ(C->WorldToScreen(TqeProjection::qeProjectionScreen, {5, 6, 7}), (TqePoint{5, 6, 7}));
}

// The screen matrix maps pixel (0, 0) to clip (-1, 1) and (800, 600) to (1, -1), flipping Y. Depth
// grows with Z, and a larger Z pulls X towards the centre.
TEST(TqeCanvas, ScreenMatrixPutsPixelsOnTheViewport) {
  auto C = WindowCanvas(800, 600);
  const TqeMatrix M = C->GetScreenMatrix();
  const auto Project = [&](float X, float Y, float Z) {
    float Out[4];
    // Row vector times matrix, then division by w, as in the math tests.
    for (int J = 0; J < 4; ++J) Out[J] = X * M.M[0][J] + Y * M.M[1][J] + Z * M.M[2][J] + M.M[3][J];
    return TqeVector{Out[0] / Out[3], Out[1] / Out[3], Out[2] / Out[3], 1};
  };
  const TqeVector TopLeft = Project(0, 0, 0), BottomRight = Project(800, 600, 0);
  EXPECT_NEAR(TopLeft.X, -1, 1e-4);
  EXPECT_NEAR(TopLeft.Y, 1, 1e-4);
  EXPECT_NEAR(BottomRight.X, 1, 1e-4);
  EXPECT_NEAR(BottomRight.Y, -1, 1e-4);
  EXPECT_NEAR(TopLeft.Z, 0.5005f, 1e-3);
  const TqeVector Centre = Project(400, 300, 300);
  EXPECT_NEAR(Centre.X, 0, 1e-4);
  EXPECT_GT(Centre.Z, TopLeft.Z);
  // At Z = 300 the same pixel lies closer to the centre in X than at Z = 0.
  EXPECT_LT(std::fabs(Project(100, 50, 300).X), std::fabs(Project(100, 50, 0).X));
}

// AddBitmapHandle keeps the first handle, and SetBitmapHandle changes only existing entries. An
// empty bitmap gets no handle but has its changed flag cleared. A destroyed canvas releases its
// textures in reverse order and unlinks each bitmap.
TEST(TqeCanvas, TextureRegistryAndDestructionOrder) {
  // The bitmaps outlive the canvas whose registry names them.
  TqeBitmap A(1, 1), B(1, 1), D(1, 1);
  auto C = WindowCanvas();
  int H1 = 1, H2 = 2;
  C->AddBitmapHandle(&A, &H1);
  // A second add for A leaves the first handle, H1, in place.
  C->AddBitmapHandle(&A, &H2);
  EXPECT_EQ(C->GetBitmapHandle(&A), &H1);
  C->SetBitmapHandle(&A, &H2);
  EXPECT_EQ(C->GetBitmapHandle(&A), &H2);
  C->RemoveBitmapHandle(&B);
  // B has no entry, so setting its handle does nothing.
  C->SetBitmapHandle(&B, &H1);
  EXPECT_EQ(C->GetBitmapHandle(&B), nullptr);
  TqeBitmap Empty;
  Empty.SetTextureChanged(true);
  // The empty bitmap is not registered, yet the update still clears TextureChanged.
  C->UpdateBitmapHandle(&Empty);
  EXPECT_FALSE(Empty.GetTextureChanged());
  EXPECT_TRUE(Empty.GetCanvases().empty());

  A.SetSize(1, 2);
  B.SetSize(2, 2);
  D.SetSize(3, 2);
  auto Doomed = WindowCanvas();
  TqeRecordingCanvas* Raw = Doomed.get();
  for (TqeBitmap* Bitmap : {&A, &B, &D}) Raw->UpdateBitmapHandle(Bitmap);
  // Clears releases recorded by earlier canvases, so only this canvas's are checked.
  TqeRecordingCanvas::Released.clear();
  Doomed.reset();
  // Released in reverse order of registration: D at 3x2, then B at 2x2, then A at 1x2.
  EXPECT_EQ(TqeRecordingCanvas::Released, (std::vector<std::string>{"3x2", "2x2", "1x2"}));
  EXPECT_TRUE(A.GetCanvases().empty());
  EXPECT_TRUE(D.GetCanvases().empty());
}

// A rectangle fill becomes exactly one FillExtrudedPath call. The recording shows the centre (5,
// 10, 0) of the 10x20 rectangle, its size with depth 5, the rectangle itself and the two trailing
// arguments.
TEST(TqeCanvas, ExtrudedRectangleGoesThroughTheExtrudedPath) {
  auto C = WindowCanvas();
  C->FillExtrudedRect({0, 0, 10, 20}, 5, 1);
  ASSERT_EQ(C->Calls.size(), 1u);
  EXPECT_EQ(C->Calls[0], "FillExtrudedPath((5,10,0),(10,20,5),(0,0,10,20),5,1) #FF707070");
}

}  // namespace
}  // namespace ko
