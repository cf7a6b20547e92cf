// SPDX-License-Identifier: MIT
#include "app/export_names.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <filesystem>
#include <random>
#include <stdexcept>
#include <system_error>

#include "vector/core/values/bitmap.h"

namespace ko::app {

namespace {

std::string LowerCase(std::string_view Text) {
  std::string Result(Text);
  std::transform(Result.begin(), Result.end(), Result.begin(), [](unsigned char C) { return std::tolower(C); });
  return Result;
}

// A name beside Target, hidden and unlikely to be taken, with Target's extension so the
// codec writes Target's format into it.
std::string TemporaryName(const std::filesystem::path& Target) {
  static std::mt19937_64 Random{std::random_device{}()};
  const std::filesystem::path Name =
      Target.parent_path() /
      ("." + Target.stem().string() + "-" + std::to_string(Random() % 1000000000) + Target.extension().string());
  return Name.string();
}

}  // namespace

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
  const size_t Length = std::strftime(Text, sizeof Text, Format == "DD MMMM YY" ? "%d %B %y" : "%Y-%m-%d", &Local);
  return std::string(Text, Length);
}

std::string BatchExtension(std::string_view FormatText) {
  if (FormatText == "PNG") return ".png";
  if (FormatText == "JPEG") return ".jpg";
  if (FormatText == "BMP") return ".bmp";
  if (FormatText == "GIF") return ".gif";
  return {};
}

bool KeepsTransparency(std::string_view Extension) { return LowerCase(Extension) == ".png"; }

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

std::string NumberedName(const std::string& Target, int32_t Number) {
  const std::filesystem::path Path(Target);
  return (Path.parent_path() / (Path.stem().string() + "-" + std::to_string(Number) + Path.extension().string()))
      .string();
}

bool NameTaken(const std::string& Name) {
  struct stat Info {};
  return lstat(Name.c_str(), &Info) == 0;
}

std::string FreeTargetName(const std::string& Target) {
  if (!NameTaken(Target)) return Target;
  for (int32_t Number = 1;; ++Number)
    if (std::string Name = NumberedName(Target, Number); !NameTaken(Name)) return Name;
}

std::string SaveUnderFreeName(const TkoBitmap& Picture, const std::string& Target) {
  std::string Temporary = TemporaryName(Target);
  for (int Tries = 0; NameTaken(Temporary) && Tries < 100; ++Tries) Temporary = TemporaryName(Target);
  if (NameTaken(Temporary) || !Picture.SaveToFile(Temporary)) {
    unlink(Temporary.c_str());
    throw std::runtime_error("cannot write");
  }
  // Linked to the free name, never renamed over it: a name taken meanwhile is left
  // alone and the next number tried.
  for (int32_t Number = 0;; ++Number) {
    const std::string Name = Number == 0 ? Target : NumberedName(Target, Number);
    if (NameTaken(Name)) continue;
    if (renameat2(AT_FDCWD, Temporary.c_str(), AT_FDCWD, Name.c_str(), RENAME_NOREPLACE) == 0) return Name;
    if (errno == EEXIST) continue;
    if ((errno == EINVAL || errno == ENOSYS) && link(Temporary.c_str(), Name.c_str()) == 0) {
      unlink(Temporary.c_str());
      return Name;
    }
    if (errno == EEXIST) continue;
    const std::string Why = std::system_category().message(errno);
    unlink(Temporary.c_str());
    throw std::runtime_error("cannot write: " + Why);
  }
}

std::string SingleSaveName(const std::string& Chosen, std::string_view FormatText) {
  std::filesystem::path Path(Chosen);
  Path.replace_extension("." + LowerCase(FormatText));
  return Path.string();
}

}  // namespace ko::app
