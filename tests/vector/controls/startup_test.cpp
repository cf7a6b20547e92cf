// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <set>
#include <string>

#include "tests/support/recording_canvas.h"
#include "tests/support/test_fonts.h"
#include "vector/controls/library_startup.h"
#include "vector/core/controls/control.h"
#include "vector/core/objects/class_registry.h"
#include "vector/core/objects/library_context.h"
#include "vector/host/canvas/cairo_canvas.h"
#include "vector/host/codec/image_codec.h"

namespace ko {
namespace {

// Each test starts the library itself. The fixture installs the test fonts first and stops the
// library afterwards, so a test that fails partway still leaves the next one starting from
// scratch.
class LibraryStartup : public testing::Test {
 protected:
  void SetUp() override { UseTestFonts(); }
  void TearDown() override { StopVectorLibrary(); }
};

// Groups the category registry by category name. Names go into a set, so a class registered twice
// under one category shows up once.
std::map<std::string, std::set<std::string>> Palette() {
  std::map<std::string, std::set<std::string>> Result;
  for (const auto& [Category, Class] : CategoryRegistry()) Result[Category].insert(std::string(Class->Name));
  return Result;
}

TEST_F(LibraryStartup, RegistersEveryClassByNameAndThePaletteByCategory) {
  StartVectorLibrary();
  // These are core class names that must be findable by name once start-up has run, whether or not
  // they belong to any palette category.
  for (const char* Name : {"TkoWideStrings", "TkoWideStringList", "TkoBitmap", "TkoPathData", "TkoBrush", "TkoBounds",
                           "TkoPosition", "TkoGradient", "TkoGradientPoints", "TkoGradientPoint", "TkoVisual",
                           "TkoResources", "TkoObject", "TkoContent", "TkoControl", "TkoCustomScene", "TkoLang"})
    EXPECT_NE(FindClass(Name), nullptr) << Name;
  const auto P = Palette();
  // The categories of the classes that exist so far.
  EXPECT_EQ(P.at("Resources"), (std::set<std::string>{"TkoBrushObject"}));
  EXPECT_EQ(P.at("Layout"), (std::set<std::string>{"TkoFrame", "TkoLayout", "TkoScaledLayout", "TkoGridLayout"}));
  EXPECT_EQ(P.at("Popup"), (std::set<std::string>{"TkoPopup", "TkoMessagePopup"}));
  EXPECT_EQ(P.at("Windows"),
            (std::set<std::string>{"TkoBackground", "TkoCloseButton", "TkoSizeGrip", "TkoWindow", "TkoLayerWindow"}));
  // These categories are checked by count only, so renaming a class inside one still passes as
  // long as the count stays the same.
  EXPECT_EQ(P.at("Animations").size(), 9u);
  EXPECT_EQ(P.at("Effects").size(), 6u);
  EXPECT_EQ(P.at("Shapes").size(), 14u);
  EXPECT_EQ(P.at("Design"),
            (std::set<std::string>{"TkoSelection", "TkoSelectionPoint", "TkoDesignFrame", "TkoInspector"}));
  // Cross-checks the two registries: every class in the palette must also be registered by name.
  for (const auto& [Category, Classes] : P)
    for (const std::string& Name : Classes) EXPECT_NE(FindClass(Name), nullptr) << Category << ": " << Name;
  // Every categorised class can be made from a stream by its name.
  for (const auto& [Category, Class] : CategoryRegistry()) EXPECT_TRUE(Class->Create) << Class->Name;
}

TEST_F(LibraryStartup, ChoosesTheCairoCanvasAndTheImageCodec) {
  StartVectorLibrary();
  // With nothing installed beforehand, start-up fills the hooks with the Cairo canvas class, the
  // image codec factory and the control class info.
  EXPECT_EQ(LibraryContext().Hooks.DefaultCanvasClass, &TkoCanvasCairo::CanvasClass);
  EXPECT_EQ(LibraryContext().Hooks.DefaultFilterClass, &TkoImageCodec::Create);
  EXPECT_EQ(LibraryContext().Hooks.ControlClass, &TkoControl::ClassInfo);
  ASSERT_NE(LibraryContext().Hooks.FindResourceData, nullptr);
  // The resource lookup hook must return data for the default style's name.
  EXPECT_FALSE(LibraryContext().Hooks.FindResourceData("defaultkostyle").empty());
}

TEST_F(LibraryStartup, KeepsACanvasClassInstalledBeforeIt) {
  // A canvas class already in the hook before start-up must not be overwritten.
  LibraryContext().Hooks.DefaultCanvasClass = &TkoRecordingCanvas::CanvasClass;
  StartVectorLibrary();
  EXPECT_EQ(LibraryContext().Hooks.DefaultCanvasClass, &TkoRecordingCanvas::CanvasClass);
}

TEST_F(LibraryStartup, ShutdownFreesTheDefaultStyleAndEverythingElse) {
  StartVectorLibrary();
  // Loading the default style puts objects into the global list, which shutdown must then free.
  ASSERT_NE(LoadDefaultStyle(), nullptr);
  EXPECT_FALSE(LibraryContext().GlobalObjects.Empty());
  StopVectorLibrary();
  // A fresh context: nothing registered, nothing loaded (LeakSanitizer checks the rest).
  EXPECT_EQ(DefaultStyle(), nullptr);
  EXPECT_TRUE(LibraryContext().Classes.empty());
  EXPECT_TRUE(LibraryContext().GlobalObjects.Empty());
  // Start-up runs again after a shutdown.
  StartVectorLibrary();
  EXPECT_NE(FindClass("TkoLayout"), nullptr);
}

TEST_F(LibraryStartup, ShutdownWithNothingUsedFreesNothingTwice) {
  // Stopping twice, and once more in TearDown, must not free anything twice; the test passes if
  // nothing crashes or is reported.
  StartVectorLibrary();
  StopVectorLibrary();
  StopVectorLibrary();
}

}  // namespace
}  // namespace ko
