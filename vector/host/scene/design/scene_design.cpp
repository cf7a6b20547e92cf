// SPDX-License-Identifier: MIT
#include "vector/host/scene/design/scene_design.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <sstream>

#include "vector/core/controls/control.h"
#include "vector/core/controls/resources.h"
#include "vector/core/objects/class_info.h"
#include "vector/core/objects/class_registry.h"
#include "vector/core/objects/designer.h"
#include "vector/core/objects/object.h"
#include "vector/core/objects/object_stream.h"
#include "vector/core/streams/filer.h"
#include "vector/core/streams/stream_value.h"
#include "vector/core/values/canvas.h"
#include "vector/core/values/font.h"

namespace ko {

namespace {

// Alignment with siblings catches strictly below this distance; resize points below the
// larger one.
constexpr float AlignDistance = 2;
// Used only by SnapPoint during grip resizes, where the mouse is compared with partners' left,
// top, right and bottom edges in the parent's space.
constexpr float ResizeSnapDistance = 4;
// FrameColor strokes the dashed selection frame and the grips, HoverColor fills the grip under the
// mouse and White fills the others.
constexpr TkoColor FrameColor = 0xFF1072C5u;
constexpr TkoColor HoverColor = 0xFFFF0000u;
constexpr TkoColor White = 0xFFFFFFFFu;
// PlaceColor draws the frame around the drop target and the background of its label.
constexpr TkoColor PlaceColor = 0xFF5B91DEu;

// Each grip maps to the drag of the same name; None is reached only for a value outside the
// enumeration.
TkoDesignDrag DragOfGrip(TkoGrip Grip) {
  switch (Grip) {
    case TkoGrip::Rotation:
      return TkoDesignDrag::Rotate;
    case TkoGrip::TopLeft:
      return TkoDesignDrag::TopLeft;
    case TkoGrip::TopRight:
      return TkoDesignDrag::TopRight;
    case TkoGrip::BottomLeft:
      return TkoDesignDrag::BottomLeft;
    case TkoGrip::BottomRight:
      return TkoDesignDrag::BottomRight;
    case TkoGrip::Top:
      return TkoDesignDrag::Top;
    case TkoGrip::Bottom:
      return TkoDesignDrag::Bottom;
    case TkoGrip::Left:
      return TkoDesignDrag::Left;
    case TkoGrip::Right:
      return TkoDesignDrag::Right;
  }
  return TkoDesignDrag::None;
}

// Corner and edge drags share the resize path, but EndDrags realigns the parent only after corner
// drags and moves.
bool IsCornerDrag(TkoDesignDrag Drag) {
  return Drag == TkoDesignDrag::TopLeft || Drag == TkoDesignDrag::TopRight || Drag == TkoDesignDrag::BottomLeft ||
         Drag == TkoDesignDrag::BottomRight;
}

// Edge drags resize along one axis only; see ResizeOrRotate for which bounds each one takes from
// the mouse.
bool IsEdgeDrag(TkoDesignDrag Drag) {
  return Drag == TkoDesignDrag::Top || Drag == TkoDesignDrag::Bottom || Drag == TkoDesignDrag::Left ||
         Drag == TkoDesignDrag::Right;
}

// Moves and resizes draw snap lines; rotations do not.
bool ShowsSnapLines(TkoDesignDrag Drag) {
  return Drag == TkoDesignDrag::Move || IsCornerDrag(Drag) || IsEdgeDrag(Drag);
}

// The nearest integer, halves to even.
float Nearest(float Value) { return std::nearbyint(Value); }

// A 6 by 6 square around (X, Y), e.g. (10, 20) gives (7, 17, 13, 23); it has the same size as the
// hit rectangles from GripRect, so painted and grabbed areas match.
TkoRect CenteredSquare(float X, float Y) { return MakeRect(X - 3, Y - 3, X + 3, Y + 3); }

// Walks the parent chain starting at Object itself, so an object counts as within itself; null
// Object gives false.
bool IsWithin(const TkoObject* Object, const TkoObject* Ancestor) {
  for (const TkoObject* O = Object; O; O = O->GetParent())
    if (O == Ancestor) return true;
  return false;
}

// Prunes the dead entries from List in place, keeping order, then returns the survivors as raw
// pointers; ObjectGoing compares List's size before and after to detect deaths.
template <class T>
std::vector<T*> Living(std::vector<TkoWeakPtr<T>>& List) {
  std::erase_if(List, [](const TkoWeakPtr<T>& Entry) { return !Entry.get(); });
  std::vector<T*> Result;
  for (const TkoWeakPtr<T>& Entry : List) Result.push_back(Entry.get());
  return Result;
}

}  // namespace

// A function-local static, so every TkoSceneDesign in the process shares one clipboard;
// CopySelection overwrites it and Paste reads it, and while it is empty PasteText reports that
// there is nothing to paste.
std::string& DesignClipboard() {
  static std::string Text;
  return Text;
}

// Only a reference is kept, so Host must outlive this object; the selection and the pending update
// rectangles live in Host's DesignBook.
TkoSceneDesign::TkoSceneDesign(TkoDesignHost& Host) : Host_(Host) {}

// The selection is stored in the host's DesignBook, which is why every change of selection below
// writes there.
TkoVisualObject* TkoSceneDesign::GetSelected() const { return Host_.DesignBook().Selected.get(); }

// Returns only members still alive, dropping freed ones from the list as a side effect.
std::vector<TkoVisualObject*> TkoSceneDesign::GetMultiSelection() { return Living(MultiSelection_); }

// Called when an object goes away: if pruning the list dropped a member, e.g. three entries before
// and two after, the designer is told the new multi-selection.
void TkoSceneDesign::ObjectGoing() {
  const size_t Before = MultiSelection_.size();
  const std::vector<TkoVisualObject*> Members = GetMultiSelection();
  if (Members.size() != Before) ReportSelection(GetSelected(), Members);
}

std::vector<TkoVisualObject*> TkoSceneDesign::GetSnapPartners() { return Living(SnapPartners_); }

// Null both for a root and for a parent that is not a visual object.
TkoVisualObject* TkoSceneDesign::ParentOf(TkoVisualObject& Object) const {
  return Object.GetParent() ? Object.GetParent()->AsVisualObject() : nullptr;
}

// Without a designer hook the report is dropped silently; the visual pointers are widened to
// TkoObject* for the hook.
void TkoSceneDesign::ReportSelection(TkoObject* Object, const std::vector<TkoVisualObject*>& Others) {
  TkoDesigner* Hook = Designer();
  if (!Hook) return;
  Hook->SelectObject(Scene().GetOwner(), Object, std::vector<TkoObject*>(Others.begin(), Others.end()));
}

// Like ReportSelection, a no-op without a designer hook.
void TkoSceneDesign::ReportModified() {
  if (TkoDesigner* Hook = Designer()) Hook->Modified(Scene().GetOwner());
}

// Gives an empty string without a designer, so callers check Designer() before passing the result
// to SetName.
std::string TkoSceneDesign::UniqueName(const std::string& Base) {
  TkoDesigner* Hook = Designer();
  return Hook ? Hook->UniqueName(Scene().GetOwner(), Base) : std::string();
}

// Hit rectangles in the object's local space: 6 by 6 squares on the corners and edge midpoints of
// the bounds, and the rotation knob 7 to 13 units above the top edge at half the width. With
// bounds (0, 0, 100, 40), Right gives (97, 17, 103, 23) and Bottom (47, 37, 53, 43).
TkoRect TkoSceneDesign::GripRect(TkoVisualObject& Object, TkoGrip Grip) {
  const TkoRect B = Object.GetBoundsRect();
  const float W = RectWidth(B), H = RectHeight(B);
  switch (Grip) {
    case TkoGrip::Rotation:
      return MakeRect(Object.GetWidth() / 2 - 3, -13, Object.GetWidth() / 2 + 3, -7);
    case TkoGrip::TopLeft:
      return MakeRect(-3, -3, 3, 3);
    case TkoGrip::TopRight:
      return MakeRect(B.Right - 3, -3, B.Right + 3, 3);
    case TkoGrip::BottomLeft:
      return MakeRect(-3, B.Bottom - 3, 3, B.Bottom + 3);
    case TkoGrip::BottomRight:
      return MakeRect(B.Right - 3, B.Bottom - 3, B.Right + 3, B.Bottom + 3);
    case TkoGrip::Top:
      return MakeRect(W / 2 - 3, -3, W / 2 + 3, 3);
    case TkoGrip::Bottom:
      return MakeRect(W / 2 - 3, B.Bottom - 3, W / 2 + 3, B.Bottom + 3);
    case TkoGrip::Left:
      return MakeRect(-3, H / 2 - 3, 3, H / 2 + 3);
    case TkoGrip::Right:
      return MakeRect(B.Right - 3, H / 2 - 3, B.Right + 3, H / 2 + 3);
  }
  // Reached only for a grip value outside the enumeration; the empty rectangle then catches no
  // point in the grip loops.
  return {};
}

// --- input ---

void TkoSceneDesign::MouseDown(TkoMouseButton Button, TkoShiftState Shift) {
  // The partners from the last drag are cleared so their snap lines do not carry into a new press.
  const TkoPoint Pressed = Host_.DesignPoint();
  SnapPartners_.clear();
  // A press on a scene without a root creates one first, named from "Root" through the designer
  // when there is one, so the hit test below has a tree to search.
  if (!Scene().GetRoot()) {
    TkoObject* Root = Host_.DesignNewRoot(Scene().GetOwner());
    if (TkoDesigner* Hook = Designer()) Root->SetName(Hook->UniqueName(Scene().GetOwner(), "Root"));
    Scene().AddObject(Root);
    Host_.DesignRealignRoot();
  }
  // A right click shows the menu and then goes on like a left click, so it also selects the object
  // under the mouse or grabs a grip.
  if (Button == TkoMouseButton::mbRight) Host_.DesignShowMenu();
  // Grips win over objects: the point is taken into the selection's local space so the grips
  // follow rotation, and the first grip containing it starts that drag without changing the
  // selection.
  if (TkoVisualObject* Selected = GetSelected(); Selected && !Selected->GetDesignFlag()) {
    const TkoPoint P = Selected->AbsoluteToLocal(Pressed);
    for (int Index = 0; Index < GripCount; ++Index) {
      const auto Grip = static_cast<TkoGrip>(Index);
      if (!PointInRect(P, GripRect(*Selected, Grip))) continue;
      ReportSelection(Selected, {});
      Drag_ = DragOfGrip(Grip);
      return;
    }
  }
  // Held weakly because DesignClick and DesignSelect run object code that may free the object; a
  // double click on the selected object runs DesignClick.
  TkoWeakPtr<TkoVisualObject> Object(Host_.DesignObjectAt(Pressed));
  if (Object.get() && Object.get() == GetSelected() && Shift.Contains(TkoShift::ssDouble)) Object->DesignClick();
  TkoVisualObject* Target = Object.get();
  // A press on empty space keeps the current selection and starts no drag.
  if (!Target) return;
  TkoVisualObject* Selected = GetSelected();
  // Ctrl+click on anything but the selection toggles it in the multi-selection, leaves the primary
  // selection alone and starts no drag.
  if (Shift.Contains(TkoShift::ssCtrl) && Target != Selected) {
    // A second Ctrl+click on a member takes it out again.
    const auto Member = std::find_if(MultiSelection_.begin(), MultiSelection_.end(),
                                     [Target](const TkoWeakPtr<TkoVisualObject>& E) { return E.get() == Target; });
    if (Member != MultiSelection_.end())
      MultiSelection_.erase(Member);
    else
      MultiSelection_.emplace_back(Target);
    ReportSelection(Selected, GetMultiSelection());
    return;
  }
  // A plain click drops the multi-selection and repaints the old selection, recalculating its
  // update rectangle first so the area of its grips is covered.
  MultiSelection_.clear();
  if (Selected) {
    Selected->RecalcUpdateRect();
    Selected->Repaint();
  }
  // DesignSelect may free Target or move the selection elsewhere; the checks after it stop the
  // report when Target died and start a move only when Target is still the selection.
  Host_.DesignBook().Selected = Target;
  Target->DesignSelect();
  if (!Object.get()) return;
  ReportSelection(Target, {});
  if (TkoVisualObject* Now = GetSelected()) {
    Now->RecalcUpdateRect();
    Now->Repaint();
  }
  if (GetSelected() == Target) Drag_ = TkoDesignDrag::Move;
}

// Hover states follow the mouse on every move; dragging happens only while the left button is
// held.
void TkoSceneDesign::MouseMove(TkoShiftState Shift) {
  UpdateGripHover();
  TkoVisualObject* Selected = GetSelected();
  if (!Selected || !Shift.Contains(TkoShift::ssLeft)) return;
  // ResizeOrRotate runs only if the selection survived MoveSelection.
  const TkoWeakPtr<TkoVisualObject> Alive(Selected);
  if (Drag_ == TkoDesignDrag::Move) MoveSelection(Shift);
  if (Alive.get()) ResizeOrRotate();
  // DragStart takes the current mouse position, including any shift AlignToSnapPartners added, so
  // the next event moves or rotates only by the distance since this one.
  Host_.DesignDragStart() = Host_.DesignMousePos();
}

// Only grips whose hover state flipped are invalidated; their corners go to absolute space, are
// normalised because rotation or mirroring can swap them, and grow by 2 so the stroke is covered.
void TkoSceneDesign::UpdateGripHover() {
  TkoVisualObject* Selected = GetSelected();
  if (!Selected) return;
  const TkoPoint P = Selected->AbsoluteToLocal(Host_.DesignPoint());
  for (int Index = 0; Index < GripCount; ++Index) {
    const TkoRect R = GripRect(*Selected, static_cast<TkoGrip>(Index));
    const bool Hover = PointInRect(P, R);
    if (Hover == GripHover_[static_cast<size_t>(Index)]) continue;
    GripHover_[static_cast<size_t>(Index)] = Hover;
    const TkoPoint A = Selected->LocalToAbsolute({R.Left, R.Top});
    const TkoPoint B = Selected->LocalToAbsolute({R.Right, R.Bottom});
    TkoRect Area = NormalizeRect(MakeRect(A.X, A.Y, B.X, B.Y));
    GrowRect(Area, 2, 2);
    Scene().AddUpdateRect(Area);
  }
}

// The mouse delta since the last event is turned into a vector in the parent's local space, so a
// move follows the parent's rotation and scale; a root uses its own space.
void TkoSceneDesign::MoveSelection(TkoShiftState Shift) {
  TkoVisualObject* Selected = GetSelected();
  const TkoPoint D =
      MakePoint(Host_.DesignPoint().X - Host_.DesignDragStart().X, Host_.DesignPoint().Y - Host_.DesignDragStart().Y);
  TkoVisualObject* Parent = ParentOf(*Selected);
  const TkoVector V = (Parent ? Parent : Selected)->AbsoluteToLocalVector(MakeVector(D.X, D.Y, 0));
  TkoPosition& Position = *Selected->GetPosition();
  // Grid snapping truncates toward zero: with a grid of 10, 37 becomes 30 and -37 becomes -30.
  // Alignment with siblings runs after and may override it.
  Position.SetX(SnapToGridValue(Position.GetX() + V.X));
  Position.SetY(SnapToGridValue(Position.GetY() + V.Y));
  AlignToSnapPartners(true);

  // The drop target: what lies under the mouse besides the selection.
  const bool WasLocked = Selected->GetLocked();
  Selected->SetLocked(true);
  TkoVisualObject* Target = Host_.DesignObjectAt(Host_.DesignPoint());
  Selected->SetLocked(WasLocked);
  // A target inside the selection's own subtree would make the tree a cycle.
  if (!Target || Target == Selected->GetParent() || IsWithin(Target, Selected)) {
    SetPlaceObject(nullptr);
    return;
  }
  // The target is repainted so its frame and label appear; SetPlaceObject repaints only the
  // previous target.
  SetPlaceObject(Target);
  Target->RecalcUpdateRect();
  Target->Repaint();
  // With Alt held the selection moves into Target, keeping its local origin where it was on
  // screen: the origin is taken to absolute space before SetParent and into Target's local space
  // after it.
  if (!Shift.Contains(TkoShift::ssAlt)) return;
  TkoPoint A = Selected->LocalToAbsolute({0, 0});
  Selected->SetParent(Target);
  A = Target->AbsoluteToLocal(A);
  Position.SetX(A.X);
  Position.SetY(A.Y);
}

// A rotation adds the angle between the vectors from the centre to the previous and the current
// mouse positions, both in local space; since DragStart is reset after each move, each call adds
// only the angle swept since the last event.
void TkoSceneDesign::ResizeOrRotate() {
  TkoVisualObject* Selected = GetSelected();
  if (Drag_ == TkoDesignDrag::Rotate) {
    const TkoPoint C = MakePoint(Selected->GetWidth() / 2, Selected->GetHeight() / 2);
    const TkoPoint A = Selected->AbsoluteToLocal(Host_.DesignMousePos());
    const TkoPoint S = Selected->AbsoluteToLocal(Host_.DesignDragStart());
    // VectorAngle clamps the cosine, so (anti)parallel vectors give 0 or 180 degrees.
    const float Angle = VectorAngle(MakeVector(A.X - C.X, A.Y - C.Y, 0), MakeVector(S.X - C.X, S.Y - C.Y, 0));
    Selected->SetRotateAngle(Selected->GetRotateAngle() + Angle);
    return;
  }
  // Moves and the None state end here; only grip drags resize.
  if (!IsCornerDrag(Drag_) && !IsEdgeDrag(Drag_)) return;
  // The mouse goes to local space and is pulled to partner edges by SnapPoint before it becomes a
  // bound.
  const TkoPoint P = SnapPoint(Selected->AbsoluteToLocal(Host_.DesignMousePos()));
  const TkoRect B = Selected->GetBoundsRect();
  // Each grip moves the edges it sits on to the mouse.
  auto Moves = [this](TkoDesignDrag Corner1, TkoDesignDrag Corner2, TkoDesignDrag Edge) {
    return Drag_ == Corner1 || Drag_ == Corner2 || Drag_ == Edge;
  };
  using D = TkoDesignDrag;
  // With bounds (0, 0, 100, 40) and P = (120, 50), BottomRight gives (0, 0, 120, 50) and Left
  // gives (120, 0, 100, 40), the latter past the opposite edge.
  const TkoRect R = MakeRect(Moves(D::TopLeft, D::BottomLeft, D::Left) ? P.X : B.Left,
                             Moves(D::TopLeft, D::TopRight, D::Top) ? P.Y : B.Top,
                             Moves(D::TopRight, D::BottomRight, D::Right) ? P.X : B.Right,
                             Moves(D::BottomLeft, D::BottomRight, D::Bottom) ? P.Y : B.Bottom);
  // Past the opposite edge the object mirrors: SetBoundsRect flips its scale.
  Selected->SetBoundsRect(R);
}

// The snap lines are invalidated before the partners are cleared and before Drag_ is reset, since
// InvalidateSnapLines needs both to find the areas to repaint.
void TkoSceneDesign::EndDrags() {
  SetPlaceObject(nullptr);
  InvalidateSnapLines();
  SnapPartners_.clear();
  TkoVisualObject* Selected = GetSelected();
  if (Selected && Drag_ != TkoDesignDrag::None) {
    if (Drag_ == TkoDesignDrag::Move || IsCornerDrag(Drag_)) {
      // Moves and corner resizes realign the parent, or the root when the selection has no parent
      // and is still selected.
      if (TkoVisualObject* Parent = ParentOf(*Selected)) Parent->Realign();
      if (Selected == GetSelected() && !Selected->GetParent()) Host_.DesignRealignRoot();
    }
    // Every drag changed the design, edge resizes and rotations as much as moves.
    ReportModified();
  }
  // Reset even when nothing was selected, so no later move continues a stale drag.
  Drag_ = TkoDesignDrag::None;
}

// Only the Delete key with a selection acts; Key itself is left unchanged, and DeleteSelection
// refuses the root.
void TkoSceneDesign::KeyUp(uint16_t& Key) {
  if (Key != VK_DELETE || !GetSelected()) return;
  DeleteSelection();
}

// --- snapping ---

float TkoSceneDesign::SnapToGridValue(float Value) const {
  // Off when grid snapping is off or the grid size is 0, which also keeps the division from
  // dividing by zero.
  if (!SnapToGrid_ || GridSize_ == 0) return Value;
  return GridSize_ * std::trunc(Value / GridSize_);
}

// Partners are kept unique by pointer, so repeated alignments with one sibling add it once.
void TkoSceneDesign::AddSnapPartner(TkoVisualObject* Object) {
  for (const TkoWeakPtr<TkoVisualObject>& Entry : SnapPartners_)
    if (Entry.get() == Object) return;
  SnapPartners_.emplace_back(Object);
}

// Each sibling is tested against the rows in order, vertical and horizontal centres first, then
// edges; the first row closer than AlignDistance wins, so each sibling aligns on one axis at most.
// E.g. QX = 49 and SX = 50 gives D = 1: X becomes 50 and the mouse moves 1 with it.
void TkoSceneDesign::AlignToSnapPartners(bool Apply) {
  TkoVisualObject* Q = GetSelected();
  // Works in the parent's space, so a root or an unparented selection never aligns.
  if (!SnapToLines_ || !Q || !Q->GetParent()) return;
  TkoObject* Parent = Q->GetParent();
  for (int Index = 0; Index < Parent->GetChildrenCount(); ++Index) {
    TkoVisualObject* S = Parent->GetChild(Index) ? Parent->GetChild(Index)->AsVisualObject() : nullptr;
    if (!S || S == Q) continue;
    TkoPosition& Position = *Q->GetPosition();
    const float QX = Position.GetX(), QY = Position.GetY(), QW = Q->GetWidth(), QH = Q->GetHeight();
    const TkoPoint SP = S->GetPosition()->GetPoint();
    const float SX = SP.X, SY = SP.Y, SW = S->GetWidth(), SH = S->GetHeight();
    struct TRow {
      float D;
      bool X;
      float Value;
    };
    const TRow Rows[] = {
        {(Nearest(SH / 2) + SY) - (Nearest(QH / 2) + QY), false, Nearest(SH / 2) + SY - Nearest(QH / 2)},
        {(Nearest(SW / 2) + SX) - (Nearest(QW / 2) + QX), true, Nearest(SW / 2) + SX - Nearest(QW / 2)},
        {SX - QX, true, SX},
        {SY - QY, false, SY},
        {SX - (QX + QW), true, SX - QW},
        {SY - (QY + QH), false, SY - QH},
        {(SX + SW) - QX, true, SX + SW},
        {(SY + SH) - QY, false, SY + SH},
        {(SX + SW) - (QX + QW), true, SX + SW - QW},
        {(SY + SH) - (QY + QH), false, SY + SH - QH},
    };
    for (const TRow& Row : Rows) {
      if (!(std::fabs(Row.D) < AlignDistance)) continue;
      // Without Apply the rows only collect partners, which is how SnapPoint finds them without
      // moving the selection.
      if (Apply) {
        if (Row.X) {
          Position.SetX(Row.Value);
          // The mouse moves with the jump so that, after MouseMove resets DragStart, the next
          // delta keeps the pointer where it was on the object.
          Host_.DesignMousePos().X += Row.D;
        } else {
          Position.SetY(Row.Value);
          Host_.DesignMousePos().Y += Row.D;
        }
      }
      AddSnapPartner(S);
      break;
    }
  }
  // Invalidates the lines to the partners now found, so the next paint shows them.
  InvalidateSnapLines();
}

// P is in the selection's local space: it goes to the parent's space, takes any partner's left,
// top, right or bottom edge within 4 units, and comes back. E.g. a partner at X 0 with width 100
// turns Q.X 103 into 100; later partners override earlier ones.
TkoPoint TkoSceneDesign::SnapPoint(const TkoPoint& P) {
  TkoVisualObject* Selected = GetSelected();
  if (!SnapToLines_ || !Selected || !ParentOf(*Selected)) return P;
  AlignToSnapPartners(false);
  if (GetSnapPartners().empty()) return P;
  TkoVisualObject* Parent = ParentOf(*Selected);
  TkoPoint Q = Parent->AbsoluteToLocal(Selected->LocalToAbsolute(P));
  for (TkoVisualObject* S : GetSnapPartners()) {
    const TkoPoint SP = S->GetPosition()->GetPoint();
    if (std::fabs(Q.X - SP.X) < ResizeSnapDistance) Q.X = SP.X;
    if (std::fabs(Q.Y - SP.Y) < ResizeSnapDistance) Q.Y = SP.Y;
    if (std::fabs(Q.X - (SP.X + S->GetWidth())) < ResizeSnapDistance) Q.X = SP.X + S->GetWidth();
    if (std::fabs(Q.Y - (SP.Y + S->GetHeight())) < ResizeSnapDistance) Q.Y = SP.Y + S->GetHeight();
  }
  return Selected->AbsoluteToLocal(Parent->LocalToAbsolute(Q));
}

// Compares exactly against the rectangles already pending in the design book, so repeated mouse
// moves do not pile up copies of one line's area.
void TkoSceneDesign::AddUpdateRectOnce(const TkoRect& R) {
  for (const TkoRect& Each : Host_.DesignBook().UpdateRects)
    if (Each.Left == R.Left && Each.Top == R.Top && Each.Right == R.Right && Each.Bottom == R.Bottom) return;
  Scene().AddUpdateRect(R);
}

// Every rectangle PaintSnapLines may draw for each partner, grown by 1 on each side, is
// invalidated; they are built in the parent's space and their corners moved to absolute space.
void TkoSceneDesign::InvalidateSnapLines() {
  TkoVisualObject* Q = GetSelected();
  if (!Scene().GetDesigning() || !Q || Q->GetDesignFlag() || !ShowsSnapLines(Drag_)) return;
  TkoVisualObject* Parent = ParentOf(*Q);
  if (!Parent) return;
  const TkoPoint QP = Q->GetPosition()->GetPoint();
  const float QX = QP.X, QY = QP.Y, QW = Q->GetWidth(), QH = Q->GetHeight();
  for (TkoVisualObject* S : GetSnapPartners()) {
    const TkoPoint SP = S->GetPosition()->GetPoint();
    const float SX = SP.X, SY = SP.Y, SW = S->GetWidth(), SH = S->GetHeight();
    const TkoRect Lines[] = {
        MakeRect(QX - 1, QH / 2 + QY - 1, SX + 1, SH / 2 + SY + 1),
        MakeRect(QW / 2 + QX - 1, QY - 1, SW / 2 + SX + 1, SY + 1),
        MakeRect(QX - 1, QY - 1, SX + 1, SY + 1),
        MakeRect(SX - 1, QY - 1, SX + 1, SY + 1),
        MakeRect(QX - 1, SY - 1, SX + 1, SY + 1),
        MakeRect(SX + SW - 1, QY - 1, SX + SW + 1, SY + 1),
        MakeRect(QX - 1, SY + SH - 1, SX + 1, SY + SH + 1),
    };
    // The lines lie in the parent's space; the host repaints client rectangles.
    for (const TkoRect& Line : Lines) {
      const TkoRect R = NormalizeRect(Line);
      const TkoPoint A = Parent->LocalToAbsolute({R.Left, R.Top});
      const TkoPoint B = Parent->LocalToAbsolute({R.Right, R.Bottom});
      AddUpdateRectOnce(NormalizeRect(MakeRect(A.X, A.Y, B.X, B.Y)));
    }
  }
}

// Repaints the previous target so its frame and label go away; the new target is repainted by the
// caller.
void TkoSceneDesign::SetPlaceObject(TkoVisualObject* Object) {
  if (TkoVisualObject* Old = PlaceObject_.get()) Old->Repaint();
  PlaceObject_ = Object;
}

// --- overlays ---

void TkoSceneDesign::PaintOverlays(TkoCanvas& Canvas) {
  // The frame and grips are drawn only for a selection without the design flag, matching the grip
  // checks in MouseDown.
  TkoVisualObject* Selected = GetSelected();
  if (Selected && !Selected->GetDesignFlag()) {
    Canvas.GetFill()->SetStyle(TkoBrushStyle::muBrushSolid);
    Canvas.GetFill()->SetSolidColor(White);
    Canvas.SetStrokeThickness(1);
    Canvas.GetStroke()->SetStyle(TkoBrushStyle::muBrushSolid);
    Canvas.GetStroke()->SetSolidColor(FrameColor);
    // Drawing in the selection's own space lets the frame and grips rotate and scale with it.
    Canvas.SetMatrix(Selected->GetAbsoluteMatrix());
    TkoRect R = Selected->GetBoundsRect();
    // The half-unit inset lays the 1-unit stroke on pixel centres.
    GrowRect(R, -0.5f, -0.5f);
    const float CX = (R.Left + R.Right) / 2, CY = (R.Top + R.Bottom) / 2;
    Canvas.SetStrokeDash(TkoStrokeDash::muDashDash);
    Canvas.DrawRect(R, 0, 0, AllCorners, 1, TkoCornerType::muCornerRound);
    Canvas.SetStrokeDash(TkoStrokeDash::muDashSolid);
    auto GripFill = [&](TkoGrip Grip) { Canvas.GetFill()->SetSolidColor(GetGripHover(Grip) ? HoverColor : White); };
    GripFill(TkoGrip::Rotation);
    Canvas.DrawLine({CX, R.Top}, {CX, R.Top - 10}, 1);
    // Same place as the Rotation rectangle in GripRect, 7 to 13 units above the top.
    const TkoRect Knob = MakeRect(CX - 3, R.Top - 13, CX + 3, R.Top - 7);
    Canvas.FillEllipse(Knob, 1);
    Canvas.DrawEllipse(Knob, 1);
    const std::pair<TkoGrip, TkoPoint> Corners[] = {{TkoGrip::TopLeft, {R.Left, R.Top}},
                                                    {TkoGrip::TopRight, {R.Right, R.Top}},
                                                    {TkoGrip::BottomLeft, {R.Left, R.Bottom}},
                                                    {TkoGrip::BottomRight, {R.Right, R.Bottom}}};
    for (const auto& [Grip, P] : Corners) {
      GripFill(Grip);
      Canvas.FillEllipse(CenteredSquare(P.X, P.Y), 1);
      Canvas.DrawEllipse(CenteredSquare(P.X, P.Y), 1);
    }
    auto Square = [&](TkoGrip Grip, float X, float Y) {
      GripFill(Grip);
      Canvas.FillRect(CenteredSquare(X, Y), 0, 0, {}, 1, TkoCornerType::muCornerRound);
      Canvas.DrawRect(CenteredSquare(X, Y), 0, 0, {}, 1, TkoCornerType::muCornerRound);
    };
    // Small objects keep their edges free to grab.
    if (Selected->GetWidth() > 12) {
      Square(TkoGrip::Top, CX, R.Top);
      Square(TkoGrip::Bottom, CX, R.Bottom);
    }
    if (Selected->GetHeight() > 12) {
      Square(TkoGrip::Left, R.Left, CY);
      Square(TkoGrip::Right, R.Right, CY);
    }
  }
  // Snap lines show only during moves and resizes with partners and a visual parent; the drop
  // label is drawn last, above everything else.
  if (Selected && ShowsSnapLines(Drag_) && !GetSnapPartners().empty())
    if (TkoVisualObject* Parent = ParentOf(*Selected)) PaintSnapLines(Canvas, *Selected, *Parent);
  if (TkoVisualObject* Place = PlaceObject_.get()) PaintPlaceLabel(Canvas, *Place);
}

void TkoSceneDesign::PaintSnapLines(TkoCanvas& Canvas, TkoVisualObject& Q, TkoVisualObject& Parent) {
  // The lines are drawn in the parent's space, where positions and sizes are compared.
  Canvas.SetMatrix(Parent.GetAbsoluteMatrix());
  Canvas.SetStrokeDash(TkoStrokeDash::muDashDash);
  const TkoPoint QP = Q.GetPosition()->GetPoint();
  const float QX = QP.X, QY = QP.Y, QW = Q.GetWidth(), QH = Q.GetHeight();
  auto Line = [&](float X1, float Y1, float X2, float Y2) {
    // The 0.5 offset keeps 1-unit lines crisp on pixel centres.
    Canvas.DrawLine({X1 + 0.5f, Y1 + 0.5f}, {X2 + 0.5f, Y2 + 0.5f}, 1);
  };
  for (TkoVisualObject* S : GetSnapPartners()) {
    const TkoPoint SP = S->GetPosition()->GetPoint();
    const float SX = SP.X, SY = SP.Y, SW = S->GetWidth(), SH = S->GetHeight();
    // Equality tests draw a line only where alignment is exact, which AlignToSnapPartners made it
    // by setting the exact values.
    if (Nearest(SH / 2) + SY == Nearest(QH / 2) + QY) Line(SX, std::trunc(QH / 2 + QY), QX, std::trunc(QH / 2 + QY));
    if (Nearest(SW / 2) + SX == Nearest(QW / 2) + QX) Line(std::trunc(SW / 2 + SX), SY, std::trunc(QW / 2 + QX), QY);
    if (SY == QY || SX == QX) Line(SX, SY, QX, QY);
    if (QX + QW == SX) Line(SX, SY, SX, QY);
    if (QY + QH == SY) Line(SX, SY, QX, SY);
    if (SX + SW == QX) Line(SX + SW, SY, SX + SW, QY);
    if (SY + SH == QY) Line(SX, SY + SH, QX, SY + SH);
    if (SX + SW == QX + QW) Line(SX + SW, SY, SX + SW, QY);
    if (SY + SH == QY + QH) Line(SX, SY + SH, QX, SY + SH);
  }
  Canvas.SetStrokeDash(TkoStrokeDash::muDashSolid);
}

void TkoSceneDesign::PaintPlaceLabel(TkoCanvas& Canvas, TkoVisualObject& Place) {
  // The identity matrix draws in absolute space, where GetAbsoluteRect lies.
  Canvas.SetMatrix(IdentityMatrix);
  const TkoRect R = Place.GetAbsoluteRect();
  Canvas.GetStroke()->SetSolidColor(PlaceColor);
  Canvas.DrawRect(R, 0, 0, AllCorners, 1, TkoCornerType::muCornerRound);
  Canvas.GetFont()->SetFamily("Tahoma");
  Canvas.GetFont()->SetStyle(TkoFontStyle::muFontRegular);
  Canvas.GetFont()->SetSize(9);
  // The label is a 160 by 19 strip just above the target's top-left corner, filled and then
  // written in white with a 2-unit inset.
  TkoRect L = MakeRect(R.Left, R.Top - 19, R.Left + 160, R.Top);
  Canvas.GetFill()->SetStyle(TkoBrushStyle::muBrushSolid);
  Canvas.GetFill()->SetSolidColor(PlaceColor);
  Canvas.FillRect(L, 0, 0, AllCorners, 1, TkoCornerType::muCornerRound);
  Canvas.GetFill()->SetSolidColor(White);
  GrowRect(L, -2, -2);
  // An unnamed target shows its class name.
  const std::string Name = Place.GetName().empty() ? std::string(Place.ClassName()) : Place.GetName();
  Canvas.FillText(L, L, u"ALT-drag to place into [" + Utf8ToWide(Name) + u"]", false, 1, TkoTextAlign::muTextAlignNear,
                  TkoTextAlign::muTextAlignCenter);
}

// Gives 1 to claim the point: always with no root, so the first click can create one, and during
// moves and corner drags; otherwise over any object or inside the selection's absolute rectangle.
int TkoSceneDesign::DesignHitTest(const TkoPoint& P) {
  if (!Scene().GetRoot() || Drag_ == TkoDesignDrag::Move || IsCornerDrag(Drag_)) return 1;
  if (Host_.DesignObjectAt(P)) return 1;
  TkoVisualObject* Selected = GetSelected();
  return Selected && PointInRect(P, Selected->GetAbsoluteRect()) ? 1 : 0;
}

// --- selection and stored settings ---

void TkoSceneDesign::SelectObject(TkoVisualObject* Object) {
  // Unlike a click, this neither calls DesignSelect nor tells the designer, and the
  // multi-selection stays; the whole design area is repainted.
  TkoVisualObject* Old = GetSelected();
  if (Object == Old) return;
  if (Old) Old->Repaint();
  Host_.DesignBook().Selected = Object;
  if (Object) Object->Repaint();
  Scene().AddUpdateRect(Host_.DesignArea());
  Host_.DesignRepaint();
}

// Snap settings go to the stream with the scene; the grid shows only while the scene is designing.
void TkoSceneDesign::DefineProperties(TkoFiler& Filer) {
  DefineSnapSettings(Filer, Scene().GetDesigning(), SnapGridShow_, SnapToGrid_, SnapToLines_);
}

// The three readers and writers capture the booleans and GridShowRead by reference or copy, so
// Filer may call them only while those variables live.
void DefineSnapSettings(TkoFiler& Filer, bool Designing, bool& GridShow, bool& ToGrid, bool& ToLines,
                        std::function<void()> GridShowRead) {
  Filer.DefineProperty(
      "DesignSnapGridShow",
      [&GridShow, Designing, GridShowRead](const TkoStreamValue& V) {
        // The grid shows only in a designing host.
        GridShow = ReadStreamBoolean(V, "DesignSnapGridShow") && Designing;
        // GridShowRead is optional and runs after each read of the grid-show flag.
        if (GridShowRead) GridShowRead();
      },
      [&GridShow] { return TkoStreamValue::Boolean(GridShow); }, true);
  Filer.DefineProperty(
      "DesignSnapToGrid", [&ToGrid](const TkoStreamValue& V) { ToGrid = ReadStreamBoolean(V, "DesignSnapToGrid"); },
      [&ToGrid] { return TkoStreamValue::Boolean(ToGrid); }, true);
  Filer.DefineProperty(
      "DesignSnapToLines",
      [&ToGrid, &ToLines](const TkoStreamValue& V) {
        ToLines = ReadStreamBoolean(V, "DesignSnapToLines");
        // One snapping mode at a time; lines win.
        if (ToLines) ToGrid = false;
      },
      [&ToLines] { return TkoStreamValue::Boolean(ToLines); }, true);
}

// --- commands ---

void TkoSceneDesign::SetMenuPoint(const TkoPoint& P) {
  // Stores the point in host coordinates and marks it pending; the next InsertObject consumes it.
  MenuPoint_ = P;
  MenuPointPending_ = true;
}

// The class must be registered, creatable and descend from TkoObject. With a selection the object
// becomes its child; with no root it is added to the scene; with a root but no selection nothing
// is inserted.
void TkoSceneDesign::InsertObject(const std::string& ClassName) {
  const TkoClassInfo* Class = FindClass(ClassName);
  if (!Class || !Class->Create || !Class->InheritsFrom(TkoObject::ClassInfo)) return;
  TkoVisualObject* Selected = GetSelected();
  if (!Selected && Scene().GetRoot()) return;
  try {
    auto* Object = dynamic_cast<TkoObject*>(Class->Create(Scene().GetOwner()));
    if (!Object) return;
    if (Selected) {
      Selected->AddObject(Object);
      if (Designer()) Object->SetName(UniqueName(std::string(Class->Name)));
      ReportSelection(Object, {});
      ReportModified();
    } else {
      if (Designer()) Object->SetName(UniqueName(std::string(Class->Name)));
      Scene().AddObject(Object);
      ReportSelection(Object, {});
      ReportModified();
    }
    TkoVisualObject* Visual = Object->AsVisualObject();
    if (!Visual) return;
    if (Selected) {
      // The Text property, as a wide or a narrow string, gets the class name without its first
      // three characters, e.g. "TkoButton" gives "Button".
      if (const TkoPropInfo* Text = Class->FindProperty("Text"); Text && Text->Set && ClassName.size() > 3) {
        if (Text->Kind == TkoPropKind::WideString) Text->Set(*Object, Utf8ToWide(ClassName.substr(3)));
        if (Text->Kind == TkoPropKind::String) Text->Set(*Object, ClassName.substr(3));
      }
      // Items stay where their container lays them out.
      if (MenuPointPending_ && ClassName.find("Item") == std::string::npos &&
          PointInRect(MenuPoint_, Host_.DesignArea())) {
        // The point is used only while pending, outside class names holding "Item", and inside the
        // design area; it goes into the selection's local space.
        const TkoPoint L = Selected->AbsoluteToLocal(MenuPoint_);
        Visual->GetPosition()->SetX(L.X);
        Visual->GetPosition()->SetY(L.Y);
      }
    } else if (MenuPointPending_) {
      Visual->GetPosition()->SetX(MenuPoint_.X);
      Visual->GetPosition()->SetY(MenuPoint_.Y);
    }
    // Cleared only on this path, so an early return or an exception leaves the point pending.
    MenuPointPending_ = false;
    // The new object becomes the selection; DesignInsert runs only when it went under a selection.
    Host_.DesignBook().Selected = Visual;
    Visual->DesignSelect();
    if (Selected) Visual->DesignInsert();
  } catch (const std::exception&) {
    // What was done stays done; the rest is skipped.
  }
}

// The root cannot be deleted. The selection moves first to the visual parent, or to the root when
// there is none, so the book never holds the freed pointer.
bool TkoSceneDesign::DeleteSelection() {
  TkoVisualObject* Selected = GetSelected();
  if (!Selected || static_cast<TkoObject*>(Selected) == Scene().GetRoot()) return false;
  TkoVisualObject* Next = ParentOf(*Selected);
  if (!Next && Scene().GetRoot()) Next = Scene().GetRoot()->AsVisualObject();
  Host_.DesignBook().Selected = Next;
  if (Next) Next->DesignSelect();
  TkoPersistent::Free(Selected);
  ReportSelection(GetSelected(), {});
  ReportModified();
  Scene().AddUpdateRect(Host_.DesignArea());
  return true;
}

// The root cannot be hidden; hiding moves the selection to the visual parent, and nothing is
// reported to the designer.
void TkoSceneDesign::ToggleDesignHide() {
  TkoVisualObject* Selected = GetSelected();
  if (!Selected || static_cast<TkoObject*>(Selected) == Scene().GetRoot()) return;
  Selected->SetDesignHide(!Selected->GetDesignHide());
  if (Selected->GetDesignHide())
    if (TkoVisualObject* Parent = ParentOf(*Selected)) Host_.DesignBook().Selected = Parent;
  Scene().AddUpdateRect(Host_.DesignArea());
}

// The selection and its subtree are written as text into the shared clipboard, replacing what was
// there.
void TkoSceneDesign::CopySelection() {
  TkoVisualObject* Selected = GetSelected();
  if (!Selected) return;
  std::ostringstream Stream;
  Selected->SaveToStream(Stream);
  DesignClipboard() = Stream.str();
}

// The pasted object goes under the selection, else under the root, else into the scene itself.
void TkoSceneDesign::Adopt(TkoObject& Object) {
  if (TkoVisualObject* Selected = GetSelected())
    Object.SetParent(Selected);
  else if (TkoObject* Root = Scene().GetRoot())
    Object.SetParent(Root);
  else
    Scene().AddObject(&Object);
}

bool TkoSceneDesign::PasteText(const std::string& Text, std::string& Error) {
  if (Text.empty()) {
    Error = "There is no object to paste";
    return false;
  }
  std::istringstream Stream(Text);
  return AddFromStream(Stream, Error);
}

// Read errors become messages; a read object that fails to be adopted or renamed is freed. On
// success Error is untouched and the paste is neither selected nor reported as a change.
bool TkoSceneDesign::AddFromStream(std::istream& Stream, std::string& Error) {
  TkoObject* Object = nullptr;
  try {
    Object = ReadObjectFromTextStream(Scene().GetOwner(), Stream);
  } catch (const std::exception& E) {
    Error = std::string("The text holds no 2D scene object: ") + E.what();
    return false;
  }
  if (!Object) {
    Error = "The text holds no 2D scene object";
    return false;
  }
  try {
    Adopt(*Object);
    if (Designer()) Object->SetName(UniqueName(std::string(Object->ClassName())));
  } catch (const std::exception& E) {
    TkoPersistent::Free(Object);
    Error = E.what();
    return false;
  }
  return true;
}

bool TkoSceneDesign::Paste(std::string& Error) { return PasteText(DesignClipboard(), Error); }

// The book is created once, on first need, with a TkoBackground as its resource root, and
// installed with SetStyle; later calls return it.
TkoResources& TkoSceneDesign::StyleBook() {
  if (TkoResources* Book = Scene().GetStyle()) return *Book;
  // The owner's, as the design it edits; a host without owner keeps the book itself.
  TkoComponent* Owner = Scene().GetOwner() ? Scene().GetOwner() : Scene().GetComponent();
  auto* Book = new TkoResources(Owner);
  Book->SetResourceRoot(new TkoBackground(nullptr));
  if (Designer()) Book->SetName(UniqueName(std::string(Book->ClassName())));
  Scene().SetStyle(Book);
  return *Book;
}

// The control's style object moves into the book's resource root; clearing its alignment keeps it
// from being laid out there.
TkoObject* TkoSceneDesign::CopyStyleToBook(TkoResources& Book, TkoControl& K) {
  TkoObject* Style = K.GetStyleObject();
  if (!Style) return nullptr;
  if (TkoVisualObject* Visual = Style->AsVisualObject()) Visual->SetAlign(TkoAlign::maNone);
  Style->SetParent(Book.GetResourceRoot());
  return Style;
}

namespace {

// The style name a control's class looks up by default: "ButtonStyle" for TkoButton.
std::string DefaultStyleName(const TkoControl& Control) {
  // A control with a resource set looks up that name instead.
  return Control.GetResource().empty() ? std::string(Control.ClassName().substr(3)) + "Style" : Control.GetResource();
}

// Of what AddControlsToList gathers, only the objects that are TkoControl are kept.
std::vector<TkoControl*> ControlsOf(TkoObject& Style) {
  std::vector<TkoObject*> List;
  Style.AddControlsToList(List);
  std::vector<TkoControl*> Controls;
  for (TkoObject* Each : List)
    if (auto* Control = dynamic_cast<TkoControl*>(Each)) Controls.push_back(Control);
  return Controls;
}

}  // namespace

// When the book lacks the control's default style, the control's style is copied in, and each
// control inside it has its own style copied under its default name unless the book holds one. The
// designer then edits the default style by name.
bool TkoSceneDesign::EditDefaultStyle() {
  auto* C = dynamic_cast<TkoControl*>(GetSelected());
  if (!C || !C->GetScene()) return false;
  TkoResources& Book = StyleBook();
  TkoObject* Root = Book.GetResourceRoot();
  if (!Root) return false;
  if (!Root->FindResource(DefaultStyleName(*C)))
    if (TkoObject* S = CopyStyleToBook(Book, *C))
      for (TkoControl* K : ControlsOf(*S)) {
        const std::string Name = DefaultStyleName(*K);
        if (Root->FindResource(Name)) continue;
        if (TkoObject* T = CopyStyleToBook(Book, *K)) T->SetResourceName(Name);
      }
  if (TkoDesigner* Hook = Designer()) Hook->EditStyle(&Book, DefaultStyleName(*C));
  return true;
}

// A control without a resource gets a unique one first; then, if the book lacks it, the style is
// copied and named from the control's name plus "Style" and the control is pointed at that name.
bool TkoSceneDesign::EditCustomStyle() {
  auto* C = dynamic_cast<TkoControl*>(GetSelected());
  if (!C || !C->GetScene()) return false;
  TkoResources& Book = StyleBook();
  TkoObject* Root = Book.GetResourceRoot();
  if (!Root) return false;
  if (C->GetResource().empty() && Designer()) C->SetResource(UniqueName(C->GetName() + "Style"));
  if (!Root->FindResource(C->GetResource()))
    if (TkoObject* S = CopyStyleToBook(Book, *C)) {
      S->SetResourceName(Designer() ? UniqueName(C->GetName() + "Style") : C->GetName());
      C->SetResource(S->GetResourceName());
      // The parts that are controls get copies of their own styles, named after C.
      for (TkoControl* K : ControlsOf(*S)) {
        if (Root->FindResource(K->GetResource())) continue;
        TkoObject* T = CopyStyleToBook(Book, *K);
        if (!T || !Designer()) continue;
        T->SetResourceName(UniqueName(C->GetName() + K->GetResourceName()));
        K->SetResource(T->GetResourceName());
      }
    }
  if (TkoDesigner* Hook = Designer()) Hook->EditStyle(&Book, C->GetResource());
  return true;
}

// Tags as on the menu: 1 toggles the grid display, 2 snaps to the grid, 3 to lines, 4 to neither;
// any other tag changes nothing and repaints nothing.
void TkoSceneDesign::SetGridMode(int Tag) {
  switch (Tag) {
    case 1:
      SnapGridShow_ = !SnapGridShow_;
      break;
    case 2:
      SnapToGrid_ = true;
      SnapToLines_ = false;
      break;
    case 3:
      SnapToLines_ = true;
      SnapToGrid_ = false;
      break;
    case 4:
      SnapToGrid_ = false;
      SnapToLines_ = false;
      break;
    default:
      return;
  }
  // The pending rectangles are dropped and replaced by the whole design area, which also restarts
  // the list AddUpdateRectOnce checks.
  Host_.DesignBook().UpdateRects.clear();
  Scene().AddUpdateRect(Host_.DesignArea());
}

}  // namespace ko
