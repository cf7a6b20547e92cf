// SPDX-License-Identifier: MIT
// A real drag of a text/uri-list from another window, with real mouse input, onto the
// object under the pointer.
#include <gtk/gtk.h>

#include "tests/platform/window/window_test_support.h"
#include "vector/core/base/unicode.h"

namespace ko::window_test {
namespace {

using DropWindowTest = WindowFixture;

TEST_F(DropWindowTest, AUriListDropReachesTheObjectUnderThePointerWithTheWholeName) {
  scene_test::TLoggingObject* Other = Add("other", 20, 20, 100, 100, 0xFF40C080u);
  scene_test::TLoggingObject* Target = Add("target", 250, 50, 120, 120, 0xFF4080C0u);
  Other->AcceptDrops = Target->AcceptDrops = true;
  // A long name, and one whose bytes are no UTF-8 (Latin-1 "café"): both arrive whole,
  // the second as the bytes open() needs.
  const std::string Paths[] = {"/tmp/" + std::string(300, 'n') + " picture.png", "/tmp/caf\xE9 \xFF picture.png"};
  for (const std::string& Path : Paths) {
    SCOPED_TRACE(QuotedExcerpt(Path));
    Target->LastDrop = {};
    gchar* Uri = g_filename_to_uri(Path.c_str(), nullptr, nullptr);
    ASSERT_NE(Uri, nullptr);
    TDragSource Source({Uri}, 700, 100);
    g_free(Uri);
    ASSERT_TRUE(PumpUntil([&] { return Source.Shown(); }));
    ASSERT_TRUE(Source.DragTo(ScreenX(300), ScreenY(100)));
    ASSERT_TRUE(PumpUntil([&] { return !Target->LastDrop.Files.empty(); }, 10000));
    ASSERT_EQ(Target->LastDrop.Files.size(), 1u);
    EXPECT_EQ(WideToFileName(Target->LastDrop.Files[0]), Path);
    EXPECT_EQ(WideToFileName(std::get<std::u16string>(Target->LastDrop.Data)), Path);
    EXPECT_TRUE(Other->LastDrop.Files.empty());
    EXPECT_EQ(TkoCustomScene::GetDropTargetObject(), nullptr);
  }
}

}  // namespace
}  // namespace ko::window_test
