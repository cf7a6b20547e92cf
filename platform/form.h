// SPDX-License-Identifier: MIT
// TkoForm: a top-level window (GtkWindow) with the component library's form behaviour:
// caption, bounds in screen pixels, border style, stay-on-top, modal showing with a
// modal result, a close step and a deactivation event. A form holds one control that
// fills it. The window system may destroy the window first; the form then only forgets it.
// A form never gets smaller than its minimum size, so a size grip always has something
// left to grab; a dialog-style form has exactly the size it is given.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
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
  // The shown form the program's dialogs belong to: the innermost one shown modally, else
  // the active one, else the one active last (without a window manager none is active
  // straight after another dialog closed), else the first shown; nullptr when none shows.
  static TkoForm* DialogOwner();

  GtkWidget* GetHandle() const { return Window_; }
  void SetCaption(const std::string& Value);
  // Position and size in screen pixels; a size below the minimum becomes the minimum, and
  // a width or height of 0 or less keeps the current size. Bounds the window has, or has
  // been asked for and not yet reported otherwise, ask the window system nothing.
  void SetBounds(int32_t Left, int32_t Top, int32_t Width, int32_t Height);
  TkoIntRect GetBounds() const;
  // The smallest size the form takes, by the program or by the user (at least 1 x 1).
  void SetMinimumSize(int32_t Width, int32_t Height);
  int32_t GetMinWidth() const { return MinWidth_; }
  int32_t GetMinHeight() const { return MinHeight_; }
  // The largest size the user may give the form (0: no limit that way).
  void SetMaximumSize(int32_t Width, int32_t Height);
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
  // mrCancel unless a result is set). A close that sets no other result (the window
  // manager's close button, Escape) first asks CloseQuery and stays open on false.
  void Close();
  // OnCloseQuery's answer; true without one.
  bool CloseQuery();
  // Shows the form and runs a nested loop until ModalResult is set, the form closes or
  // its window goes; returns the result (mrCancel when the window went).
  int ShowModal();
  bool GetModal() const { return InModalLoop_; }
  int GetModalResult() const { return ModalResult_; }
  void SetModalResult(int Value) { ModalResult_ = Value; }

  std::function<void()> OnClose;
  // Asked before the form closes without a result of its own; false keeps it open (the
  // form asks about unsaved work so).
  std::function<bool()> OnCloseQuery;
  std::function<void()> OnDeactivate;
  std::function<void()> OnActivate;

 private:
  static void OnDestroySignal(GtkWidget*, void* Data);
  static int OnDeleteSignal(GtkWidget*, void*, void* Data);
  static int OnFocusOutSignal(GtkWidget*, void*, void* Data);
  static int OnFocusInSignal(GtkWidget*, void*, void* Data);
  static int OnConfigureSignal(GtkWidget*, void*, void* Data);
  void ApplySizeLimits();
  // Makes this form the one dialogs belong to while no modal form shows.
  void BecomeRecent();

  // Large enough for a size grip and a little of what surrounds it.
  static constexpr int32_t DefaultMinimumSize = 32;

  GtkWidget* Window_ = nullptr;
  TkoBorderStyle BorderStyle_ = TkoBorderStyle::bsSizeable;
  int32_t MinWidth_ = DefaultMinimumSize;
  int32_t MinHeight_ = DefaultMinimumSize;
  int32_t MaxWidth_ = 0;
  int32_t MaxHeight_ = 0;
  // Where the window is, or is going: the last bounds asked for, until the window system
  // reports others.
  std::optional<TkoIntRect> Placed_;
  bool Transparent_ = false;
  bool InModalLoop_ = false;
  int ModalResult_ = mrNone;
  std::shared_ptr<bool> Alive_ = std::make_shared<bool>(true);
};

}  // namespace ko
