// SPDX-License-Identifier: MIT
// The splitter in a real window on the X server, dragged with xdotool's mouse.
#include <string>

#include "tests/platform/window/window_test_support.h"
#include "tests/support/test_fonts.h"
#include "vector/controls/layouts/layout.h"
#include "vector/controls/layouts/splitter.h"
#include "vector/controls/library_startup.h"

namespace ko::window_test {
namespace {

class SplitterWindowTest : public WindowFixture {
 protected:
  void SetUp() override {
    UseTestFonts();
    StartVectorLibrary();
    WindowFixture::SetUp();
  }
  void TearDown() override {
    WindowFixture::TearDown();
    StopVectorLibrary();
  }
};

TEST_F(SplitterWindowTest, DraggingTheSplitterWidensThePanelBesideIt) {
  auto* Frame = new TkoLayout(nullptr);
  Frame->SetBounds(0, 0, 400, 300);
  Frame->SetParent(Root);
  auto* Panel = new TkoLayout(nullptr);
  Panel->SetParent(Frame);
  Panel->SetWidth(100);
  Panel->SetAlign(TkoAlign::maLeft);
  auto* Splitter = new TkoSplitter(nullptr);
  Splitter->SetParent(Frame);
  Splitter->SetMinSize(40);
  auto* Rest = new TkoLayout(nullptr);
  Rest->SetParent(Frame);
  Rest->SetAlign(TkoAlign::maClient);
  Splitter->ApplyResource();
  Frame->Repaint();
  ASSERT_TRUE(WaitForFrame(*Control));
  ASSERT_FLOAT_EQ(Splitter->GetPositionPoint().X, 100);
  const std::string X = std::to_string(ScreenX(102)), Y = std::to_string(ScreenY(150));
  // Right in steps, then past the left limit, then back a little.
  ASSERT_TRUE(Xdotool(
      {"mousemove", X,         Y,   "sleep", "0.1", "mousedown",          "1",  "sleep", "0.1", "mousemove_relative",
       "--",        "30",      "0", "sleep", "0.1", "mousemove_relative", "--", "30",    "0",   "sleep",
       "0.1",       "mouseup", "1"}));
  ASSERT_TRUE(PumpUntil([&] { return Panel->GetWidth() == 160; }, 2000)) << Panel->GetWidth();
  EXPECT_FLOAT_EQ(Splitter->GetPositionPoint().X, 160);
  EXPECT_FLOAT_EQ(Rest->GetWidth(), 400 - 165);
  const std::string X2 = std::to_string(ScreenX(162));
  ASSERT_TRUE(Xdotool(
      {"mousemove", X2,        Y,   "sleep", "0.1", "mousedown",          "1",  "sleep", "0.1", "mousemove_relative",
       "--",        "-200",    "0", "sleep", "0.1", "mousemove_relative", "--", "10",    "0",   "sleep",
       "0.1",       "mouseup", "1"}));
  ASSERT_TRUE(PumpUntil([&] { return Panel->GetWidth() == 40; }, 2000)) << Panel->GetWidth();
  // A fixed wait: the width must stay at the minimum, which no event shows.
  Pump(200);
  // The pointer came back 10 but is still left of where the minimum holds the splitter.
  EXPECT_FLOAT_EQ(Panel->GetWidth(), 40);
  TScreenshot Shot("splitter_drag");
}

}  // namespace
}  // namespace ko::window_test
