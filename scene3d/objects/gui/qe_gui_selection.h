// SPDX-License-Identifier: MIT
// TqeGUISelection: a screen layer drawn as a white frame with four corner grips, which the
// user drags to move the frame (press inside it) or to resize it (press on a grip), never
// below MinSize. It takes the scene's mouse capture on a press, so a drag goes on beyond
// its edges. Its owner reads Position, Width and Height, or the layer mouse events, which
// fire before the selection's own handling.
#pragma once

#include <array>
#include <cstdint>

#include "scene3d/objects/gui/qe_controls.h"

namespace ko {

class TqeGUISelection : public TqeCustomLayer {
 public:
  static const TkoClassInfo ClassInfo;
  const TkoClassInfo& GetClassInfo() const override { return ClassInfo; }

  // The corners, in the order of the grip flags.
  enum TGrip { gTopLeft, gTopRight, gBottomLeft, gBottomRight };

  explicit TqeGUISelection(TkoComponent* Owner);

  float GetGripSize() const { return GripSize_; }
  void SetGripSize(float Value);
  std::int32_t GetMinSize() const { return MinSize_; }
  // Grows Width and Height to the new minimum when they are smaller.
  void SetMinSize(std::int32_t Value);
  bool GetGripHovered(TGrip Grip) const { return Hovered_[Grip]; }
  bool GetGripDragged(TGrip Grip) const { return Dragged_[Grip]; }
  bool GetMoving() const { return Moving_; }
  // Whether the layer point (X, Y) lies on the grip, edges included.
  bool PointInGrip(TGrip Grip, float X, float Y) const;

  void MouseLeave() override;
  void Render() override;
  void LayerMouseMove(TkoShiftState Shift, float X, float Y) override;
  void LayerMouseDown(TkoMouseButton Button, TkoShiftState Shift, float X, float Y) override;
  void LayerMouseUp(TkoMouseButton Button, TkoShiftState Shift, float X, float Y) override;

 protected:
  // The box grown by the grips that stand out of the frame.
  bool LayerRayHit(const TqeVector& RayPos, const TqeVector& RayDir, bool Captured, TqeVector& Local) override;

 private:
  // The new width for a horizontal drag of Delta from the left (-1) or right (+1) edge;
  // false when it would fall below MinSize.
  bool ResizeX(float Delta, int Side, float X);
  bool ResizeY(float Delta, int Side, float Y);

  bool Moving_ = false;
  float DownX_ = 0, DownY_ = 0;
  std::array<bool, 4> Dragged_{};
  std::array<bool, 4> Hovered_{};
  float GripSize_ = 3;
  std::int32_t MinSize_ = 15;
};

}  // namespace ko
