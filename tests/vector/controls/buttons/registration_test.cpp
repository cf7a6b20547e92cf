// SPDX-License-Identifier: MIT
// Every label, panel, bar and button class: registered by name and under its palette
// category, styled by the default style with the parts it binds, and streamed without
// loss.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/vector/controls/buttons/controls_test_support.h"
#include "tests/support/class_round_trip.h"
#include "vector/core/controls/control.h"
#include "vector/core/objects/class_registry.h"
#include "vector/core/objects/library_context.h"

namespace ko::controls_test {
namespace {

using Registration = ControlsTest;

struct ClassCase {
  const char* Class;
  const char* Category;  // "" for none
  const char* Style;     // the default style entry the class finds
  std::vector<const char*> Parts;
};

const std::vector<ClassCase>& Classes() {
  static const std::vector<ClassCase> Cases = {
      {"TkoLabel", "Controls", "labelstyle", {"text"}},
      {"TkoValueLabel", "Controls", "valuelabelstyle", {"text"}},
      {"TkoHudLabel", "HUD", "hudlabelstyle", {"text"}},
      {"TkoPanel", "Controls", "panelstyle", {}},
      {"TkoHudPanel", "HUD", "hudpanelstyle", {}},
      {"TkoToolBar", "Tool and Status", "toolbarstyle", {}},
      {"TkoStatusBar", "Tool and Status", "statusbarstyle", {"sizegrip"}},
      {"TkoHudStatusBar", "HUD", "hudstatusbarstyle", {"sizegrip"}},
      {"TkoSelectionItem", "", "selectionitemstyle", {}},
      {"TkoButton", "Buttons", "buttonstyle", {"background", "text"}},
      {"TkoRoundButton", "Buttons", "roundbuttonstyle", {"background", "text"}},
      {"TkoCircleButton", "Buttons", "circlebuttonstyle", {"background", "text"}},
      {"TkoPopupButton", "Buttons", "popupbuttonstyle", {"background", "text"}},
      {"TkoBitmapButton", "Buttons", "bitmapbuttonstyle", {"background", "text", "image"}},
      {"TkoPathButton", "Buttons", "pathbuttonstyle", {"background", "text", "pathowner", "path"}},
      {"TkoSpeedButton", "Buttons", "speedbuttonstyle", {"background", "text"}},
      {"TkoColorButton", "Buttons", "colorbuttonstyle", {"background", "fill"}},
      {"TkoCornerButton", "Buttons", "cornerbuttonstyle", {"background", "text"}},
      {"TkoToolButton", "Tool and Status", "toolbuttonstyle", {"text", "image"}},
      {"TkoToolPathButton", "Tool and Status", "toolpathbuttonstyle", {"text", "pathowner", "path"}},
      {"TkoHudButton", "HUD", "hudbuttonstyle", {"background", "text"}},
      {"TkoHudRoundButton", "HUD", "hudroundbuttonstyle", {"background", "text"}},
      {"TkoHudCornerButton", "HUD", "hudcornerbuttonstyle", {"background", "text"}},
      // No HUD entry: the parent class's style serves.
      {"TkoHudSpeedButton", "HUD", "speedbuttonstyle", {"background", "text"}},
  };
  return Cases;
}

std::string CategoryOf(const TkoClassInfo& Class) {
  for (const auto& [Category, Registered] : CategoryRegistry())
    if (Registered == &Class) return Category;
  return "";
}

TEST_F(Registration, EveryClassFindsItsDefaultStyleWithThePartsItBinds) {
  float Y = 0;
  for (const ClassCase& C : Classes()) {
    SCOPED_TRACE(C.Class);
    const TkoClassInfo* Class = FindClass(C.Class);
    ASSERT_NE(Class, nullptr);
    EXPECT_EQ(CategoryOf(*Class), C.Category);
    auto* Control = dynamic_cast<TkoControl*>(Class->Create(nullptr));
    ASSERT_NE(Control, nullptr);
    Place(*Control, 0, Y += 2, 0, 0);
    ASSERT_NE(Control->AppliedStyle(), nullptr);
    EXPECT_EQ(Control->AppliedStyle()->GetResourceName(), C.Style);
    for (const char* Part : C.Parts) EXPECT_NE(Control->FindResource(Part), nullptr) << Part;
  }
}

TEST_F(Registration, EveryClassRoundTripsItsPublishedProperties) {
  // With a codec the placeholder pictures of bitmap buttons are written, as the image
  // shape's are; the check is about the published properties.
  LibraryContext().Hooks.DefaultFilterClass = nullptr;
  for (const ClassCase& C : Classes()) {
    SCOPED_TRACE(C.Class);
    ExpectPublishedPropertiesRoundTrip(*FindClass(C.Class));
  }
}

}  // namespace
}  // namespace ko::controls_test
