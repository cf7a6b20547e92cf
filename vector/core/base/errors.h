// SPDX-License-Identifier: MIT
// Exception types of the vector library. Each failure the library raises has its own
// type, so callers and tests compare types (and codes) instead of message texts.
#pragma once

#include <cstdint>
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

// A file could not be opened, read or written.
class EFileError : public EKoError {
 public:
  using EKoError::EKoError;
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

// A request needs more memory than the library allows or the system can give, e.g. a
// bitmap above the pixel cap. Nothing was changed.
class EOutOfResources : public EKoError {
 public:
  using EKoError::EKoError;
};

}  // namespace ko
