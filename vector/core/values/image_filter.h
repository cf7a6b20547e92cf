// SPDX-License-Identifier: MIT
// The image codec contract and the registry of the default codec. The core names no
// concrete codec: start-up sets DefaultFilterClass, and every codec operation of a bitmap
// makes a temporary codec through it, calls one operation and frees it.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>

#include "vector/core/base/geometry.h"
#include "vector/core/objects/library_hooks.h"
#include "vector/core/objects/persistent.h"

namespace ko {

class TkoBitmap;

// TkoFilter: an abstract image codec. It has no state; an instance lives for one call.
// A codec that loads sets the target's size with TkoBitmap::SetSize (which enforces the
// pixel cap) and fills its pixels premultiplied; a codec that saves reads them
// premultiplied. Called by TkoBitmap and by the file dialogs (GetFileTypes).
class TkoFilter : public TkoPersistent {
 public:
  // Class operations: they need no state, so a temporary instance answers them.
  // A file-dialog mask such as "*.png;*.jpg"; the base has none.
  virtual std::string GetFileTypes() const;
  // Width and height in pixels; the base reports (0, 0).
  virtual TkoPoint GetImageSize(const std::string& FileName) const;

  // Each reports success. Rotation is in degrees.
  virtual bool LoadFromFile(const std::string& FileName, TkoBitmap& Bitmap, float Rotation) = 0;
  virtual bool LoadThumbnailFromFile(const std::string& FileName, std::int32_t FitWidth, std::int32_t FitHeight,
                                     bool UseEmbedded, TkoBitmap& Bitmap) = 0;
  // The format follows the file name's extension. Params holds name=value options such
  // as "quality=100", or nothing.
  virtual bool SaveToFile(const std::string& FileName, const TkoBitmap& Bitmap, std::string_view Params) = 0;
  // Decodes whatever format the codec recognises in the stream.
  virtual bool LoadFromStream(std::istream& Stream, TkoBitmap& Bitmap) = 0;
  // Format is "png" or "jpeg".
  virtual bool SaveToStream(std::ostream& Stream, const TkoBitmap& Bitmap, std::string_view Format,
                            std::string_view Params) = 0;
};

// A new codec of the default class, or nullptr when there is none.
std::unique_ptr<TkoFilter> CreateDefaultFilter();

}  // namespace ko
