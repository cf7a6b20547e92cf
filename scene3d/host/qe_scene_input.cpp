// SPDX-License-Identifier: MIT
// Input routing of the 3D scene: the object under the mouse (picked by its ray), the
// captured object or the focused one gets the event with its local point and the pick
// ray in its own space; hover, Tab order, hints, and the moves and resizes of the form.
// A handler may free objects or the scene: every step after one checks what it touches.
#include <algorithm>
#include <cmath>

#include "scene3d/host/design/qe_scene_edit.h"
#include "scene3d/host/qe_scene.h"
#include "vector/core/base/unicode.h"
#include "vector/core/visual/tab_order.h"
#include "vector/core/visual/visual_object.h"

namespace ko {

namespace {

// Ctrl+C, Ctrl+V, Ctrl+X and Ctrl+Z as the letters text objects expect.
char16_t ControlLetter(char16_t Character) {
  switch (Character) {
    case 3:
      return u'c';
    case 22:
      return u'v';
    case 24:
      return u'x';
    case 26:
      return u'z';
    default:
      return Character;
  }
}

}  // namespace

float TqeScene::SnapToGridValue(float V) const {
  if (!SnapToGrid_ || GridSize_ == 0) return V;
  return GridSize_ * std::trunc(V / GridSize_);
}

TqeVisualObject* TqeScene::ObjectByPoint(float X, float Y) {
  TqeVisualObject* Root = GetRoot();
  bool Searched = false;
  if (TqeVisualObject* Hit = PickObjectInRoots(*this, X, Y, Root, &Searched)) return Hit;
  // Empty space belongs to the root, unless a press there moves the form.
  if (!Searched || !Root) return nullptr;
  return Root->GetHitTest() && !Designing_ && !AllowDrag_ ? Root : nullptr;
}

void TqeScene::LocalInput(TqeVisualObject& Object, const TqePoint& P, TqePoint& Local, TqeVector& RayPos,
                          TqeVector& RayDir) {
  Local = Object.AbsoluteToLocal(P);
  TqeVector O{0, 0, 0, 1}, D{0, 0, 1, 0};
  if (Canvas_) Canvas_->ScreenPointToRay(Object.GetProjection(), P.X, P.Y, O, D);
  // The origin moves with the inverse matrix as a point, the direction as a direction.
  RayPos = Object.AbsoluteToLocalVector({O.X, O.Y, O.Z, 1});
  RayDir = Object.AbsoluteToLocalVector({D.X, D.Y, D.Z, 0});
}

void TqeScene::SetHovered(TqeVisualObject* Object) { Book_.SwitchHover(Object, *this); }

void TqeScene::SetFocused(TqeVisualObject* Object) { Book_.SwitchFocus(Object, *this); }

void TqeScene::SetCaptured(TqeVisualObject* Object) {
  Book_.Captured = Object;
  if (Window_) Window_->SetMouseCapture(Object != nullptr);
}

void TqeScene::ObjectLeft(TqeObject* Object) {
  if (Book_.Leave(Object) && Window_) Window_->SetMouseCapture(false);
}

TkoPoint TqeScene::ClientToScreen(const TkoPoint& P) { return Window_ ? Window_->ClientToScreen(P) : P; }

// --- mouse ---

void TqeScene::MouseDown(TkoMouseButton Button, TkoShiftState Shift, float X, float Y) {
  const TkoAliveGuard Alive(this);
  FireEvent(OnMouseDown_, this, Button, Shift, X, Y);
  if (!Alive || !Canvas_) return;
  // A move or resize the window system ran ended without a release reaching the scene.
  MovingWindow_ = false;
  ResizingWindow_ = false;
  if (!Designing_ && Window_) Window_->GrabFocus();
  LastMousePoint_ = {X, Y, 0};
  MousePos_ = {SnapToGridValue(X), SnapToGridValue(Y), 0};
  DragStart_ = MousePos_;
  if (Designing_) {
    // A right press selects like any press, then opens the design menu for what it chose.
    MouseEdit_->MouseDown(Button, Shift);
    if (Alive && Button == TkoMouseButton::mbRight) ShowDesignMenu();
    return;
  }
  TqeVisualObject* Hit = ObjectByPoint(LastMousePoint_.X, LastMousePoint_.Y);
  if (!Alive) return;
  if (Hit) {
    TqePoint Local;
    TqeVector RayPos, RayDir;
    LocalInput(*Hit, LastMousePoint_, Local, RayPos, RayDir);
    Hit->MouseDown3D(Button, Shift, Local.X, Local.Y, RayPos, RayDir);
    return;
  }
  if (AllowDrag_ && Button == TkoMouseButton::mbLeft) BeginWindowDrag();
}

void TqeScene::MouseMove(TkoShiftState Shift, float X, float Y) {
  const TkoAliveGuard Alive(this);
  FireEvent(OnMouseMove_, this, Shift, X, Y, 0.f, 0.f);
  if (!Alive || !Canvas_) return;
  // The window system moves or resizes the form while its drag runs.
  if (MovingWindow_ || ResizingWindow_) return;
  MousePos_ = {SnapToGridValue(X), SnapToGridValue(Y), 0};
  LastMousePoint_ = {X, Y, 0};
  if (Designing_) {
    MouseEdit_->MouseMove(Shift);
    return;
  }
  TqePoint Local;
  TqeVector RayPos, RayDir;
  // The captured object keeps the mouse wherever it goes, the window's edge included;
  // hover, cursor and DragStart stay as they are.
  if (TqeVisualObject* Captured = Book_.Captured.get()) {
    LocalInput(*Captured, LastMousePoint_, Local, RayPos, RayDir);
    Captured->MouseMove3D(Shift, Local.X, Local.Y, 0, 0, RayPos, RayDir);
    return;
  }
  TkoCursor Cursor = crDefault;
  TqeVisualObject* Hit = ObjectByPoint(LastMousePoint_.X, LastMousePoint_.Y);
  if (!Alive) return;
  if (Hit) {
    Cursor = Hit->GetCursor();
    const TkoWeakPtr<TqeVisualObject> Target(Hit);
    SetHovered(Hit);
    if (!Alive) return;
    if (TqeVisualObject* Live = Target.get()) {
      LocalInput(*Live, LastMousePoint_, Local, RayPos, RayDir);
      Live->MouseMove3D(Shift, Local.X, Local.Y, 0, 0, RayPos, RayDir);
      // An object may choose its cursor by the point (a layer shows its 2D object's).
      if (!Alive) return;
      if (TqeVisualObject* Moved = Target.get()) Cursor = Moved->GetCursor();
    }
  } else {
    SetHovered(nullptr);
  }
  if (!Alive) return;
  DragStart_ = MousePos_;
  if (Window_) Window_->SetCursor(Cursor);
}

void TqeScene::MouseUp(TkoMouseButton Button, TkoShiftState Shift, float X, float Y) {
  const TkoAliveGuard Alive(this);
  FireEvent(OnMouseUp_, this, Button, Shift, X, Y);
  if (!Alive || !Canvas_) return;
  MouseEdit_->EndDrags();
  if (!Alive) return;
  MovingWindow_ = false;
  ResizingWindow_ = false;
  if (Designing_) {
    MouseEdit_->MouseUp(Button, Shift);
    return;
  }
  // Delivered at the point of the last press or move, with the pick ray for it.
  TqeVisualObject* Target = Book_.Captured.get();
  if (!Target) Target = ObjectByPoint(LastMousePoint_.X, LastMousePoint_.Y);
  if (!Alive || !Target) return;
  TqePoint Local;
  TqeVector RayPos, RayDir;
  LocalInput(*Target, LastMousePoint_, Local, RayPos, RayDir);
  Target->MouseUp3D(Button, Shift, Local.X, Local.Y, RayPos, RayDir);
}

bool TqeScene::MouseWheel(TkoShiftState Shift, std::int32_t WheelDelta) {
  bool Handled = false;
  const TkoAliveGuard Alive(this);
  FireEvent(OnMouseWheel_, this, Shift, WheelDelta, TkoPoint{MousePos_.X, MousePos_.Y}, Handled);
  if (!Alive) return Handled;
  if (Designing_) {
    MouseEdit_->MouseWheel(WheelDelta);
    return Handled;
  }
  if (TqeVisualObject* Captured = Book_.Captured.get()) {
    Captured->MouseWheel(Shift, WheelDelta, Handled);
    return Handled;
  }
  // Up the visual parents until one handles it.
  TkoWeakPtr<TqeVisualObject> Object(ObjectByPoint(MousePos_.X, MousePos_.Y));
  while (TqeVisualObject* Current = Object.get()) {
    Current->MouseWheel(Shift, WheelDelta, Handled);
    if (Handled || !Alive || !Object.get()) break;
    Object = Current->GetVisualParent();
  }
  return Handled;
}

void TqeScene::MouseExit() {
  if (Book_.Captured.get() || Designing_) return;
  SetHovered(nullptr);
}

// --- keys ---

void TqeScene::KeyDown(std::uint16_t& Key, TkoShiftState Shift) {
  KeyShift_ = Shift;
  if (Shift.Contains(TkoShift::ssMeta) && (Key == 'C' || Key == 'V' || Key == 'X' || Key == 'Z')) {
    const TkoAliveGuard Alive(this);
    std::uint16_t None = 0;
    char16_t Letter = static_cast<char16_t>(Key - 'A' + 'a');
    ProcessCharDown(None, Letter, TkoShiftState{TkoShift::ssCtrl});
    if (!Alive) return;
    None = 0;
    Letter = static_cast<char16_t>(Key - 'A' + 'a');
    ProcessCharUp(None, Letter, TkoShiftState{TkoShift::ssCtrl});
    return;
  }
  char16_t None = 0;
  ProcessCharDown(Key, None, Shift);
}

void TqeScene::ProcessCharDown(std::uint16_t& Key, char16_t& KeyChar, TkoShiftState Shift) {
  if (Key == VK_TAB && GetRoot()) {
    Key = 0;
    MoveFocus(Shift.Contains(TkoShift::ssShift));
    return;
  }
  if (TqeVisualObject* Focused = Book_.Focused.get()) Focused->KeyDown(Key, KeyChar, Shift);
}

void TqeScene::ProcessCharUp(std::uint16_t& Key, char16_t& KeyChar, TkoShiftState Shift) {
  if (TqeVisualObject* Focused = Book_.Focused.get()) Focused->KeyUp(Key, KeyChar, Shift);
}

void TqeScene::KeyPress(const std::string& Utf8) {
  const std::u16string Text = Utf8ToWide(Utf8);
  const TkoAliveGuard Alive(this);
  // Every unit of the text, so that a character outside the Basic Multilingual Plane
  // arrives as its whole surrogate pair.
  for (char16_t Unit : Text) {
    std::uint16_t Key = 0;
    char16_t Character = ControlLetter(Unit);
    ProcessCharDown(Key, Character, KeyShift_);
    if (!Alive) return;
    Key = 0;
    Character = ControlLetter(Unit);
    ProcessCharUp(Key, Character, KeyShift_);
    if (!Alive) return;
  }
}

void TqeScene::KeyUp(std::uint16_t& Key, TkoShiftState Shift) {
  KeyShift_ = {};
  if (Designing_) {
    const TkoAliveGuard Alive(this);
    MouseEdit_->KeyUp(Key);
    if (!Alive) return;
  }
  char16_t None = 0;
  ProcessCharUp(Key, None, Shift);
}

namespace {

// The 3D object that hosts a Tab entry: the object itself, or the layer of a 2D control.
TqeVisualObject* TabHost(TkoComponent* Entry) {
  if (auto* Control = dynamic_cast<TkoVisualObject*>(Entry)) {
    ImuScene* Host = Control->GetScene();
    return Host ? dynamic_cast<TqeVisualObject*>(Host->GetComponent()) : nullptr;
  }
  return dynamic_cast<TqeVisualObject*>(Entry);
}

}  // namespace

void TqeScene::MoveFocus(bool Backward) {
  TqeVisualObject* Root = GetRoot();
  if (!Root) return;
  std::vector<TkoComponent*> List;
  Root->CollectVisibleObjects(List);
  // Where the walk starts: the focused 3D object, or the focused control inside it.
  TqeVisualObject* Focused = Book_.Focused.get();
  TkoComponent* Current = Focused;
  for (TkoComponent* Entry : List) {
    auto* Control = dynamic_cast<TkoVisualObject*>(Entry);
    if (Control && Control->GetIsFocused() && Focused && TabHost(Control) == Focused) Current = Control;
  }
  const auto Qualifies = [Current](TkoComponent* Entry) {
    if (Entry == Current) return false;
    if (auto* Control = dynamic_cast<TkoVisualObject*>(Entry))
      return TabHost(Control) && Control->GetAbsoluteVisible() && Control->GetCanFocused() &&
             Control->GetAbsoluteEnabled();
    auto* Object = dynamic_cast<TqeVisualObject*>(Entry);
    return Object && Object->GetVisible() && Object->GetCanFocused();
  };
  const auto Focus = [](TkoComponent* Entry) {
    auto* Control = dynamic_cast<TkoVisualObject*>(Entry);
    TqeVisualObject* Host = TabHost(Entry);
    if (!Host) return;
    // A control's layer takes the 3D focus first, then the control the 2D focus.
    const TkoAliveGuard ControlAlive(Entry);
    Host->SetFocus();
    if (Control && ControlAlive) Control->SetFocus();
  };
  MoveTabFocus(List, static_cast<const TkoComponent*>(Current), Backward, Qualifies, Focus);
}

bool TqeScene::HintAt(const TkoPoint& P, std::u16string& Hint, TkoIntRect& Rect) {
  Hint.clear();
  TqeVisualObject* Object = ObjectByPoint(P.X, P.Y);
  if (!Object || !Object->GetShowHint()) return false;
  const TkoAliveGuard Alive(Object);
  TqeHintInfo Info;
  Info.CursorPos = P;
  if (Object->HintShow(Info)) {
    // The object chose the text and where it belongs.
    Hint = Info.HintStr;
    Rect = Info.CursorRect;
    return !Hint.empty();
  }
  if (!Alive) return false;
  Hint = Object->GetHint();
  const auto X = static_cast<std::int32_t>(P.X), Y = static_cast<std::int32_t>(P.Y);
  Rect = MakeIntRect(X - 10, Y - 10, X + 10, Y + 10);
  return !Hint.empty();
}

// --- moving and resizing the form ---

bool TqeScene::BeginWindowDrag() {
  if (!Window_) return false;
  DragStart_ = MousePos_;
  // The window system follows the pressed button; moves meanwhile are not routed.
  MovingWindow_ = Window_->BeginFormMove();
  return MovingWindow_;
}

bool TqeScene::BeginWindowResize() {
  if (!Window_) return false;
  ResizingWindow_ = Window_->BeginFormResize();
  return ResizingWindow_;
}

}  // namespace ko
