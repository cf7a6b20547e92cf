// SPDX-License-Identifier: MIT
// TqeGrid: lines in the local X-Y plane every Frequency units out from the centre, the
// lines at whole multiples of Marks stronger; always 0.01 deep. TqeStrokeCube: the
// twelve edges of its box in its material's colour, unlit.
#pragma once

#include <cstdint>
#include <string>

#include "scene3d/objects/shapes/qe_shape.h"

namespace ko {

class TqeGrid : public TqeVisualObject {
 public:
  static const TkoClassInfo ClassInfo;
  const TkoClassInfo& GetClassInfo() const override { return ClassInfo; }

  explicit TqeGrid(TkoComponent* Owner);

  // Colour text ("#AARRGGBB"); a new colour shows from the next frame on (no repaint).
  std::string GetLineColor() const { return qeColorToText(LineColor_); }
  void SetLineColor(const std::string& Value);
  TqeColor GetLineColorValue() const { return LineColor_; }
  float GetFrequency() const { return Frequency_; }
  // 0 or less (and NaN) becomes 0.01.
  void SetFrequency(float Value);
  float GetMarks() const { return Marks_; }
  // 0 draws no mark lines.
  void SetMarks(float Value);

  // Always 0.01.
  void SetDepth(float Value) override;
  void Render() override;
  // The plane z = 0 within the grid's width and height.
  bool RayCastIntersect(const TqeVector& RayPos, const TqeVector& RayDir, TqeVector& Hit) override;

  // The most lines one direction draws in a frame: a grid with more takes a whole
  // multiple of Frequency as its step, so any width or frequency draws in bounded time.
  static constexpr std::int32_t MaxLinesPerSide = 2000;

 private:
  TqeColor LineColor_ = 0x50505050u;
  float Frequency_ = 1;
  float Marks_ = 4;
};

class TqeStrokeCube : public TqeShape {
 public:
  static const TkoClassInfo ClassInfo;
  const TkoClassInfo& GetClassInfo() const override { return ClassInfo; }

  explicit TqeStrokeCube(TkoComponent* Owner);

  void Render() override;
  bool RayCastIntersect(const TqeVector& RayPos, const TqeVector& RayDir, TqeVector& Hit) override;
};

}  // namespace ko
