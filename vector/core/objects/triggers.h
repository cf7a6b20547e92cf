// SPDX-License-Identifier: MIT
// Trigger texts: conditions on boolean state properties, such as "IsMouseOver=true" or
// "IsMouseOver=true;IsPressed=true", matched against the object whose state changed.
// Animations start when every condition holds; effects follow the last one.
#pragma once

#include <optional>
#include <string_view>

namespace ko {

class TkoPersistent;

// True when an animation with this trigger starts on a change of PropertyName of
// Instance: the text names the property, at least one of its conditions names a
// published boolean property of Instance, and all such conditions hold.
bool TriggerStartsAnimation(std::string_view Trigger, const TkoPersistent* Instance, std::string_view PropertyName);

// What an effect with this trigger does on that change: nothing (nullopt) when the text
// is empty, Instance is null or the text does not name the property; otherwise whether
// the last condition on a published boolean property holds (false when there is none).
std::optional<bool> EffectTriggerState(std::string_view Trigger, const TkoPersistent* Instance,
                                       std::string_view PropertyName);

}  // namespace ko
