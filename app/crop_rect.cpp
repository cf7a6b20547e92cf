// SPDX-License-Identifier: MIT
#include "app/crop_rect.h"

#include <algorithm>
#include <cmath>

namespace ko::app {

namespace {

TkoRect PictureRect(const TkoPoint& Size) { return {0, 0, Size.X, Size.Y}; }

// Whole pixels First .. Last of a picture Extent pixels long, at least one of them.
void ClampSpan(float& First, float& Last, float Extent) {
  const double Most = std::max(1.0, std::floor(static_cast<double>(Extent)));
  double A = std::isfinite(First) ? std::round(static_cast<double>(First)) : 0;
  double B = std::isfinite(Last) ? std::round(static_cast<double>(Last)) : Most;
  if (B < A) std::swap(A, B);
  A = std::clamp(A, 0.0, Most - 1);
  B = std::clamp(B, A + 1, Most);
  First = static_cast<float>(A);
  Last = static_cast<float>(B);
}

}  // namespace

TkoRect CropImageRect(const TkoPoint& Size, const TkoRect& Area) {
  TkoRect R = PictureRect(Size);
  FitRect(R, Area);
  return R;
}

float CropDisplayScale(const TkoPoint& Size, const TkoRect& Area) {
  TkoRect R = PictureRect(Size);
  // A picture smaller than the area shows at its own size: it is never enlarged.
  return std::max(FitRect(R, Area), 1.f);
}

TkoRect ClampCrop(const TkoRect& Crop, const TkoPoint& Size) {
  TkoRect R = Crop;
  ClampSpan(R.Left, R.Right, Size.X);
  ClampSpan(R.Top, R.Bottom, Size.Y);
  return R;
}

TkoRect CropFrame(const TkoRect& Crop, const TkoPoint& Size, float Scale) {
  const TkoRect C = ClampCrop(Crop, Size);
  return {C.Left / Scale, C.Top / Scale, C.Right / Scale, C.Bottom / Scale};
}

TkoRect FrameCrop(const TkoRect& Frame, const TkoPoint& Size, float Scale) {
  return ClampCrop({Frame.Left * Scale, Frame.Top * Scale, Frame.Right * Scale, Frame.Bottom * Scale}, Size);
}

}  // namespace ko::app
