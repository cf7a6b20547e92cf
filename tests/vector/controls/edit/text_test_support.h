// SPDX-License-Identifier: MIT
// What the text control tests share: the whole 2D library started with fonts pinned to
// DejaVu, fake desktop services, and a scene host in a fake window whose dark
// background holds the controls under test. Keys go through the host as the platform
// hands them on: the key code first, then the text the key types.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>

#include "tests/support/fake_host_window.h"
#include "tests/support/fake_platform_services.h"
#include "vector/controls/edit/number_box.h"
#include "vector/controls/edit/text_box.h"
#include "vector/host/scene/scene.h"

namespace ko::text_test {

inline constexpr uint16_t VK_BACK = 8, VK_TAB = 9, VK_RETURN = 13, VK_END = 35, VK_HOME = 36, VK_LEFT = 37,
                          VK_RIGHT = 39, VK_INSERT = 45, VK_DELETE = 46;
inline constexpr TkoShiftState NoShift{};
inline constexpr TkoShiftState ShiftKey{TkoShift::ssShift};
inline constexpr TkoShiftState CtrlKey{TkoShift::ssCtrl};
inline constexpr TkoShiftState CtrlShift{TkoShift::ssCtrl, TkoShift::ssShift};

class TextFixture : public testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A control of class T on the background at (X, Y), styled and laid out.
  template <class T>
  T* Add(float X, float Y, float Width = 200, float Height = 24) {
    auto* Control = new T(nullptr);
    Control->SetBounds(X, Y, Width, Height);
    Control->SetParent(Root);
    Control->ApplyResource();
    return Control;
  }
  // Presses and releases a key: its code, then the text it types (UTF-8, may be empty).
  void Press(uint16_t Key, TkoShiftState Shift = NoShift, const std::string& Typed = "");
  // Text as an input method commits it.
  void Type(const std::string& Utf8);
  // How a control gets the focus: a left or a right press at a point of the scene, or
  // Tab from the focused control before it.
  enum class TFocusBy { LeftPress, RightPress, Tab };
  static constexpr std::pair<const char*, TFocusBy> FocusWays[] = {
      {"a left press", TFocusBy::LeftPress}, {"a right press", TFocusBy::RightPress}, {"Tab", TFocusBy::Tab}};
  void GiveFocus(TFocusBy By, float X, float Y);
  // Paints what is due into the back buffer.
  void Paint() { Window->Paint(); }

  TkoFakePlatformServices Services;
  TkoOwned<TkoScene> Scene;
  std::unique_ptr<TkoFakeHostWindow> Window;
  TkoVisualObject* Root = nullptr;
};

// Counts the firings of a notify event.
struct TCounter {
  int Count = 0;
  TkoNotifyEvent Handler() {
    return TkoNotifyEvent([this](TkoPersistent*) { ++Count; });
  }
};

}  // namespace ko::text_test
