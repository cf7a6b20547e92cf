// SPDX-License-Identifier: MIT
#include "vector/core/values/canvas.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <utility>

#include "vector/core/base/errors.h"
#include "vector/core/base/longwords.h"
#include "vector/core/base/unicode.h"
#include "vector/core/objects/class_info.h"
#include "vector/core/objects/library_context.h"
#include "vector/core/values/bitmap.h"
#include "vector/core/values/brush.h"
#include "vector/core/values/font.h"
#include "vector/core/values/path_data.h"

namespace ko {

const TkoClassInfo TkoCanvas::ClassInfo = DefineClass<TkoCanvas, TkoPersistent>("TkoCanvas", {});

// One saved drawing state with its own copies of the brushes and the font. A free record
// keeps no copies; it is reused by the next save.
struct TkoCanvas::TSavedState {
  bool InUse = false;
  std::uint64_t Sequence = 0;
  std::int64_t BackEndState = -1;
  TkoMatrix Matrix = IdentityMatrix;
  TkoOwned<TkoBrush> Fill;
  TkoOwned<TkoBrush> Stroke;
  float StrokeThickness = 0;
  TkoStrokeCap StrokeCap = TkoStrokeCap::muCapFlat;
  TkoStrokeJoin StrokeJoin = TkoStrokeJoin::muJoinMiter;
  TkoStrokeDash StrokeDash = TkoStrokeDash::muDashSolid;
  std::vector<float> DashPattern;
  float DashOffset = 0;
  TkoOwned<TkoFont> Font;

  void Release() {
    InUse = false;
    BackEndState = -1;
    Fill.reset();
    Stroke.reset();
    Font.reset();
  }
};

namespace {

constexpr TkoPoint FigureSeparator{65535, 65535};

TkoOwned<TkoBrush> CopyBrush(const TkoBrush& Source) {
  TkoOwned<TkoBrush> Copy(new TkoBrush(Source.GetDefaultStyle(), Source.GetDefaultColor()));
  Copy->Assign(Source);
  return Copy;
}

// Nearest integer, halves to the even one, in double so no float rounding comes first.
double RoundHalfEven(double Value) {
  const double Whole = std::floor(Value);
  const double Fraction = Value - Whole;
  if (Fraction > 0.5 || (Fraction == 0.5 && std::fmod(Whole, 2) != 0)) return Whole + 1;
  return Whole;
}

// Pixel coordinates far outside any buffer are cut to a range in which the int64 sums
// below cannot overflow.
std::int64_t PixelCoordinate(double Value) {
  constexpr double Limit = 1e12;
  return static_cast<std::int64_t>(std::clamp(Value, -Limit, Limit));
}

void LineOrMove(TkoPathData& Path, const TkoPoint& P, bool Line) {
  if (Line)
    Path.LineTo(P);
  else
    Path.MoveTo(P);
}

// A corner with its pieces when it is in Corners; otherwise the square corner and the end
// of the radius stretch, each drawn only along a side in Sides.
void AddSideCorner(TkoPathData& Path, const TkoCornerPieces& C, bool Included, TkoCornerType Type, bool SideBefore,
                   bool SideAfter) {
  if (Included) {
    AddCornerPiece(Path, C, Type);
    return;
  }
  LineOrMove(Path, C.Square, SideBefore);
  LineOrMove(Path, C.Round[2], SideAfter);
}

void BuildPolygonPath(TkoPathData& Path, const TkoPolygon& Points) {
  bool StartFigure = true;
  for (const TkoPoint& P : Points) {
    if (P == FigureSeparator) {
      Path.ClosePath();
      StartFigure = true;
    } else if (StartFigure) {
      Path.MoveTo(P);
      StartFigure = false;
    } else {
      Path.LineTo(P);
    }
  }
}

}  // namespace

// --- construction ---

TkoCanvas::TkoCanvas(std::int32_t Width, std::int32_t Height, bool Buffered) : Buffered_(Buffered) {
  CreateDrawingState();
  ResizeBuffer(Width, Height);
}

TkoCanvas::TkoCanvas(TkoBitmap& Bitmap) : Width_(Bitmap.GetWidth()), Height_(Bitmap.GetHeight()), Bitmap_(&Bitmap) {
  CreateDrawingState();
  // Last, so that only a constructed canvas counts (its destructor counts it out), and
  // before the back end wraps the block, which then stays the bitmap's alone.
  Bitmap.AttachCanvas(*this);
}

TkoCanvas::TkoCanvas(TkoPlatformCanvas* Canvas, std::int32_t Width, std::int32_t Height)
    : Width_(Width), Height_(Height), ExternalCanvas_(Canvas) {
  CreateDrawingState();
}

void TkoCanvas::CreateDrawingState() {
  Fill_.reset(new TkoBrush(TkoBrushStyle::muBrushSolid, 0xFFFFFFFFu));
  Stroke_.reset(new TkoBrush(TkoBrushStyle::muBrushSolid, 0xFF000000u));
  Font_.reset(new TkoFont());
  Font_->OnChange = TkoNotifyEvent::Bind<&TkoCanvas::FontChanged>(this);
}

TkoCanvas::~TkoCanvas() {
  if (TkoBitmap* Bitmap = Bitmap_.get()) Bitmap->DetachCanvas(*this);
  SavedStates_.clear();
  Font_.reset();
  Stroke_.reset();
  Fill_.reset();
  BufferBits_.reset();
}

// --- virtual operations with a base behaviour ---

void TkoCanvas::FontChanged(TkoPersistent*) {}

void TkoCanvas::BitmapPixelsReplaced() {
  if (const TkoBitmap* Bitmap = Bitmap_.get()) {
    Width_ = Bitmap->GetWidth();
    Height_ = Bitmap->GetHeight();
  }
}

bool TkoCanvas::BeginScene() { return true; }

void TkoCanvas::EndScene() {}

void TkoCanvas::FlushBuffer(std::int32_t X, std::int32_t Y, const TkoPixelTarget& Target) {
  if (!BufferBits_) return;
  CopyToTarget(0, 0, Width_, Height_, Target, X, Y);
}

void TkoCanvas::FlushBufferRect(std::int32_t X, std::int32_t Y, const TkoPixelTarget& Target, const TkoRect& R) {
  if (!BufferBits_) return;
  if (std::isnan(R.Left) || std::isnan(R.Top) || std::isnan(R.Right) || std::isnan(R.Bottom)) return;
  // Right and Bottom gain one pixel, so a rectangle ending inside a pixel copies it too.
  CopyToTarget(PixelCoordinate(std::trunc(R.Left)), PixelCoordinate(std::trunc(R.Top)),
               PixelCoordinate(std::trunc(R.Right)) + 1, PixelCoordinate(std::trunc(R.Bottom)) + 1, Target, X, Y);
}

void TkoCanvas::CopyToTarget(std::int64_t Left, std::int64_t Top, std::int64_t Right, std::int64_t Bottom,
                             const TkoPixelTarget& Target, std::int64_t X, std::int64_t Y) const {
  if (!Target.Bits || Target.Width <= 0 || Target.Height <= 0) return;
  // Cut to the buffer, then to the target, moving the source with the target's edges.
  Left = std::max<std::int64_t>(Left, 0);
  Top = std::max<std::int64_t>(Top, 0);
  Right = std::min<std::int64_t>(Right, Width_);
  Bottom = std::min<std::int64_t>(Bottom, Height_);
  Left = std::max(Left, -X);
  Top = std::max(Top, -Y);
  Right = std::min(Right, Target.Width - X);
  Bottom = std::min(Bottom, Target.Height - Y);
  if (Right <= Left || Bottom <= Top) return;
  const std::int64_t Stride = std::max(Target.Stride, Target.Width);
  for (std::int64_t Row = Top; Row < Bottom; ++Row)
    MoveLongwords(BufferBits_.get() + Row * Width_ + Left, Target.Bits + (Row + Y) * Stride + Left + X, Right - Left);
}

void TkoCanvas::FreeBuffer() { BufferBits_.reset(); }

void TkoCanvas::ResizeBuffer(std::int32_t Width, std::int32_t Height) {
  Width = std::max(Width, 1);
  Height = std::max(Height, 1);
  // The size the buffer would get is compared, so a canvas never stays 0 x 0; a buffered
  // canvas whose last allocation failed tries again.
  if (Width == Width_ && Height == Height_ && (!Buffered_ || BufferBits_)) return;
  FreeBuffer();
  Width_ = Width;
  Height_ = Height;
  if (!Buffered_) return;
  const std::int64_t Count = static_cast<std::int64_t>(Width) * Height;
  if (Count <= MaxBitmapPixels) BufferBits_.reset(new (std::nothrow) std::uint32_t[static_cast<std::size_t>(Count)]());
  if (!BufferBits_) throw EOutOfResources("Can't allocate the DIB handle");
}

std::uint32_t* TkoCanvas::GetBitmapScanline(TkoBitmap&, std::int32_t) { return nullptr; }

void TkoCanvas::SetMatrix(const TkoMatrix& M) { Matrix_ = M; }

void TkoCanvas::MultiplyMatrix(const TkoMatrix&) {}

// --- saved states ---

int TkoCanvas::SaveCanvas() {
  const auto FindFree = [this] {
    return std::find_if(SavedStates_.begin(), SavedStates_.end(), [](const auto& S) { return !S->InUse; });
  };
  auto Free = FindFree();
  if (Free == SavedStates_.end()) {
    if (SavedStates_.size() >= static_cast<std::size_t>(MaxSavedCanvasStates)) return -1;
    SavedStates_.push_back(std::make_unique<TSavedState>());
    Free = SavedStates_.end() - 1;
  }
  // Everything that allocates comes before the back end saves: a save that fails leaves
  // no state behind for which no restore would ever come.
  TkoOwned<TkoBrush> Fill = CopyBrush(*Fill_);
  TkoOwned<TkoBrush> Stroke = CopyBrush(*Stroke_);
  TkoOwned<TkoFont> Font(new TkoFont());
  Font->Assign(*Font_);
  // Bound only now, so the copy's Assign above reached no one; should the restore make
  // the copy the canvas's font, it speaks for the canvas.
  Font->OnChange = Font_->OnChange;
  std::vector<float> DashPattern = DashPattern_;
  const std::int64_t BackEndState = SaveBackEndState();
  if (BackEndState < 0) return -1;
  TSavedState& S = **Free;
  S.InUse = true;
  S.Sequence = ++SaveSequence_;
  S.BackEndState = BackEndState;
  S.Matrix = Matrix_;
  S.Fill = std::move(Fill);
  S.Stroke = std::move(Stroke);
  S.StrokeThickness = StrokeThickness_;
  S.StrokeCap = StrokeCap_;
  S.StrokeJoin = StrokeJoin_;
  S.StrokeDash = StrokeDash_;
  S.DashPattern = std::move(DashPattern);
  S.DashOffset = DashOffset_;
  S.Font = std::move(Font);
  return static_cast<int>(Free - SavedStates_.begin());
}

int TkoCanvas::GetSavedStateCount() const {
  return static_cast<int>(
      std::count_if(SavedStates_.begin(), SavedStates_.end(), [](const auto& S) { return S->InUse; }));
}

namespace {

// Current takes Saved's contents. Where that needs memory and none can be had, Saved
// itself becomes the current object instead: what is drawn next is the same.
template <class T>
void RestoreDrawingObject(TkoOwned<T>& Current, TkoOwned<T>& Saved) noexcept {
  try {
    Current->Assign(*Saved);
  } catch (...) {
    Current.swap(Saved);
  }
}

}  // namespace

void TkoCanvas::RestoreCanvas(int State) noexcept {
  if (State < 0 || static_cast<std::size_t>(State) >= SavedStates_.size()) return;
  TSavedState& S = *SavedStates_[static_cast<std::size_t>(State)];
  if (!S.InUse || !RestoreBackEndState(S.BackEndState)) return;
  // The copies leave the record before anything can run: a FontChanged that saves again
  // may reuse it.
  const TkoMatrix Matrix = S.Matrix;
  TkoOwned<TkoBrush> Fill = std::move(S.Fill);
  TkoOwned<TkoBrush> Stroke = std::move(S.Stroke);
  TkoOwned<TkoFont> Font = std::move(S.Font);
  std::vector<float> DashPattern = std::move(S.DashPattern);
  const std::uint64_t Sequence = S.Sequence;
  const float StrokeThickness = S.StrokeThickness;
  const TkoStrokeCap StrokeCap = S.StrokeCap;
  const TkoStrokeJoin StrokeJoin = S.StrokeJoin;
  const TkoStrokeDash StrokeDash = S.StrokeDash;
  const float DashOffset = S.DashOffset;
  S.Release();
  // States saved after this one went with the back end's restore.
  for (const auto& Later : SavedStates_)
    if (Later->InUse && Later->Sequence > Sequence) Later->Release();

  Matrix_ = Matrix;
  SetMatrix(Matrix);
  StrokeThickness_ = StrokeThickness;
  StrokeCap_ = StrokeCap;
  StrokeJoin_ = StrokeJoin;
  StrokeDash_ = StrokeDash;
  // Always the saved pattern: a solid state saved before a dashed one must draw solid again.
  DashPattern_ = std::move(DashPattern);
  DashOffset_ = DashOffset;
  RestoreDrawingObject(Stroke_, Stroke);
  RestoreDrawingObject(Fill_, Fill);
  const TkoFont* Changed = Font_.get();
  RestoreDrawingObject(Font_, Font);
  // The saved copy became the font: the back end hears of it as of any change.
  if (Font_.get() != Changed) FontChanged(Font_.get());
}

// --- tiles ---

void TkoCanvas::TileBitmap(TkoBitmap& Bitmap, const TkoRect& R, float Opacity, bool HighSpeed) {
  const double Bw = Bitmap.GetWidth(), Bh = Bitmap.GetHeight();
  const double W = static_cast<double>(R.Right) - R.Left, H = static_cast<double>(R.Bottom) - R.Top;
  if (Bw < 1 || Bh < 1 || !(W > 0) || !(H > 0)) return;
  // Bounded, so an absurd rectangle cannot make the loop endless.
  constexpr double MaxTiles = 65536;
  const auto Columns = static_cast<std::int32_t>(std::min(std::ceil(W / Bw), MaxTiles));
  const auto Rows = static_cast<std::int32_t>(std::min(std::ceil(H / Bh), MaxTiles));
  // Without a state to go back to, the clip below would outlive the tiles.
  const TkoCanvasSaveScope Saved(*this);
  if (!Saved.Saved()) return;
  IntersectClipRect(R);
  const TkoRect Source{0, 0, static_cast<float>(Bw), static_cast<float>(Bh)};
  for (std::int32_t I = 0; I < Columns; ++I)
    for (std::int32_t J = 0; J < Rows; ++J) {
      const auto X = static_cast<float>(R.Left + Bw * I), Y = static_cast<float>(R.Top + Bh * J);
      DrawBitmap(Bitmap, Source, {X, Y, static_cast<float>(X + Bw), static_cast<float>(Y + Bh)}, Opacity, HighSpeed);
    }
}

// --- polygons, arcs and sides ---

void TkoCanvas::FillPolygon(const TkoPolygon& Points, float Opacity) {
  TkoPathData Path;
  BuildPolygonPath(Path, Points);
  // Every point is part of the outline; an open last figure is closed after its last point.
  if (!Points.empty() && Points.back() != FigureSeparator) Path.ClosePath();
  FillPath(Path, Path.GetBounds(), Opacity);
}

void TkoCanvas::DrawPolygon(const TkoPolygon& Points, float Opacity) {
  TkoPathData Path;
  BuildPolygonPath(Path, Points);
  DrawPath(Path, Path.GetBounds(), Opacity);
}

void TkoCanvas::FillArc(const TkoPoint& Center, const TkoPoint& Radius, float StartAngle, float SweepAngle,
                        float Opacity) {
  TkoPathData Path;
  Path.AddArc(Center, Radius, StartAngle, SweepAngle);
  FillPath(Path, Path.GetBounds(), Opacity);
}

void TkoCanvas::DrawArc(const TkoPoint& Center, const TkoPoint& Radius, float StartAngle, float SweepAngle,
                        float Opacity) {
  TkoPathData Path;
  Path.AddArc(Center, Radius, StartAngle, SweepAngle);
  DrawPath(Path, Path.GetBounds(), Opacity);
}

void TkoCanvas::DrawRectSides(const TkoRect& R, float XRadius, float YRadius, TkoCorners Corners, float Opacity,
                              TkoSides Sides, TkoCornerType CornerType) {
  const TkoRectangleCorners C = RectangleCorners(R, XRadius, YRadius);
  const bool Top = Sides.Contains(TkoSide::muSideTop);
  const bool Left = Sides.Contains(TkoSide::muSideLeft);
  const bool Bottom = Sides.Contains(TkoSide::muSideBottom);
  const bool Right = Sides.Contains(TkoSide::muSideRight);

  TkoPathData Path;
  Path.MoveTo({R.Left, R.Top + C.YRadius});
  AddSideCorner(Path, C.TopLeft, Corners.Contains(TkoCorner::muCornerTopLeft), CornerType, Left, Top);
  LineOrMove(Path, {R.Right - C.XRadius, R.Top}, Top);
  AddSideCorner(Path, C.TopRight, Corners.Contains(TkoCorner::muCornerTopRight), CornerType, Top, Right);
  LineOrMove(Path, {R.Right, R.Bottom - C.YRadius}, Right);
  AddSideCorner(Path, C.BottomRight, Corners.Contains(TkoCorner::muCornerBottomRight), CornerType, Right, Bottom);
  LineOrMove(Path, {R.Left + C.XRadius, R.Bottom}, Bottom);
  AddSideCorner(Path, C.BottomLeft, Corners.Contains(TkoCorner::muCornerBottomLeft), CornerType, Bottom, Left);
  if (Left) Path.LineTo({R.Left, R.Top + C.YRadius});
  DrawPath(Path, R, Opacity);
}

// --- buffer and state helpers ---

void TkoCanvas::CopyToBits(std::uint32_t* Destination) const {
  if (!BufferBits_ || !Destination) return;
  MoveLongwords(BufferBits_.get(), Destination, static_cast<std::ptrdiff_t>(Width_) * Height_);
}

void TkoCanvas::ClearRect(const TkoRect& R, std::uint32_t Value) {
  if (!BufferBits_) return;
  if (std::isnan(R.Left) || std::isnan(R.Top) || std::isnan(R.Right) || std::isnan(R.Bottom)) return;
  const double Left = std::max(std::trunc(static_cast<double>(R.Left)), 0.0);
  const double Top = std::max(std::trunc(static_cast<double>(R.Top)), 0.0);
  const double Right = std::min(RoundHalfEven(R.Right), static_cast<double>(Width_));
  const double Bottom = std::min(RoundHalfEven(R.Bottom), static_cast<double>(Height_));
  // Outside the buffer, or empty: nothing. Every value is now within 0..Width or 0..Height.
  if (Right <= Left || Bottom <= Top) return;
  FillLongwordRect(BufferBits_.get(), Width_, Height_, static_cast<int>(Left), static_cast<int>(Top),
                   static_cast<int>(Right), static_cast<int>(Bottom), Value);
}

float TkoCanvas::TextWidth(const std::u16string& Text) {
  TkoRect R{0, 0, 10000, 20};
  const TkoRect Layout = R;
  MeasureText(R, Layout, Text, false, TkoTextAlign::muTextAlignNear, TkoTextAlign::muTextAlignCenter);
  return RectWidth(R);
}

std::u16string TkoCanvas::FitLine(std::u16string_view Text, float Width) {
  // No glyph that shows is narrower than a tenth of the em, so more units than that many
  // to the width are never shown whole.
  const float Size = GetFont()->GetSize();
  const size_t Room = Size > 0 && Width > 0 ? static_cast<size_t>(std::min(Width / Size * 10, 1e6f)) + 2 : 0;
  std::u16string Line;
  Line.reserve(std::min(Text.size(), Room + 1));
  bool Cut = false;
  for (size_t I = 0; I < Text.size(); ++I) {
    if (Line.size() > Room) {
      Cut = true;
      break;
    }
    const char16_t C = Text[I];
    const bool Break = C == u'\n' || C == u'\r' || C == u'\v' || C == u'\f' || C == 0x85 || C == 0x2028 || C == 0x2029;
    if (C == u'\r' && I + 1 < Text.size() && Text[I + 1] == u'\n') ++I;
    Line += Break ? u' ' : C;
  }
  std::vector<float> Offsets;
  MeasureBoundaries(Line, Offsets);
  // Offsets[0] is the margin kept before the first glyph; as much is kept after the last.
  if (!Cut && Offsets.back() + Offsets[0] <= Width) return Line;
  const std::u16string Ellipsis = u"\u2026";
  const float Before = Width - TextWidth(Ellipsis) + Offsets[0];
  size_t End = Line.size();
  while (End > 0 && (Offsets[End] > Before || IsInsidePair(Line, End))) --End;
  while (End > 0 && Line[End - 1] == u' ') --End;
  return Line.substr(0, End) + Ellipsis;
}

void TkoCanvas::MeasureBoundaries(std::u16string_view Text, std::vector<float>& Offsets) {
  Offsets.assign(Text.size() + 1, 0.f);
  for (size_t I = 1; I <= Text.size(); ++I) Offsets[I] = TextWidth(std::u16string(Text.substr(0, I)));
}

void TkoCanvas::SetStrokeDash(TkoStrokeDash Dash) {
  if (Dash == StrokeDash_) return;
  StrokeDash_ = Dash;
  switch (Dash) {
    case TkoStrokeDash::muDashSolid:
      DashPattern_.clear();
      break;
    case TkoStrokeDash::muDashDash:
      DashPattern_ = {3, 1};
      break;
    case TkoStrokeDash::muDashDot:
      DashPattern_ = {1, 1};
      break;
    case TkoStrokeDash::muDashDashDot:
      DashPattern_ = {3, 1, 1, 1};
      break;
    case TkoStrokeDash::muDashDashDotDot:
      DashPattern_ = {3, 1, 1, 1, 1, 1};
      break;
    case TkoStrokeDash::muDashCustom:
      return;  // pattern and offset stay
  }
  DashOffset_ = 0;
}

void TkoCanvas::AssignTo(TkoPersistent& Target) const {
  auto* Bitmap = dynamic_cast<TkoBitmap*>(&Target);
  if (!Bitmap) {
    TkoPersistent::AssignTo(Target);
    return;
  }
  const TkoAliveGuard Alive(Bitmap);
  Bitmap->SetSize(Width_, Height_);
  // A resize hook may have freed the bitmap or sized it again: copy only into a match.
  if (!Alive || !BufferBits_ || Bitmap->GetWidth() != Width_ || Bitmap->GetHeight() != Height_) return;
  for (std::int32_t Row = 0; Row < Height_; ++Row)
    MoveLongwords(BufferBits_.get() + static_cast<std::ptrdiff_t>(Row) * Width_, Bitmap->GetScanline(Row), Width_);
}

}  // namespace ko
