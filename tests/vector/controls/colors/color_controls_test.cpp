// SPDX-License-Identifier: MIT
// The hue strip, the colour square and the colour box linked as the designers link them,
// in a scene in a fake window: the setters' range and notifications, picking with the
// mouse, typed colours through square and strip and back, the links forgotten, and what
// they paint (pictures in build/screenshots/colors/).
#include <gtest/gtest.h>

#include <functional>
#include <limits>

#include "tests/support/class_round_trip.h"
#include "tests/vector/controls/buttons/controls_test_support.h"
#include "tests/vector/controls/colors/color_test_support.h"
#include "vector/controls/colors/color_box.h"
#include "vector/controls/colors/color_picker.h"
#include "vector/controls/colors/color_quad.h"
#include "vector/core/objects/class_registry.h"

namespace ko::controls_test {
namespace {

class ColorControlsTest : public ControlsTest {
 protected:
  // Strip, square and box side by side, linked: strip -> square -> box.
  void Build(float QuadSize = 100) {
    Picker = Add<TkoColorPicker>(10, 10, 20, 100);
    Quad = Add<TkoColorQuad>(50, 10, QuadSize, QuadSize);
    Box = Add<TkoColorBox>(200, 10, 40, 40);
    Picker->SetColorQuad(Quad);
    Quad->SetColorBox(Box);
    Quad->SetOnChange(TkoNotifyEvent([this](TkoPersistent*) { ++QuadChanges; }));
  }

  TkoColorPicker* Picker = nullptr;
  TkoColorQuad* Quad = nullptr;
  TkoColorBox* Box = nullptr;
  int QuadChanges = 0;
};

TEST_F(ColorControlsTest, EachClassIsRegisteredUnderColors) {
  for (const char* Name : {"TkoColorQuad", "TkoColorPicker", "TkoGradientEdit", "TkoColorBox"}) {
    SCOPED_TRACE(Name);
    const TkoClassInfo* Class = FindClass(Name);
    ASSERT_NE(Class, nullptr);
    bool InCategory = false;
    for (const auto& [Category, Registered] : CategoryRegistry())
      InCategory = InCategory || (Registered == Class && Category == "Colors");
    EXPECT_TRUE(InCategory);
    ExpectPublishedPropertiesRoundTrip(*Class);
  }
}

TEST_F(ColorControlsTest, SquareAndStripStartDraggableWithoutOutline) {
  Build();
  for (TkoShape* Shape : {static_cast<TkoShape*>(Quad), static_cast<TkoShape*>(Picker)}) {
    EXPECT_TRUE(Shape->GetAutoCapture());
    EXPECT_FLOAT_EQ(Shape->GetStrokeThickness(), 0);
  }
  const TkoOwned<TkoColorQuad> Fresh(new TkoColorQuad(nullptr));
  EXPECT_EQ(Fresh->GetColor(), 0x00000000u);  // hue, saturation, lightness and alpha 0
}

TEST_F(ColorControlsTest, QuadSettersHoldTheirValuesWithinZeroToOneAndReportChangesOnly) {
  Build();
  TkoColorQuad& Q = *Quad;
  const struct {
    const char* Name;
    std::function<void(float)> Set;
    std::function<float()> Get;
  } Values[] = {{"Hue", [&](float V) { Q.SetHue(V); }, [&] { return Q.GetHue(); }},
                {"Sat", [&](float V) { Q.SetSat(V); }, [&] { return Q.GetSat(); }},
                {"Lum", [&](float V) { Q.SetLum(V); }, [&] { return Q.GetLum(); }},
                {"Alpha", [&](float V) { Q.SetAlpha(V); }, [&] { return Q.GetAlpha(); }}};
  const struct {
    float Value;
    float Stored;
    int Changes;
  } Steps[] = {
      {1.5f, 1, 1}, {1.5f, 1, 0},  // the same again: held at 1 as before
      {1, 1, 0},    {0.25f, 0.25f, 1},
      {-1, 0, 1},   {std::numeric_limits<float>::quiet_NaN(), 0, 0},  // no number reads as 0
      {0, 0, 0},
  };
  for (const auto& V : Values) {
    SCOPED_TRACE(V.Name);
    for (const auto& S : Steps) {
      SCOPED_TRACE(S.Value);
      QuadChanges = 0;
      V.Set(S.Value);
      EXPECT_EQ(V.Get(), S.Stored);
      EXPECT_EQ(QuadChanges, S.Changes);
    }
  }
}

TEST_F(ColorControlsTest, QuadWritesItsColourWithRoundedAlphaIntoTheBox) {
  Build();
  // 1. Hue 0, saturation 1, lightness 0.5: red; alpha 0 so far.
  Quad->SetSat(1);
  Quad->SetLum(0.5f);
  EXPECT_EQ(ColorToText(Box->GetColor()), "#00FF0000");
  // 2. Alpha 0.5: 127.5 rounds to 128.
  Quad->SetAlpha(0.5f);
  EXPECT_EQ(ColorToText(Box->GetColor()), "#80FF0000");
  // 3. Hue 1/3: green, the alpha kept.
  Quad->SetHue(1.0f / 3);
  EXPECT_EQ(ColorToText(Box->GetColor()), "#8000FF00");
  EXPECT_EQ(Box->GetFill()->GetStyle(), TkoBrushStyle::muBrushSolid);
  EXPECT_EQ(Quad->GetColor(), Box->GetColor());
}

TEST_F(ColorControlsTest, ABoxSetToAColourFillsSolidWithIt) {
  Build();
  Box->GetFill()->SetStyle(TkoBrushStyle::muBrushGradient);
  Box->SetColor(0x40123456u);
  EXPECT_EQ(Box->GetFill()->GetStyle(), TkoBrushStyle::muBrushSolid);
  EXPECT_EQ(Box->GetColor(), 0x40123456u);
}

struct TPickCase {
  const char* Name;
  float Size, Stroke;
  TkoPoint Press, To;  // in the square
  float Sat, Lum;
};

TEST_F(ColorControlsTest, PressingAndDraggingInTheSquarePicksSaturationAndLightness) {
  const TPickCase Cases[] = {
      {"a click", 100, 0, {25, 75}, {25, 75}, 0.25f, 0.25f},
      {"a drag", 100, 0, {25, 75}, {80, 10}, 0.8f, 0.9f},
      {"a drag beyond the edges", 100, 0, {50, 50}, {-30, 140}, 0, 0},
      {"a drag beyond the other edges", 100, 0, {50, 50}, {130, -40}, 1, 1},
      // Within an outline of 10 the colours span 100 units from 10 to 110.
      {"inside an outline", 120, 10, {35, 85}, {35, 85}, 0.25f, 0.25f},
  };
  for (const TPickCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    Build(C.Size);
    Quad->SetStrokeThickness(C.Stroke);
    const TkoPoint At = Quad->GetPositionPoint();
    Press(At.X + C.Press.X, At.Y + C.Press.Y);
    Drag(At.X + (C.Press.X + C.To.X) / 2, At.Y + (C.Press.Y + C.To.Y) / 2);
    Release(At.X + C.To.X, At.Y + C.To.Y);
    EXPECT_FLOAT_EQ(Quad->GetSat(), C.Sat);
    EXPECT_FLOAT_EQ(Quad->GetLum(), C.Lum);
    EXPECT_EQ(Scene->GetCaptured(), nullptr);
    for (TkoVisualObject* O : {static_cast<TkoVisualObject*>(Picker), static_cast<TkoVisualObject*>(Quad),
                               static_cast<TkoVisualObject*>(Box)})
      TkoPersistent::Free(O);
  }
}

TEST_F(ColorControlsTest, OnlyALeftPressOnTheSquarePicks) {
  Build();
  Quad->SetSat(0.5f);
  Quad->SetLum(0.5f);
  // Moves with the left button held that began elsewhere, and a right click, pick nothing.
  Drag(75, 35);
  Press(75, 35, TkoMouseButton::mbRight);
  Release(75, 35, TkoMouseButton::mbRight);
  EXPECT_FLOAT_EQ(Quad->GetSat(), 0.5f);
  EXPECT_FLOAT_EQ(Quad->GetLum(), 0.5f);
}

TEST_F(ColorControlsTest, ASquareOrStripNoLargerThanItsOutlinePicksNothingAlongThatSide) {
  // 100 wide but 20 high with an outline of 10: no height is left for lightness.
  Build();
  Quad->SetHeight(20);
  Quad->SetStrokeThickness(10);
  Quad->SetSat(0.5f);
  Quad->SetLum(0.5f);
  ClickAt(50 + 35, 10 + 5);
  EXPECT_FLOAT_EQ(Quad->GetLum(), 0.5f);
  EXPECT_FLOAT_EQ(Quad->GetSat(), 0.3125f);  // (35 - 10) / (100 - 20)
  // The strip likewise: 20 high with an outline of 10 keeps its hue.
  Picker->SetHeight(20);
  Picker->SetStrokeThickness(10);
  Picker->SetHue(0.5f);
  ClickAt(20, 15);
  EXPECT_FLOAT_EQ(Picker->GetHue(), 0.5f);
  Window->Paint();  // and both paint without a picture
}

TEST_F(ColorControlsTest, DraggingAlongTheStripSetsTheHueOfStripAndSquare) {
  Build();
  Quad->SetSat(1);
  Quad->SetLum(0.5f);
  Quad->SetAlpha(1);
  Press(20, 20);
  Drag(20, 40);
  EXPECT_FLOAT_EQ(Picker->GetHue(), 0.3f);
  Release(20, 10 + 50);
  EXPECT_FLOAT_EQ(Picker->GetHue(), 0.5f);
  EXPECT_FLOAT_EQ(Quad->GetHue(), 0.5f);
  EXPECT_EQ(ColorToText(Box->GetColor()), "#FF00FFFF");
  // Beyond the strip's end the hue holds at 1.
  Press(20, 100);
  Release(20, 300);
  EXPECT_FLOAT_EQ(Picker->GetHue(), 1);
}

TEST_F(ColorControlsTest, SetColorMovesStripAndSquareAndTakesTheAlphaByte) {
  Build();
  // Green at alpha 0x80: hue 1/3, saturation 1, lightness 0.5.
  Picker->SetColor(0x8000FF00u);
  EXPECT_FLOAT_EQ(Picker->GetHue(), 1.0f / 3);
  EXPECT_FLOAT_EQ(Quad->GetHue(), 1.0f / 3);
  EXPECT_FLOAT_EQ(Quad->GetSat(), 1);
  EXPECT_FLOAT_EQ(Quad->GetLum(), 0.5f);
  EXPECT_FLOAT_EQ(Quad->GetAlpha(), 128.0f / 255);
  // Hue (through the strip), alpha, saturation, lightness: one change each.
  EXPECT_EQ(QuadChanges, 4);
  EXPECT_EQ(ColorToText(Box->GetColor()), "#8000FF00");
  EXPECT_EQ(Picker->GetColor(), 0x8000FF00u);
  // The same colour again changes nothing.
  QuadChanges = 0;
  Picker->SetColor(0x8000FF00u);
  EXPECT_EQ(QuadChanges, 0);
}

// Colours as typed into the designers' hex box, or as their R, G, B and A boxes pack them.
TEST_F(ColorControlsTest, TypedColoursComeBackThroughStripAndSquareUnchanged) {
  Build();
  const char* const Typed[] = {"#FF123456", "#80FEDCBA", "#00FFFFFF", "#FF808080", "#FF000000", "#FFFFFFFF",
                               "#7F010203", "#FFFF0000", "#FF00FF01", "#C71585",   "#01FEFFFE", "#FF0000FE",
                               "#FF7F7F80", "#FE2F4F4F", "#FF9ACD32", "#40F0F8FF", "#FF010000", "#FFFFFFFE"};
  for (const char* Text : Typed) {
    SCOPED_TRACE(Text);
    const TkoColor Color = TextToColor(Text);
    // 1. Typed into the box, handed to the strip, which moves the square, which writes the box.
    Box->SetColor(Color);
    Picker->SetColor(Box->GetColor());
    EXPECT_EQ(ColorToText(Box->GetColor()), ColorToText(Color));
    EXPECT_EQ(ColorToText(Picker->GetColor()), ColorToText(Color));
    // 2. What the square holds, through the strip again: nothing moves.
    const float H = Quad->GetHue(), S = Quad->GetSat(), L = Quad->GetLum(), A = Quad->GetAlpha();
    Picker->SetColor(Quad->GetColor());
    EXPECT_EQ(Quad->GetHue(), H);
    EXPECT_EQ(Quad->GetSat(), S);
    EXPECT_EQ(Quad->GetLum(), L);
    EXPECT_EQ(Quad->GetAlpha(), A);
  }
  // Every grey, every step of 17 in the RGB cube, at three alphas.
  const auto Byte = [](int V) { return static_cast<uint8_t>(V); };
  for (int V = 0; V < 256; ++V) {
    Picker->SetColor(ColorFromRGBA(Byte(V), Byte(V), Byte(V), Byte(V)));
    ASSERT_EQ(Box->GetColor(), ColorFromRGBA(Byte(V), Byte(V), Byte(V), Byte(V)));
  }
  for (int R = 0; R < 256; R += 17)
    for (int G = 0; G < 256; G += 17)
      for (int B = 0; B < 256; B += 17) {
        const TkoColor Color = ColorFromRGBA(Byte(R), Byte(G), Byte(B), Byte((R + G + B) % 3 * 127));
        Picker->SetColor(Color);
        ASSERT_EQ(ColorToText(Box->GetColor()), ColorToText(Color));
      }
}

TEST_F(ColorControlsTest, LinksAreForgottenWhenTheirTargetsGo) {
  Build();
  TkoPersistent::Free(Box);
  EXPECT_EQ(Quad->GetColorBox(), nullptr);
  Quad->SetHue(0.5f);  // writes to no box
  TkoPersistent::Free(Quad);
  EXPECT_EQ(Picker->GetColorQuad(), nullptr);
  Picker->SetColor(0xFF123456u);
  EXPECT_EQ(Picker->GetColor(), HSLToColor(Picker->GetHue(), 1, 0.5f));
}

TEST_F(ColorControlsTest, ASquareFreedByItsOwnChangeHandlerStopsThere) {
  Build();
  Quad->SetOnChange(TkoNotifyEvent([this](TkoPersistent*) { TkoPersistent::Free(Quad); }));
  Picker->SetColor(0x8000FF00u);
  EXPECT_EQ(Picker->GetColorQuad(), nullptr);
  EXPECT_FLOAT_EQ(Picker->GetHue(), 1.0f / 3);
}

TEST_F(ColorControlsTest, TheSquareTheStripAndTheBoxPaintTheirColours) {
  Build();
  Quad->SetSat(0.5f);
  Quad->SetLum(0.5f);
  Quad->SetAlpha(0.5f);
  Window->Paint();
  SavePicture(*Scene, "strip_square_box.png");
  // The square of hue 0 at (50, 10): column c, row r show HSL(0, c / 100, 1 - r / 100).
  // Saturation 0.9, lightness 0.9: m2 = 0.99, m1 = 0.81: (252, 207, 207).
  EXPECT_TRUE(NearColor(PixelAt(*Scene, 50 + 90, 10 + 10), 0xFFFCCFCFu));
  // Saturation 0, lightness 0.2: grey 51.
  EXPECT_TRUE(NearColor(PixelAt(*Scene, 50 + 0, 10 + 80), 0xFF333333u));
  // The marker at (50, 50) of the square, filled with HSL(0, 0.5, 0.5) = (191, 64, 64).
  EXPECT_TRUE(NearColor(PixelAt(*Scene, 50 + 50, 10 + 50), 0xFFBF4040u));
  // The strip (10, 10, 30, 110): row 50 of 100 is HSL(0.5, 0.9, 0.5) = (13, 242, 242); its
  // marker is at the top, where hue 0 is.
  EXPECT_TRUE(NearColor(PixelAt(*Scene, 20, 10 + 50), 0xFF0DF2F2u));
  EXPECT_TRUE(NearColor(PixelAt(*Scene, 19, 10), 0xFFF20D0Du));
  // The box (200, 10) shows red at half alpha over white and light grey squares:
  // 191 * 0.5 + 255 * 0.5 rounds to 223 over white, (191 + 211) / 2 = 201 over grey.
  EXPECT_TRUE(NearColor(PixelAt(*Scene, 200 + 5, 10 + 5), 0xFFDFA0A0u, 3));
  EXPECT_TRUE(NearColor(PixelAt(*Scene, 200 + 15, 10 + 5), 0xFFC98A8Au, 3));
}

TEST_F(ColorControlsTest, OnlyAHueChangeRedrawsTheSquare) {
  Build();
  Window->Paint();
  const uint32_t Before = PixelAt(*Scene, 50 + 90, 10 + 10);
  // A resize stretches the picture the square has.
  Quad->SetWidth(50);
  Quad->SetSat(0.9f);
  Window->Paint();
  EXPECT_TRUE(NearColor(PixelAt(*Scene, 50 + 45, 10 + 10), Before));
  Quad->SetHue(1.0f / 3);
  Window->Paint();
  EXPECT_TRUE(NearColor(PixelAt(*Scene, 50 + 45, 10 + 10), 0xFFCFFCCFu));
}

}  // namespace
}  // namespace ko::controls_test
