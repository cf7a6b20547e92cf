// SPDX-License-Identifier: MIT
#include "vector/core/objects/library_context.h"

#include <memory>
#include <utility>

#include "vector/core/animation/animation_clock.h"
#include "vector/core/objects/object.h"
#include "vector/core/objects/timer.h"
#include "vector/core/objects/wide_strings.h"

namespace ko {
namespace {
std::unique_ptr<TkoLibraryContext>& ContextSlot() {
  static std::unique_ptr<TkoLibraryContext> Slot;
  return Slot;
}
}  // namespace

TkoLibraryContext& LibraryContext() {
  auto& Slot = ContextSlot();
  if (!Slot) Slot = std::make_unique<TkoLibraryContext>();
  return *Slot;
}

void FinalizeVectorLibrary() {
  if (!ContextSlot()) return;
  // The default style's objects leave the context's lists as they go: free them first.
  if (TkoObject* Style = std::exchange(ContextSlot()->DefaultStyle, nullptr)) TkoPersistent::Free(Style);
  // The clock runs on a timer: it goes first, then the timers still running.
  FreeAnimationClock();
  FreePlatformTimers();
  ContextSlot().reset();
}

}  // namespace ko
