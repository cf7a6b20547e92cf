// SPDX-License-Identifier: MIT
// Objects for animation tests: a target that publishes a property of every kind the
// animations drive (float, colour text, wide text, integer colour, bounds, position,
// brush, bitmap, a sub-object that holds nothing) and the state flags triggers read;
// a host whose canvas is a recording one; and an animation that logs its steps.
#pragma once

#include <string>
#include <vector>

#include "tests/support/fake_scene.h"
#include "tests/support/recording_canvas.h"
#include "vector/core/animation/animation.h"
#include "vector/core/values/bitmap.h"
#include "vector/core/values/bounds.h"
#include "vector/core/values/brush.h"
#include "vector/core/values/position.h"

namespace ko::test {

// The object animations drive; owns its sub-objects (position, bounds, brush, bitmap).
// Tests create it as a root of their host or detached.
class TTestTarget : public TkoObject {
 public:
  static const TkoClassInfo ClassInfo;
  const TkoClassInfo& GetClassInfo() const override { return ClassInfo; }

  explicit TTestTarget(TkoComponent* Owner);
  ~TTestTarget() override;

  // Makes the object count as a visual one, as the visual object class will (the marker
  // is never used as a TkoVisualObject).
  void MarkVisual() { SetVisual(reinterpret_cast<TkoVisualObject*>(this)); }

  float GetOpacity() const { return Opacity; }
  void SetOpacity(float V) { Opacity = V; }
  bool GetVisible() const { return Visible; }
  void SetVisible(bool V) { Visible = V; }
  bool GetIsMouseOver() const { return IsMouseOver; }
  void SetIsMouseOver(bool V) { IsMouseOver = V; }
  bool GetIsPressed() const { return IsPressed; }
  void SetIsPressed(bool V) { IsPressed = V; }
  float GetRotateAngle() const { return RotateAngle; }
  void SetRotateAngle(float V) { RotateAngle = V; }
  const std::string& GetColor() const { return Color; }
  void SetColor(const std::string& V) { Color = V; }
  const std::u16string& GetWideColor() const { return WideColor; }
  void SetWideColor(const std::u16string& V) { WideColor = V; }
  uint32_t GetIntColor() const { return IntColor; }
  void SetIntColor(uint32_t V) { IntColor = V; }
  TkoPosition* GetPosition() const { return Position.get(); }
  TkoBounds* GetMargins() const { return Margins.get(); }
  TkoBrush* GetFill() const { return Fill.get(); }
  TkoBrush* GetStroke() const { return nullptr; }  // a sub-object that is missing
  TkoBitmap* GetPicture() const { return Picture.get(); }

  float Opacity = 1;
  bool Visible = true;
  bool IsMouseOver = false;
  bool IsPressed = false;
  float RotateAngle = 0;
  std::string Color = "#FF000000";
  std::u16string WideColor = u"#FF000000";
  uint32_t IntColor = 0xFF000000u;
  TkoOwned<TkoPosition> Position;
  TkoOwned<TkoBounds> Margins;
  TkoOwned<TkoBrush> Fill;
  TkoOwned<TkoBitmap> Picture;
  int MarginChanges = 0;

 private:
  void MarginsChanged(TkoPersistent*) { ++MarginChanges; }
};

// A host whose canvas is a recording one it owns, as a real host has a canvas; tests
// switch the canvas off to see what needs it.
class TTestScene : public TkoFakeScene {
 public:
  explicit TTestScene(TkoComponent* Owner) : TkoFakeScene(Owner), Canvas(16, 16) {}
  TkoCanvas* GetCanvas() override { return WithCanvas ? &Canvas : nullptr; }

  TkoRecordingCanvas Canvas;
  bool WithCanvas = true;
};

// An animation that logs "Name:progress" at every ProcessAnimation into a list the test
// owns; the clock tests use it to see the order of the steps.
class TLoggingAnimation : public TkoAnimation {
 public:
  static const TkoClassInfo ClassInfo;
  const TkoClassInfo& GetClassInfo() const override { return ClassInfo; }
  TLoggingAnimation(TkoComponent* Owner, std::vector<std::string>* Log) : TkoAnimation(Owner), Log_(Log) {}

 protected:
  void ProcessAnimation() override;

 private:
  std::vector<std::string>* Log_;
};

}  // namespace ko::test
