// SPDX-License-Identifier: MIT
#include "platform/glib_event_loop.h"

#include <glib.h>

#include <utility>
#include <vector>

#include "platform/callback_guard.h"

namespace ko {

// Callback data of a source, freed by GLib's destroy notify. GLib holds it for the
// whole dispatch, so a timer removed inside its own callback is freed only afterwards.
struct TkoGlibEventLoop::TTimerSource {
  uint32_t Id = 0;
  TimerHandler OnFire;
};

struct TkoGlibEventLoop::TIdleSource {
  TkoGlibEventLoop* Loop = nullptr;
  uint32_t Id = 0;
  std::function<void()> Callback;
};

struct TkoGlibEventLoop::TIdleHandlerSource {
  TkoGlibEventLoop* Loop = nullptr;
  uint32_t Id = 0;
  std::function<bool()> Handler;
};

namespace {

template <class T>
void DeleteSource(gpointer Data) {
  delete static_cast<T*>(Data);
}

// Destroys a source of the default context by id, quietly when it is already gone.
void DestroySource(uint32_t Id) {
  if (GSource* Source = g_main_context_find_source_by_id(nullptr, Id)) g_source_destroy(Source);
}

}  // namespace

TkoGlibEventLoop::~TkoGlibEventLoop() {
  // Copies: destroying a source runs its destroy notify.
  const std::vector<uint32_t> Timers(Timers_.begin(), Timers_.end());
  const std::vector<uint32_t> Idles(Idles_.begin(), Idles_.end());
  const std::vector<uint32_t> Handlers(IdleHandlers_.begin(), IdleHandlers_.end());
  for (const uint32_t Id : Timers) DestroySource(Id);
  for (const uint32_t Id : Idles) DestroySource(Id);
  for (const uint32_t Id : Handlers) DestroySource(Id);
  const std::lock_guard Lock(PostLock_);
  if (PostSource_ != 0) DestroySource(PostSource_);
  Posted_.clear();
}

int TkoGlibEventLoop::OnTimerSource(void* Data) {
  const auto* Source = static_cast<TTimerSource*>(Data);
  GuardCallback([&] { Source->OnFire(Source->Id); });
  return G_SOURCE_CONTINUE;
}

int TkoGlibEventLoop::OnIdleSource(void* Data) {
  auto* Source = static_cast<TIdleSource*>(Data);
  // Forgotten before the call: the callback may destroy the loop.
  Source->Loop->Idles_.erase(Source->Id);
  GuardCallback([&] { Source->Callback(); });
  return G_SOURCE_REMOVE;
}

int TkoGlibEventLoop::OnIdleHandlerSource(void* Data) {
  auto* Source = static_cast<TIdleHandlerSource*>(Data);
  // A copy: the handler may remove itself or destroy the loop, both of which destroy this
  // source (its data is freed only after the dispatch).
  const std::function<bool()> Handler = Source->Handler;
  // A handler that fails is called again, as one that answers true.
  const bool Again = GuardCallback([&] { return Handler(); }, true);
  if (g_source_is_destroyed(g_main_current_source())) return G_SOURCE_REMOVE;
  if (Again) return G_SOURCE_CONTINUE;
  Source->Loop->IdleHandlers_.erase(Source->Id);
  return G_SOURCE_REMOVE;
}

int TkoGlibEventLoop::OnPostSource(void* Data) {
  auto* Loop = static_cast<TkoGlibEventLoop*>(Data);
  std::vector<std::function<void()>> Batch;
  {
    const std::lock_guard Lock(Loop->PostLock_);
    Batch.swap(Loop->Posted_);
    Loop->PostSource_ = 0;
  }
  // The loop is not touched again: a callback may destroy it.
  for (const auto& Callback : Batch) GuardCallback([&] { Callback(); });
  return G_SOURCE_REMOVE;
}

uint32_t TkoGlibEventLoop::AddTimer(int32_t IntervalMs, TimerHandler OnFire) {
  if (IntervalMs <= 0 || !OnFire) return 0;
  auto* Source = new TTimerSource{0, std::move(OnFire)};
  const guint Id = g_timeout_add_full(G_PRIORITY_DEFAULT, static_cast<guint>(IntervalMs), OnTimerSource, Source,
                                      DeleteSource<TTimerSource>);
  // Nothing dispatches before this returns: the loop runs on this thread.
  Source->Id = Id;
  Timers_.insert(Id);
  return Id;
}

bool TkoGlibEventLoop::RemoveTimer(uint32_t Id) {
  if (Timers_.erase(Id) == 0) return false;
  DestroySource(Id);
  return true;
}

void TkoGlibEventLoop::Idle(std::function<void()> Callback) {
  if (!Callback) return;
  auto* Source = new TIdleSource{this, 0, std::move(Callback)};
  const guint Id = g_idle_add_full(G_PRIORITY_DEFAULT_IDLE, OnIdleSource, Source, DeleteSource<TIdleSource>);
  Source->Id = Id;
  Idles_.insert(Id);
}

uint32_t TkoGlibEventLoop::AddIdleHandler(std::function<bool()> Handler) {
  if (!Handler) return 0;
  auto* Source = new TIdleHandlerSource{this, 0, std::move(Handler)};
  const guint Id =
      g_idle_add_full(G_PRIORITY_DEFAULT_IDLE, OnIdleHandlerSource, Source, DeleteSource<TIdleHandlerSource>);
  Source->Id = Id;
  IdleHandlers_.insert(Id);
  return Id;
}

bool TkoGlibEventLoop::RemoveIdleHandler(uint32_t Id) {
  if (IdleHandlers_.erase(Id) == 0) return false;
  DestroySource(Id);
  return true;
}

void TkoGlibEventLoop::Post(std::function<void()> Callback) {
  if (!Callback) return;
  const std::lock_guard Lock(PostLock_);
  Posted_.push_back(std::move(Callback));
  // Attaching a source is thread-safe in GLib and wakes the context; the source cannot
  // dispatch before PostSource_ is set, since it takes the lock first.
  if (PostSource_ == 0) PostSource_ = g_idle_add_full(G_PRIORITY_DEFAULT, OnPostSource, this, nullptr);
}

double TkoGlibEventLoop::Now() const { return static_cast<double>(g_get_monotonic_time()) / 1000.0; }

bool TkoGlibEventLoop::RunUntil(const std::function<bool()>& Done, int32_t TimeoutMs) {
  bool TimedOut = false;
  const guint Guard = g_timeout_add_full(
      G_PRIORITY_DEFAULT, TimeoutMs > 0 ? static_cast<guint>(TimeoutMs) : 0u,
      [](gpointer Flag) -> gboolean {
        *static_cast<bool*>(Flag) = true;
        return G_SOURCE_REMOVE;
      },
      &TimedOut, nullptr);
  while (!Done() && !TimedOut) g_main_context_iteration(nullptr, TRUE);
  if (!TimedOut) DestroySource(Guard);
  return Done();
}

bool TkoGlibEventLoop::RunOnce() {
  bool Posted;
  {
    const std::lock_guard Lock(PostLock_);
    Posted = !Posted_.empty();
  }
  if (Timers_.empty() && Idles_.empty() && IdleHandlers_.empty() && !Posted && !(OtherWork_ && OtherWork_()))
    return false;
  g_main_context_iteration(nullptr, TRUE);
  return true;
}

}  // namespace ko
