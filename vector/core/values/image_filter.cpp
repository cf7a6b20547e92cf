// SPDX-License-Identifier: MIT
#include "vector/core/values/image_filter.h"

namespace ko {

TkoFilterClass DefaultFilterClass = nullptr;

std::string TkoFilter::GetFileTypes() const { return {}; }

TkoPoint TkoFilter::GetImageSize(const std::string& /*FileName*/) const { return {}; }

std::unique_ptr<TkoFilter> CreateDefaultFilter() {
  if (!DefaultFilterClass) return nullptr;
  return DefaultFilterClass();
}

}  // namespace ko
