// SPDX-License-Identifier: MIT
// TkoColorPicker: the vertical hue strip; its marker shows Hue and dragging along it sets
// Hue, which it passes to the linked TkoColorQuad. SetColor moves strip and square to a
// colour (the gradient editor and the designers call it). It owns the strip's picture,
// made on first paint and never again.
#pragma once

#include "vector/controls/colors/picker_shape.h"

namespace ko {

class TkoColorQuad;

class TkoColorPicker : public TkoPickerShape {
 public:
  static const TkoClassInfo ClassInfo;
  const TkoClassInfo& GetClassInfo() const override { return ClassInfo; }

  explicit TkoColorPicker(TkoComponent* Owner);
  ~TkoColorPicker() override;

  float GetHue() const { return Hue_; }
  // Held within 0..1; when that differs from the stored value it is stored and the
  // quad's Hue set to it.
  void SetHue(float Value);
  // A link, not owned; forgotten when the quad is freed.
  TkoColorQuad* GetColorQuad() const { return ColorQuad_.get(); }
  void SetColorQuad(TkoColorQuad* Value);

  // Hue, then the quad's Alpha (from the alpha byte), Hue, Sat and Lum, from Color.
  void SetColor(TkoColor Color);
  // The quad's colour (TkoColorQuad::GetColor); without a quad the strip's hue, opaque at
  // full saturation and half lightness.
  TkoColor GetColor() const;

  void Paint() override;
  // Grown by 5 at the top and bottom: the marker reaches beyond the ends.
  TkoRect GetAbsoluteRect() override;

 protected:
  // The hue along the strip from the local Y.
  void PickAt(float X, float Y) override;

 private:
  TkoOwned<TkoBitmap> Strip_;  // depends on nothing: made once
  float Hue_ = 0;
  TkoWeakPtr<TkoColorQuad> ColorQuad_;
};

}  // namespace ko
