// SPDX-License-Identifier: MIT
// "Path" data from outside (component streams): reading never crashes, hangs or reads past
// the end; malformed data is refused and leaves the path empty; what reads writes bytes that
// read back to the same bytes, and a text that reads back to the same entries.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "vector/core/base/errors.h"
#include "vector/core/values/path_data.h"

namespace {

bool AllFinite(const ko::TkoPathData& Path) {
  for (const ko::TkoPathPoint& E : Path.GetPoints())
    if (!std::isfinite(E.Point.X) || !std::isfinite(E.Point.Y)) return false;
  return true;
}

// Close entries read from bytes may carry a point; their text form does not.
bool SameEntries(const ko::TkoPathData& A, const ko::TkoPathData& B) {
  if (A.GetCount() != B.GetCount()) return false;
  for (int I = 0; I < A.GetCount(); ++I) {
    const ko::TkoPathPoint& P = A.GetPoints()[static_cast<size_t>(I)];
    const ko::TkoPathPoint& Q = B.GetPoints()[static_cast<size_t>(I)];
    if (P.Kind != Q.Kind) return false;
    if (P.Kind == ko::TkoPathPointKind::muPathPointClose) continue;
    if (!(std::fabs(P.Point.X - Q.Point.X) <= 0.001f) || !(std::fabs(P.Point.Y - Q.Point.Y) <= 0.001f)) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  ko::TkoPathData Path;
  try {
    Path.ReadPathBytes(std::string_view(reinterpret_cast<const char*>(Data), Size));
  } catch (const ko::EConvertError&) {
    if (!Path.IsEmpty()) std::abort();
    return 0;
  }
  const std::string Bytes = Path.WritePathBytes();
  ko::TkoPathData Again;
  Again.ReadPathBytes(Bytes);
  if (Again.WritePathBytes() != Bytes) std::abort();

  ko::TkoPolygon Polygon;
  ko::TkoPoint Extent;
  try {
    Path.FlattenToPolygon(Polygon, Extent, 1);
  } catch (const ko::EOutOfResources&) {
    // Too many points in all: refused before any was made.
    if (!Polygon.empty()) std::abort();
  }
  const std::string Text = Path.GetData();
  if (!AllFinite(Path)) return 0;
  ko::TkoPathData FromText;
  FromText.SetData(Text);
  if (!SameEntries(Path, FromText)) std::abort();
  return 0;
}
