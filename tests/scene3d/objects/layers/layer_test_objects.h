// SPDX-License-Identifier: MIT
// 2D objects for the layer tests: a solid rectangle that counts its paints.
#pragma once

#include "vector/core/values/canvas.h"
#include "vector/core/visual/visual_object.h"

namespace ko {

// Fills its rectangle with Color (premultiplied; 0 paints nothing) and counts its paints and focus entries;
// with RepaintOnce it reports itself again from its first Paint; BusyMs makes it slow.
class TSolidObject : public TkoVisualObject {
 public:
  static const TkoClassInfo ClassInfo;
  const TkoClassInfo& GetClassInfo() const override { return ClassInfo; }
  explicit TSolidObject(TkoComponent* Owner) : TkoVisualObject(Owner) {}
  void Paint() override;
  void EnterFocus() override;

  TkoColor Color = 0;
  // Processor time each paint takes, in milliseconds: a slow tree.
  double BusyMs = 0;
  int Paints = 0;
  int Focuses = 0;
  bool RepaintOnce = false;
};

}  // namespace ko
