// SPDX-License-Identifier: MIT
#include "platform/form.h"

#include <gtk/gtk.h>

#include <algorithm>
#include <vector>

#include "platform/application.h"
#include "platform/callback_guard.h"
#include "platform/custom_control.h"

namespace ko {

namespace {
constexpr const char* FormKey = "ko-form";

// The forms, the one shown or activated last first; and the forms in a modal loop, the
// innermost last.
std::vector<TkoForm*>& RecentForms() {
  static std::vector<TkoForm*> Forms;
  return Forms;
}
std::vector<TkoForm*>& ModalForms() {
  static std::vector<TkoForm*> Forms;
  return Forms;
}

void Forget(std::vector<TkoForm*>& Forms, TkoForm* Form) { std::erase(Forms, Form); }
}  // namespace

TkoForm::TkoForm() : Window_(gtk_window_new(GTK_WINDOW_TOPLEVEL)) {
  // A reference of our own: the window system may destroy the window before the form.
  g_object_ref_sink(Window_);
  g_object_set_data(G_OBJECT(Window_), FormKey, this);
  g_signal_connect(Window_, "destroy", G_CALLBACK(OnDestroySignal), this);
  g_signal_connect(Window_, "delete-event", G_CALLBACK(OnDeleteSignal), this);
  g_signal_connect(Window_, "focus-out-event", G_CALLBACK(OnFocusOutSignal), this);
  g_signal_connect(Window_, "focus-in-event", G_CALLBACK(OnFocusInSignal), this);
  g_signal_connect(Window_, "configure-event", G_CALLBACK(OnConfigureSignal), this);
  gtk_window_set_default_size(GTK_WINDOW(Window_), 100, 100);
  ApplySizeLimits();
}

TkoForm::~TkoForm() {
  *Alive_ = false;
  Forget(RecentForms(), this);
  Forget(ModalForms(), this);
  if (!Window_) return;
  GtkWidget* Window = Window_;
  g_signal_handlers_disconnect_by_data(Window, this);
  g_object_set_data(G_OBJECT(Window), FormKey, nullptr);
  Window_ = nullptr;
  gtk_widget_destroy(Window);
  g_object_unref(Window);
}

TkoForm* TkoForm::FromWidget(GtkWidget* Widget) {
  if (!Widget) return nullptr;
  GtkWidget* Top = gtk_widget_get_toplevel(Widget);
  return Top ? static_cast<TkoForm*>(g_object_get_data(G_OBJECT(Top), FormKey)) : nullptr;
}

TkoForm* TkoForm::DialogOwner() {
  const auto Shown = [](TkoForm* Form) { return Form->Window_ && gtk_widget_get_visible(Form->Window_); };
  for (auto Form = ModalForms().rbegin(); Form != ModalForms().rend(); ++Form)
    if (Shown(*Form)) return *Form;
  for (TkoForm* Form : RecentForms())
    if (Shown(Form) && gtk_window_is_active(GTK_WINDOW(Form->Window_))) return Form;
  for (TkoForm* Form : RecentForms())
    if (Shown(Form)) return Form;
  return nullptr;
}

void TkoForm::BecomeRecent() {
  std::vector<TkoForm*>& Forms = RecentForms();
  Forget(Forms, this);
  Forms.insert(Forms.begin(), this);
}

void TkoForm::OnDestroySignal(GtkWidget*, void* Data) {
  auto* Self = static_cast<TkoForm*>(Data);
  // Forget the window; the extra reference is ours to drop.
  GtkWidget* Window = Self->Window_;
  Self->Window_ = nullptr;
  if (Window) {
    g_signal_handlers_disconnect_by_data(Window, Self);
    g_object_unref(Window);
  }
}

int TkoForm::OnDeleteSignal(GtkWidget*, void*, void* Data) {
  GuardCallback([&] { static_cast<TkoForm*>(Data)->Close(); });
  return TRUE;  // the form decides; the window is not destroyed by GTK
}

int TkoForm::OnFocusOutSignal(GtkWidget*, void*, void* Data) {
  auto* Self = static_cast<TkoForm*>(Data);
  if (Self->OnDeactivate) GuardCallback([&] { Self->OnDeactivate(); });
  return FALSE;
}

int TkoForm::OnFocusInSignal(GtkWidget*, void*, void* Data) {
  auto* Self = static_cast<TkoForm*>(Data);
  Self->BecomeRecent();
  if (Self->OnActivate) GuardCallback([&] { Self->OnActivate(); });
  return FALSE;
}

int TkoForm::OnConfigureSignal(GtkWidget*, void*, void* Data) {
  auto* Self = static_cast<TkoForm*>(Data);
  // The window is where the window system put it, which may differ from what was asked.
  Self->Placed_ = Self->GetBounds();
  return FALSE;
}

void TkoForm::SetCaption(const std::string& Value) {
  if (Window_) gtk_window_set_title(GTK_WINDOW(Window_), Value.c_str());
}

void TkoForm::SetBounds(int32_t Left, int32_t Top, int32_t Width, int32_t Height) {
  if (!Window_) return;
  const TkoIntRect Now = Placed_ ? *Placed_ : GetBounds();
  if (Width <= 0 || Height <= 0) {
    Width = Now.Right - Now.Left;
    Height = Now.Bottom - Now.Top;
  }
  Width = std::max(Width, MinWidth_);
  Height = std::max(Height, MinHeight_);
  const TkoIntRect Wanted = MakeIntRect(Left, Top, Left + Width, Top + Height);
  // Asking again would only bring back configure events, and a caller that places its
  // form after every event (a modal popup's loop) would never let the loop rest.
  if (Placed_ && *Placed_ == Wanted) return;
  Placed_ = Wanted;
  gtk_window_move(GTK_WINDOW(Window_), Left, Top);
  if (Now.Right - Now.Left == Width && Now.Bottom - Now.Top == Height) return;
  gtk_window_set_default_size(GTK_WINDOW(Window_), Width, Height);
  gtk_window_resize(GTK_WINDOW(Window_), Width, Height);
  ApplySizeLimits();
}

TkoIntRect TkoForm::GetBounds() const {
  if (!Window_) return {};
  int X = 0, Y = 0, W = 0, H = 0;
  gtk_window_get_position(GTK_WINDOW(Window_), &X, &Y);
  gtk_window_get_size(GTK_WINDOW(Window_), &W, &H);
  return MakeIntRect(X, Y, X + W, Y + H);
}

void TkoForm::SetMinimumSize(int32_t Width, int32_t Height) {
  MinWidth_ = std::max(Width, 1);
  MinHeight_ = std::max(Height, 1);
  if (!Window_) return;
  ApplySizeLimits();
  const TkoIntRect B = GetBounds();
  if (B.Right - B.Left < MinWidth_ || B.Bottom - B.Top < MinHeight_)
    SetBounds(B.Left, B.Top, B.Right - B.Left, B.Bottom - B.Top);
}

void TkoForm::SetMaximumSize(int32_t Width, int32_t Height) {
  MaxWidth_ = std::max(Width, 0);
  MaxHeight_ = std::max(Height, 0);
  ApplySizeLimits();
}

void TkoForm::ApplySizeLimits() {
  if (!Window_) return;
  GdkGeometry Limits{};
  Limits.min_width = MinWidth_;
  Limits.min_height = MinHeight_;
  int Hints = GDK_HINT_MIN_SIZE;
  if (MaxWidth_ > 0 || MaxHeight_ > 0) {
    // GDK takes both limits at once: the open one is as large as a window can be.
    Limits.max_width = MaxWidth_ > 0 ? std::max(MaxWidth_, MinWidth_) : G_MAXSHORT;
    Limits.max_height = MaxHeight_ > 0 ? std::max(MaxHeight_, MinHeight_) : G_MAXSHORT;
    Hints |= GDK_HINT_MAX_SIZE;
  }
  gtk_window_set_geometry_hints(GTK_WINDOW(Window_), nullptr, &Limits, static_cast<GdkWindowHints>(Hints));
  // GTK gives a window the user cannot resize its child's natural size, at least 200 x 200
  // when the child asks for nothing: the size asked for has to be its request.
  int32_t Width = -1, Height = -1;
  if (BorderStyle_ == TkoBorderStyle::bsDialog) {
    int32_t W = 0, H = 0;
    gtk_window_get_default_size(GTK_WINDOW(Window_), &W, &H);
    Width = std::max(W, MinWidth_);
    Height = std::max(H, MinHeight_);
  }
  gtk_widget_set_size_request(Window_, Width, Height);
}

void TkoForm::SetBorderStyle(TkoBorderStyle Value) {
  if (!Window_) return;
  BorderStyle_ = Value;
  gtk_window_set_decorated(GTK_WINDOW(Window_), Value != TkoBorderStyle::bsNone);
  gtk_window_set_resizable(GTK_WINDOW(Window_), Value != TkoBorderStyle::bsDialog);
  ApplySizeLimits();
}

void TkoForm::SetStayOnTop(bool Value) {
  if (Window_) gtk_window_set_keep_above(GTK_WINDOW(Window_), Value);
}

bool TkoForm::SetTransparent(bool Value) {
  if (!Window_) return false;
  GdkScreen* Screen = gtk_widget_get_screen(Window_);
  GdkVisual* Visual = Value ? gdk_screen_get_rgba_visual(Screen) : nullptr;
  const bool Composited = Value && Visual && gdk_screen_is_composited(Screen);
  // Without a compositing manager the alpha would show as garbage: stay opaque.
  gtk_widget_set_visual(Window_, Composited ? Visual : gdk_screen_get_system_visual(Screen));
  gtk_widget_set_app_paintable(Window_, Composited);
  Transparent_ = Composited;
  return Composited;
}

void TkoForm::SetControl(TkoCustomControl* Control) {
  if (!Window_) return;
  if (GtkWidget* Old = gtk_bin_get_child(GTK_BIN(Window_))) gtk_container_remove(GTK_CONTAINER(Window_), Old);
  if (Control) gtk_container_add(GTK_CONTAINER(Window_), Control->GetHandle());
}

void TkoForm::Show() {
  if (!Window_) return;
  // Per-pixel alpha is chosen when the window is made, for the control that asks for it.
  if (!gtk_widget_get_realized(Window_) && !Transparent_)
    if (const TkoCustomControl* Control = TkoCustomControl::FromWidget(gtk_bin_get_child(GTK_BIN(Window_)));
        Control && Control->WantsTransparentForm())
      SetTransparent(true);
  gtk_widget_show_all(Window_);
  gtk_window_present(GTK_WINDOW(Window_));
  // A form never activated is the last choice for a dialog's owner.
  if (std::find(RecentForms().begin(), RecentForms().end(), this) == RecentForms().end()) RecentForms().push_back(this);
}

void TkoForm::Hide() {
  if (Window_) gtk_widget_hide(Window_);
}

bool TkoForm::GetVisible() const { return Window_ && gtk_widget_get_visible(Window_); }

bool TkoForm::CloseQuery() { return !OnCloseQuery || OnCloseQuery(); }

void TkoForm::Close() {
  const std::shared_ptr<bool> Alive = Alive_;
  if (ModalResult_ == mrNone || ModalResult_ == mrCancel) {
    const bool May = CloseQuery();
    if (!*Alive) return;
    if (!May) {
      ModalResult_ = mrNone;
      return;
    }
  }
  if (OnClose) OnClose();
  if (!*Alive) return;
  if (InModalLoop_ && ModalResult_ == mrNone) ModalResult_ = mrCancel;
  Hide();
}

int TkoForm::ShowModal() {
  const std::shared_ptr<bool> Alive = Alive_;
  ModalResult_ = mrNone;
  Show();
  if (Window_) gtk_window_set_modal(GTK_WINDOW(Window_), TRUE);
  InModalLoop_ = true;
  ModalForms().push_back(this);
  TkoApplication* App = TkoApplication::Instance();
  // The loop asks after every event whether the form, its window and its visibility remain.
  auto Done = [&] { return !*Alive || !Window_ || ModalResult_ != mrNone || !gtk_widget_get_visible(Window_); };
  if (App)
    App->RunNestedLoop(Done);
  else
    while (!Done()) g_main_context_iteration(nullptr, TRUE);
  if (!*Alive) return mrCancel;
  Forget(ModalForms(), this);
  InModalLoop_ = false;
  if (Window_) {
    gtk_window_set_modal(GTK_WINDOW(Window_), FALSE);
    Hide();
  }
  return ModalResult_ == mrNone ? mrCancel : ModalResult_;
}

}  // namespace ko
