// SPDX-License-Identifier: MIT
#include "platform/custom_control.h"

#include <gtk/gtk.h>

#include <algorithm>
#include <cmath>

#include "platform/callback_guard.h"
#include "platform/cursors.h"
#include "platform/keys.h"
#include "vector/core/base/unicode.h"

namespace ko {

namespace {

// GDK numbers buttons 1 left, 2 middle and 3 right. Every other number, such as 4 or 8, is
// reported as the left button.
TkoMouseButton ButtonOf(unsigned Button) {
  if (Button == 3) return TkoMouseButton::mbRight;
  if (Button == 2) return TkoMouseButton::mbMiddle;
  return TkoMouseButton::mbLeft;
}

// Key of the widget's GObject data that points back to its control. FromWidget reads it, and both
// OnDestroy and the destructor clear it, so a widget whose control is gone yields nullptr.
constexpr const char* ControlKey = "ko-custom-control";

}  // namespace

TkoCustomControl::TkoCustomControl() : Widget_(gtk_drawing_area_new()) {
  // Sinking the floating reference gives this object its own reference, so the widget outlives
  // removal from a container until the destructor or OnDestroy drops it.
  g_object_ref_sink(Widget_);
  g_object_set_data(G_OBJECT(Widget_), ControlKey, this);
  gtk_widget_set_can_focus(Widget_, TRUE);
  // A drawing area gets no input events unless asked for them; without this mask no mouse, wheel,
  // key, leave or focus handler would ever run.
  gtk_widget_add_events(Widget_, GDK_BUTTON_PRESS_MASK | GDK_BUTTON_RELEASE_MASK | GDK_POINTER_MOTION_MASK |
                                     GDK_SCROLL_MASK | GDK_SMOOTH_SCROLL_MASK | GDK_KEY_PRESS_MASK |
                                     GDK_KEY_RELEASE_MASK | GDK_LEAVE_NOTIFY_MASK | GDK_FOCUS_CHANGE_MASK);
  // Without this, GTK never emits query-tooltip, and OnQueryTooltip would never be asked.
  gtk_widget_set_has_tooltip(Widget_, TRUE);
  g_signal_connect(Widget_, "draw", G_CALLBACK(OnDraw), this);
  g_signal_connect(Widget_, "button-press-event", G_CALLBACK(OnButtonPress), this);
  g_signal_connect(Widget_, "button-release-event", G_CALLBACK(OnButtonRelease), this);
  g_signal_connect(Widget_, "motion-notify-event", G_CALLBACK(OnMotion), this);
  g_signal_connect(Widget_, "scroll-event", G_CALLBACK(OnScroll), this);
  g_signal_connect(Widget_, "leave-notify-event", G_CALLBACK(OnLeave), this);
  g_signal_connect(Widget_, "key-press-event", G_CALLBACK(OnKeyPress), this);
  g_signal_connect(Widget_, "key-release-event", G_CALLBACK(OnKeyRelease), this);
  g_signal_connect(Widget_, "focus-in-event", G_CALLBACK(OnFocusIn), this);
  g_signal_connect(Widget_, "focus-out-event", G_CALLBACK(OnFocusOut), this);
  g_signal_connect(Widget_, "size-allocate", G_CALLBACK(OnSizeAllocate), this);
  g_signal_connect(Widget_, "destroy", G_CALLBACK(OnDestroy), this);
  g_signal_connect(Widget_, "query-tooltip", G_CALLBACK(OnQueryTooltip), this);
  g_signal_connect(Widget_, "realize", G_CALLBACK(OnRealize), this);
  // Each control has its own input method context. It gets a client window only in OnRealize, once
  // the widget has a GdkWindow.
  InputMethod_ = gtk_im_multicontext_new();
  g_signal_connect(InputMethod_, "commit", G_CALLBACK(OnCommit), this);
  g_signal_connect(InputMethod_, "preedit-changed", G_CALLBACK(OnPreeditChanged), this);
}

TkoCustomControl::~TkoCustomControl() {
  if (PressEvent_) gdk_event_free(PressEvent_);
  // The input method's handlers are disconnected before the unref, so a late commit or preedit
  // signal cannot reach this object while it is being destroyed.
  g_signal_handlers_disconnect_by_data(InputMethod_, this);
  gtk_im_context_set_client_window(InputMethod_, nullptr);
  g_object_unref(InputMethod_);
  // A null Widget_ means GTK destroyed the widget first: OnDestroy already dropped the reference
  // and cleared the back pointer.
  if (!Widget_) return;
  GtkWidget* Widget = Widget_;
  // Disconnecting first keeps OnDestroy from running inside gtk_widget_destroy and unreffing a
  // second time; the final unref drops the reference taken in the constructor.
  g_signal_handlers_disconnect_by_data(Widget, this);
  g_object_set_data(G_OBJECT(Widget), ControlKey, nullptr);
  Widget_ = nullptr;
  gtk_widget_destroy(Widget);
  g_object_unref(Widget);
}

// Runs when the widget is destroyed before this object. The control forgets the widget, so
// SetCursor, SetFocus and GetFocused do nothing, the destructor skips the widget, and the
// constructor's reference is released here.
void TkoCustomControl::OnDestroy(GtkWidget* Widget, void* Data) {
  auto* Self = static_cast<TkoCustomControl*>(Data);
  g_signal_handlers_disconnect_by_data(Widget, Self);
  g_object_set_data(G_OBJECT(Widget), ControlKey, nullptr);
  gtk_im_context_set_client_window(Self->InputMethod_, nullptr);
  Self->Widget_ = nullptr;
  g_object_unref(Widget);
}

TkoCustomControl* TkoCustomControl::FromWidget(GtkWidget* Widget) {
  // Also nullptr for a widget that belongs to no control, or to a control that has already let it
  // go.
  return Widget ? static_cast<TkoCustomControl*>(g_object_get_data(G_OBJECT(Widget), ControlKey)) : nullptr;
}

int32_t TkoCustomControl::GetClientWidth() const { return Width_; }
int32_t TkoCustomControl::GetClientHeight() const { return Height_; }

void TkoCustomControl::SetCursor(TkoCursor Cursor) {
  // Cursor_ is recorded before the window check. If the widget has no GdkWindow yet, the number is
  // stored but not applied, and a later call with the same number returns here.
  if (Cursor == Cursor_ || !Widget_) return;
  Cursor_ = Cursor;
  GdkWindow* Window = gtk_widget_get_window(Widget_);
  if (!Window) return;
  const char* Name = CursorName(Cursor);
  GdkCursor* Native = Name ? gdk_cursor_new_from_name(gdk_window_get_display(Window), Name) : nullptr;
  gdk_window_set_cursor(Window, Native);
  // The window keeps its own reference to the cursor, so this one is released at once.
  if (Native) g_object_unref(Native);
}

void TkoCustomControl::SetFocus() {
  if (Widget_) gtk_widget_grab_focus(Widget_);
}

bool TkoCustomControl::GetFocused() const { return Widget_ && gtk_widget_has_focus(Widget_); }

void TkoCustomControl::Paint(cairo_t*, const std::vector<TkoIntRect>&) {}

int TkoCustomControl::OnDraw(GtkWidget*, cairo_t* Context, void* Data) {
  auto* Self = static_cast<TkoCustomControl*>(Data);
  std::vector<TkoIntRect> Region;
  // Clip rectangles are widened outward to whole pixels. For example, x 10.5 with width 3 gives
  // left 10 (floor) and right 14 (ceil of 13.5).
  cairo_rectangle_list_t* List = cairo_copy_clip_rectangle_list(Context);
  if (List->status == CAIRO_STATUS_SUCCESS) {
    for (int I = 0; I < List->num_rectangles; ++I) {
      const cairo_rectangle_t& R = List->rectangles[I];
      Region.push_back(MakeIntRect(static_cast<int32_t>(std::floor(R.x)), static_cast<int32_t>(std::floor(R.y)),
                                   static_cast<int32_t>(std::ceil(R.x + R.width)),
                                   static_cast<int32_t>(std::ceil(R.y + R.height))));
    }
  } else {
    // When the clip cannot be listed as rectangles, the whole client area is painted.
    Region.push_back(MakeIntRect(0, 0, Self->Width_, Self->Height_));
  }
  cairo_rectangle_list_destroy(List);
  GuardCallback([&] { Self->Paint(Context, Region); });
  // Returning TRUE stops GTK from running other draw handlers after Paint.
  return TRUE;
}

int TkoCustomControl::OnButtonPress(GtkWidget*, GdkEvent* Event, void* Data) {
  auto* Self = static_cast<TkoCustomControl*>(Data);
  const GdkEventButton& E = Event->button;
  // The third press of a triple click carries nothing new.
  if (E.type == GDK_3BUTTON_PRESS) return TRUE;
  // GTK reports the second press of a double click twice, plainly and then as the double
  // press queued right behind it; only the double one is passed on, so each press is one
  // MouseDown (a button that toggles on presses toggles once).
  if (E.type == GDK_BUTTON_PRESS) {
    if (GdkEvent* Next = gdk_event_peek()) {
      const bool DoubleFollows =
          Next->type == GDK_2BUTTON_PRESS && Next->button.window == E.window && Next->button.button == E.button;
      gdk_event_free(Next);
      if (DoubleFollows) return TRUE;
    }
  }
  // The copy lives until the button is released, so GetPressEvent answers during the whole press.
  if (Self->PressEvent_) gdk_event_free(Self->PressEvent_);
  Self->PressEvent_ = gdk_event_copy(Event);
  TkoShiftState Shift = ShiftFromModifiers(E.state);
  // The double press of a double click is reported as a MouseDown with ssDouble included.
  if (E.type == GDK_2BUTTON_PRESS) Shift.Include(TkoShift::ssDouble);
  GuardCallback([&] { Self->MouseDown(ButtonOf(E.button), Shift, static_cast<float>(E.x), static_cast<float>(E.y)); });
  return TRUE;
}

int TkoCustomControl::OnButtonRelease(GtkWidget*, GdkEvent* Event, void* Data) {
  auto* Self = static_cast<TkoCustomControl*>(Data);
  const GdkEventButton& E = Event->button;
  // The copy is freed before MouseUp runs, so GetPressEvent already returns nullptr inside
  // MouseUp.
  if (Self->PressEvent_) {
    gdk_event_free(Self->PressEvent_);
    Self->PressEvent_ = nullptr;
  }
  GuardCallback([&] {
    Self->MouseUp(ButtonOf(E.button), ShiftFromModifiers(E.state), static_cast<float>(E.x), static_cast<float>(E.y));
  });
  return TRUE;
}

int TkoCustomControl::OnMotion(GtkWidget*, GdkEvent* Event, void* Data) {
  const GdkEventMotion& E = Event->motion;
  GuardCallback([&] {
    static_cast<TkoCustomControl*>(Data)->MouseMove(ShiftFromModifiers(E.state), static_cast<float>(E.x),
                                                    static_cast<float>(E.y));
  });
  return TRUE;
}

int TkoCustomControl::OnScroll(GtkWidget*, GdkEvent* Event, void* Data) {
  auto* Self = static_cast<TkoCustomControl*>(Data);
  const GdkEventScroll& E = Event->scroll;
  // Notches (down and right positive), or a touchpad's fractions of them.
  double DX = 0, DY = 0;
  switch (E.direction) {
    case GDK_SCROLL_UP:
      DY = -1;
      break;
    case GDK_SCROLL_DOWN:
      DY = 1;
      break;
    case GDK_SCROLL_LEFT:
      DX = -1;
      break;
    case GDK_SCROLL_RIGHT:
      DX = 1;
      break;
    case GDK_SCROLL_SMOOTH:
      DX = E.delta_x;
      DY = E.delta_y;
      break;
  }
  // Small touchpad moves add up until they make a whole unit of the wheel's delta; the
  // end of a touchpad scroll drops what is left.
  auto TakeDelta = [](double& Rest, double Notches) {
    // Scrolling down gives a negative delta. A notch down (DY 1) makes Rest -120, so Vertical is
    // -120. A touchpad's 0.004 of a notch makes -0.48, which truncates to 0 and is kept. After
    // three such events Rest is -1.44, giving -1 with -0.44 left over.
    Rest -= Notches * WheelDeltaStep;
    const double Whole = std::trunc(Rest);
    Rest -= Whole;
    // The clamp keeps the conversion to int32_t defined for huge smooth deltas.
    return static_cast<int32_t>(std::clamp(Whole, -1e6, 1e6));
  };
  const int32_t Vertical = TakeDelta(Self->ScrollRestY_, DY);
  const int32_t Horizontal = TakeDelta(Self->ScrollRestX_, DX);
  // The reset comes after the deltas are taken, so the whole part of the final event still counts.
  if (E.direction == GDK_SCROLL_SMOOTH && E.is_stop) Self->ScrollRestX_ = Self->ScrollRestY_ = 0;
  const TkoShiftState Shift = ShiftFromModifiers(E.state);
  const float X = static_cast<float>(E.x), Y = static_cast<float>(E.y);
  if (Vertical != 0) GuardCallback([&] { Self->MouseWheel(Shift, Vertical, X, Y); });
  // Controls have one wheel: a sideways turn reaches them as a turn with Shift held, the
  // usual way to scroll sideways with it.
  if (Horizontal != 0)
    GuardCallback([&] {
      TkoShiftState Sideways = Shift;
      Sideways.Include(TkoShift::ssShift);
      // Scrolling right (DX 1) arrives as a wheel delta of -120 with Shift included.
      Self->MouseWheel(Sideways, Horizontal, X, Y);
    });
  return TRUE;
}

int TkoCustomControl::OnLeave(GtkWidget*, GdkEvent* Event, void* Data) {
  // A leave caused by a grab (the pressed button) is no leave for hover. The leave that
  // follows the end of a grab is: a drag released outside the window ends the hover there.
  const GdkCrossingMode Mode = Event->crossing.mode;
  if (Mode == GDK_CROSSING_NORMAL || Mode == GDK_CROSSING_UNGRAB || Mode == GDK_CROSSING_GTK_UNGRAB)
    GuardCallback([&] { static_cast<TkoCustomControl*>(Data)->MouseLeave(); });
  // Returning FALSE lets other leave handlers see the event too.
  return FALSE;
}

int TkoCustomControl::OnKeyPress(GtkWidget*, GdkEvent* Event, void* Data) {
  auto* Self = static_cast<TkoCustomControl*>(Data);
  GtkIMContext* InputMethod = Self->InputMethod_;
  // The caret is passed to the input method on each key press, so its candidate window follows the
  // caret.
  if (TkoIntRect Caret; Self->CaretRect(Caret)) {
    const GdkRectangle Location = {Caret.Left, Caret.Top, Caret.Right - Caret.Left, Caret.Bottom - Caret.Top};
    gtk_im_context_set_cursor_location(InputMethod, &Location);
  }
  // While a text is being composed every key belongs to the input method.
  if (Self->Composing_ && gtk_im_context_filter_keypress(InputMethod, &Event->key)) return TRUE;
  const GdkEventKey& E = Event->key;
  uint16_t Key = KeyCodeFromKeyval(E.keyval);
  // Key is passed by reference; KeyDown may set it to 0 to consume the key.
  if (Key != 0) GuardCallback([&] { Self->KeyDown(Key, ShiftFromModifiers(E.state)); });
  // A key the handlers consumed types nothing, like Tab moving the focus.
  if (Key == 0 && KeyCodeFromKeyval(E.keyval) != 0) return TRUE;
  // Commands (Ctrl, Alt) keep the component library's control codes; text comes from
  // the input method, which commits it through OnCommit.
  const bool Command = (E.state & (GDK_CONTROL_MASK | GDK_MOD1_MASK)) != 0;
  // When the input method takes the key, for example a dead key or a letter it will commit, its
  // text arrives through OnCommit rather than KeyPress.
  if (!Command && gtk_im_context_filter_keypress(InputMethod, &Event->key)) return TRUE;
  // Commands and keys the input method declined get their text from the key itself.
  const std::string Text = KeyPressText(E.keyval, E.state);
  if (!Text.empty()) GuardCallback([&] { Self->KeyPress(Text); });
  return TRUE;
}

int TkoCustomControl::OnKeyRelease(GtkWidget*, GdkEvent* Event, void* Data) {
  auto* Self = static_cast<TkoCustomControl*>(Data);
  if (Self->Composing_ && gtk_im_context_filter_keypress(Self->InputMethod_, &Event->key)) return TRUE;
  const GdkEventKey& E = Event->key;
  uint16_t Key = KeyCodeFromKeyval(E.keyval);
  // Releases produce no text; only keys that have a key code reach KeyUp.
  if (Key != 0) GuardCallback([&] { Self->KeyUp(Key, ShiftFromModifiers(E.state)); });
  return TRUE;
}

void TkoCustomControl::OnRealize(GtkWidget* Widget, void* Data) {
  // The input method needs the widget's GdkWindow, which exists only once the widget is realized.
  gtk_im_context_set_client_window(static_cast<TkoCustomControl*>(Data)->InputMethod_, gtk_widget_get_window(Widget));
}

void TkoCustomControl::OnCommit(GtkIMContext*, const char* Text, void* Data) {
  // Empty commits are dropped, so TextInput never gets an empty string.
  if (Text && *Text) GuardCallback([&] { static_cast<TkoCustomControl*>(Data)->TextInput(Text); });
}

void TkoCustomControl::OnPreeditChanged(GtkIMContext* InputMethod, void* Data) {
  char* Preedit = nullptr;
  gtk_im_context_get_preedit_string(InputMethod, &Preedit, nullptr, nullptr);
  // While Composing_ is true, OnKeyPress and OnKeyRelease hand keys to the input method before
  // KeyDown, so keys such as Backspace edit the composed text.
  static_cast<TkoCustomControl*>(Data)->Composing_ = Preedit && *Preedit;
  g_free(Preedit);
}

int TkoCustomControl::OnFocusIn(GtkWidget*, GdkEvent*, void* Data) {
  gtk_im_context_focus_in(static_cast<TkoCustomControl*>(Data)->InputMethod_);
  GuardCallback([&] { static_cast<TkoCustomControl*>(Data)->FocusChanged(true); });
  // Returning FALSE lets GTK's default focus handling run as well.
  return FALSE;
}

int TkoCustomControl::OnFocusOut(GtkWidget*, GdkEvent*, void* Data) {
  auto* Self = static_cast<TkoCustomControl*>(Data);
  // A text half composed is dropped with the focus.
  gtk_im_context_focus_out(Self->InputMethod_);
  gtk_im_context_reset(Self->InputMethod_);
  Self->Composing_ = false;
  GuardCallback([&] { Self->FocusChanged(false); });
  return FALSE;
}

void TkoCustomControl::OnSizeAllocate(GtkWidget*, void* Allocation, void* Data) {
  auto* Self = static_cast<TkoCustomControl*>(Data);
  const auto* A = static_cast<GtkAllocation*>(Allocation);
  // size-allocate comes on every layout pass, but Resized is called only when the size really
  // changes.
  if (A->width == Self->Width_ && A->height == Self->Height_) return;
  // The size is stored before Resized, so GetClientWidth and GetClientHeight already give the new
  // size inside it.
  Self->Width_ = A->width;
  Self->Height_ = A->height;
  GuardCallback([&] { Self->Resized(A->width, A->height); });
}

int TkoCustomControl::OnQueryTooltip(GtkWidget*, int X, int Y, int Keyboard, void* Tooltip, void* Data) {
  // Tooltips asked for from the keyboard are never shown.
  if (Keyboard) return FALSE;
  // Area starts empty, so if HintAt throws, GuardCallback returns an empty hint and no tooltip
  // shows.
  TkoIntRect Area{};
  const std::u16string Hint = GuardCallback([&] {
    return static_cast<TkoCustomControl*>(Data)->HintAt(MakePoint(static_cast<float>(X), static_cast<float>(Y)), Area);
  });
  if (Hint.empty()) return FALSE;
  gtk_tooltip_set_text(static_cast<GtkTooltip*>(Tooltip), WideToUtf8(Hint).c_str());
  // The tooltip belongs to the area of the object whose hint it shows: leaving the area
  // asks again, so the tooltip goes to the next object instead of staying where it opened.
  const GdkRectangle Tip = {Area.Left, Area.Top, Area.Right - Area.Left, Area.Bottom - Area.Top};
  // With an empty area no tip area is set, and the tooltip belongs to the whole widget.
  if (Tip.width > 0 && Tip.height > 0) gtk_tooltip_set_tip_area(static_cast<GtkTooltip*>(Tooltip), &Tip);
  return TRUE;
}

}  // namespace ko
