// SPDX-License-Identifier: MIT
#include "vector/core/base/event_loop.h"

namespace ko {

namespace {
// Used from the user-interface thread only, like the loop itself.
TkoEventLoop* GCurrentLoop = nullptr;
}  // namespace

TkoEventLoop::~TkoEventLoop() {
  if (GCurrentLoop == this) GCurrentLoop = nullptr;
}

TkoEventLoop* GetEventLoop() { return GCurrentLoop; }

void SetEventLoop(TkoEventLoop* Loop) { GCurrentLoop = Loop; }

}  // namespace ko
