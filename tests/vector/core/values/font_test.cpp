// SPDX-License-Identifier: MIT
#include "vector/core/values/font.h"

#include <gtest/gtest.h>

#include <limits>

#include "tests/vector/core/values/value_test_host.h"
#include "vector/core/base/errors.h"

namespace ko::test {
namespace {

using enum TkoPlatformFontStyle;

// A fresh host writes an empty text, so every line expected afterwards comes from one of the three
// setters below, and the lines appear in the order Family, Size, Style.
TEST(TkoFont, WritesOnlyWhatDiffersFromTahoma11Regular) {
  auto Host = MakeHost();
  EXPECT_EQ(WrittenText(*Host), "");
  TkoFont& Font = *Host->GetFont();
  Font.SetFamily("tahoma");  // compared with letter case
  Font.SetSize(0);           // differs from 11, so written
  Font.SetStyle(TkoFontStyle::muFontBoldItalic);
  EXPECT_EQ(WrittenText(*Host),
            "Font.Family = 'tahoma'\n"
            "Font.Size = 0.0\n"
            "Font.Style = muFontBoldItalic\n");
}

// Zero size and strike-out are chosen because both differ from the defaults, so all three
// properties are written and read back.
TEST(TkoFont, RoundTripsThroughTheObjectStream) {
  auto Source = MakeHost();
  Source->GetFont()->SetFamily("DejaVu Sans");
  Source->GetFont()->SetSize(0);
  Source->GetFont()->SetStyle(TkoFontStyle::muFontStrikeout);
  auto Copy = MakeHost();
  ReadProperties(*Copy, WrittenProperties(*Source));
  EXPECT_EQ(Copy->GetFont()->GetFamily(), "DejaVu Sans");
  EXPECT_EQ(Copy->GetFont()->GetSize(), 0.f);
  EXPECT_EQ(Copy->GetFont()->GetStyle(), TkoFontStyle::muFontStrikeout);
  // Reading three properties gives three notifications, so each property read goes through its own
  // notifying setter.
  EXPECT_EQ(Copy->FontChanges.Count, 3);
}

// Setting the default values again fires nothing, which shows that a new TkoFont starts as Tahoma,
// 11, regular. "TAHOMA" still counts as a change because the family is compared with letter case.
TEST(TkoFont, SettersNotifyOnlyRealChanges) {
  TkoFont Font;
  TChangeCounter Changes;
  Font.OnChange = Changes.Handler();
  Font.SetFamily("Tahoma");
  Font.SetSize(11);
  Font.SetStyle(TkoFontStyle::muFontRegular);
  EXPECT_EQ(Changes.Count, 0);
  Font.SetFamily("TAHOMA");
  Font.SetSize(11.5f);
  Font.SetStyle(TkoFontStyle::muFontUnderline);
  EXPECT_EQ(Changes.Count, 3);
  // The sender is the font itself.
  EXPECT_EQ(Changes.Sender, &Font);
}

TEST(TkoFont, AssignFromAFontCopiesAllAndAlwaysNotifies) {
  TkoFont Source;
  TkoFont Target;
  TChangeCounter Changes;
  Target.OnChange = Changes.Handler();
  // Assigning between two default fonts still notifies once. Assign fires without comparing old
  // and new values, unlike the setters.
  Target.Assign(Source);
  EXPECT_EQ(Changes.Count, 1);
  Source.SetFamily("Arial");
  Source.SetSize(20);
  Source.SetStyle(TkoFontStyle::muFontItalic);
  Target.Assign(Source);
  EXPECT_EQ(Target.GetFamily(), "Arial");
  EXPECT_EQ(Target.GetSize(), 20.f);
  EXPECT_EQ(Target.GetStyle(), TkoFontStyle::muFontItalic);
  // Three properties changed, yet the count rose by one, so Assign notifies once per call and not
  // once per property.
  EXPECT_EQ(Changes.Count, 2);
  // Only a font is accepted as the source; any other persistent type, such as TkoPosition, raises
  // EConvertError.
  EXPECT_THROW(Target.Assign(TkoPosition()), EConvertError);
}

// The platform height is the negated size rounded half to even: 11.5 gives -12, 12.5 gives -12 and
// 13.5 gives -14. A negative size gives a positive height, a size beyond int32 range gives the
// nearest int32, and NaN gives 0.
TEST(TkoFont, AssignToAPlatformFontRoundsTheHeightHalfToEven) {
  struct Case {
    float Size;
    int32_t Height;
  } Cases[] = {
      {11, -11},
      {11.5f, -12},
      {12.5f, -12},
      {13.5f, -14},
      {12.4f, -12},
      {12.6f, -13},
      {0, 0},
      {-3, 3},
      {1e20f, std::numeric_limits<int32_t>::min()},  // beyond the range: the nearest value
      {std::numeric_limits<float>::quiet_NaN(), 0},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Size);
    TkoFont Font;
    Font.SetSize(C.Size);
    // The family is set after the size so that each case also checks the name is copied along with
    // the height.
    Font.SetFamily("DejaVu Sans");
    TkoPlatformFont Platform;
    Platform.Assign(Font);
    EXPECT_EQ(Platform.Height, C.Height);
    EXPECT_EQ(Platform.Name, "DejaVu Sans");
  }
}

// Regular, bold and italic map to platform style sets. Underline and strike-out have no such
// mapping, so Assign keeps whatever style set the target already had.
TEST(TkoFont, PlainStylesTravelBothWaysAndOthersLeaveTheTargetAlone) {
  const TkoPlatformFontStyles Marked{fsUnderline, fsStrikeOut};  // what the target had
  struct Case {
    TkoFontStyle Style;
    TkoPlatformFontStyles Platform;
  } Cases[] = {
      {TkoFontStyle::muFontRegular, {}},        {TkoFontStyle::muFontBold, {fsBold}},
      {TkoFontStyle::muFontItalic, {fsItalic}}, {TkoFontStyle::muFontBoldItalic, {fsBold, fsItalic}},
      {TkoFontStyle::muFontUnderline, Marked},  {TkoFontStyle::muFontStrikeout, Marked},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(TkoFontStyleNames[static_cast<size_t>(C.Style)]);
    TkoFont Font;
    Font.SetStyle(C.Style);
    TkoPlatformFont Platform;
    // Presetting the target with Marked lets the test tell an untouched style set from one that
    // was cleared to empty.
    Platform.Style = Marked;
    Platform.Assign(Font);
    EXPECT_EQ(Platform.Style, C.Platform);
  }
}

// The size is the magnitude of the height: -15 and 20 both give positive sizes. The most negative
// int32 becomes 2147483648, which a float holds exactly.
TEST(TkoFont, AssignFromAPlatformFontTakesNameSizeAndPlainStyles) {
  struct Case {
    int32_t Height;
    TkoPlatformFontStyles Styles;
    float Size;
    TkoFontStyle Style;
  } Cases[] = {
      {-15, {}, 15, TkoFontStyle::muFontRegular},
      {20, {fsBold}, 20, TkoFontStyle::muFontBold},
      {-9, {fsItalic}, 9, TkoFontStyle::muFontItalic},
      {-9, {fsBold, fsItalic}, 9, TkoFontStyle::muFontBoldItalic},
      // With underline or strike-out the style stays as it was (strike-out here).
      {-9, {fsBold, fsUnderline}, 9, TkoFontStyle::muFontStrikeout},
      {-9, {fsStrikeOut}, 9, TkoFontStyle::muFontStrikeout},
      {std::numeric_limits<int32_t>::min(), {}, 2147483648.f, TkoFontStyle::muFontRegular},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Height);
    TkoPlatformFont Platform;
    Platform.Name = "Arial";
    Platform.Height = C.Height;
    Platform.Style = C.Styles;
    TkoFont Font;
    // Presetting strike-out shows which platform styles keep the current style. Bold with
    // underline keeps strike-out instead of becoming bold.
    Font.SetStyle(TkoFontStyle::muFontStrikeout);
    TChangeCounter Changes;
    Font.OnChange = Changes.Handler();
    Font.Assign(Platform);
    EXPECT_EQ(Font.GetFamily(), "Arial");
    EXPECT_EQ(Font.GetSize(), C.Size);
    EXPECT_EQ(Font.GetStyle(), C.Style);
    // Whatever the case, Assign from a platform font notifies exactly once.
    EXPECT_EQ(Changes.Count, 1);
  }
}

}  // namespace
}  // namespace ko::test
