// SPDX-License-Identifier: MIT
#include "vector/core/values/image_filter.h"

#include "vector/core/objects/library_context.h"

namespace ko {

std::string TkoFilter::GetFileTypes() const { return {}; }

TkoPoint TkoFilter::GetImageSize(const std::string& /*FileName*/) const { return {}; }

std::unique_ptr<TkoFilter> CreateDefaultFilter() {
  // The hook is read on every call, so the class set at start-up applies; with none set, callers
  // receive nullptr and must handle it.
  const TkoFilterClass Class = LibraryContext().Hooks.DefaultFilterClass;
  return Class ? Class() : nullptr;
}

}  // namespace ko
