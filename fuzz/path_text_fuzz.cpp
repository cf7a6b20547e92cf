// SPDX-License-Identifier: MIT
// Path texts from outside (the Data of path shapes in scene and style files): reading never
// crashes or hangs, and what reads writes a text that reads back to the same entries (within
// the three decimals numbers are written with) and then writes the very same text again.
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
  Path.SetData(std::string_view(reinterpret_cast<const char*>(Data), Size));
  ko::TkoPolygon Polygon;
  ko::TkoPoint Extent;
  try {
    Path.FlattenToPolygon(Polygon, Extent, 1);
  } catch (const ko::EOutOfResources&) {
    // Too many points in all: refused before any was made.
    if (!Polygon.empty()) std::abort();
  }

  // Coordinates that overflowed (relative steps, arcs) have no text form to read back.
  if (!AllFinite(Path)) return 0;
  const std::string Text = Path.GetData();
  ko::TkoPathData Again;
  Again.SetData(Text);
  if (!SameEntries(Path, Again)) std::abort();
  // The first writing may still turn "0.000" into "0"; from then on the text is fixed.
  const std::string Stable = Again.GetData();
  ko::TkoPathData Third;
  Third.SetData(Stable);
  if (Third.GetData() != Stable) std::abort();
  return 0;
}
