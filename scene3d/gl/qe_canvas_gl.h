// SPDX-License-Identifier: MIT
// TqeCanvasGL: the OpenGL 3.3 back end of the 3D canvas, the default canvas class once
// the 3D library has started. Every canvas draws on the process's one context into a
// framebuffer object of its own (multisampled for a window canvas of high quality and for
// every bitmap canvas, resolved before reading) and reads each frame back: a bitmap canvas into its bitmap,
// a window canvas into its frame (and, when transparent, into the window buffer). The
// device state is a record named after Direct3D 9's states (TqeDeviceState); one shader
// emulates the fixed-function pipeline; vertices and indices stream through two
// buffers appended to until full. Without a context the canvas has no device: it draws
// nothing and BeginScene answers false.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "scene3d/core/canvas/qe_canvas.h"
#include "scene3d/gl/gl_device_state.h"
#include "scene3d/gl/gl_error.h"
#include "scene3d/gl/qe_font_atlas.h"
#include "vector/core/values/bitmap.h"

namespace ko {

struct TqeTexCoordRange;

class TqeCanvasGL : public TqeCanvas {
 public:
  static const TkoClassInfo ClassInfo;
  const TkoClassInfo& GetClassInfo() const override { return ClassInfo; }

  TqeCanvasGL(void* Handle, std::int32_t Width, std::int32_t Height, bool Transparency, TqeQuality Quality);
  explicit TqeCanvasGL(TqeBitmap& Bitmap);
  ~TqeCanvasGL() override;

  // Streaming buffers: 65,535 vertices of 36 bytes and 131,070 16-bit indices.
  static constexpr std::int32_t VertexBufferBytes = 2359260;
  static constexpr std::int32_t IndexBufferBytes = 262140;

  void MaterialChanged(TkoPersistent* Sender) override;
  void PrepareRenderState(TqeRenderState Entry) override;
  void ApplyRenderState(TqeRenderState Entry) override;
  void UpdateBitmapHandle(TqeBitmap* Bitmap) override;
  void DestroyBitmapHandle(TqeBitmap* Bitmap) override;
  void SetQuality(TqeQuality Value) override;
  // False, with GetLastError saying why, when there is no device or the frame cannot
  // start; the caller skips the frame's drawing.
  bool BeginScene() override;
  void EndScene() override;
  void FreeBuffer() override;
  // Also rebuilds the render targets for the size and quality (the device reset).
  void ResizeBuffer(std::int32_t Width, std::int32_t Height) override;
  void Clear(TqeColor Color) override;
  void ReadPixels(std::uint32_t* Buffer) override;
  void SetMatrix(const TqeMatrix& M) override;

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

  bool HasDevice() const { return Device_ != nullptr; }
  // Why the device or the last frame failed; None when all went well.
  TqeGraphicsError GetLastError() const { return LastError_; }
  const std::string& GetLastErrorMessage() const { return LastErrorMessage_; }
  // Samples per pixel of the render target (0: none).
  int GetSamples() const { return Samples_; }
  // The last frame of a window canvas, premultiplied, top row first; read back from the
  // device on the first call after the frame.
  const TkoBitmap& GetFrame();
  const TqeDeviceState& GetDeviceState() const { return State_; }
  // The texture's size on this canvas: the bitmap's, or smaller to fit the device.
  TkoPoint GetTextureSize(TqeBitmap* Bitmap) const;
  // Textures uploaded since the canvas was made.
  std::uint64_t GetTextureUploads() const { return TextureUploads_; }
  // Meshes whose data the canvas holds, and how often it has put a mesh into GL buffers.
  std::size_t GetHeldMeshes() const;
  std::uint64_t GetMeshUploads() const { return MeshUploads_; }
  // The glyph atlas of the text operations for Font holding Text's characters: an index
  // into GetFontAtlases, -1 without a device or when none can be made.
  int GetFontAtlas(const std::u16string& Text, const TqeFont& Font);
  const TqeFontAtlasList& GetFontAtlases() const { return FontAtlases_; }

 protected:
  // Puts State into GL and the shader before a draw; false when there is nothing to draw
  // with. The glyph and outline drawing of the text operations uses it as well.
  bool FlushState();
  // The shader variant the device state needs (TqeGLProgramVariant bits).
  unsigned ProgramVariant() const;
  // Streams the vertices and indices and draws them as one call; false when they do not
  // fit, there is no device or a buffer could not be mapped. Primitive is a GL mode.
  bool DrawIndexed(unsigned Primitive, std::span<const TqeColorTexVertexNormal> Vertices,
                   std::span<const std::uint16_t> Indices, std::int32_t PrimitiveCount);
  TqeDeviceState& State() { return State_; }

 private:
  struct TDevice;
  struct TTexture;
  struct TMeshBuffers;

  void CreateDevice();
  void CreateTargets();
  void Fail(const EGraphicsError& Error);
  void ReadFrame(std::uint32_t* Pixels);
  // Reads the last frame from the render target into Pixels while it is not in Frame_
  // (the target keeps it until the next frame); false otherwise.
  bool ReadUnreadFrame(std::uint32_t* Pixels);
  // Makes or refreshes the texture of Bitmap; false when it has none.
  bool UploadTexture(TqeBitmap* Bitmap);
  // The largest texture edge: MaxTextureSize within the device's own limit.
  std::int32_t GetTextureLimit() const;
  // Draws Mesh from GL buffers that hold it, placed at Center and scaled by Size; false
  // when it is to be streamed instead (first seen, or changed since it was last drawn).
  bool DrawHeldMesh(const TqeVector& Center, const TqeVector& Size, const TqeMeshData& Mesh, TqeColor Color);
  // Tiles or clamps the texture for a draw whose coordinates span Range.
  void SetTextureWrap(const TqeTexCoordRange& Range);
  TTexture* FindTexture(TqeBitmap* Bitmap) const;

  std::unique_ptr<TDevice> Device_;
  TqeDeviceState State_;
  std::array<TqeMatrix, 2> PreparedProjections_{};  // screen, camera
  bool FrameLighting_ = false;
  bool InScene_ = false;
  std::uint64_t FrameNumber_ = 0;
  std::uint64_t TextureUploads_ = 0;
  std::uint64_t MeshUploads_ = 0;
  int Samples_ = 0;
  TkoBitmap Frame_;
  // An opaque window canvas's last frame is only in its render target, not yet in Frame_:
  // ReadPixels reads it from there straight into the memory that wants it.
  bool FrameUnread_ = false;
  TqeGraphicsError LastError_ = TqeGraphicsError::None;
  std::string LastErrorMessage_;
  // Freed before the device: their pictures' textures go with them.
  TqeFontAtlasList FontAtlases_;
};

}  // namespace ko
