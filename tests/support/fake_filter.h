// SPDX-License-Identifier: MIT
// TkoFakeFilter: an image codec for tests, with a trivial format of its own: "FAKE", a
// format letter ('P' for png, 'J' for jpeg), width and height as 32-bit little-endian
// numbers, then the pixels as 32-bit little-endian values. Like a real codec it reads
// whatever format it recognises. Every call is recorded in Log(). TkoFakeFilterScope
// installs it as the default codec for one test.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "vector/core/values/image_filter.h"

namespace ko {

class TkoFakeFilter : public TkoFilter {
 public:
  // What the codecs made since the log was last cleared were asked to do.
  struct TLog {
    int Created = 0;
    std::vector<std::string> Calls;  // operation names in call order
    std::string FileName;
    std::string Format;
    std::string Params;
    float Rotation = 0;
    std::int32_t FitWidth = 0;
    std::int32_t FitHeight = 0;
    bool UseEmbedded = false;
  };
  static TLog& Log();
  static std::unique_ptr<TkoFilter> Create();

  // The bytes of a picture in the fake format. Pixels may be shorter than Width x Height
  // (a truncated file).
  static std::string Encode(char Format, std::int32_t Width, std::int32_t Height,
                            std::span<const std::uint32_t> Pixels);

  bool LoadFromFile(const std::string& FileName, TkoBitmap& Bitmap, float Rotation) override;
  bool LoadThumbnailFromFile(const std::string& FileName, std::int32_t FitWidth, std::int32_t FitHeight,
                             bool UseEmbedded, TkoBitmap& Bitmap) override;
  bool SaveToFile(const std::string& FileName, const TkoBitmap& Bitmap, std::string_view Params) override;
  // Reads from the start of the stream, as codecs that seek do.
  bool LoadFromStream(std::istream& Stream, TkoBitmap& Bitmap) override;
  bool SaveToStream(std::ostream& Stream, const TkoBitmap& Bitmap, std::string_view Format,
                    std::string_view Params) override;
};

// Makes TkoFakeFilter the default codec and clears its log; puts the previous codec back
// when it goes.
class TkoFakeFilterScope {
 public:
  TkoFakeFilterScope();
  ~TkoFakeFilterScope();
  TkoFakeFilterScope(const TkoFakeFilterScope&) = delete;
  TkoFakeFilterScope& operator=(const TkoFakeFilterScope&) = delete;

 private:
  TkoFilterClass Previous_;
};

}  // namespace ko
