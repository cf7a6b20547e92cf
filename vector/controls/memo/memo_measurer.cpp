// SPDX-License-Identifier: MIT
#include "vector/controls/memo/memo_measurer.h"

#include <string>
#include <unordered_map>

#include "vector/core/base/unicode.h"
#include "vector/core/values/canvas.h"
#include "vector/core/values/font.h"

namespace ko {

void TkoFixedMemoMeasurer::MeasureAdvances(std::u16string_view Text, std::vector<float>& Advances) {
  Advances.resize(Text.size() + 1);
  float X = 0;
  for (size_t I = 0; I < Text.size(); ++I) {
    // A pair is one character: its low half sits where the pair starts and adds no width.
    const bool LowHalf = IsInsidePair(Text, I);
    Advances[I] = LowHalf ? Advances[I - 1] : X;
    if (!LowHalf) X += CharWidth_;
  }
  Advances[Text.size()] = X;
  MeasuredUnits_ += static_cast<long long>(Text.size());
}

namespace {

// The words kept, and how many before the cache starts afresh.
constexpr std::size_t MaxKeptWords = 32768;

// Words are looked up by view, without making a string of each.
struct TWordHash {
  using is_transparent = void;
  std::size_t operator()(std::u16string_view Word) const { return std::hash<std::u16string_view>{}(Word); }
};

}  // namespace

struct TkoCanvasMemoMeasurer::TWords {
  std::string Family;
  float Size = 0;
  TkoFontStyle Style{};
  // Each word's advances, from 0 before its first unit to its width after its last.
  std::unordered_map<std::u16string, std::vector<float>, TWordHash, std::equal_to<>> Advances;
};

TkoCanvasMemoMeasurer::TkoCanvasMemoMeasurer(TkoCanvas& Canvas, const TkoFont& Font)
    : Canvas_(Canvas), Font_(Font), Words_(std::make_unique<TWords>()) {}

TkoCanvasMemoMeasurer::~TkoCanvasMemoMeasurer() = default;

void TkoCanvasMemoMeasurer::UseFont() {
  TWords& W = *Words_;
  if (W.Family != Font_.GetFamily() || W.Size != Font_.GetSize() || W.Style != Font_.GetStyle()) {
    W.Advances.clear();
    W.Family = Font_.GetFamily();
    W.Size = Font_.GetSize();
    W.Style = Font_.GetStyle();
  }
  TkoFont& CanvasFont = *Canvas_.GetFont();
  if (CanvasFont.GetFamily() != Font_.GetFamily() || CanvasFont.GetSize() != Font_.GetSize() ||
      CanvasFont.GetStyle() != Font_.GetStyle())
    CanvasFont.Assign(Font_);
}

void TkoCanvasMemoMeasurer::Keep(std::u16string_view Word, const float* Advances) {
  std::vector<float>& Into = Words_->Advances[std::u16string(Word)];
  Into.resize(Word.size() + 1);
  for (std::size_t I = 0; I <= Word.size(); ++I) Into[I] = Advances[I] - Advances[0];
}

void TkoCanvasMemoMeasurer::MeasureAdvances(std::u16string_view Text, std::vector<float>& Advances) {
  UseFont();
  // Emptied before, never while, words are looked up: the lookups point into the cache.
  if (Words_->Advances.size() + Text.size() > MaxKeptWords) Words_->Advances.clear();
  // Words: a run of other characters and the spaces after it.
  Tokens_.clear();
  std::size_t New = 0;
  for (std::size_t P = 0; P < Text.size();) {
    const std::size_t Start = P;
    while (P < Text.size() && Text[P] != u' ') ++P;
    while (P < Text.size() && Text[P] == u' ') ++P;
    const auto Found = Words_->Advances.find(Text.substr(Start, P - Start));
    const std::vector<float>* Cached = Found == Words_->Advances.end() ? nullptr : &Found->second;
    if (!Cached) ++New;
    Tokens_.push_back({Start, P, Cached});
  }

  Advances.resize(Text.size() + 1);
  Advances[0] = 0;
  if (New > 2 && New * 4 > Tokens_.size()) {
    // Mostly new words: one layout of the whole piece, its words kept for next time.
    Canvas_.MeasureBoundaries(Text, Offsets_);
    for (std::size_t I = 0; I < Offsets_.size(); ++I) Advances[I] = Offsets_[I] - Offsets_[0];
    for (const TToken& T : Tokens_)
      if (!T.Cached) Keep(Text.substr(T.Start, T.End - T.Start), Advances.data() + T.Start);
    return;
  }
  for (TToken& T : Tokens_) {
    const std::u16string_view Word = Text.substr(T.Start, T.End - T.Start);
    if (!T.Cached) {
      Canvas_.MeasureBoundaries(Word, Offsets_);
      Keep(Word, Offsets_.data());
      T.Cached = &Words_->Advances.find(Word)->second;
    }
    const float Origin = Advances[T.Start];
    for (std::size_t I = 1; I <= Word.size(); ++I) Advances[T.Start + I] = Origin + (*T.Cached)[I];
  }
}

float TkoCanvasMemoMeasurer::GetMargin() {
  UseFont();
  // The canvas keeps the same space before every line of one font.
  Canvas_.MeasureBoundaries(u"0", Offsets_);
  return Offsets_[0];
}

}  // namespace ko
