// SPDX-License-Identifier: MIT
#include "scene3d/core/values/qe_image_codec.h"

#include "scene3d/core/values/qe_bitmap.h"
#include "vector/core/values/bitmap.h"
#include "vector/core/values/image_filter.h"

namespace ko {

// Start-up installs the class; until then CreateDefault3DFilter gives nullptr.
const TqeFilterClass* Default3DFilterClass = nullptr;
// The class that makes TqeImageCodec, the codec that forwards to the 2D library.
const TqeFilterClass ImageCodec3DClass{"TqeImageCodec", [] { return std::unique_ptr<TqeFilter>(new TqeImageCodec); }};

std::unique_ptr<TqeFilter> CreateDefault3DFilter() {
  // nullptr when no class is installed or it has no Create.
  return Default3DFilterClass && Default3DFilterClass->Create ? Default3DFilterClass->Create() : nullptr;
}

namespace {
// A decoded 2D picture becomes the 3D bitmap's pixels, not copied: a picture near the
// pixel cap is held once. Then the bitmap's textures are marked and its change event fires.
bool Take(bool Loaded, TkoBitmap& Picture, TqeBitmap& Bitmap) {
  // A decode that reports success but yields an empty picture also counts as failure, leaving the
  // bitmap unchanged.
  if (!Loaded || Picture.IsEmpty()) return false;
  Bitmap.TakePixels(Picture);
  return true;
}
}  // namespace

std::string TqeImageCodec::GetFileTypes() const { return "*.bmp;*.jpg;*.jpeg;*.png;*.tif;*.tiff;*.gif"; }

TqePoint TqeImageCodec::GetImageSize(const std::string& FileName) const {
  // Without a 2D default codec the size is (0, 0, 0).
  const std::unique_ptr<TkoFilter> Codec = CreateDefaultFilter();
  if (!Codec) return {};
  const TkoPoint Size = Codec->GetImageSize(FileName);
  return {Size.X, Size.Y, 0};
}

bool TqeImageCodec::LoadFromFile(const std::string& FileName, TqeBitmap& Bitmap, float Rotation) {
  TkoBitmap Picture;
  // The rotation is handed to the 2D loader as given.
  return Take(Picture.LoadFromFile(FileName, Rotation), Picture, Bitmap);
}

bool TqeImageCodec::LoadThumbnailFromFile(const std::string& FileName, std::int32_t FitWidth, std::int32_t FitHeight,
                                          bool UseEmbedded, TqeBitmap& Bitmap) {
  TkoBitmap Picture;
  // The 2D call takes UseEmbedded before the fit size, the reverse of this method's order.
  return Take(Picture.LoadThumbnailFromFile(FileName, UseEmbedded, FitWidth, FitHeight), Picture, Bitmap);
}

bool TqeImageCodec::SaveToFile(const std::string& FileName, const TqeBitmap& Bitmap, std::string_view Params) {
  // Saves through the 2D bitmap directly; no codec check is made here.
  return Bitmap.Pixels().SaveToFile(FileName, Params);
}

bool TqeImageCodec::LoadFromStream(std::istream& Stream, TqeBitmap& Bitmap) {
  TkoBitmap Picture;
  return Take(Picture.LoadFromStream(Stream), Picture, Bitmap);
}

bool TqeImageCodec::SaveToStream(std::ostream& Stream, const TqeBitmap& Bitmap, std::string_view Format,
                                 std::string_view Params) {
  const std::unique_ptr<TkoFilter> Codec = CreateDefaultFilter();
  // Short-circuits: false without a codec, for an empty bitmap, or when encoding fails.
  return Codec && !Bitmap.Pixels().IsEmpty() && Codec->SaveToStream(Stream, Bitmap.Pixels(), Format, Params);
}

}  // namespace ko
