// SPDX-License-Identifier: MIT
// TkoTempFolder: a fresh empty folder under the test temp dir, removed with everything
// in it when the fixture goes. Tests that write files derive from it.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ko {

class TkoTempFolder : public testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  std::string Path(const std::string& Name) const { return Folder_ + "/" + Name; }
  // Names in the folder, so a leftover temporary file shows.
  std::vector<std::string> Entries() const;

  std::string Folder_;
};

}  // namespace ko
