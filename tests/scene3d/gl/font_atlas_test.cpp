// SPDX-License-Identifier: MIT
// Glyph atlases of the 3D canvas's text: made per font, grown and rebuilt in place, and
// their limits. They need the drawing back end (Pango), not a GL device.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "scene3d/gl/qe_font_atlas.h"
#include "tests/support/drawing_backend_environment.h"
#include "vector/core/base/code_points.h"
#include "vector/host/canvas/glyph_rasterizer.h"

namespace ko {
namespace {

// Fonts pinned to DejaVu for every test of the program.
[[maybe_unused]] testing::Environment* const DrawingBackend =
    testing::AddGlobalTestEnvironment(new TDrawingBackendEnvironment);

TkoOwned<TqeFont> MakeFont(const std::string& Family, float Size, TqeFontStyle Style = TqeFontStyle::qeFontRegular) {
  TkoOwned<TqeFont> Font(new TqeFont);
  Font->SetFamily(Family);
  Font->SetSize(Size);
  Font->SetStyle(Style);
  return Font;
}

// The texture limit of a device, as large as an atlas may grow.
constexpr std::int32_t Edge = 16384;

// Every present glyph's cell lies inside the picture with a free pixel around it, and
// no two cells share a pixel.
void ExpectCellsApart(const TqeFontAtlas& Atlas) {
  const int W = Atlas.Bitmap->GetWidth(), H = Atlas.Bitmap->GetHeight();
  std::vector<bool> Taken(static_cast<std::size_t>(W) * H);
  for (const auto& [Code, G] : Atlas.Glyphs) {
    if (!G.Present) continue;
    // A glyph rendered smaller covers part of its last column and row.
    const int L = static_cast<int>(std::floor(G.U1 * W)), T = static_cast<int>(std::floor(G.V1 * H));
    const int R = static_cast<int>(std::ceil(G.U2 * W)), B = static_cast<int>(std::ceil(G.V2 * H));
    ASSERT_GE(L, 1);
    ASSERT_GE(T, 1);
    ASSERT_LE(R, W - 1);
    ASSERT_LE(B, H - 1);
    for (int Y = T; Y < B; ++Y)
      for (int X = L; X < R; ++X) {
        ASSERT_FALSE(Taken[static_cast<std::size_t>(Y) * W + X]) << "cells overlap at " << X << "," << Y;
        Taken[static_cast<std::size_t>(Y) * W + X] = true;
      }
  }
  // Ink only inside the cells.
  for (int Y = 0; Y < H; ++Y)
    for (int X = 0; X < W; ++X)
      if (!Taken[static_cast<std::size_t>(Y) * W + X]) {
        ASSERT_EQ(Atlas.Bitmap->GetBits()[Y * W + X], 0u);
      }
}

TEST(TqeFontAtlasList, FirstTextMakesTheAsciiAtlasAndNewCharactersRebuildItInPlace) {
  TqeFontAtlasList List;
  auto Font = MakeFont("Tahoma", 16);
  ASSERT_EQ(List.GetFontAtlas(u"Hello", *Font, Edge), 0);
  const TqeFontAtlas& Atlas = List[0];
  ASSERT_EQ(Atlas.Glyphs.size(), 96u);
  for (const auto& [Code, G] : Atlas.Glyphs) EXPECT_NE(G.Present, 0) << static_cast<int>(Code);
  ExpectCellsApart(Atlas);
  EXPECT_TRUE(Atlas.Bitmap->GetTextureChanged()) << "a new picture is uploaded";
  const TqeBitmap* First = Atlas.Bitmap.get();
  EXPECT_EQ(List.GetFontAtlas(u"World~", *Font, Edge), 0);
  EXPECT_EQ(Atlas.Bitmap.get(), First) << "nothing new: no rebuild";

  // Letter case of the family does not matter; style does, and size by the whole pixels
  // the glyphs are rendered at.
  EXPECT_EQ(List.GetFontAtlas(u"x", *MakeFont("TAHOMA", 16), Edge), 0);
  EXPECT_EQ(List.GetFontAtlas(u"x", *MakeFont("Tahoma", 16, TqeFontStyle::qeFontBold), Edge), 1);
  EXPECT_EQ(List.GetFontAtlas(u"x", *MakeFont("Tahoma", 16.5f), Edge), 0) << "rendered at 16 pixels too";
  EXPECT_EQ(List.GetFontAtlas(u"x", *MakeFont("Tahoma", 15.6f), Edge), 0);
  EXPECT_EQ(List.GetFontAtlas(u"x", *MakeFont("Tahoma", 16.6f), Edge), 2);

  EXPECT_EQ(List.GetFontAtlas(u"caf\u00E9", *Font, Edge), 0) << "rebuilt at the same index";
  ASSERT_EQ(Atlas.Glyphs.size(), 97u);
  ASSERT_NE(Atlas.Find(0xE9), nullptr);
  EXPECT_NE(Atlas.Find(0xE9)->Present, 0);
  EXPECT_EQ(Atlas.Find(0xE8), nullptr);
  EXPECT_GT(Atlas.CellWidth(*Atlas.Find(0xE9)), 2);
  ExpectCellsApart(Atlas);

  // A new atlas takes the text's other characters at once.
  EXPECT_EQ(List.GetFontAtlas(u"\u0416", *MakeFont("Tahoma", 20), Edge), 3);
  EXPECT_NE(List[3].Find(0x416)->Present, 0);
}

TEST(TqeFontAtlasList, GrowsUpToTheTextureLimit) {
  TqeFontAtlasList List;
  ASSERT_EQ(List.GetFontAtlas(u"A", *MakeFont("Tahoma", 12), Edge), 0);
  EXPECT_EQ(List[0].Bitmap->GetWidth(), 256);
  EXPECT_EQ(List[0].Bitmap->GetHeight(), 128) << "64 x 64 doubles its width, then its height, and so on";
  ASSERT_EQ(List.GetFontAtlas(u"A", *MakeFont("Tahoma", 100), Edge), 1);
  const TqeFontAtlas& Large = List[1];
  EXPECT_GE(Large.Bitmap->GetWidth(), 1024);
  EXPECT_TRUE(Large.Bitmap->GetWidth() == Large.Bitmap->GetHeight() ||
              Large.Bitmap->GetWidth() == 2 * Large.Bitmap->GetHeight());
  ExpectCellsApart(Large);

  // Cyrillic and Greek letters at 100 pixels outgrow 2048 x 1024 and join the others.
  std::u16string Many;
  for (char16_t C = 0x391; C < 0x4FF; ++C) Many += C;
  EXPECT_EQ(List.GetFontAtlas(Many, *MakeFont("Tahoma", 100), Edge), 1);
  EXPECT_GT(std::int64_t{Large.Bitmap->GetWidth()} * Large.Bitmap->GetHeight(), 2048 * 1024);
  EXPECT_EQ(Large.Scale, 1);
  EXPECT_NE(Large.Find(u'A'), nullptr);
  EXPECT_NE(Large.Find(0x416), nullptr);
  ExpectCellsApart(Large);
}

// Under a small texture limit: texts whose glyphs do not fit with the characters 32 to 127
// share an atlas of their own, and glyphs that do not fit even alone come smaller, for
// their text only, measuring and drawing as large.
TEST(TqeFontAtlasList, KeepsOnlyTheTextsCharactersAndShrinksThemWhenTheyDoNotFit) {
  TqeFontAtlasList List;
  auto Font = MakeFont("Tahoma", 100);
  ASSERT_EQ(List.GetFontAtlas(u"Hello", *Font, 512), 0);
  EXPECT_EQ(List[0].Glyphs.size(), 5u) << "the space and H, e, l, o: not the characters 32 to 127";
  EXPECT_EQ(List[0].Scale, 1);
  EXPECT_LE(List[0].Bitmap->GetWidth(), 512);
  ASSERT_EQ(List.GetFontAtlas(u"World", *Font, 512), 0);
  EXPECT_EQ(List[0].Glyphs.size(), 8u) << "the earlier characters stay while they fit";
  ExpectCellsApart(List[0]);

  std::u16string Many;
  for (char16_t C = 0x410; C < 0x450; ++C) Many += C;
  ASSERT_EQ(List.GetFontAtlas(Many, *Font, 512), 1);
  const TqeFontAtlas& Atlas = List[1];
  EXPECT_EQ(Atlas.Glyphs.size(), 65u);
  EXPECT_LE(Atlas.Bitmap->GetWidth(), 512);
  EXPECT_LE(Atlas.Bitmap->GetHeight(), 512);
  EXPECT_TRUE(Atlas.Scale == 0.5f || Atlas.Scale == 0.25f) << Atlas.Scale;
  ExpectCellsApart(Atlas);
  EXPECT_EQ(List.GetFontAtlas(u"Hello", *Font, 512), 0) << "a text the smaller glyphs hold stays sharp";
  EXPECT_EQ(List.GetFontAtlas(u"\u0416\u0417", *Font, 512), 0) << "and takes the characters it lacks at full size";
  EXPECT_EQ(List[0].Scale, 1);
  TkoGlyphRasterizer R;
  ASSERT_TRUE(R.Open("Tahoma", 100, false, false));
  const TkoGlyphMetrics Zhe = R.Measure(0x416);
  EXPECT_EQ(Atlas.CellWidth(*Atlas.Find(0x416)), static_cast<float>(Zhe.InkWidth + 2));
  EXPECT_EQ(qeMeasureAtlasText(Atlas, u"\u0416\u0416"), (TqePoint{2.f * Zhe.Advance, 1.f * R.GetHeight(), 0}));
  std::vector<TqeColorTexVertexNormal> V;
  std::vector<std::uint32_t> I;
  ASSERT_EQ(qeBuildTextQuads(Atlas, u"\u0416", 0, 0, true, 0, V, I), 1);
  EXPECT_EQ(V[2].X - V[0].X, static_cast<float>(Zhe.InkWidth + 2)) << "stretched to its size";
  EXPECT_EQ(V[2].Y - V[0].Y, static_cast<float>(R.GetHeight()));
  // Coverage in the cell: the letter is there.
  const TqeGlyph& G = *Atlas.Find(0x416);
  int Ink = 0;
  const int W = Atlas.Bitmap->GetWidth(), H = Atlas.Bitmap->GetHeight();
  for (int Y = static_cast<int>(G.V1 * H); Y < static_cast<int>(G.V2 * H); ++Y)
    for (int X = static_cast<int>(G.U1 * W); X < static_cast<int>(G.U2 * W); ++X)
      Ink += (Atlas.Bitmap->GetBits()[Y * W + X] >> 24) > 128;
  EXPECT_GT(Ink, 20);
}

// Count texts of 32 Cyrillic letters each, none sharing a letter: at 100 pixels under a
// texture limit of 256 each needs an atlas of its own.
std::vector<std::u16string> LargeTexts(std::size_t Count) {
  std::vector<std::u16string> Texts;
  for (char16_t First = 0x410; Texts.size() < Count; First += 0x20) {
    std::u16string Text;
    for (char16_t C = First; C < First + 0x20; ++C) Text += C;
    Texts.push_back(Text);
  }
  return Texts;
}

std::size_t TextAtlases(const TqeFontAtlasList& List) {
  std::size_t Count = 0;
  for (int I = 0; I < List.GetCount(); ++I) Count += List[I].ForText;
  return Count;
}

// The pixels of the atlas of each text, made alone.
std::vector<std::int64_t> AtlasPixels(const std::vector<std::u16string>& Texts, const TqeFont& Font) {
  std::vector<std::int64_t> Pixels;
  for (const std::u16string& Text : Texts) {
    TqeFontAtlasList Alone;
    const int Index = Alone.GetFontAtlas(Text, Font, 256);
    EXPECT_GE(Index, 0);
    Pixels.push_back(Index < 0 ? 0 : Alone[Index].GetPixels());
  }
  return Pixels;
}

// Texts too large to share an atlas, measured by turns outside any frame: each keeps its
// atlas while the others fit the budget; past it the least recently used goes.
TEST(TqeFontAtlasList, TextsTooLargeToShareAnAtlasKeepTheirsWhileTheOthersFitTheBudget) {
  auto Font = MakeFont("Tahoma", 100);
  const std::vector<std::u16string> Texts = LargeTexts(5);
  const std::vector<std::int64_t> P = AtlasPixels(Texts, *Font);
  // Three of the first four fit, whichever goes.
  TqeFontAtlasList List(std::max(P[0] + P[1] + P[2], P[1] + P[2] + P[3]));
  for (int Round = 0; Round < 3; ++Round)
    for (std::size_t T = 0; T < 4; ++T) ASSERT_GE(List.GetFontAtlas(Texts[T], *Font, 256), 0);
  EXPECT_EQ(List.GetBuilds(), 4u) << "none made again";
  List.GetFontAtlas(Texts[1], *Font, 256);
  ASSERT_GE(List.GetFontAtlas(Texts[4], *Font, 256), 0);
  EXPECT_EQ(List.GetCount(), 4) << "the least recently used made room";
  for (const std::size_t T : {1u, 2u, 3u, 4u}) ASSERT_GE(List.GetFontAtlas(Texts[T], *Font, 256), 0);
  EXPECT_EQ(List.GetBuilds(), 5u);
  ASSERT_GE(List.GetFontAtlas(Texts[0], *Font, 256), 0);
  EXPECT_EQ(List.GetBuilds(), 6u) << "the one that went";
}

// More such texts in one frame than the budget keeps between frames: each is made in the
// first frame and never again in the next ones, however many a frame draws; fewer drawn,
// the atlases of the others are trimmed to the budget, the least recently used first.
TEST(TqeFontAtlasList, TextsTooLargeToShareAnAtlasAreMadeOnceHoweverManyAFrameDraws) {
  auto Font = MakeFont("Tahoma", 100);
  for (const std::size_t Count : {std::size_t{5}, std::size_t{6}}) {
    SCOPED_TRACE(Count);
    const std::vector<std::u16string> Texts = LargeTexts(Count);
    const std::vector<std::int64_t> P = AtlasPixels(Texts, *Font);
    TqeFontAtlasList List(P[Count - 3] + P[Count - 2]);  // two besides the last
    std::uint64_t FirstFrame = 0;
    for (int Frame = 0; Frame < 4; ++Frame) {
      List.BeginFrame();
      for (const std::u16string& Text : Texts) ASSERT_GE(List.GetFontAtlas(Text, *Font, 256), 0);
      List.EndFrame();
      if (Frame == 0) FirstFrame = List.GetBuilds();
    }
    EXPECT_EQ(FirstFrame, Count);
    EXPECT_EQ(List.GetBuilds(), FirstFrame) << "made again";
    EXPECT_EQ(TextAtlases(List), Count);
    for (int Frame = 0; Frame < 2; ++Frame) {
      List.BeginFrame();
      ASSERT_GE(List.GetFontAtlas(Texts.back(), *Font, 256), 0);
      List.EndFrame();
      EXPECT_EQ(TextAtlases(List), 3u) << "the one drawn and the two drawn before it";
    }
    for (std::size_t T = Count - 3; T < Count; ++T) ASSERT_GE(List.GetFontAtlas(Texts[T], *Font, 256), 0);
    EXPECT_EQ(List.GetBuilds(), FirstFrame) << "the ones kept";
  }
}

// Between frames, a text measured for the first time makes room among the atlases the
// last frame did not draw, never among those it drew: the next frame finds them.
TEST(TqeFontAtlasList, ATextMeasuredBetweenFramesLeavesTheLastFramesAtlases) {
  auto Font = MakeFont("Tahoma", 100);
  const std::vector<std::u16string> Texts = LargeTexts(4);
  TqeFontAtlasList List(0);  // keeps nothing a frame does not draw
  const auto Frame = [&] {
    List.BeginFrame();
    for (std::size_t T = 0; T < 3; ++T) ASSERT_GE(List.GetFontAtlas(Texts[T], *Font, 256), 0);
    List.EndFrame();
  };
  Frame();
  ASSERT_GE(List.GetFontAtlas(Texts[3], *Font, 256), 0);
  EXPECT_EQ(List.GetCount(), 4);
  Frame();
  EXPECT_EQ(List.GetBuilds(), 4u) << "made again";
  EXPECT_EQ(List.GetCount(), 3) << "the one measured goes with the frame that did not draw it";
}

// A text whose size changes every frame: sizes that render alike share an atlas, each is
// made once, and the atlases of sizes no longer drawn stay within the budget.
TEST(TqeFontAtlasList, ATextDrawnAtAThousandSizesKeepsNoMoreThanTheBudget) {
  constexpr std::int64_t Budget = 512 * 256;
  TqeFontAtlasList List(Budget);
  const auto Idle = [&](const TqeFontAtlas* Drawn) {
    std::int64_t Pixels = 0;
    for (int I = 0; I < List.GetCount(); ++I) Pixels += &List[I] == Drawn ? 0 : List[I].GetPixels();
    return Pixels;
  };
  for (int Frame = 0; Frame < 1000; ++Frame) {
    List.BeginFrame();
    const int Drawn = List.GetFontAtlas(u"Zentaro", *MakeFont("Tahoma", 16 + 0.018f * static_cast<float>(Frame)), Edge);
    ASSERT_GE(Drawn, 0);
    const TqeFontAtlas* Atlas = &List[Drawn];
    List.EndFrame();
    ASSERT_LE(Idle(Atlas), Budget) << Frame;
  }
  EXPECT_EQ(List.GetBuilds(), 19u) << "one atlas for each whole pixel size from 16 to 34";
  EXPECT_LT(List.GetCount(), 19);
  List.BeginFrame();
  List.EndFrame();
  EXPECT_LE(Idle(nullptr), Budget) << "nothing drawn";
}

// A label drawn now and then, frames without text between (it is hidden, or the mouse
// moved): its glyphs are made once, the atlas kept while it is not drawn. At 300 pixels
// the atlas is as large as any a font holds.
TEST(TqeFontAtlasList, ALabelDrawnEveryTenthFrameHasItsAtlasMadeOnce) {
  for (const float Size : {20.f, 300.f}) {
    SCOPED_TRACE(Size);
    TqeFontAtlasList List;
    auto Font = MakeFont("Tahoma", Size);
    for (int Frame = 0; Frame < 60; ++Frame) {
      List.BeginFrame();
      if (Frame % 10 == 0) {
        ASSERT_GE(List.GetFontAtlas(u"Zentaro", *Font, Edge), 0);
      }
      List.EndFrame();
    }
    EXPECT_EQ(List.GetBuilds(), 1u);
  }
}

TEST(TqeFontAtlasList, ATextOfTooManyDifferentCharactersIsRefusedAndChangesNothing) {
  TqeFontAtlasList List;
  auto Font = MakeFont("Tahoma", 20);
  ASSERT_EQ(List.GetFontAtlas(u"Hello", *Font, Edge), 0);
  const TqeBitmap* Before = List[0].Bitmap.get();
  std::u16string Hostile;
  for (char32_t C = 0x10000; C < 0x10000 + 1000000; ++C) Hostile += CodePointToWide(C);
  EXPECT_EQ(List.GetFontAtlas(Hostile, *Font, Edge), -1);
  EXPECT_EQ(List.GetFontAtlas(Hostile, *MakeFont("Tahoma", 21), Edge), -1);
  EXPECT_EQ(List.GetCount(), 1);
  EXPECT_EQ(List[0].Bitmap.get(), Before);
  EXPECT_EQ(List[0].Glyphs.size(), 96u);
}

TEST(TqeFontAtlasList, SizesAreWholePixelsHalvesToEvenAndBadSizesMakeNoAtlas) {
  TqeFontAtlasList List;
  const auto Height = [&](float Size) {
    const int I = List.GetFontAtlas(u"A", *MakeFont("Tahoma", Size), Edge);
    return I < 0 ? -1.f : List[I].CellHeight(*List[I].Find(u' '));
  };
  TkoGlyphRasterizer R;
  ASSERT_TRUE(R.Open("Tahoma", 12, false, false));
  EXPECT_EQ(Height(12.5f), static_cast<float>(R.GetHeight()));
  ASSERT_TRUE(R.Open("Tahoma", 14, false, false));
  EXPECT_EQ(Height(13.5f), static_cast<float>(R.GetHeight()));
  for (const float Bad : {0.f, 0.4f, -12.f, NAN, INFINITY, 5000.f, 1e6f}) EXPECT_EQ(Height(Bad), -1) << Bad;
}

TEST(TqeFontAtlasList, MeasuresTheAdvancesOfTheCharacters) {
  TqeFontAtlasList List;
  auto Font = MakeFont("Tahoma", 20);
  ASSERT_EQ(List.GetFontAtlas(u"", *Font, Edge), 0);
  const TqeFontAtlas& Atlas = List[0];
  TkoGlyphRasterizer R;
  ASSERT_TRUE(R.Open("Tahoma", 20, false, false));
  const TqePoint Space = qeMeasureAtlasText(Atlas, u" ");
  EXPECT_EQ(Space.X, static_cast<float>(R.Measure(u' ').Advance));
  EXPECT_EQ(Space.Y, static_cast<float>(R.GetHeight()));
  EXPECT_EQ(qeMeasureAtlasText(Atlas, u"AV W").X,
            static_cast<float>(R.Measure(u'A').Advance + R.Measure(u'V').Advance + R.Measure(u' ').Advance +
                               R.Measure(u'W').Advance));
  EXPECT_EQ(qeMeasureAtlasText(Atlas, u"A\u0001\tB").X, qeMeasureAtlasText(Atlas, u"AB").X) << "controls count nothing";
  EXPECT_EQ(qeMeasureAtlasText(Atlas, u"").X, 0);
}

TEST(TqeFontAtlasList, TextQuadsFollowThePenAndSpacesAdvanceAsTheyMeasure) {
  TqeFontAtlasList List;
  ASSERT_EQ(List.GetFontAtlas(u"", *MakeFont("Tahoma", 20), Edge), 0);
  const TqeFontAtlas& Atlas = List[0];
  std::vector<TqeColorTexVertexNormal> V;
  std::vector<std::uint32_t> I;
  ASSERT_EQ(qeBuildTextQuads(Atlas, u"AB", 10, 20, true, 0xFF112233u, V, I), 2);
  ASSERT_EQ(V.size(), 8u);
  EXPECT_EQ(I, (std::vector<std::uint32_t>{0, 1, 3, 3, 1, 2, 4, 5, 7, 7, 5, 6}));
  const TqeGlyph& A = *Atlas.Find(u'A');
  const TqeGlyph& B = *Atlas.Find(u'B');
  EXPECT_EQ(V[0].X, 10 + A.A + 0.5f);
  EXPECT_EQ(V[0].Y, 20.5f);
  EXPECT_EQ(V[0].U, A.U1);
  EXPECT_EQ(V[2].X, 10 + A.A + Atlas.CellWidth(A) + 0.5f);
  EXPECT_EQ(V[2].Y, 20 + Atlas.CellHeight(A) + 0.5f);
  EXPECT_EQ(V[2].V, A.V2);
  EXPECT_EQ(V[0].Color, 0xFF112233u);
  EXPECT_EQ(V[4].X, 10 + qeMeasureAtlasText(Atlas, u"A").X + B.A + 0.5f);

  // " A" starts its quad where "A" drawn after the measure of " " starts it.
  ASSERT_EQ(qeBuildTextQuads(Atlas, u" \u0007A", 10, 20, true, 0, V, I), 1);
  const float After = V[0].X;
  ASSERT_EQ(qeBuildTextQuads(Atlas, u"A", 10 + qeMeasureAtlasText(Atlas, u" ").X, 20, true, 0, V, I), 1);
  EXPECT_EQ(After, V[0].X);

  // Camera placement: the XZ plane at 0.02 a pixel, Z up, the cell's bottom at Y.
  ASSERT_EQ(qeBuildTextQuads(Atlas, u"A", 0, 0, false, 0, V, I), 1);
  EXPECT_FLOAT_EQ(V[0].X, A.A * 0.02f);
  EXPECT_EQ(V[0].Y, 0);
  EXPECT_FLOAT_EQ(V[0].Z, Atlas.CellHeight(A) * 0.02f);
  EXPECT_EQ(V[3].Z, 0);

  // A line longer than one draw holds is built whole; the canvas splits it.
  EXPECT_EQ(qeBuildTextQuads(Atlas, std::u16string(20000, u'x'), 0, 0, true, 0, V, I), 20000);
}

TEST(TqeFontAtlasList, ASurrogatePairIsOneGlyph) {
  TqeFontAtlasList List;
  auto Font = MakeFont("Tahoma", 20);
  const std::u16string Emoji = u"\U0001F600";
  ASSERT_EQ(Emoji.size(), 2u);
  ASSERT_EQ(List.GetFontAtlas(u"a" + Emoji + u"b", *Font, Edge), 0);
  const TqeFontAtlas& Atlas = List[0];
  ASSERT_NE(Atlas.Find(0x1F600), nullptr);
  EXPECT_EQ(Atlas.Find(0xD83D), nullptr) << "no glyph for either half";
  EXPECT_EQ(Atlas.Find(0xDE00), nullptr);
  ExpectCellsApart(Atlas);
  TkoGlyphRasterizer R;
  ASSERT_TRUE(R.Open("Tahoma", 20, false, false));
  EXPECT_EQ(qeMeasureAtlasText(Atlas, Emoji).X, static_cast<float>(R.Measure(0x1F600).Advance));
  std::vector<TqeColorTexVertexNormal> Vertices;
  std::vector<std::uint32_t> Indices;
  EXPECT_EQ(qeBuildTextQuads(Atlas, u"a" + Emoji + u"b", 0, 0, true, 0xFFFFFFFF, Vertices, Indices), 3);
  // A lone half is a character of its own (drawn as the replacement mark).
  ASSERT_EQ(List.GetFontAtlas(std::u16string(1, char16_t{0xD83D}), *Font, Edge), 0);
  EXPECT_NE(Atlas.Find(0xD83D), nullptr);
}

}  // namespace
}  // namespace ko
