// SPDX-License-Identifier: MIT
// The reduction behind thumbnails: an area (box) filter in premultiplied space, so each
// target pixel is the exact average of the source area it covers and transparent parts
// do not darken their neighbours. Decoders feed it row by row as they read (after
// shrinking what they cheaply can, as JPEG's DCT scaling does), so a thumbnail never
// holds the whole picture: only four floats per thumbnail pixel.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "vector/core/base/scratch.h"
#include "vector/host/codec/picture_sink.h"

namespace ko {

// Adds each pixel put into the thumbnail pixels it covers. The thumbnail's upright size is
// fixed when it is made; Begin maps the stored picture onto it, whatever its size (a DCT-
// scaled JPEG, an icon entry), and Finish turns it upright.
class TkoReducingSink : public TkoPictureSink {
 public:
  TkoReducingSink(std::int32_t Width, std::int32_t Height);
  void Begin(std::int32_t Width, std::int32_t Height, int Orientation) override;
  void Put(std::int32_t Y, std::int32_t X, std::int32_t Step, const std::uint32_t* Pixels,
           std::int32_t Count) noexcept override;
  void Finish(TkoBitmap& Out) override;

  // Which target cells one source pixel covers along an axis, and by how much of each.
  struct TAxis {
    std::vector<std::int32_t> Start;  // per source index, into Cell and Weight; one more at the end
    std::vector<std::int32_t> Cell;
    std::vector<float> Weight;
  };

 private:
  std::int32_t Width_;  // upright
  std::int32_t Height_;
  int Orientation_ = 1;
  std::int32_t Columns_ = 0;  // of the thumbnail as stored
  std::int32_t Rows_ = 0;
  TAxis AxisX_;
  TAxis AxisY_;
  // Blue, green, red, alpha per stored thumbnail pixel, in memory the decoding thread
  // keeps for the next thumbnail: fresh pages cost more than the sums.
  std::optional<TkoScratch> SumsBlock_;
  float* Sums_ = nullptr;
  std::size_t SumsCount_ = 0;
  std::vector<float> Row_;  // one source row reduced across
};

// Fills Target, at its current size, with Source scaled to that size. Either size may
// be larger than the other (enlarging blends neighbouring pixels); an empty Source or
// Target leaves Target as it is.
void ResampleArea(const TkoBitmap& Source, TkoBitmap& Target);

}  // namespace ko
