// SPDX-License-Identifier: MIT
// StackBlur: the in-place blur of premultiplied pixels that the bitmap effects, the blurred
// rectangles and the floor shadow share. A separable triangular kernel of half-width R
// (weight R + 1 - |i| at distance i, edges clamped), each pass rounding down, computed with
// running sums so the cost per pixel does not depend on the radius. Owns nothing between
// calls; a call holds one row of pixels and a ring of R + 1 by 8 pixels.
#pragma once

#include <cstdint>

namespace ko {

class TkoBitmap;

// The largest radius honoured; a larger one blurs as this one (the window then already
// spans 4095 pixels). It keeps every weighted sum within 32 bits and the exact division of
// stack_blur_p.h within its range, and bounds the ring of past rows at 64 KiB.
inline constexpr std::int32_t MaxStackBlurRadius = 2047;

// Blurs Bitmap in place and sets its NeedUpdate; nothing for a radius below 1 or an empty
// bitmap. With IncludeAlpha false the alpha bytes stay as they are and each blurred colour
// channel is held at or below its pixel's alpha, so the pixels stay premultiplied.
void StackBlur(TkoBitmap& Bitmap, std::int32_t Radius, bool IncludeAlpha = true);

// The same on Width x Height pixels in one block, rows from the top without gaps.
// Nothing when Pixels is null or either size is below 1.
void StackBlur(std::uint32_t* Pixels, std::int32_t Width, std::int32_t Height, std::int32_t Radius,
               bool IncludeAlpha = true);

// Blurs a coverage mask of Width x Height bytes (rows from the top without gaps) in place:
// each byte becomes exactly the alpha StackBlur gives a picture holding these alphas, at
// about half the cost. Nothing when Mask is null or a size or the radius is below 1.
void StackBlurMask(std::uint8_t* Mask, std::int32_t Width, std::int32_t Height, std::int32_t Radius);

}  // namespace ko
