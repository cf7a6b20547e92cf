// SPDX-License-Identifier: MIT
#include "tests/support/scene3d/recording_canvas_3d.h"

#include <algorithm>

#include "scene3d/core/objects/qe_scene_objects.h"
#include "scene3d/core/values/qe_bitmap.h"
#include "scene3d/core/values/qe_mesh.h"
#include "vector/core/base/color.h"
#include "vector/core/base/unicode.h"

namespace ko {

// Only X, Y and Z are formatted, so any fourth component is left out of the log.
std::string VectorText(const TqeVector& V) { return qePointToText({V.X, V.Y, V.Z}); }

TqeRecordingCanvas::TqeRecordingCanvas(void* Handle, std::int32_t Width, std::int32_t Height, bool Transparency,
                                       TqeQuality Quality)
    : TqeCanvas(Handle, Width, Height, Transparency, Quality) {}

TqeRecordingCanvas::TqeRecordingCanvas(TqeBitmap& Bitmap) : TqeCanvas(Bitmap) {}

// Keeps the order of Calls; an empty Prefix returns every call.
std::vector<std::string> TqeRecordingCanvas::CallsStartingWith(const std::string& Prefix) const {
  std::vector<std::string> Out;
  for (const std::string& C : Calls)
    if (C.starts_with(Prefix)) Out.push_back(C);
  return Out;
}

// A drawing call appends the current material's diffuse colour, so a test can see which colour
// each draw used; GetMaterial must not return null when Drawing is set.
void TqeRecordingCanvas::Log(const std::string& Name, const std::string& Args, bool Drawing) {
  std::string Text = Name + "(" + Args + ")";
  if (Drawing) Text += " " + qeColorToText(GetMaterial()->GetDiffuseColor());
  Calls.push_back(std::move(Text));
}

void TqeRecordingCanvas::PrepareRenderState(TqeRenderState Entry) {
  // The name is looked up in TqeRenderStateNames by the enum's integer value, so the table needs
  // an entry for every state that reaches here.
  Log("PrepareRenderState", std::string(TqeRenderStateNames[static_cast<int>(Entry)]));
}

void TqeRecordingCanvas::ApplyRenderState(TqeRenderState Entry) {
  Log("SetRenderState", std::string(TqeRenderStateNames[static_cast<int>(Entry)]));
}

void TqeRecordingCanvas::UpdateBitmapHandle(TqeBitmap* Bitmap) {
  TqeCanvas::UpdateBitmapHandle(Bitmap);
  // A bitmap with a positive width is registered with itself as its handle, so DestroyBitmapHandle
  // can later release it; an empty bitmap gets no handle.
  if (Bitmap && Bitmap->GetWidth() > 0) AddBitmapHandle(Bitmap, Bitmap);
}

// The size goes both into this canvas's Calls and into the static Released list shared by all
// recording canvases, then the handle is dropped and the bitmap detached from this canvas; Bitmap
// must not be null.
void TqeRecordingCanvas::DestroyBitmapHandle(TqeBitmap* Bitmap) {
  const std::string Size = std::to_string(Bitmap->GetWidth()) + "x" + std::to_string(Bitmap->GetHeight());
  Log("DestroyBitmapHandle", Size);
  Released.push_back(Size);
  RemoveBitmapHandle(Bitmap);
  Bitmap->RemoveCanvas(this);
}

// Each scene starts with Width×Height zero pixels, with a negative size counted as 0; 800×600
// gives 480000 pixels. The answer is the static AcceptScenes, not the canvas state.
bool TqeRecordingCanvas::BeginScene() {
  Log("BeginScene", "");
  Frame.assign(static_cast<std::size_t>(std::max(GetWidth(), 0)) * static_cast<std::size_t>(std::max(GetHeight(), 0)),
               0);
  return AcceptScenes;
}

void TqeRecordingCanvas::EndScene() {
  Log("EndScene", "");
  // Painter runs before the copy below, so its pixels are the ones that reach the target bitmap.
  if (Painter) Painter(*this, Frame);
  // A bitmap canvas reads its frame back into its bitmap.
  if (TqeBitmap* Target = GetTargetBitmap(); Target && Target->GetBits() && Target->GetWidth() == GetWidth() &&
                                             Target->GetHeight() == GetHeight() &&
                                             Frame.size() == static_cast<std::size_t>(GetWidth()) * GetHeight())
    std::copy(Frame.begin(), Frame.end(), Target->GetBits());
}

void TqeRecordingCanvas::Clear(TqeColor Color) {
  Log("Clear", qeColorToText(Color));
  // Every pixel takes the premultiplied colour; before the first BeginScene the frame is empty and
  // nothing is filled.
  std::fill(Frame.begin(), Frame.end(), PremultiplyColor(Color));
}

// Copies Frame.size() pixels, so Buffer must hold at least Width×Height values.
void TqeRecordingCanvas::ReadPixels(std::uint32_t* Buffer) { std::copy(Frame.begin(), Frame.end(), Buffer); }

void TqeRecordingCanvas::SetMatrix(const TqeMatrix& M) {
  TqeCanvas::SetMatrix(M);
  // Only row 3 of the matrix, as a vector, goes into the log.
  Log("SetMatrix", VectorText(M.Row(3)));
}

void TqeRecordingCanvas::SetCamera(TqeCamera* Camera) {
  TqeCanvas::SetCamera(Camera);
  // A null camera is logged as "SetCamera()".
  Log("SetCamera", Camera ? Camera->GetName() : "");
}

void TqeRecordingCanvas::AddLight(TqeLight* Light) {
  TqeCanvas::AddLight(Light);
  // Light is dereferenced for its name, so it must not be null.
  Log("AddLight", Light->GetName());
}

void TqeRecordingCanvas::DrawLine(const TqeVector& P1, const TqeVector& P2, float Opacity) {
  Log("DrawLine", VectorText(P1) + "," + VectorText(P2) + "," + qeFloatToDotText(Opacity), true);
}

void TqeRecordingCanvas::DrawCube(const TqeVector& Center, const TqeVector& Size, float Opacity) {
  Log("DrawCube", VectorText(Center) + "," + VectorText(Size) + "," + qeFloatToDotText(Opacity), true);
}

void TqeRecordingCanvas::FillCube(const TqeVector& Center, const TqeVector& Size, float Opacity) {
  Log("FillCube", VectorText(Center) + "," + VectorText(Size) + "," + qeFloatToDotText(Opacity), true);
}

void TqeRecordingCanvas::FillMesh(const TqeVector& Center, const TqeVector& Size, const TqeMeshData& Mesh,
                                  float Opacity) {
  // The mesh is logged by its vertex and index counts, not by its contents.
  Log("FillMesh",
      VectorText(Center) + "," + VectorText(Size) + "," + std::to_string(Mesh.Vertices.size()) + "," +
          std::to_string(Mesh.Indices.size()) + "," + qeFloatToDotText(Opacity),
      true);
}

void TqeRecordingCanvas::DrawTrianglesList(std::span<const TqeColorTexVertexNormal> Vertices,
                                           std::span<const std::uint16_t> Indices, float Opacity) {
  Log("DrawTrianglesList",
      std::to_string(Vertices.size()) + "," + std::to_string(Indices.size()) + "," + qeFloatToDotText(Opacity), true);
}

void TqeRecordingCanvas::FillExtrudedPath(const TqeVector& Center, const TqeVector& Size, const TkoRect& Bounds,
                                          const TkoPolygon& Polygon, float Opacity) {
  // Bounds are printed in parentheses as Left, Top, Right, Bottom, and the polygon by its point
  // count.
  Log("FillExtrudedPath",
      VectorText(Center) + "," + VectorText(Size) + ",(" + qeFloatToDotText(Bounds.Left) + "," +
          qeFloatToDotText(Bounds.Top) + "," + qeFloatToDotText(Bounds.Right) + "," + qeFloatToDotText(Bounds.Bottom) +
          ")," + std::to_string(Polygon.size()) + "," + qeFloatToDotText(Opacity),
      true);
}

void TqeRecordingCanvas::FillText(const std::u16string& Text, float X, float Y, float Opacity) {
  Log("FillText",
      WideToUtf8(Text) + "," + qeFloatToDotText(X) + "," + qeFloatToDotText(Y) + "," + qeFloatToDotText(Opacity), true);
}

// A fixed metric: half the font size per UTF-16 unit across and the font size high, so 4
// characters at size 12 measure 24×12; empty text measures zero.
TqePoint TqeRecordingCanvas::MeasureText(const std::u16string& Text) {
  if (Text.empty()) return {};
  return {static_cast<float>(Text.size()) * GetFont()->GetSize() / 2, GetFont()->GetSize(), 0};
}

// Installs a class that makes TqeRecordingCanvas; the destructor restores the saved class, so
// nested scopes must end in reverse order.
TqeRecordingCanvasScope::TqeRecordingCanvasScope() : Saved_(Default3DCanvasClass) {
  Default3DCanvasClass = Make3DCanvasClass<TqeRecordingCanvas>("TqeRecordingCanvas");
}

TqeRecordingCanvasScope::~TqeRecordingCanvasScope() { Default3DCanvasClass = Saved_; }

}  // namespace ko
