// SPDX-License-Identifier: MIT
// TqeRecordingCanvas: a 3D canvas back end for tests that draws nothing and logs the
// calls that reach a device (render states as they are applied, matrices, clears,
// drawing with the material's diffuse colour, lights, frame start and end), so rendering
// order, states and picking are tested without OpenGL. A bitmap canvas copies its frame
// (cleared, then painted by Painter when one is set) into its bitmap at EndScene.
// TqeRecordingCanvasScope installs it as the default 3D canvas class for one test.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "scene3d/core/canvas/qe_canvas.h"

namespace ko {

class TqeRecordingCanvas : public TqeCanvas {
 public:
  TqeRecordingCanvas(void* Handle, std::int32_t Width, std::int32_t Height, bool Transparency, TqeQuality Quality);
  explicit TqeRecordingCanvas(TqeBitmap& Bitmap);

  // "Name(args)" per call; numbers as qeFloatToDotText, vectors "(x,y,z)", colours as text;
  // drawing calls end with " " and the material's diffuse colour.
  std::vector<std::string> Calls;
  // The calls whose text starts with Prefix.
  std::vector<std::string> CallsStartingWith(const std::string& Prefix) const;
  // The frame's pixels (premultiplied), top row first.
  std::vector<std::uint32_t> Frame;

  // The textures released by any recording canvas ("WxH" of the bitmap), in order.
  static inline std::vector<std::string> Released;
  // BeginScene's answer for every recording canvas.
  static inline bool AcceptScenes = true;
  // Paints into a frame at EndScene (a stand-in for rasterising).
  static inline std::function<void(TqeRecordingCanvas&, std::vector<std::uint32_t>&)> Painter;

  void PrepareRenderState(TqeRenderState Entry) override;
  void ApplyRenderState(TqeRenderState Entry) override;
  void DestroyBitmapHandle(TqeBitmap* Bitmap) override;
  void UpdateBitmapHandle(TqeBitmap* Bitmap) override;
  bool BeginScene() override;
  void EndScene() override;
  void Clear(TqeColor Color) override;
  void ReadPixels(std::uint32_t* Buffer) override;
  void SetMatrix(const TqeMatrix& M) override;
  void SetCamera(TqeCamera* Camera) override;
  void AddLight(TqeLight* Light) override;
  void DrawLine(const TqeVector& P1, const TqeVector& P2, float Opacity) override;
  void DrawCube(const TqeVector& Center, const TqeVector& Size, float Opacity) override;
  void FillCube(const TqeVector& Center, const TqeVector& Size, float Opacity) override;
  void FillMesh(const TqeVector& Center, const TqeVector& Size, const TqeMeshData& Mesh, float Opacity) override;
  void DrawTrianglesList(std::span<const TqeColorTexVertexNormal> Vertices, std::span<const std::uint16_t> Indices,
                         float Opacity) override;
  void FillExtrudedPath(const TqeVector& Center, const TqeVector& Size, const TkoRect& Bounds,
                        const TkoPolygon& Polygon, float Opacity) override;
  void FillText(const std::u16string& Text, float X, float Y, float Opacity) override;
  TqePoint MeasureText(const std::u16string& Text) override;

 private:
  void Log(const std::string& Name, const std::string& Args, bool Drawing = false);
};

std::string VectorText(const TqeVector& V);

class TqeRecordingCanvasScope {
 public:
  TqeRecordingCanvasScope();
  ~TqeRecordingCanvasScope();
  TqeRecordingCanvasScope(const TqeRecordingCanvasScope&) = delete;
  TqeRecordingCanvasScope& operator=(const TqeRecordingCanvasScope&) = delete;

 private:
  const TqeCanvasClass* Saved_;
};

}  // namespace ko
