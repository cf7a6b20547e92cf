// SPDX-License-Identifier: MIT
#include "platform/popup_window.h"

#include <gtk/gtk.h>

#include "platform/callback_guard.h"

namespace ko {

// Members are built in declaration order, so the scene exists before the control built on it.
TkoGtkPopupWindow::TkoGtkPopupWindow()
    : Form_(std::make_unique<TkoForm>()),
      Scene_(new TkoScene(nullptr)),
      Control_(std::make_unique<TkoSceneControl>(Scene_.get())) {
  Form_->SetBorderStyle(TkoBorderStyle::bsNone);
  // As small as its content, however small.
  Form_->SetMinimumSize(1, 1);
  Form_->SetStayOnTop(true);
  Form_->SetTransparent(true);
  gtk_window_set_type_hint(GTK_WINDOW(Form_->GetHandle()), GDK_WINDOW_TYPE_HINT_POPUP_MENU);
  gtk_window_set_skip_taskbar_hint(GTK_WINDOW(Form_->GetHandle()), TRUE);
  Form_->SetControl(Control_.get());
  // Form events go out through this popup's own callbacks, which are read when the events fire, so
  // they may be set after construction.
  Form_->OnDeactivate = [this] {
    if (OnDeactivate) OnDeactivate();
  };
  Form_->OnClose = [this] {
    if (OnClosed) OnClosed();
  };
  // The handler is connected swapped, so OnPress receives this popup as its first argument and the
  // widget as its last.
  g_signal_connect_swapped(Form_->GetHandle(), "button-press-event", G_CALLBACK(OnPress), this);
}

TkoGtkPopupWindow::~TkoGtkPopupWindow() {
  // The grab is released and the form's handlers and callbacks are cleared first, so destroying
  // the form below reaches nothing of this popup. The control then goes before the scene it was
  // built on, and both go before the form.
  Ungrab();
  if (Form_->GetHandle()) g_signal_handlers_disconnect_by_data(Form_->GetHandle(), this);
  Form_->OnDeactivate = nullptr;
  Form_->OnClose = nullptr;
  Control_.reset();
  Scene_.reset();
  Form_.reset();
}

void TkoGtkPopupWindow::SetBounds(int32_t Left, int32_t Top, int32_t Width, int32_t Height) {
  // Right and bottom are exclusive. GetBounds returns these stored values, not the window's actual
  // place.
  Bounds_ = MakeIntRect(Left, Top, Left + Width, Top + Height);
  // The size request makes the form's content ask for exactly this size; the 1×1 minimum lets that
  // size be arbitrarily small.
  if (GtkWidget* Control = Control_->GetHandle()) gtk_widget_set_size_request(Control, Width, Height);
  Form_->SetBounds(Left, Top, Width, Height);
}

TkoIntRect TkoGtkPopupWindow::GetBounds() const { return Bounds_; }

void TkoGtkPopupWindow::Show(bool CloseOnClickOutside) {
  Form_->Show();
  Control_->SetFocus();
  if (!CloseOnClickOutside || !Form_->GetHandle()) return;
  // Every press comes here while the popup is open, also those on other windows.
  GdkWindow* Window = gtk_widget_get_window(Form_->GetHandle());
  if (!Window) return;
  GdkSeat* Seat = gdk_display_get_default_seat(gdk_window_get_display(Window));
  // The grab covers all pointing devices with owner events on: presses on this application's own
  // windows still reach them, and others are reported to this window. Grabbed_ is set only on
  // success, so Ungrab undoes only a grab that was made. If the grab fails, a click outside does
  // not deactivate the popup.
  if (gdk_seat_grab(Seat, Window, GDK_SEAT_CAPABILITY_ALL_POINTING, TRUE, nullptr, nullptr, nullptr, nullptr) ==
      GDK_GRAB_SUCCESS) {
    gtk_grab_add(Form_->GetHandle());
    Grabbed_ = true;
  }
}

void TkoGtkPopupWindow::Ungrab() {
  // Grabbed_ is cleared first, so a second call does nothing.
  if (!Grabbed_) return;
  Grabbed_ = false;
  if (GtkWidget* Handle = Form_->GetHandle()) {
    gtk_grab_remove(Handle);
    if (GdkWindow* Window = gtk_widget_get_window(Handle))
      gdk_seat_ungrab(gdk_display_get_default_seat(gdk_window_get_display(Window)));
  }
}

int TkoGtkPopupWindow::OnPress(void* Data, void* EventData, void*) {
  auto* Self = static_cast<TkoGtkPopupWindow*>(Data);
  auto* Event = static_cast<GdkEvent*>(EventData);
  GtkWidget* Handle = Self->Form_->GetHandle();
  if (!Handle) return FALSE;
  // Presses inside the scene are the scene's; any other one is outside the popup.
  GtkWidget* Target = gtk_get_event_widget(Event);
  // A press on a child of the form, such as the scene control, is left to that child.
  if (Target && gtk_widget_get_toplevel(Target) == Handle && Target != Handle) return FALSE;
  const GdkEventButton& E = Event->button;
  // A press on the form's own window, inside its allocation, is also let through.
  const bool Inside = Target == Handle && E.window == gtk_widget_get_window(Handle) && E.x >= 0 && E.y >= 0 &&
                      E.x < gtk_widget_get_allocated_width(Handle) && E.y < gtk_widget_get_allocated_height(Handle);
  if (Inside) return FALSE;
  // The grab is dropped before OnDeactivate, and nothing of Self is read after the callback.
  // Returning TRUE keeps the press from going further.
  Self->Ungrab();
  if (Self->OnDeactivate) GuardCallback([&] { Self->OnDeactivate(); });
  return TRUE;
}

void InstallGtkPopupWindows() {
  // Each popup that opens gets a new window of its own.
  SetPopupWindowFactory([]() -> std::unique_ptr<TkoPopupWindow> { return std::make_unique<TkoGtkPopupWindow>(); });
}

}  // namespace ko
