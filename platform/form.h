// SPDX-License-Identifier: MIT
// TkoForm: a top-level window (GtkWindow) with the component library's form behaviour:
// caption, bounds in screen pixels, border style, stay-on-top, modal showing with a
// modal result, a close step and a deactivation event. A form holds one control that
// fills it. The window system may destroy the window first; the form then only forgets it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "vector/core/base/geometry.h"

typedef struct _GtkWidget GtkWidget;

namespace ko {

class TkoCustomControl;

enum class TkoBorderStyle : uint8_t { bsSizeable, bsNone, bsDialog };

inline constexpr int mrNone = 0;
inline constexpr int mrOk = 1;
inline constexpr int mrCancel = 2;

class TkoForm {
 public:
  TkoForm();
  virtual ~TkoForm();
  TkoForm(const TkoForm&) = delete;
  TkoForm& operator=(const TkoForm&) = delete;

  // The form whose window holds Widget (at any depth); nullptr when none.
  static TkoForm* FromWidget(GtkWidget* Widget);

  GtkWidget* GetHandle() const { return Window_; }
  void SetCaption(const std::string& Value);
  // Position and size in screen pixels.
  void SetBounds(int32_t Left, int32_t Top, int32_t Width, int32_t Height);
  TkoIntRect GetBounds() const;
  void SetBorderStyle(TkoBorderStyle Value);
  void SetStayOnTop(bool Value);
  // Per-pixel alpha: true when the screen offers it (a compositing manager runs); the
  // window is opaque otherwise.
  bool SetTransparent(bool Value);
  bool GetTransparent() const { return Transparent_; }
  // The control that fills the form; the form does not own it.
  void SetControl(TkoCustomControl* Control);

  void Show();
  void Hide();
  bool GetVisible() const;
  // The close step: OnClose runs, then the window hides (and a modal loop ends with
  // mrCancel unless a result is set).
  void Close();
  // Shows the form and runs a nested loop until ModalResult is set, the form closes or
  // its window goes; returns the result (mrCancel when the window went).
  int ShowModal();
  bool GetModal() const { return InModalLoop_; }
  int GetModalResult() const { return ModalResult_; }
  void SetModalResult(int Value) { ModalResult_ = Value; }

  std::function<void()> OnClose;
  std::function<void()> OnDeactivate;
  std::function<void()> OnActivate;

 private:
  static void OnDestroySignal(GtkWidget*, void* Data);
  static int OnDeleteSignal(GtkWidget*, void*, void* Data);
  static int OnFocusOutSignal(GtkWidget*, void*, void* Data);
  static int OnFocusInSignal(GtkWidget*, void*, void* Data);

  GtkWidget* Window_ = nullptr;
  bool Transparent_ = false;
  bool InModalLoop_ = false;
  int ModalResult_ = mrNone;
  std::shared_ptr<bool> Alive_ = std::make_shared<bool>(true);
};

}  // namespace ko
