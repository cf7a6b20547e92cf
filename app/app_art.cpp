// SPDX-License-Identifier: MIT
// Plain pictures standing in for the drawn art until it lands.
#include "app/app_art.h"

namespace ko::app {
namespace {

TkoOwned<TkoBitmap> Filled(int Width, int Height, uint32_t Color) {
  TkoOwned<TkoBitmap> Picture(new TkoBitmap(Width, Height));
  for (int Y = 0; Y < Height; ++Y) {
    uint32_t* Row = Picture->GetScanline(Y);
    for (int X = 0; X < Width; ++X) Row[X] = Color;
  }
  return Picture;
}

}  // namespace

TkoOwned<TkoBitmap> DrawAppIcon(TAppIcon, int Size) { return Filled(Size, Size, 0xFFB0B4BCu); }

TkoOwned<TkoBitmap> DrawCheckerboard() {
  TkoOwned<TkoBitmap> Tile = Filled(16, 16, 0xFF3A3A3Au);
  for (int Y = 0; Y < 16; ++Y)
    for (int X = 0; X < 16; ++X)
      if ((X < 8) != (Y < 8)) Tile->GetScanline(Y)[X] = 0xFF2E2E2Eu;
  return Tile;
}

TkoOwned<TkoBitmap> DrawDefaultCommentPicture() { return Filled(64, 64, 0xFF4A90D9u); }

TkoOwned<TkoBitmap> DrawCornerTypeIcon(TkoCornerType, int Size) { return Filled(Size, Size, 0xFF808080u); }

std::string_view DropArrowPathData() { return "M 30 0 L 50 0 L 50 40 L 80 40 L 40 80 L 0 40 L 30 40 Z"; }

std::string_view InvertRotatePathData() { return "M 0 10 L 10 0 L 10 6 L 30 6 L 30 14 L 10 14 L 10 20 Z"; }

void LoadAppStyle(TkoResources&) {}

}  // namespace ko::app
