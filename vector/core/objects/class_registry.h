// SPDX-License-Identifier: MIT
// The registries of classes: by name, so streams create objects by class name, and by
// palette category, so the design menus offer them. Filled by explicit registration
// functions that the libraries' start-up calls.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ko {

struct TkoClassInfo;

// Registers a class for streaming; registering it again does nothing.
void RegisterClass(const TkoClassInfo& Class);
// Case-insensitive; nullptr for a class that was not registered.
const TkoClassInfo* FindClass(std::string_view Name);
// Every class registered for streaming, by name.
std::vector<const TkoClassInfo*> RegisteredClasses();

// Adds one (category, class) pair, replacing the class's earlier pair; the list stays
// sorted by category name without regard to case.
void RegisterObjectClass(const std::string& Category, const TkoClassInfo& Class);
// For each class in order: its category pair, then its streaming registration.
void RegisterObjectClasses(const std::string& Category, std::initializer_list<const TkoClassInfo*> Classes);
const std::vector<std::pair<std::string, const TkoClassInfo*>>& CategoryRegistry();

}  // namespace ko
