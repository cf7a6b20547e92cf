// SPDX-License-Identifier: MIT
#include "scene3d/objects/shapes/qe_grid.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "vector/core/objects/class_info.h"

namespace ko {

namespace {

// The depth every grid keeps: the constructor and SetDepth both force it, and the redeclared Depth
// property uses it as its default.
constexpr float GridDepth = 0.01f;

// Whether Value lies on a whole multiple of Step, allowing for the rounding of a
// position computed as an integer times a float frequency.
bool IsWholeMultiple(double Value, double Step) {
  // Example: Value 12, Step 4 gives a ratio of 3, a whole multiple; Value 6, Step 4 gives 1.5,
  // which is not.
  const double Ratio = Value / Step;
  return std::abs(Ratio - std::round(Ratio)) < 1e-4;
}

std::vector<TkoPropInfo> GridProperties() {
  std::vector<TkoPropInfo> Properties = LayoutAndPhysicsProperties();
  // The Depth property is redeclared with 0.01 as its default, and LineColor is given no default
  // value.
  Properties.push_back(
      Redeclared(FloatProp("Depth", &TqeVisualObject::GetDepth, &TqeVisualObject::SetDepth, std::optional(GridDepth))));
  TkoPropInfo Color = StringProp("LineColor", &TqeGrid::GetLineColor, &TqeGrid::SetLineColor);
  Color.Default.reset();
  Properties.push_back(std::move(Color));
  Properties.push_back(FloatProp("Frequency", &TqeGrid::GetFrequency, &TqeGrid::SetFrequency, std::optional<float>()));
  Properties.push_back(FloatProp("Marks", &TqeGrid::GetMarks, &TqeGrid::SetMarks, std::optional<float>()));
  return Properties;
}

}  // namespace

// --- TqeGrid ---

const TkoClassInfo TqeGrid::ClassInfo = DefineClass<TqeGrid, TqeVisualObject>("TqeGrid", GridProperties());

// The call names this class's SetDepth, so the stored depth is GridDepth whatever the base
// constructor set.
TqeGrid::TqeGrid(TkoComponent* Owner) : TqeVisualObject(Owner) { TqeGrid::SetDepth(GridDepth); }

void TqeGrid::SetLineColor(const std::string& Value) { LineColor_ = qeTextToColor(Value); }

void TqeGrid::SetFrequency(float Value) {
  // The check compares the raw argument. So 0 while Frequency_ is already 0.01 still stores 0.01
  // and repaints. NaN never compares equal, so it always reaches the clamp.
  if (Value == Frequency_) return;
  Frequency_ = Value > 0 ? Value : 0.01f;
  Repaint();
}

void TqeGrid::SetMarks(float Value) {
  // A NaN Marks never equals the stored one, so each such call repaints; Render treats any
  // non-finite value as no marks.
  if (Value == Marks_) return;
  Marks_ = Value;
  Repaint();
}

// The argument is ignored.
void TqeGrid::SetDepth(float) { TqeVisualObject::SetDepth(GridDepth); }

void TqeGrid::Render() {
  TqeCanvas* Canvas = GetCanvas();
  if (!Canvas) return;
  const float Opacity = GetAbsoluteOpacity();
  // The grid has no material: it takes the canvas's, without what an earlier object's
  // texture left in it.
  TqeMaterial& M = *Canvas->GetMaterial();
  M.SetLighting(false);
  M.ClearBitmapSettings();
  M.SetTexture(nullptr);
  M.SetBitmapMode(TqeTexMode::qeTexModulate);
  // Keeps the line colour's RGB and replaces its alpha with 0xA0: the default 0x50505050 gives
  // 0xA0505050 for mark lines.
  const TqeColor MarkColor = (LineColor_ & 0x00FFFFFFu) | 0xA0000000u;
  const bool HasMarks = std::isfinite(Marks_) && Marks_ != 0;
  const float HalfWidth = GetWidth() / 2, HalfHeight = GetHeight() / 2;
  // Lines at k * Step for k = 0, 1, ... while below Half, mirrored (k = 0 twice).
  const auto Lines = [&](float Half, auto&& Draw) {
    if (!(Half > 0) || !std::isfinite(Half)) return;
    // Example: Half 5000, Frequency 1. Count is 5000 and ceil(5000 / 2000) = 3, so Step is 3.
    // Lines run at 0, 3, ... 4998, which is 1667 per side. With Half 5, the step stays 1 and the
    // lines fall at 0 to 4.
    const double Count = std::ceil(static_cast<double>(Half) / Frequency_);
    const double Step = std::max(1.0, std::ceil(Count / MaxLinesPerSide)) * Frequency_;
    for (std::int32_t K = 0; K < MaxLinesPerSide; ++K) {
      const double V = K == 0 ? 0 : K * Step;
      if (!(V < Half)) break;
      const bool Mark = HasMarks && IsWholeMultiple(V, 1) && IsWholeMultiple(V, Marks_);
      // The colour goes into the shared material before each line pair, so each pair is drawn in
      // its own colour.
      M.SetDiffuseColor(qeColorWithOpacity(Mark ? MarkColor : LineColor_, Opacity));
      Draw(static_cast<float>(V));
    }
  };
  Lines(HalfWidth, [&](float V) {
    Canvas->DrawLine({V, -HalfHeight, 0, 1}, {V, HalfHeight, 0, 1}, Opacity);
    Canvas->DrawLine({-V, -HalfHeight, 0, 1}, {-V, HalfHeight, 0, 1}, Opacity);
  });
  Lines(HalfHeight, [&](float V) {
    Canvas->DrawLine({-HalfWidth, V, 0, 1}, {HalfWidth, V, 0, 1}, Opacity);
    Canvas->DrawLine({-HalfWidth, -V, 0, 1}, {HalfWidth, -V, 0, 1}, Opacity);
  });
}

bool TqeGrid::RayCastIntersect(const TqeVector& RayPos, const TqeVector& RayDir, TqeVector& Hit) {
  TqeVector P;
  // The ray is cut with the local plane z = 0 (normal +Z). Hit is written whenever the plane is
  // met, also when the point lies outside the grid and the result is false.
  if (!qeRayPlaneIntersect(RayPos, RayDir, {0, 0, 0, 1}, {0, 0, 1, 0}, &P)) return false;
  const TqePoint World = LocalToAbsolute(qePointFromVector(P));
  Hit = {World.X, World.Y, World.Z, 1};
  return std::abs(P.X) < GetWidth() / 2 && std::abs(P.Y) < GetHeight() / 2;
}

// --- TqeStrokeCube ---

const TkoClassInfo TqeStrokeCube::ClassInfo = DefineClass<TqeStrokeCube, TqeShape>("TqeStrokeCube", {});

// Unlit, so the edges show in the material's plain colour.
TqeStrokeCube::TqeStrokeCube(TkoComponent* Owner) : TqeShape(Owner) { GetMaterial()->SetLighting(false); }

void TqeStrokeCube::Render() {
  if (TqeCanvas* Canvas = GetCanvas())
    Canvas->DrawCube({0, 0, 0, 1}, {GetWidth(), GetHeight(), GetDepth(), 1}, GetAbsoluteOpacity());
}

bool TqeStrokeCube::RayCastIntersect(const TqeVector& RayPos, const TqeVector& RayDir, TqeVector& Hit) {
  return RayCastBox(*this, RayPos, RayDir, Hit);
}

}  // namespace ko
