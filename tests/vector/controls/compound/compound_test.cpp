// SPDX-License-Identifier: MIT
// The compound rows on the default style in a scene in a fake window: their parts kept in
// step with the value whatever input moves it, OnChange coming from the editor, and their
// parts streaming with them.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/vector/controls/buttons/controls_test_support.h"
#include "tests/support/class_round_trip.h"
#include "tests/support/fake_event_loop.h"
#include "tests/support/fake_platform_services.h"
#include "vector/controls/boxes/popup_box.h"
#include "vector/controls/buttons/color_button.h"
#include "vector/controls/compound/compound_bars.h"
#include "vector/controls/compound/compound_editors.h"
#include "vector/controls/edit/number_box.h"
#include "vector/controls/edit/text_box.h"
#include "vector/controls/images/image_control.h"
#include "vector/controls/indicators/angle_button.h"
#include "vector/controls/memo/memo.h"
#include "vector/controls/text/label.h"
#include "vector/controls/tracks/custom_track.h"
#include "vector/core/base/unicode.h"
#include "vector/core/objects/class_registry.h"
#include "vector/core/objects/object_stream.h"
#include "vector/core/objects/wide_strings.h"
#include "vector/core/streams/stream_text.h"
#include "vector/core/values/bitmap.h"

namespace ko::controls_test {
namespace {

constexpr uint16_t VkReturn = 13, VkEnd = 35, VkRight = 39, VkBack = 8;

class Compound : public ControlsTest {
 protected:
  Compound() : Loop_(Clock) {}

  // A scene point on Part, at (X, Y) of its own.
  static TkoPoint On(TkoVisualObject& Part, float X, float Y) { return Part.LocalToAbsolute({X, Y}); }
  void ClickOn(TkoVisualObject& Part, float X, float Y) {
    const TkoPoint P = On(Part, X, Y);
    ClickAt(P.X, P.Y);
  }
  void Type(const std::string& Utf8) { Scene->TextInput(Utf8); }

  // The row written as text and read back into a fresh one.
  template <class T>
  TkoOwned<T> ThroughStream(T& Source) {
    const std::string Text = WriteTextComponentStream(WriteComponentRecord(Source));
    TkoOwned<T> Read(new T(nullptr));
    TkoObjectReader({}).ReadRoot(*Read, ReadTextComponentStream(Text));
    return Read;
  }

  static std::u16string Shown(const TkoCompoundTrackBar& Row) { return Row.GetValueLabel()->GetText(); }

  TkoFakeEventLoop Clock;
  TkoFakePlatformServices Services;

 private:
  TkoScopedEventLoop Loop_;
};

// Records each OnChange's Sender.
struct Senders {
  std::vector<TkoPersistent*> Seen;
  TkoNotifyEvent Event() {
    return TkoNotifyEvent([this](TkoPersistent* Sender) { Seen.push_back(Sender); });
  }
};

// --- the parts' places ---

TEST_F(Compound, ThePartsTakeTheirPlacesInTheRow) {
  // The caption takes 70 and 5 beside it on the left, a value label 50 on the right, the
  // editor what is left (a colour button 60); a knob is fitted square and centred; a button keeps its height.
  struct Case {
    const char* What;
    std::function<TkoVisualObject*()> Editor;
    TkoRect Expected;  // in the row, placed at (0, 100)
  };
  const Case Cases[] = {
      {"caption", [&] { return Add<TkoCompoundTextBox>(0, 100)->GetTextLabel(); }, {0, 0, 70, 21}},
      {"text box", [&] { return Add<TkoCompoundTextBox>(0, 100)->GetTextBox(); }, {75, 0, 200, 21}},
      {"track bar", [&] { return Add<TkoCompoundTrackBar>(0, 100)->GetTrackBar(); }, {75, 2, 150, 17}},
      {"its value label", [&] { return Add<TkoCompoundTrackBar>(0, 100)->GetValueLabel(); }, {155, 2, 200, 17}},
      {"angle knob", [&] { return Add<TkoCompoundAngleBar>(0, 100)->GetAngleButton(); }, {103, 0, 123, 20}},
      {"memo", [&] { return Add<TkoCompoundMemo>(0, 100)->GetMemo(); }, {75, 0, 200, 60}},
      {"colour button", [&] { return Add<TkoCompoundColorButton>(0, 100)->GetColorButton(); }, {75, 0, 135, 22}},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.What);
    TkoVisualObject* Part = C.Editor();
    const TkoPoint At = On(*Part, 0, 0);
    EXPECT_EQ((TkoRect{At.X, At.Y - 100, At.X + Part->GetWidth(), At.Y - 100 + Part->GetHeight()}), C.Expected);
  }
}

// --- the track bar row's label ---

TEST_F(Compound, TheTrackBarLabelShowsTheValueAsTheTrackSnapsIt) {
  struct Case {
    const char* What;
    float Frequency;
    int32_t Digits;
    const char16_t* Suffix;
    char16_t Separator;
    float Value;
    const char16_t* Expected;
  };
  const Case Cases[] = {
      {"two decimals by default", 0, 2, u"", u'.', 5, u"5.00"},
      {"no decimals, a suffix", 0, 0, u"%", u'.', 50, u"50%"},
      {"a whole step shows the snapped value (ties to even)", 5, 2, u"", u'.', 12.5f, u"10"},
      {"the user's decimal separator", 0, 2, u" px", u',', 2.5f, u"2,50 px"},
      {"a fractional step keeps decimals", 0.5f, 1, u"", u'.', 2.25f, u"2.0"},
      {"rounded to nothing, no sign", 0, 2, u"", u'.', -0.001f, u"0.00"},
      {"digits past the most are the most", 0, 1000, u"", u'.', 1, u"1.00000000000000000000"},
      {"negative digits are none", 0, -5, u"", u'.', 2.5f, u"2"},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.What);
    Services.DecimalSeparator = C.Separator;
    auto* Row = Add<TkoCompoundTrackBar>(0, 0);
    Row->GetTrackBar()->SetMin(-10);
    Row->GetTrackBar()->SetFrequency(C.Frequency);
    Row->SetDecimalDigits(C.Digits);
    Row->SetSuffix(C.Suffix);
    Row->SetValue(C.Value);
    EXPECT_EQ(Shown(*Row), C.Expected);
    TkoPersistent::Free(Row);
  }
}

TEST_F(Compound, TheTrackBarLabelFollowsEveryChangeOfTheValue) {
  auto* Row = Add<TkoCompoundTrackBar>(0, 0);
  TkoTrackBar* Track = Row->GetTrackBar();
  Row->SetDecimalDigits(0);
  Track->SetTracking(false);
  Senders Changes;
  Row->SetOnChange(Changes.Event());
  // 1. The Value setter shows at once.
  Row->SetValue(30);
  EXPECT_EQ(Shown(*Row), u"30");
  // 2. A click on the track jumps there: 80 % of the way.
  ClickOn(*Track, Track->GetWidth() * 0.8f, Track->GetHeight() / 2);
  EXPECT_EQ(Row->GetValue(), 80);
  EXPECT_EQ(Shown(*Row), u"80");
  // 3. A key steps it.
  EXPECT_EQ(Key(VkRight), 0);
  EXPECT_EQ(Shown(*Row), u"81");
  EXPECT_EQ(Key(VkEnd), 0);
  EXPECT_EQ(Shown(*Row), u"100");
  // 4. A thumb drag without Tracking holds OnChange back, not the label.
  Row->SetValue(0);
  Changes.Seen.clear();
  const TkoPoint Thumb = On(*Track, 6, Track->GetHeight() / 2);
  Press(Thumb.X, Thumb.Y);
  const TkoPoint Half = On(*Track, Track->GetWidth() / 2, Track->GetHeight() / 2);
  Drag(Half.X, Half.Y);
  EXPECT_EQ(Row->GetValue(), 50);
  EXPECT_EQ(Shown(*Row), u"50");
  EXPECT_TRUE(Changes.Seen.empty());
  Release(Half.X, Half.Y);
  EXPECT_EQ(Changes.Seen.size(), 1u);
  // 5. A lower Max pulls the value in quietly; the label still follows.
  Track->SetMax(40);
  EXPECT_EQ(Shown(*Row), u"40");
  // 6. A new Frequency shows whole numbers at once.
  Row->SetDecimalDigits(2);
  EXPECT_EQ(Shown(*Row), u"40.00");
  Track->SetFrequency(10);
  EXPECT_EQ(Shown(*Row), u"40");
}

TEST_F(Compound, SuffixAndDigitsSetToTheirValueChangeNothing) {
  auto* Row = Add<TkoCompoundTrackBar>(0, 0);
  Row->SetSuffix(u"%");
  Row->SetDecimalDigits(20);
  Row->GetValueLabel()->SetText(u"mark");
  Row->SetSuffix(u"%");
  Row->SetDecimalDigits(20);
  Row->SetDecimalDigits(21);  // kept at 20: no change
  EXPECT_EQ(Shown(*Row), u"mark");
  Row->SetSuffix(u" %");
  EXPECT_EQ(Shown(*Row), u"0.00000000000000000000 %");
}

// --- the angle bar ---

TEST_F(Compound, TheAngleBarLabelShowsWholeDegreesTruncatedAndFollowsADrag) {
  auto* Row = Add<TkoCompoundAngleBar>(0, 0);
  const struct {
    float Value;
    const char16_t* Expected;
  } Cases[] = {{-45.7f, u"-45\u00B0"}, {45.7f, u"45\u00B0"}, {-0.5f, u"0\u00B0"}, {359.9f, u"359\u00B0"}};
  for (const auto& C : Cases) {
    Row->SetValue(C.Value);
    EXPECT_EQ(Row->GetValueLabel()->GetText(), C.Expected) << C.Value;
  }
  // Dragged round the knob's centre with Tracking off: OnChange waits for the release, the
  // label does not.
  TkoAngleButton* Knob = Row->GetAngleButton();
  Knob->SetTracking(false);
  Row->SetValue(0);
  Senders Changes;
  Row->SetOnChange(Changes.Event());
  const float Cx = Knob->GetWidth() / 2, Cy = Knob->GetHeight() / 2;
  const TkoPoint Start = On(*Knob, Cx + 5, Cy), Up = On(*Knob, Cx, Cy - 5);
  Press(Start.X, Start.Y);
  Drag(Up.X, Up.Y);
  EXPECT_EQ(Row->GetValue(), 90);
  EXPECT_EQ(Row->GetValueLabel()->GetText(), u"90\u00B0");
  EXPECT_TRUE(Changes.Seen.empty());
  Release(Up.X, Up.Y);
  ASSERT_EQ(Changes.Seen.size(), 1u);
  EXPECT_EQ(Changes.Seen[0], Knob);
}

// --- every row: its editor changes it, and is the Sender ---

TEST_F(Compound, EachRowReportsItsEditorsChangesWithTheEditorAsSender) {
  const std::string Picture = ZENTARO_TEST_DATA "/pictures/png/gray8.png";
  struct Case {
    const char* What;
    std::function<TkoCompoundControl*()> Make;
    // Changes the value by input; answers the editor and whether the row's value is the editor's.
    std::function<std::pair<TkoPersistent*, bool>(TkoCompoundControl&)> Edit;
  };
  const Case Cases[] = {
      {"track bar", [&] { return Add<TkoCompoundTrackBar>(0, 0); },
       [&](TkoCompoundControl& C) {
         auto& Row = static_cast<TkoCompoundTrackBar&>(C);
         ClickOn(*Row.GetTrackBar(), Row.GetTrackBar()->GetWidth() / 4, 5);
         return std::pair<TkoPersistent*, bool>(Row.GetTrackBar(), Row.GetValue() == 25 && Shown(Row) == u"25.00");
       }},
      {"text box", [&] { return Add<TkoCompoundTextBox>(0, 0); },
       [&](TkoCompoundControl& C) {
         auto& Row = static_cast<TkoCompoundTextBox&>(C);
         ClickOn(*Row.GetTextBox(), 5, 5);
         Type("abc");
         Key(VkReturn);
         return std::pair<TkoPersistent*, bool>(Row.GetTextBox(), Row.GetValue() == u"abc");
       }},
      {"memo", [&] { return Add<TkoCompoundMemo>(0, 0); },
       [&](TkoCompoundControl& C) {
         auto& Row = static_cast<TkoCompoundMemo&>(C);
         ClickOn(*Row.GetMemo(), 5, 5);
         Type("x");
         return std::pair<TkoPersistent*, bool>(Row.GetMemo(), Row.GetValue() == u"x");
       }},
      {"number box", [&] { return Add<TkoCompoundNumberBox>(0, 0); },
       [&](TkoCompoundControl& C) {
         auto& Row = static_cast<TkoCompoundNumberBox&>(C);
         ClickOn(*Row.GetNumberBox(), 5, 5);
         Key(VkEnd);
         Key(VkBack);
         Type("7");
         Key(VkReturn);
         return std::pair<TkoPersistent*, bool>(Row.GetNumberBox(), Row.GetValue() == 7);
       }},
      {"popup box",
       [&] {
         auto* Row = Add<TkoCompoundPopupBox>(0, 0);
         for (const char16_t* Item : {u"One", u"Two"}) Row->GetPopupBox()->GetItems()->Add(Item);
         return Row;
       },
       [&](TkoCompoundControl& C) {
         auto& Row = static_cast<TkoCompoundPopupBox&>(C);
         ClickOn(*Row.GetPopupBox(), 5, 5);
         Services.Menus.back()->Choose(u"Two");
         return std::pair<TkoPersistent*, bool>(Row.GetPopupBox(), Row.GetValue() == 1);
       }},
      {"colour button", [&] { return Add<TkoCompoundColorButton>(0, 0); },
       [&](TkoCompoundControl& C) {
         auto& Row = static_cast<TkoCompoundColorButton&>(C);
         Services.ColorAnswer = true;
         Services.Color = 0xFF3D8BF2;
         ClickOn(*Row.GetColorButton(), 5, 5);
         return std::pair<TkoPersistent*, bool>(
             Row.GetColorButton(), Row.GetValue() == Row.GetColorButton()->GetColor() && Row.GetValue() != "#FF000000");
       }},
      {"image", [&] { return Add<TkoCompoundImage>(0, 0); },
       [&](TkoCompoundControl& C) {
         auto& Row = static_cast<TkoCompoundImage&>(C);
         Services.OpenFiles = {Picture};
         ClickOn(*Row.GetImage(), 5, 5);
         return std::pair<TkoPersistent*, bool>(Row.GetImage(), Row.GetImage()->GetBitmap()->GetWidth() > 0);
       }},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.What);
    TkoCompoundControl* Row = C.Make();
    Senders Changes;
    Row->SetOnChange(Changes.Event());
    const auto [Editor, InStep] = C.Edit(*Row);
    EXPECT_TRUE(InStep);
    ASSERT_FALSE(Changes.Seen.empty());
    EXPECT_EQ(Changes.Seen.back(), Editor);
    TkoPersistent::Free(Row);
  }
}

// --- streaming ---

TEST_F(Compound, EveryRowRoundTripsItsPublishedProperties) {
  int Rows = 0;
  for (const auto& [Category, Class] : CategoryRegistry()) {
    if (Category != "Compound") continue;
    SCOPED_TRACE(Class->Name);
    ExpectPublishedPropertiesRoundTrip(*Class);
    ++Rows;
  }
  EXPECT_EQ(Rows, 8);
}

TEST_F(Compound, ARowKeepsItsPartsThroughAStream) {
  // 1. A track bar row: caption, range, value, suffix and digits.
  auto* Track = Add<TkoCompoundTrackBar>(0, 0);
  Track->GetTextLabel()->SetText(u"Radius");
  Track->GetTrackBar()->SetMax(400);
  Track->SetValue(250.5f);
  Track->SetSuffix(u" px");
  Track->SetDecimalDigits(1);
  const TkoOwned<TkoCompoundTrackBar> ReadTrack = ThroughStream(*Track);
  EXPECT_EQ(ReadTrack->GetTextLabel()->GetText(), u"Radius");
  EXPECT_EQ(ReadTrack->GetTrackBar()->GetMax(), 400);
  EXPECT_EQ(ReadTrack->GetValue(), 250.5f);
  EXPECT_EQ(ReadTrack->GetSuffix(), u" px");
  EXPECT_EQ(Shown(*ReadTrack), u"250.5 px");
  EXPECT_EQ(ReadTrack->GetTrackBar()->GetName(), "TrackBar");
  EXPECT_EQ(ReadTrack->GetChildrenCount(), Track->GetChildrenCount()) << "the parts are not read as children";
  // 2. A number box row whose value lies past the box's default Max: the value is read
  // before Max, and kept.
  auto* Number = Add<TkoCompoundNumberBox>(0, 30);
  Number->GetNumberBox()->SetMax(100);
  Number->SetValue(50);
  EXPECT_EQ(ThroughStream(*Number)->GetValue(), 50);
  // 3. A popup box row: its items and its choice.
  auto* Popup = Add<TkoCompoundPopupBox>(0, 60);
  for (const char16_t* Item : {u"One", u"Two", u"Three"}) Popup->GetPopupBox()->GetItems()->Add(Item);
  Popup->SetValue(2);
  const TkoOwned<TkoCompoundPopupBox> ReadPopup = ThroughStream(*Popup);
  EXPECT_EQ(ReadPopup->GetValue(), 2);
  EXPECT_EQ(ReadPopup->GetPopupBox()->GetText(), u"Three");
  // 4. The angle, the colour and the texts.
  auto* Angle = Add<TkoCompoundAngleBar>(0, 90);
  Angle->SetValue(-30);
  EXPECT_EQ(ThroughStream(*Angle)->GetValueLabel()->GetText(), u"-30\u00B0");
  auto* Color = Add<TkoCompoundColorButton>(0, 120);
  Color->SetValue("#FF102030");
  EXPECT_EQ(ThroughStream(*Color)->GetValue(), "#FF102030");
  auto* Memo = Add<TkoCompoundMemo>(0, 150);
  Memo->SetValue(u"two\r\nlines");
  EXPECT_EQ(ThroughStream(*Memo)->GetValue(), u"two\r\nlines");
}

TEST_F(Compound, AStreamAsksForAtMostTwentyDecimalsAndCannotSetTheLabelsText) {
  auto* Row = Add<TkoCompoundTrackBar>(0, 0);
  TkoObjectReader({}).ReadRoot(*Row, ReadTextComponentStream("object TkoCompoundTrackBar\n"
                                                             "  ValueLabel.Text = 'forged'\n"
                                                             "  DecimalDigits = 2147483647\n"
                                                             "end\n"));
  EXPECT_EQ(Row->GetDecimalDigits(), 20);
  EXPECT_EQ(Shown(*Row), u"0.00000000000000000000");
}

TEST_F(Compound, AFreshRowWritesNothingOfItsParts) {
  TkoOwned<TkoCompoundTrackBar> Row(new TkoCompoundTrackBar(nullptr));
  const TkoStreamComponent Record = WriteComponentRecord(*Row);
  EXPECT_TRUE(Record.Properties.empty()) << Record.Properties.front().Name;
  EXPECT_TRUE(Record.Children.empty());
  // A caption emptied, though the label's own default is empty, is written.
  Row->GetTextLabel()->SetText(u"");
  const TkoStreamComponent Emptied = WriteComponentRecord(*Row);
  ASSERT_EQ(Emptied.Properties.size(), 1u);
  EXPECT_EQ(Emptied.Properties[0].Name, "TextLabel.Text");
}

}  // namespace
}  // namespace ko::controls_test
