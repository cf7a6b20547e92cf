// SPDX-License-Identifier: MIT
// What the box and track tests share: the 2D library started with the default style, a
// 400 x 200 scene in a fake window on a fake event loop, controls placed on its root and
// styled by a paint, and real mouse and key input through the scene.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "tests/support/fake_event_loop.h"
#include "tests/support/fake_host_window.h"
#include "vector/host/scene/scene.h"

namespace ko::controls_test {

class ControlsTest : public testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A T at (X, Y) of the given size on the root, styled.
  template <class T>
  T* Add(float X, float Y, float Width, float Height, TkoVisualObject* Parent = nullptr) {
    auto* Control = new T(nullptr);
    Control->SetBounds(X, Y, Width, Height);
    Control->SetParent(Parent ? Parent : Root);
    Window->Paint();
    return Control;
  }
  void Press(float X, float Y);
  void Move(float X, float Y);
  void Release(float X, float Y);
  void Click(float X, float Y) {
    Press(X, Y);
    Release(X, Y);
  }
  // Key goes to the focused object; returns the key as it came back (0: consumed).
  uint16_t Key(uint16_t Code);
  // Lets the style animations run to their end and paints.
  void Settle();

  TkoFakeEventLoop Loop;
  TkoOwned<TkoScene> Scene;
  std::unique_ptr<TkoFakeHostWindow> Window;
  TkoVisualObject* Root = nullptr;
};

}  // namespace ko::controls_test
