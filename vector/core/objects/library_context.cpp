// SPDX-License-Identifier: MIT
#include "vector/core/objects/library_context.h"

#include <memory>

namespace ko {
namespace {
std::unique_ptr<TkoLibraryContext>& ContextSlot() {
  static std::unique_ptr<TkoLibraryContext> Slot;
  return Slot;
}
}  // namespace

TkoLibraryContext& LibraryContext() {
  auto& Slot = ContextSlot();
  if (!Slot) Slot = std::make_unique<TkoLibraryContext>();
  return *Slot;
}

void FinalizeVectorLibrary() { ContextSlot().reset(); }

}  // namespace ko
