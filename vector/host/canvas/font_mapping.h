// SPDX-License-Identifier: MIT
// The font families that documents and styles name (Windows families: Tahoma, Arial,
// Courier New ...) and the installed families that stand in for them, in one table.
// The Cairo canvas asks it before looking a family up in the font map.
#pragma once

#include <string>
#include <string_view>

namespace ko {

// The installed family that draws for Family: a DejaVu family for the Windows families
// of the table (in any letter case), Family itself for every other name.
std::string MapFontFamily(std::string_view Family);

}  // namespace ko
