// SPDX-License-Identifier: MIT
// What the translation tests share: environment variables set for one test.
#pragma once

#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace ko::lang_test {

// Sets the variables and puts the previous values back when it goes.
class TScopedEnvironment {
 public:
  explicit TScopedEnvironment(const std::vector<std::pair<std::string, std::string>>& Values) {
    for (const auto& [Name, Value] : Values) {
      const char* Old = std::getenv(Name.c_str());
      Saved_.emplace_back(Name, Old ? std::optional<std::string>(Old) : std::nullopt);
      setenv(Name.c_str(), Value.c_str(), 1);
    }
  }
  ~TScopedEnvironment() {
    for (const auto& [Name, Value] : Saved_)
      if (Value)
        setenv(Name.c_str(), Value->c_str(), 1);
      else
        unsetenv(Name.c_str());
  }
  TScopedEnvironment(const TScopedEnvironment&) = delete;
  TScopedEnvironment& operator=(const TScopedEnvironment&) = delete;

 private:
  std::vector<std::pair<std::string, std::optional<std::string>>> Saved_;
};

}  // namespace ko::lang_test
