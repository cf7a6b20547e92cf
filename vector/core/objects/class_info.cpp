// SPDX-License-Identifier: MIT
#include "vector/core/objects/class_info.h"

namespace ko {

// The walk starts at this class itself, so every class inherits from itself.
bool TkoClassInfo::InheritsFrom(const TkoClassInfo& Other) const {
  for (const TkoClassInfo* C = this; C; C = C->Parent)
    if (C == &Other) return true;
  return false;
}

// Searching the class before its ancestors makes a redeclared property win over the base one of
// the same name.
const TkoPropInfo* TkoClassInfo::FindProperty(std::string_view PropName) const {
  for (const TkoClassInfo* C = this; C; C = C->Parent)
    for (const TkoPropInfo& P : C->Properties)
      if (SameText(P.Name, PropName)) return &P;
  return nullptr;
}

// For "Fill.Gradient.Points", "Fill" and "Gradient" must each be Object or Collection properties
// leading to non-null objects. "Points" is then looked up on the last of these and returned with
// it; any failed step gives an empty result.
TkoPropertyPath ResolvePropertyPath(TkoPersistent& Root, std::string_view Path) {
  TkoPersistent* Target = &Root;
  while (true) {
    const size_t Dot = Path.find('.');
    const TkoPropInfo* Prop = Target->GetClassInfo().FindProperty(Path.substr(0, Dot));
    if (!Prop) return {};
    if (Dot == std::string_view::npos) return {Target, Prop};
    // Only owned sub-objects are walked into; references to other components are not.
    if (Prop->Kind != TkoPropKind::Object && Prop->Kind != TkoPropKind::Collection) return {};
    // This goes through Get, so a part that its owner makes on first use is made by resolving a
    // path through it.
    Target = Prop->GetObject(*Target);
    if (!Target) return {};
    Path.remove_prefix(Dot + 1);
  }
}

}  // namespace ko
