// SPDX-License-Identifier: MIT
// What the window tests share: the GTK application for the whole program (the tests are
// skipped when no X display can be opened), a borderless form at a fixed place with a
// 2D scene in it, real input through xdotool (XTEST events), the loop pumped until a
// condition holds, and screenshots of the X screen saved as PNG files to look at.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/application.h"
#include "platform/form.h"
#include "platform/scene_control.h"
#include "tests/vector/host/scene/scene_test_objects.h"

typedef struct _GtkWidget GtkWidget;

namespace ko {
class TkoPopup;
class TkoPopupMenu;
}  // namespace ko

namespace ko::window_test {

// The application the window tests share, started on first use; nullptr when no X
// display can be opened.
TkoApplication* Application();

// Runs xdotool with Arguments and handles events until it has finished and the events it
// caused have arrived. False when xdotool failed.
bool Xdotool(const std::vector<std::string>& Arguments);
// Handles events until Done answers true or about TimeoutMs have passed; returns Done().
// The default is generous: a loaded machine running many window tests at once is slow.
bool PumpUntil(const std::function<bool()>& Done, int TimeoutMs = 10000);
// Handles events for about Ms milliseconds: only for showing that something does not
// happen, after whatever must come first has been waited for.
void Pump(int Ms);
// Handles events until Form shows and Control in it has painted on the screen, so that
// input sent to it from now on reaches it.
bool WaitUntilShown(const TkoForm& Form, const TkoSceneControl& Control);
// Handles events until Control has painted all of its area after this call, so that the
// screen shows every change its scene had before it.
bool WaitForFrame(TkoSceneControl& Control);
// Handles events until Popup is open and its window has painted on the screen.
bool WaitUntilOpen(TkoPopup& Popup);
// Handles events until Popup has closed and its window has let go of the pointer, so that
// a click reaches the windows under it again.
bool WaitUntilClosed(TkoPopup& Popup);
// The screen rectangle of the mapped tooltip (or other popup) window showing Text; empty
// when none shows.
TkoIntRect ShownTooltip(const std::string& Text);
// Handles events until the screen pixel at (X, Y) is Color (0xAARRGGBB, opaque); false
// when it never became that colour.
bool WaitForScreen(int X, int Y, uint32_t Color);
// Asks the top-level window titled Caption (of any client, waiting until one shows) to
// close, as a window manager's close button does (WM_DELETE_WINDOW); false when no such
// window showed or the request could not be sent.
bool CloseWindowLikeAWindowManager(const std::string& Caption);
// Handles events until the GTK menu Menu shows, laid out, and holds the keyboard, so
// that clicks and keys sent from now on reach its entries.
bool WaitUntilMenuShown(GtkWidget* Menu);
// The labels of a GTK menu's entries, in order.
std::vector<std::string> GtkMenuLabels(GtkWidget* Menu);
// Chooses the entry Caption of Shown, a pop-up menu made by the platform services, with
// a real click once it shows; false when it has no such enabled entry or never showed.
bool ChooseMenuItem(TkoPopupMenu* Shown, const std::u16string& Caption);

// A borderless 100 x 100 window at (Left, Top) of another client whose area offers Uris
// as text/uri-list when dragged with the left button.
class TDragSource {
 public:
  TDragSource(std::vector<std::string> Uris, int Left, int Top);
  ~TDragSource();
  TDragSource(const TDragSource&) = delete;
  TDragSource& operator=(const TDragSource&) = delete;
  bool Shown() const;
  // GTK cancels a release that comes before the target has answered the drag; a user's
  // hand is never that quick, a loaded test machine can be.
  bool TargetAccepts() const;
  // Drags from the middle of this window to the screen point (X, Y) with the real mouse,
  // in steps as a hand moves, and releases there once the target has answered or
  // TimeoutMs have passed; true when the target accepted the drop.
  bool DragTo(int X, int Y, int TimeoutMs = 10000);

 private:
  static void OnBegin(void* Widget, void* Context, void* Data);
  static void OnDataGet(void* Widget, void* Context, void* Selection, unsigned, unsigned, void* Data);

  std::vector<std::string> Uris_;
  int Left_, Top_;
  void* Window_;
  void* Context_ = nullptr;
};

// A screenshot of the whole X screen.
class TScreenshot {
 public:
  // Takes it, and saves it as ZENTARO_BINARY_DIR/screenshots/<Name>.png.
  explicit TScreenshot(const std::string& Name);
  // Only the part of the screen in Area (screen pixels, clipped to the screen); Pixel
  // still takes screen coordinates.
  TScreenshot(const std::string& Name, const TkoIntRect& Area);
  ~TScreenshot();
  // 0xAARRGGBB of the screen pixel at (X, Y), opaque.
  uint32_t Pixel(int X, int Y) const;
  std::string Path;

 private:
  void* Pixbuf_ = nullptr;
  int Left_ = 0, Top_ = 0;
};

// A borderless 400 x 300 form at (100, 100) holding one scene whose root fills it and
// is not hit-testable, shown and painted once.
class WindowFixture : public ::testing::Test {
 protected:
  static constexpr int FormLeft = 100;
  static constexpr int FormTop = 100;
  static constexpr int FormWidth = 400;
  static constexpr int FormHeight = 300;

  void SetUp() override;
  void TearDown() override;

  scene_test::TLoggingObject* Add(const std::string& Name, float X, float Y, float Width, float Height, uint32_t Color);
  std::vector<std::string> TakeLog();
  // Screen coordinates of a client point.
  int ScreenX(float X) const { return FormLeft + static_cast<int>(X); }
  int ScreenY(float Y) const { return FormTop + static_cast<int>(Y); }
  // Waits until the window has painted since PaintsBefore.
  bool WaitForPaint(int64_t PaintsBefore);

  std::vector<std::string> Log;
  std::unique_ptr<TkoForm> Form;
  TkoOwned<TkoScene> Scene;
  std::unique_ptr<TkoSceneControl> Control;
  TkoVisualObject* Root = nullptr;
};

}  // namespace ko::window_test
