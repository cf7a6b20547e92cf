// SPDX-License-Identifier: MIT
#include "tests/vector/controls/buttons/controls_test_support.h"

#include <cstdlib>

#include "tests/support/test_fonts.h"
#include "vector/controls/library_startup.h"
#include "vector/core/objects/library_context.h"

namespace ko::controls_test {

// Fonts and the library come first so the scene and styles can use them; the root is added with
// hit testing off so the controls under it, not the root, take the mouse.
ControlsTest::ControlsTest() {
  UseTestFonts();
  StartVectorLibrary();
  Scene.reset(new TkoScene(nullptr));
  Scene->SetBounds(300, 200);
  Window = std::make_unique<TkoFakeHostWindow>(*Scene);
  Root = new TkoVisualObject(nullptr);
  Root->SetHitTest(false);
  Scene->AddObject(Root);
}

ControlsTest::~ControlsTest() {
  // The window is detached before the scene it was made on is released.
  Window->Detach();
  Scene.reset();
  // The drawing back end stays for the next test; everything else starts afresh.
  FinalizeVectorLibrary();
}

void ControlsTest::Place(TkoVisualObject& Control, float X, float Y, float Width, float Height) {
  Control.SetParent(Root);
  Control.GetPosition()->SetPoint({X, Y});
  // A width or height of zero or less keeps the control's own size; styling comes last, after the
  // parent and size are set.
  if (Width > 0) Control.SetWidth(Width);
  if (Height > 0) Control.SetHeight(Height);
  Control.ApplyResource();
}

void ControlsTest::Press(float X, float Y, TkoMouseButton Button) {
  // The move comes first so the scene knows what is under the pointer at the press.
  Scene->MouseMove(NoShift, X, Y);
  Scene->MouseDown(Button, NoShift, X, Y);
}

void ControlsTest::Drag(float X, float Y) { Scene->MouseMove(LeftHeld, X, Y); }

void ControlsTest::Release(float X, float Y, TkoMouseButton Button) {
  // The window system reports the pointer's way there before the release.
  Scene->MouseMove(Button == TkoMouseButton::mbLeft ? LeftHeld : NoShift, X, Y);
  Scene->MouseUp(Button, NoShift, X, Y);
}

void ControlsTest::ClickAt(float X, float Y) {
  Press(X, Y);
  Release(X, Y);
}

uint16_t ControlsTest::Key(uint16_t Code, TkoShiftState Shift) {
  Scene->KeyDown(Code, Shift);
  return Code;
}

}  // namespace ko::controls_test
