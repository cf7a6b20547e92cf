// SPDX-License-Identifier: MIT
#include "tests/vector/host/shapes/shapes_test_support.h"

#include <cstdio>
#include <cstdlib>

#include "tests/support/drawing_backend_environment.h"
#include "vector/host/canvas/cairo_canvas.h"

namespace ko::shapes_test {

namespace {

// Registering at static initialisation makes gtest set up the drawing back end before any test in
// the program runs; the variable only keeps that registration.
[[maybe_unused]] testing::Environment* const DrawingBackend =
    testing::AddGlobalTestEnvironment(new TDrawingBackendEnvironment);

// Takes the 8-bit channel at Shift, so for 0xFF123456 a shift of 16 gives 0x12, which is 18.
int Channel(std::uint32_t Pixel, int Shift) { return static_cast<int>((Pixel >> Shift) & 0xFFu); }

}  // namespace

std::string PixelText(std::uint32_t Pixel) {
  char Text[16];
  // Prints all eight hex digits with leading zeros kept, so 0x00FF0000 becomes "#00FF0000"; those
  // nine characters and the terminator fit in the buffer.
  std::snprintf(Text, sizeof Text, "#%08X", Pixel);
  return Text;
}

testing::AssertionResult PixelNear(std::uint32_t Actual, std::uint32_t Expected, int Tolerance) {
  // Checks alpha, red, green and blue in that order and fails on the first channel off by more
  // than Tolerance. With the default 2, 0xFD0000FF against 0xFF0000FF passes and 0xFC0000FF fails.
  for (const int Shift : {24, 16, 8, 0})
    if (std::abs(Channel(Actual, Shift) - Channel(Expected, Shift)) > Tolerance)
      return testing::AssertionFailure() << PixelText(Actual) << " is not within " << Tolerance << " of "
                                         << PixelText(Expected);
  return testing::AssertionSuccess();
}

// --- TPixelScene ---

TPixelScene::TPixelScene(int Width, int Height)
    : Target(Width, Height), Canvas(new TkoCanvasCairo(Target)), Host(new TkoFakeScene(nullptr)) {
  // The host only borrows the canvas; Canvas keeps ownership.
  Host->Canvas = Canvas.get();
}

// Releases the host and the roots it owns while the canvas and bitmap they drew on still exist.
TPixelScene::~TPixelScene() { Host.reset(); }

void TPixelScene::Paint(TkoVisualObject& Object) {
  // The absolute matrix is set before painting, so Paint can draw in the object's own coordinates.
  Canvas->SetMatrix(Object.GetAbsoluteMatrix());
  Object.BeforePaint();
  Object.Paint();
  Object.AfterPaint();
}

std::uint32_t TPixelScene::Pixel(int X, int Y) {
  const std::uint32_t* Row = TkoCanvasCairo::GetBitmapScanline(Target, Y);
  // A row the bitmap cannot give reads as Transparent.
  return Row ? Row[X] : 0;
}

// --- TRecordingScene ---

TRecordingScene::TRecordingScene() : Host(new TkoFakeScene(nullptr)) { Host->Canvas = &Recorder; }

// Releases the host and its roots while Recorder and Scope are still alive.
TRecordingScene::~TRecordingScene() { Host.reset(); }

void TRecordingScene::Paint(TkoVisualObject& Object) {
  // Drops calls recorded earlier, such as the measuring done by auto size, so that Drawing and
  // Call see only this paint.
  Recorder.Calls.clear();
  Recorder.SetMatrix(Object.GetAbsoluteMatrix());
  Object.BeforePaint();
  Object.Paint();
  Object.AfterPaint();
}

std::vector<std::string> TRecordingScene::Drawing() const {
  std::vector<std::string> Result;
  for (const TkoRecordedCall& C : Recorder.Calls)
    if (C.Name != "SetMatrix" && C.Name != "MultiplyMatrix") Result.push_back(C.Text());
  return Result;
}

const TkoRecordedCall& TRecordingScene::Call(const std::string& Name) const {
  for (const TkoRecordedCall& C : Recorder.Calls)
    if (C.Name == Name) return C;
  // ADD_FAILURE does not stop the test, so a reference must still be returned: a shared
  // default-made call.
  ADD_FAILURE() << "no " << Name << " call";
  static const TkoRecordedCall None;
  return None;
}

}  // namespace ko::shapes_test
