// SPDX-License-Identifier: MIT
// How a memo's layout measures its text: the advance of every UTF-16 boundary of a run of
// text on one line, and the margin a drawn line keeps on each side.
#pragma once

#include <cstddef>
#include <memory>
#include <string_view>
#include <vector>

namespace ko {

class TkoCanvas;
class TkoFont;

// The layout asks for runs without line breaks, in pieces that end between words, and
// adds the advances of consecutive pieces up.
class TkoMemoMeasurer {
 public:
  virtual ~TkoMemoMeasurer() = default;
  // Advances gets Text.size() + 1 values: the x of the boundary before each unit (and after
  // the last), with Advances[0] == 0. The low half of a surrogate pair shares the place of
  // its high half.
  virtual void MeasureAdvances(std::u16string_view Text, std::vector<float>& Advances) = 0;
  // The space a drawn line keeps before its first glyph and after its last; a line of
  // text is then advance + 2 x margin wide, an empty line 0.
  virtual float GetMargin() = 0;
};

// Every unit CharWidth wide, no margin: the layout's tests and a monospaced stand-in.
class TkoFixedMemoMeasurer final : public TkoMemoMeasurer {
 public:
  explicit TkoFixedMemoMeasurer(float CharWidth, float Margin = 0) : CharWidth_(CharWidth), Margin_(Margin) {}
  void MeasureAdvances(std::u16string_view Text, std::vector<float>& Advances) override;
  float GetMargin() override { return Margin_; }
  // How many units have been measured: what a re-break costs.
  long long GetMeasuredUnits() const { return MeasuredUnits_; }

 private:
  float CharWidth_;
  float Margin_;
  long long MeasuredUnits_ = 0;
};

// Measures through a canvas (TkoCanvas::MeasureBoundaries) with the memo's font, so text
// breaks and carets sit where the canvas draws the glyphs. Shaping is what costs, so the
// advances of each word with the spaces after it are kept and added up, as browsers do:
// glyphs never join or kern across a space. A piece with many new words is measured in
// one go and its words kept. Canvas and font outlive the measurer; the font is assigned
// to the canvas before each measure, and a change of font empties the cache.
class TkoCanvasMemoMeasurer final : public TkoMemoMeasurer {
 public:
  TkoCanvasMemoMeasurer(TkoCanvas& Canvas, const TkoFont& Font);
  ~TkoCanvasMemoMeasurer() override;
  void MeasureAdvances(std::u16string_view Text, std::vector<float>& Advances) override;
  float GetMargin() override;

 private:
  struct TWords;
  struct TToken {
    std::size_t Start, End;
    const std::vector<float>* Cached;
  };

  void UseFont();
  void Keep(std::u16string_view Word, const float* Advances);

  TkoCanvas& Canvas_;
  const TkoFont& Font_;
  std::vector<float> Offsets_;
  std::vector<TToken> Tokens_;
  std::unique_ptr<TWords> Words_;
};

}  // namespace ko
