// SPDX-License-Identifier: MIT
// Pixel conversions the codec's formats share: premultiplying what a file stores,
// unpremultiplying what an encoder writes, and turning a picture upright. Rounding is
// chosen so that premultiplied pixels survive unpremultiply then premultiply unchanged,
// which makes every lossless format round-trip a bitmap exactly.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace ko {

class TkoBitmap;

// Empty when a picture of the declared size may be decoded; otherwise why not (no pixels,
// or above MaxBitmapPixels). Decoders call it before they allocate anything.
std::string CheckPictureSize(std::int64_t Width, std::int64_t Height);

// Plain ARGB pixels (alpha in the top byte) become premultiplied, in place, each channel
// rounded to nearest.
void PremultiplyPixels(std::uint32_t* Pixels, std::size_t Count);
// Premultiplied pixels become plain ARGB in Target, each channel rounded to nearest;
// alpha 0 gives 0.
void UnpremultiplyPixels(const std::uint32_t* Source, std::uint32_t* Target, std::size_t Count);
// True when no pixel has an alpha below 255.
bool IsOpaque(const TkoBitmap& Bitmap);

// Target gets Source's size and pixels, without firing any of its events.
void CopyBitmap(const TkoBitmap& Source, TkoBitmap& Target);

// The EXIF orientation tags (1 to 8) as they ask a stored picture to be shown: 1 as
// stored, 2 mirrored, 3 turned 180 degrees, 4 flipped, 5 transposed, 6 turned 90 degrees
// clockwise, 7 transversed, 8 turned 90 degrees counter-clockwise. Other values act as 1.
inline bool IsTransposed(int Orientation) { return Orientation >= 5 && Orientation <= 8; }
// Where each stored pixel goes: stored pixel (X, Y) of a Width x Height picture lands at
// index Origin + X * StepX + Y * StepY of the upright picture, whose size is Width x
// Height, swapped when the orientation transposes.
struct TkoOrientationWalk {
  std::ptrdiff_t Origin = 0;
  std::ptrdiff_t StepX = 1;
  std::ptrdiff_t StepY = 0;
  std::int32_t Width = 0;  // of the upright picture
  std::int32_t Height = 0;
};
TkoOrientationWalk OrientationWalk(int Orientation, std::int32_t Width, std::int32_t Height);
// The one orientation that shows a picture as First, then Then, would.
int ComposeOrientations(int First, int Then);

// Target gets Source shown as Orientation asks; Target must not be Source.
void OrientBitmap(const TkoBitmap& Source, int Orientation, TkoBitmap& Target);

}  // namespace ko
