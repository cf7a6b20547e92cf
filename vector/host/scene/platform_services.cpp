// SPDX-License-Identifier: MIT
#include "vector/host/scene/platform_services.h"

#include <clocale>

#include "vector/core/base/unicode.h"

namespace ko {

namespace {
TkoPlatformServices* Installed = nullptr;
}

TkoPlatformServices* GetPlatformServices() { return Installed; }
void SetPlatformServices(TkoPlatformServices* Services) { Installed = Services; }

char16_t TkoPlatformServices::GetDecimalSeparator() {
  const std::lconv* Conventions = std::localeconv();
  const std::u16string Point = Conventions && Conventions->decimal_point ? Utf8ToWide(Conventions->decimal_point) : u"";
  return Point.size() == 1 ? Point[0] : u'.';
}

int32_t DragThreshold() {
  TkoPlatformServices* Services = GetPlatformServices();
  return Services ? Services->GetDragThreshold() : TkoPlatformServices::DefaultDragThreshold;
}

std::vector<std::pair<std::string, std::string>> ParseDialogFilter(const std::string& Filter) {
  std::vector<std::string> Parts;
  size_t Start = 0;
  while (Start <= Filter.size()) {
    const size_t Bar = Filter.find('|', Start);
    Parts.push_back(Filter.substr(Start, Bar == std::string::npos ? std::string::npos : Bar - Start));
    if (Bar == std::string::npos) break;
    Start = Bar + 1;
  }
  std::vector<std::pair<std::string, std::string>> Result;
  // A name without patterns is left out.
  for (size_t I = 0; I + 1 < Parts.size(); I += 2)
    if (!Parts[I + 1].empty()) Result.emplace_back(Parts[I], Parts[I + 1]);
  return Result;
}

}  // namespace ko
