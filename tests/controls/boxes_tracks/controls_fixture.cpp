// SPDX-License-Identifier: MIT
#include "tests/controls/boxes_tracks/controls_fixture.h"

#include <cstdlib>

#include "vector/controls/library_startup.h"

namespace ko::controls_test {

// The font configuration and cache directory are set before anything starts, so every font lookup
// in a test reads the test's own fonts and writes its cache under the build directory; the fake
// loop is installed before the library starts.
void ControlsTest::SetUp() {
  setenv("FONTCONFIG_FILE", ZENTARO_TEST_DATA "/fonts/fonts.conf", 1);
  setenv("XDG_CACHE_HOME", ZENTARO_BINARY_DIR "/cache", 1);
  SetEventLoop(&Loop);
  StartVectorLibrary();
  Scene.reset(new TkoScene(nullptr));
  Scene->SetBounds(400, 200);
  Window = std::make_unique<TkoFakeHostWindow>(*Scene);
  // The root has hit testing off, so it does not take mouse hits itself and input meets the
  // controls added under it.
  Root = new TkoVisualObject(nullptr);
  Root->SetHitTest(false);
  Scene->AddObject(Root);
  Window->Paint();
}

// Teardown runs in the reverse order of SetUp: the window goes before the scene it was built on,
// the scene before the library stops, and the loop is uninstalled last.
void ControlsTest::TearDown() {
  Window.reset();
  Scene.reset();
  StopVectorLibrary();
  SetEventLoop(nullptr);
}

// Moving first puts the pointer at the point before the button goes down.
void ControlsTest::Press(float X, float Y) {
  Scene->MouseMove({}, X, Y);
  Scene->MouseDown(TkoMouseButton::mbLeft, {}, X, Y);
}

// Reporting the left button held makes moves between Press and Release a drag.
void ControlsTest::Move(float X, float Y) { Scene->MouseMove(TkoShiftState{TkoShift::ssLeft}, X, Y); }

void ControlsTest::Release(float X, float Y) { Scene->MouseUp(TkoMouseButton::mbLeft, {}, X, Y); }

uint16_t ControlsTest::Key(uint16_t Code) {
  Scene->KeyDown(Code, {});
  return Code;
}

// Advances the fake loop's clock by 2000 and then paints, so the finished state is what gets
// drawn.
void ControlsTest::Settle() {
  Loop.Advance(2000);
  Window->Paint();
}

}  // namespace ko::controls_test
