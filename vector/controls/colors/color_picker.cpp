// SPDX-License-Identifier: MIT
#include "vector/controls/colors/color_picker.h"

#include <optional>

#include "vector/controls/colors/color_quad.h"
#include "vector/controls/colors/color_shared_p.h"
#include "vector/core/values/canvas.h"

namespace ko {

namespace {

// The saturation and lightness the strip shows each hue at.
constexpr float StripSat = 0.9f;
constexpr float StripLum = 0.5f;

}  // namespace

const TkoClassInfo TkoColorPicker::ClassInfo = DefineClass<TkoColorPicker, TkoShape>(
    "TkoColorPicker", {
                          FloatProp("Hue", &TkoColorPicker::GetHue, &TkoColorPicker::SetHue, std::optional<float>()),
                          ComponentProp("ColorQuad", &TkoColorPicker::GetColorQuad, &TkoColorPicker::SetColorQuad),
                      });

TkoColorPicker::TkoColorPicker(TkoComponent* Owner) : TkoShape(Owner) {
  SetStrokeThickness(0);
  SetAutoCapture(true);
}

TkoColorPicker::~TkoColorPicker() = default;

void TkoColorPicker::SetColorQuad(TkoColorQuad* Value) { ColorQuad_ = Value; }

void TkoColorPicker::SetHue(float Value) {
  Value = ClampUnit(Value);
  if (Value == Hue_) return;
  Hue_ = Value;
  const TkoAliveGuard Alive(this);
  if (TkoColorQuad* Quad = ColorQuad_.get()) Quad->SetHue(Hue_);
  if (Alive) LookChanged(PictureChange);
}

void TkoColorPicker::SetColor(TkoColor Color) {
  float H, S, L;
  ColorToHSL(Color, H, S, L);
  const TkoAliveGuard Alive(this);
  SetHue(H);
  if (!Alive) return;
  // Each setter may run the quad's OnChange, which may free the quad.
  const TkoWeakPtr<TkoColorQuad> Quad = ColorQuad_;
  if (Quad) Quad->SetAlpha(static_cast<float>(Color >> 24) / 255);
  if (Quad) Quad->SetHue(H);
  if (Quad) Quad->SetSat(S);
  if (Quad) Quad->SetLum(L);
}

TkoColor TkoColorPicker::GetColor() const {
  if (const TkoColorQuad* Quad = ColorQuad_.get()) return Quad->GetColor();
  return HSLToColor(Hue_, 1, 0.5f);
}

void TkoColorPicker::Paint() {
  TkoCanvas* Canvas = GetCanvas();
  if (!Canvas) return;
  const float St = GetStrokeThickness();
  const TkoRect Area{St, St, GetWidth() - St, GetHeight() - St};
  const float Opacity = GetAbsoluteOpacity();
  const int State = Canvas->SaveCanvas();
  PaintCachedPicture(*Canvas, Strip_, RectWidth(Area), RectHeight(Area), Area, Opacity,
                     [](float, float V) { return HSLToColor(V, StripSat, StripLum); });
  const TkoPoint Centre{GetWidth() / 2 + St - 1, RectHeight(Area) * Hue_ + St};
  PaintColorMarker(*Canvas, Centre, HSLToColor(Hue_, StripSat, StripLum), Opacity);
  Canvas->RestoreCanvas(State);
}

TkoRect TkoColorPicker::GetAbsoluteRect() {
  TkoRect R = GetLocalRect();
  GrowRect(R, 0, 5);
  return AbsoluteBoundsOf(*this, R);
}

void TkoColorPicker::PickAt(float Y) {
  const float St = GetStrokeThickness();
  // A strip no longer than its outline has no hues to pick.
  const float Height = GetHeight() - 2 * St;
  if (Height > 0) SetHue((Y - St) / Height);
}

void TkoColorPicker::MouseDown(TkoMouseButton Button, TkoShiftState Shift, float X, float Y) {
  const TkoAliveGuard Alive(this);
  TkoShape::MouseDown(Button, Shift, X, Y);
  if (Alive && Button == TkoMouseButton::mbLeft) Picking_ = true;
}

void TkoColorPicker::MouseMove(TkoShiftState Shift, float X, float Y, float Dx, float Dy) {
  const TkoAliveGuard Alive(this);
  TkoShape::MouseMove(Shift, X, Y, Dx, Dy);
  if (Alive && Picking_ && Shift.Contains(TkoShift::ssLeft)) PickAt(Y);
}

void TkoColorPicker::MouseUp(TkoMouseButton Button, TkoShiftState Shift, float X, float Y) {
  const TkoAliveGuard Alive(this);
  TkoShape::MouseUp(Button, Shift, X, Y);
  if (!Alive || Button != TkoMouseButton::mbLeft || !Picking_) return;
  Picking_ = false;
  PickAt(Y);
}

}  // namespace ko
