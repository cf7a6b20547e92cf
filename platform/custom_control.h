// SPDX-License-Identifier: MIT
// TkoCustomControl: the window control that both scene hosts derive from, a GTK drawing
// area that takes the focus and turns GDK's events into the component library's input
// calls: client coordinates, key codes and shift states (keys.h), one wheel step as
// 120, and typed text. Text comes from the input method (a GtkIMContext), so dead keys,
// compose sequences and the input methods of other scripts work; keys the input method
// does not take go through as key codes first and then as the character they type. The
// control is destroyed with this object; a window destroyed first is only forgotten.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "vector/core/base/geometry.h"
#include "vector/core/visual/input_events.h"
#include "vector/core/visual/visual_object.h"

typedef struct _GtkWidget GtkWidget;
typedef struct _cairo cairo_t;
typedef union _GdkEvent GdkEvent;
typedef struct _GtkIMContext GtkIMContext;

namespace ko {

// One notch of the wheel, as the component library counts it.
inline constexpr int32_t WheelDeltaStep = 120;

class TkoCustomControl {
 public:
  TkoCustomControl();
  virtual ~TkoCustomControl();
  TkoCustomControl(const TkoCustomControl&) = delete;
  TkoCustomControl& operator=(const TkoCustomControl&) = delete;

  // The control whose widget Widget is; nullptr when none.
  static TkoCustomControl* FromWidget(GtkWidget* Widget);
  GtkWidget* GetHandle() const { return Widget_; }
  // Whether the form this control fills should get per-pixel alpha; the form asks when
  // its window is made.
  virtual bool WantsTransparentForm() const { return false; }
  int32_t GetClientWidth() const;
  int32_t GetClientHeight() const;
  // The control's cursor (crDefault: the window's own).
  void SetCursor(TkoCursor Cursor);
  void SetFocus();
  bool GetFocused() const;
  // The press that is in progress (button held), copied; nullptr when none.
  const GdkEvent* GetPressEvent() const { return PressEvent_; }

 protected:
  // Painting: Region is the part of the window to paint, in client pixels.
  virtual void Paint(cairo_t* Context, const std::vector<TkoIntRect>& Region);
  virtual void MouseDown(TkoMouseButton, TkoShiftState, float, float) {}
  virtual void MouseMove(TkoShiftState, float, float) {}
  virtual void MouseUp(TkoMouseButton, TkoShiftState, float, float) {}
  virtual void MouseWheel(TkoShiftState, int32_t, float, float) {}
  virtual void MouseLeave() {}
  // Key may be set to 0 to consume the key: no text is typed then.
  virtual void KeyDown(uint16_t&, TkoShiftState) {}
  virtual void KeyUp(uint16_t&, TkoShiftState) {}
  virtual void KeyPress(const std::string&) {}
  // Text the input method committed; by default typed like a key's text.
  virtual void TextInput(const std::string& Text) { KeyPress(Text); }
  // The text caret in client pixels, for the input method's candidate window.
  virtual bool CaretRect(TkoIntRect&) { return false; }
  virtual void Resized(int32_t, int32_t) {}
  virtual void FocusChanged(bool) {}
  // Tooltip text at a client point, and the client area it belongs to; empty for none.
  virtual std::u16string HintAt(const TkoPoint&, TkoIntRect&) { return {}; }

 private:
  static int OnDraw(GtkWidget*, cairo_t* Context, void* Data);
  static int OnButtonPress(GtkWidget*, GdkEvent* Event, void* Data);
  static int OnButtonRelease(GtkWidget*, GdkEvent* Event, void* Data);
  static int OnMotion(GtkWidget*, GdkEvent* Event, void* Data);
  static int OnScroll(GtkWidget*, GdkEvent* Event, void* Data);
  static int OnLeave(GtkWidget*, GdkEvent* Event, void* Data);
  static int OnKeyPress(GtkWidget*, GdkEvent* Event, void* Data);
  static int OnKeyRelease(GtkWidget*, GdkEvent* Event, void* Data);
  static int OnFocusIn(GtkWidget*, GdkEvent*, void* Data);
  static int OnFocusOut(GtkWidget*, GdkEvent*, void* Data);
  static void OnSizeAllocate(GtkWidget*, void* Allocation, void* Data);
  static void OnDestroy(GtkWidget*, void* Data);
  static void OnRealize(GtkWidget*, void* Data);
  static void OnCommit(GtkIMContext*, const char* Text, void* Data);
  static void OnPreeditChanged(GtkIMContext*, void* Data);
  static int OnQueryTooltip(GtkWidget*, int X, int Y, int Keyboard, void* Tooltip, void* Data);

  GtkWidget* Widget_ = nullptr;
  GtkIMContext* InputMethod_ = nullptr;  // owned
  bool Composing_ = false;               // the input method shows a text being composed
  GdkEvent* PressEvent_ = nullptr;       // owned copy
  // What a touchpad scrolled short of a whole unit of the wheel's delta, per axis.
  double ScrollRestX_ = 0, ScrollRestY_ = 0;
  int32_t Width_ = 0;
  int32_t Height_ = 0;
  TkoCursor Cursor_ = crDefault;
};

}  // namespace ko
