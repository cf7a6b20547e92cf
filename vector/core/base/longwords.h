// SPDX-License-Identifier: MIT
// Block operations on 32-bit words, used for pixel buffers (bitmaps, the back buffer),
// and the platform test the scene host makes before it asks for a per-pixel-alpha window.
#pragma once

#include <cstddef>
#include <cstdint>

namespace ko {

// Copies Count words; the areas may overlap. A count of 0 or less copies nothing.
void MoveLongwords(const std::uint32_t* Source, std::uint32_t* Destination, std::ptrdiff_t Count);
// Writes Value into Count words. A count of 0 or less writes nothing.
void FillLongwords(std::uint32_t* Destination, std::ptrdiff_t Count, std::uint32_t Value);
// Fills rows Top..Bottom-1, pixels Left..Right-1, of a buffer of Width x Height pixels
// stored row after row. Right and Bottom are limited to the buffer, negative Left and Top
// to 0; an empty rectangle fills nothing.
void FillLongwordRect(std::uint32_t* Bits, int Width, int Height, int Left, int Top, int Right, int Bottom,
                      std::uint32_t Value);
// True when the platform offers per-pixel-alpha windows.
bool IsWindows2000OrLater();

}  // namespace ko
