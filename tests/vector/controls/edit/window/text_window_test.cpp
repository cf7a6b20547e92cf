// SPDX-License-Identifier: MIT
// A text box in a real window on the X server, typed into with xdotool: text through
// GTK's input method (a dead key composing, other scripts), editing keys, and the
// desktop clipboard.
#include <gtk/gtk.h>

#include <cstdlib>

#include "tests/platform/window/spare_keys.h"
#include "tests/platform/window/window_test_support.h"
#include "tests/support/test_fonts.h"
#include "vector/controls/edit/text_box.h"
#include "vector/controls/library_startup.h"
#include "vector/core/base/unicode.h"
#include "vector/host/scene/platform_services.h"

namespace ko::window_test {
namespace {

class TextWindowTest : public WindowFixture {
 protected:
  void SetUp() override {
    UseTestFonts();
    // GTK's own input method, whatever the desktop runs, so the composition is known.
    g_setenv("GTK_IM_MODULE", "gtk-im-context-simple", TRUE);
    StartVectorLibrary();
    WindowFixture::SetUp();
  }
  void TearDown() override {
    WindowFixture::TearDown();
    StopVectorLibrary();
  }
};

TEST_F(TextWindowTest, TypedComposedAndEditedTextReachesTheBoxAndTheClipboard) {
  auto* Box = new TkoTextBox(nullptr);
  Box->SetBounds(20, 20, 240, 28);
  Box->SetParent(Root);
  Box->ApplyResource();
  Box->Repaint();
  ASSERT_TRUE(Xdotool({"mousemove", std::to_string(ScreenX(60)), std::to_string(ScreenY(34)), "click", "1"}));
  ASSERT_TRUE(PumpUntil([&] { return Box->GetIsFocused(); }));
  // "Grüße", a dead acute composing "é", "日本" through spare key codes, one Backspace.
  // The keys the keyboard lacks are bound before typing; each step waits for its text.
  {
    const TSpareKeys Spare({"udiaeresis", "ssharp", "dead_acute", "U65E5", "U672C"});
    ASSERT_TRUE(Spare.Ready());
    ASSERT_TRUE(Xdotool({"type", "--delay", "80",
                         "Gr\xC3\xBC\xC3\x9F"
                         "e"}));
    ASSERT_TRUE(PumpUntil([&] { return Box->GetText() == u"Grüße"; })) << WideToUtf8(Box->GetText());
    ASSERT_TRUE(Xdotool({"key", "--delay", "80", "dead_acute", "e"}));
    ASSERT_TRUE(PumpUntil([&] { return Box->GetText() == u"Grüßeé"; })) << WideToUtf8(Box->GetText());
    ASSERT_TRUE(Xdotool({"type", "--delay", "80", "\xE6\x97\xA5\xE6\x9C\xAC"}));
    ASSERT_TRUE(PumpUntil([&] { return Box->GetText() == u"Grüßeé日本"; })) << WideToUtf8(Box->GetText());
  }
  ASSERT_TRUE(Xdotool({"key", "BackSpace"}));
  ASSERT_TRUE(PumpUntil([&] { return Box->GetText() == u"Grüßeé日"; })) << WideToUtf8(Box->GetText());
  EXPECT_EQ(Box->GetCaretIndex(), 7);
  // Ctrl+A and Ctrl+C put the text on the desktop's clipboard.
  ASSERT_TRUE(Xdotool({"key", "--delay", "80", "ctrl+a", "ctrl+c"}));
  ASSERT_TRUE(PumpUntil([&] { return GetPlatformServices()->GetClipboardText() == u"Grüßeé日"; }));
  TScreenshot Shot("text/text_box_window");
}

}  // namespace
}  // namespace ko::window_test
