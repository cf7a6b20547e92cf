// SPDX-License-Identifier: MIT
// TkoFiler: what an object's DefineProperties talks to. The object writer asks each
// object for its data properties and writes those that have data; the object reader
// asks for the one a stream names and hands it the value.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "vector/core/streams/stream_value.h"

namespace ko {

class TkoFiler {
 public:
  using ReadFn = std::function<void(const TkoStreamValue&)>;
  using WriteFn = std::function<TkoStreamValue()>;

  virtual ~TkoFiler() = default;

  // A data property of any value kind; WriteData runs only when HasData is true, or, in a
  // part that its owner makes, when that part of a freshly made owner has data there.
  // ReadData may throw EStreamError for a value it cannot take.
  virtual void DefineProperty(std::string_view Name, ReadFn ReadData, WriteFn WriteData, bool HasData) = 0;

  // A data property of raw bytes, one binary value.
  void DefineBinaryProperty(std::string_view Name, std::function<void(std::string_view)> ReadData,
                            std::function<std::string()> WriteData, bool HasData);
};

// The value of a data property read as a Boolean, or as a finite number (any integer or
// float kind); EStreamError naming the property for anything else.
bool ReadStreamBoolean(const TkoStreamValue& V, std::string_view Name);
double ReadStreamNumber(const TkoStreamValue& V, std::string_view Name);

}  // namespace ko
