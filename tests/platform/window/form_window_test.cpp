// SPDX-License-Identifier: MIT
// Forms on the X server: a dialog-style form has the size it is given, and no form gets
// smaller than its minimum, not even when its size grip is dragged far past its corner.
#include <gtk/gtk.h>

#include "tests/platform/window/window_test_support.h"

namespace ko::window_test {
namespace {

struct TSizeCase {
  const char* Name;
  int32_t Width, Height;
};

class DialogFormTest : public ::testing::TestWithParam<TSizeCase> {
 protected:
  void SetUp() override {
    if (!Application()) GTEST_SKIP() << "no X display";
  }
};

TEST_P(DialogFormTest, HasTheSizeItIsGiven) {
  const TSizeCase& Size = GetParam();
  TkoForm Form;
  Form.SetBorderStyle(TkoBorderStyle::bsDialog);
  Form.SetBounds(150, 120, Size.Width, Size.Height);
  TkoOwned<TkoScene> Scene(new TkoScene(nullptr));
  TkoSceneControl Control(Scene.get());
  Form.SetControl(&Control);
  Form.Show();
  ASSERT_TRUE(PumpUntil([&] { return Control.GetPaintCount() > 0; }));
  const auto Sized = [&] {
    int W = 0, H = 0;
    gtk_window_get_size(GTK_WINDOW(Form.GetHandle()), &W, &H);
    return W == Size.Width && H == Size.Height && Scene->GetWidth() == Size.Width && Scene->GetHeight() == Size.Height;
  };
  EXPECT_TRUE(PumpUntil(Sized)) << Scene->GetWidth() << " x " << Scene->GetHeight();
  // Given another size later, it takes that one.
  Form.SetBounds(150, 120, Size.Height + 20, Size.Width + 10);
  EXPECT_TRUE(PumpUntil([&] { return Scene->GetWidth() == Size.Height + 20 && Scene->GetHeight() == Size.Width + 10; }))
      << Scene->GetWidth() << " x " << Scene->GetHeight();
}

INSTANTIATE_TEST_SUITE_P(Sizes, DialogFormTest,
                         ::testing::Values(TSizeCase{"Small", 120, 90}, TSizeCase{"Narrow", 60, 240},
                                           TSizeCase{"Large", 420, 310}),
                         [](const auto& Info) { return std::string(Info.param.Name); });

// An object the scene resizes its form with, as the styled size grip.
class TGrip : public scene_test::TLoggingObject, public ImuSizeGrip {
 public:
  using TLoggingObject::TLoggingObject;
};

using FormSizeWindowTest = WindowFixture;

TEST_F(FormSizeWindowTest, TheSizeGripStopsAtTheMinimumSize) {
  EXPECT_GE(Form->GetMinWidth(), 16);
  EXPECT_GE(Form->GetMinHeight(), 16);
  auto* Grip = new TGrip("grip", &Log);
  Grip->SetBounds(FormWidth - 16, FormHeight - 16, 16, 16);
  Grip->Color = 0xFF808080u;
  Grip->SetParent(Root);
  Grip->Repaint();
  ASSERT_TRUE(PumpUntil([&] { return Grip->Paints > 0; }));
  // Pressed on the grip and dragged far past the form's top-left corner.
  ASSERT_TRUE(Xdotool({"mousemove", std::to_string(ScreenX(FormWidth - 8)), std::to_string(ScreenY(FormHeight - 8)),
                       "mousedown", "1", "mousemove", "--sync", "300", "300", "mousemove", "--sync", "20", "20",
                       "mouseup", "1"}));
  // The window has its new size once the window system has told of it; the scene has it
  // from GTK's next layout, a step of the loop later.
  const auto AtMinimum = [&] {
    const TkoIntRect B = Form->GetBounds();
    return B.Right - B.Left == Form->GetMinWidth() && B.Bottom - B.Top == Form->GetMinHeight() &&
           Scene->GetWidth() == Form->GetMinWidth() && Scene->GetHeight() == Form->GetMinHeight();
  };
  EXPECT_TRUE(PumpUntil(AtMinimum)) << "form " << Form->GetBounds().Right - Form->GetBounds().Left << " wide, scene "
                                    << Scene->GetWidth() << " x " << Scene->GetHeight();
  // The program cannot make it smaller either, and a larger minimum grows it.
  Form->SetBounds(FormLeft, FormTop, 1, 1);
  Form->SetMinimumSize(120, 80);
  EXPECT_TRUE(PumpUntil([&] { return Scene->GetWidth() == 120 && Scene->GetHeight() == 80; }))
      << Scene->GetWidth() << " x " << Scene->GetHeight();
}

}  // namespace
}  // namespace ko::window_test
