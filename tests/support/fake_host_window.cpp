// SPDX-License-Identifier: MIT
#include "tests/support/fake_host_window.h"

#include <utility>

namespace ko {

TkoFakeHostWindow::TkoFakeHostWindow(ImuWindowScene& Scene, bool ParentIsForm)
    : Scene_(&Scene), SceneAlive_(Scene.GetComponent()), ParentIsForm_(ParentIsForm) {
  Scene_->SetWindow(this);
}

TkoFakeHostWindow::~TkoFakeHostWindow() { Detach(); }

ImuWindowScene* TkoFakeHostWindow::Live() const {
  // Null once that component is gone or the scene has taken another window.
  return SceneAlive_.get() && Scene_->GetWindow() == this ? Scene_ : nullptr;
}

void TkoFakeHostWindow::Detach() {
  if (ImuWindowScene* Scene = Live()) Scene->SetWindow(nullptr);
  SceneAlive_ = nullptr;
}

void TkoFakeHostWindow::Paint() {
  // Invalidated is cleared even without a live scene, so rectangles never carry over to a later
  // Paint.
  const std::vector<TkoIntRect> Region = std::exchange(Invalidated, {});
  ImuWindowScene* Scene = Live();
  if (!Scene) return;
  // InPaint_ lets FlushRect, FrameMemory and PutFrame act only inside Paint.
  InPaint_ = true;
  Scene->Paint(Region);
  InPaint_ = false;
}

void TkoFakeHostWindow::Idle() {
  ImuWindowScene* Scene = Live();
  if (RedrawRequests == 0 || !Scene) return;
  // Zeroed before Redraw, so a PostRedraw made during the redraw counts toward the next Idle.
  RedrawRequests = 0;
  Scene->Redraw();
}

}  // namespace ko
