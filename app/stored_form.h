// SPDX-License-Identifier: MIT
// What the program's windows share: the stored form (a compiled component stream) read
// into the window's component, and the window shown in the middle of the screen.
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

// Reads the binary stream Data into Window; what it cannot take is skipped and its
// message added to Errors. Throws what stopped the read.
void ReadStoredForm(TkoComponent& Window, const unsigned char* Data, std::size_t Size,
                    std::vector<std::string>& Errors);
// Places Form with a client area of Width x Height in the middle of the primary monitor's
// work area.
void CenterOnScreen(TkoForm& Form, int32_t Width, int32_t Height);
// Places Form so and shows it.
void ShowCentred(TkoForm& Form, int32_t Width, int32_t Height);

}  // namespace ko::app
