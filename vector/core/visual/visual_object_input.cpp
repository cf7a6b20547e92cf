// SPDX-License-Identifier: MIT
// TkoVisualObject: hit testing, the mouse, key and drag events, hover, focus, capture,
// the tab list, the pop-up menu, the host's references to objects that leave it, and the
// text caret.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "vector/core/animation/animation.h"
#include "vector/core/animation/float_animation.h"
#include "vector/core/objects/class_registry.h"
#include "vector/core/objects/library_context.h"
#include "vector/core/objects/popup_menu.h"
#include "vector/core/values/brush.h"
#include "vector/core/visual/visual_object.h"
#include "vector/core/visual/visual_object_p.h"

namespace ko {

namespace {

// The keyboard's menu key.
constexpr uint16_t ContextMenuKey = 93;

template <class E, class... A>
void Fire(const E& Event, A&&... Args) {
  FireEvent(Event, std::forward<A>(Args)...);
}

// Starts the trigger animations and switches the trigger effects of a state property;
// false when something they ran freed the object.
bool RunStateTriggers(TkoVisualObject& Object, const std::string& PropertyName) {
  const TkoAliveGuard Alive(&Object);
  Object.StartTriggerAnimation(&Object, PropertyName);
  if (!Alive) return false;
  Object.ApplyTriggerEffect(&Object, PropertyName);
  return static_cast<bool>(Alive);
}

float RoundToWhole(float Value) { return static_cast<float>(std::nearbyint(static_cast<double>(Value))); }

// Tells the host that each descendant of Object is gone from its tree, freed or (Left)
// moved out alive; the host then drops every reference it holds to it (capture, hover,
// focus, selection). The walk allocates nothing, since it runs while objects are freed
// (perhaps after an allocation failed); the child count is read again at each step, so a
// child leaving meanwhile is not overrun.
void NotifyHostOfDescendants(ImuScene& Scene, const TkoObject& Object, bool Left) {
  for (int I = 0; I < Object.GetChildrenCount(); ++I) {
    TkoObject* Child = Object.GetChild(I);
    if (Left)
      Scene.ObjectLeft(Child);
    else
      Scene.Notification(Child, TkoOperation::opRemove);
    if (I < Object.GetChildrenCount() && Object.GetChild(I) == Child) NotifyHostOfDescendants(Scene, *Child, Left);
  }
}

}  // namespace

// --- hit testing ---

bool TkoVisualObject::IsHitTestable() const {
  if (SceneDesigning()) return !Locked_ && !DesignHide_;
  return HitTest_;
}

bool TkoVisualObject::PointInObject(float X, float Y) {
  // A collapsed object (a scale of 0) covers no point: its matrix has no inverse, and
  // AbsoluteToLocal would hand the host point back unchanged.
  if (std::fabs(MatrixDeterminant(GetAbsoluteMatrix())) < 1e-40f) return false;
  const TkoPoint P = AbsoluteToLocal({X, Y});
  return P.X > 0 && P.X < Width_ && P.Y > 0 && P.Y < Height_;
}

bool TkoVisualObject::IsDisabledControl() { return IsControlClass(GetClassInfo()) && !GetAbsoluteEnabled(); }

TkoVisualObject* TkoVisualObject::ObjectByPoint(float X, float Y) { return PickByPoint(X, Y, false); }

TkoVisualObject* TkoVisualObject::HintObjectByPoint(float X, float Y) { return PickByPoint(X, Y, true); }

TkoVisualObject* TkoVisualObject::PickByPoint(float X, float Y, bool ForHint) {
  const bool Designing = SceneDesigning();
  if (!Visible_ && !Designing) return nullptr;
  if (!Designing && IsDisabledControl()) return nullptr;
  if (!(Designing && DesignHide_) && (!ClipChildren_ || PointInObject(X, Y))) {
    for (int I = GetChildrenCount() - 1; I >= 0; --I) {
      TkoVisualObject* Child = GetChild(I)->AsVisualObject();
      if (!Child || (!Child->Visible_ && !Designing)) continue;
      if (TkoVisualObject* Hit = ForHint ? Child->PickByPoint(X, Y, true) : Child->ObjectByPoint(X, Y)) return Hit;
    }
  }
  // Text that takes no clicks, so that presses pass to what lies below, still shows its hint.
  const bool Picked = IsHitTestable() || (ForHint && !Designing && ShowHint_);
  return Picked && PointInObject(X, Y) ? this : nullptr;
}

TkoVisualObject* TkoVisualObject::FindDropTarget(const TkoPoint& P, const TkoDragObject& Data) {
  const bool Designing = SceneDesigning();
  if (!Visible_ && !Designing) return nullptr;
  if (!Designing && IsDisabledControl()) return nullptr;
  // Every object on the way is asked (DragOver), and its handler may free it.
  const TkoAliveGuard Alive(this);
  if (!(Designing && DesignHide_) && (!ClipChildren_ || PointInObject(P.X, P.Y))) {
    for (int I = GetChildrenCount() - 1; Alive && I >= 0; --I) {
      TkoObject* Object = GetChild(I);
      TkoVisualObject* Child = Object ? Object->AsVisualObject() : nullptr;
      if (!Child || (!Child->Visible_ && !Designing)) continue;
      if (TkoVisualObject* Hit = Child->FindDropTarget(P, Data)) return Hit;
    }
    if (!Alive) return nullptr;
  }
  bool Accept = false;
  DragOver(Data, P, Accept);
  if (!Alive) return nullptr;
  return Accept && PointInObject(P.X, P.Y) && IsHitTestable() ? this : nullptr;
}

// --- mouse ---

void TkoVisualObject::Click() { Fire(GetOnClick(), this); }

void TkoVisualObject::DblClick() { Fire(GetOnDblClick(), this); }

bool TkoVisualObject::HandlesDblClick() const { return static_cast<bool>(GetOnDblClick()); }

void TkoVisualObject::MouseDown(TkoMouseButton Button, TkoShiftState Shift, float X, float Y) {
  ImuScene* Scene = GetScene();
  if (DragMode_ == TkoDragMode::muDragAutomatic && Scene) {
    Scene->BeginDragObject(this);
    return;
  }
  const bool Designing = Scene && Scene->GetDesigning();
  if (Shift.Contains(TkoShift::ssDouble) && Designing) Scene->SetDesignRoot(this);
  const TkoAliveGuard Alive(this);
  if (Scene && !Designing && CanFocused_ && !IsFocused_ && Scene->GetFocused() != this) {
    SetFocus();
    if (!Alive) return;
  }
  Fire(GetOnMouseDown(), this, Button, Shift, X, Y);
  if (!Alive) return;
  if (Button == TkoMouseButton::mbRight) {
    // Without a host there is no screen to show a menu on.
    if (ImuScene* Host = GetScene()) ContextMenu(Host->LocalToScreen(LocalToAbsolute({X, Y})));
    return;
  }
  if (AutoCapture_) Capture();
  if (Shift.Contains(TkoShift::ssDouble)) {
    const bool OnlyDouble = HandlesDblClick();
    DblClick();
    if (!Alive) return;
    PressedDouble_ = OnlyDouble;
    if (!OnlyDouble && Button == TkoMouseButton::mbLeft) Pressed_ = true;
  } else if (Button == TkoMouseButton::mbLeft) {
    Pressed_ = true;
  }
}

void TkoVisualObject::MouseMove(TkoShiftState Shift, float X, float Y, float Dx, float Dy) {
  Fire(GetOnMouseMove(), this, Shift, X, Y, Dx, Dy);
}

void TkoVisualObject::MouseUp(TkoMouseButton Button, TkoShiftState Shift, float X, float Y) {
  ReleaseCapture();
  const TkoAliveGuard Alive(this);
  Fire(GetOnMouseUp(), this, Button, Shift, X, Y);
  if (!Alive) return;
  // A release on the edge still counts as inside.
  const TkoRect R = GetLocalRect();
  if (Pressed_ && !PressedDouble_ && X >= R.Left && X <= R.Right && Y >= R.Top && Y <= R.Bottom) {
    Pressed_ = false;
    Click();
    if (!Alive) return;
  }
  Pressed_ = false;
  PressedDouble_ = false;
}

void TkoVisualObject::MouseWheel(TkoShiftState Shift, int32_t WheelDelta, bool& Handled) {
  if (!GetOnMouseWheel()) return;
  const TkoPoint MousePos = GetScene() ? GetScene()->GetMousePos() : TkoPoint{};
  Fire(GetOnMouseWheel(), this, Shift, WheelDelta, MousePos, Handled);
}

void TkoVisualObject::MouseEnter() {
  IsMouseOver_ = true;
  if (RunStateTriggers(*this, "IsMouseOver")) Fire(GetOnMouseEnter(), this);
}

void TkoVisualObject::MouseLeave() {
  IsMouseOver_ = false;
  if (RunStateTriggers(*this, "IsMouseOver")) Fire(GetOnMouseLeave(), this);
}

void TkoVisualObject::Capture() {
  if (ImuScene* Scene = GetScene()) Scene->SetCaptured(this);
}

void TkoVisualObject::ReleaseCapture() {
  if (ImuScene* Scene = GetScene(); Scene && Scene->GetCaptured() == this) Scene->SetCaptured(nullptr);
}

// --- keys and the context menu ---

void TkoVisualObject::KeyDown(uint16_t& Key, char16_t& KeyChar, TkoShiftState Shift) {
  if (Key == ContextMenuKey) {
    if (ImuScene* Scene = GetScene()) ContextMenu(Scene->LocalToScreen(LocalToAbsolute({Width_ / 2, Height_ / 2})));
    return;
  }
  Fire(GetOnKeyDown(), Key, KeyChar, Shift);
}

void TkoVisualObject::KeyUp(uint16_t& Key, char16_t& KeyChar, TkoShiftState Shift) {
  Fire(GetOnKeyUp(), Key, KeyChar, Shift);
}

void TkoVisualObject::DialogKey(uint16_t& Key, TkoShiftState Shift) {
  const TkoAliveGuard Alive(this);
  for (int I = 0; Alive && Key != 0 && I < GetChildrenCount(); ++I) {
    TkoVisualObject* Child = GetChild(I)->AsVisualObject();
    if (Child && Child->Visible_ && Child->Enabled_) Child->DialogKey(Key, Shift);
  }
}

void TkoVisualObject::ContextMenu(const TkoPoint& P) {
  TkoPopupMenu* Menu = PopupMenu_.get();
  if (!Menu) return;
  Menu->SetPopupComponent(this);
  Menu->PopupAt(P);
}

void TkoVisualObject::SetPopupMenu(TkoPopupMenu* Value) {
  TkoPopupMenu* Old = PopupMenu_.get();
  if (Value == Old) return;
  if (Old) Old->RemoveFreeNotification(this);
  PopupMenu_ = Value;
  if (Value) Value->FreeNotification(this);
}

void TkoVisualObject::Notification(TkoComponent* Component, TkoOperation Operation) {
  TkoObject::Notification(Component, Operation);
  if (Operation == TkoOperation::opRemove && Component && PopupMenu_.get() == Component) PopupMenu_ = nullptr;
}

// --- drag and drop ---

void TkoVisualObject::DragEnter(const TkoDragObject& Data, const TkoPoint& Point) {
  IsDragOver_ = true;
  Repaint();
  if (RunStateTriggers(*this, "IsDragOver")) Fire(GetOnDragEnter(), this, Data, Point);
}

void TkoVisualObject::DragOver(const TkoDragObject& Data, const TkoPoint& Point, bool& Accept) {
  Fire(GetOnDragOver(), this, Data, Point, Accept);
}

void TkoVisualObject::DragDrop(const TkoDragObject& Data, const TkoPoint& Point) {
  IsDragOver_ = false;
  Repaint();
  if (RunStateTriggers(*this, "IsDragOver")) Fire(GetOnDragDrop(), this, Data, Point);
}

void TkoVisualObject::DragLeave() {
  IsDragOver_ = false;
  Repaint();
  if (RunStateTriggers(*this, "IsDragOver")) Fire(GetOnDragLeave(), this);
}

// --- focus ---

void TkoVisualObject::SetFocus() {
  if (!CanFocused_) return;
  if (ImuScene* Scene = GetScene()) Scene->SetFocused(this);
}

void TkoVisualObject::EnterFocus() {
  if (!CanFocused_) return;
  const TkoAliveGuard Alive(this);
  std::vector<TkoWeakPtr<TkoVisualObject>> Ancestors;
  for (TkoVisualObject* A = VisualParent(); A; A = A->VisualParent()) Ancestors.emplace_back(A);
  for (const TkoWeakPtr<TkoVisualObject>& A : Ancestors) {
    if (TkoVisualObject* Ancestor = A.get()) Ancestor->ChildFocused(this);
    if (!Alive) return;
  }
  IsFocused_ = true;
  // The update rectangle grows by the focus frame.
  RecalcUpdateRect();
  Repaint();
  if (!NoFocusTrigger_) RunStateTriggers(*this, "IsFocused");
}

void TkoVisualObject::KillFocus() {
  if (!CanFocused_) return;
  // Repainted while still focused, so the area of the focus frame goes too.
  RecalcUpdateRect();
  Repaint();
  IsFocused_ = false;
  if (!NoFocusTrigger_) RunStateTriggers(*this, "IsFocused");
}

// --- the tab list ---

int16_t TkoVisualObject::GetTabOrder() const {
  const TkoObject* Parent = GetParent();
  const TkoVisualObject* Visual = Parent ? Parent->AsVisualObject() : nullptr;
  if (!Visual) return -1;
  const auto& List = Visual->TabList_;
  const auto It = std::find(List.begin(), List.end(), this);
  if (It == List.end()) return -1;
  return static_cast<int16_t>(std::min<std::ptrdiff_t>(It - List.begin(), std::numeric_limits<int16_t>::max()));
}

void TkoVisualObject::SetTabOrder(int16_t Value) {
  TkoObject* Parent = GetParent();
  if (IsLoading() || (Parent && Parent->IsLoading())) {
    LoadedTabOrder_ = Value;
    return;
  }
  if (TkoVisualObject* Visual = Parent ? Parent->AsVisualObject() : nullptr) Visual->MoveInTabList(this, Value);
}

void TkoVisualObject::MoveInTabList(TkoVisualObject* Child, int Index) {
  const auto It = std::find(TabList_.begin(), TabList_.end(), Child);
  if (It == TabList_.end()) return;
  TabList_.erase(It);
  const int Clamped = std::clamp(Index, 0, static_cast<int>(TabList_.size()));
  TabList_.insert(TabList_.begin() + Clamped, Child);
}

void TkoVisualObject::ApplyLoadedTabOrder() {
  if (!GetScene() || TabList_.empty()) return;
  const int Count = static_cast<int>(TabList_.size());
  std::vector<TkoVisualObject*> Slots(TabList_.size(), nullptr);
  for (TkoVisualObject* Entry : TabList_)
    if (Entry->LoadedTabOrder_ >= 0 && Entry->LoadedTabOrder_ < Count) Slots[Entry->LoadedTabOrder_] = Entry;
  for (int I = 0; I < Count; ++I)
    if (Slots[I]) MoveInTabList(Slots[I], I);
}

void TkoVisualObject::GetTabOrderList(std::vector<TkoVisualObject*>& List, bool Recursive) {
  for (TkoVisualObject* Entry : TabList_) {
    List.push_back(Entry);
    if (Recursive) Entry->GetTabOrderList(List, true);
  }
}

// --- leaving the host ---

void TkoVisualObject::ChildLeavesHost(TkoObject* Child) {
  ImuScene* Scene = Child->GetScene();
  if (!Scene) return;
  // The subtree loses its host link next; without this the host would keep references
  // (capture, hover, focus) to objects it is no longer told about when they are freed.
  // Whatever takes a dying child out of its tree, its own state says so: asking
  // allocates nothing, unlike an alive guard, and freeing must not allocate.
  if (Child->IsDying()) {
    // A dying child tells the host of itself, a visual one of its subtree too
    // (BeforeDestruction).
    if (!Child->IsVisual()) NotifyHostOfDescendants(*Scene, *Child, false);
    return;
  }
  // Alive, the subtree gives back what the host gave it (the focus, the hover).
  const TkoAliveGuard Alive(Child);
  NotifyHostOfDescendants(*Scene, *Child, true);
  if (Alive) Scene->ObjectLeft(Child);
}

void TkoVisualObject::BeforeDestruction() {
  // The object tells its host of itself (TkoObject); its descendants lose their host
  // link when it leaves the tree, before they are freed, so the host hears of them now.
  if (ImuScene* Scene = GetScene()) NotifyHostOfDescendants(*Scene, *this, false);
  TkoObject::BeforeDestruction();
}

// --- the caret ---

TkoBrush* TkoVisualObject::CaretBrush(const char* Name) const {
  TkoVisualObject* Caret = Caret_.get();
  if (!Caret) return nullptr;
  const TkoPropInfo* Prop = Caret->GetClassInfo().FindProperty(Name);
  if (!Prop || Prop->Kind != TkoPropKind::Object) return nullptr;
  return dynamic_cast<TkoBrush*>(Prop->GetObject(*Caret));
}

void TkoVisualObject::CreateCaret() {
  if (Caret_) return;
  // The caret's shape belongs to the drawing layer, which lends it at start-up; without
  // it there is no caret to show.
  const TkoClassInfo* Class = LibraryContext().Hooks.CaretClass;
  if (!Class || !Class->Create || !Class->InheritsFrom(TkoVisualObject::ClassInfo)) return;
  TkoComponent* Made = Class->Create(this);  // owned by this object
  auto* Caret = dynamic_cast<TkoVisualObject*>(Made);
  if (!Caret) {
    Free(Made);
    return;
  }
  Caret_ = Caret;
  Caret->SetVisible(false);  // hidden until ShowCaret
  Caret->SetWidth(3);
  Caret->SetHeight(20);
  Caret->SetHitTest(false);
  Caret->SetLocked(true);
  if (TkoBrush* Fill = CaretBrush("Fill")) Fill->SetSolidColor(0xFF0000FFu);
  if (TkoBrush* Stroke = CaretBrush("Stroke")) Stroke->SetStyle(TkoBrushStyle::muBrushNone);
  Caret->SetParent(this);
  if (GetScene() && GetScene()->GetAnimatedCaret()) {
    // Blinks at a third of the clock's rate (the clock knows the "caret" binding).
    auto* Blink = new TkoFloatAnimation(this);
    Blink->SetParent(Caret);
    Blink->SetBindingName("caret");
    Blink->SetPropertyName("Opacity");
    Blink->SetStartValue(1);
    Blink->SetStopValue(0);
    Blink->SetDuration(0.1f);
    Blink->SetAutoReverse(true);
    Blink->SetLoop(true);
  }
  Caret->SetStored(false);  // with its animation
}

void TkoVisualObject::ShowCaret() {
  CreateCaret();
  TkoVisualObject* Caret = Caret_.get();
  if (!Caret) return;
  Caret->SetVisible(true);
  // Showing runs the caret's own triggers, which may have freed it.
  Caret = Caret_.get();
  if (!Caret) return;
  auto* Blink = dynamic_cast<TkoAnimation*>(Caret->FindBinding("caret"));
  if (Blink && !Blink->GetRunning()) Blink->Start();
}

void TkoVisualObject::HideCaret() {
  if (TkoVisualObject* Caret = Caret_.get()) Caret->SetVisible(false);
}

void TkoVisualObject::SetCaretPosition(const TkoPoint& P) {
  CreateCaret();
  if (TkoVisualObject* Caret = Caret_.get()) Caret->GetPosition()->SetPoint({RoundToWhole(P.X), RoundToWhole(P.Y)});
}

void TkoVisualObject::SetCaretSize(const TkoPoint& P) {
  CreateCaret();
  if (TkoVisualObject* Caret = Caret_.get()) {
    Caret->SetWidth(P.X);
    Caret->SetHeight(P.Y);
  }
}

void TkoVisualObject::SetCaretColor(TkoColor Color) {
  CreateCaret();
  if (TkoBrush* Fill = CaretBrush("Fill")) Fill->SetSolidColor(Color);
}

}  // namespace ko
