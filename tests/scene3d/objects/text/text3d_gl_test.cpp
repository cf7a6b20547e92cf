// SPDX-License-Identifier: MIT
// 3D text drawn by the OpenGL canvas and read back: seen from the front, its letters read
// left to right and stand upright. The picture is saved under build/screenshots/shapes3d/.
#include <gtest/gtest.h>

#include <vector>

#include "scene3d/objects/text/qe_shape3d.h"
#include "tests/scene3d/objects/text/text_objects_fixture.h"

namespace ko {
namespace {

constexpr std::uint32_t Black = 0xFF000000u;

// Whether any pixel of the rect (Right and Bottom exclusive) is lit.
bool Inked(const TqeBitmap& B, int Left, int Top, int Right, int Bottom) {
  for (int Y = Top; Y < Bottom; ++Y)
    for (int X = Left; X < Right; ++X)
      if (B.GetBits()[Y * B.GetWidth() + X] != Black) return true;
  return false;
}

TEST_F(TextObjectsGL, ExtrudedTextReadsLeftToRightAndUpright) {
  auto* Text = new TqeText3D(Root.get());
  Text->SetParent(Root.get());
  Text->SetText(u"-L");
  Text->GetFont()->SetSize(30);  // an em of 3 units
  Text->SetWidth(6);
  Text->SetHeight(4);
  Text->GetMaterial()->SetDiffuseColor(0xFFFFFFFFu);
  Text->GetMaterial()->SetLighting(false);
  // Its front face (local +Z) towards the camera on -Y, its up (local +Y) along +Z.
  Text->GetRotateAngle()->SetX(-90);
  const TkoOwned<TqeBitmap> Target(new TqeBitmap(200, 120));
  Draw(*Target, 12);
  Save(*Target, "text3d");

  // The columns with ink fall into two runs: the hyphen, then the L.
  std::vector<std::pair<int, int>> Runs;
  for (int X = 0; X < 200; ++X) {
    if (!Inked(*Target, X, 0, X + 1, 120)) continue;
    if (Runs.empty() || Runs.back().second != X)
      Runs.push_back({X, X + 1});
    else
      Runs.back().second = X + 1;
  }
  ASSERT_EQ(Runs.size(), 2u);
  int Top = 120, Bottom = 0;
  for (int Y = 0; Y < 120; ++Y)
    if (Inked(*Target, Runs[1].first, Y, Runs[1].second, Y + 1)) {
      Top = std::min(Top, Y);
      Bottom = Y + 1;
    }
  const int Left = Runs[1].first, Right = Runs[1].second, Height = Bottom - Top, Width = Right - Left;
  ASSERT_GT(Height, 20);
  ASSERT_GT(Width, 10);
  // The hyphen is narrower than the L and stands between its top and bottom.
  EXPECT_LT(Runs[0].second - Runs[0].first, Width);
  EXPECT_FALSE(Inked(*Target, Runs[0].first, Bottom - 3, Runs[0].second, Bottom))
      << "the hyphen is not on the base line";
  EXPECT_FALSE(Inked(*Target, Runs[0].first, Top, Runs[0].second, Top + 3)) << "nor at the top";
  // The L: its stem on the left from top to bottom, its foot at the bottom, and its
  // top-right quarter empty.
  EXPECT_TRUE(Inked(*Target, Left, Top, Left + 3, Top + 3)) << "stem top";
  EXPECT_TRUE(Inked(*Target, Right - 3, Bottom - 3, Right, Bottom)) << "foot";
  EXPECT_FALSE(Inked(*Target, Left + Width / 2, Top, Right, Top + Height / 2)) << "top right";
}

}  // namespace
}  // namespace ko
