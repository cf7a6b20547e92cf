// SPDX-License-Identifier: MIT
// Project files at scale: a valid project followed by many short unknown lines, and one of
// many comments, each read in about linear time and memory (tests/support/scaling.h).
#include <gtest/gtest.h>

#include <string>

#include "app/project_file.h"
#include "tests/support/scaling.h"
#include "vector/core/base/atomic_file.h"

namespace ko::app_test {
namespace {

TEST(ProjectScaling, ReadingIsLinearInLinesAndComments) {
  const std::string Valid = ReadFileBytes(ZENTARO_TEST_DATA "/projects/no_comments.mrvl");
  ASSERT_NO_THROW(app::ParseProject(Valid));
  const test::TScalingBudget Budget{10.0, std::int64_t{64} << 20};
  const auto WithShortLines = [&](int Lines) {
    std::string Text = Valid;
    Text.reserve(Text.size() + 4 * static_cast<size_t>(Lines));
    for (int I = 0; I < Lines; ++I) Text += "a=\r\n";
    return Text;
  };
  test::ExpectLinearScaling(
      "short unknown lines", [&](int Lines) { app::ParseProject(WithShortLines(Lines)); }, 100000, Budget);
  // The reading itself keeps nothing per line.
  const std::string Many = WithShortLines(400000);
  EXPECT_LT(test::PeakOf([&] { app::ParseProject(Many); }), std::int64_t{1} << 20);
  const std::string Comment =
      app::StringToHex("object TkoText\r\n  Width = 200\r\n  Height = 90\r\n  Text = 'Morvell'\r\nend\r\n");
  test::ExpectLinearScaling(
      "comments",
      [&](int Comments) {
        std::string Text = Valid + "count=" + std::to_string(Comments) + "\r\n";
        for (int I = 0; I < Comments; ++I) Text += "item" + std::to_string(I) + "=" + Comment + "\r\n";
        EXPECT_EQ(app::ParseProject(Text).Comments.size(), static_cast<size_t>(Comments));
      },
      2000, Budget);
}

}  // namespace
}  // namespace ko::app_test
