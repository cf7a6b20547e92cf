// SPDX-License-Identifier: MIT
// What the program's windows share about their stored forms: reading the compiled form
// into the window's root component, and placing the window in the middle of the screen.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace ko {
class TkoComponent;
class TkoForm;
}  // namespace ko

namespace ko::app {

// Reads the binary component stream Data (Size bytes) into Root, adding every error the
// read reports to Errors; throws what stopped the read.
void ReadFormStream(TkoComponent& Root, const unsigned char* Data, std::size_t Size, std::vector<std::string>& Errors);
// Places Form, Width x Height, in the middle of the work area of the primary monitor.
void CenterOnScreen(TkoForm& Form, int32_t Width, int32_t Height);

}  // namespace ko::app
