// SPDX-License-Identifier: MIT
// The track's value model, its thumb, clicks, drags and keys through the scene.
#include <gtest/gtest.h>

#include <cmath>

#include "tests/vector/controls/buttons/controls_test_support.h"
#include "vector/controls/tracks/custom_track.h"
#include "vector/core/objects/object_refs.h"

namespace ko::controls_test {
namespace {

using TrackTest = ControlsTest;

// The handler captures this, so a Counter must outlive every control that holds its event. That is
// why tests free the control, or clear OnChange, before the Counter goes out of scope.
struct Counter {
  int Count = 0;
  TkoNotifyEvent Event() {
    return TkoNotifyEvent([this](TkoPersistent*) { ++Count; });
  }
};

TEST_F(TrackTest, SetValueSnapsClampsAndReportsEachAcceptedValue) {
  struct Case {
    const char* What;
    float Max, ViewportSize, Frequency, Start, Set, Expected;
    int Changes;
  };
  // With Frequency 5, 12.5 is 2.5 steps and rounds to 2, giving 10, while 13 is 2.6 steps and
  // rounds to 3, giving 15. A request of 150 from 100 clamps back to 100 but is still reported,
  // unlike a request of 100 itself. With a page of 20, 95 stops at 100 − 20 = 80. A NaN request
  // leaves the value and reports nothing.
  const Case Cases[] = {
      {"ties snap to even", 100, 0, 5, 0, 12.5f, 10, 1},
      {"snaps up", 100, 0, 5, 0, 13, 15, 1},
      {"the same value does nothing", 100, 0, 0, 100, 100, 100, 0},
      {"past the end clamps and still reports", 100, 0, 0, 100, 150, 100, 1},
      {"the page stays inside", 100, 20, 0, 0, 95, 80, 1},
      {"an empty range holds Min", 0, 0, 0, 0, 50, 0, 1},
      {"NaN is ignored", 100, 0, 0, 30, NAN, 30, 0},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.What);
    auto* Track = Add<TkoTrack>(10, 10, 200, 15);
    Track->SetMax(C.Max);
    Track->SetViewportSize(C.ViewportSize);
    // The start value is set before Frequency, so the start is not snapped, and the handler is set
    // afterwards, so only the tested SetValue is counted.
    Track->SetValue(C.Start);
    Track->SetFrequency(C.Frequency);
    Counter Changes;
    Track->SetOnChange(Changes.Event());
    Track->SetValue(C.Set);
    EXPECT_EQ(Track->GetValue(), C.Expected);
    EXPECT_EQ(Changes.Count, C.Changes);
    TkoPersistent::Free(Track);
  }
}

TEST_F(TrackTest, RangeSettersKeepTheirInvariants) {
  auto* Track = Add<TkoTrack>(10, 10, 200, 15);
  Track->SetValue(90);
  // 1. A Max below Min becomes Min + 0.001, pulling Value in without events.
  Counter Changes;
  Track->SetOnChange(Changes.Event());
  Track->SetMin(10);
  Track->SetMax(5);
  EXPECT_FLOAT_EQ(Track->GetMax(), 10.001f);
  EXPECT_FLOAT_EQ(Track->GetValue(), 10.001f);
  EXPECT_EQ(Changes.Count, 0);
  // 2. Min above Value leaves Value below it until the next SetValue.
  Track->SetMax(100);
  Track->SetMin(50);
  EXPECT_FLOAT_EQ(Track->GetValue(), 10.001f);
  Track->SetValue(20);
  EXPECT_EQ(Track->GetValue(), 50);
  // 3. The page is at most the range and never negative.
  Track->SetViewportSize(500);
  // The range is now 100 − 50 = 50, so a page of 500 is cut down to 50.
  EXPECT_EQ(Track->GetViewportSize(), 50);
  Track->SetViewportSize(-5);
  EXPECT_EQ(Track->GetViewportSize(), 0);
}

TEST_F(TrackTest, TheThumbIsAPageLongOrTwelveUnitsCentredOnTheValue) {
  struct Case {
    float ViewportSize, Value, Left, Right;
  };
  // With a page, the thumb is page / range of the track long: 20 / 100 × 200 = 40, and it starts
  // at value × 2, so 40 gives 80..120. Without a page, the thumb is 12 wide and centred on the
  // value, so 50 gives 94..106. At value 0 the span −6..6 is shifted to 0..12, and at 100 the span
  // 194..206 is shifted to 188..200.
  const Case Cases[] = {
      {20, 0, 0, 40}, {20, 40, 80, 120}, {20, 80, 160, 200},  // a fifth of 200
      {0, 50, 94, 106}, {0, 0, 0, 12},     {0, 100, 188, 200},  // fixed, kept inside
  };
  auto* Track = Add<TkoTrack>(10, 10, 200, 15);
  ASSERT_NE(Track->GetThumb(), nullptr) << "the default style holds a thumb";
  for (const Case& C : Cases) {
    SCOPED_TRACE(testing::Message() << "viewport " << C.ViewportSize << " value " << C.Value);
    Track->SetViewportSize(C.ViewportSize);
    Track->SetValue(C.Value);
    const TkoRect R = Track->GetThumbRect();
    EXPECT_EQ(R.Left, C.Left);
    EXPECT_EQ(R.Right, C.Right);
    // The thumb's own position and width must match GetThumbRect, so the styled part is laid out
    // from the same rectangle.
    EXPECT_EQ(Track->GetThumb()->GetPosition()->GetX(), C.Left);
    EXPECT_EQ(Track->GetThumb()->GetWidth(), C.Right - C.Left);
  }
  // An empty range: the thumb covers the whole track.
  Track->SetMax(0);
  EXPECT_EQ(Track->GetThumbRect().Right, 200);
}

TEST_F(TrackTest, ClicksBesideTheThumbJumpWithoutAPageAndPageWithOne) {
  auto* Track = Add<TkoTrack>(0, 0, 200, 15);
  // With no page, a click jumps straight to the pointer's share of the track: 150 / 200 × 100 =
  // 75.
  ClickAt(150, 7);  // 75 % of the way
  EXPECT_EQ(Track->GetValue(), 75);
  Track->SetViewportSize(20);
  Track->SetValue(0);  // thumb 0..40
  // With a page of 20, clicks beside the thumb move by one page instead. The click at 150 after
  // the thumb at 0..40 gives 20, the click at 190 after the thumb at 40..80 gives 40, and the
  // click at 10 before the thumb at 80..120 goes back to 20.
  ClickAt(150, 7);
  EXPECT_EQ(Track->GetValue(), 20);
  ClickAt(190, 7);
  EXPECT_EQ(Track->GetValue(), 40);
  ClickAt(10, 7);  // before the thumb (now 80..120): a page back
  EXPECT_EQ(Track->GetValue(), 20);
}

TEST_F(TrackTest, DraggingTheThumbFollowsThePointerAndReportsPerTracking) {
  for (const bool Tracking : {true, false}) {
    SCOPED_TRACE(Tracking ? "tracking" : "not tracking");
    auto* Source = Add<TkoTrackBar>(0, 0, 200, 20);
    auto* Bound = Add<TkoTrack>(0, 50, 200, 15);
    Bound->SetBindingSource(Source);
    Source->SetTracking(Tracking);
    Counter Changes, Moves;
    Source->SetOnChange(Changes.Event());
    Source->OnTracking = Moves.Event();
    // The press hits the centre of the 12-wide thumb at x 6. Dragging that centre to x 100 over
    // 200 − 12 = 188 units of travel gives (100 − 6) / 188 × 100 = 50.
    Press(6, 10);  // on the thumb at 0
    Drag(50, 10);
    Drag(100, 10);
    EXPECT_EQ(Source->GetValue(), 50);
    // OnTracking fires on both moves either way. OnChange, and so the bound track, follows each
    // move only while Tracking is on. Otherwise the change is reported once on release.
    EXPECT_EQ(Moves.Count, 2);
    EXPECT_EQ(Changes.Count, Tracking ? 2 : 0);
    EXPECT_EQ(Bound->GetValue(), Tracking ? 50 : 0);
    Release(100, 10);
    EXPECT_EQ(Changes.Count, Tracking ? 2 : 1) << "the release reports a held-back change once";
    EXPECT_EQ(Bound->GetValue(), 50);
    EXPECT_TRUE(Source->GetIsFocused());
    TkoPersistent::Free(Bound);
    TkoPersistent::Free(Source);
  }
}

TEST_F(TrackTest, AHeldBackDragReportsEveryFinalValueAndReachesBindingsWithoutAHandler) {
  auto* Source = Add<TkoTrackBar>(0, 0, 200, 20);
  auto* Bound = Add<TkoTrack>(0, 50, 200, 15);
  Source->SetMax(131070);
  Bound->SetMax(131070);
  Bound->SetBindingSource(Source);
  Source->SetTracking(false);
  Press(6, 10);
  Drag(100, 10);
  Release(100, 10);
  // Half of 131070 is 65535, reached by the same drag to x 100. The bound track receives it on
  // release even though the source has no OnChange handler.
  EXPECT_EQ(Source->GetValue(), 65535);
  EXPECT_EQ(Bound->GetValue(), 65535) << "no OnChange handler, still bound";
  // A handler now; the same final value after a drag still counts as a change.
  Counter Changes;
  Source->SetOnChange(Changes.Event());
  Source->SetValue(0);
  // The count is cleared after SetValue(0), so only the drag's report is counted.
  Changes.Count = 0;
  Press(6, 10);
  Drag(100, 10);
  Release(100, 10);
  EXPECT_EQ(Changes.Count, 1);
  // A press that moves nothing reports nothing.
  Press(100, 10);
  Release(100, 10);
  EXPECT_EQ(Changes.Count, 1);
}

TEST_F(TrackTest, KeysStepToTheEndsAndReportOncePerRealChange) {
  struct Case {
    uint16_t Key;
    float Start, Frequency, Expected;
    int Changes;
  };
  const Case Cases[] = {
      {35, 10, 0, 100, 1}, {36, 10, 0, 0, 1},  {36, 0, 0, 0, 0},    // End, Home, Home at Min
      {37, 10, 0, 9, 1},   {38, 10, 5, 5, 1},  {39, 10, 0, 11, 1},  // Left, Up by 5, Right
      {40, 100, 0, 100, 0}, {37, 0, 0, 0, 0},                       // Down at Max, Left at Min
  };
  auto* Track = Add<TkoTrackBar>(0, 0, 200, 20);
  Track->SetTracking(false);
  Track->SetFocus();
  for (const Case& C : Cases) {
    SCOPED_TRACE(testing::Message() << "key " << C.Key << " from " << C.Start);
    // Frequency is cleared before setting the start value so the start is not snapped, for example
    // 10 staying 10 before Up with Frequency 5 steps it to 5.
    Track->SetFrequency(0);
    Track->SetValue(C.Start);
    Track->SetFrequency(C.Frequency);
    Counter Changes;
    Track->SetOnChange(Changes.Event());
    // Key returns 0 when the track consumed the key and returns the key itself otherwise, as the
    // check with 'A' below shows.
    EXPECT_EQ(Key(C.Key), 0) << "consumed";
    EXPECT_EQ(Track->GetValue(), C.Expected);
    EXPECT_EQ(Changes.Count, C.Changes);
    // The handler is cleared before the Counter leaves scope, because the track outlives the loop
    // body.
    Track->SetOnChange(nullptr);
  }
  EXPECT_EQ(Key('A'), 'A') << "other keys pass";
}

TEST_F(TrackTest, AZeroLengthTrackIgnoresClicksAndDrags) {
  // No point of the scene lies on it, so the events go to it directly.
  for (const TkoOrientation Orientation : {TkoOrientation::muHorizontal, TkoOrientation::muVertical}) {
    // With width and height both 0, there is no travel to map a pointer onto. Calling the handlers
    // directly must leave the value at 30 and the thumb rectangle finite.
    auto* Track = Add<TkoTrackBar>(0, 0);
    Track->SetWidth(0);
    Track->SetHeight(0);
    Track->SetOrientation(Orientation);
    Track->SetValue(30);
    Track->MouseDown(TkoMouseButton::mbLeft, {}, 5, 5);
    TkoThumb* Thumb = Track->GetThumb();
    ASSERT_NE(Thumb, nullptr);
    Thumb->MouseDown(TkoMouseButton::mbLeft, {}, 1, 1);
    Thumb->MouseMove(TkoShiftState{TkoShift::ssLeft}, 40, 40, 39, 39);
    Thumb->MouseUp(TkoMouseButton::mbLeft, {}, 40, 40);
    EXPECT_EQ(Track->GetValue(), 30);
    EXPECT_TRUE(std::isfinite(Track->GetThumbRect().Left));
    TkoPersistent::Free(Track);
  }
}

TEST_F(TrackTest, SetDataTakesNumbersAndLiveHandlersAndNothingForged) {
  auto* Track = Add<TkoTrack>(0, 0, 200, 15);
  Counter Changes;
  // The handler is turned into text and passed through SetData, which installs it as OnChange. The
  // "42" that follows then sets the value and counts the first change.
  const TkoVariant Handler = MethodRefToText(std::any(Changes.Event()));
  Track->SetData(Handler);
  Track->SetData(TkoVariant(std::u16string(u"42")));
  EXPECT_EQ(Track->GetValue(), 42);
  EXPECT_EQ(Changes.Count, 1);
  // No forged text may change the value. Each SetValue(Before + 1) is a real change reported by
  // the installed handler, so the count ends at 1 + 4 = 5 and the value at 42 + 4 = 46.
  for (const char16_t* Forged : {u"mumet0000FFFF00000000", u"mumetXYZ", u"muobj7", u"twelve"}) {
    SCOPED_TRACE(WideToUtf8(Forged));
    const float Before = Track->GetValue();
    Track->SetData(TkoVariant(std::u16string(Forged)));
    EXPECT_EQ(Track->GetValue(), Before);
    Track->SetValue(Before + 1);
  }
  EXPECT_EQ(Changes.Count, 5) << "the handler stayed";
  EXPECT_EQ(std::get<double>(Track->GetData()), 46);
}

}  // namespace
}  // namespace ko::controls_test
