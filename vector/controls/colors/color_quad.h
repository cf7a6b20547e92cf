// SPDX-License-Identifier: MIT
// TkoColorQuad: the saturation (x) by lightness (y) square of one hue, with a marker at
// the chosen colour; dragging in it picks. Each change writes the colour with its Alpha
// into the linked TkoColorBox. It owns the picture of the square, made on first paint and
// made again only after Hue changes. The hue strip (TkoColorPicker) sets its Hue.
#pragma once

#include "vector/controls/colors/picker_shape.h"
#include "vector/core/objects/events.h"

namespace ko {

class TkoColorBox;

class TkoColorQuad : public TkoPickerShape {
 public:
  static const TkoClassInfo ClassInfo;
  const TkoClassInfo& GetClassInfo() const override { return ClassInfo; }

  explicit TkoColorQuad(TkoComponent* Owner);
  ~TkoColorQuad() override;

  // A link, not owned; forgotten when the box is freed.
  TkoColorBox* GetColorBox() const { return ColorBox_.get(); }
  void SetColorBox(TkoColorBox* Value);
  // Hue, saturation, lightness and alpha, each 0..1. A setter holds the value within
  // 0..1 (a value that is no number becomes 0); when that differs from the stored one it
  // is stored, the colour goes to the box and OnChange fires.
  float GetHue() const { return Hue_; }
  void SetHue(float Value);
  float GetSat() const { return Sat_; }
  void SetSat(float Value);
  float GetLum() const { return Lum_; }
  void SetLum(float Value);
  float GetAlpha() const { return Alpha_; }
  void SetAlpha(float Value);
  const TkoNotifyEvent& GetOnChange() const { return OnChange_; }
  void SetOnChange(TkoNotifyEvent Value) { OnChange_ = std::move(Value); }

  // The colour the box receives: HSLToColor(Hue, Sat, Lum) with the alpha byte
  // 255 x Alpha, rounded.
  TkoColor GetColor() const;

  void Paint() override;
  // Grown by 5 on every side: the marker reaches beyond the edges.
  TkoRect GetAbsoluteRect() override;

 protected:
  // Lightness, then saturation, from the local point.
  void PickAt(float X, float Y) override;

 private:
  // Which of the four a change was to, for what it repaints.
  enum class TPart { Hue, SatLum, Alpha };
  void Change(float& Field, float Value, TPart Part);

  TkoWeakPtr<TkoColorBox> ColorBox_;
  TkoOwned<TkoBitmap> Picture_;  // the square of the current hue; none until painted
  float Hue_ = 0;
  float Sat_ = 0;
  float Lum_ = 0;
  TkoNotifyEvent OnChange_;
  float Alpha_ = 0;
};

}  // namespace ko
