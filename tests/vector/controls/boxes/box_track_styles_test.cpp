// SPDX-License-Identifier: MIT
// Every box and range control, HUD variants included, finds its entry in the default
// style, with the parts it binds.
#include <gtest/gtest.h>

#include <vector>

#include "tests/vector/controls/buttons/controls_test_support.h"
#include "vector/core/base/unicode.h"
#include "vector/core/controls/control.h"
#include "vector/core/objects/class_registry.h"

namespace ko::controls_test {
namespace {

using BoxTrackStyles = ControlsTest;

// Each class is found by name in the registry, created with no owner and placed, then its applied
// style is checked by name and by the parts it binds.
TEST_F(BoxTrackStyles, EveryClassFindsItsDefaultStyleWithItsParts) {
  struct Case {
    const char* Class;
    const char* Style;
    std::vector<const char*> Parts;
  };
  // Names are compared with SameText, so a style name spelled with capitals such as
  // CloseButtonStyle still matches; an empty parts list checks only the style itself.
  const Case Cases[] = {
      {"TkoCheckBox", "checkboxstyle", {"background", "checkmark", "text"}},
      {"TkoHudCheckBox", "hudcheckboxstyle", {"background", "checkmark", "text"}},
      {"TkoPathCheckBox", "pathcheckboxstyle", {"checkmark", "text"}},
      {"TkoRadioButton", "radiobuttonstyle", {"background", "checkmark", "text"}},
      {"TkoHudRadioButton", "hudradiobuttonstyle", {"background", "checkmark", "text"}},
      {"TkoGroupBox", "groupboxstyle", {"background", "text"}},
      {"TkoHudGroupBox", "hudgroupboxstyle", {"background", "text"}},
      {"TkoCloseButton", "CloseButtonStyle", {"background"}},
      {"TkoHudCloseButton", "hudCloseButtonStyle", {"background"}},
      {"TkoSizeGrip", "sizegripstyle", {}},
      {"TkoHudSizeGrip", "hudSizeGripStyle", {}},
      {"TkoTrack", "trackstyle", {"thumb"}},
      {"TkoHudTrack", "hudtrackstyle", {"thumb"}},
      {"TkoTrackBar", "trackbarstyle", {"background", "thumb"}},
      {"TkoHudTrackBar", "hudtrackbarstyle", {"background", "thumb"}},
      {"TkoScrollBar", "scrollbarstyle",
       {"background", "leftbutton", "rightbutton", "topbutton", "bottombutton", "htrack", "vtrack"}},
      {"TkoHudScrollBar", "hudscrollbarstyle", {"htrack", "vtrack"}},
      {"TkoProgressBar", "progressbarstyle", {"htrack", "hindicator", "vtrack", "vindicator"}},
  };
  for (const Case& C : Cases) {
    // Adds the class name to any failure inside this iteration, so a failing case names itself.
    SCOPED_TRACE(C.Class);
    const TkoClassInfo* Class = FindClass(C.Class);
    ASSERT_NE(Class, nullptr);
    // dynamic_cast gives null for a registered class that is not a control, which the assert below
    // reports.
    auto* Control = dynamic_cast<TkoControl*>(Class->Create(nullptr));
    ASSERT_NE(Control, nullptr);
    // A zero-size place is expected to be enough for the style to be applied.
    Place(*Control, 0, 0, 0, 0);
    ASSERT_NE(Control->AppliedStyle(), nullptr);
    // The actual style name is streamed into the failure message so a wrong match shows what was
    // found.
    EXPECT_TRUE(SameText(Control->AppliedStyle()->GetResourceName(), C.Style)) << Control->AppliedStyle()->GetResourceName();
    // EXPECT rather than ASSERT, so every missing part is reported, each by its name.
    for (const char* Part : C.Parts) EXPECT_NE(Control->AppliedStyle()->FindResource(Part), nullptr) << Part;
    TkoPersistent::Free(Control);
  }
}

}  // namespace
}  // namespace ko::controls_test
