// SPDX-License-Identifier: MIT
#include "vector/controls/colors/color_picker.h"

#include <optional>

#include "vector/controls/colors/color_quad.h"
#include "vector/controls/colors/color_shared_p.h"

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

TkoColorPicker::TkoColorPicker(TkoComponent* Owner) : TkoPickerShape(Owner) {}

TkoColorPicker::~TkoColorPicker() = default;

void TkoColorPicker::SetColorQuad(TkoColorQuad* Value) { ColorQuad_ = Value; }

void TkoColorPicker::SetHue(float Value) {
  // Clamped before the comparison, so setting 1.5 and then 1 stores 1 once and the second call
  // changes nothing.
  Value = ClampUnit(Value);
  if (Value == Hue_) return;
  Hue_ = Value;
  const TkoAliveGuard Alive(this);
  // The quad gets the new hue before the strip repaints. Handlers run by the quad's change may
  // free this picker, hence the guard.
  if (TkoColorQuad* Quad = ColorQuad_.get()) Quad->SetHue(Hue_);
  if (Alive) LookChanged(PictureChange);
}

void TkoColorPicker::SetColor(TkoColor Color) {
  float H, S, L;
  ColorToHSL(Color, H, S, L);
  const TkoAliveGuard Alive(this);
  // If the strip already shows H, SetHue returns early and leaves the quad alone, which is why the
  // quad's hue is also set below.
  SetHue(H);
  if (!Alive) return;
  // Each setter may run the quad's OnChange, which may free the quad.
  const TkoWeakPtr<TkoColorQuad> Quad = ColorQuad_;
  // The top byte of the colour becomes the alpha: 255 gives 1 and 0 gives 0.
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
  const TkoRect Area = PictureArea();
  // The marker sits at the strip's horizontal middle, at the height matching Hue. Example: Hue
  // 0.25 on a picture area 100 high with Top 2 puts it at Y 27.
  const TkoPoint Centre{GetWidth() / 2 + Area.Left - 1, RectHeight(Area) * Hue_ + Area.Top};
  PaintPicture(
      Strip_, [](float, float V) { return HSLToColor(V, StripSat, StripLum); }, Centre,
      HSLToColor(Hue_, StripSat, StripLum));
}

TkoRect TkoColorPicker::GetAbsoluteRect() {
  TkoRect R = GetLocalRect();
  GrowRect(R, 0, 5);
  return AbsoluteBoundsOf(*this, R);
}

void TkoColorPicker::PickAt(float, float Y) {
  const float St = GetStrokeThickness();
  // A strip no longer than its outline has no hues to pick.
  const float Height = GetHeight() - 2 * St;
  // Example: height 104 and stroke 2 leave 100 to pick in, so Y 52 picks hue 0.5. Points beyond
  // the ends are clamped by SetHue.
  if (Height > 0) SetHue((Y - St) / Height);
}

}  // namespace ko
