// SPDX-License-Identifier: MIT
#include "vector/core/streams/filer.h"

#include <cmath>

namespace ko {

// Wraps byte callbacks into a generic property. Reading accepts only a binary value and passes its
// bytes on. Any other kind throws a BadValue stream error naming the property. Writing wraps
// whatever WriteData returns as one binary value.
void TkoFiler::DefineBinaryProperty(std::string_view Name, std::function<void(std::string_view)> ReadData,
                                    std::function<std::string()> WriteData, bool HasData) {
  DefineProperty(
      Name,
      [ReadData = std::move(ReadData), Name = std::string(Name)](const TkoStreamValue& V) {
        if (V.Kind != TkoValueKind::muValueBinary)
          throw EStreamError(TkoStreamErrorCode::BadValue, "\"" + Name + "\" holds no binary data", -1, 0);
        ReadData(V.Bytes);
      },
      [WriteData = std::move(WriteData)] { return TkoStreamValue::Binary(WriteData()); }, HasData);
}

bool ReadStreamBoolean(const TkoStreamValue& V, std::string_view Name) {
  if (V.Kind == TkoValueKind::muValueTrue) return true;
  if (V.Kind == TkoValueKind::muValueFalse) return false;
  throw EStreamError(TkoStreamErrorCode::BadValue, std::string(Name) + " is not a Boolean", -1, 0);
}

double ReadStreamNumber(const TkoStreamValue& V, std::string_view Name) {
  double Number = 0;
  if (V.Kind == TkoValueKind::muValueExtended)
    Number = V.Extended.ToDouble();
  else if (V.Kind == TkoValueKind::muValueSingle)
    Number = V.Single;
  else if (V.IsInteger())
    Number = static_cast<double>(V.Integer);
  // A number that is not finite would reach places and angles as NaN.
  if (std::isfinite(Number) && (V.IsFloat() || V.IsInteger())) return Number;
  throw EStreamError(TkoStreamErrorCode::BadValue, std::string(Name) + " is not a number", -1, 0);
}

}  // namespace ko
