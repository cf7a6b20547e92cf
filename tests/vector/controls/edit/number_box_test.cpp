// SPDX-License-Identifier: MIT
// The number box: commits read in the user's decimal separator (a decimal comma here,
// chosen through the desktop services), clamping, refused non-numbers, drag steps, and
// streams that keep "." whatever the separator.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sstream>

#include "tests/vector/controls/edit/text_test_support.h"

namespace ko::text_test {
namespace {

// Tests the number box through a fixture that sets the desktop's decimal separator to a comma,
// adds an 80 x 24 box at (10, 10) and counts its change events. Commit focuses the box, selects
// all, types and presses Enter, so the typed text replaces the shown one and is committed in one
// step. The tests cover each kind's style, clamping to the defaults Min 0 and Max 10, refusal of
// non-finite values from typing, code and bindings, and drag steps. They also check the drag
// threshold from the services or the default of 8 pixels, streams that keep ".", and the
// standalone text helpers.
class NumberBox : public TextFixture {
 protected:
  void SetUp() override {
    TextFixture::SetUp();
    // With the comma as separator, "2,5" is read as a number while "2.5" is refused, as the cases
    // below expect.
    Services.DecimalSeparator = u',';
    Box = Add<TkoNumberBox>(10, 10, 80, 24);
    Box->SetOnChange(Changed.Handler());
  }
  // Focus, replace the text by typing, commit with Enter.
  void Commit(const std::string& Typed) {
    Box->SetFocus();
    // Without selecting all, the typed text would be inserted beside the old text instead of
    // replacing it.
    Box->SelectAll();
    Type(Typed);
    Press(VK_RETURN, NoShift, "\r");
  }
  TkoNumberBox* Box = nullptr;
  TCounter Changed;
};

TEST_F(NumberBox, EachKindWearsAStyleOfItsOwn) {
  EXPECT_EQ(Box->AppliedStyle()->GetResourceName(), "numberboxstyle");
  auto* Hud = Add<TkoHudNumberBox>(10, 40, 80, 24);
  EXPECT_EQ(Hud->AppliedStyle()->GetResourceName(), "hudnumberboxstyle");
  for (TkoNumberBox* Each : {Box, static_cast<TkoNumberBox*>(Hud)})
    for (const char* Part : {"background", "content", "foreground", "selection"})
      EXPECT_NE(Each->AppliedStyle()->FindResource(Part), nullptr) << Part;
}

TEST_F(NumberBox, ANewBoxShowsZeroAndACommitIsClampedToMax) {
  EXPECT_EQ(Box->GetText(), u"0");
  Commit("12");
  // 12 exceeds the default Max of 10, so the value is clamped, the text is rewritten as "10" and
  // the change handler fires once.
  EXPECT_EQ(Box->GetValue(), 10.f);
  EXPECT_EQ(Box->GetText(), u"10");
  EXPECT_EQ(Changed.Count, 1);
}

TEST_F(NumberBox, CommitsReadTheUsersSeparator) {
  struct Case {
    const char* Typed;
    TkoValueType Type;
    float Value;
    std::u16string Shown;
  };
  // An integer box keeps 2.5 as its value but shows the truncated "2"; " -0,25 " is read past its
  // spaces as -0.25 and then clamped to Min 0; "1e0" is read with its exponent.
  const Case Cases[] = {
      {"2,5", TkoValueType::muValueFloat, 2.5f, u"2,5"},
      {"2,5", TkoValueType::muValueInteger, 2.5f, u"2"},
      {" -0,25 ", TkoValueType::muValueFloat, 0, u"0"},  // clamped to Min
      {"7", TkoValueType::muValueFloat, 7, u"7"},
      {"1e0", TkoValueType::muValueFloat, 1, u"1"},
      {"+3,75", TkoValueType::muValueFloat, 3.75f, u"3,75"},
      {"0,1", TkoValueType::muValueFloat, 0.1f, u"0,1"},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Typed);
    Box->SetValueType(C.Type);
    Box->SetValue(5);
    Commit(C.Typed);
    EXPECT_EQ(Box->GetValue(), C.Value);
    EXPECT_EQ(Box->GetText(), C.Shown);
    Box->SetValue(5);
  }
}

TEST_F(NumberBox, TextThatIsNoFiniteNumberRestoresTheValueAndStillCommits) {
  Box->SetValueType(TkoValueType::muValueFloat);
  Box->SetValue(2.5f);
  // Each entry is refused: "2.5" has the wrong separator, "1e39" is beyond float range, and
  // "1,5x", "," and "1,2,3" are not whole numbers.
  for (const char* Typed : {"abc", "2.5", "", "nan", "inf", "-inf", "1e39", "1,5x", ",", "1,2,3"}) {
    SCOPED_TRACE(Typed);
    Changed.Count = 0;
    Commit(Typed);
    EXPECT_EQ(Box->GetValue(), 2.5f);
    EXPECT_EQ(Box->GetText(), u"2,5");
    EXPECT_EQ(Changed.Count, 1);  // the text was changed
  }
}

TEST_F(NumberBox, NaNAndInfinitiesAreRefusedFromCodeAndBindings) {
  Box->SetValue(4);
  const float Nan = std::numeric_limits<float>::quiet_NaN();
  const float Inf = std::numeric_limits<float>::infinity();
  for (float Bad : {Nan, Inf, -Inf}) {
    // Every setter and binding ignores a non-finite value, so Value 4, Min 0 and Max 10 are still
    // in place after the loop.
    Box->SetValue(Bad);
    Box->SetMin(Bad);
    Box->SetMax(Bad);
    Box->SetData(TkoVariant(static_cast<double>(Bad)));
  }
  Box->SetData(TkoVariant(std::u16string(u"nan")));
  EXPECT_EQ(Box->GetValue(), 4.f);
  EXPECT_EQ(Box->GetText(), u"4");
  EXPECT_EQ(Box->GetMin(), 0.f);
  EXPECT_EQ(Box->GetMax(), 10.f);
  // A bound text is read with the user's separator.
  Box->SetValueType(TkoValueType::muValueFloat);
  Box->SetData(TkoVariant(std::u16string(u"1,5")));
  // The bound text "1,5" is read with the comma, so the data comes back as the double 1.5.
  EXPECT_EQ(std::get<double>(Box->GetData()), 1.5);
}

TEST_F(NumberBox, EachDragMoveIsOneStep) {
  struct Case {
    const char* Name;
    float Dx, Dy;  // of each of three moves
    float Change;
    bool Vertical;
  };
  // The larger of |Dx| and |Dy| picks the axis: a vertical move steps by 5 and a horizontal one by
  // 1, whatever its length (-30 still gives -1). A tie such as (3, -3) counts as horizontal. For
  // example, three moves of -4 give 3 * 5 = 15.
  const Case Cases[] = {
      {"up", 0, -4, 3 * 5.f, true},      {"down", 0, 9, -3 * 5.f, true},      {"right", 2, 0, 3 * 1.f, false},
      {"left", -30, 0, -3 * 1.f, false}, {"diagonal", 3, -3, 3 * 1.f, false}, {"steeper", 3, -4, 3 * 5.f, true},
  };
  Box->SetMin(-100);
  Box->SetMax(100);
  Services.DragThresholdPixels = 1;  // every first move here leaves it
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    Box->SetValue(0);
    Changed.Count = 0;
    float X = 50, Y = 22;
    Scene->MouseDown(TkoMouseButton::mbLeft, NoShift, X, Y);
    for (int I = 0; I < 3; ++I) Scene->MouseMove(NoShift, X += C.Dx, Y += C.Dy);
    EXPECT_TRUE(Box->GetDragging());
    EXPECT_EQ(Box->GetValue(), C.Change);
    Scene->MouseUp(TkoMouseButton::mbLeft, NoShift, X, Y);
    EXPECT_FALSE(Box->GetDragging());
    EXPECT_EQ(Changed.Count, 1);  // once for the whole drag
  }
}

TEST_F(NumberBox, ADragStartsOnlyPastTheDesktopsThresholdInPixels) {
  struct Case {
    const char* Name;
    float Scale;
    std::vector<TkoPoint> Moves;  // from the press at (50, 12)
    float Value;                  // after the moves; 0 while still a click
  };
  // The threshold is 4 and is checked along each axis: (54, 16) is 4 off on both axes and stays a
  // click. (50, 7) is 5 up for +5, then (50, 6) adds 5 and (51, 6) adds 1, giving 11. At scale 2,
  // 3 local units are 6 pixels.
  const Case Cases[] = {
      {"a one-pixel twitch", 1, {{51, 12}}, 0},
      {"wandering up to the threshold and back", 1, {{54, 12}, {54, 16}, {46, 8}, {50, 12}}, 0},
      {"one pixel past it: the first step", 1, {{51, 12}, {55, 12}}, 1},
      {"past it upwards, then two more steps", 1, {{50, 7}, {50, 6}, {51, 6}}, 5 + 5 + 1},
      {"at twice the scale, 3 units are 6 pixels", 2, {{53, 12}}, 1},
      {"at twice the scale, 2 units are the threshold", 2, {{52, 12}, {50, 10}}, 0},
  };
  Services.DragThresholdPixels = 4;
  Box->SetMin(-100);
  Box->SetMax(100);
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    Box->GetScale()->SetPoint({C.Scale, C.Scale});
    Box->SetValue(0);
    Changed.Count = 0;
    // Converting local points to scene points applies the scale, so the threshold is measured in
    // screen pixels.
    const TkoPoint Press = Box->LocalToAbsolute({50, 12});
    Scene->MouseDown(TkoMouseButton::mbLeft, NoShift, Press.X, Press.Y);
    TkoPoint Last = Press;
    for (const TkoPoint& M : C.Moves) {
      Last = Box->LocalToAbsolute(M);
      Scene->MouseMove(NoShift, Last.X, Last.Y);
    }
    EXPECT_EQ(Box->GetValue(), C.Value);
    EXPECT_EQ(Box->GetDragging(), C.Value != 0);
    Scene->MouseUp(TkoMouseButton::mbLeft, NoShift, Last.X, Last.Y);
    EXPECT_FALSE(Box->GetDragging());
    EXPECT_EQ(Changed.Count, C.Value != 0 ? 1 : 0);  // a click commits nothing
  }
}

TEST_F(NumberBox, WithoutDesktopServicesTheDragThresholdIsTheUsualEightPixels) {
  // With no services, DragThreshold falls back to 8: a move of 8 stays a click and a move of 9
  // starts the drag with one step.
  SetPlatformServices(nullptr);
  EXPECT_EQ(DragThreshold(), 8);
  const TkoPoint Press = Box->LocalToAbsolute({40, 12});
  Scene->MouseDown(TkoMouseButton::mbLeft, NoShift, Press.X, Press.Y);
  Scene->MouseMove(NoShift, Press.X + 8, Press.Y);
  EXPECT_FALSE(Box->GetDragging());
  Scene->MouseMove(NoShift, Press.X + 9, Press.Y);
  EXPECT_TRUE(Box->GetDragging());
  EXPECT_EQ(Box->GetValue(), 1.f);
  Scene->MouseUp(TkoMouseButton::mbLeft, NoShift, Press.X + 9, Press.Y);
  // The services are put back so the fixture's teardown and later tests see the comma again.
  SetPlatformServices(&Services);
}

TEST_F(NumberBox, MinAndMaxApplyAtTheNextSetValue) {
  Box->SetValue(3);
  // Raising Min leaves the current 3 untouched; only the next SetValue clamps, so 4 becomes 5.
  Box->SetMin(5);
  EXPECT_EQ(Box->GetValue(), 3.f);
  Box->SetValue(4);
  EXPECT_EQ(Box->GetValue(), 5.f);
}

TEST_F(NumberBox, StreamsKeepThePointAndTheValueBeyondTheDefaultRange) {
  Box->SetValueType(TkoValueType::muValueFloat);
  Box->SetMax(100);
  Box->SetValue(42.5f);
  std::ostringstream Out;
  Box->SaveToStream(Out);
  EXPECT_NE(Out.str().find("Value = 42.5"), std::string::npos) << Out.str();
  // No Text entry is written, so a loaded box forms its text from Value.
  EXPECT_EQ(Out.str().find("Text ="), std::string::npos) << Out.str();
  // Value comes before Max in the stream; it is not cut to the default Max.
  std::istringstream In(Out.str());
  TkoOwned<TkoObject> Read(LoadObjectFromTextStream(nullptr, In));
  auto* Copy = dynamic_cast<TkoNumberBox*>(Read.get());
  ASSERT_NE(Copy, nullptr);
  EXPECT_EQ(Copy->GetValue(), 42.5f);
  // The stream holds "42.5", yet the loaded box shows it with the user's comma.
  EXPECT_EQ(Copy->GetText(), u"42,5");
}

TEST(NumberText, FormsAndReadings) {
  EXPECT_EQ(FloatToLocaleText(0.1f, u','), u"0,1");
  EXPECT_EQ(FloatToLocaleText(-1234.5f, u'.'), u"-1234.5");
  EXPECT_EQ(FloatToLocaleText(std::numeric_limits<float>::infinity(), u'.'), u"");
  EXPECT_EQ(TruncatedText(-2.7f), u"-2");
  EXPECT_EQ(TruncatedText(-0.5f), u"0");
  // 3e38 truncates to a 39-digit text, far past the 19 digits of a 64-bit integer.
  EXPECT_EQ(TruncatedText(3e38f).size(), 39u);  // far beyond 64 bits, without overflow
  // Every float text reads back as the same float.
  for (float V : {0.1f, 1.f / 3, 123456.789f, -7.25e-5f, 3.4e38f}) {
    SCOPED_TRACE(V);
    EXPECT_EQ(LocaleTextToFloat(FloatToLocaleText(V, u','), u','), V);
  }
  // A text with the other separator, or with a non-ASCII digit, gives no value.
  EXPECT_EQ(LocaleTextToFloat(u"2,5", u'.'), std::nullopt);
  EXPECT_EQ(LocaleTextToFloat(u"2.5", u','), std::nullopt);
  EXPECT_EQ(LocaleTextToFloat(u"٢", u','), std::nullopt);
}

}  // namespace
}  // namespace ko::text_test
