// SPDX-License-Identifier: MIT
// What the control tests share: the whole 2D library started for each test (every class
// registered, the embedded default style, the Cairo canvas with the test fonts) and
// finalised after it, and a 300 x 200 scene in a fake window whose empty root lets the
// controls decide what is under the mouse. Input goes through the scene as the platform
// hands it on.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "tests/support/fake_host_window.h"
#include "vector/core/controls/control.h"
#include "vector/core/controls/resources.h"
#include "vector/host/scene/scene.h"

namespace ko::controls_test {

inline constexpr TkoShiftState NoShift{};
inline constexpr TkoShiftState LeftHeld{TkoShift::ssLeft};

class ControlsTest : public testing::Test {
 protected:
  ControlsTest();
  ~ControlsTest() override;

  // A control of class T, a child of the root at (X, Y), styled.
  template <class T>
  T* Add(float X, float Y, float Width = 0, float Height = 0) {
    auto* Control = new T(nullptr);
    Place(*Control, X, Y, Width, Height);
    return Control;
  }
  void Place(TkoVisualObject& Control, float X, float Y, float Width, float Height);

  // Mouse input at scene points: a press, moves with the left button held, a release
  // (after a move there).
  void Press(float X, float Y, TkoMouseButton Button = TkoMouseButton::mbLeft);
  void Drag(float X, float Y);
  void Release(float X, float Y, TkoMouseButton Button = TkoMouseButton::mbLeft);
  void ClickAt(float X, float Y);
  // A key as the platform hands it on; returns what is left of Key.
  uint16_t Key(uint16_t Code, TkoShiftState Shift = NoShift);

  TkoOwned<TkoScene> Scene;
  TkoVisualObject* Root = nullptr;
  std::unique_ptr<TkoFakeHostWindow> Window;
};

// A scroll box class that counts its layout passes (each measures every child).
template <class Base>
class TCountingLayouts : public Base {
 public:
  using Base::Base;
  TkoRect GetContentBounds() override {
    ++Layouts;
    return Base::GetContentBounds();
  }
  int Layouts = 0;
};

// A style book on the scene; Fill adds the styles to its root.
template <class F>
void UseStyleBook(TkoScene& Scene, F&& Fill) {
  auto* Book = new TkoResources(&Scene);
  auto* Root = new TkoBackground(nullptr);
  Fill(*Root);
  Book->SetResourceRoot(Root);
  Scene.SetStyle(Book);
}

template <class T>
T* AddStyle(TkoObject& Book, const char* Name) {
  auto* Style = new T(nullptr);
  Style->SetResourceName(Name);
  Book.AddObject(Style);
  return Style;
}

}  // namespace ko::controls_test
