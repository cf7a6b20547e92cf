// SPDX-License-Identifier: MIT
// thumbnail: writes a picture scaled to fit a square, through the library's codec.
//   thumbnail IN OUT MAXSIZE
// IN is any picture the codec reads; it is fitted into MAXSIZE x MAXSIZE pixels keeping
// its proportions, never enlarged, and written to OUT in the format OUT's extension
// names. Exits non-zero with a message on any error; OUT is then left as it was. A
// message quotes at most the start of a MAXSIZE text, with control characters escaped.
#include <charconv>
#include <cstdio>
#include <exception>
#include <limits>
#include <string>
#include <string_view>

#include "vector/core/base/unicode.h"
#include "vector/core/values/bitmap.h"
#include "vector/host/codec/image_codec.h"

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: thumbnail IN OUT MAXSIZE\n");
    return 2;
  }
  const std::string Input = argv[1];
  const std::string Output = argv[2];
  const std::string_view SizeText = argv[3];
  std::int32_t MaxSize = 0;
  const auto [End, Error] = std::from_chars(SizeText.data(), SizeText.data() + SizeText.size(), MaxSize);
  const bool WholeText = End == SizeText.data() + SizeText.size();
  if (Error == std::errc::result_out_of_range && WholeText && SizeText[0] != '-') {
    std::fprintf(stderr, "thumbnail: MAXSIZE %s is too large; the most is %d\n", ko::QuotedExcerpt(SizeText).c_str(),
                 std::numeric_limits<std::int32_t>::max());
    return 2;
  }
  if (Error != std::errc() || !WholeText || MaxSize <= 0) {
    std::fprintf(stderr, "thumbnail: MAXSIZE must be a whole number above 0, not %s\n",
                 ko::QuotedExcerpt(SizeText).c_str());
    return 2;
  }
  // Checked first, so a wrong name costs no decoding.
  if (!ko::TkoImageCodec::CanSave(Output)) {
    std::fprintf(stderr, "thumbnail: %s: no picture format is written for this extension\n", Output.c_str());
    return 1;
  }
  try {
    ko::TkoImageCodec Codec;
    ko::TkoBitmap Thumbnail;
    if (!Codec.LoadThumbnailFromFile(Input, MaxSize, MaxSize, false, Thumbnail)) {
      std::fprintf(stderr, "thumbnail: %s: %s\n", Input.c_str(), Codec.GetLastError().c_str());
      return 1;
    }
    if (!Codec.SaveToFile(Output, Thumbnail, {})) {
      std::fprintf(stderr, "thumbnail: %s: %s\n", Output.c_str(), Codec.GetLastError().c_str());
      return 1;
    }
  } catch (const std::exception& E) {
    std::fprintf(stderr, "thumbnail: %s\n", E.what());
    return 1;
  }
  return 0;
}
