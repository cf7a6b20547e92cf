// SPDX-License-Identifier: MIT
#include "tests/support/temp_folder.h"

#include <stdlib.h>

#include <filesystem>

namespace ko {

void TkoTempFolder::SetUp() {
  // mkdtemp fills in the six trailing X characters in place and creates the folder; a null result
  // fails the fixture before Folder_ is set.
  std::string Template = testing::TempDir() + "zentaro_XXXXXX";
  ASSERT_NE(mkdtemp(Template.data()), nullptr);
  Folder_ = Template;
}

void TkoTempFolder::TearDown() {
  // Errors are ignored, so teardown does not throw.
  std::error_code Ignored;
  std::filesystem::remove_all(Folder_, Ignored);
}

std::vector<std::string> TkoTempFolder::Entries() const {
  std::vector<std::string> Names;
  // Only file names are kept, in the iterator's order, which is unspecified.
  for (const auto& Entry : std::filesystem::directory_iterator(Folder_)) Names.push_back(Entry.path().filename());
  return Names;
}

}  // namespace ko
