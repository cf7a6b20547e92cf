// SPDX-License-Identifier: MIT
#include "vector/core/values/path_data.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <limits>

#include "vector/core/base/errors.h"
#include "vector/core/base/text_forms.h"
#include "vector/core/streams/filer.h"

namespace ko {

const TkoClassInfo TkoPathData::ClassInfo = DefineClass<TkoPathData, TkoPersistent>(
    "TkoPathData", {
                       // The path text is for people and the inspector; streams hold "Path".
                       NotStored(StringProp("Data", &TkoPathData::GetData, &TkoPathData::SetData)),
                   });

// Streams the points as binary "Path" bytes through ReadPathBytes and WritePathBytes; the last
// argument, !IsEmpty(), is the filer's flag for whether there is anything to write.
void TkoPathData::DefineProperties(TkoFiler& Filer) {
  Filer.DefineBinaryProperty(
      "Path", [this](std::string_view Bytes) { ReadPathBytes(Bytes); }, [this] { return WritePathBytes(); },
      !IsEmpty());
}

namespace {

using Kind = TkoPathPointKind;

// The arcs have always used π as a 32-bit constant.
constexpr double Pi = 3.1415927f;
// Derived from the float-rounded Pi, so HalfPi, TwoPi and DegreesToRadians carry the same 32-bit
// rounding.
constexpr double HalfPi = Pi / 2;
constexpr double TwoPi = Pi * 2;
constexpr double DegreesToRadians = Pi / 180;
constexpr float Kappa = 0.5522848f;  // control distance of a quarter circle, per unit radius
// Emitted into the polygon after the start point of each closed figure, where that figure ends.
constexpr TkoPoint FigureSeparator{65535, 65535};
// AppendCubicPoints divides by Count - 1, so each curve needs at least two points: its start and
// its end.
constexpr int MinCurvePoints = 2;
// The flattening step follows the bounds, so a long curve in a very thin path would ask
// for billions of points; this many are far beyond what any stroke or extrusion needs.
constexpr int MaxCurvePoints = 4096;

TkoPoint Add(const TkoPoint& A, const TkoPoint& B) { return {A.X + B.X, A.Y + B.Y}; }

// The bounds check lets CurveAt probe I + 1 and I + 2 at the end of the vector.
bool IsCurvePoint(const std::vector<TkoPathPoint>& Points, std::size_t I) {
  return I < Points.size() && Points[I].Kind == Kind::muPathPointCurveTo;
}

// True when a whole curve segment starts at I. Runs of curve points hold whole segments,
// so this fails only on a broken invariant; the walkers then never read past the end.
bool CurveAt(const std::vector<TkoPathPoint>& Points, std::size_t I) {
  return IsCurvePoint(Points, I) && IsCurvePoint(Points, I + 1) && IsCurvePoint(Points, I + 2);
}

// FloatToDotText, except that whole numbers beyond the 64-bit range, which it writes with an
// exponent that path text cannot hold, are written with all their digits.
std::string PathNumberText(float Value) {
  if (std::isfinite(Value) && std::fabs(static_cast<double>(Value)) >= 9223372036854775808.0) {
    std::array<char, 64> Buffer;
    // Fixed format with no decimals writes every integer digit; the largest finite float has 39 of
    // them, well within the 64-char buffer.
    const auto Written = std::to_chars(Buffer.data(), Buffer.data() + Buffer.size(), static_cast<double>(Value),
                                       std::chars_format::fixed, 0);
    return std::string(Buffer.data(), Written.ptr);
  }
  return FloatToDotText(Value);
}

// The reading position in a path text, with the number and command readers of the format.
// Tabs and line breaks count as blanks.
class TkoPathTextReader {
 public:
  explicit TkoPathTextReader(std::string_view Text) : Text_(Text) {}

  bool AtEnd() const { return Pos_ >= Text_.size(); }
  std::size_t Position() const { return Pos_; }

  // Skips blanks, then takes every command letter that follows.
  std::string_view ReadCommands() {
    SkipBlanks();
    const std::size_t Start = Pos_;
    while (!AtEnd() && IsCommandLetter(Text_[Pos_])) ++Pos_;
    return Text_.substr(Start, Pos_ - Start);
  }

  // Digits and points, a "-" only in front; EConvertError when they make no number.
  float ReadNumber() {
    SkipBlanks();
    const std::size_t Start = Pos_;
    // Only a leading minus is taken, with no plus sign or exponent, so "1e5" reads as 1 and leaves
    // "e5" unread.
    if (!AtEnd() && Text_[Pos_] == '-') ++Pos_;
    while (!AtEnd() && (IsDigit(Text_[Pos_]) || Text_[Pos_] == '.')) ++Pos_;
    return DotTextToFloat(Text_.substr(Start, Pos_ - Start));
  }

  TkoPoint ReadPoint() {
    // Blanks and commas are skipped before, between and after the numbers, so "10,20" and "10 20"
    // read the same, and the reader stops at the next set or letter.
    SkipBlanksAndCommas();
    const float X = ReadNumber();
    SkipBlanksAndCommas();
    const float Y = ReadNumber();
    SkipBlanksAndCommas();
    return {X, Y};
  }

  // After a set of numbers, a digit or "-" starts another set for the same letter.
  bool SetFollows() const { return !AtEnd() && (IsDigit(Text_[Pos_]) || Text_[Pos_] == '-'); }

 private:
  static bool IsBlank(char C) { return C == ' ' || C == '\t' || C == '\n' || C == '\r'; }
  static bool IsDigit(char C) { return C >= '0' && C <= '9'; }
  static bool IsCommandLetter(char C) {
    return C != '\0' && std::string_view("zmlchvsqtaZMLCHVSQTA").find(C) != std::string_view::npos;
  }
  void SkipBlanks() {
    while (!AtEnd() && IsBlank(Text_[Pos_])) ++Pos_;
  }
  void SkipBlanksAndCommas() {
    while (!AtEnd() && (IsBlank(Text_[Pos_]) || Text_[Pos_] == ',')) ++Pos_;
  }

  std::string_view Text_;
  std::size_t Pos_ = 0;
};

// Runs one command letter with the numbers that follow; a number that fails to read ends
// the letter by EConvertError, keeping what it appended before.
void RunCommand(TkoPathData& Path, char Letter, TkoPathTextReader& Reader) {
  // Each letter that takes points repeats while SetFollows sees another set, so "L 1,2 3,4" adds
  // two lines and "M 1,2 3,4" adds two moves.
  switch (Letter) {
    case 'M':
      do {
        Path.MoveTo(Reader.ReadPoint());
      } while (Reader.SetFollows());
      break;
    case 'm':
      do {
        Path.MoveToRel(Reader.ReadPoint());
      } while (Reader.SetFollows());
      break;
    case 'L':
      do {
        Path.LineTo(Reader.ReadPoint());
      } while (Reader.SetFollows());
      break;
    case 'l':
      do {
        Path.LineToRel(Reader.ReadPoint());
      } while (Reader.SetFollows());
      break;
    case 'C':
    case 'c':
      do {
        const TkoPoint C1 = Reader.ReadPoint();
        const TkoPoint C2 = Reader.ReadPoint();
        const TkoPoint E = Reader.ReadPoint();
        if (Letter == 'C')
          Path.CurveTo(C1, C2, E);
        else
          Path.CurveToRel(C1, C2, E);
      } while (Reader.SetFollows());
      break;
    case 'S':
    case 's':
      do {
        const TkoPoint C2 = Reader.ReadPoint();
        const TkoPoint E = Reader.ReadPoint();
        if (Letter == 'S')
          Path.SmoothCurveTo(C2, E);
        else
          Path.SmoothCurveToRel(C2, E);
      } while (Reader.SetFollows());
      break;
    case 'H':
      // H, h, V and v read one number each; a second number right after them is neither a command
      // nor consumed, and that ends SetData's loop.
      Path.HLineTo(Reader.ReadNumber());
      break;
    case 'h':
      Path.HLineToRel(Reader.ReadNumber());
      break;
    case 'V':
      Path.VLineTo(Reader.ReadNumber());
      break;
    case 'v':
      Path.VLineToRel(Reader.ReadNumber());
      break;
    case 'Q':
    case 'q':  // quadratic curves are read over and not drawn
      Reader.ReadPoint();
      Reader.ReadPoint();
      break;
    case 'T':
    case 't':
      Reader.ReadPoint();
      break;
    case 'A':
    case 'a': {
      const TkoPoint Radius = Reader.ReadPoint();
      const float Rotation = Reader.ReadNumber();
      // The two flags are read as a point, so "0,1" and "0 1" both work; only a value of exactly 1
      // counts as set.
      const TkoPoint Flags = Reader.ReadPoint();
      const TkoPoint End = Reader.ReadPoint();
      // The arc starts at the last point, which is (0, 0) on an empty path or after a close; a
      // relative end is added to it.
      const TkoPoint From = Path.GetLastPoint();
      Path.AddSVGArc(From, Radius, Rotation, Flags.X == 1, Flags.Y == 1, Letter == 'A' ? End : Add(From, End));
      break;
    }
    case 'Z':
    case 'z':
      Path.ClosePath();
      break;
    default:
      break;
  }
}

// Polynomial form, evaluated at Count evenly spaced parameters from 0 to 1 inclusive.
void AppendCubicPoints(TkoPolygon& Polygon, const TkoPoint& P0, const TkoPoint& P1, const TkoPoint& P2,
                       const TkoPoint& P3, int Count) {
  // These are the coefficients of A·t³ + B·t² + C·t + P0; at t = 1 their sum with P0 gives P3 up
  // to rounding, so the last point lands on the end.
  const double CX = 3.0 * (static_cast<double>(P1.X) - P0.X);
  const double CY = 3.0 * (static_cast<double>(P1.Y) - P0.Y);
  const double BX = 3.0 * (static_cast<double>(P2.X) - P1.X) - CX;
  const double BY = 3.0 * (static_cast<double>(P2.Y) - P1.Y) - CY;
  const double AX = static_cast<double>(P3.X) - P0.X - CX - BX;
  const double AY = static_cast<double>(P3.Y) - P0.Y - CY - BY;
  for (int I = 0; I < Count; ++I) {
    // T runs from 0 to 1 in Count - 1 equal steps: with Count 3 the points are at 0, 0.5 and 1.
    const double T = static_cast<double>(I) / (Count - 1);
    Polygon.push_back({static_cast<float>(((AX * T + BX) * T + CX) * T + P0.X),
                       static_cast<float>(((AY * T + BY) * T + CY) * T + P0.Y)});
  }
}

// The straight distance over the step, rounded half to even, kept within
// MinCurvePoints..MaxCurvePoints (a NaN distance gives the minimum).
int CurvePointCount(const TkoPoint& From, const TkoPoint& To, double Step) {
  // Example: ends 10 apart with a step of 0.25 give 40 points; ends 0.3 apart give 1.2, which
  // rounds to 1 and is raised to the minimum of 2.
  const double Steps = std::hypot(static_cast<double>(To.X) - From.X, static_cast<double>(To.Y) - From.Y) / Step;
  if (std::isnan(Steps)) return MinCurvePoints;
  // This also catches an infinite distance before the conversion to int.
  if (Steps >= MaxCurvePoints) return MaxCurvePoints;
  double Whole = std::floor(Steps);
  const double Fraction = Steps - Whole;
  // Half to even: 2.5 stays 2 and 3.5 becomes 4.
  if (Fraction > 0.5 || (Fraction == 0.5 && std::fmod(Whole, 2) != 0)) Whole += 1;
  return std::max(static_cast<int>(Whole), MinCurvePoints);
}

// Walks the entries as the polygon takes them: OnCurve(start, index of the first curve
// point, point count) for each curve segment, OnPoint for each point of a move or a line
// and the two of a close (the figure's start and the separator).
template <class CurveFn, class PointFn>
void WalkPolygon(const std::vector<TkoPathPoint>& Points, double Step, CurveFn&& OnCurve, PointFn&& OnPoint) {
  // Both start as default-constructed points, so a curve before any move starts from that default.
  TkoPoint Current;
  TkoPoint FigureStart;
  for (std::size_t I = 0; I < Points.size();) {
    const TkoPathPoint& E = Points[I];
    // A curve point that does not start a whole segment fails CurveAt and is emitted below as a
    // plain point.
    if (E.Kind == Kind::muPathPointCurveTo && CurveAt(Points, I)) {
      const TkoPoint& End = Points[I + 2].Point;
      OnCurve(Current, I, CurvePointCount(Current, End, Step));
      Current = End;
      I += 3;
      continue;
    }
    if (E.Kind == Kind::muPathPointClose) {
      // A close adds the figure's start point and the separator, and the next segment continues
      // from the figure's start.
      OnPoint(FigureStart);
      OnPoint(FigureSeparator);
      Current = FigureStart;
    } else {
      OnPoint(E.Point);
      Current = E.Point;
      if (E.Kind == Kind::muPathPointMoveTo) FigureStart = E.Point;
    }
    ++I;
  }
}

void PutUInt32(std::string& Out, std::uint32_t Value) {
  // Writes the least significant byte first; GetUInt32 reads the bytes back in the same order.
  for (int Shift = 0; Shift < 32; Shift += 8) Out.push_back(static_cast<char>((Value >> Shift) & 0xFF));
}

std::uint32_t GetUInt32(const char* Data) {
  std::uint32_t Value = 0;
  // Reads four bytes from Data, with the lowest address as the lowest byte; callers check
  // beforehand that the four bytes exist.
  for (int I = 3; I >= 0; --I) Value = (Value << 8) | static_cast<unsigned char>(Data[I]);
  return Value;
}

}  // namespace

void TkoPathData::Assign(const TkoPersistent& Source) {
  if (const auto* Path = dynamic_cast<const TkoPathData*>(&Source)) {
    // Copies the entries and fires OnChange once; any other source goes to the base Assign.
    Points_ = Path->Points_;
    Changed();
    return;
  }
  TkoPersistent::Assign(Source);
}

TkoPoint TkoPathData::GetLastPoint() const {
  // A close entry holds no real point, so after a close, as on an empty path, relative commands
  // start from the origin.
  if (Points_.empty() || Points_.back().Kind == Kind::muPathPointClose) return {0, 0};
  return Points_.back().Point;
}

// Appending fires nothing; in this file only Assign, Clear and SetData fire OnChange, so after the
// other builders the caller fires it.
void TkoPathData::Append(TkoPathPointKind PointKind, const TkoPoint& P) { Points_.push_back({PointKind, P}); }

void TkoPathData::Changed() { OnChange(this); }

void TkoPathData::MoveTo(const TkoPoint& P) { Append(Kind::muPathPointMoveTo, P); }

void TkoPathData::MoveToRel(const TkoPoint& D) { Append(Kind::muPathPointMoveTo, Add(GetLastPoint(), D)); }

void TkoPathData::LineTo(const TkoPoint& P) { Append(Kind::muPathPointLineTo, P); }

void TkoPathData::LineToRel(const TkoPoint& D) { Append(Kind::muPathPointLineTo, Add(GetLastPoint(), D)); }

void TkoPathData::HLineTo(float X) { Append(Kind::muPathPointLineTo, {X, GetLastPoint().Y}); }

void TkoPathData::HLineToRel(float DX) {
  const TkoPoint Last = GetLastPoint();
  Append(Kind::muPathPointLineTo, {Last.X + DX, Last.Y});
}

void TkoPathData::VLineTo(float Y) { Append(Kind::muPathPointLineTo, {GetLastPoint().X, Y}); }

void TkoPathData::VLineToRel(float DY) {
  const TkoPoint Last = GetLastPoint();
  Append(Kind::muPathPointLineTo, {Last.X, Last.Y + DY});
}

void TkoPathData::CurveTo(const TkoPoint& C1, const TkoPoint& C2, const TkoPoint& E) {
  // A curve is always three curve entries in a row, two controls and then the end; the walkers,
  // GetData and ReadPathBytes depend on this grouping.
  Append(Kind::muPathPointCurveTo, C1);
  Append(Kind::muPathPointCurveTo, C2);
  Append(Kind::muPathPointCurveTo, E);
}

void TkoPathData::CurveToRel(const TkoPoint& C1, const TkoPoint& C2, const TkoPoint& E) {
  // All three points are offsets from the same last point; none is chained from another.
  const TkoPoint Last = GetLastPoint();
  CurveTo(Add(Last, C1), Add(Last, C2), Add(Last, E));
}

void TkoPathData::SmoothCurveTo(const TkoPoint& C2, const TkoPoint& E) {
  // With fewer than three entries the first control equals C2; otherwise the entry before the last
  // point is mirrored through the last point: a last point of (10, 0) and a previous one of (8,
  // -2) give (12, 2).
  TkoPoint C1 = C2;
  if (Points_.size() >= 3) {
    const TkoPoint Last = GetLastPoint();
    const TkoPoint& Previous = Points_[Points_.size() - 2].Point;
    C1 = {2 * Last.X - Previous.X, 2 * Last.Y - Previous.Y};
  }
  CurveTo(C1, C2, E);
}

// Works like SmoothCurveTo, with C2 and E taken relative to the last point; the mirrored control
// is already absolute.
void TkoPathData::SmoothCurveToRel(const TkoPoint& C2, const TkoPoint& E) {
  const TkoPoint Last = GetLastPoint();
  TkoPoint C1 = Add(Last, C2);
  if (Points_.size() >= 3) {
    const TkoPoint& Previous = Points_[Points_.size() - 2].Point;
    C1 = {2 * Last.X - Previous.X, 2 * Last.Y - Previous.Y};
  }
  CurveTo(C1, Add(Last, C2), Add(Last, E));
}

// The close entry's point is unused: GetBounds skips it, and GetLastPoint reports the origin after
// it.
void TkoPathData::ClosePath() { Append(Kind::muPathPointClose, {0, 0}); }

void TkoPathData::AddEllipse(const TkoRect& R) {
  // Four quarter curves run from the left middle through the top, right and bottom back to the
  // left middle, and no close is added. For R = 0,0,100,50 the centre is (50, 25) and the control
  // offsets are about 27.6 and 13.8.
  const float CX = (R.Left + R.Right) / 2;
  const float CY = (R.Top + R.Bottom) / 2;
  const float KX = RectWidth(R) / 2 * Kappa;
  const float KY = RectHeight(R) / 2 * Kappa;
  MoveTo({R.Left, CY});
  CurveTo({R.Left, CY - KY}, {CX - KX, R.Top}, {CX, R.Top});
  CurveTo({CX + KX, R.Top}, {R.Right, CY - KY}, {R.Right, CY});
  CurveTo({R.Right, CY + KY}, {CX + KX, R.Bottom}, {CX, R.Bottom});
  CurveTo({CX - KX, R.Bottom}, {R.Left, CY + KY}, {R.Left, CY});
}

TkoRectangleCorners RectangleCorners(const TkoRect& R, float XRadius, float YRadius) {
  const float W = RectWidth(R);
  const float H = RectHeight(R);
  TkoRectangleCorners C;
  // Each radius is capped at half its side: a width of 100 with XRadius 60 gives 50, so opposite
  // corners meet but never overlap.
  C.XRadius = 2 * XRadius > W ? W / 2 : XRadius;
  C.YRadius = 2 * YRadius > H ? H / 2 : YRadius;
  const float XR = C.XRadius, YR = C.YRadius, XH = XR / 2, YH = YR / 2;
  const float L = R.Left, T = R.Top, Rt = R.Right, B = R.Bottom;
  // For each corner, Round holds the outward curve's two controls and end, Inner an inward curve
  // (or three line points) to the same end, and Square the sharp corner point, all ordered for the
  // clockwise walk that AddRectangle takes.
  C.TopLeft = {{{L, T + YH}, {L + XH, T}, {L + XR, T}}, {{L + XH, T + YR}, {L + XR, T + YH}, {L + XR, T}}, {L, T}};
  C.TopRight = {
      {{Rt - XH, T}, {Rt, T + YH}, {Rt, T + YR}}, {{Rt - XR, T + YH}, {Rt - XH, T + YR}, {Rt, T + YR}}, {Rt, T}};
  C.BottomRight = {
      {{Rt, B - YH}, {Rt - XH, B}, {Rt - XR, B}}, {{Rt - XH, B - YR}, {Rt - XR, B - YH}, {Rt - XR, B}}, {Rt, B}};
  C.BottomLeft = {{{L + XH, B}, {L, B - YH}, {L, B - YR}}, {{L + XR, B - YH}, {L + XH, B - YR}, {L, B - YR}}, {L, B}};
  return C;
}

void AddCornerPiece(TkoPathData& Path, const TkoCornerPieces& C, TkoCornerType Type) {
  switch (Type) {
    case TkoCornerType::muCornerRound:
      Path.CurveTo(C.Round[0], C.Round[1], C.Round[2]);
      break;
    case TkoCornerType::muCornerBevel:
      // A bevel is a straight cut to the end of the rounded piece.
      Path.LineTo(C.Round[2]);
      break;
    case TkoCornerType::muCornerInnerRound:
      Path.CurveTo(C.Inner[0], C.Inner[1], C.Inner[2]);
      break;
    case TkoCornerType::muCornerInnerLine:
      // Three lines: through the two inner points, then to the corner's end.
      for (const TkoPoint& P : C.Inner) Path.LineTo(P);
      break;
  }
}

void TkoPathData::AddRectangle(const TkoRect& R, float XRadius, float YRadius, TkoCorners Corners,
                               TkoCornerType CornerType) {
  const TkoRectangleCorners C = RectangleCorners(R, XRadius, YRadius);
  // A corner outside Corners is square: to the corner point, then to the end of its radius.
  const auto Corner = [&](const TkoCornerPieces& Pieces, TkoCorner Which) {
    if (Corners.Contains(Which)) {
      AddCornerPiece(*this, Pieces, CornerType);
    } else {
      LineTo(Pieces.Square);
      LineTo(Pieces.Round[2]);
    }
  };
  // The walk starts just below the top-left corner and goes clockwise; each edge line ends where
  // the next corner's piece starts, and ClosePath returns to the start.
  MoveTo({R.Left, R.Top + C.YRadius});
  Corner(C.TopLeft, TkoCorner::muCornerTopLeft);
  LineTo({R.Right - C.XRadius, R.Top});
  Corner(C.TopRight, TkoCorner::muCornerTopRight);
  LineTo({R.Right, R.Bottom - C.YRadius});
  Corner(C.BottomRight, TkoCorner::muCornerBottomRight);
  LineTo({R.Left + C.XRadius, R.Bottom});
  Corner(C.BottomLeft, TkoCorner::muCornerBottomLeft);
  ClosePath();
}

void TkoPathData::AddArc(const TkoPoint& Center, const TkoPoint& Radius, float StartAngle, float SweepAngle) {
  // Takes degrees; WithStart adds the arc's first point as a move on an empty path, otherwise as a
  // line from the current point.
  AppendArc(Center, Radius, StartAngle * DegreesToRadians, SweepAngle * DegreesToRadians, true);
}

void TkoPathData::AddArcContinued(const TkoPoint& Center, const TkoPoint& Radius, float StartAngle, float SweepAngle) {
  // No start point is added, so the first curve runs from wherever the path currently ends.
  AppendArc(Center, Radius, StartAngle * DegreesToRadians, SweepAngle * DegreesToRadians, false);
}

void TkoPathData::AppendArc(const TkoPoint& Center, const TkoPoint& Radius, double Start, double Sweep,
                            bool WithStart) {
  // A NaN sweep would never end the segment loop below.
  if (!std::isfinite(Start) || !std::isfinite(Sweep)) return;
  // The sign is kept: 7 radians becomes about 0.717 and -7 becomes about -0.717.
  Start -= TwoPi * std::trunc(Start / TwoPi);
  // A sweep beyond a full turn is cut to one; a sweep below 1e-10 adds nothing, not even the start
  // point.
  Sweep = std::clamp(Sweep, -TwoPi, TwoPi);
  if (std::fabs(Sweep) < 1e-10) return;

  // Quarter turns while they stay 0.01 short of the sweep; the last segment takes the rest.
  double Done = 0;
  bool First = true;
  // Example: a sweep of π gives two quarter segments; a sweep of π/2 + 0.005 ends at once as a
  // single segment of the whole sweep, so no segment shorter than 0.01 is ever made.
  for (bool Last = false; !Last; First = false) {
    const double Before = Done;
    double Segment;
    if (Sweep < 0) {
      Done -= HalfPi;
      Last = Done <= Sweep + 0.01;
      Segment = Last ? Sweep - Before : -HalfPi;
    } else {
      Done += HalfPi;
      Last = Done >= Sweep - 0.01;
      Segment = Last ? Sweep - Before : HalfPi;
    }

    // The segment as a unit arc symmetric about the X axis, rotated into place and scaled.
    const double X0 = std::cos(Segment / 2);
    const double Y0 = std::sin(Segment / 2);
    // TX places both controls so the curve meets the arc's end tangents; Y0 is never zero here,
    // since the first segment is at least 1e-10 and any later one more than 0.01.
    const double TX = 4.0 / 3.0 * (1 - X0);
    const double TY = Y0 - TX * X0 / Y0;
    const double Unit[4][2] = {{X0, -Y0}, {X0 + TX, -TY}, {X0 + TX, TY}, {X0, Y0}};
    // Angle is the segment's middle, because the unit arc is centred on the X axis; each axis is
    // then scaled by its own radius.
    const double Angle = Start + Segment / 2;
    const double Cos = std::cos(Angle);
    const double Sin = std::sin(Angle);
    TkoPoint P[4];
    for (int I = 0; I < 4; ++I) {
      P[I] = {static_cast<float>(Center.X + Radius.X * (Unit[I][0] * Cos - Unit[I][1] * Sin)),
              static_cast<float>(Center.Y + Radius.Y * (Unit[I][0] * Sin + Unit[I][1] * Cos))};
    }
    // Only the first segment may add a start point; each later one begins where the previous one
    // ended.
    if (First && WithStart) Append(Points_.empty() ? Kind::muPathPointMoveTo : Kind::muPathPointLineTo, P[0]);
    CurveTo(P[1], P[2], P[3]);
    Start += Segment;
  }
}

void TkoPathData::AddSVGArc(const TkoPoint& From, const TkoPoint& Radius, float XAxisRotation, bool LargeArc,
                            bool Sweep, const TkoPoint& To) {
  // Any NaN or infinite input adds nothing.
  for (const float Value : {From.X, From.Y, Radius.X, Radius.Y, XAxisRotation, To.X, To.Y})
    if (!std::isfinite(Value)) return;
  double RX = std::fabs(static_cast<double>(Radius.X));
  double RY = std::fabs(static_cast<double>(Radius.Y));
  // No radius, or no distance to cover: the centre formulas below would divide by zero.
  if (RX == 0 || RY == 0 || From == To) return;

  const double Phi = XAxisRotation * DegreesToRadians;
  const double CosPhi = std::cos(Phi);
  const double SinPhi = std::sin(Phi);
  const double DX = (static_cast<double>(From.X) - To.X) / 2;
  const double DY = (static_cast<double>(From.Y) - To.Y) / 2;
  // X1 and Y1 are half the chord from To to From, turned by -Phi into the ellipse's own axes.
  const double X1 = CosPhi * DX + SinPhi * DY;
  const double Y1 = -SinPhi * DX + CosPhi * DY;

  const double Lambda = X1 * X1 / (RX * RX) + Y1 * Y1 / (RY * RY);
  // A Lambda above 1 means the radii cannot reach both ends; both are scaled by its root so the
  // ellipse just fits, and the centre then lands at the chord's middle.
  if (Lambda > 1) {
    RX *= std::sqrt(Lambda);
    RY *= std::sqrt(Lambda);
  }
  const double RX2 = RX * RX, RY2 = RY * RY;
  const double Denominator = RX2 * Y1 * Y1 + RY2 * X1 * X1;
  // This guards the divisions below against zero, NaN and overflow.
  if (!(Denominator > 0) || !std::isfinite(Denominator)) return;
  const double Square = (RX2 * RY2 - Denominator) / Denominator;
  // Rounding can leave Square slightly negative after the radii were scaled, and it is then read
  // as 0; the sign puts the centre on the side chosen by the large-arc and sweep flags.
  const double Coef = (LargeArc == Sweep ? -1 : 1) * (Square > 0 ? std::sqrt(Square) : 0);
  const double CX1 = Coef * RX * Y1 / RY;
  const double CY1 = -Coef * RY * X1 / RX;
  const double CX = (static_cast<double>(From.X) + To.X) / 2 + CosPhi * CX1 - SinPhi * CY1;
  const double CY = (static_cast<double>(From.Y) + To.Y) / 2 + SinPhi * CX1 + CosPhi * CY1;

  const double UX = (X1 - CX1) / RX, UY = (Y1 - CY1) / RY;
  const double VX = (-X1 - CX1) / RX, VY = (-Y1 - CY1) / RY;
  const double ULength = std::hypot(UX, UY);
  const double UVLength = ULength * std::hypot(VX, VY);
  if (!(UVLength > 0) || !std::isfinite(UVLength)) return;
  // Start is the angle, in unit-circle terms, of the vector from the centre to From, negated below
  // the X axis.
  double Start = std::acos(std::clamp(UX / ULength, -1.0, 1.0));
  if (UY < 0) Start = -Start;
  // Extent is the angle from U to V, signed by their cross product and then shifted by a full turn
  // to match the sweep flag: never positive with Sweep false and never negative with Sweep true.
  double Extent = std::acos(std::clamp((UX * VX + UY * VY) / UVLength, -1.0, 1.0));
  if (UX * VY - UY * VX < 0) Extent = -Extent;
  if (!Sweep && Extent > 0)
    Extent -= TwoPi;
  else if (Sweep && Extent < 0)
    Extent += TwoPi;

  const std::size_t First = Points_.size();
  // The arc is built around the origin without a start point, since it continues from From;
  // afterwards only the entries appended here are moved.
  AppendArc({0, 0}, {static_cast<float>(RX), static_cast<float>(RY)}, Start, Extent, false);
  TkoMatrix Translation = IdentityMatrix;
  Translation.m31 = static_cast<float>(CX);
  Translation.m32 = static_cast<float>(CY);
  // Rotation by Phi, followed by a move to the centre held in m31 and m32.
  const TkoMatrix M = MatrixMultiply(CreateRotationMatrix(static_cast<float>(Phi)), Translation);
  for (std::size_t I = First; I < Points_.size(); ++I)
    Points_[I].Point = VectorToPoint(VectorTransform(PointToVector(Points_[I].Point, 1), M));
}

void TkoPathData::Clear() {
  Points_.clear();
  Changed();
}

TkoRect TkoPathData::GetBounds() const {
  bool Any = false;
  TkoRect R;
  for (const TkoPathPoint& E : Points_) {
    // Close entries carry no point; control points are included, so the box can reach past the
    // curve itself.
    if (E.Kind == Kind::muPathPointClose) continue;
    const TkoPoint& P = E.Point;
    if (!Any) {
      R = {P.X, P.Y, P.X, P.Y};
      Any = true;
      continue;
    }
    if (P.X < R.Left) R.Left = P.X;
    if (P.Y < R.Top) R.Top = P.Y;
    if (P.X > R.Right) R.Right = P.X;
    if (P.Y > R.Bottom) R.Bottom = P.Y;
  }
  if (!Any) return {};
  // A zero width or height becomes 0.001, so even a straight line has an extent on both axes; a
  // path with no points gives the default rect.
  if (RectWidth(R) == 0) R.Right = R.Left + 0.001f;
  if (RectHeight(R) == 0) R.Bottom = R.Top + 0.001f;
  return R;
}

void TkoPathData::FlattenToPolygon(TkoPolygon& Polygon, TkoPoint& Size, float Flatness) const {
  Polygon.clear();
  Size = {0, 0};
  if (Points_.empty()) return;
  const TkoRect B = GetBounds();
  // Example: bounds of 200 by 50 with a Flatness of 1 give min(2, 0.5) = 0.5, and a curve whose
  // ends are 100 apart then gets 200 points.
  double Step = std::min(RectWidth(B) / 100.0, RectHeight(B) / 100.0) * Flatness;
  if (!(Step >= 0.25)) Step = 0.25;  // also catches NaN

  // Each curve is bounded on its own, but a few kilobytes of thin curves would still ask
  // for millions of points in all: count them first and refuse before making any.
  std::size_t Total = 0;
  WalkPolygon(
      Points_, Step, [&](const TkoPoint&, std::size_t, int Count) { Total += static_cast<std::size_t>(Count); },
      [&](const TkoPoint&) { ++Total; });
  if (Total > kMaxPolygonPoints)
    throw EOutOfResources("Flattening the path would take " + std::to_string(Total) + " points, more than the " +
                          std::to_string(kMaxPolygonPoints) + " a polygon may have");
  Polygon.reserve(Total);
  WalkPolygon(
      Points_, Step,
      [&](const TkoPoint& From, std::size_t I, int Count) {
        AppendCubicPoints(Polygon, From, Points_[I].Point, Points_[I + 1].Point, Points_[I + 2].Point, Count);
      },
      [&](const TkoPoint& P) { Polygon.push_back(P); });
  // Size is the extent of the bounds, including any 0.001 widening from GetBounds.
  Size = {std::fabs(RectWidth(B)), std::fabs(RectHeight(B))};
}

// Writes "M x,y ", "L x,y ", "C x,y x,y x,y " and "Z ", each with a trailing blank, with numbers
// in a form SetData reads back.
std::string TkoPathData::GetData() const {
  std::string Text;
  const auto PutPoint = [&Text](const TkoPoint& P) {
    Text += PathNumberText(P.X);
    Text += ',';
    Text += PathNumberText(P.Y);
    Text += ' ';
  };
  for (std::size_t I = 0; I < Points_.size();) {
    const TkoPathPoint& E = Points_[I];
    if (E.Kind == Kind::muPathPointCurveTo && CurveAt(Points_, I)) {
      Text += "C ";
      for (int J = 0; J < 3; ++J) PutPoint(Points_[I + J].Point);
      I += 3;
      continue;
    }
    if (E.Kind == Kind::muPathPointClose) {
      Text += "Z ";
    } else {
      // A curve point that is not part of a whole segment is written as a line.
      Text += E.Kind == Kind::muPathPointMoveTo ? "M " : "L ";
      PutPoint(E.Point);
    }
    ++I;
  }
  return Text;
}

void TkoPathData::SetData(std::string_view Text) {
  // Starts from an empty path and fires OnChange once at the end, even when only part of the text
  // was read.
  Points_.clear();
  TkoPathTextReader Reader(Text);
  while (!Reader.AtEnd()) {
    const std::size_t Before = Reader.Position();
    // A run such as "zM" yields each letter in turn, and each letter reads its own numbers.
    for (const char Letter : Reader.ReadCommands()) {
      try {
        RunCommand(*this, Letter, Reader);
      } catch (const EConvertError&) {
        // The letter ends where its numbers stopped making sense; the next one goes on from there.
      }
    }
    // A pass that reads nothing means the text holds neither a command nor a consumed number, as
    // in "1e5": the "e" stops the read and the rest is dropped.
    if (Reader.Position() == Before) break;
  }
  Changed();
}

std::string TkoPathData::WritePathBytes() const {
  // The reader takes the count as a signed 32-bit number, so longer paths are refused here.
  if (Points_.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()))
    throw EConvertError("A path of " + std::to_string(Points_.size()) + " points is too long for \"Path\" data");
  std::string Bytes;
  Bytes.reserve(4 + 12 * Points_.size());
  // Layout: a little-endian count, then each point's kind, X and Y as 32-bit words; two points
  // make 4 + 24 = 28 bytes.
  PutUInt32(Bytes, static_cast<std::uint32_t>(Points_.size()));
  for (const TkoPathPoint& E : Points_) {
    PutUInt32(Bytes, static_cast<std::uint32_t>(static_cast<std::int32_t>(E.Kind)));
    PutUInt32(Bytes, std::bit_cast<std::uint32_t>(E.Point.X));
    PutUInt32(Bytes, std::bit_cast<std::uint32_t>(E.Point.Y));
  }
  return Bytes;
}

void TkoPathData::ReadPathBytes(std::string_view Bytes) {
  if (Bytes.size() < 4)
    throw EConvertError("\"Path\" data of " + std::to_string(Bytes.size()) + " bytes holds no point count");
  const auto Count = static_cast<std::int32_t>(GetUInt32(Bytes.data()));
  // A count of zero, or one with the top bit set, is refused, so an empty path has no readable
  // form.
  if (Count <= 0) throw EConvertError("\"Path\" data with a point count of " + std::to_string(Count));
  // The size of the data tells the layouts apart: 9-byte records (a one-byte kind) in older
  // data, 12-byte records otherwise.
  const std::uint64_t RecordBytes = Bytes.size() - 4;
  // Example: 3 points in 27 record bytes give 9-byte records, and in 36 bytes give 12; 30 bytes
  // give 12, and since 36 > 30 the data is refused. Bytes past the last record are ignored.
  const std::uint64_t RecordSize = RecordBytes / static_cast<std::uint64_t>(Count) == 9 ? 9 : 12;
  // Count is below 2^31 and RecordSize is at most 12, so the product cannot overflow 64 bits.
  if (static_cast<std::uint64_t>(Count) * RecordSize > RecordBytes)
    throw EConvertError("\"Path\" data holds " + std::to_string(RecordBytes) + " bytes of records, too few for " +
                        std::to_string(Count) + " points");

  // Reading goes into a local vector, so any exception leaves Points_ as it was.
  std::vector<TkoPathPoint> Read(static_cast<std::size_t>(Count));
  const char* Data = Bytes.data() + 4;
  for (std::size_t I = 0; I < Read.size(); ++I) {
    std::int32_t PointKind;
    // A one-byte kind is unsigned, so only the upper bound of the check below can fail.
    if (RecordSize == 9) {
      PointKind = static_cast<unsigned char>(*Data);
      Data += 1;
    } else {
      PointKind = static_cast<std::int32_t>(GetUInt32(Data));
      Data += 4;
    }
    if (PointKind < 0 || PointKind > 3)
      throw EConvertError("\"Path\" data with the unknown point kind " + std::to_string(PointKind) + " in record " +
                          std::to_string(I));
    Read[I].Kind = static_cast<Kind>(PointKind);
    Read[I].Point = {std::bit_cast<float>(GetUInt32(Data)), std::bit_cast<float>(GetUInt32(Data + 4))};
    Data += 8;
  }
  // Each curve segment is three curve points in a row.
  for (std::size_t I = 0; I < Read.size();) {
    std::size_t End = I;
    while (End < Read.size() && Read[End].Kind == Kind::muPathPointCurveTo) ++End;
    // Example: a run of four curve points leaves 1 over, and the message names the record of that
    // stray point.
    if ((End - I) % 3 != 0)
      throw EConvertError("\"Path\" data with a curve of only " + std::to_string((End - I) % 3) +
                          " of its three points at record " + std::to_string(End - (End - I) % 3));
    I = End == I ? I + 1 : End;
  }
  // The points are replaced without firing OnChange.
  Points_ = std::move(Read);
}

}  // namespace ko
