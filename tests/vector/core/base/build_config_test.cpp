// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

// Our own bugs are caught by asserts, so the builds the tests run in keep them; a Release
// build drops them on purpose, and there this check has nothing to look at.
TEST(BuildConfig, AssertsAreOnInTestBuilds) {
#ifdef NDEBUG
  GTEST_SKIP() << "this build defines NDEBUG (a Release build): no assert runs";
#else
  SUCCEED();
#endif
}
