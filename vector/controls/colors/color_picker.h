// SPDX-License-Identifier: MIT
// TkoColorPicker: the vertical hue strip; its marker shows Hue and dragging along it sets
// Hue, which it passes to the linked TkoColorQuad. SetColor moves strip and square to a
// colour (the gradient editor and the designers call it). It owns the strip's picture,
// made on first paint and never again.
#pragma once

#include <memory>

#include "vector/core/base/color.h"
#include "vector/core/values/bitmap.h"
#include "vector/host/shapes/shape.h"

namespace ko {

class TkoColorQuad;

class TkoColorPicker : public TkoShape {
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
  void MouseDown(TkoMouseButton Button, TkoShiftState Shift, float X, float Y) override;
  void MouseMove(TkoShiftState Shift, float X, float Y, float Dx, float Dy) override;
  void MouseUp(TkoMouseButton Button, TkoShiftState Shift, float X, float Y) override;

 private:
  void PickAt(float Y);

  TkoOwned<TkoBitmap> Strip_;  // depends on nothing: made once
  float Hue_ = 0;
  TkoWeakPtr<TkoColorQuad> ColorQuad_;
  bool Picking_ = false;  // a left press on the strip is being dragged
};

}  // namespace ko
