// SPDX-License-Identifier: MIT
// The library's default image codec and its registration.
#pragma once

#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>

#include "vector/core/base/errors.h"
#include "vector/core/values/image_filter.h"

namespace ko {

struct TkoDecodeResult;

// TkoImageCodec: the library's default codec, reading BMP, JPEG, PNG, GIF, TIFF and ICO
// and writing all but ICO, through the format functions of image_formats_p.h. Files are
// read through a bounded buffer as the decoder asks, never whole. It holds only the
// reason of its last failure (a kind and a text); TkoBitmap makes one through
// DefaultFilterClass for each load, thumbnail or save. Instances share nothing, so calls
// on different instances may run on several threads at once.
class TkoImageCodec : public TkoFilter {
 public:
  static std::unique_ptr<TkoFilter> Create();

  // "*.bmp;*.jpg;*.jpeg;*.png;*.tif;*.tiff;*.gif;*.ico".
  std::string GetFileTypes() const override;
  // Read from the header only; (0, 0) when the file is no picture it can read. A file
  // that cannot be opened raises EFileError.
  TkoPoint GetImageSize(const std::string& FileName) const override;

  // The picture upright (a JPEG's EXIF orientation applied), then turned clockwise by
  // Rotation degrees: whole quarter turns exactly (-90 is 270), other angles resampled
  // into the bounds of the turned picture. A file that cannot be opened raises EFileError;
  // one that cannot be decoded answers false, as does one whose reading fails on the way
  // (FileFailed).
  bool LoadFromFile(const std::string& FileName, TkoBitmap& Bitmap, float Rotation) override;
  // The picture scaled to fit FitWidth x FitHeight, keeping its proportions and never
  // enlarged. With UseEmbedded a JPEG's EXIF thumbnail stands in when it is large enough.
  bool LoadThumbnailFromFile(const std::string& FileName, std::int32_t FitWidth, std::int32_t FitHeight,
                             bool UseEmbedded, TkoBitmap& Bitmap) override;
  // Written to a temporary file renamed over FileName, so a failure leaves no partial
  // file. False when the extension names no format written here, encoding fails or the
  // file cannot be written. A "quality" value that is not an integer raises EConvertError.
  bool SaveToFile(const std::string& FileName, const TkoBitmap& Bitmap, std::string_view Params) override;
  // Reads the stream from its position to its end.
  bool LoadFromStream(std::istream& Stream, TkoBitmap& Bitmap) override;
  // Format is a format name ("png", "jpeg", "jpg", "bmp", "gif", "tif", "tiff", any
  // case); any other name writes PNG. Nothing is written when encoding fails.
  bool SaveToStream(std::ostream& Stream, const TkoBitmap& Bitmap, std::string_view Format,
                    std::string_view Params) override;

  // True when SaveToFile writes a format for FileName's extension.
  static bool CanSave(std::string_view FileName);

  // Why the last operation answered false, for people; empty after a success.
  const std::string& GetLastError() const { return LastError_; }
  // The kind of that failure, for code to compare; None after a success.
  TkoImageError GetLastErrorKind() const { return LastErrorKind_; }
  // When a save failed on its file (FileFailed), what the file system said.
  TkoFileErrorCode GetLastFileError() const { return LastFileError_; }

 private:
  bool Fail(TkoImageError Kind, std::string Error);
  bool Fail(const TkoDecodeResult& Result);
  void ClearError();

  std::string LastError_;
  TkoImageError LastErrorKind_ = TkoImageError::None;
  TkoFileErrorCode LastFileError_ = TkoFileErrorCode::Other;
};

// Makes TkoImageCodec the default codec (DefaultFilterClass). Called at start-up.
void RegisterImageCodec();

}  // namespace ko
