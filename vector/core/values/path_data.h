// SPDX-License-Identifier: MIT
// The vector path of the 2D library: a flat list of moves, lines, cubic Bézier curves
// and closes, built by code or read from an SVG-like path text, streamed as raw bytes,
// measured and flattened into polygons.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "vector/core/base/flag_set.h"
#include "vector/core/base/geometry.h"
#include "vector/core/objects/class_info.h"
#include "vector/core/objects/events.h"
#include "vector/core/objects/persistent.h"
#include "vector/core/values/corners.h"

namespace ko {

// The values are the kinds of the "Path" stream records.
enum class TkoPathPointKind : std::int32_t {
  muPathPointMoveTo = 0,
  muPathPointLineTo = 1,
  muPathPointCurveTo = 2,  // three in a row make one cubic segment: control, control, end
  muPathPointClose = 3,    // its point is (0, 0)
};

struct TkoPathPoint {
  TkoPathPointKind Kind = TkoPathPointKind::muPathPointMoveTo;
  TkoPoint Point;
  friend bool operator==(const TkoPathPoint&, const TkoPathPoint&) = default;
};

// The points of one rectangle corner: the round piece's curve (its last point ends the
// radius stretch), the inner pieces' three points, and the square corner.
struct TkoCornerPieces {
  TkoPoint Round[3];
  TkoPoint Inner[3];
  TkoPoint Square;
};

// The corners of a rectangle with its radii, each limited to half the side they lie on;
// path data and the canvas draw corners from these, so they look the same everywhere.
struct TkoRectangleCorners {
  float XRadius = 0, YRadius = 0;
  TkoCornerPieces TopLeft, TopRight, BottomRight, BottomLeft;
};
TkoRectangleCorners RectangleCorners(const TkoRect& R, float XRadius, float YRadius);

class TkoPathData;
// Appends the piece of one corner of the given type, from the point before it.
void AddCornerPiece(TkoPathData& Path, const TkoCornerPieces& C, TkoCornerType Type);

// A path: owns its list of path points. Path shapes and buttons publish one as Data; the
// canvas strokes and fills it, and the path animation and 3D extrusion flatten it. Every
// run of curve points holds whole segments (a multiple of three): the building operations
// and ReadPathBytes keep it so. Building does not fire OnChange; Clear, Assign and
// SetData fire it once.
class TkoPathData : public TkoPersistent {
 public:
  static const TkoClassInfo ClassInfo;
  const TkoClassInfo& GetClassInfo() const override { return ClassInfo; }
  // "Path": the points as raw records, written when the path has any.
  void DefineProperties(TkoFiler& Filer) override;

  TkoPathData() = default;

  void Assign(const TkoPersistent& Source) override;

  const std::vector<TkoPathPoint>& GetPoints() const { return Points_; }
  int GetCount() const { return static_cast<int>(Points_.size()); }
  bool IsEmpty() const { return Points_.empty(); }
  // The point of the last entry; (0, 0) on an empty path and after a close.
  TkoPoint GetLastPoint() const;

  void MoveTo(const TkoPoint& P);
  void MoveToRel(const TkoPoint& D);
  void LineTo(const TkoPoint& P);
  void LineToRel(const TkoPoint& D);
  void HLineTo(float X);
  void HLineToRel(float DX);
  void VLineTo(float Y);
  void VLineToRel(float DY);
  void CurveTo(const TkoPoint& C1, const TkoPoint& C2, const TkoPoint& E);
  void CurveToRel(const TkoPoint& C1, const TkoPoint& C2, const TkoPoint& E);
  // The first control point mirrors the entry before the last about the last point.
  void SmoothCurveTo(const TkoPoint& C2, const TkoPoint& E);
  void SmoothCurveToRel(const TkoPoint& C2, const TkoPoint& E);
  void ClosePath();

  // A move and four quarter curves, clockwise on the screen from the middle of the left side.
  void AddEllipse(const TkoRect& R);
  // A closed figure clockwise from the left side; radii beyond half the size are reduced.
  void AddRectangle(const TkoRect& R, float XRadius, float YRadius, TkoCorners Corners, TkoCornerType CornerType);
  // Angles in degrees, clockwise on the screen from the positive X axis. The start point
  // is appended as a move on an empty path, else as a line.
  void AddArc(const TkoPoint& Center, const TkoPoint& Radius, float StartAngle, float SweepAngle);
  // As AddArc without the start point: the curves continue from the last point.
  void AddArcContinued(const TkoPoint& Center, const TkoPoint& Radius, float StartAngle, float SweepAngle);
  // The endpoint form of SVG arcs; appends nothing for a zero radius or when From is To.
  void AddSVGArc(const TkoPoint& From, const TkoPoint& Radius, float XAxisRotation, bool LargeArc, bool Sweep,
                 const TkoPoint& To);

  void Clear();
  // The bounds of every entry but closes, at least 0.001 wide and high; (0, 0, 0, 0) when
  // there is none.
  TkoRect GetBounds() const;
  // Lines and curves cut into straight pieces, finer for smaller Flatness; each close adds
  // the figure's start and the separator (65535, 65535). Size is the bounds' extent. A
  // polygon of more than kMaxPolygonPoints is refused with EOutOfResources before any is
  // made; Polygon is then empty and Size (0, 0).
  void FlattenToPolygon(TkoPolygon& Polygon, TkoPoint& Size, float Flatness) const;
  static constexpr std::size_t kMaxPolygonPoints = std::size_t{1} << 20;

  // The path text: "M x,y ", "L x,y ", "C x,y x,y x,y ", "Z ".
  std::string GetData() const;
  // Reads a path text; unreadable parts are skipped, so this never fails. Fires OnChange.
  void SetData(std::string_view Text);

  // The "Path" stream data: a little-endian 32-bit count and 12-byte records (kind, X, Y).
  std::string WritePathBytes() const;
  // Reads the 12-byte records, or the older 9-byte records (a one-byte kind). Throws
  // EConvertError and leaves the path as it was when the data is malformed. Does not
  // fire OnChange.
  void ReadPathBytes(std::string_view Bytes);

  TkoNotifyEvent OnChange;

 private:
  void Append(TkoPathPointKind Kind, const TkoPoint& P);
  void AppendArc(const TkoPoint& Center, const TkoPoint& Radius, double Start, double Sweep, bool WithStart);
  void Changed();

  std::vector<TkoPathPoint> Points_;
};

}  // namespace ko
