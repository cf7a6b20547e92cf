// SPDX-License-Identifier: MIT
// Pixel checks the colour control tests share: the scene's back buffer probed with a
// tolerance, and saved under build/screenshots/colors/ to look at.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "vector/core/base/color.h"
#include "vector/core/values/bitmap.h"
#include "vector/host/scene/scene.h"

namespace ko::controls_test {

// The back buffer's pixel at the scene point (X, Y), premultiplied.
inline uint32_t PixelAt(TkoScene& Scene, float X, float Y) {
  return Scene.GetBackBuffer().GetScanline(static_cast<int>(Y))[static_cast<int>(X)];
}

// Each channel of Actual within Tolerance of Expected.
inline testing::AssertionResult NearColor(uint32_t Actual, uint32_t Expected, int Tolerance = 2) {
  for (int Shift = 0; Shift < 32; Shift += 8) {
    const int A = static_cast<int>((Actual >> Shift) & 0xFF), E = static_cast<int>((Expected >> Shift) & 0xFF);
    if (std::abs(A - E) > Tolerance)
      return testing::AssertionFailure() << ColorToText(Actual) << " is not near " << ColorToText(Expected);
  }
  return testing::AssertionSuccess();
}

inline void SavePicture(TkoScene& Scene, const std::string& Name) {
  const std::filesystem::path Folder = std::filesystem::path(ZENTARO_BINARY_DIR) / "screenshots" / "colors";
  std::filesystem::create_directories(Folder);
  EXPECT_TRUE(Scene.GetBackBuffer().SaveToFile((Folder / Name).string()));
}

}  // namespace ko::controls_test
