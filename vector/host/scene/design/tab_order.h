// SPDX-License-Identifier: MIT
// The tab-order editor's model: the selection and its siblings in their parent's tab
// order, each with the caption its entry shows, and moving one entry up or down. The
// platform renders it as a small modal window (platform/design_menu.h) and installs it
// as the editor the design menu's "Tab Order..." opens.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace ko {

class TkoVisualObject;

struct TkoTabOrderEntry {
  TkoVisualObject* Object;
  std::string Caption;  // the object's name, or its class name when it has none
};

// Empty when Selected has no visual parent.
std::vector<TkoTabOrderEntry> TabOrderEntries(TkoVisualObject& Selected);
// Moves Object one place earlier (Delta -1) or later (+1), kept inside the list; answers
// its index afterwards.
int MoveInTabOrder(TkoVisualObject& Object, int Delta);

using TkoTabOrderEditor = std::function<void(TkoVisualObject& Selected)>;
void SetTabOrderEditor(TkoTabOrderEditor Editor);
const TkoTabOrderEditor& GetTabOrderEditor();

}  // namespace ko
