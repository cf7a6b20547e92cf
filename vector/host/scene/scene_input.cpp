// SPDX-License-Identifier: MIT
// Input routing of the scene host: the object under the mouse, the captured object or
// the focused one gets the event; hover, Tab order, Escape, hints and the moves and
// resizes of a borderless form.
#include <algorithm>
#include <cmath>

#include "vector/core/base/unicode.h"
#include "vector/core/visual/tab_order.h"
#include "vector/host/scene/design/scene_design.h"
#include "vector/host/scene/scene.h"

namespace ko {

namespace {

constexpr int ModalResultCancel = 2;

bool IsDialogKey(uint16_t Key) {
  switch (Key) {
    case VK_ESCAPE:
    case VK_RETURN:
    case VK_LEFT:
    case VK_RIGHT:
    case VK_UP:
    case VK_DOWN:
    case VK_HOME:
    case VK_END:
    case VK_ADD:
    case VK_SUBTRACT:
      return true;
    default:
      return false;
  }
}

// Ctrl+C, Ctrl+V, Ctrl+X and Ctrl+Z as the letters text controls expect.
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

bool Qualifies(TkoVisualObject* Object) {
  return Object && Object->GetAbsoluteVisible() && Object->GetCanFocused() && Object->GetAbsoluteEnabled();
}

}  // namespace

TkoVisualObject* TkoCustomScene::ObjectAtPoint(const TkoPoint& P, bool ForHint) {
  for (auto It = Book_.Roots.rbegin(); It != Book_.Roots.rend(); ++It) {
    auto* Root = dynamic_cast<TkoVisualObject*>(*It);
    if (!Root) break;
    if (!Root->GetVisible() && !Designing_) continue;
    if (TkoVisualObject* Hit = ForHint ? Root->HintObjectByPoint(P.X, P.Y) : Root->ObjectByPoint(P.X, P.Y)) return Hit;
  }
  return nullptr;
}

bool TkoCustomScene::IsSizeGrip(TkoVisualObject* Object) { return dynamic_cast<ImuSizeGrip*>(Object) != nullptr; }

void TkoCustomScene::SetHovered(TkoVisualObject* Object) { Book_.SwitchHover(Object, *this); }

void TkoCustomScene::MouseDown(TkoMouseButton Button, TkoShiftState Shift, float X, float Y) {
  // A move or resize the window system ran ended without a release reaching the host.
  MovingWindow_ = false;
  ResizingWindow_ = false;
  // A scene designed in the running program (a designer's surface) takes the keys too, so
  // that Delete reaches its selection; only one edited by a host designer leaves them.
  if (!IsDesigning() && Window_) Window_->GrabFocus();
  LastMousePoint_ = MakePoint(X, Y);
  MousePos_ = LastMousePoint_;
  DragStart_ = MousePos_;
  if (Designing_) {
    Design_->MouseDown(Button, Shift);
    return;
  }
  TkoVisualObject* Object = ObjectAtPoint(MousePos_);
  if (!Object) {
    if (Button == TkoMouseButton::mbLeft) BeginWindowDrag();
    return;
  }
  if (IsSizeGrip(Object)) {
    BeginWindowResize();
    return;
  }
  Object->MouseDown(Button, Shift, Object->AbsoluteToLocal(MousePos_).X, Object->AbsoluteToLocal(MousePos_).Y);
}

void TkoCustomScene::MouseMove(TkoShiftState Shift, float X, float Y) {
  // The window system moves or resizes the form while its drag runs.
  if (MovingWindow_ || ResizingWindow_) return;
  MousePos_ = MakePoint(X, Y);
  LastMousePoint_ = MousePos_;
  if (Designing_) {
    Design_->MouseMove(Shift);
    return;
  }
  const TkoAliveGuard Alive(this);
  if (TkoVisualObject* Captured = Book_.Captured.get()) {
    const TkoPoint L = Captured->AbsoluteToLocal(MousePos_);
    Captured->MouseMove(Shift, L.X, L.Y, 0, 0);
    return;
  }
  TkoCursor Cursor = crDefault;
  TkoVisualObject* Object = ObjectAtPoint(MousePos_);
  if (Object) {
    Cursor = IsSizeGrip(Object) ? crSizeNWSE : Object->GetCursor();
    const TkoWeakPtr<TkoVisualObject> Target(Object);
    SetHovered(Object);
    if (!Alive) return;
    if (Object = Target.get(); Object) {
      const TkoPoint L = Object->AbsoluteToLocal(MousePos_);
      Object->MouseMove(Shift, L.X, L.Y, 0, 0);
    }
  } else {
    SetHovered(nullptr);
  }
  if (!Alive) return;
  if (Window_) Window_->SetCursor(Cursor);
  DragStart_ = MousePos_;
}

void TkoCustomScene::MouseUp(TkoMouseButton Button, TkoShiftState Shift, float, float) {
  MovingWindow_ = false;
  ResizingWindow_ = false;
  Design_->EndDrags();
  if (Designing_) return;
  // The point of the last press or move, as the objects saw it.
  TkoVisualObject* Object = Book_.Captured.get();
  if (!Object) Object = ObjectAtPoint(MousePos_);
  if (!Object) return;
  const TkoPoint L = Object->AbsoluteToLocal(MousePos_);
  Object->MouseUp(Button, Shift, L.X, L.Y);
}

void TkoCustomScene::MouseExit() {
  if (Book_.Captured.get() || Designing_) return;
  SetHovered(nullptr);
}

bool TkoCustomScene::MouseWheel(TkoShiftState Shift, int32_t WheelDelta) {
  bool Handled = false;
  if (Designing_) return Handled;
  if (TkoVisualObject* Captured = Book_.Captured.get()) {
    Captured->MouseWheel(Shift, WheelDelta, Handled);
    return Handled;
  }
  TkoWeakPtr<TkoVisualObject> Object(ObjectAtPoint(MousePos_));
  while (TkoVisualObject* Current = Object.get()) {
    Current->MouseWheel(Shift, WheelDelta, Handled);
    if (Handled || !Object.get()) break;
    Object = dynamic_cast<TkoVisualObject*>(Current->GetParent());
  }
  return Handled;
}

void TkoCustomScene::KeyDown(uint16_t& Key, TkoShiftState Shift) {
  KeyShift_ = Shift;
  const TkoAliveGuard Alive(this);
  if (Shift.Contains(TkoShift::ssMeta) && (Key == 'C' || Key == 'V' || Key == 'X' || Key == 'Z')) {
    const char16_t Letter = static_cast<char16_t>(Key - 'A' + 'a');
    KeyShift_ = TkoShiftState{TkoShift::ssCtrl};
    KeyPress(WideToUtf8(std::u16string(1, Letter)));
    return;
  }
  if (IsDialogKey(Key)) {
    if (auto* Root = dynamic_cast<TkoVisualObject*>(GetRoot())) {
      Root->DialogKey(Key, Shift);
      if (!Alive) return;
    }
  }
  if (Key == VK_ESCAPE) {
    if (Window_) Window_->EndModalForm(ModalResultCancel);
    Key = 0;
    return;
  }
  if (Key == VK_TAB && GetRoot()) {
    Key = 0;
    MoveFocus(Shift.Contains(TkoShift::ssShift));
    return;
  }
  if (Key == 0) return;
  if (TkoVisualObject* Focused = Book_.Focused.get()) {
    char16_t None = 0;
    Focused->KeyDown(Key, None, Shift);
  }
}

void TkoCustomScene::KeyPress(const std::string& Utf8) {
  const std::u16string Text = Utf8ToWide(Utf8);
  const TkoAliveGuard Alive(this);
  // Every unit of the text, so that a character outside the Basic Multilingual Plane
  // arrives as its whole surrogate pair.
  for (char16_t Unit : Text) {
    TkoVisualObject* Focused = Book_.Focused.get();
    if (!Focused) return;
    const TkoAliveGuard FocusedAlive(Focused);
    uint16_t Key = 0;
    char16_t Character = ControlLetter(Unit);
    Focused->KeyDown(Key, Character, KeyShift_);
    if (!Alive || !FocusedAlive) return;
    Key = 0;
    Character = ControlLetter(Unit);
    Focused->KeyUp(Key, Character, KeyShift_);
    if (!Alive) return;
  }
}

void TkoCustomScene::TextInput(const std::string& Utf8) {
  // Ctrl and Alt held while composing must not turn the characters into commands.
  KeyShift_.Exclude(TkoShift::ssCtrl);
  KeyShift_.Exclude(TkoShift::ssAlt);
  KeyShift_.Exclude(TkoShift::ssMeta);
  KeyPress(Utf8);
}

bool TkoCustomScene::GetCaretRect(TkoIntRect& Rect) {
  TkoVisualObject* Focused = Book_.Focused.get();
  TkoVisualObject* Caret = Focused ? Focused->GetCaret() : nullptr;
  if (!Caret || !Caret->GetVisible()) return false;
  const TkoRect R = Caret->GetAbsoluteRect();
  Rect = MakeIntRect(static_cast<int32_t>(std::floor(R.Left)), static_cast<int32_t>(std::floor(R.Top)),
                     static_cast<int32_t>(std::ceil(R.Right)), static_cast<int32_t>(std::ceil(R.Bottom)));
  return true;
}

void TkoCustomScene::KeyUp(uint16_t& Key, TkoShiftState Shift) {
  KeyShift_ = {};
  if (Designing_ && Key == VK_DELETE && Design_->GetSelected()) {
    Design_->KeyUp(Key);
    return;
  }
  if (TkoVisualObject* Focused = Book_.Focused.get()) {
    char16_t None = 0;
    Focused->KeyUp(Key, None, Shift);
  }
}

void TkoCustomScene::MoveFocus(bool Backward) {
  auto* Root = dynamic_cast<TkoVisualObject*>(GetRoot());
  if (!Root) return;
  std::vector<TkoVisualObject*> List;
  Root->GetTabOrderList(List, true);
  MoveTabFocus(List, Book_.Focused.get(), Backward, Qualifies, [](TkoVisualObject* Entry) { Entry->SetFocus(); });
}

bool TkoCustomScene::HintAt(const TkoPoint& P, std::u16string& Hint, TkoIntRect& Rect) {
  TkoVisualObject* Object = ObjectAtPoint(P, true);
  if (!Object || !Object->GetShowHint()) {
    Hint.clear();
    return false;
  }
  Hint = Object->GetHint();
  const TkoRect R = Object->GetAbsoluteRect();
  Rect = MakeIntRect(static_cast<int32_t>(R.Left), static_cast<int32_t>(R.Top), static_cast<int32_t>(R.Right),
                     static_cast<int32_t>(R.Bottom));
  return !Hint.empty();
}

// --- moving and resizing the form ---

bool TkoCustomScene::BeginWindowDrag() {
  if (!Window_) return false;
  DragStart_ = MousePos_;
  // The window system follows the pressed button; moves meanwhile are not routed.
  MovingWindow_ = Window_->BeginFormMove();
  return MovingWindow_;
}

bool TkoCustomScene::BeginWindowResize() {
  if (!Window_) return false;
  DragStart_ = MousePos_;
  ResizingWindow_ = Window_->BeginFormResize();
  if (ResizingWindow_) Window_->SetCursor(crSizeNWSE);
  return ResizingWindow_;
}

}  // namespace ko
