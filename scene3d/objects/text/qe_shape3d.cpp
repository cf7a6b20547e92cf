// SPDX-License-Identifier: MIT
#include "scene3d/objects/text/qe_shape3d.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "vector/core/base/errors.h"
#include "vector/core/objects/class_info.h"
#include "vector/core/objects/library_context.h"
#include "vector/core/values/font.h"

namespace ko {

namespace {

// 2D layout units per 3D unit of the text outlines.
constexpr float LayoutScale = 10;

// The bounds of the polygon's points, separators left out.
TkoRect OutlineBounds(const TkoPolygon& Polygon) {
  // The rectangle starts inverted at ±65535, so the first real point sets all four edges. An empty
  // polygon, or one made only of separators, comes back inverted with Left > Right.
  TkoRect R{65535, 65535, -65535, -65535};
  for (const TkoPoint& P : Polygon) {
    if (IsFigureSeparator(P)) continue;
    R = {std::min(R.Left, P.X), std::min(R.Top, P.Y), std::max(R.Right, P.X), std::max(R.Bottom, P.Y)};
  }
  return R;
}

}  // namespace

// The canvas is only a 1 x 1 surface for text layout and path building, carrying a copy of the
// font. The result is empty when no default canvas class or sized constructor is hooked in, and
// callers then build nothing.
TkoOwned<TkoCanvas> MakeTextLayoutCanvas(const TqeFont& Font) {
  const TkoCanvasClass* Class = LibraryContext().Hooks.DefaultCanvasClass;
  if (!Class || !Class->CreateWithSize) return {};
  TkoOwned<TkoCanvas> Canvas = Class->CreateWithSize(1, 1);
  Canvas->GetFont()->Assign(Font);
  return Canvas;
}

// --- TqeShape3D ---

const TkoClassInfo TqeShape3D::ClassInfo = DefineClass<TqeShape3D, TqeShape>(
    "TqeShape3D",
    {
        FloatProp("Flatness", &TqeShape3D::GetFlatness, &TqeShape3D::SetFlatness, std::optional<float>()),
        Redeclared(FloatProp("Width", &TqeVisualObject::GetWidth, &TqeVisualObject::SetWidth, std::optional(4.f))),
        Redeclared(FloatProp("Height", &TqeVisualObject::GetHeight, &TqeVisualObject::SetHeight, std::optional(4.f))),
    });

TqeShape3D::TqeShape3D(TkoComponent* Owner) : TqeShape(Owner) {
  // Width and Height go through TqeShape directly, which skips this class's overrides so
  // construction does not mark the outline changed or repaint.
  SetTwoSide(true);
  TqeShape::SetWidth(4);
  TqeShape::SetHeight(4);
  SetDepth(1);
}

TqeShape3D::~TqeShape3D() = default;

void TqeShape3D::SetFlatness(float Value) {
  // An unchanged value neither rebuilds nor repaints.
  if (Value == Flatness_) return;
  // Also NaN, which no comparison passes, takes the least flatness.
  Flatness_ = Value >= 0.25f ? Value : 0.25f;
  OutlineChanged();
}

void TqeShape3D::SetWidth(float Value) {
  if (Value == GetWidth()) return;
  TqeShape::SetWidth(Value);
  OutlineChanged();
}

void TqeShape3D::SetHeight(float Value) {
  if (Value == GetHeight()) return;
  TqeShape::SetHeight(Value);
  OutlineChanged();
}

// Only a flag is set here, so several setters in a row cost one rebuild, done lazily by the next
// Render.
void TqeShape3D::OutlineChanged() {
  OutlineValid_ = false;
  Repaint();
}

bool TqeShape3D::ShapePoint(const TqeVector& RayPos, const TqeVector& RayDir, float& X, float& Y) {
  TqeVector Hit;
  if (!RayCastIntersect(RayPos, RayDir, Hit)) return false;
  // The last component is 1 so the hit is converted as a point, translation included. The local
  // origin lies at the box centre.
  const TqeVector L = AbsoluteToLocalVector({Hit.X, Hit.Y, Hit.Z, 1});
  // The front face's 2D frame: x from its left edge, y down from its top edge.
  X = GetWidth() / 2 + L.X;
  // For example, with Width 4 and local x = -1, X becomes 1, measured from the left edge.
  Y = GetHeight() / 2 - L.Y;
  return true;
}

void TqeShape3D::MouseDown3D(TkoMouseButton Button, TkoShiftState Shift, float X, float Y, const TqeVector& RayPos,
                             const TqeVector& RayDir) {
  // The base handler can run user events that free this object. The guard lets the code stop
  // before touching members.
  const TkoAliveGuard Alive(this);
  TqeShape::MouseDown3D(Button, Shift, X, Y, RayPos, RayDir);
  // On a hit, ShapePoint overwrites X and Y with front-face coordinates. The shape handler runs
  // only when the box is hit.
  if (Alive && ShapePoint(RayPos, RayDir, X, Y)) ShapeMouseDown(Button, Shift, X, Y);
}

void TqeShape3D::MouseMove3D(TkoShiftState Shift, float X, float Y, float Dx, float Dy, const TqeVector& RayPos,
                             const TqeVector& RayDir) {
  const TkoAliveGuard Alive(this);
  TqeShape::MouseMove3D(Shift, X, Y, Dx, Dy, RayPos, RayDir);
  if (!Alive) return;
  if (ShapePoint(RayPos, RayDir, X, Y)) {
    ShapeMouseMove(Shift, X, Y);
  } else if (GetPressed() && RayDir.Z != 0) {
    // A drag that began on the shape goes on beyond it (a text box scrolls on): the
    // point where the ray meets the plane of the front face.
    const float T = (GetDepth() / 2 - RayPos.Z) / RayDir.Z;
    ShapeMouseMove(Shift, GetWidth() / 2 + RayPos.X + T * RayDir.X, GetHeight() / 2 - (RayPos.Y + T * RayDir.Y));
  }
}

void TqeShape3D::MouseUp3D(TkoMouseButton Button, TkoShiftState Shift, float X, float Y, const TqeVector& RayPos,
                           const TqeVector& RayDir) {
  const TkoAliveGuard Alive(this);
  TqeShape::MouseUp3D(Button, Shift, X, Y, RayPos, RayDir);
  if (!Alive) return;
  // Also a release away from the shape ends what a press on it began.
  ShapePoint(RayPos, RayDir, X, Y);
  ShapeMouseUp(Button, Shift, X, Y);
}

void TqeShape3D::BeforePaint() {
  TqeShape::BeforePaint();
  if (TqeCanvas* Canvas = GetCanvas())
    Canvas->SetMatrix(qeMatrixMultiply(qeTranslationMatrix(-GetWidth() / 2, -GetHeight() / 2, 0), GetAbsoluteMatrix()));
}

bool TqeShape3D::AddFlattened(const TkoPathData& Path, TOutline& Outline, float Flatness) {
  try {
    Path.FlattenToPolygon(Outline.Polygon, Outline.Size, Flatness);
  } catch (const EOutOfResources&) {
    // An outline beyond what a polygon may hold draws nothing, as an empty one does.
    Outline.Polygon.clear();
    return false;
  }
  // A polygon that is zero wide or zero high, such as a straight line, counts as nothing to draw
  // even though it stays in Outline.
  return Outline.Size.X > 0 && Outline.Size.Y > 0;
}

void TqeShape3D::Render() {
  TqeCanvas* Canvas = GetCanvas();
  if (!Canvas) return;
  if (!OutlineValid_) {
    // The outline is cleared first because BuildOutline only appends centres; otherwise tiles from
    // earlier builds would pile up.
    Outline_ = {};
    BuildOutline(Outline_);
    OutlineValid_ = true;
    ++OutlineBuilds_;
  }
  // X and Y come from the built outline and the extrusion depth from the object.
  const TqeVector Size{Outline_.Size.X, Outline_.Size.Y, GetDepth(), 0};
  // There is one extrusion per centre, so a tiled path gives several and an outline with no
  // centres draws nothing.
  for (const TqeVector& Center : Outline_.Centers)
    Canvas->FillExtrudedPath(Center, Size, Outline_.Bounds, Outline_.Polygon, 1);
}

bool TqeShape3D::RayCastIntersect(const TqeVector& RayPos, const TqeVector& RayDir, TqeVector& Hit) {
  return RayCastBox(*this, RayPos, RayDir, Hit);
}

// --- TqeRectangle3D ---

const TkoClassInfo TqeRectangle3D::ClassInfo = DefineClass<TqeRectangle3D, TqeShape3D>(
    "TqeRectangle3D",
    {
        FloatProp("yRadius", &TqeRectangle3D::GetYRadius, &TqeRectangle3D::SetYRadius, std::optional(0.f)),
        FloatProp("xRadius", &TqeRectangle3D::GetXRadius, &TqeRectangle3D::SetXRadius, std::optional(0.f)),
        SetProp("Corners", &TqeRectangle3D::GetCorners, &TqeRectangle3D::SetCorners, std::optional(AllCorners)),
        EnumProp("CornerType", &TqeRectangle3D::GetCornerType, &TqeRectangle3D::SetCornerType,
                 std::optional(TkoCornerType::muCornerRound)),
    });

void TqeRectangle3D::SetYRadius(float Value) {
  // Each corner setter likewise rebuilds only on a real change.
  if (Value == YRadius_) return;
  YRadius_ = Value;
  OutlineChanged();
}

void TqeRectangle3D::SetXRadius(float Value) {
  if (Value == XRadius_) return;
  XRadius_ = Value;
  OutlineChanged();
}

void TqeRectangle3D::SetCorners(TkoCorners Value) {
  if (Value == Corners_) return;
  Corners_ = Value;
  OutlineChanged();
}

void TqeRectangle3D::SetCornerType(TkoCornerType Value) {
  if (Value == CornerType_) return;
  CornerType_ = Value;
  OutlineChanged();
}

void TqeRectangle3D::BuildOutline(TOutline& Outline) {
  TkoPathData Path;
  // The rectangle is laid out directly in 3D units, not in the layout units that text uses.
  Path.AddRectangle({0, 0, GetWidth(), GetHeight()}, XRadius_, YRadius_, Corners_, CornerType_);
  // A centre, and so a drawing, is added only when flattening produced an area.
  if (AddFlattened(Path, Outline, GetFlatness())) Outline.Centers.push_back(AreaCenter());
}

// --- TqeEllipse3D ---

const TkoClassInfo TqeEllipse3D::ClassInfo = DefineClass<TqeEllipse3D, TqeShape3D>("TqeEllipse3D", {});

void TqeEllipse3D::BuildOutline(TOutline& Outline) {
  TkoPathData Path;
  Path.AddEllipse({0, 0, GetWidth(), GetHeight()});
  if (AddFlattened(Path, Outline, GetFlatness())) Outline.Centers.push_back(AreaCenter());
}

// --- TqeText3D ---

const TkoClassInfo TqeText3D::ClassInfo = DefineClass<TqeText3D, TqeShape3D>(
    "TqeText3D",
    {
        ObjectProp("Font", &TqeText3D::GetFont),
        WideStringProp("Text", &TqeText3D::GetText, &TqeText3D::SetText),
        BoolProp("WordWrap", &TqeText3D::GetWordWrap, &TqeText3D::SetWordWrap, true),
        BoolProp("Stretch", &TqeText3D::GetStretch, &TqeText3D::SetStretch, false),
        EnumProp("VertTextAlign", &TqeText3D::GetVertTextAlign, &TqeText3D::SetVertTextAlign,
                 std::optional(TkoTextAlign::muTextAlignCenter)),
        EnumProp("HorzTextAlign", &TqeText3D::GetHorzTextAlign, &TqeText3D::SetHorzTextAlign,
                 std::optional(TkoTextAlign::muTextAlignCenter)),
        Redeclared(FloatProp("Width", &TqeVisualObject::GetWidth, &TqeVisualObject::SetWidth, std::optional(3.f))),
        Redeclared(FloatProp("Height", &TqeVisualObject::GetHeight, &TqeVisualObject::SetHeight, std::optional(1.f))),
        Redeclared(FloatProp("Depth", &TqeVisualObject::GetDepth, &TqeVisualObject::SetDepth, std::optional(0.3f))),
    });

TqeText3D::TqeText3D(TkoComponent* Owner) : TqeShape3D(Owner), Font_(new TqeFont) {
  // The font repaints through its own change event.
  Font_->OnChange = TkoNotifyEvent::Bind<&TqeText3D::FontChanged>(this);
  SetDepth(0.3f);
  // These calls go through TqeShape3D's overrides, each of which marks the outline for rebuilding.
  SetWidth(3);
  SetHeight(1);
  // Unlike the flat TqeText, extruded text writes depth.
  SetZWrite(true);
}

TqeText3D::~TqeText3D() = default;

void TqeText3D::SetFont(const TqeFont* Value) {
  if (Value) Font_->Assign(*Value);
}

void TqeText3D::SetText(const std::u16string& Value) {
  if (Value == Text_) return;
  Text_ = Value;
  OutlineChanged();
}

void TqeText3D::SetWordWrap(bool Value) {
  if (Value == WordWrap_) return;
  WordWrap_ = Value;
  OutlineChanged();
}

void TqeText3D::SetStretch(bool Value) {
  if (Value == Stretch_) return;
  Stretch_ = Value;
  OutlineChanged();
}

void TqeText3D::SetVertTextAlign(TkoTextAlign Value) {
  if (Value == VertTextAlign_) return;
  VertTextAlign_ = Value;
  OutlineChanged();
}

void TqeText3D::SetHorzTextAlign(TkoTextAlign Value) {
  if (Value == HorzTextAlign_) return;
  HorzTextAlign_ = Value;
  OutlineChanged();
}

void TqeText3D::BuildOutline(TOutline& Outline) {
  // Empty text adds no centre, so nothing is drawn.
  if (Text_.empty()) return;
  const TkoOwned<TkoCanvas> Canvas = MakeTextLayoutCanvas(*Font_);
  if (!Canvas) return;
  // Layout runs at LayoutScale, so Width 3 and Height 1 give an area of 30 x 10.
  const TkoRect Area{0, 0, LayoutScale * GetWidth(), LayoutScale * GetHeight()};
  TkoPathData Path;
  if (!Canvas->TextToPath(Path, Area, Text_, WordWrap_, HorzTextAlign_, VertTextAlign_)) return;
  if (!AddFlattened(Path, Outline, GetFlatness())) return;
  Outline.Centers.push_back(AreaCenter());
  if (Stretch_) {
    // The outline's own bounds over the whole area.
    Outline.Size = {GetWidth(), GetHeight()};
    return;
  }
  // The text keeps its size (Font.Size / 10 units per em) and its place in the area; a
  // text larger than the area, laid out with any alignment, widens the box around the
  // same centre instead of being squeezed into it. The lines' height is the layout's, the
  // width the outline's own (where the outline really lies, whatever the alignment).
  TkoRect Measured = Area;
  // Measured starts as Area and receives the rectangle the layout takes.
  Canvas->MeasureText(Measured, Area, Text_, WordWrap_, HorzTextAlign_, VertTextAlign_);
  const TkoRect Ink = OutlineBounds(Outline.Polygon);
  Outline.Bounds =
      UniteRects(Area, {Ink.Left, std::min(Measured.Top, Ink.Top), Ink.Right, std::max(Measured.Bottom, Ink.Bottom)});
  Outline.Size = {RectWidth(Outline.Bounds) / LayoutScale, RectHeight(Outline.Bounds) / LayoutScale};
}

// --- TqePath3D ---

const TkoClassInfo TqePath3D::ClassInfo = DefineClass<TqePath3D, TqeShape3D>(
    "TqePath3D", {
                     ObjectProp("Path", &TqePath3D::GetPath),
                     EnumProp("WrapMode", &TqePath3D::GetWrapMode, &TqePath3D::SetWrapMode,
                              std::optional(TkoPathWrap::muPathStretch)),
                 });

TqePath3D::TqePath3D(TkoComponent* Owner) : TqeShape3D(Owner), Path_(new TkoPathData) {
  Path_->OnChange = TkoNotifyEvent::Bind<&TqePath3D::PathChanged>(this);
  // Paths are flattened more coarsely than the 0.25 floor.
  SetFlatness(2);
}

TqePath3D::~TqePath3D() = default;

void TqePath3D::SetPath(const TkoPathData* Value) {
  if (Value) Path_->Assign(*Value);
}

void TqePath3D::SetWrapMode(TkoPathWrap Value) {
  if (Value == WrapMode_) return;
  WrapMode_ = Value;
  OutlineChanged();
}

void TqePath3D::BuildOutline(TOutline& Outline) {
  // An empty path, or one that flattens to no area, leaves no centre and draws nothing.
  if (Path_->IsEmpty() || !AddFlattened(*Path_, Outline, GetFlatness())) return;
  const float W = GetWidth(), H = GetHeight();
  const float SX = Outline.Size.X, SY = Outline.Size.Y;
  switch (WrapMode_) {
    case TkoPathWrap::muPathOriginal:
      break;
    case TkoPathWrap::muPathFit: {
      TkoRect R{0, 0, SX, SY};
      FitRect(R, {0, 0, W, H});
      // The outline takes the size R has after FitRect is applied against the area.
      Outline.Size = {RectWidth(R), RectHeight(R)};
      break;
    }
    case TkoPathWrap::muPathStretch:
      Outline.Size = {W, H};
      break;
    case TkoPathWrap::muPathTile: {
      // Each tile at its own place, row by row from the area's top-left corner, as many
      // as cover the area (the last ones may reach beyond it), at most MaxTilesPerSide
      // each way.
      const auto Count = [](float Area, float Tile) {
        // The 1e-4 keeps an exact fit from gaining a tile: 4 / 2 stays 2, while 4 / 1.5 gives 3. A
        // zero area yields 1, and a NaN fails N >= 1 and also yields 1.
        const float N = std::ceil(Area / Tile - 1e-4f);
        return N >= 1 ? static_cast<int>(std::min(N, static_cast<float>(MaxTilesPerSide))) : 1;
      };
      const int NX = Count(W, SX), NY = Count(H, SY);
      for (int J = 0; J < NY; ++J)
        for (int I = 0; I < NX; ++I)
          Outline.Centers.push_back(
              {(static_cast<float>(I) + 0.5f) * SX, H - (static_cast<float>(J) + 0.5f) * SY, 0, 1});
      // Returning here skips the single area centre that the other modes add.
      return;
    }
  }
  Outline.Centers.push_back(AreaCenter());
}

void TqePath3D::Render() {
  TqeShape3D::Render();
  // A translucent box over the area is drawn only while designing and only when the object is
  // unlocked.
  if (!SceneDesigning() || GetLocked()) return;
  TqeCanvas* Canvas = GetCanvas();
  if (!Canvas) return;
  // This recolours only the canvas's per-paint copy of the material; the shape's own material
  // keeps its colour.
  Canvas->GetMaterial()->SetDiffuseColor(0x8060A799u);
  Canvas->DrawCube(AreaCenter(), {GetWidth(), GetHeight(), GetDepth(), 0}, GetAbsoluteOpacity());
}

}  // namespace ko
