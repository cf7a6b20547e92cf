// SPDX-License-Identifier: MIT
// The application's own pictures, drawn from vector paths (our 2D canvas) at the size
// asked, and its style book.
#pragma once

#include <cstdint>
#include <string_view>

#include "vector/core/objects/persistent.h"
#include "vector/core/values/bitmap.h"
#include "vector/core/values/corners.h"

namespace ko {
class TkoResources;
}

namespace ko::app {

enum class TAppIcon : uint8_t { Add, Clear, Crop, Render, Load, Save, About };
TkoOwned<TkoBitmap> DrawAppIcon(TAppIcon Icon, int Size);              // the tool-bar icons (36 px in the tool bar)
TkoOwned<TkoBitmap> DrawCheckerboard();                                // a small tile for ImageBack (tiled)
TkoOwned<TkoBitmap> DrawDefaultCommentPicture();                       // DefaultBitmap, the new image comment's picture
TkoOwned<TkoBitmap> DrawCornerTypeIcon(TkoCornerType Type, int Size);  // the 2x2 cornerList icons
std::string_view DropArrowPathData();     // path data text of the drop zone's arrow (TkoPath Data)
std::string_view InvertRotatePathData();  // path data text of the invertRotate button's arrow
// Reads the embedded style book (resources/styles/zentarostyle.txt) into Book; throws what stopped the read.
void LoadAppStyle(TkoResources& Book);

}  // namespace ko::app
