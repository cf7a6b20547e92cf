// SPDX-License-Identifier: MIT
// KeepHeapWarm: the program's heap keeps what it frees for reuse, and a reserve of it is
// touched once by a worker at start, so that the first large paints (a new picture in the
// preview with its effects) find memory the system has already given the process.
#pragma once

#include <cstddef>

namespace ko::app {

// The reserve the program asks for: about what showing a large picture with its effects
// takes at once.
inline constexpr std::size_t WarmHeapBytes = std::size_t{24} << 20;

// Blocks up to 32 MB come from the heap, and what it frees stays there up to 64 MB instead
// of going back to the system; a worker at idle priority then touches Bytes (at most
// 32 MB) of fresh heap and frees it, so later blocks reuse those pages. Returns at once;
// false when the reserve could not be made (the program runs as before then).
bool KeepHeapWarm(std::size_t Bytes = WarmHeapBytes);

}  // namespace ko::app
