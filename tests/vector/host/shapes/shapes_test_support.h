// SPDX-License-Identifier: MIT
// What the shape tests share: hosts that paint shapes the way scene hosts paint roots,
// one through the Cairo back end into a small bitmap for pixel probes, one through the
// recording canvas for the exact calls; and pixel comparisons. The drawing back end is
// started for the whole program, with fontconfig pinned to the fonts of tests/data/fonts.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "tests/support/fake_scene.h"
#include "tests/support/recording_canvas.h"
#include "vector/core/values/bitmap.h"
#include "vector/core/values/canvas.h"
#include "vector/core/visual/visual_object.h"

namespace ko::shapes_test {

constexpr std::uint32_t Transparent = 0x00000000u;
constexpr std::uint32_t OpaqueBlack = 0xFF000000u;
constexpr std::uint32_t OpaqueRed = 0xFFFF0000u;
constexpr std::uint32_t OpaqueBlue = 0xFF0000FFu;

// Every channel of Actual within Tolerance of Expected.
testing::AssertionResult PixelNear(std::uint32_t Actual, std::uint32_t Expected, int Tolerance = 2);
std::string PixelText(std::uint32_t Pixel);
inline int AlphaOf(std::uint32_t Pixel) { return static_cast<int>(Pixel >> 24); }

// Places a new object of class T as Width x Height at (X, Y).
template <class T>
T* NewShape(float X, float Y, float Width, float Height) {
  auto* Shape = new T(nullptr);
  Shape->SetSizeNoUpdate(Width, Height);
  Shape->GetPosition()->SetPoint({X, Y});
  return Shape;
}

// A host whose canvas draws with Cairo into a transparent bitmap of the given size. The
// roots go with the host.
class TPixelScene {
 public:
  TPixelScene(int Width, int Height);
  ~TPixelScene();
  TPixelScene(const TPixelScene&) = delete;
  TPixelScene& operator=(const TPixelScene&) = delete;

  template <class T>
  T* Add(float X, float Y, float Width, float Height) {
    T* Shape = NewShape<T>(X, Y, Width, Height);
    Host->AddObject(Shape);
    return Shape;
  }
  // Paints Object as a host paints a root: its matrix, BeforePaint, Paint, AfterPaint.
  void Paint(TkoVisualObject& Object);
  // The premultiplied pixel, after the back end has finished drawing.
  std::uint32_t Pixel(int X, int Y);

  TkoBitmap Target;
  TkoOwned<TkoCanvas> Canvas;
  TkoOwned<TkoFakeScene> Host;
};

// A host whose canvas records the calls; bitmaps made meanwhile get recording canvases too.
class TRecordingScene {
 public:
  TRecordingScene();
  ~TRecordingScene();
  TRecordingScene(const TRecordingScene&) = delete;
  TRecordingScene& operator=(const TRecordingScene&) = delete;

  template <class T>
  T* Add(float X, float Y, float Width, float Height) {
    T* Shape = NewShape<T>(X, Y, Width, Height);
    Host->AddObject(Shape);
    return Shape;
  }
  // Forgets what was recorded and painted so far, then paints Object as a root is painted.
  void Paint(TkoVisualObject& Object);
  // The drawing calls' texts, in order (matrix changes left out).
  std::vector<std::string> Drawing() const;
  // The first call of that name; fails the test when there is none.
  const TkoRecordedCall& Call(const std::string& Name) const;

  TkoRecordingCanvasScope Scope;
  TkoRecordingCanvas Recorder{200, 200};
  TkoOwned<TkoFakeScene> Host;
};

}  // namespace ko::shapes_test
