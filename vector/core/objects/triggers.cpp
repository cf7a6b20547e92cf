// SPDX-License-Identifier: MIT
#include "vector/core/objects/triggers.h"

#include <algorithm>
#include <string>

#include "vector/core/objects/class_info.h"
#include "vector/core/base/text_forms.h"

namespace ko {
namespace {

bool ContainsText(std::string_view Text, std::string_view Part) {
  const auto Upper = [](char C) { return (C >= 'a' && C <= 'z') ? static_cast<char>(C - 32) : C; };
  return std::search(Text.begin(), Text.end(), Part.begin(), Part.end(),
                     [&](char A, char B) { return Upper(A) == Upper(B); }) != Text.end();
}

bool Applies(std::string_view Trigger, const TkoPersistent* Instance, std::string_view PropertyName) {
  return !Trigger.empty() && Instance && ContainsText(Trigger, PropertyName);
}

// Calls Visit(holds) for each condition on a published boolean property of Instance,
// left to right, until Visit returns false or the conditions end.
template <class F>
void ForEachCondition(std::string_view Trigger, const TkoPersistent& Instance, F&& Visit) {
  std::string Rest(Trigger);
  while (!Rest.empty()) {
    std::string Token = GetToken(Rest, ";");
    if (Token.empty()) continue;  // ";;" or a blank condition: the ones after it still count
    const std::string Name = GetToken(Token, "=");
    const std::string& Value = Token;  // GetToken left the trimmed rest
    const TkoPropInfo* Prop = Instance.GetClassInfo().FindProperty(Name);
    if (!Prop || Prop->Kind != TkoPropKind::Boolean) continue;
    const bool State = Prop->GetOrdinal(Instance) != 0;
    const bool Holds = (SameText(Value, "true") && State) || (SameText(Value, "false") && !State);
    if (!Visit(Holds)) return;
  }
}

}  // namespace

bool TriggerStartsAnimation(std::string_view Trigger, const TkoPersistent* Instance, std::string_view PropertyName) {
  if (!Applies(Trigger, Instance, PropertyName)) return false;
  bool Recognised = false, AllHold = true;
  ForEachCondition(Trigger, *Instance, [&](bool Holds) {
    Recognised = true;
    AllHold = Holds;
    return Holds;  // the first failing condition decides
  });
  return Recognised && AllHold;
}

std::optional<bool> EffectTriggerState(std::string_view Trigger, const TkoPersistent* Instance,
                                       std::string_view PropertyName) {
  if (!Applies(Trigger, Instance, PropertyName)) return std::nullopt;
  bool Last = false;
  ForEachCondition(Trigger, *Instance, [&](bool Holds) {
    Last = Holds;
    return true;
  });
  return Last;
}

}  // namespace ko
