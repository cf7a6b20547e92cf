// SPDX-License-Identifier: MIT
// TkoPaintBox, the empty visual object whose drawing is left to an event.
#pragma once

#include <utility>

#include "vector/core/objects/events.h"
#include "vector/core/visual/visual_object.h"

namespace ko {

class TkoCanvas;

// OnPaint of a paint box: the object and the canvas, already set to its absolute matrix.
using TkoPaintEvent = TkoEvent<TkoPersistent*, TkoCanvas*>;

// TkoPaintBox: draws nothing itself; its OnPaint draws in its place, in local
// coordinates. It owns nothing beyond the visual object's parts. Applications place it
// where they draw by code.
class TkoPaintBox : public TkoVisualObject {
 public:
  static const TkoClassInfo ClassInfo;
  const TkoClassInfo& GetClassInfo() const override { return ClassInfo; }

  explicit TkoPaintBox(TkoComponent* Owner) : TkoVisualObject(Owner) {}

  // Published as "OnPaint" in place of the visual object's own OnPaint.
  const TkoPaintEvent& GetOnPaint() const { return OnPaint_; }
  void SetOnPaint(TkoPaintEvent Value) { OnPaint_ = std::move(Value); }

  void Paint() override;

 private:
  TkoPaintEvent OnPaint_;
};

}  // namespace ko
