// SPDX-License-Identifier: MIT
#include "tests/support/fake_popup_window.h"

namespace ko {

// Rises in each constructor and falls in each destructor, so it always equals the number of fake
// windows alive now.
int TkoFakePopupWindow::Alive = 0;

TkoFakePopupWindow::TkoFakePopupWindow() : Scene_(new TkoScene(nullptr)) { ++Alive; }
TkoFakePopupWindow::~TkoFakePopupWindow() { --Alive; }

TFakePopupWindows::TFakePopupWindows() {
  // Each window made through the factory is stored in Last before ownership passes to the caller.
  // Last is a raw pointer, so it dangles once the caller frees that window.
  SetPopupWindowFactory([this]() -> std::unique_ptr<TkoPopupWindow> {
    auto Window = std::make_unique<TkoFakePopupWindow>();
    Last = Window.get();
    return Window;
  });
}

// The factory's lambda captures this, so it is cleared here; otherwise a later popup would write
// Last into a destroyed object.
TFakePopupWindows::~TFakePopupWindows() { SetPopupWindowFactory(nullptr); }

}  // namespace ko
