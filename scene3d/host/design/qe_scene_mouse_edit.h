// SPDX-License-Identifier: MIT
// TqeSceneMouseEdit: design-time mouse editing of a 3D scene's tree. While the scene is
// designing, a click selects an object (Ctrl+click gathers a multiple selection for the
// designer hook), a drag on the selection moves it in a world plane, two handles resize it
// and up to three turn it; Alt turns and Shift pans the design view, the wheel moves the
// design camera, Delete frees the selection, and the first click into an empty scene makes
// its root. Each frame draws the selection box with its handles and three lines of help
// text. Selections, changes and new names go to the designer hook when one is installed.
// The scene owns one and calls it from its input and its frames; the right button's design
// menu is not handled here.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "scene3d/core/math/qe_math.h"
#include "scene3d/core/objects/qe_visual_object.h"
#include "vector/core/objects/persistent.h"
#include "vector/core/visual/input_events.h"

namespace ko {

class TqeCanvas;
class TqeScene;

// What a drag changes; at most one at a time, cleared by every release.
enum class TqeDesignDrag : std::uint8_t { None, Move, WidthDepth, WidthHeight, RotateX, RotateY, RotateZ };

// A handle of the selection, in its local coordinates.
struct TqeDesignHandle {
  TqeDesignDrag Drag = TqeDesignDrag::None;
  TqeVector Centre{}, Size{};
  bool Rotation = false;
  TqeVector LineStart{};  // rotation handles hang on a line from the box
};

// Colours of the overlay (alpha first).
inline constexpr TqeColor DesignBoxColor = 0xFF5B91DEu;
inline constexpr TqeColor DesignRotationColor = 0xFF5BDE91u;
inline constexpr TqeColor DesignActiveColor = 0xFFFF5010u;
inline constexpr TqeColor DesignOutlineColor = 0xAA000000u;
inline constexpr const char* DesignHelpColor = "#8091DE5B";
// The help text lines, top to bottom.
inline constexpr std::array<const char16_t*, 3> DesignHelpLines = {
    u"Alt+mouse - rotate scene | Shift+mouse - move scene",
    u"Mouse - move object in (XoY) | Ctrl + Mouse - move object in (XoZ)",
    u"Shift+mouse - move layer object in (XoY) | Hold Shift to use QE Menu in ObjectLayers"};

class TqeSceneMouseEdit {
 public:
  explicit TqeSceneMouseEdit(TqeScene& Scene);

  // --- input, called by the scene while it designs (EndDrags in both modes) ---
  void MouseDown(TkoMouseButton Button, TkoShiftState Shift);
  void MouseMove(TkoShiftState Shift);
  // A running drag ends: the selection's parent is realigned, the hook told of the change
  // and the mouse let go.
  void EndDrags();
  void MouseUp(TkoMouseButton Button, TkoShiftState Shift);
  void MouseWheel(std::int32_t WheelDelta);
  void KeyUp(std::uint16_t Key);

  // --- frames ---
  // The selection box with its handles (not for the root), then the help text.
  void DrawOverlays(TqeCanvas& Canvas);

  // --- state ---
  TqeDesignDrag GetDrag() const { return Drag_; }
  // The objects Ctrl+clicks added, without those freed since.
  std::vector<TqeVisualObject*> GetMultiSelection();
  // An object of the scene's form is going: when it was selected, the hook is told the
  // selection without it, so that it holds no freed object.
  void ObjectGoing();
  // The scene's selection was set: its freeing is reported to the hook.
  void SelectionChanged();
  // The unit size of the handles and the distance of the rotation handles from the box,
  // as the last drawn selection had them.
  float GetGizmoSize() const { return GizmoSize_; }
  float GetGizmoOffset() const { return GizmoOffset_; }
  // The handles the object shows, in drawing order (size handles, then Y, X and Z).
  static std::vector<TqeDesignHandle> Handles(const TqeVisualObject& Object, float GizmoSize, float GizmoOffset);

 private:
  TqeVisualObject* Selected() const;
  void Report(TqeVisualObject* Object, const std::vector<TqeVisualObject*>& Others);
  void ReportModified();
  void Select(TqeVisualObject& Object);
  bool PressHandle(TqeVisualObject& Selection);
  // The pick ray through the client point for the projection, in world space, with the
  // view as the camera stands now.
  void WorldRay(TqeProjection Projection, const TqePoint& P, TqeVector& Origin, TqeVector& Direction);
  // Where the ray through P meets the plane; false when it misses.
  bool PlaneHit(TqeProjection Projection, const TqePoint& P, const TqeVector& Point, const TqeVector& Normal,
                TqeVector& Hit);
  void TurnView();
  void PanView(TkoShiftState Shift);
  bool MoveSelection(TqeVisualObject& Selection, TkoShiftState Shift);
  bool ResizeSelection(TqeVisualObject& Selection);
  bool RotateSelection(TqeVisualObject& Selection);
  void DrawSelection(TqeCanvas& Canvas, TqeVisualObject& Selection);
  void DrawHelpText(TqeCanvas& Canvas);

  TqeScene& Scene_;
  TqeDesignDrag Drag_ = TqeDesignDrag::None;
  std::vector<TkoWeakPtr<TqeVisualObject>> MultiSelection_;
  // The selection the hook may hold, to notice when it is freed.
  TkoWeakPtr<TqeVisualObject> Reported_;
  bool ReportedSet_ = false;
  float GizmoSize_ = 0.18f, GizmoOffset_ = 1.8f;
};

}  // namespace ko
