// SPDX-License-Identifier: MIT
// Objects for visual-object tests: a visual object that paints its local rectangle and
// logs its painting hooks, an effect whose area grows by a set amount on every side, a
// host with a recording canvas, and a matrix comparison.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/fake_scene.h"
#include "tests/support/recording_canvas.h"
#include "vector/core/visual/effect.h"
#include "vector/core/visual/visual_object.h"

namespace ko::test {

// Fills its local rectangle at its absolute opacity and logs "Name.Hook" for BeforePaint,
// Paint and AfterPaint into Log (when set), with " (PaintTo)" while painted into another
// canvas. Tests may set its input state.
class TPaintedObject : public TkoVisualObject {
 public:
  static const TkoClassInfo ClassInfo;
  const TkoClassInfo& GetClassInfo() const override { return ClassInfo; }
  explicit TPaintedObject(TkoComponent* Owner) : TkoVisualObject(Owner) {}
  TPaintedObject(const std::string& Name, std::vector<std::string>* PaintLog);

  void BeforePaint() override;
  void Paint() override;
  void AfterPaint() override;

  void SetFocusedState(bool Value) { IsFocused_ = Value; }
  void SetDragOverState(bool Value) { IsDragOver_ = Value; }

  std::string Tag;
  std::vector<std::string>* Log = nullptr;

 private:
  void Record(const char* Hook);
};

// Its area is the object's grown by Grow on every side, with the object at (Grow, Grow)
// inside; it counts its pixel work and remembers the scale it was given.
class TGrowEffect : public TkoEffect {
 public:
  static const TkoClassInfo ClassInfo;
  const TkoClassInfo& GetClassInfo() const override { return ClassInfo; }
  explicit TGrowEffect(TkoComponent* Owner) : TkoEffect(Owner) {}
  TGrowEffect(float Grow, bool DisablePaint, bool AfterPaint);

  float GetGrow() const { return Grow_; }
  // As concrete effects do: store, then tell the parent.
  void SetGrow(float Value);

  TkoRect GetRect(const TkoRect& Rect) const override;
  TkoPoint GetOffset() const override { return {Grow_, Grow_}; }
  void ProcessEffect(TkoCanvas* Canvas, TkoBitmap* Bitmap, float Scale) override;

  int Processed = 0;
  float LastScale = 0;

 private:
  float Grow_ = 0;
};

// A host whose canvas is a recording one with a 400 x 300 buffer.
class TVisualHost : public TkoFakeScene {
 public:
  TVisualHost() : TkoFakeScene(nullptr), Recorder(400, 300) { Canvas = &Recorder; }
  TkoRecordingCanvas Recorder;
};

// Every entry of Actual within Tolerance of Expected.
::testing::AssertionResult MatrixNear(const TkoMatrix& Actual, const TkoMatrix& Expected, float Tolerance = 1e-4f);
::testing::AssertionResult RectNear(const TkoRect& Actual, const TkoRect& Expected, float Tolerance = 1e-3f);

// The update rectangles the host received since the last call, as text.
std::vector<std::string> TakeUpdateRects(TkoFakeScene& Host);

}  // namespace ko::test
