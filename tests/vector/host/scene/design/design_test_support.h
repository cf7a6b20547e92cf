// SPDX-License-Identifier: MIT
// What the 2D design tests share: a designer hook that records what it is told, and a
// designing 200 x 100 scene in a fake window whose objects are edited with the mouse.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/vector/host/scene/scene_test_objects.h"
#include "vector/core/objects/designer.h"
#include "vector/host/scene/design/design_menu.h"
#include "vector/host/scene/design/scene_design.h"

namespace ko::scene_test {

class TRecordingDesigner : public TkoDesigner {
 public:
  TRecordingDesigner() : TkoDesigner(nullptr) {}
  void SelectObject(TkoComponent*, TkoObject* Object, const std::vector<TkoObject*>& Others) override {
    Selections.push_back(Object);
    LastOthers = Others;
  }
  void Modified(TkoComponent*) override { ++Modifications; }
  std::string UniqueName(TkoComponent*, const std::string& ClassName) override {
    return ClassName.substr(ClassName.starts_with("Tko") ? 3 : 0) + std::to_string(++Names);
  }
  bool IsSelected(TkoComponent*, TkoObject*) override { return false; }
  bool EditStyle(TkoResources* Book, const std::string& StyleName) override {
    EditedBook = Book;
    EditedStyles.push_back(StyleName);
    return false;
  }

  std::vector<TkoObject*> Selections;
  std::vector<TkoObject*> LastOthers;
  int Modifications = 0;
  int Names = 0;
  TkoResources* EditedBook = nullptr;
  std::vector<std::string> EditedStyles;
};

class DesignFixture : public SceneFixture {
 protected:
  DesignFixture();
  ~DesignFixture() override;

  TkoSceneDesign& Design() { return Scene->GetDesign(); }
  void Press(float X, float Y, TkoShiftState Shift = {}, TkoMouseButton Button = TkoMouseButton::mbLeft);
  // A move with the left button held (and Shift's other keys).
  void DragTo(float X, float Y, TkoShiftState Shift = {});
  void Release(float X, float Y);

  TkoOwned<TRecordingDesigner> Hook{new TRecordingDesigner};
};

// A grip drag of the selection and what it leaves: the cases of the grip-drag tables.
struct TGripDrag {
  const char* Name;
  TkoPoint From, To;
  TkoDesignDrag Drag;
  TkoRect Expected;  // the absolute rectangle afterwards
  float Angle = 0;
};
// The case's name without its spaces and dashes, as the test's name.
std::string GripDragName(const testing::TestParamInfo<TGripDrag>& Info);

void ExpectRect(const TkoRect& Actual, const TkoRect& Expected, float Tolerance = 1e-3f);
// The captions of a menu's entries, in order.
std::vector<std::string> Captions(const TkoDesignMenu& Menu);

}  // namespace ko::scene_test
