// SPDX-License-Identifier: MIT
// Start-up and shutdown of the drawing back end, its font families, and the table that
// maps Windows font families to installed ones.
#include "vector/host/canvas/drawing_backend.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "tests/support/recording_canvas.h"
#include "vector/core/objects/library_context.h"
#include "vector/host/canvas/cairo_canvas.h"
#include "vector/host/canvas/font_mapping.h"

namespace ko {
namespace {

TEST(DrawingBackend, StartingTwiceStartsOnce) {
  ASSERT_TRUE(DrawingBackendStarted());
  PangoFontMap* const FontMap = DrawingFontMap();
  StartDrawingBackend();
  EXPECT_EQ(DrawingFontMap(), FontMap);
}

TEST(DrawingBackend, StoppingTwiceStopsOnceAndItStartsAgain) {
  StopDrawingBackend();
  StopDrawingBackend();
  EXPECT_FALSE(DrawingBackendStarted());
  EXPECT_EQ(DrawingFontMap(), nullptr);
  TkoFontFamilyInfo Family;
  EXPECT_FALSE(FindFontFamily("DejaVu Sans", Family));
  EXPECT_FALSE(GenericSansSerifFamily(Family));
  StartDrawingBackend();
  EXPECT_TRUE(DrawingBackendStarted());
  EXPECT_TRUE(FindFontFamily("DejaVu Sans", Family));
}

TEST(DrawingBackend, StartMakesTheCairoCanvasTheDefaultUnlessOneIsInstalled) {
  const TkoCanvasClass* const Before = LibraryContext().Hooks.DefaultCanvasClass;
  StopDrawingBackend();
  LibraryContext().Hooks.DefaultCanvasClass = &TkoRecordingCanvas::CanvasClass;
  StartDrawingBackend();
  EXPECT_EQ(LibraryContext().Hooks.DefaultCanvasClass, &TkoRecordingCanvas::CanvasClass);
  LibraryContext().Hooks.DefaultCanvasClass = nullptr;
  StartDrawingBackend();  // already started: still installs the class
  EXPECT_EQ(LibraryContext().Hooks.DefaultCanvasClass, &TkoCanvasCairo::CanvasClass);
  LibraryContext().Hooks.DefaultCanvasClass = Before;
}

TEST(DrawingBackend, FontconfigIsPinnedToTheTestFonts) {
  EXPECT_STREQ(std::getenv("FONTCONFIG_FILE"), ZENTARO_TEST_DATA "/fonts/fonts.conf");
  TkoFontFamilyInfo Family;
  ASSERT_TRUE(GenericSansSerifFamily(Family));
  EXPECT_EQ(Family.Name, "DejaVu Sans");
}

TEST(DrawingBackend, FamiliesAreFoundInAnyCaseWithTheirFaces) {
  struct TCase {
    std::string Name;
    bool Found;
    std::string Family;
    unsigned Faces;  // bit 0 regular, 1 bold, 2 italic, 3 bold italic
  };
  const TCase Cases[] = {
      // The test fonts have all four faces, but for the math family.
      {"DejaVu Sans", true, "DejaVu Sans", 0x0F},
      {"dejavu serif", true, "DejaVu Serif", 0x0F},
      {"DEJAVU SANS MONO", true, "DejaVu Sans Mono", 0x0F},
      {"DejaVu Math TeX Gyre", true, "DejaVu Math TeX Gyre", 0x01},
      {"DejaVu Sans Condensed", false, "", 0},  // left out of the test fonts
      {"Tahoma", false, "", 0},                 // only through the mapping table
      {"", false, "", 0},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    TkoFontFamilyInfo Family;
    EXPECT_EQ(FindFontFamily(C.Name, Family), C.Found);
    if (!C.Found) continue;
    EXPECT_EQ(Family.Name, C.Family);
    EXPECT_EQ(Family.Faces, C.Faces);
  }
}

TEST(FontMapping, WindowsFamiliesMapToTheirDejaVuKindInAnyCase) {
  struct TCase {
    std::string Family, Installed;
  };
  const TCase Cases[] = {
      {"Tahoma", "DejaVu Sans"},           {"ARIAL", "DejaVu Sans"},
      {"Verdana", "DejaVu Sans"},          {"segoe ui", "DejaVu Sans"},
      {"Times New Roman", "DejaVu Serif"}, {"Georgia", "DejaVu Serif"},
      {"Courier New", "DejaVu Sans Mono"}, {"Consolas", "DejaVu Sans Mono"},
      {"Fira Sans", "Fira Sans"},  // not a Windows family: as it is
      {"Tahoma Bold", "Tahoma Bold"},      {"", ""},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Family);
    EXPECT_EQ(MapFontFamily(C.Family), C.Installed);
  }
}

}  // namespace
}  // namespace ko
