// SPDX-License-Identifier: MIT
#include "vector/core/animation.h"

#include "vector/core/event_loop.h"
#include "vector/core/triggers.h"

namespace ko {

// Only Trigger is published at this level; Running_ has no property, so the running state is never
// streamed.
const TkoClassInfo TkoAnimation::ClassInfo = DefineClass<TkoAnimation, TkoObject>(
    "TkoAnimation", {
                        StringProp("Trigger", &TkoAnimation::GetTrigger, &TkoAnimation::SetTrigger),
                    });

void TkoAnimation::StartTrigger(TkoObject* Instance, const std::string& PropertyName) {
  if (TriggerStartsAnimation(Trigger_, Instance, PropertyName)) Start();
}

void TkoAnimation::WaitUntilStopped() {
  const TkoAliveGuard Alive(this);
  // Alive is tested before Running_ because a loop pass may run handlers that free the animation,
  // and reading its field afterwards would touch freed memory.
  while (Alive && Running_) {
    TkoEventLoop* Loop = GetEventLoop();
    if (!Loop || !Loop->RunOnce()) return;  // nothing can stop it: do not spin
  }
}

}  // namespace ko
