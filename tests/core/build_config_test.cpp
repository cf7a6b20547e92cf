// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

// Our own bugs are caught by asserts, so the builds the tests run in must keep them.
TEST(BuildConfig, AssertsAreOnInTestBuilds) {
#ifdef NDEBUG
  FAIL() << "this test build defines NDEBUG, so no assert runs";
#else
  SUCCEED();
#endif
}
