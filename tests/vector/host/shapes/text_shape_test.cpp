// SPDX-License-Identifier: MIT
// TkoText: auto size, stretch and word wrap against the recording canvas's fixed metrics
// (each character half the font size wide, a line the font size high) and against the
// measured extents of real fonts through the Cairo back end; alignment and colour by
// pixel probes; the bound value and the round trip through streams.
#include "vector/host/shapes/text_shape.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/vector/host/shapes/shapes_test_support.h"
#include "tests/vector/host/shapes/stream_round_trip.h"
#include "vector/core/values/font.h"
#include "vector/core/objects/object_stream.h"

namespace ko {
namespace {

using shapes_test::AlphaOf;
using shapes_test::TPixelScene;
using shapes_test::TRecordingScene;
using Texts = std::vector<std::string>;

// The bounds of the pixels with any alpha; Right and Bottom exclusive, all 0 for none.
struct TInk {
  int Left = 0, Top = 0, Right = 0, Bottom = 0;
  bool Any() const { return Right > Left; }
};
TInk InkOf(TPixelScene& Scene) {
  TInk Ink{Scene.Target.GetWidth(), Scene.Target.GetHeight(), 0, 0};
  for (int Y = 0; Y < Scene.Target.GetHeight(); ++Y)
    for (int X = 0; X < Scene.Target.GetWidth(); ++X) {
      if (AlphaOf(Scene.Pixel(X, Y)) == 0) continue;
      Ink.Left = std::min(Ink.Left, X);
      Ink.Top = std::min(Ink.Top, Y);
      Ink.Right = std::max(Ink.Right, X + 1);
      Ink.Bottom = std::max(Ink.Bottom, Y + 1);
    }
  return Ink.Right > 0 ? Ink : TInk{};
}

TkoText* NewText(TRecordingScene& Scene, const std::u16string& Text, float Width, float Height) {
  auto* T = Scene.Add<TkoText>(0, 0, Width, Height);
  T->GetFont()->SetSize(10);
  T->SetText(Text);
  return T;
}

// --- auto size with fixed metrics ---

TEST(TkoText, AutoSizeFitsOnlyWhatWrapAndVerticalAlignmentLeaveFree) {
  // "Hello" at size 10 measures 25 x 10.
  struct Case {
    const char* Name;
    bool WordWrap;
    TkoTextAlign Vert;
    float Width, Height;
  };
  const Case Cases[] = {
      {"one line, centred: the width only, plus half the font size", false, TkoTextAlign::muTextAlignCenter, 30, 40},
      {"one line, near: the height too", false, TkoTextAlign::muTextAlignNear, 30, 10},
      {"one line, far: the height too", false, TkoTextAlign::muTextAlignFar, 30, 10},
      {"wrapped, near: the height only", true, TkoTextAlign::muTextAlignNear, 80, 10},
      {"wrapped, centred: nothing", true, TkoTextAlign::muTextAlignCenter, 80, 40},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    TRecordingScene Scene;
    TkoText* T = NewText(Scene, u"Hello", 80, 40);
    T->SetWordWrap(C.WordWrap);
    T->SetVertTextAlign(C.Vert);
    T->SetAutoSize(true);
    EXPECT_EQ(T->GetWidth(), C.Width);
    EXPECT_EQ(T->GetHeight(), C.Height);
  }
}

TEST(TkoText, AutoSizeMeasuresFromTheTopLeftWithTheOwnFont) {
  TRecordingScene Scene;
  TkoText* T = NewText(Scene, u"Hi", 80, 40);
  T->GetFont()->SetFamily("DejaVu Sans");
  T->SetWordWrap(false);
  Scene.Recorder.Calls.clear();
  T->SetAutoSize(true);
  const TkoRecordedCall& Measure = Scene.Call("MeasureText");
  EXPECT_EQ(Measure.Args, "(0,0,1000,1000),(0,0,1000,1000),\"Hi\",false,muTextAlignNear,muTextAlignNear");
  EXPECT_EQ(Measure.State.Font.Family, "DejaVu Sans");
  EXPECT_EQ(Measure.State.Font.Size, 10);

  TkoText* Wrapped = NewText(Scene, u"Hi", 80, 40);
  Scene.Recorder.Calls.clear();
  Wrapped->SetAutoSize(true);
  EXPECT_EQ(Scene.Call("MeasureText").Args, "(0,0,80,1000),(0,0,80,1000),\"Hi\",true,muTextAlignNear,muTextAlignNear")
      << "a wrapped text is measured in its own width";
}

TEST(TkoText, AutoSizeRefitsOnTextFontAndRealignButNotOnWordWrap) {
  TRecordingScene Scene;
  TkoText* T = NewText(Scene, u"Hello", 80, 40);
  T->SetWordWrap(false);
  T->SetAutoSize(true);
  ASSERT_EQ(T->GetWidth(), 30);  // 5 x 5 + 5

  // 1. New text: 8 x 5 + 5.
  T->SetText(u"Hello!!!");
  EXPECT_EQ(T->GetWidth(), 45);
  // 2. A larger font: 8 x 10 + 10.
  T->GetFont()->SetSize(20);
  EXPECT_EQ(T->GetWidth(), 90);
  // 3. Word wrap repaints but keeps the size...
  Scene.Host->UpdateRects.clear();
  T->SetVertTextAlign(TkoTextAlign::muTextAlignNear);
  T->SetWordWrap(true);
  EXPECT_FALSE(Scene.Host->UpdateRects.empty());
  EXPECT_EQ(T->GetWidth(), 90);
  EXPECT_EQ(T->GetHeight(), 40);
  // 4. ...until the next realign: wrapped, the width stays and the height fits.
  T->Realign();
  EXPECT_EQ(T->GetWidth(), 90);
  EXPECT_EQ(T->GetHeight(), 20);
}

TEST(TkoText, AutoSizeChangesNothingWithoutACanvasOrWithoutText) {
  TkoOwned<TkoText> Alone(new TkoText(nullptr));
  Alone->SetSizeNoUpdate(80, 40);
  Alone->SetText(u"Hello");
  Alone->SetWordWrap(false);
  Alone->SetAutoSize(true);
  EXPECT_EQ(Alone->GetWidth(), 80);

  TRecordingScene Scene;
  TkoText* Empty = NewText(Scene, u"", 80, 40);
  Empty->SetWordWrap(false);
  Empty->SetAutoSize(true);
  EXPECT_EQ(Empty->GetWidth(), 80);
}

TEST(TkoText, StretchSwitchesAutoSizeOffButNotTheOtherWayRound) {
  TRecordingScene Scene;
  TkoText* T = NewText(Scene, u"Hello", 80, 40);
  T->SetAutoSize(true);
  T->SetStretch(true);
  EXPECT_FALSE(T->GetAutoSize());
  T->SetAutoSize(true);
  EXPECT_TRUE(T->GetStretch());
  EXPECT_TRUE(T->GetAutoSize());
}

TEST(TkoText, AFittedTextRealignsItsParent) {
  TRecordingScene Scene;
  auto* Parent = Scene.Add<TkoVisualObject>(0, 0, 200, 100);
  auto* Client = new TkoVisualObject(nullptr);
  Client->SetParent(Parent);
  Client->SetAlign(TkoAlign::maClient);
  auto* T = new TkoText(nullptr);
  T->SetParent(Parent);
  T->GetFont()->SetSize(10);
  T->SetText(u"Hello");
  T->SetWordWrap(false);
  // The client child has drifted; the text's fit lays the parent out again.
  Client->SetSizeNoUpdate(10, 10);
  T->SetAutoSize(true);
  EXPECT_EQ(Client->GetWidth(), 200);
  EXPECT_EQ(Client->GetHeight(), 100);
}

// --- painting with fixed metrics ---

TEST(TkoText, PaintsTheTextInItsRectangleWithFillAsItsColour) {
  TRecordingScene Scene;
  TkoText* T = NewText(Scene, u"Hi", 80, 40);
  T->SetHorzTextAlign(TkoTextAlign::muTextAlignFar);
  T->SetVertTextAlign(TkoTextAlign::muTextAlignNear);
  Scene.Paint(*T);
  const TkoRecordedCall& Fill = Scene.Call("FillText");
  EXPECT_EQ(Fill.Args, "(0,0,80,40),(0,0,80,40),\"Hi\",true,1,muTextAlignFar,muTextAlignNear");
  EXPECT_EQ(Fill.State.Fill, (TkoRecordedBrush{TkoBrushStyle::muBrushSolid, 0xFF000000}));
  EXPECT_EQ(Fill.State.Stroke.Style, TkoBrushStyle::muBrushNone);
  EXPECT_EQ(Fill.State.Font.Size, 10);
}

TEST(TkoText, StretchScalesTheMeasuredTextOntoTheObject) {
  TRecordingScene Scene;
  auto* T = Scene.Add<TkoText>(0, 0, 200, 50);
  T->SetText(u"AB");  // the default font size 11: 11 x 11
  T->SetStretch(true);
  Scene.Paint(*T);
  const TkoRecordedCall* Multiply = nullptr;
  for (const TkoRecordedCall& C : Scene.Recorder.Calls)
    if (C.Name == "MultiplyMatrix") Multiply = &C;
  ASSERT_NE(Multiply, nullptr);
  // 200 / 11 and 50 / 11.
  EXPECT_EQ(Multiply->Args, "[18.182,0,0;0,4.545,0;0,0,1]");
  // The measured box at the origin, grown by 11 / 3 for the glyphs, never wrapped.
  EXPECT_EQ(Scene.Call("MeasureText").Args,
            "(0,0,1000,1000),(0,0,1000,1000),\"AB\",false,muTextAlignCenter,muTextAlignCenter");
  EXPECT_EQ(Scene.Call("FillText").Args,
            "(-3.667,-3.667,14.667,14.667),(-3.667,-3.667,14.667,14.667),\"AB\",false,1,muTextAlignCenter,"
            "muTextAlignCenter");
}

TEST(TkoText, AnEmptyStretchedTextLeavesTheMatrixUnscaled) {
  TRecordingScene Scene;
  auto* T = Scene.Add<TkoText>(0, 0, 200, 50);
  T->SetStretch(true);
  Scene.Paint(*T);
  EXPECT_EQ(Scene.Call("MultiplyMatrix").Args, "[1,0,0;0,1,0;0,0,1]");
}

TEST(TkoText, ChangesRepaintAndTheLookChangesMarkTheEffectPicture) {
  TRecordingScene Scene;
  auto* T = Scene.Add<TkoText>(10, 10, 40, 20);
  struct Case {
    const char* Name;
    void (*Change)(TkoText&);
  };
  const Case Cases[] = {
      {"text", [](TkoText& X) { X.SetText(u"new"); }},
      {"font", [](TkoText& X) { X.GetFont()->SetSize(30); }},
      {"horizontal alignment", [](TkoText& X) { X.SetHorzTextAlign(TkoTextAlign::muTextAlignNear); }},
      {"vertical alignment", [](TkoText& X) { X.SetVertTextAlign(TkoTextAlign::muTextAlignFar); }},
      {"word wrap", [](TkoText& X) { X.SetWordWrap(false); }},
      {"stretch", [](TkoText& X) { X.SetStretch(true); }},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    Scene.Host->UpdateRects.clear();
    C.Change(*T);
    EXPECT_EQ(Scene.Host->UpdateRects, (std::vector<TkoRect>{{10, 10, 50, 30}}));
  }
}

// --- the bound value and streams ---

TEST(TkoText, BindsItsTextAsTheValue) {
  TkoOwned<TkoText> T(new TkoText(nullptr));
  T->SetData(TkoVariant(std::u16string(u"caption")));
  EXPECT_EQ(T->GetText(), u"caption");
  EXPECT_EQ(T->GetData(), TkoVariant(std::u16string(u"caption")));
  T->SetData(TkoVariant(int64_t{42}));
  EXPECT_EQ(T->GetText(), u"42");
  T->SetData(TkoVariant(2.5));
  EXPECT_EQ(T->GetText(), u"2.5");
  T->SetData(TkoVariant(true));
  EXPECT_EQ(T->GetText(), u"True");
}

TEST(TkoText, AFreshTextWritesNothingAndAChangedOneReadsBack) {
  TkoOwned<TkoText> Fresh(new TkoText(nullptr));
  EXPECT_TRUE(WriteComponentRecord(*Fresh).Properties.empty()) << "black fill and no stroke are the defaults";

  // Stretch switches AutoSize off, so the two are checked apart.
  TkoOwned<TkoText> Sized(new TkoText(nullptr));
  Sized->SetAutoSize(true);
  Sized->GetFill()->SetColor("#FF123456");
  Sized->GetFont()->SetSize(14);
  Sized->SetHorzTextAlign(TkoTextAlign::muTextAlignFar);
  Sized->SetVertTextAlign(TkoTextAlign::muTextAlignNear);
  Sized->SetText(u"\u00E9t\u00E9");
  Sized->SetWordWrap(false);
  shapes_test::ExpectStreamRoundTrip(*Sized);

  TkoOwned<TkoText> Stretched(new TkoText(nullptr));
  Stretched->SetStretch(true);
  Stretched->SetText(u"x");
  shapes_test::ExpectStreamRoundTrip(*Stretched);
}

// --- real fonts ---

class TkoTextPixels : public ::testing::Test {
 protected:
  // A text of the pinned DejaVu family, size 12, in Fill's colour.
  TkoText* AddText(TPixelScene& Scene, const std::u16string& Text, float Width, float Height) {
    auto* T = Scene.Add<TkoText>(0, 0, Width, Height);
    T->GetFont()->SetFamily("DejaVu Sans");
    T->GetFont()->SetSize(12);
    T->SetText(Text);
    return T;
  }
  // The canvas's own measure of Text in R with the text's font, from the top-left.
  static TkoRect Measured(TPixelScene& Scene, TkoText& T, TkoRect R, bool WordWrap) {
    Scene.Canvas->GetFont()->Assign(*T.GetFont());
    Scene.Canvas->MeasureText(R, R, T.GetText(), WordWrap, TkoTextAlign::muTextAlignNear,
                              TkoTextAlign::muTextAlignNear);
    return R;
  }
};

TEST_F(TkoTextPixels, AutoSizeTakesTheMeasuredExtentOfTheFont) {
  TPixelScene Scene(300, 100);
  TkoText* T = AddText(Scene, u"Measured text", 200, 60);
  T->SetWordWrap(false);
  T->SetVertTextAlign(TkoTextAlign::muTextAlignNear);
  const TkoRect Extent = Measured(Scene, *T, {0, 0, 1000, 1000}, false);
  ASSERT_GT(Extent.Right, 40);
  T->SetAutoSize(true);
  EXPECT_FLOAT_EQ(T->GetWidth(), Extent.Right + 6);
  EXPECT_FLOAT_EQ(T->GetHeight(), Extent.Bottom);

  // The painted glyphs lie inside the fitted object.
  Scene.Paint(*T);
  const TInk Ink = InkOf(Scene);
  ASSERT_TRUE(Ink.Any());
  EXPECT_LE(Ink.Right, T->GetWidth() + 1);
  EXPECT_LE(Ink.Bottom, T->GetHeight() + 1);
}

TEST_F(TkoTextPixels, AWrappedAutoSizedTextGrowsDownByItsLines) {
  TPixelScene Scene(100, 200);
  TkoText* T = AddText(Scene, u"one two three four five six", 60, 20);
  T->SetVertTextAlign(TkoTextAlign::muTextAlignNear);
  const TkoRect OneLine = Measured(Scene, *T, {0, 0, 1000, 1000}, false);
  const TkoRect Wrapped = Measured(Scene, *T, {0, 0, 60, 1000}, true);
  ASSERT_GT(Wrapped.Bottom, 2 * OneLine.Bottom) << "the words take three lines or more at 60 units";
  T->SetAutoSize(true);
  EXPECT_EQ(T->GetWidth(), 60);
  EXPECT_FLOAT_EQ(T->GetHeight(), Wrapped.Bottom);
  Scene.Paint(*T);
  const TInk Ink = InkOf(Scene);
  EXPECT_LE(Ink.Right, 61);
  EXPECT_GT(Ink.Bottom, OneLine.Bottom + 1) << "painted on more than one line";
}

TEST_F(TkoTextPixels, AlignmentPlacesTheTextAtTheNearCentreOrFarSide) {
  struct Case {
    const char* Name;
    TkoTextAlign Horz, Vert;
    bool Left, Right, Top, Bottom;  // the ink reaches near that side
  };
  const Case Cases[] = {
      {"near, near", TkoTextAlign::muTextAlignNear, TkoTextAlign::muTextAlignNear, true, false, true, false},
      {"far, far", TkoTextAlign::muTextAlignFar, TkoTextAlign::muTextAlignFar, false, true, false, true},
      {"centre, centre", TkoTextAlign::muTextAlignCenter, TkoTextAlign::muTextAlignCenter, false, false, false, false},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    TPixelScene Scene(120, 80);
    TkoText* T = AddText(Scene, u"XX", 120, 80);
    T->SetHorzTextAlign(C.Horz);
    T->SetVertTextAlign(C.Vert);
    Scene.Paint(*T);
    const TInk Ink = InkOf(Scene);
    ASSERT_TRUE(Ink.Any());
    EXPECT_EQ(Ink.Left < 10, C.Left) << Ink.Left;
    EXPECT_EQ(Ink.Right > 110, C.Right) << Ink.Right;
    EXPECT_EQ(Ink.Top < 10, C.Top) << Ink.Top;
    EXPECT_EQ(Ink.Bottom > 70, C.Bottom) << Ink.Bottom;
    if (C.Horz == TkoTextAlign::muTextAlignCenter) {
      EXPECT_NEAR((Ink.Left + Ink.Right) / 2.0, 60, 3);
    }
    if (C.Vert == TkoTextAlign::muTextAlignCenter) {
      EXPECT_NEAR((Ink.Top + Ink.Bottom) / 2.0, 40, 5);
    }
  }
}

TEST_F(TkoTextPixels, WordWrapBreaksALongTextIntoLinesWithinTheWidth) {
  for (const bool Wrap : {true, false}) {
    SCOPED_TRACE(Wrap ? "wrapped" : "one line");
    TPixelScene Scene(200, 100);
    TkoText* T = AddText(Scene, u"alpha beta gamma delta", 60, 100);
    T->SetWordWrap(Wrap);
    T->SetHorzTextAlign(TkoTextAlign::muTextAlignNear);
    Scene.Paint(*T);
    const TInk Ink = InkOf(Scene);
    ASSERT_TRUE(Ink.Any());
    if (Wrap) {
      EXPECT_LE(Ink.Right, 61);
      EXPECT_GT(Ink.Bottom - Ink.Top, 30) << "three lines or more";
    } else {
      EXPECT_GT(Ink.Right, 100) << "one line runs past the object's width";
      EXPECT_LT(Ink.Bottom - Ink.Top, 16);
    }
  }
}

TEST_F(TkoTextPixels, TheFillColourColoursTheGlyphs) {
  TPixelScene Scene(60, 30);
  TkoText* T = AddText(Scene, u"\u2588", 60, 30);  // a full block: solid ink at its centre
  T->GetFill()->SetColor("#FFFF0000");
  Scene.Paint(*T);
  const TInk Ink = InkOf(Scene);
  ASSERT_TRUE(Ink.Any());
  EXPECT_TRUE(shapes_test::PixelNear(Scene.Pixel((Ink.Left + Ink.Right) / 2, (Ink.Top + Ink.Bottom) / 2), 0xFFFF0000u));
}

TEST_F(TkoTextPixels, AStretchedTextFillsTheObjectBothWays) {
  // An object of the measured box's proportions, four times as large, so the stretch
  // scales both ways alike.
  TPixelScene Scene(160, 100);
  auto* T = AddText(Scene, u"AB", 1, 1);
  const TkoRect Box = Measured(Scene, *T, {0, 0, 1000, 1000}, false);
  const float W = 4 * RectWidth(Box), H = 4 * RectHeight(Box);
  ASSERT_LT(W, 150);
  ASSERT_LT(H, 90);
  T->SetSizeNoUpdate(W, H);
  T->GetPosition()->SetPoint({5, 5});
  T->SetStretch(true);
  Scene.Paint(*T);
  const TInk Ink = InkOf(Scene);
  ASSERT_TRUE(Ink.Any());
  // The glyphs cover most of the object: their ink lies a little inside the logical box
  // and its margins of a sixth of the font size at each end.
  const float Margins = 4 * 2 * 12 / 6.f;
  EXPECT_GE(Ink.Left, 5);
  EXPECT_LE(Ink.Right, 5 + W + 1);
  EXPECT_GT(Ink.Right - Ink.Left, 0.8 * (W - Margins));
  EXPECT_GT(Ink.Bottom - Ink.Top, 0.5 * H);
  EXPECT_GT(Ink.Bottom, 5 + 0.6 * H);
}

TEST_F(TkoTextPixels, UnevenlyScaledTextStaysInsideItsBox) {
  // A stretched text in a tall, narrow box, and a plain text under 3 x 1 and 1 x 3: the
  // glyphs are laid out as at scale 1 and stretched with the box, so the ink stays in the
  // object's rectangle on the scene and still covers a good part of it.
  struct TCase {
    const char* Name;
    float Width, Height, ScaleX, ScaleY;
    bool Stretch;
  };
  const TCase Cases[] = {
      {"stretched into a tall box", 40, 200, 1, 1, true},
      {"stretched into a wide box", 280, 30, 1, 1, true},
      {"scaled 3 x 1", 90, 40, 3, 1, false},
      {"scaled 1 x 3", 90, 40, 1, 3, false},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    TPixelScene Scene(320, 260);
    TkoText* T = AddText(Scene, u"Hamburg", C.Width, C.Height);
    T->GetPosition()->SetPoint({10, 10});
    T->GetScale()->SetPoint({C.ScaleX, C.ScaleY});
    T->SetStretch(C.Stretch);
    Scene.Paint(*T);
    const TInk Ink = InkOf(Scene);
    ASSERT_TRUE(Ink.Any());
    const float Right = 10 + C.ScaleX * C.Width, Bottom = 10 + C.ScaleY * C.Height;
    EXPECT_GE(Ink.Left, 9);
    EXPECT_GE(Ink.Top, 9);
    EXPECT_LE(Ink.Right, Right + 1);
    EXPECT_LE(Ink.Bottom, Bottom + 1);
    EXPECT_GT(Ink.Right - Ink.Left, 0.4 * (Right - 10));
    if (C.Stretch) {
      EXPECT_GT(Ink.Bottom - Ink.Top, 0.5 * (Bottom - 10));
    }
  }
}

}  // namespace
}  // namespace ko
