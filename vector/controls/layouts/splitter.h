// SPDX-License-Identifier: MIT
// TkoSplitter: a thin bar aligned to one side of its parent. Dragging it resizes the
// sibling aligned to the same side just beyond its edge, between MinSize and the room the
// parent's other side-aligned children leave.
#pragma once

#include "vector/core/controls/control.h"

namespace ko {

// The component library's split cursors.
inline constexpr TkoCursor crHSplit = -14;
inline constexpr TkoCursor crVSplit = -15;

class TkoSplitter : public TkoControl {
 public:
  static const TkoClassInfo ClassInfo;
  const TkoClassInfo& GetClassInfo() const override { return ClassInfo; }

  explicit TkoSplitter(TkoComponent* Owner);

  float GetMinSize() const { return MinSize_; }
  void SetMinSize(float Value) { MinSize_ = Value; }

  void SetAlign(TkoAlign Value) override;

  // The sibling a drag resizes: the first visible, unlocked one aligned to the same axis
  // whose rectangle holds the point just outside the splitter's aligned edge.
  TkoVisualObject* FindTarget();
  // Raises Size to MinSize when it is not above it; a resize is always allowed.
  virtual bool CanResize(float& Size);

  void MouseDown(TkoMouseButton Button, TkoShiftState Shift, float X, float Y) override;
  void MouseMove(TkoShiftState Shift, float X, float Y, float Dx, float Dy) override;
  void MouseUp(TkoMouseButton Button, TkoShiftState Shift, float X, float Y) override;

 private:
  bool ActsHorizontally() const;
  void CalcSplitSize(float X, float Y);
  void UpdateSize();

  bool Dragging_ = false;
  // Cleared on release; the parent's children outlive a drag.
  TkoVisualObject* Target_ = nullptr;
  TkoPoint PressPoint_{};
  float MinSize_ = 20;
  float Room_ = 0;
  float NewSize_ = 0;
  float AppliedSize_ = 0;
  float Delta_ = 0;
};

}  // namespace ko
