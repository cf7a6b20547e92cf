// SPDX-License-Identifier: MIT
#include "scene3d/gl/qe_font_atlas.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "vector/core/base/code_points.h"
#include "vector/core/base/unicode.h"
#include "vector/host/canvas/glyph_rasterizer.h"

namespace ko {

namespace {

constexpr std::size_t FirstCode = 32;
constexpr std::size_t BaseGlyphs = 96;  // characters 32 to 127

// A glyph's cell position in the atlas, in pixels.
struct TCell {
  std::int32_t X = 0, Y = 0;
};

// Cells in code order, left to right in rows, a pixel apart and a pixel from the edges.
// False when they do not all fit into Width x Height.
bool PackCells(const std::vector<std::int32_t>& Widths, std::int32_t Height, std::int32_t AtlasWidth,
               std::int32_t AtlasHeight, std::vector<TCell>& Cells) {
  Cells.clear();
  std::int64_t X = 1, Y = 1;
  for (const std::int32_t W : Widths) {
    if (X + W + 1 > AtlasWidth) {
      X = 1;
      Y += Height + 1;
    }
    if (X + W + 1 > AtlasWidth || Y + Height + 1 > AtlasHeight) return false;
    Cells.push_back({static_cast<std::int32_t>(X), static_cast<std::int32_t>(Y)});
    X += W + 1;
  }
  return true;
}

}  // namespace

const TqeGlyph* TqeFontAtlas::Find(char32_t Code) const {
  const auto It = Code < FirstCode ? Glyphs.end() : Glyphs.find(Code);
  return It == Glyphs.end() ? nullptr : &It->second;
}

float TqeFontAtlas::CellWidth(const TqeGlyph& G) const {
  return Bitmap ? (G.U2 - G.U1) * static_cast<float>(Bitmap->GetWidth()) : 0;
}

float TqeFontAtlas::CellHeight(const TqeGlyph& G) const {
  return Bitmap ? (G.V2 - G.V1) * static_cast<float>(Bitmap->GetHeight()) : 0;
}

int TqeFontAtlasList::GetFontAtlas(std::u16string_view Text, const TqeFont& Font) {
  for (std::size_t Index = 0; Index < Atlases_.size(); ++Index) {
    TqeFontAtlas& Atlas = *Atlases_[Index];
    if (!SameText(Atlas.Family, Font.GetFamily()) || Atlas.Size != Font.GetSize() || Atlas.Style != Font.GetStyle())
      continue;
    bool Marked = false;
    for (std::size_t I = 0; I < Text.size();) {
      const char32_t Code = NextCodePoint(Text, I);
      if (Code < FirstCode) continue;
      if (TqeGlyph& G = Atlas.Glyphs[Code]; !G.Present) {
        G.Present = 1;
        Marked = true;
      }
    }
    if (!Marked) return static_cast<int>(Index);
    // Glyphs that did not fit stay marked with empty cells: the text draws without them.
    return Build(Atlas) ? static_cast<int>(Index) : -1;
  }
  auto Atlas = std::make_unique<TqeFontAtlas>();
  Atlas->Family = Font.GetFamily();
  Atlas->Size = Font.GetSize();
  Atlas->Style = Font.GetStyle();
  for (std::size_t K = 0; K < BaseGlyphs; ++K) Atlas->Glyphs[static_cast<char32_t>(FirstCode + K)].Present = 1;
  // The text's other characters come in at once, so its first line draws whole.
  for (std::size_t I = 0; I < Text.size();)
    if (const char32_t Code = NextCodePoint(Text, I); Code >= FirstCode) Atlas->Glyphs[Code].Present = 1;
  if (!Build(*Atlas)) return -1;
  Atlases_.push_back(std::move(Atlas));
  return static_cast<int>(Atlases_.size()) - 1;
}

bool TqeFontAtlasList::Build(TqeFontAtlas& Atlas) {
  // The font's em size in whole pixels, halves to even.
  const float Size = Atlas.Size;
  if (!(Size >= 0.5f && Size <= static_cast<float>(TkoGlyphRasterizer::MaxPixelSize))) return false;
  const auto PixelSize = static_cast<std::int32_t>(std::nearbyint(Size));
  const bool Bold = Atlas.Style == TqeFontStyle::qeFontBold || Atlas.Style == TqeFontStyle::qeFontBoldItalic;
  const bool Italic = Atlas.Style == TqeFontStyle::qeFontItalic || Atlas.Style == TqeFontStyle::qeFontBoldItalic;
  TkoGlyphRasterizer Rasterizer;
  if (!Rasterizer.Open(Atlas.Family, PixelSize, Bold, Italic)) return false;
  const std::int32_t Height = Rasterizer.GetHeight();

  // Measure the present glyphs, giving up as soon as their cells could not fit into the
  // largest atlas whatever the layout.
  std::vector<char32_t> Codes;
  std::vector<TkoGlyphMetrics> Metrics;
  std::vector<std::int32_t> Widths;
  std::int64_t Area = 0;
  for (const auto& [Code, Glyph] : Atlas.Glyphs) {
    if (!Glyph.Present) continue;
    const TkoGlyphMetrics M = Rasterizer.Measure(Code);
    const std::int32_t W = std::max(M.InkWidth, 0) + 2;
    Area += static_cast<std::int64_t>(W + 1) * (Height + 1);
    if (W + 2 > MaxAtlasWidth || Area > std::int64_t{MaxAtlasWidth} * MaxAtlasHeight) return false;
    Codes.push_back(Code);
    Metrics.push_back(M);
    Widths.push_back(W);
  }

  // From 64 x 64, doubling the width of a square atlas and the height of a wide one.
  std::int32_t W = 64, H = 64;
  std::vector<TCell> Cells;
  while (!PackCells(Widths, Height, W, H, Cells)) {
    if (W == H)
      W *= 2;
    else
      H *= 2;
    if (H > MaxAtlasHeight) return false;
  }

  auto Bitmap = TkoOwned<TqeBitmap>(new TqeBitmap(W, H));
  std::uint32_t* Bits = nullptr;
  if (!Bitmap->LockBits(Bits, true)) return false;
  std::fill_n(Bits, static_cast<std::size_t>(W) * static_cast<std::size_t>(H), 0u);
  std::vector<TkoGlyphPlacement> Placements;
  Placements.reserve(Codes.size());
  std::size_t I = 0;
  for (auto& Entry : Atlas.Glyphs) {
    TqeGlyph& G = Entry.second;
    if (!G.Present) continue;
    const TCell& Cell = Cells[I];
    const TkoGlyphMetrics& M = Metrics[I];
    const std::int32_t CellWidth = Widths[I];
    G.U1 = static_cast<float>(Cell.X) / static_cast<float>(W);
    G.V1 = static_cast<float>(Cell.Y) / static_cast<float>(H);
    G.U2 = static_cast<float>(Cell.X + CellWidth) / static_cast<float>(W);
    G.V2 = static_cast<float>(Cell.Y + Height) / static_cast<float>(H);
    // The ink starts a pixel into the cell.
    G.A = M.InkLeft - 1;
    G.C = M.Advance - M.InkLeft - M.InkWidth - 1;
    if (Codes[I] != u' ') Placements.push_back({Codes[I], Cell.X, Cell.Y, CellWidth, Height, Cell.X - G.A});
    ++I;
  }
  Rasterizer.Draw(Bitmap->Pixels(), Placements);
  Bitmap->UnlockBits();
  // Freeing the old picture drops its textures on every canvas.
  Atlas.Bitmap = std::move(Bitmap);
  return true;
}

TqePoint qeMeasureAtlasText(const TqeFontAtlas& Atlas, std::u16string_view Text) {
  const TqeGlyph* Space = Atlas.Find(u' ');
  if (Text.empty() || !Space) return {0, 0, 0};
  double X = 0, Widest = 0;
  for (std::size_t I = 0; I < Text.size();) {
    const TqeGlyph* G = Atlas.Find(NextCodePoint(Text, I));
    if (!G) continue;
    X += static_cast<double>(Atlas.CellWidth(*G)) + G->A + G->C;
    Widest = std::max(Widest, X);
  }
  return {static_cast<float>(Widest), Atlas.CellHeight(*Space), 0};
}

std::int32_t qeBuildTextQuads(const TqeFontAtlas& Atlas, std::u16string_view Text, float X, float Y,
                              bool ScreenPlacement, TqeColor Color, std::vector<TqeColorTexVertexNormal>& Vertices,
                              std::vector<std::uint32_t>& Indices) {
  Vertices.clear();
  Indices.clear();
  std::size_t N = 0;
  for (std::size_t I = 0; I < Text.size();)
    if (const char32_t Code = NextCodePoint(Text, I); Code > FirstCode && Atlas.Find(Code)) ++N;
  Vertices.reserve(N * 4);
  Indices.reserve(N * 6);
  constexpr float S = 0.02f;
  double PenX = X;
  for (std::size_t I = 0; I < Text.size();) {
    const char32_t Code = NextCodePoint(Text, I);
    const TqeGlyph* G = Atlas.Find(Code);
    if (!G) continue;
    const float W = Atlas.CellWidth(*G), H = Atlas.CellHeight(*G);
    // A space moves the pen by its whole advance, as measuring counts it.
    PenX += G->A;
    if (Code != u' ') {
      const auto L = static_cast<float>(PenX), R = static_cast<float>(PenX + W);
      const std::array<std::array<float, 5>, 4> Corners =
          ScreenPlacement ? std::array<std::array<float, 5>, 4>{{{L + 0.5f, Y + 0.5f, 0, G->U1, G->V1},
                                                                 {R + 0.5f, Y + 0.5f, 0, G->U2, G->V1},
                                                                 {R + 0.5f, Y + H + 0.5f, 0, G->U2, G->V2},
                                                                 {L + 0.5f, Y + H + 0.5f, 0, G->U1, G->V2}}}
                          : std::array<std::array<float, 5>, 4>{{{L * S, 0, (Y + H) * S, G->U1, G->V1},
                                                                 {R * S, 0, (Y + H) * S, G->U2, G->V1},
                                                                 {R * S, 0, Y * S, G->U2, G->V2},
                                                                 {L * S, 0, Y * S, G->U1, G->V2}}};
      const auto K = static_cast<std::uint32_t>(Vertices.size());
      for (const auto& C : Corners) Vertices.push_back({C[0], C[1], C[2], 0, 0, 0, Color, C[3], C[4]});
      Indices.insert(Indices.end(), {K, K + 1, K + 3, K + 3, K + 1, K + 2});
    }
    PenX += G->C;
    PenX += W;
  }
  return static_cast<std::int32_t>(Vertices.size() / 4);
}

}  // namespace ko
