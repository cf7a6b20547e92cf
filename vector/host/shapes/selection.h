// SPDX-License-Identifier: MIT
// The editing objects that live inside a 2D scene: the selection frame with its four
// corner grips, the selection point handle, and the inert design frame.
#pragma once

#include <array>
#include <cstdint>
#include <utility>

#include "vector/core/objects/events.h"
#include "vector/core/visual/visual_object.h"

namespace ko {

// TkoSelection: a dashed frame with a round grip on each corner. A left-button drag on
// the frame moves the object, on a grip resizes it by that corner, optionally kept inside
// its parent and square. It reports to its owner through OnTrack (while dragging) and
// OnChange (when the drag ends). Applications place it over the region the user edits;
// the host drives it through the mouse operations.
class TkoSelection : public TkoVisualObject {
 public:
  static const TkoClassInfo ClassInfo;
  const TkoClassInfo& GetClassInfo() const override { return ClassInfo; }

  // The corners in the order presses and hovering test them.
  enum class TGrip : uint8_t { LeftTop, RightTop, RightBottom, LeftBottom };

  explicit TkoSelection(TkoComponent* Owner);

  bool GetParentBounds() const { return ParentBounds_; }
  void SetParentBounds(bool Value) { ParentBounds_ = Value; }
  bool GetHideSelection() const { return HideSelection_; }
  void SetHideSelection(bool Value);
  int32_t GetMinSize() const { return MinSize_; }
  // 0 or less becomes 1.
  void SetMinSize(int32_t Value);
  bool GetProportional() const { return Proportional_; }
  void SetProportional(bool Value) { Proportional_ = Value; }
  float GetGripSize() const { return GripSize_; }
  // Clamped to 1 … 20.
  void SetGripSize(float Value);
  const TkoNotifyEvent& GetOnChange() const { return OnChange_; }
  void SetOnChange(TkoNotifyEvent Value) { OnChange_ = std::move(Value); }
  const TkoNotifyEvent& GetOnTrack() const { return OnTrack_; }
  void SetOnTrack(TkoNotifyEvent Value) { OnTrack_ = std::move(Value); }

  // The square of half-width GripSize around the grip's corner, in local coordinates.
  TkoRect GetGripRect(TGrip Grip) const;
  // The mouse rests on the grip (no button held).
  bool IsGripHovered(TGrip Grip) const { return GripHover_[static_cast<size_t>(Grip)]; }

  TkoRect GetAbsoluteRect() override;
  TkoRect GetUpdateRect() override;
  void MouseDown(TkoMouseButton Button, TkoShiftState Shift, float X, float Y) override;
  void MouseMove(TkoShiftState Shift, float X, float Y, float Dx, float Dy) override;
  void MouseUp(TkoMouseButton Button, TkoShiftState Shift, float X, float Y) override;
  void MouseLeave() override;
  void Paint() override;
  bool PointInObject(float X, float Y) override;

 private:
  // What the current left-button drag works on.
  enum class TDragMode : uint8_t { None, Move, LeftTop, RightTop, RightBottom, LeftBottom };

  bool OnAnyGrip(const TkoPoint& P) const;
  void UpdateHover();
  void DragMove();
  void DragCorner(TGrip Grip);
  // Fires a handler on a copy, which survives the handler replacing itself.
  void Fire(const TkoNotifyEvent& Event) {
    const TkoNotifyEvent Handler = Event;
    Handler(this);
  }

  bool ParentBounds_ = true;
  TkoNotifyEvent OnChange_;
  bool HideSelection_ = false;
  int32_t MinSize_ = 15;
  TkoNotifyEvent OnTrack_;
  bool Proportional_ = false;
  float GripSize_ = 3;
  TDragMode DragMode_ = TDragMode::None;
  std::array<bool, 4> GripHover_{};
  TkoPoint PressPoint_;
  TkoPoint MousePoint_;
};

// TkoSelectionPoint: a round handle of radius 3 centred on its local origin, always
// 6 x 6; a left-button drag puts its origin under the mouse, optionally inside its
// parent. Reports through OnTrack and OnChange like TkoSelection. Design hosts draw no
// frame or grips for it.
class TkoSelectionPoint : public TkoVisualObject {
 public:
  static const TkoClassInfo ClassInfo;
  const TkoClassInfo& GetClassInfo() const override { return ClassInfo; }

  explicit TkoSelectionPoint(TkoComponent* Owner);

  const TkoNotifyEvent& GetOnChange() const { return OnChange_; }
  void SetOnChange(TkoNotifyEvent Value) { OnChange_ = std::move(Value); }
  const TkoNotifyEvent& GetOnTrack() const { return OnTrack_; }
  void SetOnTrack(TkoNotifyEvent Value) { OnTrack_ = std::move(Value); }
  bool GetParentBounds() const { return ParentBounds_; }
  void SetParentBounds(bool Value) { ParentBounds_ = Value; }
  bool GetDragging() const { return Dragging_; }

  // Both keep the size at 6 x 6 whatever Value is.
  void SetWidth(float Value) override;
  void SetHeight(float Value) override;
  TkoRect GetUpdateRect() override;
  void MouseDown(TkoMouseButton Button, TkoShiftState Shift, float X, float Y) override;
  void MouseMove(TkoShiftState Shift, float X, float Y, float Dx, float Dy) override;
  void MouseUp(TkoMouseButton Button, TkoShiftState Shift, float X, float Y) override;
  void MouseEnter() override;
  void MouseLeave() override;
  void Paint() override;
  bool PointInObject(float X, float Y) override;

 private:
  TkoNotifyEvent OnChange_;
  TkoNotifyEvent OnTrack_;
  bool ParentBounds_ = true;
  bool Dragging_ = false;
};

// TkoDesignFrame: an inert placeholder that paints nothing and fires neither of its
// events; streams keep its handlers.
class TkoDesignFrame : public TkoVisualObject {
 public:
  static const TkoClassInfo ClassInfo;
  const TkoClassInfo& GetClassInfo() const override { return ClassInfo; }

  explicit TkoDesignFrame(TkoComponent* Owner) : TkoVisualObject(Owner) {}

  const TkoNotifyEvent& GetOnChange() const { return OnChange_; }
  void SetOnChange(TkoNotifyEvent Value) { OnChange_ = std::move(Value); }
  const TkoNotifyEvent& GetOnTrack() const { return OnTrack_; }
  void SetOnTrack(TkoNotifyEvent Value) { OnTrack_ = std::move(Value); }

 private:
  TkoNotifyEvent OnChange_;
  TkoNotifyEvent OnTrack_;
};

}  // namespace ko
