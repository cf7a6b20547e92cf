// SPDX-License-Identifier: MIT
#include "app/app_art.h"

#include <algorithm>
#include <cstddef>
#include <sstream>
#include <stdexcept>
#include <string>

#include "vector/core/base/color.h"
#include "vector/core/base/geometry.h"
#include "vector/core/controls/resources.h"
#include "vector/core/values/bitmap.h"
#include "vector/core/values/brush.h"
#include "vector/core/values/canvas.h"
#include "vector/core/values/path_data.h"

namespace ko::embedded {
extern const unsigned char ZentaroStyle[];
extern const std::size_t ZentaroStyleSize;
}  // namespace ko::embedded

namespace ko::app {
namespace {

// The look's text colour; the icons are drawn in it so they read as part of the captions.
constexpr TkoColor IconColor = 0xFFD6D8DCu;
// The icons are laid out on a 36-unit grid with 2-unit strokes: 2 px at the tool bar's size.
constexpr float IconGrid = 36;

// Line art of each icon on the 36-unit grid, in the order of TAppIcon.
constexpr std::string_view IconPaths[] = {
    // Add: a picture with a plus beside it.
    "M 22,12 H 7 Q 4,12 4,15 V 29 Q 4,32 7,32 H 25 Q 28,32 28,29 V 19 "
    "M 8,28 L 13,21 L 17,26 L 20,23 L 24,28 M 29,3 V 13 M 24,8 H 34",
    // Clear: a waste bin.
    "M 7,10 H 29 M 14,10 V 6 H 22 V 10 M 10,10 L 11.5,31 H 24.5 L 26,10 M 15.5,15 V 26 M 20.5,15 V 26",
    // Crop: two crossed corner marks.
    "M 10,3 V 26 H 33 M 3,10 H 26 V 33",
    // Render: a camera.
    "M 4,14 Q 4,11 7,11 H 11 L 14,7 H 22 L 25,11 H 29 Q 32,11 32,14 V 27 Q 32,30 29,30 H 7 Q 4,30 4,27 Z "
    "M 12,20 A 6,6 0 1 1 24,20 A 6,6 0 1 1 12,20 Z",
    // Load: an open folder.
    "M 5,29 V 8 H 14 L 17,11 H 29 V 16 M 5,29 L 10,16 H 33 L 28,29 Z",
    // Save: a disk.
    "M 6,6 H 25 L 30,11 V 30 H 6 Z M 11,6 V 13 H 22 V 6 M 11,30 V 21 H 25 V 30",
    // About: an "i" in a circle.
    "M 4,18 A 14,14 0 1 1 32,18 A 14,14 0 1 1 4,18 Z M 18,16 V 26 M 18,10.5 V 11",
};

constexpr TkoMatrix ScaleMatrix(float Scale) { return {Scale, 0, 0, 0, Scale, 0, 0, 0, 1}; }

// A transparent Size x Size bitmap whose canvas is ready to draw on the 36-unit grid.
TkoOwned<TkoBitmap> NewPicture(int Width, int Height) {
  if (Width <= 0 || Height <= 0)
    throw std::invalid_argument("picture size " + std::to_string(Width) + "x" + std::to_string(Height));
  TkoOwned<TkoBitmap> Picture(new TkoBitmap(Width, Height));
  Picture->Clear(0);
  return Picture;
}

TkoCanvas& BeginDrawing(TkoBitmap& Picture, float Scale) {
  TkoCanvas* Canvas = Picture.GetCanvas();
  if (!Canvas) throw std::runtime_error("no canvas to draw the application's pictures");
  Canvas->BeginScene();
  Canvas->SetMatrix(ScaleMatrix(Scale));
  return *Canvas;
}

void EndDrawing(TkoBitmap& Picture, TkoCanvas& Canvas) {
  Canvas.EndScene();
  Picture.SetNeedUpdate(true);
}

// Strokes Data at its own coordinates: the path is mapped from its bounds onto themselves.
void StrokeLines(TkoCanvas& Canvas, std::string_view Data, float Thickness, TkoColor Color) {
  TkoPathData Path;
  Path.SetData(Data);
  Canvas.GetStroke()->SetStyle(TkoBrushStyle::muBrushSolid);
  Canvas.GetStroke()->SetSolidColor(Color);
  Canvas.SetStrokeThickness(Thickness);
  Canvas.SetStrokeCap(TkoStrokeCap::muCapRound);
  Canvas.SetStrokeJoin(TkoStrokeJoin::muJoinRound);
  Canvas.DrawPath(Path, Path.GetBounds(), 1);
}

void FillShape(TkoCanvas& Canvas, std::string_view Data, TkoColor Color) {
  TkoPathData Path;
  Path.SetData(Data);
  Canvas.GetFill()->SetStyle(TkoBrushStyle::muBrushSolid);
  Canvas.GetFill()->SetSolidColor(Color);
  Canvas.FillPath(Path, Path.GetBounds(), 1);
}

}  // namespace

TkoOwned<TkoBitmap> DrawAppIcon(TAppIcon Icon, int Size) {
  const auto Index = static_cast<std::size_t>(Icon);
  if (Index >= std::size(IconPaths)) throw std::invalid_argument("unknown icon " + std::to_string(Index));
  TkoOwned<TkoBitmap> Picture = NewPicture(Size, Size);
  TkoCanvas& Canvas = BeginDrawing(*Picture, static_cast<float>(Size) / IconGrid);
  StrokeLines(Canvas, IconPaths[Index], 2, IconColor);
  EndDrawing(*Picture, Canvas);
  return Picture;
}

TkoOwned<TkoBitmap> DrawCheckerboard() {
  constexpr int Tile = 16, Square = 8;
  TkoOwned<TkoBitmap> Picture = NewPicture(Tile, Tile);
  for (int Y = 0; Y < Tile; ++Y) {
    std::uint32_t* Row = Picture->GetScanline(Y);
    for (int X = 0; X < Tile; ++X) Row[X] = (X < Square) == (Y < Square) ? 0xFF3A3C41u : 0xFF2C2E32u;
  }
  Picture->SetNeedUpdate(true);
  return Picture;
}

TkoOwned<TkoBitmap> DrawDefaultCommentPicture() {
  constexpr int Size = 128;
  TkoOwned<TkoBitmap> Picture = NewPicture(Size, Size);
  TkoCanvas& Canvas = BeginDrawing(*Picture, 1);
  // A framed landscape: sky, a sun and two hills, in the look's greys and its accent.
  Canvas.GetFill()->SetStyle(TkoBrushStyle::muBrushSolid);
  Canvas.GetFill()->SetSolidColor(0xFF2A2C31u);
  Canvas.FillRect({8, 8, 120, 120}, 16, 16, AllCorners, 1, TkoCornerType::muCornerRound);
  FillShape(Canvas, "M 84,34 A 12,12 0 1 1 84,58 A 12,12 0 1 1 84,34 Z", 0xFF4A9EDAu);
  FillShape(Canvas, "M 8,96 L 44,56 L 72,86 L 86,72 L 120,104 V 104 Q 120,120 104,120 H 24 Q 8,120 8,104 Z",
            0xFF5A5E66u);
  Canvas.GetStroke()->SetStyle(TkoBrushStyle::muBrushSolid);
  Canvas.GetStroke()->SetSolidColor(IconColor);
  Canvas.SetStrokeThickness(4);
  Canvas.DrawRect({10, 10, 118, 118}, 14, 14, AllCorners, 1, TkoCornerType::muCornerRound);
  EndDrawing(*Picture, Canvas);
  return Picture;
}

TkoOwned<TkoBitmap> DrawUnreadablePicture(int Width, int Height) {
  TkoOwned<TkoBitmap> Picture = NewPicture(Width, Height);
  Picture->Clear(0xFF2A2C31u);
  // The icon takes half the shorter side, on the 36-unit grid of the tool icons.
  const float Side = static_cast<float>(std::min(Width, Height)) / 2;
  TkoCanvas& Canvas = BeginDrawing(*Picture, 1);
  TkoMatrix M = ScaleMatrix(Side / IconGrid);
  M.m31 = (static_cast<float>(Width) - Side) / 2;
  M.m32 = (static_cast<float>(Height) - Side) / 2;
  Canvas.SetMatrix(M);
  StrokeLines(Canvas, "M 7,9 H 29 V 27 H 7 Z M 7,27 L 14,19 L 18,23 L 22,19 L 29,27", 2, IconColor);
  StrokeLines(Canvas, "M 4,32 L 32,4", 3, 0xFFD8434Fu);
  EndDrawing(*Picture, Canvas);
  return Picture;
}

TkoOwned<TkoBitmap> DrawCornerTypeIcon(TkoCornerType Type, int Size) {
  TkoOwned<TkoBitmap> Picture = NewPicture(Size, Size);
  TkoCanvas& Canvas = BeginDrawing(*Picture, static_cast<float>(Size) / IconGrid);
  Canvas.GetStroke()->SetStyle(TkoBrushStyle::muBrushSolid);
  Canvas.GetStroke()->SetSolidColor(IconColor);
  Canvas.SetStrokeThickness(2.5f);
  Canvas.SetStrokeJoin(TkoStrokeJoin::muJoinRound);
  Canvas.DrawRect({7, 7, 29, 29}, 9, 9, AllCorners, 1, Type);
  EndDrawing(*Picture, Canvas);
  return Picture;
}

namespace {

// The comment pictures on a 100-unit grid: a name, the filled outline and its colour, and
// a line drawn over it in the look's text colour ("" for none).
struct TCommentPicture {
  std::string_view FileName, Shape;
  TkoColor Color;
  std::string_view Lines;
};
constexpr TCommentPicture CommentPictures[CommentPictureCount] = {
    {"star.png", "M 50,6 L 62,37 L 95,38 L 69,58 L 78,91 L 50,72 L 22,91 L 31,58 L 5,38 L 38,37 Z", 0xFFF2B632u, ""},
    {"heart.png",
     "M 50,90 C 20,68 6,52 6,32 C 6,18 17,8 30,8 C 39,8 46,13 50,21 C 54,13 61,8 70,8 "
     "C 83,8 94,18 94,32 C 94,52 80,68 50,90 Z",
     0xFFD8434Fu, ""},
    {"seal.png", "M 50,4 A 46,46 0 1 1 50,96 A 46,46 0 1 1 50,4 Z", 0xFF3C8D5Au, "M 28,52 L 43,67 L 73,35"},
    {"bubble.png",
     "M 18,10 H 82 Q 94,10 94,22 V 58 Q 94,70 82,70 H 46 L 24,92 L 28,70 H 18 Q 6,70 6,58 V 22 "
     "Q 6,10 18,10 Z",
     0xFF4A9EDAu, "M 26,32 H 74 M 26,48 H 60"},
};

}  // namespace

std::string_view CommentPictureFileName(std::size_t Index) {
  if (Index >= CommentPictureCount) throw std::invalid_argument("unknown comment picture " + std::to_string(Index));
  return CommentPictures[Index].FileName;
}

TkoOwned<TkoBitmap> DrawCommentPicture(std::size_t Index) {
  if (Index >= CommentPictureCount) throw std::invalid_argument("unknown comment picture " + std::to_string(Index));
  constexpr int Size = 128;
  const TCommentPicture& Art = CommentPictures[Index];
  TkoOwned<TkoBitmap> Picture = NewPicture(Size, Size);
  TkoCanvas& Canvas = BeginDrawing(*Picture, Size / 100.f);
  FillShape(Canvas, Art.Shape, Art.Color);
  if (!Art.Lines.empty()) StrokeLines(Canvas, Art.Lines, 8, IconColor);
  EndDrawing(*Picture, Canvas);
  return Picture;
}

std::string_view DropArrowPathData() {
  // On a 100-unit square: the arrow's shaft and head, then the open tray under its tip.
  return "M 42,4 H 58 V 38 H 74 L 50,64 L 26,38 H 42 Z "
         "M 8,56 H 20 V 80 H 80 V 56 H 92 V 86 Q 92,92 86,92 H 14 Q 8,92 8,86 Z";
}

std::string_view InvertRotatePathData() {
  // A band bent over the top of a circle, a head pointing down at each end.
  return "M 2.75,13 H 0.5 L 4,18 L 7.5,13 H 5.25 A 6.75,6.75 0 0 1 18.75,13 H 16.5 L 20,18 L 23.5,13 H 21.25 "
         "A 9.25,9.25 0 0 0 2.75,13 Z";
}

std::string_view ChainLinkPathData() {
  // On a 24-unit square: two rounded links crossing the diagonal, each an outer outline
  // with its hole.
  return "M 2,10 A 4,4 0 0 1 6,6 H 13 A 4,4 0 0 1 17,10 A 4,4 0 0 1 13,14 H 11 V 12 H 13 A 2,2 0 0 0 13,8 "
         "H 6 A 2,2 0 0 0 6,12 H 8 V 14 H 6 A 4,4 0 0 1 2,10 Z "
         "M 7,14 A 4,4 0 0 1 11,10 H 13 V 12 H 11 A 2,2 0 0 0 11,16 H 18 A 2,2 0 0 0 18,12 H 16 V 10 H 18 "
         "A 4,4 0 0 1 22,14 A 4,4 0 0 1 18,18 H 11 A 4,4 0 0 1 7,14 Z";
}

void LoadAppStyle(TkoResources& Book) {
  Book.ReadResourcesBin({reinterpret_cast<const char*>(ko::embedded::ZentaroStyle), ko::embedded::ZentaroStyleSize});
}

}  // namespace ko::app
