// SPDX-License-Identifier: MIT
// The reduction behind thumbnails: an area (box) filter in premultiplied space, so each
// target pixel is the exact average of the source area it covers and transparent parts
// do not darken their neighbours. Called by TkoImageCodec after a decoder has already
// shrunk the picture as far as it cheaply can (JPEG's DCT scaling).
#pragma once

namespace ko {

class TkoBitmap;

// Fills Target, at its current size, with Source scaled to that size. Either size may
// be larger than the other (enlarging blends neighbouring pixels); an empty Source or
// Target leaves Target as it is.
void ResampleArea(const TkoBitmap& Source, TkoBitmap& Target);

}  // namespace ko
