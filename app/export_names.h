// SPDX-License-Identifier: MIT
// The file names the export window writes: the single save's name with the format's
// extension, the batch's names built from rules (folder, prefix, the source's name, its
// index or its date, suffix, extension) and numbered past names already taken, and the
// batch's save that never replaces a file. Plain functions, so the rules are tested
// without a window.
#pragma once

#include <cstdint>
#include <ctime>
#include <stdexcept>
#include <string>
#include <string_view>

#include "vector/core/objects/library_hooks.h"

namespace ko {
class TkoBitmap;
}

namespace ko::app {

// What the batch puts between prefix and suffix.
enum class TBatchNamePart : uint8_t { OriginalName, ImageIndex, Date };

struct TBatchNaming {
  // The folder the pictures go to; empty: each source's own folder.
  std::string Folder;
  // As typed; sanitised when the name is built.
  std::string Prefix, Suffix;
  TBatchNamePart Part = TBatchNamePart::OriginalName;
  // "YYYY-MM-DD" or "DD MMMM YY", for TBatchNamePart::Date.
  std::string DateFormat = "YYYY-MM-DD";
  // With its dot: ".png".
  std::string Extension = ".png";
};

// Text made fit to be a part of one file name in its folder: quotes, commas, slashes,
// backslashes, control characters (NUL among them) and runs of dots become "-", so it
// can name neither another folder nor a place outside its own.
std::string SanitizeFileName(std::string_view Text);
// Time (local) in Format: "YYYY-MM-DD" gives 2010-05-31, "DD MMMM YY" 31 May 10; any
// other format the first one.
std::string FormatFileDate(std::time_t Time, std::string_view Format);
// The extension (".png", ".jpg", ".bmp", ".gif") of a format as the batch lists it
// ("PNG", "JPEG", "BMP", "GIF"); "" for any other text.
std::string BatchExtension(std::string_view FormatText);
// Whether pictures of that extension keep their alpha (only PNG does).
bool KeepsTransparency(std::string_view Extension);
// Folder + prefix + part + suffix + extension for the Index-th picture Source (0 for the
// first). Throws std::runtime_error when the date of Source cannot be read.
std::string BatchTargetName(const TBatchNaming& Naming, const std::string& Source, int32_t Index);
// Target with "-Number" before its extension: a.png, 2 → a-2.png.
std::string NumberedName(const std::string& Target, int32_t Number);
// Target, or the first of its numbered names (a-1.png, a-2.png, ...) that is not taken.
std::string FreeTargetName(const std::string& Target);
// Why a picture was not saved: "cannot write: Read-only file system" (what failed and
// why), the reason alone, and the system's error number (0 when it is not the system's).
class EPictureSaveError : public std::runtime_error {
 public:
  EPictureSaveError(const std::string& What, const std::string& Reason, int Errno)
      : std::runtime_error(What + ": " + Reason), Reason_(Reason), Errno_(Errno) {}
  const std::string& GetReason() const { return Reason_; }
  int GetErrno() const { return Errno_; }
  // The folder is the cause, not the picture (read-only, full, not allowed, gone): every
  // picture written there fails the same way.
  bool IsFolderCause() const;

 private:
  std::string Reason_;
  int Errno_;
};

// The file image of Picture in the format of Target's extension, through a codec of
// Codec (the default codec class when nullptr; any thread may call it with a class read
// beforehand). Throws EPictureSaveError when it cannot be encoded.
std::string EncodePictureFor(const TkoBitmap& Picture, const std::string& Target, TkoFilterClass Codec = nullptr);
// Bytes written under Target or its first free numbered name, never replacing anything:
// written whole beside it first, then given the name. Answers the name written; throws
// EPictureSaveError with the system's reason when nothing was written.
std::string WriteUnderFreeName(std::string_view Bytes, const std::string& Target);
// Both: Picture in Target's format under Target or its first free numbered name.
std::string SaveUnderFreeName(const TkoBitmap& Picture, const std::string& Target);
// Picture in Target's format written over Target (the user agreed to replace it), whole
// or not at all. Throws EPictureSaveError.
void SavePictureOver(const TkoBitmap& Picture, const std::string& Target);
// The single save's name: Chosen with its extension (in its file name only, never in a
// folder's) replaced by "." and the format's text in lower case (".jpeg" for "JPEG").
std::string SingleSaveName(const std::string& Chosen, std::string_view FormatText);

}  // namespace ko::app
