// SPDX-License-Identifier: MIT
#include "vector/core/effect.h"

#include "vector/core/triggers.h"

namespace ko {

// Both defaults match the members' initial values, so an enabled effect with no trigger writes
// neither property.
const TkoClassInfo TkoEffect::ClassInfo = DefineClass<TkoEffect, TkoObject>(
    "TkoEffect", {
                     StringProp("Trigger", &TkoEffect::GetTrigger, &TkoEffect::SetTrigger),
                     BoolProp("Enabled", &TkoEffect::GetEnabled, &TkoEffect::SetEnabled, true),
                 });

void TkoEffect::ApplyTrigger(TkoObject* Instance, const std::string& PropertyName) {
  // An empty result leaves Enabled unchanged; a value goes through the virtual SetEnabled so
  // subclasses can react to it.
  if (const std::optional<bool> State = EffectTriggerState(Trigger_, Instance, PropertyName)) SetEnabled(*State);
}

}  // namespace ko
