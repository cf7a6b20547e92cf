// SPDX-License-Identifier: MIT
// The application's own pictures: the tool-bar icons, the checkerboard behind a transparent
// preview, the new image comment's picture, the corner-type icons and the arrows of the
// drop zone and the rotation button, the export window's chain link. Everything is drawn from vector paths with the 2D
// canvas at the size asked, so the pictures stay sharp at every scale and nothing binary
// is stored; drawing needs the 2D library started (its canvas class), and a size of no
// pixels is refused with std::invalid_argument. Also the reading of the window's style book.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "vector/core/objects/persistent.h"
#include "vector/core/values/corners.h"

namespace ko {
class TkoBitmap;
class TkoResources;
}  // namespace ko

namespace ko::app {

enum class TAppIcon : uint8_t { Add, Clear, Crop, Render, Load, Save, About };

// A line icon in the text colour on a transparent Size x Size bitmap (36 in the tool bar).
TkoOwned<TkoBitmap> DrawAppIcon(TAppIcon Icon, int Size);
// A 16 x 16 tile of two neutral greys in 8-pixel squares, to be tiled.
TkoOwned<TkoBitmap> DrawCheckerboard();
// The picture a new image comment starts with: 128 x 128, a framed landscape.
TkoOwned<TkoBitmap> DrawDefaultCommentPicture();
// What stands for a picture that cannot be read: a crossed-out picture in the look's text
// colour, centred on a dark Width x Height ground.
TkoOwned<TkoBitmap> DrawUnreadablePicture(int Width, int Height);
// A square outline whose four corners have the shape Type, on a transparent Size x Size bitmap.
TkoOwned<TkoBitmap> DrawCornerTypeIcon(TkoCornerType Type, int Size);
// The pictures offered for image comments in the folder "imgs" beside the program: a few
// 128 x 128 stamps on a transparent ground, each saved under its own file name.
constexpr std::size_t CommentPictureCount = 4;
// The file name ("star.png", …) of picture Index < CommentPictureCount.
std::string_view CommentPictureFileName(std::size_t Index);
TkoOwned<TkoBitmap> DrawCommentPicture(std::size_t Index);
// Path data of the drop zone's arrow pointing down into a tray: closed outlines, to be filled.
std::string_view DropArrowPathData();
// Path data of a curved arrow with a head at each end: a closed outline, to be filled.
std::string_view InvertRotatePathData();
// Path data of a chain link of two rounded links: closed outlines, filled even-odd.
std::string_view ChainLinkPathData();
// Reads the embedded style book into Book; throws what stopped the read, leaving Book as it was.
void LoadAppStyle(TkoResources& Book);

}  // namespace ko::app
