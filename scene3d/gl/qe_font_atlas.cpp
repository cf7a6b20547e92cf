// SPDX-License-Identifier: MIT
#include "scene3d/gl/qe_font_atlas.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <iterator>
#include <ranges>
#include <set>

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

// The smallest picture, from 64 x 64 doubling the width of a square one and the height of
// a wide one, that holds cells of Widths x Height pixels; false when none does within
// MaxEdge wide and high (64 x 64 is always tried: a device below it scales the texture
// down) and MaxAtlasPixels large.
bool FitCells(const std::vector<std::int32_t>& Widths, std::int32_t Height, std::int32_t MaxEdge,
              std::int32_t& AtlasWidth, std::int32_t& AtlasHeight, std::vector<TCell>& Cells) {
  std::int32_t W = 64, H = 64;
  while (!PackCells(Widths, Height, W, H, Cells)) {
    if (W == H)
      W *= 2;
    else
      H *= 2;
    if (W > MaxEdge || std::int64_t{W} * H > TqeFontAtlasList::MaxAtlasPixels) return false;
  }
  AtlasWidth = W;
  AtlasHeight = H;
  return true;
}

// The whole pixel size a font size's glyphs are rendered at, halves to even; 0 for a size
// no atlas is made at.
std::int32_t PixelSizeOf(float Size) {
  if (!(Size >= 0.5f && Size <= static_cast<float>(TkoGlyphRasterizer::MaxPixelSize))) return 0;
  return static_cast<std::int32_t>(std::nearbyint(Size));
}

}  // namespace

const TqeGlyph* TqeFontAtlas::Find(char32_t Code) const {
  const auto It = Code < FirstCode ? Glyphs.end() : Glyphs.find(Code);
  return It == Glyphs.end() ? nullptr : &It->second;
}

float TqeFontAtlas::CellWidth(const TqeGlyph& G) const {
  return Bitmap ? (G.U2 - G.U1) * static_cast<float>(Bitmap->GetWidth()) / Scale : 0;
}

float TqeFontAtlas::CellHeight(const TqeGlyph& G) const {
  return Bitmap ? (G.V2 - G.V1) * static_cast<float>(Bitmap->GetHeight()) / Scale : 0;
}

int TqeFontAtlasList::GetFontAtlas(std::u16string_view Text, const TqeFont& Font, std::int32_t MaxEdge) {
  // Sizes that render alike share an atlas.
  const std::int32_t PixelSize = PixelSizeOf(Font.GetSize());
  if (PixelSize == 0) return -1;
  const auto OfFont = [&](const TqeFontAtlas& Atlas) {
    return SameText(Atlas.Family, Font.GetFamily()) && PixelSizeOf(Atlas.Size) == PixelSize &&
           Atlas.Style == Font.GetStyle();
  };
  const auto Use = [&](std::size_t Index) {
    Atlases_[Index]->LastUse = ++Uses_;
    if (InFrame_) Atlases_[Index]->LastFrame = Frame_;
    return static_cast<int>(Index);
  };
  // A new or grown picture: outside a frame the others make room for it at once, but
  // those the last frame drew.
  const auto Made = [&](std::size_t Index) {
    Use(Index);
    if (InFrame_) return static_cast<int>(Index);
    const TqeFontAtlas* Atlas = Atlases_[Index].get();
    Trim(Atlas);
    const auto Kept = std::ranges::find(Atlases_, Atlas, [](const auto& Each) { return Each.get(); });
    return static_cast<int>(Kept - Atlases_.begin());
  };

  // Every line drawn or measured asks: mostly an atlas at full size holds its text
  // already, found without collecting the text's characters (every atlas holds the space).
  for (std::size_t I = 0; I < Atlases_.size(); ++I) {
    const TqeFontAtlas& Atlas = *Atlases_[I];
    if (!OfFont(Atlas) || Atlas.Scale != 1) continue;
    bool Holds = true;
    for (std::size_t K = 0; Holds && K < Text.size();)
      if (const char32_t Code = NextCodePoint(Text, K); Code >= FirstCode) Holds = Atlas.Find(Code) != nullptr;
    if (Holds) return Use(I);
  }

  // The text's characters and the space, whose cell gives a line's height; a text of more
  // different characters than an atlas keeps is refused before any is measured.
  std::set<char32_t> Wanted{u' '};
  for (std::size_t I = 0; I < Text.size();)
    if (const char32_t Code = NextCodePoint(Text, I);
        Code >= FirstCode && Wanted.insert(Code).second && Wanted.size() > MaxGlyphs)
      return -1;
  // Wanted with Others (in code order), as Build takes them.
  const auto WithText = [&](auto&& Others) {
    std::vector<char32_t> Codes;
    std::set_union(Wanted.begin(), Wanted.end(), Others.begin(), Others.end(), std::back_inserter(Codes));
    return Codes;
  };

  // The atlas made smaller for this very text, which no other shares, so that other texts
  // stay sharp.
  for (std::size_t I = 0; I < Atlases_.size(); ++I)
    if (const TqeFontAtlas& Atlas = *Atlases_[I];
        OfFont(Atlas) && Atlas.Glyphs.size() == Wanted.size() &&
        std::all_of(Wanted.begin(), Wanted.end(), [&](char32_t Code) { return Atlas.Find(Code) != nullptr; }))
      return Use(I);

  // At full size the text's characters join the font's atlas, or an atlas of texts that
  // did not fit in it; the font's first atlas also holds the characters 32 to 127.
  bool HasBase = false;
  for (std::size_t I = 0; I < Atlases_.size(); ++I) {
    TqeFontAtlas& Atlas = *Atlases_[I];
    if (!OfFont(Atlas) || Atlas.Scale != 1) continue;
    HasBase = HasBase || !Atlas.ForText;
    const std::vector<char32_t> Codes = WithText(std::views::keys(Atlas.Glyphs));
    if (Codes.size() <= MaxGlyphs && Build(Atlas, Codes, MaxEdge, false)) return Made(I);
  }
  auto New = std::make_unique<TqeFontAtlas>();
  New->Family = Font.GetFamily();
  New->Size = Font.GetSize();
  New->Style = Font.GetStyle();
  if (!HasBase) {
    // The text's other characters come in at once, so its first line draws whole.
    if (Build(*New, WithText(std::views::iota(char32_t{FirstCode}, char32_t{FirstCode + BaseGlyphs})), MaxEdge,
              false)) {
      Atlases_.push_back(std::move(New));
      return Made(Atlases_.size() - 1);
    }
  }

  // A text too large for them gets an atlas of its own, made smaller when it must be.
  New->ForText = true;
  if (!Build(*New, std::vector<char32_t>(Wanted.begin(), Wanted.end()), MaxEdge, true)) return -1;
  Atlases_.push_back(std::move(New));
  return Made(Atlases_.size() - 1);
}

void TqeFontAtlasList::BeginFrame() {
  if (InFrame_) EndFrame();
  ++Frame_;
  InFrame_ = true;
}

void TqeFontAtlasList::EndFrame() {
  if (!InFrame_) return;
  Trim(nullptr);
  InFrame_ = false;
}

void TqeFontAtlasList::Trim(const TqeFontAtlas* Keep) {
  std::vector<std::size_t> Idle;
  std::int64_t Pixels = 0;
  for (std::size_t I = 0; I < Atlases_.size(); ++I)
    if (const TqeFontAtlas& Atlas = *Atlases_[I]; &Atlas != Keep && !InLastFrame(Atlas)) {
      Idle.push_back(I);
      Pixels += Atlas.GetPixels();
    }
  if (Pixels <= KeptPixels_) return;
  std::sort(Idle.begin(), Idle.end(),
            [&](std::size_t A, std::size_t B) { return Atlases_[A]->LastUse < Atlases_[B]->LastUse; });
  for (std::size_t K = 0; K < Idle.size() && Pixels > KeptPixels_; ++K) {
    Pixels -= Atlases_[Idle[K]]->GetPixels();
    // Freeing a picture drops its textures on every canvas.
    Atlases_[Idle[K]].reset();
  }
  std::erase(Atlases_, nullptr);
}

bool TqeFontAtlasList::Build(TqeFontAtlas& Atlas, const std::vector<char32_t>& Codes, std::int32_t MaxEdge,
                             bool Shrink) {
  const std::int32_t PixelSize = PixelSizeOf(Atlas.Size);
  if (PixelSize == 0) return false;
  const bool Bold = Atlas.Style == TqeFontStyle::qeFontBold || Atlas.Style == TqeFontStyle::qeFontBoldItalic;
  const bool Italic = Atlas.Style == TqeFontStyle::qeFontItalic || Atlas.Style == TqeFontStyle::qeFontBoldItalic;
  TkoGlyphRasterizer Rasterizer;
  if (!Rasterizer.Open(Atlas.Family, PixelSize, Bold, Italic)) return false;
  const std::int32_t Height = Rasterizer.GetHeight();

  // The cells in pixels of text: the ink and a pixel on either side. At full size alone,
  // measuring stops as soon as the cells could not fit whatever the layout.
  std::vector<TkoGlyphMetrics> Metrics;
  std::vector<std::int32_t> Widths;
  Metrics.reserve(Codes.size());
  Widths.reserve(Codes.size());
  std::int64_t Area = 0;
  for (const char32_t Code : Codes) {
    Metrics.push_back(Rasterizer.Measure(Code));
    Widths.push_back(std::max(Metrics.back().InkWidth, 0) + 2);
    Area += static_cast<std::int64_t>(Widths.back() + 1) * (Height + 1);
    if (!Shrink && Area > MaxAtlasPixels) return false;
  }

  // The cells in pixels of the picture: at a power of two below 1 a cell covers a
  // fractional part of its pixels, whose texture coordinates stay exact in floats.
  double Scale = 1;
  std::vector<std::int32_t> ScaledWidths;
  std::int32_t ScaledHeight = 0, W = 0, H = 0;
  std::vector<TCell> Cells;
  const auto Scaled = [&](std::int32_t V) { return static_cast<std::int32_t>(std::ceil(V * Scale)); };
  for (;;) {
    ScaledWidths.clear();
    for (const std::int32_t CellWidth : Widths) ScaledWidths.push_back(Scaled(CellWidth));
    ScaledHeight = Scaled(Height);
    if (FitCells(ScaledWidths, ScaledHeight, MaxEdge, W, H, Cells)) break;
    if (!Shrink || Height * Scale < 2) return false;
    Scale /= 2;
  }

  // A new picture is clear: transparent around the glyphs.
  auto Bitmap = TkoOwned<TqeBitmap>(new TqeBitmap(W, H));
  std::uint32_t* Bits = nullptr;
  if (!Bitmap->LockBits(Bits, true)) return false;
  std::map<char32_t, TqeGlyph> Glyphs;
  std::vector<TkoGlyphPlacement> Placements;
  Placements.reserve(Codes.size());
  for (std::size_t I = 0; I < Codes.size(); ++I) {
    const TCell& Cell = Cells[I];
    const TkoGlyphMetrics& M = Metrics[I];
    TqeGlyph& G = Glyphs.emplace_hint(Glyphs.end(), Codes[I], TqeGlyph{})->second;
    G.Present = 1;
    G.U1 = static_cast<float>(Cell.X) / static_cast<float>(W);
    G.V1 = static_cast<float>(Cell.Y) / static_cast<float>(H);
    G.U2 = static_cast<float>((Cell.X + Widths[I] * Scale) / W);
    G.V2 = static_cast<float>((Cell.Y + Height * Scale) / H);
    // The ink starts a pixel into the cell.
    G.A = M.InkLeft - 1;
    G.C = M.Advance - M.InkLeft - M.InkWidth - 1;
    if (Codes[I] != u' ') Placements.push_back({Codes[I], Cell.X, Cell.Y, ScaledWidths[I], ScaledHeight, Cell.X - G.A});
  }
  Rasterizer.Draw(Bitmap->Pixels(), Placements, Scale);
  Bitmap->UnlockBits();
  Atlas.Glyphs = std::move(Glyphs);
  Atlas.Scale = static_cast<float>(Scale);
  // Freeing the old picture drops its textures on every canvas.
  Atlas.Bitmap = std::move(Bitmap);
  ++Builds_;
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
