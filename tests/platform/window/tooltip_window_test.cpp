// SPDX-License-Identifier: MIT
// The scene host's tooltips in a real window under real pointer motion from xdotool: the
// tooltip GTK shows for an object's hint follows the pointer to the next hinted object.
#include <algorithm>

#include "tests/platform/window/window_test_support.h"
#include "vector/core/base/unicode.h"

namespace ko::window_test {
namespace {

using TooltipWindowTest = WindowFixture;

std::string Num(int Value) { return std::to_string(Value); }

bool Shows(const TkoIntRect& R) { return R.Right > R.Left && R.Bottom > R.Top; }

TEST_F(TooltipWindowTest, TheTooltipFollowsThePointerToTheNextHintedObject) {
  struct TCase {
    const char* Name;
    std::string Hint;
    float Left, Top;
  };
  const TCase Cases[] = {{"a", "The first shape", 40, 40}, {"b", "The second shape", 220, 150}};
  std::vector<scene_test::TLoggingObject*> Objects;
  for (const TCase& C : Cases) {
    scene_test::TLoggingObject* Object = Add(C.Name, C.Left, C.Top, 100, 60, 0xFF4080C0u);
    Object->SetHint(Utf8ToWide(C.Hint));
    Object->SetShowHint(true);
    Objects.push_back(Object);
  }
  ASSERT_TRUE(Xdotool({"mousemove", Num(ScreenX(1)), Num(ScreenY(1))}));

  for (std::size_t I = 0; I < std::size(Cases); ++I) {
    const TCase& C = Cases[I];
    SCOPED_TRACE(C.Name);
    // As a hand moves it: into the object, then on a little inside it. GTK hides the tooltip
    // on the first motion and times the next one from the second: each must arrive on its
    // own, not merged into one by a loaded machine.
    ASSERT_TRUE(Xdotool({"mousemove", Num(ScreenX(C.Left + 50)), Num(ScreenY(C.Top + 30))}));
    ASSERT_TRUE(PumpUntil([&] { return Scene->GetHovered() == Objects[I]; }));
    ASSERT_TRUE(Xdotool({"mousemove", Num(ScreenX(C.Left + 52)), Num(ScreenY(C.Top + 31))}));
    const std::string Moved = std::string(C.Name) + ".MouseMove(52,31)";
    ASSERT_TRUE(PumpUntil([&] { return std::find(Log.begin(), Log.end(), Moved) != Log.end(); }));
    TkoIntRect Tip{};
    ASSERT_TRUE(PumpUntil([&] { return Shows(Tip = ShownTooltip(C.Hint)); }, 10000))
        << "no tooltip shows \"" << C.Hint << "\"";
    // It opens by the object whose hint it shows, not where an earlier one opened.
    const TkoIntRect Object = MakeIntRect(ScreenX(C.Left), ScreenY(C.Top), ScreenX(C.Left + 100), ScreenY(C.Top + 60));
    const TScreenshot Shot(std::string("tooltip_") + C.Name);
    EXPECT_LT(Tip.Left, Object.Right) << Shot.Path;
    EXPECT_GT(Tip.Right, Object.Left) << Shot.Path;
    EXPECT_GE(Tip.Top, Object.Top) << Shot.Path;
    EXPECT_LE(Tip.Top, Object.Bottom + 16) << Shot.Path;
  }
  // The first object's tooltip is gone.
  EXPECT_FALSE(Shows(ShownTooltip(Cases[0].Hint)));
}

}  // namespace
}  // namespace ko::window_test
