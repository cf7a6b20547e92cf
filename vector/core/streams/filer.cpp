// SPDX-License-Identifier: MIT
#include "vector/core/streams/filer.h"

namespace ko {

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

}  // namespace ko
