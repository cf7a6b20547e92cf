// SPDX-License-Identifier: MIT
// What a designing host paints over its tree: the dashed frame and the nine grips of the
// selection (a hovered grip red), the snap lines of a move, the Alt-drag label. Rendered
// with the Cairo canvas into the host's buffer and saved under screenshots/design/.
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/vector/host/scene/design/design_test_support.h"
#include "vector/host/codec/image_codec.h"

namespace ko::scene_test {
namespace {

using DesignOverlayTest = DesignFixture;

uint32_t PixelAt(TkoBitmap& Buffer, int X, int Y) {
  return Buffer.GetBits()[static_cast<size_t>(Y) * static_cast<size_t>(Buffer.GetWidth()) + static_cast<size_t>(X)];
}

void Save(TkoBitmap& Buffer, const std::string& Name) {
  const std::filesystem::path Folder = std::filesystem::path(ZENTARO_BINARY_DIR) / "screenshots" / "design";
  std::filesystem::create_directories(Folder);
  RegisterImageCodec();
  EXPECT_TRUE(Buffer.SaveToFile((Folder / Name).string()));
}

TEST_F(DesignOverlayTest, TheSelectionShowsItsFrameGripsAndTheSnapLinesOfAMove) {
  Scene->SetBounds(240, 140);
  Window->Paint();
  TLoggingObject* B = Add("b", 150, 20, 50, 40);
  B->Color = 0xFF80C080u;
  TLoggingObject* A = Add("a", 40, 70, 60, 40);
  A->Color = 0xFFC0C0E0u;
  Press(70, 90);
  DragTo(70, 81.5f);  // a's top edge comes 1.5 below b's bottom edge and snaps onto it
  Window->Paint();
  TkoBitmap& Buffer = Scene->GetBackBuffer();
  Save(Buffer, "selection_with_grips_and_snap_lines.png");
  ASSERT_EQ(Design().GetSelected(), A);
  ASSERT_EQ(Design().GetSnapPartners(), std::vector<TkoVisualObject*>{B});
  EXPECT_FLOAT_EQ(A->GetPositionPoint().Y, 60);
  const TkoRect R = A->GetAbsoluteRect();
  // The bottom-right grip: white inside, framed.
  EXPECT_EQ(PixelAt(Buffer, static_cast<int>(R.Right) - 1, static_cast<int>(R.Bottom) - 1) & 0x00FFFFFFu, 0xFFFFFFu);
  // The rotation knob above the top edge's middle is painted.
  const int KnobX = static_cast<int>((R.Left + R.Right) / 2);
  EXPECT_NE(PixelAt(Buffer, KnobX, static_cast<int>(R.Top) - 10) & 0x00FFFFFFu, 0u);
  Release(70, 81.5f);
}

TEST_F(DesignOverlayTest, AHoveredGripIsRed) {
  TLoggingObject* A = Add("a", 40, 30, 60, 40);
  Press(70, 50);
  Release(70, 50);
  Scene->MouseMove({}, 100, 70);  // over the bottom-right grip
  ASSERT_TRUE(Design().GetGripHover(TkoGrip::BottomRight));
  Window->Paint();
  TkoBitmap& Buffer = Scene->GetBackBuffer();
  Save(Buffer, "hovered_grip.png");
  const TkoRect R = A->GetAbsoluteRect();
  const uint32_t Pixel = PixelAt(Buffer, static_cast<int>(R.Right) - 1, static_cast<int>(R.Bottom) - 1);
  EXPECT_GT((Pixel >> 16) & 0xFF, 0xC0u);
  EXPECT_LT((Pixel >> 8) & 0xFF, 0x40u);
}

}  // namespace
}  // namespace ko::scene_test
