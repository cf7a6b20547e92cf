// SPDX-License-Identifier: MIT
// TkoGtkPopupWindow: the window of an open popup on GTK, a borderless stay-on-top form
// with per-pixel alpha (opaque without a compositing manager) holding one scene. While it
// closes on a click outside, it holds the pointer: a press anywhere outside deactivates it.
#pragma once

#include <memory>

#include "platform/form.h"
#include "platform/scene_control.h"
#include "vector/host/scene/popup.h"

namespace ko {

class TkoGtkPopupWindow : public TkoPopupWindow {
 public:
  TkoGtkPopupWindow();
  ~TkoGtkPopupWindow() override;

  TkoCustomScene& GetScene() override { return *Scene_; }
  void SetBounds(int32_t Left, int32_t Top, int32_t Width, int32_t Height) override;
  TkoIntRect GetBounds() const override;
  void Show(bool CloseOnClickOutside) override;
  int GetModalResult() const override { return Form_->GetModalResult(); }
  void SetModalResult(int Value) override { Form_->SetModalResult(Value); }
  TkoPoint CursorPos() const override { return Control_->CursorPos(); }

  TkoForm& GetForm() { return *Form_; }
  TkoSceneControl& GetControl() { return *Control_; }

 private:
  static int OnPress(void* Widget, void* Event, void* Data);
  void Ungrab();

  std::unique_ptr<TkoForm> Form_;
  TkoOwned<TkoScene> Scene_;
  std::unique_ptr<TkoSceneControl> Control_;
  bool Grabbed_ = false;
  TkoIntRect Bounds_{};
};

// Makes popups open in TkoGtkPopupWindow; the application does this at start-up.
void InstallGtkPopupWindows();

}  // namespace ko
