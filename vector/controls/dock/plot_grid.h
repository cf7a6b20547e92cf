// SPDX-License-Identifier: MIT
// TkoPlotGrid: graph paper behind a plot. Lines Frequency apart run both ways from a
// centred cross of axes two units thick; every Marks-th line counted from the centre is
// strong, the others faint (0.4 of the opacity), all in the colour of LineFill.
#pragma once

#include <cstdint>

#include "vector/core/visual/visual_object.h"

namespace ko {

class TkoBrush;

class TkoPlotGrid : public TkoVisualObject {
 public:
  static const TkoClassInfo ClassInfo;
  const TkoClassInfo& GetClassInfo() const override { return ClassInfo; }

  explicit TkoPlotGrid(TkoComponent* Owner);
  ~TkoPlotGrid() override;

  // Lines beyond this many on each side of an axis would lie closer than anyone can see;
  // the grid then draws every n-th of them so a paint stays bounded.
  static constexpr std::int32_t MaxLinesPerSide = 2000;

  TkoBrush* GetLineFill() const { return LineFill_.get(); }
  // Copies Value into the own brush.
  void SetLineFill(const TkoBrush& Value);
  // 0 (or a value that is no number) draws no strong lines.
  float GetMarks() const { return Marks_; }
  void SetMarks(float Value);
  // Never below 0.001.
  float GetFrequency() const { return Frequency_; }
  void SetFrequency(float Value);

  void Paint() override;

 private:
  void LineFillChanged(TkoPersistent* Sender);

  float Marks_ = 25;
  float Frequency_ = 5;
  TkoOwned<TkoBrush> LineFill_;
};

}  // namespace ko
