// SPDX-License-Identifier: MIT
// The fonts every test draws with: the fixed set in tests/data/fonts, so text measures the
// same on every machine, with fontconfig's cache in the build folder.
#pragma once

#include <cstdlib>

namespace ko {

inline void UseTestFonts() {
  setenv("FONTCONFIG_FILE", ZENTARO_TEST_DATA "/fonts/fonts.conf", 1);
  setenv("XDG_CACHE_HOME", ZENTARO_BINARY_DIR "/cache", 1);
}

}  // namespace ko
