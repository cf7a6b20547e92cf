// SPDX-License-Identifier: MIT
#include "platform/application.h"

#include <gtk/gtk.h>

#include "platform/popup_window.h"
#include "platform/services.h"

namespace ko {

namespace {

TkoApplication* Current = nullptr;

bool StartGtk() {
  static int Started = -1;
  if (Started < 0) {
    // Popups and window placement need absolute screen positions.
    gdk_set_allowed_backends("x11");
    Started = gtk_init_check(nullptr, nullptr) ? 1 : 0;
  }
  return Started == 1;
}

}  // namespace

bool TkoApplication::DisplayAvailable() { return StartGtk(); }

TkoApplication* TkoApplication::Instance() { return Current; }

TkoApplication::TkoApplication() {
  if (!StartGtk()) throw EPlatformError("Can't open the X11 display");
  Current = this;
  SetEventLoop(&Loop_);
  InstallGtkPopupWindows();
  Services_ = std::make_unique<TkoGtkServices>();
  SetPlatformServices(Services_.get());
}

TkoApplication::~TkoApplication() {
  if (ko::GetEventLoop() == &Loop_) SetEventLoop(nullptr);
  SetPopupWindowFactory(nullptr);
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

}  // namespace ko
