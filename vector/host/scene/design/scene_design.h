// SPDX-License-Identifier: MIT
// TkoSceneDesign: design-time editing of a 2D scene host's own tree. While the host is
// designing, a press selects an object and frames it with nine grips; dragging moves the
// selection, a corner or edge grip resizes it (past the opposite edge it mirrors), the grip
// above it rotates it; moves snap to the grid or to the edges and centres of siblings,
// whose lines are drawn; Alt while moving puts the selection into the object under the
// mouse. Ctrl+clicks gather a multiple selection, Delete frees the selection, and the
// design menu's commands (design_menu.h) act on the selection here. Selections, changes
// and new names go to the designer hook when one is installed. Each host (design_host.h) owns
// one and calls it from its input, paint and streaming.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <istream>
#include <string>
#include <vector>

#include "vector/core/base/geometry.h"
#include "vector/core/objects/persistent.h"
#include "vector/core/visual/input_events.h"
#include "vector/core/visual/visual_object.h"
#include "vector/host/scene/design/design_host.h"

namespace ko {

class TkoCanvas;
class TkoFiler;
class TkoControl;
class TkoObject;
class TkoResources;

// What a drag changes; at most one at a time, cleared by every release.
enum class TkoDesignDrag : uint8_t {
  None,
  Move,
  TopLeft,
  TopRight,
  BottomLeft,
  BottomRight,
  Top,
  Bottom,
  Left,
  Right,
  Rotate
};

// The nine grips, in the order presses and hovers test them.
enum class TkoGrip : uint8_t { Rotation, TopLeft, TopRight, BottomLeft, BottomRight, Top, Bottom, Left, Right };
inline constexpr int GripCount = 9;

class TkoSceneDesign {
 public:
  explicit TkoSceneDesign(TkoDesignHost& Host);
  TkoDesignHost& GetHost() const { return Host_; }

  // --- input, called by the host while it designs (the release in both modes) ---
  void MouseDown(TkoMouseButton Button, TkoShiftState Shift);
  void MouseMove(TkoShiftState Shift);
  void EndDrags();
  void KeyUp(uint16_t& Key);
  // Paints the frame, the grips, the snap lines and the drop label over the tree.
  void PaintOverlays(TkoCanvas& Canvas);
  // The form designer's hit test at a client point: 1 when the host takes the click.
  int DesignHitTest(const TkoPoint& P);
  // The stored settings "DesignSnapGridShow", "DesignSnapToGrid" and "DesignSnapToLines".
  void DefineProperties(TkoFiler& Filer);

  // --- selection ---
  TkoVisualObject* GetSelected() const;
  // Makes Object the selection and repaints, without DesignSelect and without the hook.
  void SelectObject(TkoVisualObject* Object);
  // An object of the tree is going: when it was in the multiple selection, the hook is
  // told the selection without it, so it holds no freed object.
  void ObjectGoing();
  // The objects Ctrl+clicks added, without those freed since.
  std::vector<TkoVisualObject*> GetMultiSelection();
  TkoVisualObject* GetPlaceObject() const { return PlaceObject_.get(); }
  std::vector<TkoVisualObject*> GetSnapPartners();
  TkoDesignDrag GetDrag() const { return Drag_; }
  bool GetGripHover(TkoGrip Grip) const { return GripHover_[static_cast<size_t>(Grip)]; }
  // The grip's hit rectangle in the selection's own coordinates.
  static TkoRect GripRect(TkoVisualObject& Object, TkoGrip Grip);

  // --- snapping ---
  bool GetSnapToGrid() const { return SnapToGrid_; }
  void SetSnapToGrid(bool Value) { SnapToGrid_ = Value; }
  bool GetSnapToLines() const { return SnapToLines_; }
  void SetSnapToLines(bool Value) { SnapToLines_ = Value; }
  bool GetSnapGridShow() const { return SnapGridShow_; }
  void SetSnapGridShow(bool Value) { SnapGridShow_ = Value; }
  float SnapToGridValue(float Value) const;
  TkoPoint SnapPoint(const TkoPoint& P);

  // --- commands of the design menu ---
  // A new object of the registered class under the selection, or as the first root of an
  // empty host; placed at the menu's point when the menu was opened for it.
  void InsertObject(const std::string& ClassName);
  // Frees the selection unless it is the first root; its visual parent (else the first
  // root) becomes the selection. False when nothing was deleted.
  bool DeleteSelection();
  // Remembers the client point where the menu was opened, for the next insertion.
  void SetMenuPoint(const TkoPoint& P);
  bool GetMenuPointPending() const { return MenuPointPending_; }
  // Shows or hides the selection at design time; a hidden one hands the selection to its
  // visual parent.
  void ToggleDesignHide();
  // The selection as the text of a component stream into the design clipboard.
  void CopySelection();
  // Reads an object from Text and puts it under the selection (or the first root, or makes
  // it the first root). An empty text, damaged text or an object that is not a 2D scene
  // object is refused with the message in Error; nothing is added then.
  bool PasteText(const std::string& Text, std::string& Error);
  bool Paste(std::string& Error);
  // The same for a scene file's stream.
  bool AddFromStream(std::istream& Stream, std::string& Error);
  // Opens the style designer on the selected control's style in the host's style book
  // (made when the host has none): its class's default style, or a custom style of its
  // own, copied into the book first when the book lacks it. False without a control.
  bool EditDefaultStyle();
  bool EditCustomStyle();
  // Sets the grid mode: 1 switches the grid display, 2 snaps to the grid, 3 to lines, 4
  // neither.
  void SetGridMode(int Tag);

 private:
  TkoVisualObject* ParentOf(TkoVisualObject& Object) const;
  void ReportSelection(TkoObject* Object, const std::vector<TkoVisualObject*>& Others);
  void ReportModified();
  std::string UniqueName(const std::string& Base);
  void SetPlaceObject(TkoVisualObject* Object);
  void AddSnapPartner(TkoVisualObject* Object);
  void AlignToSnapPartners(bool Apply);
  void InvalidateSnapLines();
  void AddUpdateRectOnce(const TkoRect& R);
  void UpdateGripHover();
  void MoveSelection(TkoShiftState Shift);
  void ResizeOrRotate();
  void PaintSnapLines(TkoCanvas& Canvas, TkoVisualObject& Selected, TkoVisualObject& Parent);
  void PaintPlaceLabel(TkoCanvas& Canvas, TkoVisualObject& Place);
  TkoResources& StyleBook();
  // Copies K's current style into the book's root, aligned nowhere; nullptr without one.
  TkoObject* CopyStyleToBook(TkoResources& Book, TkoControl& K);
  // Puts Object under the selection, the first root, or makes it the first root.
  void Adopt(TkoObject& Object);

  ImuScene& Scene() const { return Host_.DesignScene(); }

  TkoDesignHost& Host_;
  TkoDesignDrag Drag_ = TkoDesignDrag::None;
  std::array<bool, GripCount> GripHover_{};
  std::vector<TkoWeakPtr<TkoVisualObject>> MultiSelection_;
  std::vector<TkoWeakPtr<TkoVisualObject>> SnapPartners_;
  TkoWeakPtr<TkoVisualObject> PlaceObject_;
  bool SnapToGrid_ = false;
  bool SnapToLines_ = true;
  bool SnapGridShow_ = false;
  float GridSize_ = 1;
  TkoPoint MenuPoint_{};
  bool MenuPointPending_ = false;
};

// The stored snapping switches of a design host, always written in this order:
// "DesignSnapGridShow" (read as false unless Designing; GridShowRead runs after it is
// read), "DesignSnapToGrid" and "DesignSnapToLines" (lines on switch the grid off).
void DefineSnapSettings(TkoFiler& Filer, bool Designing, bool& GridShow, bool& ToGrid, bool& ToLines,
                        std::function<void()> GridShowRead = {});

// The process-wide design clipboard the 2D hosts share (not the desktop's clipboard).
std::string& DesignClipboard();

}  // namespace ko
