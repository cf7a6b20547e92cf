// SPDX-License-Identifier: MIT
// The arithmetic of the crop window, apart from any window: where a picture shows in the
// window's area, the factor it is shrunk by, and the conversions between a crop rectangle
// (pixels of the full picture, kept in the picture's list item) and the selection frame
// over the shown picture (pixels of the shown picture).
#pragma once

#include "vector/core/base/geometry.h"

namespace ko::app {

// Where a picture of Size shows in Area: shrunk to fit keeping its proportions when it
// is larger, at its own size otherwise, centred either way.
TkoRect CropImageRect(const TkoPoint& Size, const TkoRect& Area);
// The factor by which a picture of Size is shrunk to show in Area: 1 when it shows at its
// own size. Size has at least one pixel each way.
float CropDisplayScale(const TkoPoint& Size, const TkoRect& Area);
// Crop in whole pixels, lying within a picture of Size and holding at least one pixel of
// it; a crop wholly off the picture keeps the pixel nearest to it.
TkoRect ClampCrop(const TkoRect& Crop, const TkoPoint& Size);
// The frame over the shown picture that marks Crop (clamped to the picture first).
TkoRect CropFrame(const TkoRect& Crop, const TkoPoint& Size, float Scale);
// The crop of a picture of Size that Frame marks over it when shown at Scale.
TkoRect FrameCrop(const TkoRect& Frame, const TkoPoint& Size, float Scale);

}  // namespace ko::app
