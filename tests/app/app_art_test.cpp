// SPDX-License-Identifier: MIT
// The application's drawn pictures: every icon at the tool bar's size and at twice it, the
// checkerboard tile, the new comment's picture, the corner-type icons and the arrow paths.
#include "app/app_art.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <stdexcept>
#include <vector>

#include "tests/support/test_fonts.h"
#include "vector/controls/library_startup.h"
#include "vector/core/objects/library_context.h"
#include "vector/core/values/bitmap.h"
#include "vector/core/values/path_data.h"

namespace ko::app {
namespace {

class AppArt : public testing::Test {
 protected:
  void SetUp() override {
    UseTestFonts();
    StartVectorLibrary();
  }
  void TearDown() override { FinalizeVectorLibrary(); }
};

uint32_t Alpha(uint32_t Pixel) { return Pixel >> 24; }

// The box around the pixels that are more than faintly drawn; Left > Right when none is.
struct TInk {
  int Left, Top, Right, Bottom;
  bool Empty() const { return Left > Right; }
};

TInk InkOf(const TkoBitmap& Picture) {
  TInk Ink{Picture.GetWidth(), Picture.GetHeight(), -1, -1};
  for (int Y = 0; Y < Picture.GetHeight(); ++Y)
    for (int X = 0; X < Picture.GetWidth(); ++X)
      if (Alpha(Picture.GetScanline(Y)[X]) > 64) {
        Ink = {std::min(Ink.Left, X), std::min(Ink.Top, Y), std::max(Ink.Right, X), std::max(Ink.Bottom, Y)};
      }
  return Ink;
}

std::vector<uint32_t> PixelsOf(const TkoBitmap& Picture) {
  std::vector<uint32_t> Pixels;
  for (int Y = 0; Y < Picture.GetHeight(); ++Y)
    Pixels.insert(Pixels.end(), Picture.GetScanline(Y), Picture.GetScanline(Y) + Picture.GetWidth());
  return Pixels;
}

// Drawn, well inside the bitmap (nothing cut at an edge), on a transparent ground.
void ExpectDrawnInside(const TkoBitmap& Picture, int Size) {
  ASSERT_EQ(Picture.GetWidth(), Size);
  ASSERT_EQ(Picture.GetHeight(), Size);
  const TInk Ink = InkOf(Picture);
  ASSERT_FALSE(Ink.Empty());
  EXPECT_GT(Ink.Left, 0);
  EXPECT_GT(Ink.Top, 0);
  EXPECT_LT(Ink.Right, Size - 1);
  EXPECT_LT(Ink.Bottom, Size - 1);
  // The ink spans most of the square: a legible icon, not a speck.
  EXPECT_GE(Ink.Right - Ink.Left, Size / 2);
  EXPECT_GE(Ink.Bottom - Ink.Top, Size / 2);
  EXPECT_EQ(Alpha(Picture.GetScanline(0)[0]), 0u);
  EXPECT_EQ(Alpha(Picture.GetScanline(Size - 1)[Size - 1]), 0u);
}

constexpr TAppIcon AllIcons[] = {TAppIcon::Add,  TAppIcon::Clear, TAppIcon::Crop, TAppIcon::Render,
                                 TAppIcon::Load, TAppIcon::Save,  TAppIcon::About};

TEST_F(AppArt, EveryIconIsDrawnInsideItsSquareAtEachSize) {
  for (const int Size : {36, 72}) {
    std::vector<std::vector<uint32_t>> Seen;
    for (const TAppIcon Icon : AllIcons) {
      SCOPED_TRACE(testing::Message() << "icon " << static_cast<int>(Icon) << " at " << Size);
      const TkoOwned<TkoBitmap> Picture = DrawAppIcon(Icon, Size);
      ExpectDrawnInside(*Picture, Size);
      // Light lines on the dark bars: the strongest pixel is a light grey.
      uint32_t Strongest = 0;
      for (const uint32_t P : PixelsOf(*Picture))
        if (Alpha(P) > Alpha(Strongest)) Strongest = P;
      EXPECT_EQ(Alpha(Strongest), 0xFFu);
      EXPECT_GT((Strongest >> 8) & 0xFF, 0xC0u);
      for (const auto& Other : Seen) EXPECT_NE(PixelsOf(*Picture), Other) << "two icons look the same";
      Seen.push_back(PixelsOf(*Picture));
    }
  }
}

TEST_F(AppArt, ASizeWithNoPixelsIsRefused) {
  for (const int Size : {0, -36}) {
    EXPECT_THROW(DrawAppIcon(TAppIcon::Add, Size), std::invalid_argument) << Size;
    EXPECT_THROW(DrawCornerTypeIcon(TkoCornerType::muCornerRound, Size), std::invalid_argument) << Size;
  }
}

TEST_F(AppArt, TheCheckerboardAlternatesTwoOpaqueGreys) {
  const TkoOwned<TkoBitmap> Tile = DrawCheckerboard();
  ASSERT_EQ(Tile->GetWidth(), 16);
  ASSERT_EQ(Tile->GetHeight(), 16);
  const uint32_t First = Tile->GetScanline(0)[0], Second = Tile->GetScanline(0)[8];
  EXPECT_NE(First, Second);
  for (const uint32_t C : {First, Second}) {
    EXPECT_EQ(Alpha(C), 0xFFu);
    // Neutral: red, green and blue within a few steps of each other.
    EXPECT_NEAR(static_cast<int>((C >> 16) & 0xFF), static_cast<int>(C & 0xFF), 12);
  }
  for (int Y = 0; Y < 16; ++Y)
    for (int X = 0; X < 16; ++X)
      ASSERT_EQ(Tile->GetScanline(Y)[X], (X < 8) == (Y < 8) ? First : Second) << X << "," << Y;
}

TEST_F(AppArt, TheDefaultCommentPictureIsALogoOnATransparentGround) {
  const TkoOwned<TkoBitmap> Picture = DrawDefaultCommentPicture();
  ExpectDrawnInside(*Picture, 128);
  // Opaque in the middle, so the comment shows as a picture, not as an outline.
  EXPECT_EQ(Alpha(Picture->GetScanline(64)[64]), 0xFFu);
}

TEST_F(AppArt, EachCornerTypeHasAnIconOfItsOwn) {
  for (const int Size : {25, 36}) {
    std::vector<std::vector<uint32_t>> Seen;
    for (const TkoCornerType Type : {TkoCornerType::muCornerRound, TkoCornerType::muCornerBevel,
                                     TkoCornerType::muCornerInnerRound, TkoCornerType::muCornerInnerLine}) {
      SCOPED_TRACE(testing::Message() << "type " << static_cast<int>(Type) << " at " << Size);
      const TkoOwned<TkoBitmap> Picture = DrawCornerTypeIcon(Type, Size);
      ExpectDrawnInside(*Picture, Size);
      // An outline: the middle stays clear.
      EXPECT_EQ(Alpha(Picture->GetScanline(Size / 2)[Size / 2]), 0u);
      for (const auto& Other : Seen) EXPECT_NE(PixelsOf(*Picture), Other) << "two corner types look the same";
      Seen.push_back(PixelsOf(*Picture));
    }
  }
}

TEST_F(AppArt, TheArrowPathsParseToShapes) {
  struct Case {
    const char* Name;
    std::string_view Data;
  };
  for (const Case& C : {Case{"drop arrow", DropArrowPathData()}, Case{"invert rotate", InvertRotatePathData()}}) {
    SCOPED_TRACE(C.Name);
    TkoPathData Path;
    Path.SetData(C.Data);
    ASSERT_FALSE(Path.IsEmpty());
    const TkoRect Bounds = Path.GetBounds();
    EXPECT_GT(Bounds.Right - Bounds.Left, 10);
    EXPECT_GT(Bounds.Bottom - Bounds.Top, 10);
  }
  // The curved arrow lies on its side: wider than high, like the rotation it turns.
  TkoPathData Curved;
  Curved.SetData(InvertRotatePathData());
  const TkoRect B = Curved.GetBounds();
  EXPECT_GT(B.Right - B.Left, B.Bottom - B.Top);
}

}  // namespace
}  // namespace ko::app
