// SPDX-License-Identifier: MIT
#include "vector/core/objects/class_registry.h"

#include <algorithm>

#include "vector/core/objects/class_info.h"
#include "vector/core/objects/library_context.h"

namespace ko {

void RegisterClass(const TkoClassInfo& Class) { LibraryContext().Classes.emplace(std::string(Class.Name), &Class); }

const TkoClassInfo* FindClass(std::string_view Name) {
  const auto& Classes = LibraryContext().Classes;
  const auto It = Classes.find(Name);
  return It == Classes.end() ? nullptr : It->second;
}

std::vector<const TkoClassInfo*> RegisteredClasses() {
  std::vector<const TkoClassInfo*> Result;
  for (const auto& [Name, Class] : LibraryContext().Classes) Result.push_back(Class);
  return Result;
}

void RegisterObjectClass(const std::string& Category, const TkoClassInfo& Class) {
  auto& Categories = LibraryContext().Categories;
  // One pair per class, however often it is registered.
  std::erase_if(Categories, [&](const auto& Pair) { return Pair.second == &Class; });
  // Inserted in front, then sorted by category only: the order within one category
  // is not kept, as with the registry this stands in for.
  Categories.insert(Categories.begin(), {Category, &Class});
  std::stable_sort(Categories.begin(), Categories.end(),
                   [](const auto& A, const auto& B) { return TkoTextLess()(A.first, B.first); });
}

void RegisterObjectClasses(const std::string& Category, std::initializer_list<const TkoClassInfo*> Classes) {
  for (const TkoClassInfo* Class : Classes) {
    RegisterObjectClass(Category, *Class);
    RegisterClass(*Class);
  }
}

const std::vector<std::pair<std::string, const TkoClassInfo*>>& CategoryRegistry() {
  return LibraryContext().Categories;
}

}  // namespace ko
