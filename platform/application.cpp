// SPDX-License-Identifier: MIT
#include "platform/application.h"

#include <gtk/gtk.h>

#include <cstdio>
#include <string>

#include "platform/callback_guard.h"
#include "platform/design_menu.h"
#include "platform/popup_window.h"
#include "platform/services.h"
#include "vector/core/base/unicode.h"
#include "vector/host/scene/design/tab_order.h"
#include "vector/host/scene/platform_services.h"

namespace ko {

namespace {

TkoApplication* Current = nullptr;
TkoUnhandledExceptionHandler ExceptionHandler;

std::string CurrentExceptionMessage() {
  try {
    throw;
  } catch (const std::exception& E) {
    return E.what();
  } catch (...) {
    return "Unknown error";
  }
}

bool StartGtk() {
  static int Started = -1;
  if (Started < 0) {
    // Popups and window placement need absolute screen positions.
    gdk_set_allowed_backends("x11");
    Started = gtk_init_check(nullptr, nullptr) ? 1 : 0;
    // GTK's own menus and dialogs take the dark variant of the theme, as the program's
    // controls are dark.
    if (GtkSettings* Settings = Started == 1 ? gtk_settings_get_default() : nullptr)
      g_object_set(Settings, "gtk-application-prefer-dark-theme", TRUE, nullptr);
  }
  return Started == 1;
}

// A shown window can always bring input or a paint to wait for.
bool AnyWindowShown() {
  GList* Windows = gtk_window_list_toplevels();
  bool Shown = false;
  for (GList* Window = Windows; Window && !Shown; Window = Window->next)
    Shown = gtk_widget_get_visible(GTK_WIDGET(Window->data));
  g_list_free(Windows);
  return Shown;
}

}  // namespace

TkoUnhandledExceptionHandler SetUnhandledExceptionHandler(TkoUnhandledExceptionHandler Handler) {
  std::swap(ExceptionHandler, Handler);
  return Handler;
}

void ReportUnhandledException() noexcept {
  try {
    const std::string Message = CurrentExceptionMessage();
    if (ExceptionHandler) {
      ExceptionHandler(Message);
      return;
    }
    std::fprintf(stderr, "%s\n", Message.c_str());
    if (TkoApplication* Application = TkoApplication::Instance()) Application->ShowException(Message);
  } catch (...) {
    // Reporting failed too (no memory, or the handler threw): nothing more can be done.
  }
}

bool TkoApplication::DisplayAvailable() { return StartGtk(); }

TkoApplication* TkoApplication::Instance() { return Current; }

TkoApplication::TkoApplication() {
  if (!StartGtk()) throw EPlatformError("Can't open the X11 display");
  Current = this;
  SetEventLoop(&Loop_);
  Loop_.SetOtherWork(AnyWindowShown);
  InstallGtkPopupWindows();
  InstallGtkDesignMenu();
  Services_ = std::make_unique<TkoGtkServices>();
  SetPlatformServices(Services_.get());
}

TkoApplication::~TkoApplication() {
  if (ko::GetEventLoop() == &Loop_) SetEventLoop(nullptr);
  SetPopupWindowFactory(nullptr);
  SetDesignMenuPresenter(nullptr);
  SetTabOrderEditor(nullptr);
  if (GetPlatformServices() == Services_.get()) SetPlatformServices(nullptr);
  if (Current == this) Current = nullptr;
}

void TkoApplication::SetTitle(const std::string& Value) {
  Title_ = Value;
  g_set_application_name(Value.c_str());
}

void TkoApplication::Run() {
  while (!Terminated_) g_main_context_iteration(nullptr, TRUE);
}

void TkoApplication::Terminate() {
  Terminated_ = true;
  g_main_context_wakeup(nullptr);
}

void TkoApplication::ProcessMessages() {
  while (g_main_context_iteration(nullptr, FALSE)) {
  }
}

void TkoApplication::HandleMessage() { g_main_context_iteration(nullptr, TRUE); }

void TkoApplication::RunNestedLoop(const std::function<bool()>& Done) {
  ++NestedLoops_;
  while (!Terminated_ && !Done()) g_main_context_iteration(nullptr, TRUE);
  --NestedLoops_;
}

bool TkoApplication::RunUntil(const std::function<bool()>& Done, int32_t TimeoutMs) {
  return Loop_.RunUntil(Done, TimeoutMs);
}

uint32_t TkoApplication::AddIdleHandler(std::function<bool()> Handler) {
  return Loop_.AddIdleHandler(std::move(Handler));
}

void TkoApplication::RemoveIdleHandler(uint32_t Id) { Loop_.RemoveIdleHandler(Id); }

void TkoApplication::ShowException(const std::string& Message) {
  // Shown from the loop, not from inside the callback that failed (a paint, say), and one
  // at a time: an error that repeats every frame does not stack up boxes.
  if (ShowingException_) return;
  ShowingException_ = true;
  Loop_.Post([this, Message] {
    struct TShown {
      bool& Showing;
      ~TShown() { Showing = false; }
    } Shown{ShowingException_};
    if (TkoPlatformServices* Services = GetPlatformServices())
      Services->MessageBox(Utf8ToWide(Message), Utf8ToWide(Title_), TkoMessageButtons::mbOK);
  });
}

}  // namespace ko
