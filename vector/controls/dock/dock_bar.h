// SPDX-License-Identifier: MIT
// TkoDockBar: a row of items (its visible visual children) centred on its bottom edge,
// MinSize square at rest; under the pointer they swell along a quarter cosine wave, from
// MaxSize for the item under the pointer down to MinSize at 1.5 x MaxSize from it.
#pragma once

#include <vector>

#include "vector/core/controls/control.h"

namespace ko {

class TkoDockBar : public TkoControl {
 public:
  static const TkoClassInfo ClassInfo;
  const TkoClassInfo& GetClassInfo() const override { return ClassInfo; }

  explicit TkoDockBar(TkoComponent* Owner);

  // Both take effect at the next layout.
  float GetMinSize() const { return MinSize_; }
  void SetMinSize(float Value) { MinSize_ = Value; }
  float GetMaxSize() const { return MaxSize_; }
  void SetMaxSize(float Value) { MaxSize_ = Value; }

  void MouseMove(TkoShiftState Shift, float X, float Y, float Dx, float Dy) override;
  void MouseLeave() override;
  void Realign() override;

 private:
  // The items in row order: Position.X ascending, the child order among equals.
  std::vector<TkoVisualObject*> Items();
  void LayOutMagnified(const std::vector<TkoVisualObject*>& Row);
  void LayOutResting(const std::vector<TkoVisualObject*>& Row);

  // In the bar's own coordinates; X 0 while the pointer is away.
  TkoPoint Pointer_{};
  float MaxSize_ = 64;
  float MinSize_ = 32;
  bool LayingOut_ = false;
};

}  // namespace ko
