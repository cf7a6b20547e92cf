// SPDX-License-Identifier: MIT
#include "tests/vector/host/scene/scene_test_objects.h"

#include <cstdlib>
#include <utility>

#include "tests/support/drawing_backend_environment.h"
#include "vector/core/values/canvas.h"

namespace ko::scene_test {

namespace {

// The drawing backend environment is registered with the test framework at static initialisation,
// so it is set up before any test runs; the variable exists only for that side effect.
[[maybe_unused]] testing::Environment* const DrawingBackend =
    testing::AddGlobalTestEnvironment(new TDrawingBackendEnvironment);

// Casts the coordinates to int, so the log shows whole numbers such as (10,20), and negative
// values such as -40 keep their sign.
std::string Point(float X, float Y) { return "(" + std::to_string(int(X)) + "," + std::to_string(int(Y)) + ")"; }

}  // namespace

// Registers the class with TkoVisualObject as its base and no properties of its own.
const TkoClassInfo TLoggingObject::ClassInfo = DefineClass<TLoggingObject, TkoVisualObject>("TLoggingObject", {});

// EventLog may be null; the object then records nothing.
TLoggingObject::TLoggingObject(std::string ObjectName, std::vector<std::string>* EventLog)
    : TkoVisualObject(nullptr), Name(std::move(ObjectName)), Log(EventLog) {}

void TLoggingObject::Record(const std::string& Event) {
  // Each entry is the object's name and the event, joined by a dot, as in "a.Click".
  if (Log) Log->push_back(Name + "." + Event);
}

void TLoggingObject::Paint() {
  ++Paints;
  // Paints is counted even when nothing is drawn; a zero Color leaves the object's pixels
  // untouched.
  if (Color == 0) return;
  TkoCanvas* Canvas = GetCanvas();
  Canvas->GetFill()->SetStyle(TkoBrushStyle::muBrushSolid);
  Canvas->GetFill()->SetSolidColor(Color);
  Canvas->FillRect(GetLocalRect(), 0, 0, AllCorners, 1, TkoCornerType::muCornerRound);
}

void TLoggingObject::MouseDown(TkoMouseButton Button, TkoShiftState Shift, float X, float Y) {
  Record("MouseDown" + Point(X, Y));
  TkoVisualObject::MouseDown(Button, Shift, X, Y);
}
void TLoggingObject::MouseMove(TkoShiftState Shift, float X, float Y, float Dx, float Dy) {
  Record("MouseMove" + Point(X, Y));
  TkoVisualObject::MouseMove(Shift, X, Y, Dx, Dy);
}
void TLoggingObject::MouseUp(TkoMouseButton Button, TkoShiftState Shift, float X, float Y) {
  Record("MouseUp" + Point(X, Y));
  TkoVisualObject::MouseUp(Button, Shift, X, Y);
}
// The base wheel handler is not called; Handled takes the value of HandlesWheel, so a false value
// lets the event go on to the parent.
void TLoggingObject::MouseWheel(TkoShiftState, int32_t WheelDelta, bool& Handled) {
  Record("MouseWheel(" + std::to_string(WheelDelta) + ")");
  Handled = HandlesWheel;
}
void TLoggingObject::MouseEnter() {
  Record("MouseEnter");
  TkoVisualObject::MouseEnter();
}
void TLoggingObject::MouseLeave() {
  Record("MouseLeave");
  TkoVisualObject::MouseLeave();
}
void TLoggingObject::KeyDown(uint16_t& Key, char16_t& KeyChar, TkoShiftState Shift) {
  Record("KeyDown(" + std::to_string(Key) + "," + std::to_string(int(KeyChar)) + ")");
  // Only nonzero characters are kept in Characters, in the order they arrive.
  if (KeyChar) Characters.push_back(KeyChar);
  TkoVisualObject::KeyDown(Key, KeyChar, Shift);
}
void TLoggingObject::KeyUp(uint16_t& Key, char16_t& KeyChar, TkoShiftState Shift) {
  Record("KeyUp(" + std::to_string(Key) + "," + std::to_string(int(KeyChar)) + ")");
  TkoVisualObject::KeyUp(Key, KeyChar, Shift);
}
void TLoggingObject::EnterFocus() {
  Record("EnterFocus");
  TkoVisualObject::EnterFocus();
}
void TLoggingObject::KillFocus() {
  Record("KillFocus");
  TkoVisualObject::KillFocus();
}
void TLoggingObject::DragEnter(const TkoDragObject& Data, const TkoPoint& Point) {
  Record("DragEnter");
  TkoVisualObject::DragEnter(Data, Point);
}
// Drag moves over the object are not logged; the object accepts exactly when AcceptDrops is set.
void TLoggingObject::DragOver(const TkoDragObject&, const TkoPoint&, bool& Accept) { Accept = AcceptDrops; }
void TLoggingObject::DragDrop(const TkoDragObject& Data, const TkoPoint& Point) {
  Record("DragDrop");
  // The drag data is copied so that the tests can check the files, data and source after the drop.
  LastDrop = Data;
  TkoVisualObject::DragDrop(Data, Point);
}
void TLoggingObject::DragLeave() {
  Record("DragLeave");
  TkoVisualObject::DragLeave();
}
void TLoggingObject::Click() {
  Record("Click");
  TkoVisualObject::Click();
}

// The object has a size and position but no parent; the caller must place it in a parent or add it
// to a scene.
TLoggingObject* MakeObject(const std::string& Name, std::vector<std::string>* Log, float X, float Y, float Width,
                           float Height) {
  auto* Object = new TLoggingObject(Name, Log);
  Object->SetSizeNoUpdate(Width, Height);
  Object->GetPosition()->SetPoint({X, Y});
  return Object;
}

// The scene is 200 x 100 and has one root, Root, which does not take hits, so presses over no test
// object reach the empty-spot handling.
SceneFixture::SceneFixture() : Scene(new TkoScene(nullptr)) {
  Scene->SetBounds(200, 100);
  Window = std::make_unique<TkoFakeHostWindow>(*Scene);
  Root = new TkoVisualObject(nullptr);
  Root->SetHitTest(false);
  Scene->AddObject(Root);
  // The first paint happens here, so each test starts from a drawn scene and a draw count of 1.
  Window->Paint();
}

SceneFixture::~SceneFixture() {
  // The window was built on a reference to the scene, so it is detached before the scene is freed.
  Window->Detach();
  Scene.reset();
}

TLoggingObject* SceneFixture::Add(const std::string& Name, float X, float Y, float Width, float Height) {
  TLoggingObject* Object = MakeObject(Name, &Log, X, Y, Width, Height);
  Object->SetParent(Root);
  return Object;
}

// Returns the log gathered so far and leaves it empty for the next check.
std::vector<std::string> SceneFixture::TakeLog() { return std::exchange(Log, {}); }

}  // namespace ko::scene_test
