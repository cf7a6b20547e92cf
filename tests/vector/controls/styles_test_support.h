// SPDX-License-Identifier: MIT
// What the style tests share: every class the default style names registered afresh for
// each test (and the library finalised after it), a host with a style book, and control
// classes whose names lead the class-name lookup to "buttonstyle".
#pragma once

#include <gtest/gtest.h>

#include "tests/support/fake_scene.h"
#include "vector/core/controls/control.h"
#include "vector/core/controls/resources.h"

namespace ko::styles_test {

// Registers the classes of the core, animations, effects, shapes and styled controls
// (with the embedded default style); the library is finalised after each test.
class StylesTest : public testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
};

// A fake host that answers GetStyle and GetActiveControl from its fields.
class TStyledScene : public TkoFakeScene {
 public:
  using TkoFakeScene::TkoFakeScene;
  TkoResources* Book = nullptr;
  TkoControl* Active = nullptr;
  TkoResources* GetStyle() override { return Book; }
  TkoControl* GetActiveControl() override { return Active; }
};

// Named "TkoButton", so it finds "buttonstyle" (streams make the real TkoButton).
class TTestButton : public TkoControl {
 public:
  static const TkoClassInfo ClassInfo;
  const TkoClassInfo& GetClassInfo() const override { return ClassInfo; }
  explicit TTestButton(TkoComponent* Owner) : TkoControl(Owner) {}
  int StylesApplied = 0;
  int StylesFreed = 0;
  void ApplyStyle() override;
  void FreeStyle() override { ++StylesFreed; }
  TkoVariant GetData() override { return Data; }
  void SetData(const TkoVariant& Value) override { Data = Value; }
  TkoVariant Data;
};

// A button class of its own with no style of that name: it finds its parent's.
class TTestPlainButton : public TTestButton {
 public:
  static const TkoClassInfo ClassInfo;
  const TkoClassInfo& GetClassInfo() const override { return ClassInfo; }
  explicit TTestPlainButton(TkoComponent* Owner) : TTestButton(Owner) {}
};

// A style book whose root holds a rectangle for each (ResourceName, xRadius) given.
TkoResources* NewStyleBook(std::initializer_list<std::pair<const char*, float>> Styles);

}  // namespace ko::styles_test
