// SPDX-License-Identifier: MIT
// Exception types of the vector library. Each failure the library raises has its own
// type, so callers and tests compare types (and codes) instead of message texts.
#pragma once

#include <cerrno>
#include <cstdint>
#include <new>
#include <stdexcept>
#include <string>

namespace ko {

// Base of every error the libraries raise on purpose.
class EKoError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A text that should hold a number, colour or other value does not.
class EConvertError : public EKoError {
 public:
  using EKoError::EKoError;
};

// A list was used against its contract ("List index error").
class EListError : public EKoError {
 public:
  using EKoError::EKoError;
};

// An abstract operation was called on a class that does not supply it.
class EAbstractError : public EKoError {
 public:
  using EKoError::EKoError;
};

// What went wrong with a file, for callers and tests to compare (the message quotes the
// system's own words for people).
enum class TkoFileErrorCode : std::uint8_t {
  Other,
  NotFound,      // the file or a folder on its path does not exist
  AccessDenied,  // permissions, or a read-only file system
  IsFolder,      // a folder where a file was meant
  NoSpace,       // the disk or a quota is full
  TooLarge,      // more than a read may take
  NotRegular,    // a pipe, a device or a socket where a file was meant
};

// The code for an errno value.
inline TkoFileErrorCode FileErrorCodeOf(int Errno) {
  switch (Errno) {
    case ENOENT:
    case ENOTDIR:
      return TkoFileErrorCode::NotFound;
    case EACCES:
    case EPERM:
    case EROFS:
      return TkoFileErrorCode::AccessDenied;
    case EISDIR:
      return TkoFileErrorCode::IsFolder;
    case ENOSPC:
    case EDQUOT:
      return TkoFileErrorCode::NoSpace;
    default:
      return TkoFileErrorCode::Other;
  }
}

// A file could not be opened, read or written.
class EFileError : public EKoError {
 public:
  explicit EFileError(const std::string& Message, TkoFileErrorCode Code = TkoFileErrorCode::Other)
      : EKoError(Message), Code_(Code) {}
  TkoFileErrorCode GetCode() const { return Code_; }

 private:
  TkoFileErrorCode Code_;
};

// A component was named, owned or used against its rules (duplicate or invalid name).
class EComponentError : public EKoError {
 public:
  using EKoError::EKoError;
};

// An object could not be read from a component stream (unknown class, property or value).
class EReadError : public EKoError {
 public:
  using EKoError::EKoError;
};

// Why a picture could not be read or written, for callers and tests to compare; the
// message beside it says more, sometimes in an image library's own words.
enum class TkoImageError : std::uint8_t {
  None,
  NoData,         // the file or stream is empty
  UnknownFormat,  // the data is no picture in a format read here
  Truncated,      // the data ends before the picture does
  Damaged,        // the data contradicts its format (checksums, codes, header values)
  Unsupported,    // a valid feature that is not read or written here
  TooLarge,       // above the pixel cap, a format's limit or a memory budget
  NoMemory,       // the system could not give the memory
  BadRequest,     // the call's own arguments: a rotation, a fit size, an extension, a parameter
  FileFailed,     // the file or stream could not be opened, read or written
};

// A request needs more memory than the library allows or the system can give, e.g. a
// bitmap above the pixel cap. Nothing was changed.
class EOutOfResources : public EKoError {
 public:
  using EKoError::EKoError;
};

// Whether E says memory ran out: std::bad_alloc, or EOutOfResources for pixels or a
// buffer that could not be had. Work that fails so may succeed when tried again.
inline bool IsOutOfMemory(const std::exception& E) {
  return dynamic_cast<const std::bad_alloc*>(&E) || dynamic_cast<const EOutOfResources*>(&E);
}

}  // namespace ko
