// SPDX-License-Identifier: MIT
// What the scene host tests share: a visual object that logs the input, focus, drag and
// paint calls it receives, and a fixture with a 200 x 100 scene in a fake window.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/fake_host_window.h"
#include "vector/core/objects/class_info.h"
#include "vector/host/scene/scene.h"

namespace ko::scene_test {

// Logs "Name.Event" (with local coordinates or characters where they matter) to a shared
// log; accepts drops when AcceptDrops is set; paints a solid colour when Color is set.
class TLoggingObject : public TkoVisualObject {
 public:
  static const TkoClassInfo ClassInfo;
  const TkoClassInfo& GetClassInfo() const override { return ClassInfo; }
  explicit TLoggingObject(TkoComponent* Owner) : TkoVisualObject(Owner) {}
  TLoggingObject(std::string Name, std::vector<std::string>* Log);

  void Paint() override;
  void MouseDown(TkoMouseButton Button, TkoShiftState Shift, float X, float Y) override;
  void MouseMove(TkoShiftState Shift, float X, float Y, float Dx, float Dy) override;
  void MouseUp(TkoMouseButton Button, TkoShiftState Shift, float X, float Y) override;
  void MouseWheel(TkoShiftState Shift, int32_t WheelDelta, bool& Handled) override;
  void MouseEnter() override;
  void MouseLeave() override;
  void KeyDown(uint16_t& Key, char16_t& KeyChar, TkoShiftState Shift) override;
  void KeyUp(uint16_t& Key, char16_t& KeyChar, TkoShiftState Shift) override;
  void EnterFocus() override;
  void KillFocus() override;
  void DragEnter(const TkoDragObject& Data, const TkoPoint& Point) override;
  void DragOver(const TkoDragObject& Data, const TkoPoint& Point, bool& Accept) override;
  void DragDrop(const TkoDragObject& Data, const TkoPoint& Point) override;
  void DragLeave() override;
  void Click() override;

  std::string Name;
  std::vector<std::string>* Log = nullptr;
  bool AcceptDrops = false;
  bool HandlesWheel = false;
  uint32_t Color = 0;  // premultiplied ARGB; 0 paints nothing
  int Paints = 0;
  TkoDragObject LastDrop;
  std::vector<char16_t> Characters;  // KeyDown characters, in order

 private:
  void Record(const std::string& Event);
};

// A logging object of that name, placed at (X, Y) with the given size.
TLoggingObject* MakeObject(const std::string& Name, std::vector<std::string>* Log, float X, float Y, float Width,
                           float Height);

// A 200 x 100 scene in a fake window, with one empty root that fills it (no hit test),
// so children decide what is under the mouse.
class SceneFixture : public ::testing::Test {
 protected:
  SceneFixture();
  ~SceneFixture() override;

  // A child of the root, drawn and logged.
  TLoggingObject* Add(const std::string& Name, float X, float Y, float Width, float Height);
  std::vector<std::string> TakeLog();

  std::vector<std::string> Log;
  TkoOwned<TkoScene> Scene;
  TkoVisualObject* Root = nullptr;
  std::unique_ptr<TkoFakeHostWindow> Window;
};

}  // namespace ko::scene_test
