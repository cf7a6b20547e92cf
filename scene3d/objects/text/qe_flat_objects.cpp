// SPDX-License-Identifier: MIT
#include "scene3d/objects/text/qe_flat_objects.h"

#include <optional>

#include "scene3d/objects/gui/qe_gui_image.h"
#include "vector/core/objects/class_info.h"

namespace ko {

namespace {

// Upright in the X-Z plane, top row at +Z, facing -Y.
void BuildStandingQuad(TqeMeshData& Mesh) {
  // Each row holds x, z, u and v. The bottom edge z = -0.5 takes texture v = 1 and the top edge
  // takes v = 0, so the bitmap's first row appears at +Z.
  const float Corners[4][4] = {{-0.5f, -0.5f, 0, 1}, {0.5f, -0.5f, 1, 1}, {0.5f, 0.5f, 1, 0}, {-0.5f, 0.5f, 0, 0}};
  Mesh.Vertices.clear();
  for (const auto& C : Corners) {
    TqeTexVertexNormal V;
    V.X = C[0];
    V.Z = C[1];
    // The normal points toward a viewer on the -Y side, who is the one that sees the front face.
    V.NY = -1;
    V.U = C[2];
    V.V = C[3];
    Mesh.Vertices.push_back(V);
  }
  // The triangles (0,3,1) and (3,2,1) share the diagonal 1–3. Seen from -Y, bottom-left, top-left,
  // bottom-right runs clockwise, which matches the front-face winding of the mesh tables.
  Mesh.Indices = {0, 3, 1, 3, 2, 1};
}

}  // namespace

// --- TqeText ---

const TkoClassInfo TqeText::ClassInfo = DefineClass<TqeText, TqeShape>(
    "TqeText",
    {
        ObjectProp("Font", &TqeText::GetFont),
        WideStringProp("Text", &TqeText::GetText, &TqeText::SetText),
        Redeclared(FloatProp("Height", &TqeVisualObject::GetHeight, &TqeVisualObject::SetHeight, std::optional(0.1f))),
    });

TqeText::TqeText(TkoComponent* Owner) : TqeShape(Owner), Font_(new TqeFont) {
  // A change to the font repaints the label.
  Font_->OnChange = TkoNotifyEvent::Bind<&TqeText::FontChanged>(this);
  // This matches the redeclared streamed default of 0.1, so a stream that omits Height leaves the
  // same value.
  SetHeight(0.1f);
  GetMaterial()->SetLighting(false);
  SetZWrite(false);
}

TqeText::~TqeText() = default;

void TqeText::SetFont(const TqeFont* Value) {
  if (Value) Font_->Assign(*Value);
}

void TqeText::SetText(const std::u16string& Value) {
  // Setting the same text again does not trigger a repaint.
  if (Value == Text_) return;
  Text_ = Value;
  Repaint();
}

void TqeText::Render() {
  TqeCanvas* Canvas = GetCanvas();
  if (!Canvas) return;
  // The canvas font is overwritten on every render, so the label never relies on what an earlier
  // object left there.
  Canvas->GetFont()->Assign(*Font_);
  const TqePoint Size = Canvas->MeasureText(Text_);
  // The material's colour carries the opacity already.
  Canvas->FillText(Text_, -Size.X / 2, -Size.Y / 2, 1);
}

bool TqeText::RayCastIntersect(const TqeVector& RayPos, const TqeVector& RayDir, TqeVector& Hit) {
  return RayCastBox(*this, RayPos, RayDir, Hit);
}

// --- TqeImage ---

const TkoClassInfo TqeImage::ClassInfo = DefineClass<TqeImage, TqeShape>(
    "TqeImage",
    {
        ObjectProp("Bitmap", &TqeImage::GetBitmap),
        Redeclared(FloatProp("Width", &TqeVisualObject::GetWidth, &TqeVisualObject::SetWidth, std::optional(4.f))),
        Redeclared(FloatProp("Height", &TqeVisualObject::GetHeight, &TqeVisualObject::SetHeight, std::optional(0.1f))),
        Redeclared(FloatProp("Depth", &TqeVisualObject::GetDepth, &TqeVisualObject::SetDepth, std::optional(3.f))),
    });

// The quad is built once here and only scaled when drawn. Width 4 and Depth 3 give a 4:3 picture,
// and Height 0.1 keeps the picking box thin.
TqeImage::TqeImage(TkoComponent* Owner) : TqeShape(Owner), Quad_(new TqeMeshData), Bitmap_(new TqeBitmap) {
  Bitmap_->OnChange = TkoNotifyEvent::Bind<&TqeImage::BitmapChanged>(this);
  BuildStandingQuad(*Quad_);
  SetWidth(4);
  SetHeight(0.1f);
  SetDepth(3);
}

TqeImage::~TqeImage() = default;

void TqeImage::SetBitmap(const TqeBitmap* Value) {
  if (Value) Bitmap_->Assign(*Value);
}

void TqeImage::SetDepth(float Value) {
  // In screen projection, any requested depth is replaced by 0.1.
  TqeShape::SetDepth(GetProjection() == TqeProjection::qeProjectionScreen ? 0.1f : Value);
}

void TqeImage::Render() {
  TqeCanvas* Canvas = GetCanvas();
  if (!Canvas) return;
  // The product is taken in 64 bits so that large sizes cannot overflow. A zero or negative
  // dimension draws nothing.
  if (static_cast<std::int64_t>(Bitmap_->GetWidth()) * Bitmap_->GetHeight() < 1) return;
  // Faded lives until Render ends, so the FillMesh below is drawn while it is in effect.
  const TqeFadedTexture Faded(*Canvas, Bitmap_.get(), GetAbsoluteOpacity());
  Canvas->SetRenderState(TqeRenderState::qeRsFilterLinear);
  // The unit quad is scaled by Width in X and Depth in Z. A Y scale of 0 keeps it flat on its
  // plane through the origin.
  Canvas->FillMesh({0, 0, 0, 1}, {GetWidth(), 0, GetDepth(), 0}, *Quad_, 1);
}

bool TqeImage::RayCastIntersect(const TqeVector& RayPos, const TqeVector& RayDir, TqeVector& Hit) {
  return RayCastBox(*this, RayPos, RayDir, Hit);
}

}  // namespace ko
