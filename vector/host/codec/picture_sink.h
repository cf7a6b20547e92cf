// SPDX-License-Identifier: MIT
// Where a decoder puts the picture it reads: row by row (or part of a row), in whatever
// order the format stores them, so that no decoder holds a whole picture of its own. A
// full load writes the rows into the bitmap it returns (TkoBitmapSink); a thumbnail adds
// them into the reduced picture as they come (TkoReducingSink, image_resample.h). Private
// to the codec.
#pragma once

#include <cstdint>

#include "vector/core/values/bitmap.h"
#include "vector/host/codec/image_pixels.h"

namespace ko {

class TkoPictureSink {
 public:
  virtual ~TkoPictureSink() = default;
  // The picture's stored size and the orientation (image_pixels.h) that shows it upright.
  // Called before any pixel, and again when a decoder starts over on another picture of
  // the file (a damaged embedded thumbnail, an icon entry). The size has passed
  // CheckPictureSize. Raises EOutOfResources (or std::bad_alloc) when the sink cannot hold
  // it; decoders call it outside any library call that jumps.
  virtual void Begin(std::int32_t Width, std::int32_t Height, int Orientation) = 0;
  // Count premultiplied pixels of stored row Y, placed at X, X + Step, X + 2 Step, ...;
  // all inside the picture. Pixels never put stay transparent. Never allocates or raises,
  // so decoders may call it from inside a library's callbacks.
  virtual void Put(std::int32_t Y, std::int32_t X, std::int32_t Step, const std::uint32_t* Pixels,
                   std::int32_t Count) noexcept = 0;
  // A whole row.
  void PutRow(std::int32_t Y, const std::uint32_t* Pixels) noexcept { Put(Y, 0, 1, Pixels, StoredWidth_); }
  // Moves the finished picture into Out (MovePixelsFrom): Out changes only here.
  virtual void Finish(TkoBitmap& Out) = 0;

  std::int32_t GetStoredWidth() const { return StoredWidth_; }
  std::int32_t GetStoredHeight() const { return StoredHeight_; }

 protected:
  std::int32_t StoredWidth_ = 0;
  std::int32_t StoredHeight_ = 0;
};

// The whole picture, upright, then turned by Turn (an orientation as well: a quarter turn
// of LoadFromFile), written straight into the bitmap Finish hands over.
class TkoBitmapSink : public TkoPictureSink {
 public:
  explicit TkoBitmapSink(int Turn = 1) : Turn_(Turn) {}
  void Begin(std::int32_t Width, std::int32_t Height, int Orientation) override;
  void Put(std::int32_t Y, std::int32_t X, std::int32_t Step, const std::uint32_t* Pixels,
           std::int32_t Count) noexcept override;
  void Finish(TkoBitmap& Out) override;

 private:
  int Turn_;
  TkoOrientationWalk Walk_;
  TkoBitmap Picture_;
};

}  // namespace ko
