// SPDX-License-Identifier: MIT
// The default look's states on a scene in a fake window: disabled controls fade, and a
// focused HUD control shows a ring in the one accent colour over a bright backdrop.
// Pictures in build/screenshots/look/.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <utility>

#include "tests/vector/controls/buttons/controls_test_support.h"
#include "vector/core/animation/animation.h"
#include "vector/core/objects/class_registry.h"
#include "vector/core/values/bitmap.h"
#include "vector/host/shapes/rectangles.h"

namespace ko::controls_test {
namespace {

using Look = ControlsTest;

TkoControl* MakeControl(const char* ClassName) {
  const TkoClassInfo* Class = FindClass(ClassName);
  if (!Class || !Class->Create) return nullptr;
  return dynamic_cast<TkoControl*>(Class->Create(nullptr));
}

// The animation of the control's style that Trigger starts, if any.
TkoAnimation* StyleAnimation(TkoControl& Control, const std::string& Trigger) {
  TkoVisualObject* Style = Control.AppliedStyle();
  for (int I = 0; Style && I < Style->GetChildrenCount(); ++I)
    if (auto* A = dynamic_cast<TkoAnimation*>(Style->GetChild(I)); A && A->GetTrigger() == Trigger) return A;
  return nullptr;
}

// The pixels in and up to 4 pixels around the control where red stands well above blue.
int AmberPixels(const TkoBitmap& Picture, TkoControl& Control) {
  const TkoRect R = Control.GetAbsoluteRect();
  int Count = 0;
  for (int Y = std::max(0, static_cast<int>(R.Top) - 4);
       Y < std::min(Picture.GetHeight(), static_cast<int>(R.Bottom) + 4); ++Y)
    for (int X = std::max(0, static_cast<int>(R.Left) - 4);
         X < std::min(Picture.GetWidth(), static_cast<int>(R.Right) + 4); ++X) {
      const uint32_t P = Picture.GetScanline(Y)[X];
      Count += static_cast<int>((P >> 16) & 0xFF) - static_cast<int>(P & 0xFF) > 24;
    }
  return Count;
}

std::filesystem::path Pictures() {
  const std::filesystem::path Folder = std::filesystem::path(ZENTARO_BINARY_DIR) / "screenshots" / "look";
  std::filesystem::create_directories(Folder);
  return Folder;
}

TEST_F(Look, DisabledEditorsBoxesAndPicturesFadeAsButtonsDo) {
  const char* const Classes[] = {"TkoTextBox",      "TkoRoundTextBox", "TkoHudTextBox",   "TkoNumberBox",
                                 "TkoHudNumberBox", "TkoMemo",         "TkoHudMemo",      "TkoCheckBox",
                                 "TkoHudCheckBox",  "TkoRadioButton",  "TkoPathCheckBox", "TkoComboBox",
                                 "TkoHudComboBox",  "TkoPopupBox",     "TkoHudPopupBox",  "TkoImageControl"};
  for (const char* Name : Classes) {
    SCOPED_TRACE(Name);
    TkoControl* Control = MakeControl(Name);
    ASSERT_NE(Control, nullptr);
    Place(*Control, 10, 10, 120, 30);
    ASSERT_NE(Control->AppliedStyle(), nullptr);
    Control->SetEnabled(false);
    Window->Paint();  // the look follows when the control is painted
    TkoAnimation* Fade = StyleAnimation(*Control, "IsEnabled=false");
    ASSERT_NE(Fade, nullptr) << "a disabled control must look disabled";
    EXPECT_TRUE(Fade->GetRunning());
    Fade->Stop();
    EXPECT_FLOAT_EQ(Control->AppliedStyle()->GetOpacity(), 0.45f);
    Control->SetEnabled(true);
    Window->Paint();
    TkoAnimation* Back = StyleAnimation(*Control, "IsEnabled=true");
    ASSERT_NE(Back, nullptr);
    Back->Stop();
    EXPECT_FLOAT_EQ(Control->AppliedStyle()->GetOpacity(), 1.f);
    TkoPersistent::Free(Control);
  }
}

TEST_F(Look, AFocusedHudControlShowsAnAccentRingOverABrightBackdrop) {
  const char* const Classes[] = {"TkoHudButton",   "TkoHudRoundButton", "TkoHudCornerButton",
                                 "TkoHudCheckBox", "TkoHudRadioButton", "TkoHudTrackBar",
                                 "TkoHudTextBox",  "TkoHudComboBox",    "TkoHudPopupBox"};
  // The bright picture HUD controls are made to float over.
  auto* Backdrop = new TkoRectangle(nullptr);
  Backdrop->SetParent(Root);
  Backdrop->SetBounds(0, 0, 300, 200);
  Backdrop->GetFill()->SetColor("#FFD8D8D8");
  Backdrop->GetStroke()->SetStyle(TkoBrushStyle::muBrushNone);
  for (const char* Name : Classes) {
    SCOPED_TRACE(Name);
    TkoControl* Control = MakeControl(Name);
    ASSERT_NE(Control, nullptr);
    Place(*Control, 60, 60, 120, 24);
    Window->Paint();
    const int Before = AmberPixels(Scene->GetBackBuffer(), *Control);
    Control->SetFocus();
    ASSERT_TRUE(Control->GetIsFocused());
    Window->Paint();
    const TkoBitmap& Picture = Scene->GetBackBuffer();
    EXPECT_TRUE(Picture.SaveToFile((Pictures() / (std::string(Name) + "_focused.png")).string()));
    // Around the control the ring tints the grey backdrop amber.
    EXPECT_GE(AmberPixels(Picture, *Control) - Before, 40) << "the focus ring is not to be seen";
    TkoPersistent::Free(Control);
  }
}

}  // namespace
}  // namespace ko::controls_test
