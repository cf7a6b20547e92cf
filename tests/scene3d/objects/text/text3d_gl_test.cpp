// SPDX-License-Identifier: MIT
// 3D text and the 3D text box drawn by the OpenGL canvas and read back: seen from the
// front, letters read left to right and stand upright, and the box shows its selection
// over the selected letters. The pictures are saved under build/screenshots/shapes3d/.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <vector>

#include "scene3d/objects/text/qe_shape3d.h"
#include "scene3d/objects/text/qe_textbox.h"
#include "tests/scene3d/objects/text/text_objects_fixture.h"
#include "vector/core/values/corners.h"
#include "vector/core/visual/input_events.h"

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

TEST_F(TextObjectsGL, RoundedCornerOfARectangleStandsAtItsTopLeft) {
  auto* Rect = new TqeRectangle3D(Root.get());
  Rect->SetParent(Root.get());
  Rect->SetXRadius(1);
  Rect->SetYRadius(1);
  Rect->SetCorners(TkoCorners{TkoCorner::muCornerTopLeft});
  Rect->GetMaterial()->SetDiffuseColor(0xFFFFFFFFu);
  Rect->GetMaterial()->SetLighting(false);
  Rect->GetRotateAngle()->SetX(-90);
  const TkoOwned<TqeBitmap> Target(new TqeBitmap(120, 120));
  Draw(*Target, 12);
  Save(*Target, "rectangle3d_corner");
  int Left = 120, Top = 120, Right = 0, Bottom = 0;
  for (int Y = 0; Y < 120; ++Y)
    for (int X = 0; X < 120; ++X)
      if (Pixel(*Target, X, Y) != Black) {
        Left = std::min(Left, X);
        Top = std::min(Top, Y);
        Right = std::max(Right, X + 1);
        Bottom = std::max(Bottom, Y + 1);
      }
  ASSERT_GT(Right - Left, 20);
  EXPECT_FALSE(Inked(*Target, Left, Top, Left + 2, Top + 2)) << "rounded away at the top left";
  EXPECT_TRUE(Inked(*Target, Right - 2, Top, Right, Top + 2)) << "square at the top right";
  EXPECT_TRUE(Inked(*Target, Left, Bottom - 2, Left + 2, Bottom)) << "square at the bottom left";
}

TEST_F(TextObjectsGL, TextBoxShowsItsSelectionOverTheSelectedText) {
  TkoOwned<TqeFakeScene> Scene(new TqeFakeScene(200, 80));
  auto* Box = new TqeTextBox3D(Scene.get());
  Box->SetParent(Root.get());
  Box->SetText(u"Hello world");
  Box->GetMaterial()->SetDiffuseColor(0xFFFFFFFFu);
  Box->GetMaterial()->SetLighting(false);
  Box->GetRotateAngle()->SetX(-90);
  Scene->SetFocused(Box);  // the caret at the end
  std::uint16_t Key = VK_LEFT;
  char16_t Char = 0;
  Box->KeyDown(Key, Char, TkoShiftState{TkoShift::ssCtrl, TkoShift::ssShift});
  ASSERT_EQ(Box->GetSelText(), u"world");
  const TkoOwned<TqeBitmap> Target(new TqeBitmap(320, 96));
  Draw(*Target, 10);
  Save(*Target, "textbox3d_selection");
  Scene->SetFocused(nullptr);

  // The translucent selection lies over "world", to the right of the white letters of
  // "Hello", which stay as they are.
  int WhiteRight = -1, BlueLeft = 320, Selected = 0;
  for (int Y = 0; Y < 96; ++Y)
    for (int X = 0; X < 320; ++X) {
      const std::uint32_t P = Pixel(*Target, X, Y);
      if (Red(P) > 200 && Green(P) > 200 && Blue(P) > 200) WhiteRight = std::max(WhiteRight, X);
      if (Blue(P) > Red(P) + 40) {
        BlueLeft = std::min(BlueLeft, X);
        ++Selected;
      }
    }
  EXPECT_GT(Selected, 300) << "the selection";
  EXPECT_GT(WhiteRight, 0) << "the letters";
  EXPECT_LT(WhiteRight, BlueLeft) << "the selection begins after the unselected letters";
}

// The box around the lit pixels: left, top, right and bottom (exclusive).
std::array<int, 4> LitBounds(const TqeBitmap& B) {
  std::array<int, 4> Box{B.GetWidth(), B.GetHeight(), 0, 0};
  for (int Y = 0; Y < B.GetHeight(); ++Y)
    for (int X = 0; X < B.GetWidth(); ++X)
      if (B.GetBits()[Y * B.GetWidth() + X] != Black)
        Box = {std::min(Box[0], X), std::min(Box[1], Y), std::max(Box[2], X + 1), std::max(Box[3], Y + 1)};
  return Box;
}

// The share of lit pixels in each cell of a Columns x Rows grid over the picture's rect.
std::vector<double> LitShares(const TqeBitmap& B, int Left, int Top, int Right, int Bottom, int Columns, int Rows) {
  std::vector<double> Shares;
  for (int R = 0; R < Rows; ++R)
    for (int C = 0; C < Columns; ++C) {
      const int L = Left + (Right - Left) * C / Columns, T = Top + (Bottom - Top) * R / Rows;
      const int RR = Left + (Right - Left) * (C + 1) / Columns, BB = Top + (Bottom - Top) * (R + 1) / Rows;
      int Lit = 0;
      for (int Y = T; Y < BB; ++Y)
        for (int X = L; X < RR; ++X) Lit += B.GetBits()[Y * B.GetWidth() + X] != Black ? 1 : 0;
      Shares.push_back(static_cast<double>(Lit) / ((RR - L) * (BB - T)));
    }
  return Shares;
}

TEST_F(TextObjectsGL, ThreeThousandCharactersOfTextDrawWhole) {
  // Far past the 65,535 points one draw takes: the outline goes in several.
  std::u16string Words;
  const std::u16string Line = u"Zentaro turns pictures into decorated thumbnails. ";
  while (Words.size() < 3000) Words += Line;
  Words.resize(3000);
  auto* Text = new TqeText3D(Root.get());
  Text->SetParent(Root.get());
  Text->SetText(Words);
  Text->SetWordWrap(true);
  Text->GetFont()->SetSize(7);
  Text->SetWidth(40);
  Text->SetHeight(30);
  Text->SetDepth(0.2f);
  Text->GetMaterial()->SetDiffuseColor(0xFFFFFFFFu);
  Text->GetMaterial()->SetLighting(false);
  Text->GetRotateAngle()->SetX(-90);
  const TkoOwned<TqeBitmap> Target(new TqeBitmap(800, 600));
  Draw(*Target, 60);
  Save(*Target, "text3d_3000_characters");
  // Lines of letters from the top of the block to its bottom: every band of rows in its
  // middle has ink, and no band is a filled slab (which a fan without its cover, or a
  // stencil left over from another draw, would give).
  const auto [Left, Top, Right, Bottom] = LitBounds(*Target);
  ASSERT_GT(Bottom - Top, 250) << "the block is drawn";
  ASSERT_GT(Right - Left, 350);
  ASSERT_LT(Right - Left, 790) << "the whole block is in the picture";
  const std::vector<double> Shares = LitShares(*Target, Left, Top, Right, Bottom, 4, 8);
  for (std::size_t I = 0; I < Shares.size(); ++I) {
    EXPECT_GT(Shares[I], 0.03) << "cell " << I << " has letters";
    EXPECT_LT(Shares[I], 0.6) << "cell " << I << " is not a slab";
  }
}

TEST_F(TextObjectsGL, ATiledPathFillsEachTileAlike) {
  // A ring in 64 x 64 tiles: each tile clears only its own stencil, and every tile must
  // still show the same ring with its hole.
  auto* Path = new TqePath3D(Root.get());
  Path->SetParent(Root.get());
  Path->GetPath()->SetData("M 0,0 L 1,0 L 1,1 L 0,1 Z M 0.2,0.2 L 0.2,0.8 L 0.8,0.8 L 0.8,0.2 Z");
  Path->SetWrapMode(TkoPathWrap::muPathTile);
  Path->SetWidth(64);
  Path->SetHeight(64);
  Path->SetDepth(0.5f);
  Path->GetMaterial()->SetDiffuseColor(0xFFFFFFFFu);
  Path->GetMaterial()->SetLighting(false);
  Path->GetRotateAngle()->SetX(-90);
  const TkoOwned<TqeBitmap> Target(new TqeBitmap(1024, 1024));
  Draw(*Target, 100);
  Save(*Target, "path3d_tiled");
  constexpr int Side = 1024;
  const auto [Left, Top, Right, Bottom] = LitBounds(*Target);
  ASSERT_GT(Right - Left, 640);
  ASSERT_GT(Bottom - Top, 640);
  ASSERT_LT(Right - Left, Side - 10) << "the whole path is in the picture";
  // Tiles near the middle: the ring is lit, its hole dark, in every one looked at.
  const float Tile = static_cast<float>(Right - Left) / 64;
  for (const int Row : {10, 31, 50})
    for (const int Column : {5, 32, 60}) {
      const float X0 = static_cast<float>(Left) + Tile * static_cast<float>(Column);
      const float Y0 = static_cast<float>(Top) + Tile * static_cast<float>(Row);
      const auto At = [&](float FX, float FY) {
        // The red channel: white on the ring, black in the hole, between on edges.
        return static_cast<int>(
            (Target->GetBits()[static_cast<int>(Y0 + Tile * FY) * Side + static_cast<int>(X0 + Tile * FX)] >> 16) &
            0xFF);
      };
      EXPECT_GT(At(0.1f, 0.5f), 0xC0) << "ring of tile " << Column << "," << Row;
      EXPECT_LT(At(0.5f, 0.5f), 0x40) << "hole of tile " << Column << "," << Row;
    }
}

}  // namespace
}  // namespace ko
