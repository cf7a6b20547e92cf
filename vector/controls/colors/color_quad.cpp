// SPDX-License-Identifier: MIT
#include "vector/controls/colors/color_quad.h"

#include <cmath>
#include <optional>

#include "vector/controls/colors/color_box.h"
#include "vector/controls/colors/color_shared_p.h"

namespace ko {

// Keeps a hue, saturation, lightness and alpha, each clamped to 0..1, and paints them as a square
// with a marker. Every setter goes through Change. Change stores a changed value and drops the
// cached picture on a hue change. It then writes the combined colour into the linked box, fires
// OnChange, and repaints unless only alpha changed. Alive guards stop this sequence if the box or
// a handler freed the quad. PickAt turns a local point into lightness and saturation.
const TkoClassInfo TkoColorQuad::ClassInfo = DefineClass<TkoColorQuad, TkoShape>(
    "TkoColorQuad", {
                        FloatProp("Hue", &TkoColorQuad::GetHue, &TkoColorQuad::SetHue, std::optional<float>()),
                        FloatProp("Lum", &TkoColorQuad::GetLum, &TkoColorQuad::SetLum, std::optional<float>()),
                        FloatProp("Sat", &TkoColorQuad::GetSat, &TkoColorQuad::SetSat, std::optional<float>()),
                        FloatProp("Alpha", &TkoColorQuad::GetAlpha, &TkoColorQuad::SetAlpha, std::optional<float>()),
                        ComponentProp("ColorBox", &TkoColorQuad::GetColorBox, &TkoColorQuad::SetColorBox),
                        EventProp("OnChange", &TkoColorQuad::GetOnChange, &TkoColorQuad::SetOnChange),
                    });

TkoColorQuad::TkoColorQuad(TkoComponent* Owner) : TkoPickerShape(Owner) {}

TkoColorQuad::~TkoColorQuad() = default;

void TkoColorQuad::SetColorBox(TkoColorBox* Value) { ColorBox_ = Value; }

void TkoColorQuad::SetHue(float Value) { Change(Hue_, Value, TPart::Hue); }

void TkoColorQuad::SetSat(float Value) { Change(Sat_, Value, TPart::SatLum); }

void TkoColorQuad::SetLum(float Value) { Change(Lum_, Value, TPart::SatLum); }

void TkoColorQuad::SetAlpha(float Value) { Change(Alpha_, Value, TPart::Alpha); }

void TkoColorQuad::Change(float& Field, float Value, TPart Part) {
  // Held within 0..1 before the comparison, so a value beyond the range set twice
  // reports one change.
  Value = ClampUnit(Value);
  if (Value == Field) return;
  Field = Value;
  // Only a hue change makes the picture stale; saturation and lightness move only the marker.
  if (Part == TPart::Hue) Picture_.reset();
  const TkoAliveGuard Alive(this);
  if (TkoColorBox* Box = ColorBox_.get()) Box->SetColor(GetColor());
  if (!Alive) return;
  FireEvent(OnChange_, this);
  // The square does not show alpha.
  if (Alive && Part != TPart::Alpha) LookChanged(PictureChange);
}

TkoColor TkoColorQuad::GetColor() const {
  const auto AlphaByte = static_cast<TkoColor>(std::nearbyint(255.0 * static_cast<double>(Alpha_)));
  // Example: Alpha 0.5 gives 127.5, which nearbyint rounds to 128 under the default ties-to-even
  // mode. That byte goes on top of the low 24 bits of the HSL colour.
  return (HSLToColor(Hue_, Sat_, Lum_) & 0x00FFFFFFu) | AlphaByte << 24;
}

void TkoColorQuad::Paint() {
  const TkoRect Area = PictureArea();
  // Saturation runs left to right and lightness bottom to top, so Lum 1 puts the marker on the top
  // edge.
  const TkoPoint Centre{Area.Left + RectWidth(Area) * Sat_, Area.Top + (1 - Lum_) * RectHeight(Area)};
  PaintPicture(
      Picture_, [this](float U, float V) { return HSLToColor(Hue_, U, 1 - V); }, Centre, HSLToColor(Hue_, Sat_, Lum_));
}

TkoRect TkoColorQuad::GetAbsoluteRect() {
  TkoRect R = GetLocalRect();
  GrowRect(R, 5, 5);
  return AbsoluteBoundsOf(*this, R);
}

void TkoColorQuad::PickAt(float X, float Y) {
  const float St = GetStrokeThickness();
  // A square no larger than its outline has no colours to pick.
  const float Width = GetWidth() - 2 * St, Height = GetHeight() - 2 * St;
  const TkoAliveGuard Alive(this);
  // Example: height 104 and stroke 2 leave 100, so Y 27 gives lightness 0.75. Points outside are
  // clamped by SetLum.
  if (Height > 0) SetLum(1 - (Y - St) / Height);
  // The lightness change can free the quad through its box or OnChange, so saturation is set only
  // if the quad survived.
  if (Alive && Width > 0) SetSat((X - St) / Width);
}

}  // namespace ko
