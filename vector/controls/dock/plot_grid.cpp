// SPDX-License-Identifier: MIT
#include "vector/controls/dock/plot_grid.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "vector/core/base/color.h"
#include "vector/core/values/brush.h"
#include "vector/core/values/canvas.h"

namespace ko {

const TkoClassInfo TkoPlotGrid::ClassInfo = DefineClass<TkoPlotGrid, TkoVisualObject>(
    "TkoPlotGrid",
    {
        ObjectProp("LineFill", &TkoPlotGrid::GetLineFill),
        FloatProp("Marks", &TkoPlotGrid::GetMarks, &TkoPlotGrid::SetMarks, std::optional(25.f)),
        FloatProp("Frequency", &TkoPlotGrid::GetFrequency, &TkoPlotGrid::SetFrequency, std::optional(5.f)),
    });

namespace {

constexpr float MinFrequency = 0.001f;

// Whether Ratio, a line index over Marks, is whole; the division rounds for marks such
// as 2.5, so nearly whole counts.
bool IsWhole(double Ratio) { return std::abs(Ratio - std::round(Ratio)) < 1e-6; }

}  // namespace

TkoPlotGrid::TkoPlotGrid(TkoComponent* Owner)
    : TkoVisualObject(Owner), LineFill_(new TkoBrush(TkoBrushStyle::muBrushSolid, 0xFF505050)) {
  LineFill_->OnChange = TkoNotifyEvent::Bind<&TkoPlotGrid::LineFillChanged>(this);
}

TkoPlotGrid::~TkoPlotGrid() = default;

void TkoPlotGrid::SetLineFill(const TkoBrush& Value) { LineFill_->Assign(Value); }

void TkoPlotGrid::LineFillChanged(TkoPersistent*) { Repaint(); }

void TkoPlotGrid::SetMarks(float Value) {
  if (Value == Marks_) return;
  Marks_ = Value;
  Repaint();
}

void TkoPlotGrid::SetFrequency(float Value) {
  if (Value == Frequency_) return;
  // A value that is no number is no distance either.
  Frequency_ = Value >= MinFrequency ? Value : MinFrequency;
  Repaint();
}

void TkoPlotGrid::Paint() {
  TkoCanvas* Canvas = GetCanvas();
  if (!Canvas) return;
  const float Opacity = GetAbsoluteOpacity();
  const float OldThickness = Canvas->GetStrokeThickness();
  Canvas->GetStroke()->Assign(*LineFill_);
  const TkoColor Color = LineFill_->GetSolidColor();
  const bool HasMarks = std::isfinite(Marks_) && Marks_ != 0;
  // Line K lies K * Frequency from the axis, for K = 0, 1, ... while that is below Half;
  // Draw gets its distance and thickness once per line, the axis (K = 0) included. The
  // index, not a running sum, places and classes a line, so no rounding piles up.
  const auto Lines = [&](float Half, auto&& Draw) {
    if (!(Half > 0) || !std::isfinite(Half)) return;
    const double Count = std::ceil(static_cast<double>(Half) / Frequency_);
    const double Stride = std::max(1.0, std::ceil(Count / MaxLinesPerSide));
    for (std::int32_t K = 0; K <= MaxLinesPerSide; ++K) {
      const double Index = K * Stride;
      const auto C = static_cast<float>(Index * Frequency_);
      if (!(C < Half)) break;
      const bool Axis = K == 0;
      const bool Strong = Axis || (HasMarks && IsWhole(Index / Marks_));
      Canvas->GetStroke()->SetSolidColor(Strong ? Color : ColorWithOpacity(Color, 0.4f));
      const float Thickness = Axis ? 2 : 1;
      Canvas->SetStrokeThickness(Thickness);
      Draw(C, Thickness, Axis);
    }
  };
  const float Width = GetWidth(), Height = GetHeight();
  const auto MidX = static_cast<float>(std::nearbyint(Width / 2));
  const auto MidY = static_cast<float>(std::nearbyint(Height / 2));
  Lines(Width / 2, [&](float C, float Thickness, bool Axis) {
    const float X = MidX + C + Thickness / 2;
    Canvas->DrawLine({X, 0}, {X, Height}, Opacity);
    if (Axis) return;
    const float Mirrored = MidX - C + Thickness / 2;
    Canvas->DrawLine({Mirrored, 0}, {Mirrored, Height}, Opacity);
  });
  Lines(Height / 2, [&](float C, float Thickness, bool Axis) {
    const float Y = MidY + C + Thickness / 2;
    Canvas->DrawLine({0, Y}, {Width, Y}, Opacity);
    if (Axis) return;
    const float Mirrored = MidY - C + Thickness / 2;
    Canvas->DrawLine({0, Mirrored}, {Width, Mirrored}, Opacity);
  });
  Canvas->SetStrokeThickness(OldThickness);
}

}  // namespace ko
