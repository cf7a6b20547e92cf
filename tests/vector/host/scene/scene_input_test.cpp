// SPDX-License-Identifier: MIT
// Input routing of the scene host: the object under the mouse, capture, hover, wheel,
// keys and characters, Tab order, Escape, and the form moves of empty spots.
#include <gtest/gtest.h>

#include "tests/vector/host/scene/scene_test_objects.h"

namespace ko::scene_test {
namespace {

using InputTest = SceneFixture;
// An empty shift state, used for input without modifier keys.
constexpr TkoShiftState NoShift{};

// A sits at (10, 10), so the press at (20, 30) arrives at A as (10, 20); the release over A adds a
// Click.
TEST_F(InputTest, AClickReachesTheObjectUnderTheMouseInItsOwnCoordinates) {
  Add("a", 10, 10, 50, 50);
  Scene->MouseDown(TkoMouseButton::mbLeft, NoShift, 20, 30);
  Scene->MouseUp(TkoMouseButton::mbLeft, NoShift, 20, 30);
  EXPECT_EQ(TakeLog(), (std::vector<std::string>{"a.MouseDown(10,20)", "a.MouseUp(10,20)", "a.Click"}));
  // The press grabs the window's focus once and does not start a form move.
  EXPECT_EQ(Window->FocusGrabs, 1);
  EXPECT_EQ(Window->FormMoves, 0);
}

// (150, 80) lies outside A, and Root does not take hits, so nothing is under the press.
TEST_F(InputTest, APressOnAnEmptySpotMovesTheForm) {
  Add("a", 10, 10, 50, 50);
  Scene->MouseDown(TkoMouseButton::mbLeft, NoShift, 150, 80);
  EXPECT_EQ(Window->FormMoves, 1);
  EXPECT_TRUE(Scene->GetMovingWindow());
  // Moves belong to the window system until the next press or release.
  Scene->MouseMove(NoShift, 20, 20);
  EXPECT_TRUE(TakeLog().empty());
  Scene->MouseUp(TkoMouseButton::mbLeft, NoShift, 20, 20);
  // The release ends the move.
  EXPECT_FALSE(Scene->GetMovingWindow());
}

// Mixing in ImuSizeGrip makes the scene treat this object as the form's size grip while it still
// logs like the others.
class TGrip : public TLoggingObject, public ImuSizeGrip {
 public:
  using TLoggingObject::TLoggingObject;
};

TEST_F(InputTest, TheSizeGripResizesTheFormAndGetsNoPress) {
  auto* Grip = new TGrip("grip", &Log);
  Grip->SetSizeNoUpdate(10, 10);
  // At (190, 90) with size 10 x 10 the grip fills the bottom-right corner of the 200 x 100 scene.
  Grip->GetPosition()->SetPoint({190, 90});
  Grip->SetParent(Root);
  Scene->MouseMove(NoShift, 195, 95);
  EXPECT_EQ(Window->Cursor, crSizeNWSE);
  // Clears the hover's entries, so the next check sees only what the press logged.
  TakeLog();
  Scene->MouseDown(TkoMouseButton::mbLeft, NoShift, 195, 95);
  EXPECT_EQ(Window->FormResizes, 1);
  // The press goes to the window as a resize; the grip logs nothing.
  EXPECT_TRUE(TakeLog().empty());
}

TEST_F(InputTest, TheCapturedObjectGetsMovesAndTheReleaseOutsideTheWindow) {
  TLoggingObject* A = Add("a", 10, 10, 50, 50);
  Add("b", 100, 10, 50, 50);
  A->SetAutoCapture(true);
  Scene->MouseDown(TkoMouseButton::mbLeft, NoShift, 20, 20);
  EXPECT_TRUE(Window->Captured);
  TakeLog();
  Scene->MouseMove(NoShift, 120, 20);   // over b
  Scene->MouseMove(NoShift, 250, -30);  // outside the window
  Scene->MouseUp(TkoMouseButton::mbLeft, NoShift, 250, -30);
  // Coordinates stay relative to A even outside it: (120, 20) becomes (110, 10) and (250, -30)
  // becomes (240, -40).
  EXPECT_EQ(TakeLog(), (std::vector<std::string>{"a.MouseMove(110,10)", "a.MouseMove(240,-40)", "a.MouseUp(240,-40)"}));
  EXPECT_FALSE(Window->Captured);
  // After the release outside the window, nothing is hovered.
  EXPECT_EQ(Scene->GetHovered(), nullptr);
}

TEST_F(InputTest, HoverLeavesTheOldObjectBeforeEnteringTheNew) {
  Add("a", 10, 10, 50, 50);
  Add("b", 100, 10, 50, 50);
  Scene->MouseMove(NoShift, 20, 20);
  Scene->MouseMove(NoShift, 120, 20);
  Scene->MouseMove(NoShift, 80, 80);
  // (120, 20) is (20, 10) within b; (80, 80) is over no object, so b gets MouseLeave and nothing
  // is entered.
  EXPECT_EQ(TakeLog(), (std::vector<std::string>{"a.MouseEnter", "a.MouseMove(10,10)", "a.MouseLeave", "b.MouseEnter",
                                                 "b.MouseMove(20,10)", "b.MouseLeave"}));
}

TEST_F(InputTest, AFreedObjectLeavesHoverCaptureAndFocus) {
  TLoggingObject* A = Add("a", 10, 10, 50, 50);
  A->SetCanFocused(true);
  A->SetAutoCapture(true);
  Scene->MouseMove(NoShift, 20, 20);
  Scene->MouseDown(TkoMouseButton::mbLeft, NoShift, 20, 20);
  ASSERT_EQ(Scene->GetFocused(), A);
  ASSERT_EQ(Scene->GetCaptured(), A);
  TkoPersistent::Free(A);
  EXPECT_EQ(Scene->GetFocused(), nullptr);
  EXPECT_EQ(Scene->GetCaptured(), nullptr);
  EXPECT_EQ(Scene->GetHovered(), nullptr);
  // Input after the free must not reach the freed object; the test only checks that these calls
  // run.
  Scene->MouseMove(NoShift, 30, 30);
  Scene->MouseUp(TkoMouseButton::mbLeft, NoShift, 30, 30);
  uint16_t Key = 'A';
  Scene->KeyDown(Key, NoShift);
}

// Inner is at (10, 10) inside Outer at (10, 10), so (25, 25) falls on Inner, which spans 20 to 40
// in scene coordinates.
TEST_F(InputTest, TheWheelGoesUpToTheFirstParentThatHandlesIt) {
  TLoggingObject* Outer = Add("outer", 10, 10, 100, 80);
  Outer->HandlesWheel = true;
  TLoggingObject* Inner = MakeObject("inner", &Log, 10, 10, 20, 20);
  Inner->SetParent(Outer);
  Scene->MouseMove(NoShift, 25, 25);
  TakeLog();
  EXPECT_TRUE(Scene->MouseWheel(NoShift, -120));
  // Inner does not mark the wheel handled, so the same delta goes on to Outer, which does;
  // MouseWheel then returns true.
  EXPECT_EQ(TakeLog(), (std::vector<std::string>{"inner.MouseWheel(-120)", "outer.MouseWheel(-120)"}));
}

TEST_F(InputTest, CharactersReachTheFocusedObjectWhole) {
  TLoggingObject* A = Add("a", 10, 10, 50, 50);
  A->SetCanFocused(true);
  A->SetFocus();
  // KeyPress takes UTF-8 text; the two bytes here become one UTF-16 unit.
  Scene->KeyPress("\xC3\xA9");  // é
  EXPECT_EQ(A->Characters, (std::vector<char16_t>{u'\u00E9'}));
  A->Characters.clear();
  Scene->KeyPress("\xF0\x9F\x98\x80");  // U+1F600, outside the Basic Multilingual Plane
  // A character beyond the Basic Multilingual Plane arrives as two surrogate units.
  EXPECT_EQ(A->Characters, (std::vector<char16_t>{0xD83D, 0xDE00}));
  A->Characters.clear();
  uint16_t Key = 'V';
  Scene->KeyDown(Key, TkoShiftState{TkoShift::ssCtrl});
  Scene->KeyPress("\x16");  // Ctrl+V as a control character
  // After a Ctrl+V key down, the control character that follows is delivered as the letter v.
  EXPECT_EQ(A->Characters.back(), u'v');
}

TEST_F(InputTest, MetaWithCopyPasteLettersBecomesTheirCtrlCharacters) {
  TLoggingObject* A = Add("a", 10, 10, 50, 50);
  A->SetCanFocused(true);
  A->SetFocus();
  TakeLog();
  uint16_t Key = 'C';
  Scene->KeyDown(Key, TkoShiftState{TkoShift::ssMeta});
  // Meta+C reaches the object as key 0 with character code 99, followed at once by the matching
  // KeyUp.
  EXPECT_EQ(TakeLog(), (std::vector<std::string>{"a.KeyDown(0,99)", "a.KeyUp(0,99)"}));
}

TEST_F(InputTest, EscapeEndsTheModalFormWithCancel) {
  uint16_t Key = 27;
  Scene->KeyDown(Key, NoShift);
  // Escape is consumed (Key is zeroed) and the window gets modal result 2.
  EXPECT_EQ(Key, 0);
  EXPECT_EQ(Window->ModalResults, (std::vector<int>{2}));
}

// Tab and Shift+Tab over Count focusable objects, from the focused index (-1: none).
struct TTabCase {
  // Number of focusable objects placed in a row.
  int Count;
  // Index of the object focused before Tab, or -1 when none is.
  int Focused;
  // True for Shift+Tab.
  bool Backward;
  // Index expected to hold the focus afterwards.
  int Expected;
};

class TabOrderTest : public SceneFixture, public ::testing::WithParamInterface<TTabCase> {};

TEST_P(TabOrderTest, MovesTheFocus) {
  const TTabCase Case = GetParam();
  std::vector<TLoggingObject*> Objects;
  for (int I = 0; I < Case.Count; ++I) {
    // The objects are 30 pixels apart, so their order in the row is their creation order.
    Objects.push_back(Add("o" + std::to_string(I), 10.f + 30 * I, 10, 20, 20));
    Objects.back()->SetCanFocused(true);
  }
  if (Case.Focused >= 0) Objects[static_cast<size_t>(Case.Focused)]->SetFocus();
  uint16_t Key = 9;
  Scene->KeyDown(Key, Case.Backward ? TkoShiftState{TkoShift::ssShift} : NoShift);
  // Tab is consumed whatever the case.
  EXPECT_EQ(Key, 0);
  EXPECT_EQ(Scene->GetFocused(), Objects[static_cast<size_t>(Case.Expected)]);
}

// With no focus, Tab goes to the first object and Shift+Tab to the last; from either end, the
// focus wraps to the other end.
INSTANTIATE_TEST_SUITE_P(Cases, TabOrderTest,
                         ::testing::Values(TTabCase{1, -1, false, 0}, TTabCase{2, 0, false, 1},
                                           TTabCase{2, 1, false, 0}, TTabCase{2, 0, true, 1}, TTabCase{3, 2, false, 0},
                                           TTabCase{3, 0, true, 2}, TTabCase{4, 3, true, 2}, TTabCase{3, -1, true, 2}));

TEST_F(InputTest, TabSkipsHiddenDisabledAndUnfocusableEntries) {
  TLoggingObject* A = Add("a", 10, 10, 20, 20);
  TLoggingObject* Hidden = Add("hidden", 40, 10, 20, 20);
  TLoggingObject* Disabled = Add("disabled", 70, 10, 20, 20);
  // The plain object never has focus enabled, so Tab must pass over it as well.
  Add("plain", 100, 10, 20, 20);
  TLoggingObject* B = Add("b", 130, 10, 20, 20);
  for (TLoggingObject* O : {A, Hidden, Disabled, B}) O->SetCanFocused(true);
  Hidden->SetVisible(false);
  Disabled->SetEnabled(false);
  A->SetFocus();
  uint16_t Key = 9;
  Scene->KeyDown(Key, NoShift);
  EXPECT_EQ(Scene->GetFocused(), B);
}

TEST_F(InputTest, HintsComeFromTheObjectUnderThePointOnlyWhenItShowsThem) {
  TLoggingObject* A = Add("a", 10, 10, 50, 50);
  A->SetHint(u"tip");
  std::u16string Hint = u"old";
  TkoIntRect Rect;
  // With ShowHint off, HintAt fails and still empties the hint that was passed in.
  EXPECT_FALSE(Scene->HintAt({20, 20}, Hint, Rect));
  EXPECT_TRUE(Hint.empty());
  A->SetShowHint(true);
  EXPECT_TRUE(Scene->HintAt({20, 20}, Hint, Rect));
  EXPECT_EQ(Hint, u"tip");
  // The rectangle is the object's bounds in scene coordinates: 10 to 60 on both axes.
  EXPECT_EQ(Rect, (TkoIntRect{10, 10, 60, 60}));
}

}  // namespace
}  // namespace ko::scene_test
