// SPDX-License-Identifier: MIT
// TkoFakePopupWindow: the window of an open popup in tests: it keeps its bounds, result
// and scene, and counts how many exist. TFakePopupWindows installs the factory for a
// test's life and remembers the last window made.
#pragma once

#include <memory>

#include "vector/host/scene/popup.h"
#include "vector/host/scene/scene.h"

namespace ko {

class TkoFakePopupWindow : public TkoPopupWindow {
 public:
  TkoFakePopupWindow();
  ~TkoFakePopupWindow() override;

  TkoCustomScene& GetScene() override { return *Scene_; }
  void SetBounds(int32_t Left, int32_t Top, int32_t Width, int32_t Height) override {
    Bounds = MakeIntRect(Left, Top, Left + Width, Top + Height);
    // As the platform's window does once it is laid out: the scene fills the window.
    Scene_->SetBounds(Width, Height);
  }
  TkoIntRect GetBounds() const override { return Bounds; }
  void Show(bool CloseOnClickOutside) override {
    Shown = true;
    ClosesOnClickOutside = CloseOnClickOutside;
  }
  int GetModalResult() const override { return ModalResult; }
  void SetModalResult(int Value) override { ModalResult = Value; }
  TkoPoint CursorPos() const override { return Cursor; }

  TkoIntRect Bounds{};
  bool Shown = false;
  bool ClosesOnClickOutside = false;
  int ModalResult = 0;
  TkoPoint Cursor{};
  static int Alive;  // windows that exist now

 private:
  TkoOwned<TkoScene> Scene_;
};

class TFakePopupWindows {
 public:
  TFakePopupWindows();
  ~TFakePopupWindows();
  TkoFakePopupWindow* Last = nullptr;  // the window made last; may be gone
};

}  // namespace ko
