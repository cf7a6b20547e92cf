// SPDX-License-Identifier: MIT
// The glyph atlases of the 3D canvas's text: per font (family, size, style) one picture
// holding the characters texts have needed so far, each in a cell of its own with a
// transparent pixel around it, white with the glyph's coverage in alpha (premultiplied),
// so modulating it with a colour gives glyphs in that colour. A new atlas holds the
// characters 32 to 127 and those of its text; it is rebuilt in its place, at the same
// index, when a text needs a character it lacks. Glyphs are rendered through Pango
// (TkoGlyphRasterizer).
//
// An atlas grows up to the texture limit it is given and a bounded number of pixels. A
// text whose characters do not fit in its font's atlas gets an atlas for such texts; when
// they do not fit even alone, they are rendered at a half, a quarter... of their size, for
// that text only, and drawn stretched back to it: a text keeps its measured size whatever
// its glyphs.
//
// Fonts whose sizes round to the same whole pixels share their atlases: glyphs are
// rendered at whole pixel sizes. What is kept follows what is drawn, by size, not by age:
// the atlases the frame being drawn uses stay, and the others while they hold no more
// pixels together than a budget, the least recently used going first. A label drawn now
// and then keeps its glyphs between, and a text whose size is animated leaves no atlas
// behind for every size it went through.
//
// Text is one line: each character of code 32 or more that has a glyph moves the pen by
// its advance (A + cell width + C); a glyph's cell is drawn from the pen position plus A.
// A surrogate pair is one character.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "scene3d/core/math/qe_math.h"
#include "scene3d/core/values/qe_bitmap.h"
#include "scene3d/core/values/qe_values.h"

namespace ko {

struct TqeGlyph {
  std::int32_t Present = 0;              // not 0 when the character is to be (or is) in the atlas
  float U1 = 0, V1 = 0, U2 = 0, V2 = 0;  // the cell in texture coordinates: left, top, right, bottom
  std::int32_t A = 0, C = 0;             // the bearings in pixels, each one less than the glyph's
};

struct TqeFontAtlas {
  std::string Family;
  float Size = 0;
  TqeFontStyle Style = TqeFontStyle::qeFontRegular;
  std::map<char32_t, TqeGlyph> Glyphs;  // by character, from code 32
  TkoOwned<TqeBitmap> Bitmap;
  // Pixels of the picture per pixel of text: 1, or a power of two below it when the glyphs
  // had to be rendered smaller to fit.
  float Scale = 1;
  // Made for texts that did not fit in the font's atlas: holds only their characters.
  bool ForText = false;
  std::uint64_t LastUse = 0;    // when a text last asked for it, in the list's count of asks
  std::uint64_t LastFrame = 0;  // the list's frame in which a text last asked for it; 0 for none
  std::int64_t GetPixels() const { return Bitmap ? std::int64_t{Bitmap->GetWidth()} * Bitmap->GetHeight() : 0; }

  // The glyph of Code; nullptr below 32 or for a character the atlas does not list.
  const TqeGlyph* Find(char32_t Code) const;
  // The size of a glyph's cell in pixels of text.
  float CellWidth(const TqeGlyph& G) const;
  float CellHeight(const TqeGlyph& G) const;
};

// The atlases of one canvas.
class TqeFontAtlasList {
 public:
  // 64 MiB of pixels, 4096 x 4096, whatever larger edge the device allows.
  static constexpr std::int64_t MaxAtlasPixels = std::int64_t{4096} * 4096;
  static constexpr std::size_t MaxGlyphs = 65536;

  // KeptPixels: how many pixels the atlases that the frame being drawn does not use may
  // hold together; one largest atlas keeps any single label's glyphs while it is hidden.
  explicit TqeFontAtlasList(std::int64_t KeptPixels = MaxAtlasPixels) : KeptPixels_(KeptPixels) {}

  // The index of the atlas for Font holding every character of Text (a new one, or one
  // rebuilt in its place), whose picture is at most MaxEdge pixels wide and high and
  // MaxAtlasPixels large; -1 when none can be made: the font cannot be made (no drawing
  // back end, a size below 0.5 or above the largest a cell can hold) or Text has more
  // than MaxGlyphs different characters. A failure leaves the atlases as they were.
  int GetFontAtlas(std::u16string_view Text, const TqeFont& Font, std::int32_t MaxEdge);
  const TqeFontAtlas& operator[](int Index) const { return *Atlases_[static_cast<std::size_t>(Index)]; }
  int GetCount() const { return static_cast<int>(Atlases_.size()); }

  // A frame starts: no atlas is freed until it ends.
  void BeginFrame();
  // The frame ended: of the atlases it did not use, the least recently used go while
  // those left hold more than KeptPixels. Between frames a new or grown atlas makes room
  // so at once, among those the last frame did not use either.
  void EndFrame();
  // The pictures made so far, new and rebuilt.
  std::uint64_t GetBuilds() const { return Builds_; }

 private:
  // Lays out and renders the glyphs of Codes (in code order) into a new picture that
  // replaces the atlas's, at the largest scale that fits: 1, or with Shrink a power of
  // two below it down to cells a pixel high. False, the atlas unchanged, when none fits.
  bool Build(TqeFontAtlas& Atlas, const std::vector<char32_t>& Codes, std::int32_t MaxEdge, bool Shrink);
  // Used in the frame being drawn, or between frames in the last one drawn.
  bool InLastFrame(const TqeFontAtlas& Atlas) const { return Atlas.LastFrame != 0 && Atlas.LastFrame == Frame_; }
  // Frees the least recently used atlases, but Keep and those InLastFrame, until the
  // others hold no more than KeptPixels_.
  void Trim(const TqeFontAtlas* Keep);

  std::int64_t KeptPixels_;
  std::vector<std::unique_ptr<TqeFontAtlas>> Atlases_;
  std::uint64_t Uses_ = 0;
  std::uint64_t Frame_ = 0;
  bool InFrame_ = false;
  std::uint64_t Builds_ = 0;
};

// The width (X) and cell height (Y) of a line of text in the atlas's font; Z is 0.
TqePoint qeMeasureAtlasText(const TqeFontAtlas& Atlas, std::u16string_view Text);

// The glyph quads of a line of text from the pen position (X, Y): four vertices and six
// indices per character that has ink. In screen placement in pixels, Y downwards, the
// cells' tops at Y; otherwise in the XZ plane at 0.02 units a pixel, Z up, the cells'
// bottoms at Y. Answers the number of quads. A long line reaches past 16-bit indices:
// qeSplitTriangles cuts it into draws.
std::int32_t qeBuildTextQuads(const TqeFontAtlas& Atlas, std::u16string_view Text, float X, float Y,
                              bool ScreenPlacement, TqeColor Color, std::vector<TqeColorTexVertexNormal>& Vertices,
                              std::vector<std::uint32_t>& Indices);

}  // namespace ko
