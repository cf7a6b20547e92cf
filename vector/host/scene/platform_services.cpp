// SPDX-License-Identifier: MIT
#include "vector/host/scene/platform_services.h"

namespace ko {

namespace {
TkoPlatformServices* Installed = nullptr;
}

TkoPlatformServices* GetPlatformServices() { return Installed; }
void SetPlatformServices(TkoPlatformServices* Services) { Installed = Services; }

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
