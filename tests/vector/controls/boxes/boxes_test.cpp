// SPDX-License-Identifier: MIT
// Check boxes, radio groups, the path check box and the group box through the scene.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/vector/controls/buttons/controls_test_support.h"
#include "tests/support/fake_event_loop.h"
#include "vector/controls/boxes/check_box.h"
#include "vector/controls/boxes/group_box.h"
#include "vector/controls/layouts/layout.h"
#include "vector/core/objects/object_refs.h"
#include "vector/core/values/path_data.h"
#include "vector/host/shapes/path_shape.h"
#include "vector/host/shapes/text_shape.h"

namespace ko::controls_test {
namespace {

using BoxesTest = ControlsTest;

// A radio button of the group under Parent, at (0, Y), styled.
TkoRadioButton* AddRadio(TkoVisualObject& Parent, float Y) {
  // The radio is 100 wide and 19 high, so one added at Y covers rows Y to Y+19 of Parent.
  auto* Radio = new TkoRadioButton(nullptr);
  Radio->SetBounds(0, Y, 100, 19);
  Radio->SetParent(&Parent);
  // Applies the style at once, so the check mark part exists before the test reads or clicks it.
  Radio->ApplyResource();
  return Radio;
}
// Virtual key codes for Return and Space as Key sends them.
constexpr uint16_t VkReturn = 13, VkSpace = 32;

// Logs "name.Click" and "name.Change" of each box it watches.
struct EventLog {
  std::vector<std::string> Lines;
  void Watch(TkoCheckBox& Box, const std::string& Name) {
    // Name is captured by value so each box keeps its own label; this is captured too, so the log
    // must outlive the events it watches.
    Box.SetOnClick(TkoNotifyEvent([this, Name](TkoPersistent*) { Lines.push_back(Name + ".Click"); }));
    Box.SetOnChange(TkoNotifyEvent([this, Name](TkoPersistent*) { Lines.push_back(Name + ".Change"); }));
  }
  // Returns the lines since the last Take and empties the log, so each step checks only its own
  // events.
  std::vector<std::string> Take() { return std::exchange(Lines, {}); }
};

// Checks the event order of a click, the pressed state following the pointer while held, a release
// outside cancelling the click, and a right press doing nothing.
TEST_F(BoxesTest, AClickInsideTogglesAfterOnClickAndAReleaseOutsideDoesNothing) {
  auto* Box = Add<TkoCheckBox>(10, 10, 120, 19);
  EventLog Log;
  Log.Watch(*Box, "box");
  // 1. A click: OnClick, then the change.
  ClickAt(20, 20);
  EXPECT_TRUE(Box->GetIsChecked());
  EXPECT_EQ(Log.Take(), (std::vector<std::string>{"box.Click", "box.Change"}));
  // 2. Pressed while held inside; dragging out shows it released, back in pressed.
  Press(20, 20);
  EXPECT_TRUE(Box->GetIsPressed());
  Drag(200, 100);
  EXPECT_FALSE(Box->GetIsPressed());
  Drag(25, 20);
  EXPECT_TRUE(Box->GetIsPressed());
  // 3. Released outside: no click, no change, not pressed.
  Drag(200, 100);
  Release(200, 100);
  EXPECT_TRUE(Box->GetIsChecked());
  EXPECT_FALSE(Box->GetIsPressed());
  EXPECT_TRUE(Log.Take().empty());
  // 4. A right press presses nothing.
  Scene->MouseDown(TkoMouseButton::mbRight, {}, 20, 20);
  EXPECT_FALSE(Box->GetIsPressed());
}

TEST_F(BoxesTest, EnterAndSpaceToggleAFocusedCheckBoxButNotARadioButton) {
  auto* Box = Add<TkoCheckBox>(10, 10, 120, 19);
  auto* Radio = Add<TkoRadioButton>(10, 40, 120, 19);
  Box->SetFocus();
  // Key returns the key left after handling; Space still comes back, so toggling does not consume
  // it.
  EXPECT_EQ(Key(VkSpace), VkSpace) << "the key passes on";
  EXPECT_TRUE(Box->GetIsChecked());
  Key(VkReturn);
  EXPECT_FALSE(Box->GetIsChecked());
  Radio->SetFocus();
  Key(VkSpace);
  Key(VkReturn);
  // Neither key checks a radio button, so it stays unchecked.
  EXPECT_FALSE(Radio->GetIsChecked());
}

// A group is the radios sharing both parent and group name: Elsewhere shares the name but not the
// parent, Other shares the parent but not the name.
TEST_F(BoxesTest, ARadioGroupKeepsOneCheckedMemberPerParentAndName) {
  auto* Panel = Add<TkoLayout>(0, 0, 200, 200);
  auto* A = AddRadio(*Panel, 0);
  auto* B = AddRadio(*Panel, 20);
  auto* Other = AddRadio(*Panel, 40);
  Other->SetGroupName("other");
  auto* Elsewhere = Add<TkoRadioButton>(210, 0, 80, 19);  // same name, another parent
  // Start state: Other is checked alone in its group and Elsewhere alone under its parent, while A
  // and B are unchecked.
  for (TkoRadioButton* R : {A, B, Elsewhere}) R->SetIsChecked(false);
  Other->SetIsChecked(true);
  Elsewhere->SetIsChecked(true);
  EventLog Log;
  Log.Watch(*A, "a");
  Log.Watch(*B, "b");
  // 1. Checking A: nothing else to uncheck.
  ClickAt(10, 9);
  // (10, 9) lies in A's rows 0 to 19 of the panel at the origin.
  EXPECT_EQ(Log.Take(), (std::vector<std::string>{"a.Click", "a.Change"}));
  // 2. Checking B unchecks A first; other groups and parents stay.
  ClickAt(10, 29);
  // A's Change comes before B's, so the group is cleared before B is checked.
  EXPECT_EQ(Log.Take(), (std::vector<std::string>{"b.Click", "a.Change", "b.Change"}));
  EXPECT_FALSE(A->GetIsChecked());
  EXPECT_TRUE(B->GetIsChecked() && Other->GetIsChecked() && Elsewhere->GetIsChecked());
  // 3. Clicking the checked member leaves it checked; code cannot uncheck the last one.
  ClickAt(10, 29);
  EXPECT_EQ(Log.Take(), (std::vector<std::string>{"b.Click"}));
  B->SetIsChecked(false);
  // Code cannot uncheck B while it is the only checked member of its group.
  EXPECT_TRUE(B->GetIsChecked());
  // 4. With another member checked (one moved in from elsewhere), code may uncheck.
  Elsewhere->SetParent(Panel);
  B->SetIsChecked(false);
  EXPECT_FALSE(B->GetIsChecked());
}

// The first SetData installs a live handler from its method reference text; later texts that only
// look like references must neither replace it nor check the box.
TEST_F(BoxesTest, SetDataTakesBooleansAndLiveHandlersOnly) {
  auto* Box = Add<TkoCheckBox>(10, 10, 120, 19);
  int Changes = 0;
  Box->SetData(MethodRefToText(std::any(TkoNotifyEvent([&](TkoPersistent*) { ++Changes; }))));
  struct Case {
    TkoVariant Data;
    bool Checked;
  };
  // From unchecked: true checks, "False" unchecks, 2 checks, "0" unchecks, four changes; "maybe"
  // and the two forged texts keep it unchecked and fire nothing.
  const Case Cases[] = {
      {true, true}, {TkoVariant(std::u16string(u"False")), false}, {int64_t{2}, true}, {TkoVariant(std::u16string(u"0")), false},
      {TkoVariant(std::u16string(u"maybe")), false}, {TkoVariant(std::u16string(u"mumet0000FFFF00000000")), false}, {TkoVariant(std::u16string(u"muobj1")), false},
  };
  for (size_t I = 0; I < std::size(Cases); ++I) {
    SCOPED_TRACE(I);
    Box->SetData(Cases[I].Data);
    EXPECT_EQ(Box->GetIsChecked(), Cases[I].Checked);
  }
  EXPECT_EQ(Changes, 4) << "the handler stayed through the forged texts";
  // The data reads back as the boolean false, not as the last text given.
  EXPECT_EQ(std::get<bool>(Box->GetData()), false);
}

TEST_F(BoxesTest, TheCheckMarkFollowsTheStateAlsoInAFreshStyle) {
  TkoFakeEventLoop Loop;
  // The scene's event loop is replaced by the fake one so time moves only through Advance.
  SetEventLoop(&Loop);
  for (const char* Class : {"checkbox", "radio"}) {
    SCOPED_TRACE(Class);
    TkoCheckBox* Box = Class[0] == 'c' ? new TkoCheckBox(nullptr) : new TkoRadioButton(nullptr);
    // Checked before Place, so the style is applied to a box that is already checked.
    Box->SetIsChecked(true);
    Place(*Box, 10, 10, 120, 19);
    auto Mark = [&] { return Box->AppliedStyle()->FindResource("checkmark")->AsVisualObject()->GetOpacity(); };
    // Lets 1000 units pass on the loop before the mark's opacity is read.
    Loop.Advance(1000);
    EXPECT_EQ(Mark(), 1) << "checked before the style came";
    Box->SetIsChecked(false);
    Loop.Advance(1000);
    // A lone radio is the last checked member of its group, so SetIsChecked(false) leaves it and
    // its mark at 1.
    EXPECT_EQ(Mark(), Class[0] == 'c' ? 0 : 1) << "a lone radio button stays checked";
    TkoPersistent::Free(Box);
  }
  // Unhooks the fake loop before it goes out of scope, so later code does not reach it.
  SetEventLoop(nullptr);
}

TEST_F(BoxesTest, ThePathCheckBoxDrawsItsOwnPathAsTheCheckMark) {
  auto* Box = Add<TkoPathCheckBox>(10, 10, 120, 19);
  auto* Mark = dynamic_cast<TkoPath*>(Box->AppliedStyle()->FindResource("checkmark"));
  ASSERT_NE(Mark, nullptr);
  // The mark takes a copy of the box's path, which starts with the same point count.
  EXPECT_EQ(Mark->GetPathData()->GetCount(), Box->GetPath()->GetCount());
  Box->GetPath()->SetData("M 0,0 L 10,0 L 10,10 Z");
  // The part is found again after new path data is set, and the mark then holds the same data
  // text.
  Mark = dynamic_cast<TkoPath*>(Box->AppliedStyle()->FindResource("checkmark"));
  ASSERT_NE(Mark, nullptr);
  EXPECT_EQ(Mark->GetPathData()->GetData(), Box->GetPath()->GetData());
}

TEST_F(BoxesTest, TheGroupBoxShowsItsTextInItsStyle) {
  auto* Group = Add<TkoGroupBox>(10, 10, 160, 100);
  Group->SetText(u"Shadow");
  auto* Text = dynamic_cast<TkoText*>(Group->AppliedStyle()->FindResource("text"));
  ASSERT_NE(Text, nullptr);
  EXPECT_EQ(Text->GetText(), u"Shadow");
  // The group box holds text only and does not take focus.
  EXPECT_FALSE(Group->GetCanFocused());
}

}  // namespace
}  // namespace ko::controls_test
