// SPDX-License-Identifier: MIT
#include "vector/host/scene/design/tab_order.h"

#include <algorithm>
#include <utility>

#include "vector/core/objects/object.h"
#include "vector/core/visual/visual_object.h"

namespace ko {

namespace {
// The editor lives in a function-local static, so it is built on first use and the setter and
// getter below always share that one instance.
TkoTabOrderEditor& Editor() {
  static TkoTabOrderEditor Value;
  return Value;
}
}  // namespace

std::vector<TkoTabOrderEntry> TabOrderEntries(TkoVisualObject& Selected) {
  std::vector<TkoTabOrderEntry> Entries;
  // Only a visual parent counts, so a selection whose parent is missing or not visual gets an
  // empty list.
  TkoVisualObject* Parent = Selected.GetParent() ? Selected.GetParent()->AsVisualObject() : nullptr;
  if (!Parent) return Entries;
  std::vector<TkoVisualObject*> List;
  Parent->GetTabOrderList(List, false);
  for (TkoVisualObject* Object : List)
    Entries.push_back({Object, Object->GetName().empty() ? std::string(Object->ClassName()) : Object->GetName()});
  return Entries;
}

int MoveInTabOrder(TkoVisualObject& Object, int Delta) {
  const int Order = Object.GetTabOrder();
  // A negative order is answered as it is, and nothing moves.
  if (Order < 0) return Order;
  // SetTabOrder keeps the index inside the list.
  Object.SetTabOrder(static_cast<int16_t>(std::max(0, Order + Delta)));
  // The order is read back instead of answering Order + Delta, because the set may have been held
  // at the list's end.
  return Object.GetTabOrder();
}

void SetTabOrderEditor(TkoTabOrderEditor Value) { Editor() = std::move(Value); }

const TkoTabOrderEditor& GetTabOrderEditor() { return Editor(); }

}  // namespace ko
