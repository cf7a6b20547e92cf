// SPDX-License-Identifier: MIT
// The 3D library's image codec contract (TqeFilter, made through Default3DFilterClass)
// and its default, TqeImageCodec, which has no decoder of its own: each operation goes
// through a 2D TkoBitmap and the 2D library's default codec. A 3D bitmap's pixels are a
// 2D bitmap's (premultiplied ARGB), so they pass unchanged.
#pragma once

#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>

#include "scene3d/core/math/qe_math.h"
#include "vector/core/objects/persistent.h"

namespace ko {

class TqeBitmap;

// An image codec for 3D bitmaps. It keeps no state; an instance lives for one call. Each
// load reports success and leaves the bitmap as it was when it fails.
class TqeFilter : public TkoPersistent {
 public:
  // A file-dialog mask; the base has none.
  virtual std::string GetFileTypes() const { return {}; }
  // Width and height in pixels, Z 0; (0, 0, 0) when unknown.
  virtual TqePoint GetImageSize(const std::string&) const { return {}; }
  virtual bool LoadFromFile(const std::string& FileName, TqeBitmap& Bitmap, float Rotation) = 0;
  virtual bool LoadThumbnailFromFile(const std::string& FileName, std::int32_t FitWidth, std::int32_t FitHeight,
                                     bool UseEmbedded, TqeBitmap& Bitmap) = 0;
  // The format follows the file name's extension.
  virtual bool SaveToFile(const std::string& FileName, const TqeBitmap& Bitmap, std::string_view Params) = 0;
  virtual bool LoadFromStream(std::istream& Stream, TqeBitmap& Bitmap) = 0;
  // Format is "png" or "jpeg"; Params such as "quality=100".
  virtual bool SaveToStream(std::ostream& Stream, const TqeBitmap& Bitmap, std::string_view Format,
                            std::string_view Params) = 0;
};

class TqeImageCodec : public TqeFilter {
 public:
  // "*.bmp;*.jpg;*.jpeg;*.png;*.tif;*.tiff;*.gif"
  std::string GetFileTypes() const override;
  TqePoint GetImageSize(const std::string& FileName) const override;
  bool LoadFromFile(const std::string& FileName, TqeBitmap& Bitmap, float Rotation) override;
  bool LoadThumbnailFromFile(const std::string& FileName, std::int32_t FitWidth, std::int32_t FitHeight,
                             bool UseEmbedded, TqeBitmap& Bitmap) override;
  bool SaveToFile(const std::string& FileName, const TqeBitmap& Bitmap, std::string_view Params) override;
  bool LoadFromStream(std::istream& Stream, TqeBitmap& Bitmap) override;
  bool SaveToStream(std::ostream& Stream, const TqeBitmap& Bitmap, std::string_view Format,
                    std::string_view Params) override;
};

struct TqeFilterClass {
  std::string_view Name;
  std::unique_ptr<TqeFilter> (*Create)() = nullptr;
};

// The codec class of the 3D library; nullptr until start-up sets it.
extern const TqeFilterClass* Default3DFilterClass;
extern const TqeFilterClass ImageCodec3DClass;
// A new codec of the default class, or nullptr when there is none.
std::unique_ptr<TqeFilter> CreateDefault3DFilter();

}  // namespace ko
