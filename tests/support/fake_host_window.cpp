// SPDX-License-Identifier: MIT
#include "tests/support/fake_host_window.h"

#include <utility>

#include "vector/host/scene/scene.h"

namespace ko {

TkoFakeHostWindow::TkoFakeHostWindow(TkoCustomScene& Scene, bool ParentIsForm)
    : Scene_(&Scene), ParentIsForm_(ParentIsForm) {
  Scene_->SetWindow(this);
}

TkoFakeHostWindow::~TkoFakeHostWindow() { Detach(); }

void TkoFakeHostWindow::Detach() {
  if (Scene_ && Scene_->GetWindow() == this) Scene_->SetWindow(nullptr);
  Scene_ = nullptr;
}

void TkoFakeHostWindow::Paint() {
  const std::vector<TkoIntRect> Region = std::exchange(Invalidated, {});
  if (!Scene_) return;
  InPaint_ = true;
  Scene_->Paint(Region);
  InPaint_ = false;
}

void TkoFakeHostWindow::Idle() {
  if (RedrawRequests == 0 || !Scene_) return;
  RedrawRequests = 0;
  Scene_->Redraw();
}

}  // namespace ko
