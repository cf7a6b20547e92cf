// SPDX-License-Identifier: MIT
// The 2D drawing back end started for a whole test program, with fontconfig pinned to the
// DejaVu fonts of tests/data/fonts. Fontconfig reads FONTCONFIG_FILE when Pango first asks
// it, so the variables are set before the back end starts; listing the tests starts
// nothing. A program registers it once:
//   testing::AddGlobalTestEnvironment(new TDrawingBackendEnvironment);
// It links vector_host.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>

#include "tests/support/test_fonts.h"
#include "vector/host/canvas/drawing_backend.h"

namespace ko {

class TDrawingBackendEnvironment : public testing::Environment {
 public:
  void SetUp() override {
    UseTestFonts();
    StartDrawingBackend();
  }
  void TearDown() override { StopDrawingBackend(); }
};

}  // namespace ko
