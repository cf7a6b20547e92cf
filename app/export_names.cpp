// SPDX-License-Identifier: MIT
#include "app/export_names.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <filesystem>
#include <sstream>
#include <system_error>

#include "vector/core/base/atomic_file.h"
#include "vector/core/values/bitmap.h"
#include "vector/core/values/image_filter.h"
#include "vector/host/codec/image_codec.h"

namespace ko::app {

namespace {

// Lowercases byte by byte, ASCII only. The unsigned char parameter keeps bytes at or above 0x80
// from reaching tolower as negative values.
std::string LowerCase(std::string_view Text) {
  std::string Result(Text);
  std::transform(Result.begin(), Result.end(), Result.begin(), [](unsigned char C) { return std::tolower(C); });
  return Result;
}

// "cannot write: Read-only file system": generic_category().message is the strerror text
// without strerror's shared buffer.
[[noreturn]] void ThrowCannotWrite(int Errno) {
  throw EPictureSaveError("cannot write", std::generic_category().message(Errno), Errno);
}

}  // namespace

// A run of two or more dots becomes one '-', while a single dot is kept: "a..b.c" gives "a-b.c".
// Quotes, commas, slashes, control bytes and DEL also become '-'. Bytes at or above 0x80 pass
// unchanged, so UTF-8 text survives.
std::string SanitizeFileName(std::string_view Text) {
  std::string Result;
  Result.reserve(Text.size());
  for (size_t I = 0; I < Text.size(); ++I) {
    const unsigned char C = static_cast<unsigned char>(Text[I]);
    if (C == '.' && I + 1 < Text.size() && Text[I + 1] == '.') {
      while (I + 1 < Text.size() && Text[I + 1] == '.') ++I;
      Result += '-';
    } else if (C == '"' || C == '\'' || C == ',' || C == '/' || C == '\\' || C < 0x20 || C == 0x7F) {
      Result += '-';
    } else {
      Result += static_cast<char>(C);
    }
  }
  return Result;
}

std::string FormatFileDate(std::time_t Time, std::string_view Format) {
  std::tm Local{};
  localtime_r(&Time, &Local);
  char Text[128];
  // Any format other than "DD MMMM YY" gives year-month-day. If the result does not fit in 128
  // bytes, strftime returns 0 and the text is empty.
  const size_t Length = std::strftime(Text, sizeof Text, Format == "DD MMMM YY" ? "%d %B %y" : "%Y-%m-%d", &Local);
  return std::string(Text, Length);
}

// Unknown format text gives "", and RunBatch then substitutes ".png".
std::string BatchExtension(std::string_view FormatText) {
  if (FormatText == "PNG") return ".png";
  if (FormatText == "JPEG") return ".jpg";
  if (FormatText == "BMP") return ".bmp";
  if (FormatText == "GIF") return ".gif";
  return {};
}

bool KeepsTransparency(std::string_view Extension) { return LowerCase(Extension) == ".png"; }

// The prefix and suffix are sanitized; the date is sanitized after formatting. For source
// "/p/a.jpg" with prefix "x_", no suffix, the original-name part and ".png", the result is
// "/p/x_a.png". The index part is the list index, counted from 0. A failed stat throws a plain
// runtime_error, so it is never treated as the folder's fault.
std::string BatchTargetName(const TBatchNaming& Naming, const std::string& Source, int32_t Index) {
  const std::filesystem::path From(Source);
  std::string Folder = Naming.Folder.empty() ? From.parent_path().string() : Naming.Folder;
  if (!Folder.empty() && Folder.back() != '/') Folder += '/';
  std::string Part;
  switch (Naming.Part) {
    case TBatchNamePart::OriginalName:
      Part = From.stem().string();
      break;
    case TBatchNamePart::ImageIndex:
      Part = std::to_string(Index);
      break;
    case TBatchNamePart::Date: {
      struct stat Info {};
      if (stat(Source.c_str(), &Info) != 0) throw std::runtime_error("cannot read its date");
      Part = SanitizeFileName(FormatFileDate(Info.st_mtime, Naming.DateFormat));
      break;
    }
  }
  return Folder + SanitizeFileName(Naming.Prefix) + Part + SanitizeFileName(Naming.Suffix) + Naming.Extension;
}

// "/p/a.png" with Number 2 gives "/p/a-2.png".
std::string NumberedName(const std::string& Target, int32_t Number) {
  const std::filesystem::path Path(Target);
  return (Path.parent_path() / (Path.stem().string() + "-" + std::to_string(Number) + Path.extension().string()))
      .string();
}

std::string FreeTargetName(const std::string& Target) {
  // Tries Target, then -1, -2 and so on, returning the first name not taken; the loop ends only
  // when a free name is found.
  if (!NameTaken(Target)) return Target;
  for (int32_t Number = 1;; ++Number)
    if (std::string Name = NumberedName(Target, Number); !NameTaken(Name)) return Name;
}

bool EPictureSaveError::IsFolderCause() const {
  // These errors are treated as coming from the destination folder, so a batch groups every
  // picture bound for that folder into one report entry.
  switch (Errno_) {
    case EROFS:
    case EACCES:
    case EPERM:
    case ENOSPC:
    case EDQUOT:
    case ENOENT:
    case ENOTDIR:
      return true;
    default:
      return false;
  }
}

// The format is the extension without its dot (".jpg" gives "jpg"). The whole picture is encoded
// in memory before any file is touched, so an encoding failure leaves the disk unchanged. These
// errors carry errno 0, so they are never treated as the folder's fault.
std::string EncodePictureFor(const TkoBitmap& Picture, const std::string& Target, TkoFilterClass Codec) {
  const std::unique_ptr<TkoFilter> Filter = Codec ? Codec() : CreateDefaultFilter();
  if (!Filter) throw EPictureSaveError("cannot encode", "no image codec is installed", 0);
  std::string Format = std::filesystem::path(Target).extension().string();
  if (!Format.empty()) Format.erase(0, 1);
  if (!TkoImageCodec::CanSave(Target))
    throw EPictureSaveError("cannot encode", "no picture format is written as ." + Format, 0);
  std::ostringstream Bytes;
  if (!Filter->SaveToStream(Bytes, Picture, Format, {})) {
    const auto* Own = dynamic_cast<const TkoImageCodec*>(Filter.get());
    throw EPictureSaveError("cannot encode", Own ? Own->GetLastError() : std::string("the codec refused it"), 0);
  }
  return std::move(Bytes).str();
}

std::string WriteUnderFreeName(std::string_view Bytes, const std::string& Target) {
  // Given the first free name when linked, never renamed over it: a name taken meanwhile
  // is left alone and the next number tried.
  TkoNewFile Written =
      WriteNewFile(Bytes, [&Target](int32_t Number) { return Number == 0 ? Target : NumberedName(Target, Number); });
  if (Written.Error != 0) ThrowCannotWrite(Written.Error);
  return std::move(Written.Name);
}

std::string SaveUnderFreeName(const TkoBitmap& Picture, const std::string& Target) {
  return WriteUnderFreeName(EncodePictureFor(Picture, Target), Target);
}

void SavePictureOver(const TkoBitmap& Picture, const std::string& Target) {
  // Encoded first, then written atomically over Target.
  if (const int Errno = TryWriteFileAtomically(Target, EncodePictureFor(Picture, Target)); Errno != 0)
    ThrowCannotWrite(Errno);
}

// The format text is lowercased to form the extension: "/p/pic.JPG" with "JPEG" gives
// "/p/pic.jpeg", and "PNG" gives ".png".
std::string SingleSaveName(const std::string& Chosen, std::string_view FormatText) {
  std::filesystem::path Path(Chosen);
  std::string Extension = LowerCase(FormatText);
  Extension.insert(Extension.begin(), '.');
  Path.replace_extension(Extension);
  return Path.string();
}

}  // namespace ko::app
