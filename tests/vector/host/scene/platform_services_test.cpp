// SPDX-License-Identifier: MIT
// The services seam: filters of file dialogs, and the fake that tests install.
#include <gtest/gtest.h>

#include "tests/support/fake_platform_services.h"

namespace ko {
namespace {

TEST(DialogFilterTest, SplitsNamesAndPatterns) {
  using TPairs = std::vector<std::pair<std::string, std::string>>;
  EXPECT_EQ(ParseDialogFilter("Morvell|*.mrvl"), (TPairs{{"Morvell", "*.mrvl"}}));
  EXPECT_EQ(ParseDialogFilter("Mirrox Files|*.mirrox;*.mu|All|*"),
            (TPairs{{"Mirrox Files", "*.mirrox;*.mu"}, {"All", "*"}}));
  EXPECT_EQ(ParseDialogFilter(""), TPairs{});
  EXPECT_EQ(ParseDialogFilter("Name only"), TPairs{});
  EXPECT_EQ(ParseDialogFilter("Empty||Pictures|*.png"), (TPairs{{"Pictures", "*.png"}}));
}

TEST(FakePlatformServicesTest, InstallsItselfWhileItLives) {
  {
    TkoFakePlatformServices Services;
    ASSERT_EQ(GetPlatformServices(), &Services);
    GetPlatformServices()->SetClipboardText(u"x");
    EXPECT_EQ(Services.ClipboardText, u"x");
    std::vector<std::string> Files;
    EXPECT_FALSE(GetPlatformServices()->OpenDialog({"Add", "Pictures|*.png", "", "", true}, Files));
    ASSERT_EQ(Services.FileDialogs.size(), 1u);
    EXPECT_TRUE(Services.FileDialogs[0].MultiSelect);
  }
  EXPECT_EQ(GetPlatformServices(), nullptr);
}

}  // namespace
}  // namespace ko
