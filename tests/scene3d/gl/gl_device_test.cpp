// SPDX-License-Identifier: MIT
// The OpenGL canvas's device side: window targets and the samples they really have, failed frames,
// textures beyond the device, uploads and the cache of bound state.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <set>

#include "scene3d/core/values/qe_material.h"
#include "scene3d/core/values/qe_mesh.h"
#include "scene3d/gl/gl_context.h"
#include "scene3d/gl/gl_headers_p.h"
#include "tests/scene3d/gl/gl_test_support.h"

namespace ko {

namespace {

TkoOwned<TqeCanvas> WindowCanvas(std::int32_t Width, std::int32_t Height, bool Transparency, TqeQuality Quality) {
  return Default3DCanvasClass->CreateFromWindow(nullptr, Width, Height, Transparency, Quality);
}

// A right triangle over the upper left half: its long edge crosses pixels diagonally.
void Wedge(TqeCanvas& Canvas, float Size) {
  const TqeColorTexVertexNormal Vertices[3] = {{-0.5f, -0.5f, 0, 0, 0, -1, 0xFFFFFFFFu, 0, 0},
                                               {Size - 0.5f, -0.5f, 0, 0, 0, -1, 0xFFFFFFFFu, 0, 0},
                                               {-0.5f, Size * 0.7f, 0, 0, 0, -1, 0xFFFFFFFFu, 0, 0}};
  const std::uint16_t Indices[3] = {0, 1, 2};
  Canvas.DrawTrianglesList(Vertices, Indices, 1);
}

std::set<int> Levels(const TkoBitmap& Frame) {
  std::set<int> Out;
  for (std::int32_t I = 0; I < Frame.GetWidth() * Frame.GetHeight(); ++I) Out.insert(Red(Frame.GetBits()[I]));
  return Out;
}

}  // namespace

using DeviceGL = GLTest;

TEST_F(DeviceGL, WindowCanvasSamplesByQualityAndResolvesBeforeReading) {
  struct Case {
    TqeQuality Quality;
    int Samples;
  } Cases[] = {{TqeQuality::qeLowQuality, 0},
               {TqeQuality::qeMediumQuality, 0},
               {TqeQuality::qeHighQuality, 2},
               {TqeQuality::qeSuperHighQuality, 4}};
  for (const Case& C : Cases) {
    SCOPED_TRACE(TqeQualityNames[static_cast<int>(C.Quality)]);
    TkoOwned<TqeCanvas> Owned = WindowCanvas(32, 32, false, C.Quality);
    auto& Canvas = dynamic_cast<TqeCanvasGL&>(*Owned);
    ASSERT_TRUE(Canvas.HasDevice());
    GLint Drawn = -1;
    Frame(
        Canvas,
        [&] {
          Wedge(Canvas, 32);
          glGetIntegerv(GL_SAMPLES, &Drawn);
        },
        0xFF000000u, true);
    // What the target really has: a device may give more samples than were asked
    // (llvmpipe gives 4 for 2).
    EXPECT_EQ(Canvas.GetSamples(), Drawn);
    if (C.Samples == 0)
      EXPECT_EQ(Canvas.GetSamples(), 0);
    else
      EXPECT_GE(Canvas.GetSamples(), std::min(C.Samples, qeGLContext()->GetMaxSamples()));
    // Without samples an edge pixel is black or white; with them it is in between.
    const std::size_t Expected = Canvas.GetSamples() ? 3u : 2u;
    EXPECT_GE(Levels(Canvas.GetFrame()).size(), Expected);
    if (!Canvas.GetSamples()) {
      EXPECT_EQ(Levels(Canvas.GetFrame()).size(), 2u);
    }
  }
}

TEST_F(DeviceGL, ABitmapCanvasSmoothsEdgesAsTheBestWindow) {
  TqeBitmap Target(48, 48);
  TqeCanvasGL& Canvas = CanvasOf(Target);
  ASSERT_GT(qeGLContext()->GetMaxSamples(), 1) << "the device cannot multisample";
  // A white square turned by 30 degrees about its centre: every edge crosses pixels slantwise.
  Frame(
      Canvas,
      [&] {
        TqeColorTexVertexNormal Vertices[4];
        for (int I = 0; I < 4; ++I) {
          const double Angle = (30.0 + 90.0 * I) * 3.14159265358979 / 180.0;
          Vertices[I] = {static_cast<float>(24 + 16 * std::cos(Angle)),
                         static_cast<float>(24 + 16 * std::sin(Angle)),
                         0,
                         0,
                         0,
                         -1,
                         0xFFFFFFFFu,
                         0,
                         0};
        }
        const std::uint16_t Indices[6] = {0, 1, 2, 0, 2, 3};
        Canvas.DrawTrianglesList(Vertices, Indices, 1);
      },
      0, true);
  SavePng(Target, "bitmap_rotated_quad");
  int Partial = 0;
  for (std::int32_t I = 0; I < Target.GetWidth() * Target.GetHeight(); ++I) {
    const int A = Alpha(Target.GetBits()[I]);
    if (A > 0 && A < 255) {
      ++Partial;
      EXPECT_EQ(Red(Target.GetBits()[I]), A) << "premultiplied white";
    }
  }
  // Each side is 32 pixels long: many of the pixels it crosses are partly covered, where
  // without samples every pixel is in or out.
  EXPECT_GE(Partial, 48);
}

TEST_F(DeviceGL, SetQualityRebuildsTheTarget) {
  TkoOwned<TqeCanvas> Owned = WindowCanvas(16, 16, false, TqeQuality::qeLowQuality);
  auto& Canvas = dynamic_cast<TqeCanvasGL&>(*Owned);
  Canvas.SetQuality(TqeQuality::qeSuperHighQuality);
  EXPECT_GE(Canvas.GetSamples(), std::min(4, qeGLContext()->GetMaxSamples()));
  Canvas.ResizeBuffer(40, 20);
  EXPECT_EQ(Canvas.GetFrame().GetWidth(), 40);
  Frame(
      Canvas, [] {}, 0xFF00FF00u);
  EXPECT_EQ(Canvas.GetFrame().GetBits()[40 * 20 - 1], 0xFF00FF00u);
}

TEST_F(DeviceGL, AnOpaqueWindowCanvasReadsTheLastFrameWhenAskedAndAsOftenAsAsked) {
  TkoOwned<TqeCanvas> Owned = WindowCanvas(6, 4, false, TqeQuality::qeLowQuality);
  auto& Canvas = dynamic_cast<TqeCanvasGL&>(*Owned);
  const auto All = [](const std::vector<std::uint32_t>& Pixels, std::uint32_t Colour) {
    return std::all_of(Pixels.begin(), Pixels.end(), [&](std::uint32_t P) { return P == Colour; });
  };
  std::vector<std::uint32_t> Pixels(24);
  // Read into the frame bitmap, then straight into outside memory, twice, then the bitmap.
  Frame(
      Canvas, [] {}, 0xFFFF0000u);
  EXPECT_EQ(Canvas.GetFrame().GetBits()[23], 0xFFFF0000u);
  Frame(
      Canvas, [] {}, 0xFF00FF00u);
  for (int Read = 0; Read < 2; ++Read) {
    std::fill(Pixels.begin(), Pixels.end(), 0u);
    Canvas.ReadPixels(Pixels.data());
    EXPECT_TRUE(All(Pixels, 0xFF00FF00u)) << "read " << Read;
  }
  EXPECT_EQ(Canvas.GetFrame().GetBits()[0], 0xFF00FF00u);
  Canvas.ReadPixels(Pixels.data());
  EXPECT_TRUE(All(Pixels, 0xFF00FF00u));
}

TEST_F(DeviceGL, TransparentWindowCanvasFillsItsWindowBufferEveryFrame) {
  TkoOwned<TqeCanvas> Owned = WindowCanvas(8, 4, true, TqeQuality::qeHighQuality);
  auto& Canvas = dynamic_cast<TqeCanvasGL&>(*Owned);
  Frame(
      Canvas, [&] { ScreenQuad(Canvas, 0, 0, 4, 4, 0x80FF0000u); }, 0, true);
  ASSERT_EQ(Canvas.GetBuffer().size(), 32u);
  // Half-transparent red over nothing, premultiplied; the right half stays clear.
  EXPECT_TRUE(PixelNear(Canvas.GetBuffer()[8 + 1], 0x80800000u));
  EXPECT_EQ(Canvas.GetBuffer()[8 + 6], 0u);
  std::vector<std::uint32_t> Copy(32);
  Canvas.ReadPixels(Copy.data());
  EXPECT_EQ(Copy, Canvas.GetBuffer());
}

TEST_F(DeviceGL, AFrameThatCannotStartIsReportedAndLeavesTheBitmapAlone) {
  // A bitmap wider than any render target the device can make.
  TqeBitmap Target(qeGLContext()->GetMaxTextureSize() + 1, 1);
  Target.GetBits()[0] = 0xFF123456u;
  TqeCanvas* Canvas = Target.GetCanvas();
  ASSERT_NE(Canvas, nullptr);
  auto& GL = dynamic_cast<TqeCanvasGL&>(*Canvas);
  EXPECT_FALSE(GL.HasDevice());
  EXPECT_EQ(GL.GetLastError(), TqeGraphicsError::OutOfMemory);
  Canvas->ResetFrameState();
  EXPECT_FALSE(Canvas->BeginScene());
  // The caller skips the drawing; what it still calls does nothing.
  Canvas->Clear(0xFFFFFFFFu);
  Canvas->FillCube({0, 0, 0, 1}, {1, 1, 1, 0}, 1);
  Canvas->EndScene();
  EXPECT_EQ(Target.GetBits()[0], 0xFF123456u);
}

TEST_F(DeviceGL, TextureBeyondTheDeviceIsScaledDownToFit) {
  // Left half red, right half blue, 8 x 8, with the limit lowered to 4.
  TqeBitmap Texture(8, 8);
  for (int I = 0; I < 64; ++I) Texture.GetBits()[I] = I % 8 < 4 ? 0xFFFF0000u : 0xFF0000FFu;
  const std::int32_t Saved = MaxTextureSize;
  MaxTextureSize = 4;
  TqeBitmap Target(8, 8);
  TqeCanvasGL& Canvas = CanvasOf(Target);
  Frame(
      Canvas,
      [&] {
        Canvas.SetRenderState(TqeRenderState::qeRsFilterNearest);
        UseTexture(Canvas, &Texture);
        ScreenQuad(Canvas, 0, 0, 8, 8, 0xFFFFFFFFu);
      },
      0xFF000000u, true);
  MaxTextureSize = Saved;
  EXPECT_EQ(Canvas.GetTextureSize(&Texture).X, 4);
  EXPECT_EQ(Canvas.GetTextureSize(&Texture).Y, 4);
  EXPECT_EQ(Pixel(Target, 1, 4), 0xFFFF0000u);
  EXPECT_EQ(Pixel(Target, 6, 4), 0xFF0000FFu);
}

TEST_F(DeviceGL, ChangedTexturesUploadOncePerFrameAndUnchangedOnesNever) {
  TqeBitmap Texture(2, 2);
  std::fill_n(Texture.GetBits(), 4, 0xFFFF0000u);
  TqeBitmap Target(4, 4);
  TqeCanvasGL& Canvas = CanvasOf(Target);
  auto Recolour = [&](std::uint32_t Color) {
    std::uint32_t* Bits = nullptr;
    ASSERT_TRUE(Texture.LockBits(Bits, true));
    std::fill_n(Bits, 4, Color);
    Texture.UnlockBits();
  };
  // 1. First use: one upload.
  Frame(
      Canvas, [&] { UseTexture(Canvas, &Texture); }, 0, true);
  EXPECT_EQ(Canvas.GetTextureUploads(), 1u);
  // 2. Unchanged in the next frame: none.
  Frame(
      Canvas, [&] { UseTexture(Canvas, &Texture); }, 0, true);
  EXPECT_EQ(Canvas.GetTextureUploads(), 1u);
  // 3. Changed twice within a frame, used after each change: one upload in the frame...
  Frame(
      Canvas,
      [&] {
        Recolour(0xFF00FF00u);
        UseTexture(Canvas, &Texture);
        Recolour(0xFF0000FFu);
        Canvas.GetMaterial()->SetDiffuseColor(0xFFFFFFFEu);
      },
      0, true);
  EXPECT_EQ(Canvas.GetTextureUploads(), 2u);
  // 4. ...and the later change reaches the next frame.
  Frame(
      Canvas,
      [&] {
        UseTexture(Canvas, &Texture);
        ScreenQuad(Canvas, 0, 0, 4, 4, 0xFFFFFFFFu);
      },
      0, true);
  EXPECT_EQ(Canvas.GetTextureUploads(), 3u);
  EXPECT_EQ(Pixel(Target, 1, 1), 0xFF0000FFu);
}

TEST_F(DeviceGL, EveryCanvasSeesAChangeOfASharedTexture) {
  // The bitmap has one change flag; the canvas that uploads first must not hide the
  // change from the other.
  TqeBitmap Texture(1, 1);
  Texture.GetBits()[0] = 0xFFFF0000u;
  TqeBitmap TargetA(2, 2), TargetB(2, 2);
  TqeCanvasGL& A = CanvasOf(TargetA);
  TqeCanvasGL& B = CanvasOf(TargetB);
  auto Draw = [&](TqeCanvasGL& Canvas) {
    Frame(
        Canvas,
        [&] {
          UseTexture(Canvas, &Texture);
          ScreenQuad(Canvas, 0, 0, 2, 2, 0xFFFFFFFFu);
        },
        0, true);
  };
  Draw(A);
  Draw(B);
  std::uint32_t* Bits = nullptr;
  ASSERT_TRUE(Texture.LockBits(Bits, true));
  Bits[0] = 0xFF00FF00u;
  Texture.UnlockBits();
  Draw(A);
  Draw(B);
  EXPECT_EQ(Pixel(TargetA, 0, 0), 0xFF00FF00u);
  EXPECT_EQ(Pixel(TargetB, 0, 0), 0xFF00FF00u);
}

TEST_F(DeviceGL, RepeatedStatesAndBindsReachGLOnce) {
  TqeBitmap Texture(1, 1);
  Texture.GetBits()[0] = 0xFFFF0000u;
  TqeBitmap Target(4, 4);
  TqeCanvasGL& Canvas = CanvasOf(Target);
  const TqeGLStateCache& Cache = qeGLContext()->Cache();
  TqeGLStateCache::TStats First, Second;
  Frame(
      Canvas,
      [&] {
        UseTexture(Canvas, &Texture);
        ScreenQuad(Canvas, 0, 0, 2, 2, 0xFFFFFFFFu);
        First = Cache.Stats;
        // The same states and texture again: nothing new reaches GL.
        UseTexture(Canvas, &Texture);
        Canvas.SetRenderState(TqeRenderState::qeRsCullCCW);
        ScreenQuad(Canvas, 2, 2, 4, 4, 0xFFFFFFFFu);
        Second = Cache.Stats;
      },
      0, true);
  EXPECT_EQ(Second.TextureBinds, First.TextureBinds);
  EXPECT_EQ(Second.StateChanges, First.StateChanges);
  EXPECT_EQ(Second.ProgramBinds, First.ProgramBinds);
  EXPECT_EQ(Pixel(Target, 3, 3), 0xFFFF0000u);
}

TEST_F(DeviceGL, DrawsOverTheLimitsDrawNothing) {
  TqeBitmap Target(4, 4);
  TqeCanvasGL& Canvas = CanvasOf(Target);
  TqeMeshData Mesh;
  Mesh.Vertices.assign(65536, {0, 0, 0, 0, 0, -1, 0, 0});
  Mesh.Vertices[1] = {8, 0, 0, 0, 0, -1, 0, 0};
  Mesh.Vertices[2] = {0, 8, 0, 0, 0, -1, 0, 0};
  Mesh.Indices = {0, 1, 2};
  for (std::size_t Count : {65536u, 65535u}) {
    SCOPED_TRACE(Count);
    Mesh.Vertices.resize(Count);
    Frame(
        Canvas,
        [&] {
          Canvas.SetRenderState(TqeRenderState::qeRsCullNone);
          Canvas.GetMaterial()->SetLighting(false);
          Canvas.GetMaterial()->SetDiffuseColor(0xFFFFFFFFu);
          Canvas.FillMesh({0, 0, 0, 1}, {1, 1, 1, 0}, Mesh, 1);
        },
        0xFF000000u, true);
    EXPECT_EQ(Pixel(Target, 1, 1), Count == 65536u ? 0xFF000000u : 0xFFFFFFFFu);
  }
}

TEST_F(DeviceGL, StreamingWrapsAroundWithoutLosingDraws) {
  // Cubes of 864 bytes pass the vertex buffer's end every 2,730 draws: each frame of
  // 3,000 starts over once, and the draw after them still lands.
  TqeBitmap Target(8, 8);
  TqeCanvasGL& Canvas = CanvasOf(Target);
  for (int F = 0; F < 3; ++F)
    Frame(
        Canvas,
        [&] {
          Canvas.GetMaterial()->SetLighting(false);
          Canvas.GetMaterial()->SetDiffuseColor(0xFF00FF00u);
          Canvas.SetRenderState(TqeRenderState::qeRsCullNone);
          for (int I = 0; I < 3000; ++I) Canvas.FillCube({4, 3, 0, 1}, {20, 1, 1, 0}, 1);
          ScreenQuad(Canvas, 0, 5, 8, 8, 0xFFFF0000u);
        },
        0xFF000000u, true);
  EXPECT_EQ(Pixel(Target, 4, 3), 0xFF00FF00u);
  EXPECT_EQ(Pixel(Target, 4, 6), 0xFFFF0000u);
}

}  // namespace ko

namespace ko {

namespace {

// A square in the X-Z plane facing the camera of MeshFrame, from Left to Right across and
// beyond the top and bottom of its view.
void SetSquare(TqeMeshData& Mesh, float Left, float Right) {
  Mesh.Vertices = {{Left, 0, -3, 0, -1, 0, 0, 0},
                   {Right, 0, -3, 0, -1, 0, 1, 0},
                   {Right, 0, 3, 0, -1, 0, 1, 1},
                   {Left, 0, 3, 0, -1, 0, 0, 1}};
  Mesh.Indices = {0, 1, 2, 0, 2, 3};
}

}  // namespace

class MeshBuffersGL : public DeviceGL {
 protected:
  // One frame of Mesh in white on black under a camera looking along +Y at the origin.
  void MeshFrame(TqeCanvasGL& Canvas, const TqeMeshData* Mesh) {
    Canvas.ResetFrameState();
    Canvas.SetViewMatrix(qeMatrixLookAtDirRH({0, -5, 0, 1}, {0, 1, 0, 0}, {0, 0, 1, 0}));
    Canvas.SetLighting(false);
    ASSERT_TRUE(Canvas.BeginScene());
    using RS = TqeRenderState;
    for (RS Entry : {RS::qeRsGouraud, RS::qeRsCameraProjection, RS::qeRsZWriteOn, RS::qeRsZTestOn, RS::qeRsCullNone})
      Canvas.SetRenderState(Entry);
    Canvas.Clear(0xFF000000u);
    Canvas.SetMatrix(IdentityMatrix3D);
    Canvas.GetMaterial()->SetLighting(false);
    Canvas.GetMaterial()->SetDiffuseColor(0xFFFFFFFFu);
    if (Mesh) Canvas.FillMesh({0, 0, 0, 1}, {1, 1, 1, 0}, *Mesh, 1);
    Canvas.EndScene();
  }
  // The left and right halves of the picture: white where drawn.
  static std::pair<std::uint32_t, std::uint32_t> Halves(const TqeBitmap& Target) {
    return {Pixel(Target, 3, 8), Pixel(Target, 12, 8)};
  }
  static constexpr std::pair<std::uint32_t, std::uint32_t> LeftDrawn{0xFFFFFFFFu, 0xFF000000u};
  static constexpr std::pair<std::uint32_t, std::uint32_t> RightDrawn{0xFF000000u, 0xFFFFFFFFu};
};

TEST_F(MeshBuffersGL, MeshChangedInPlaceIsDrawnChanged) {
  TqeBitmap Target(16, 16);
  TqeCanvasGL& Canvas = CanvasOf(Target);
  TqeMeshData Mesh;
  SetSquare(Mesh, -3, 0);
  for (int F = 0; F < 3; ++F) MeshFrame(Canvas, &Mesh);
  EXPECT_EQ(Halves(Target), LeftDrawn);
  const std::uint64_t Uploads = Canvas.GetMeshUploads();
  EXPECT_GE(Uploads, 1u);  // held in buffers by now
  // Written straight into the arrays, as callers may: no notification, same sizes.
  const TqeTexVertexNormal* Before = Mesh.Vertices.data();
  for (TqeTexVertexNormal& V : Mesh.Vertices) V.X += 3;
  ASSERT_EQ(Mesh.Vertices.data(), Before);
  for (int F = 0; F < 3; ++F) {
    SCOPED_TRACE(F);
    MeshFrame(Canvas, &Mesh);
    EXPECT_EQ(Halves(Target), RightDrawn);
  }
  EXPECT_GT(Canvas.GetMeshUploads(), Uploads);  // held again once it stayed as it is
  // Fewer indices: the first triangle alone, below the right half's diagonal.
  Mesh.Indices.resize(3);
  MeshFrame(Canvas, &Mesh);
  EXPECT_EQ(Pixel(Target, 14, 13), 0xFFFFFFFFu);
  EXPECT_EQ(Pixel(Target, 9, 2), 0xFF000000u);
}

TEST_F(MeshBuffersGL, FreedMeshLetsGoOfItsBuffersAndItsPlaceHoldsNoStaleData) {
  TqeBitmap Target(16, 16);
  TqeCanvasGL& Canvas = CanvasOf(Target);
  std::optional<TqeMeshData> Mesh;
  Mesh.emplace();
  SetSquare(*Mesh, -3, 0);
  for (int F = 0; F < 3; ++F) MeshFrame(Canvas, &*Mesh);
  EXPECT_EQ(Canvas.GetHeldMeshes(), 1u);
  // Another mesh at the very address of the freed one.
  const TqeMeshData* Address = &*Mesh;
  Mesh.reset();
  Mesh.emplace();
  ASSERT_EQ(&*Mesh, Address);
  SetSquare(*Mesh, 0, 3);
  MeshFrame(Canvas, &*Mesh);
  EXPECT_EQ(Halves(Target), RightDrawn);
  // Freed and drawn no more: its buffers go within two frames.
  Mesh.reset();
  MeshFrame(Canvas, nullptr);
  MeshFrame(Canvas, nullptr);
  EXPECT_EQ(Canvas.GetHeldMeshes(), 0u);
  EXPECT_EQ(Halves(Target), std::make_pair(0xFF000000u, 0xFF000000u));
}

}  // namespace ko

namespace ko {

TEST_F(DeviceGL, DrawsThatNeedOtherShaderPartsInOneFrameEachDrawRight) {
  // Untextured, textured, untextured again: each switch of the shader's variant takes the
  // colours and the placement of its own draw.
  TqeBitmap Texture(2, 2);
  std::fill_n(Texture.GetBits(), 4, 0xFF0000FFu);
  TqeBitmap Target(12, 4);
  TqeCanvasGL& Canvas = CanvasOf(Target);
  for (int F = 0; F < 2; ++F)
    Frame(
        Canvas,
        [&] {
          ScreenQuad(Canvas, 0, 0, 4, 4, 0xFFFF0000u);
          UseTexture(Canvas, &Texture);
          ScreenQuad(Canvas, 4, 0, 8, 4, 0xFFFFFFFFu);
          UseTexture(Canvas, nullptr);
          ScreenQuad(Canvas, 8, 0, 12, 4, 0xFF00FF00u);
        },
        0xFF000000u, true);
  EXPECT_EQ(Pixel(Target, 1, 2), 0xFFFF0000u);
  EXPECT_EQ(Pixel(Target, 6, 2), 0xFF0000FFu);
  EXPECT_EQ(Pixel(Target, 10, 2), 0xFF00FF00u);
}

}  // namespace ko
