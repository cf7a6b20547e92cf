// SPDX-License-Identifier: MIT
// The screen as another program sees it, through an X connection of its own: only what
// this program has sent to the server shows there.
#pragma once

#include <cstdint>

namespace ko::window_test {

// 0xFFRRGGBB of the screen pixel at (X, Y); 0 without a display.
std::uint32_t PixelSeenByAnotherClient(int X, int Y);

}  // namespace ko::window_test
