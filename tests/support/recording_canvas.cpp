// SPDX-License-Identifier: MIT
#include "tests/support/recording_canvas.h"

#include <initializer_list>
#include <string_view>
#include <utility>

#include "vector/core/base/text_forms.h"
#include "vector/core/base/unicode.h"
#include "vector/core/objects/library_context.h"
#include "vector/core/values/bitmap.h"
#include "vector/core/values/path_data.h"

namespace ko {

// TkoRecordingCanvasScope points DefaultCanvasClass at this class object.
const TkoCanvasClass TkoRecordingCanvas::CanvasClass = MakeCanvasClass<TkoRecordingCanvas>("TkoRecordingCanvas");

namespace {

// Every recorded number goes through this one text form, so call texts can be compared as plain
// strings.
std::string Num(float Value) { return FloatToDotText(Value); }
std::string Bool(bool Value) { return Value ? "true" : "false"; }

// Looks a name up by the enumerator's numeric value, so the values must run 0, 1, 2… in the order
// EnumNames lists them.
template <class E>
std::string Name(E Value) {
  return std::string(EnumNames(Value)[static_cast<std::size_t>(Value)]);
}

template <class E>
std::string SetText(TkoSet<E> Set) {
  // Members are listed in enumeration order, whatever order they were added in. A set of the first
  // and third members gives "[a,c]", and an empty set gives "[]". Text.size() > 1 means a name
  // already follows the bracket.
  std::string Text = "[";
  const auto Names = EnumNames(E{});
  for (std::size_t I = 0; I < Names.size(); ++I) {
    if (!Set.Contains(static_cast<E>(I))) continue;
    if (Text.size() > 1) Text += ',';
    Text += Names[I];
  }
  return Text + "]";
}

std::string MatrixText(const TkoMatrix& M) {
  // Rows are separated by semicolons and entries within a row by commas.
  return "[" + Num(M.m11) + "," + Num(M.m12) + "," + Num(M.m13) + ";" + Num(M.m21) + "," + Num(M.m22) + "," +
         Num(M.m23) + ";" + Num(M.m31) + "," + Num(M.m32) + "," + Num(M.m33) + "]";
}

std::string Quoted(std::string Text) { return "\"" + std::move(Text) + "\""; }

std::string PathText(const TkoPathData& Path) {
  // Only one trailing space is dropped before quoting. Data "A B " becomes "\"A B\"".
  std::string Text = Path.GetData();
  if (!Text.empty() && Text.back() == ' ') Text.pop_back();
  return Quoted(std::move(Text));
}

std::string BitmapText(const TkoBitmap& Bitmap) {
  return std::to_string(Bitmap.GetWidth()) + "x" + std::to_string(Bitmap.GetHeight());
}

// Joins the arguments' text forms with commas.
std::string Args(std::initializer_list<std::string> Parts) {
  // A comma is written only once Text is non-empty. An empty first part therefore adds no
  // separator: Args({"", "x"}) gives "x", not ",x".
  std::string Text;
  for (const std::string& Part : Parts) {
    if (!Text.empty()) Text += ',';
    Text += Part;
  }
  return Text;
}

// Only the style and the solid color are kept, so brushes that differ in other ways record as
// equal.
TkoRecordedBrush RecordBrush(const TkoBrush& Brush) { return {Brush.GetStyle(), Brush.GetSolidColor()}; }

// Where a run of Length starts in [Near, Far] for an alignment.
float AlignedStart(float Near, float Far, float Length, TkoTextAlign Align) {
  // For Near 0, Far 100 and Length 20, the start is 0 when near, 80 when far and 40 when centered.
  // Any value not listed also ends up centered.
  switch (Align) {
    case TkoTextAlign::muTextAlignNear:
      return Near;
    case TkoTextAlign::muTextAlignFar:
      return Far - Length;
    case TkoTextAlign::muTextAlignCenter:
      break;
  }
  return (Near + Far - Length) / 2;
}

}  // namespace

// Each of the three constructors counts itself in InstancesMade, which TkoRecordingCanvasScope
// sets back to zero.
TkoRecordingCanvas::TkoRecordingCanvas(std::int32_t Width, std::int32_t Height) : TkoCanvas(Width, Height, true) {
  ++InstancesMade;
}

TkoRecordingCanvas::TkoRecordingCanvas(TkoBitmap& Bitmap) : TkoCanvas(Bitmap) { ++InstancesMade; }

TkoRecordingCanvas::TkoRecordingCanvas(TkoPlatformCanvas* Canvas, std::int32_t Width, std::int32_t Height)
    : TkoCanvas(Canvas, Width, Height) {
  ++InstancesMade;
}

std::uint32_t* TkoRecordingCanvas::GetBitmapScanline(TkoBitmap& Bitmap, std::int32_t Row) {
  return Bitmap.GetScanline(Row);
}

std::vector<std::string> TkoRecordingCanvas::CallTexts() const {
  std::vector<std::string> Texts;
  for (const TkoRecordedCall& Call : Calls) Texts.push_back(Call.Text());
  return Texts;
}

// The fill, stroke and font pointers are dereferenced, so all three must be set whenever a call is
// recorded.
TkoRecordedState TkoRecordingCanvas::CurrentState() const {
  TkoRecordedState State;
  State.Matrix = GetMatrix();
  State.Clip = Clip_;
  State.Fill = RecordBrush(*GetFill());
  State.Stroke = RecordBrush(*GetStroke());
  State.StrokeThickness = GetStrokeThickness();
  State.StrokeCap = GetStrokeCap();
  State.StrokeJoin = GetStrokeJoin();
  State.StrokeDash = GetStrokeDash();
  State.DashPattern = GetDashPattern();
  State.DashOffset = GetDashOffset();
  State.Font = {GetFont()->GetFamily(), GetFont()->GetSize(), GetFont()->GetStyle()};
  return State;
}

void TkoRecordingCanvas::Record(std::string Name, std::string Arguments, std::optional<float> Opacity) {
  // Overrides call Record before passing the call on, so the state saved is the one in force
  // before the call. SetMatrix, for example, records the old matrix in its State.
  Calls.push_back({std::move(Name), std::move(Arguments), Opacity, CurrentState()});
}

void TkoRecordingCanvas::FontChanged(TkoPersistent*) { Record("FontChanged", ""); }

bool TkoRecordingCanvas::BeginScene() {
  // The call is recorded even when AcceptScene is false and the scene is refused.
  Record("BeginScene", "");
  return AcceptScene;
}

void TkoRecordingCanvas::EndScene() { Record("EndScene", ""); }

void TkoRecordingCanvas::FlushBuffer(std::int32_t X, std::int32_t Y, const TkoPixelTarget& Target) {
  // After recording, the base class still does the flush.
  Record("FlushBuffer", Args({std::to_string(X), std::to_string(Y)}));
  TkoCanvas::FlushBuffer(X, Y, Target);
}

void TkoRecordingCanvas::FlushBufferRect(std::int32_t X, std::int32_t Y, const TkoPixelTarget& Target,
                                         const TkoRect& R) {
  Record("FlushBufferRect", Args({std::to_string(X), std::to_string(Y), RectToText(R)}));
  TkoCanvas::FlushBufferRect(X, Y, Target, R);
}

void TkoRecordingCanvas::SetMatrix(const TkoMatrix& M) {
  Record("SetMatrix", MatrixText(M));
  TkoCanvas::SetMatrix(M);
}

void TkoRecordingCanvas::MultiplyMatrix(const TkoMatrix& M) {
  Record("MultiplyMatrix", MatrixText(M));
  TkoCanvas::MultiplyMatrix(M);
}

std::int64_t TkoRecordingCanvas::SaveBackEndState() {
  // Without a surface nothing is recorded or saved. Otherwise the handle is the index of the
  // pushed clip, so the first save answers 0.
  if (!HasSurface) return -1;
  Record("SaveCanvas", "");
  SavedClips_.push_back(Clip_);
  return static_cast<std::int64_t>(SavedClips_.size()) - 1;
}

bool TkoRecordingCanvas::RestoreBackEndState(std::int64_t State) {
  // A bad handle is rejected without recording. For example, if saves answered 0, 1 and 2,
  // restoring 1 brings back the clip saved at 1 and shrinks SavedClips_ to size 1. Handles 1 and 2
  // then fail, while 0 still works.
  if (!HasSurface || State < 0 || static_cast<std::size_t>(State) >= SavedClips_.size()) return false;
  Record("RestoreCanvas", "");
  // Like a surface's state stack: the states saved after this one are gone with it.
  Clip_ = std::move(SavedClips_[static_cast<std::size_t>(State)]);
  SavedClips_.resize(static_cast<std::size_t>(State));
  return true;
}

void TkoRecordingCanvas::SetClipRects(std::span<const TkoRect> Rects) {
  std::string Text;
  // An empty span records "[]".
  for (const TkoRect& R : Rects) Text += (Text.empty() ? "" : ",") + RectToText(R);
  Record("SetClipRects", "[" + Text + "]");
  // The whole clip history is replaced by one Set step under the current matrix. Even an empty
  // span leaves one step, which differs from the empty clip of ResetClipRect.
  Clip_ = {{TkoClipKind::Set, {Rects.begin(), Rects.end()}, GetMatrix()}};
}

void TkoRecordingCanvas::IntersectClipRect(const TkoRect& R) {
  Record("IntersectClipRect", RectToText(R));
  // Each step keeps the matrix current at the time, so tests can tell which coordinates its
  // rectangle was given in.
  Clip_.push_back({TkoClipKind::Intersect, {R}, GetMatrix()});
}

void TkoRecordingCanvas::ExcludeClipRect(const TkoRect& R) {
  Record("ExcludeClipRect", RectToText(R));
  Clip_.push_back({TkoClipKind::Exclude, {R}, GetMatrix()});
}

void TkoRecordingCanvas::ResetClipRect() {
  Record("ResetClipRect", "");
  Clip_.clear();
}

void TkoRecordingCanvas::DrawLine(const TkoPoint& P1, const TkoPoint& P2, float Opacity) {
  // Drawing calls carry the opacity twice: in the argument text and as the separate Opacity field.
  Record("DrawLine", Args({PointToText(P1), PointToText(P2), Num(Opacity)}), Opacity);
}

void TkoRecordingCanvas::FillRect(const TkoRect& R, float XRadius, float YRadius, TkoCorners Corners, float Opacity,
                                  TkoCornerType CornerType) {
  Record("FillRect",
         Args({RectToText(R), Num(XRadius), Num(YRadius), SetText(Corners), Num(Opacity), Name(CornerType)}), Opacity);
}

void TkoRecordingCanvas::DrawRect(const TkoRect& R, float XRadius, float YRadius, TkoCorners Corners, float Opacity,
                                  TkoCornerType CornerType) {
  Record("DrawRect",
         Args({RectToText(R), Num(XRadius), Num(YRadius), SetText(Corners), Num(Opacity), Name(CornerType)}), Opacity);
}

void TkoRecordingCanvas::FillEllipse(const TkoRect& R, float Opacity) {
  Record("FillEllipse", Args({RectToText(R), Num(Opacity)}), Opacity);
}

void TkoRecordingCanvas::DrawEllipse(const TkoRect& R, float Opacity) {
  Record("DrawEllipse", Args({RectToText(R), Num(Opacity)}), Opacity);
}

bool TkoRecordingCanvas::PointInPath(const TkoPoint& P, const TkoRect& R, const TkoPathData& Path) {
  Record("PointInPath", Args({PointToText(P), RectToText(R), PathText(Path)}));
  // The path is recorded, but only the rectangle decides the answer.
  return PointInRect(P, R);
}

void TkoRecordingCanvas::FillPath(const TkoPathData& Path, const TkoRect& R, float Opacity) {
  Record("FillPath", Args({PathText(Path), RectToText(R), Num(Opacity)}), Opacity);
}

void TkoRecordingCanvas::DrawPath(const TkoPathData& Path, const TkoRect& R, float Opacity) {
  Record("DrawPath", Args({PathText(Path), RectToText(R), Num(Opacity)}), Opacity);
}

void TkoRecordingCanvas::DrawBitmap(TkoBitmap& Bitmap, const TkoRect& Source, const TkoRect& Destination, float Opacity,
                                    bool HighSpeed) {
  Record("DrawBitmap",
         Args({BitmapText(Bitmap), RectToText(Source), RectToText(Destination), Num(Opacity), Bool(HighSpeed)}),
         Opacity);
}

void TkoRecordingCanvas::TileBitmap(TkoBitmap& Bitmap, const TkoRect& R, float Opacity, bool HighSpeed) {
  Record("TileBitmap", Args({BitmapText(Bitmap), RectToText(R), Num(Opacity), Bool(HighSpeed)}), Opacity);
}

void TkoRecordingCanvas::DrawThumbnail(TkoBitmap& Bitmap, float Width, float Height) {
  // Unlike the other bitmap calls, this one records no opacity.
  Record("DrawThumbnail", Args({BitmapText(Bitmap), Num(Width), Num(Height)}));
}

void TkoRecordingCanvas::FillText(const TkoRect& R, const TkoRect& ClipRect, const std::u16string& Text, bool WordWrap,
                                  float Opacity, TkoTextAlign HorzAlign, TkoTextAlign VertAlign) {
  Record("FillText",
         Args({RectToText(R), RectToText(ClipRect), Quoted(WideToUtf8(Text)), Bool(WordWrap), Num(Opacity),
               Name(HorzAlign), Name(VertAlign)}),
         Opacity);
}

void TkoRecordingCanvas::MeasureText(TkoRect& R, const TkoRect& ClipRect, const std::u16string& Text, bool WordWrap,
                                     TkoTextAlign HorzAlign, TkoTextAlign VertAlign) {
  Record("MeasureText", Args({RectToText(R), RectToText(ClipRect), Quoted(WideToUtf8(Text)), Bool(WordWrap),
                              Name(HorzAlign), Name(VertAlign)}));
  // Worked example: font size 10, a text of 4 units and R (0,0,100,50), centered both ways, give
  // width 20 and height 10. R then becomes (40,20,60,30). ClipRect and WordWrap are recorded but
  // do not affect the result.
  const float Size = GetFont()->GetSize();
  // The width counts UTF-16 units, so a surrogate pair is two units wide.
  const float Width = static_cast<float>(Text.size()) * Size / 2;
  const float Height = Size;
  const float Left = AlignedStart(R.Left, R.Right, Width, HorzAlign);
  const float Top = AlignedStart(R.Top, R.Bottom, Height, VertAlign);
  R = {Left, Top, Left + Width, Top + Height};
}

bool TkoRecordingCanvas::TextToPath(TkoPathData&, const TkoRect& R, const std::u16string& Text, bool WordWrap,
                                    TkoTextAlign HorzAlign, TkoTextAlign VertAlign) {
  Record("TextToPath",
         Args({RectToText(R), Quoted(WideToUtf8(Text)), Bool(WordWrap), Name(HorzAlign), Name(VertAlign)}));
  // Path is left untouched.
  return false;
}

void TkoRecordingCanvas::SetTextRendering(TkoTextRendering Value) {
  Record("SetTextRendering", Name(Value));
  // The value is kept in the public TextRendering field for tests to read.
  TextRendering = Value;
}

// The previous class is saved before it is replaced, so the destructor can put it back.
TkoRecordingCanvasScope::TkoRecordingCanvasScope() : Previous_(LibraryContext().Hooks.DefaultCanvasClass) {
  LibraryContext().Hooks.DefaultCanvasClass = &TkoRecordingCanvas::CanvasClass;
  TkoRecordingCanvas::InstancesMade = 0;
}

// Only the class is put back. InstancesMade keeps the count reached during the scope.
TkoRecordingCanvasScope::~TkoRecordingCanvasScope() { LibraryContext().Hooks.DefaultCanvasClass = Previous_; }

}  // namespace ko
