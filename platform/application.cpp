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

struct TIdleData {
  TkoApplication* Application;
  uint32_t Id;
};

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
  for (auto& [Id, Entry] : IdleHandlers_)
    if (GSource* Source = g_main_context_find_source_by_id(nullptr, Entry.first)) g_source_destroy(Source);
  IdleHandlers_.clear();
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

int TkoApplication::OnIdle(void* Data) {
  const auto* Idle = static_cast<TIdleData*>(Data);
  TkoApplication* Self = Idle->Application;
  const auto It = Self->IdleHandlers_.find(Idle->Id);
  if (It == Self->IdleHandlers_.end()) return G_SOURCE_REMOVE;
  // A copy: the handler may remove itself.
  const std::function<bool()> Handler = It->second.second;
  if (Handler()) return G_SOURCE_CONTINUE;
  Self->IdleHandlers_.erase(Idle->Id);
  return G_SOURCE_REMOVE;
}

uint32_t TkoApplication::AddIdleHandler(std::function<bool()> Handler) {
  if (!Handler) return 0;
  const uint32_t Id = NextIdleId_++;
  auto* Data = new TIdleData{this, Id};
  const guint Source =
      g_idle_add_full(G_PRIORITY_DEFAULT_IDLE, OnIdle, Data, [](gpointer P) { delete static_cast<TIdleData*>(P); });
  IdleHandlers_[Id] = {Source, std::move(Handler)};
  return Id;
}

void TkoApplication::RemoveIdleHandler(uint32_t Id) {
  const auto It = IdleHandlers_.find(Id);
  if (It == IdleHandlers_.end()) return;
  const guint Source = It->second.first;
  IdleHandlers_.erase(It);
  if (GSource* S = g_main_context_find_source_by_id(nullptr, Source)) g_source_destroy(S);
}

}  // namespace ko
