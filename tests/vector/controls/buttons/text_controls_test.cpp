// SPDX-License-Identifier: MIT
// Text controls, labels and panels on their styles: what reaches the "text" part, the
// colour of a "foreground" brush, translation, binding, a label's size, the status bar's
// grip and the selection highlight at design time.
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/vector/controls/buttons/controls_test_support.h"
#include "vector/controls/text/label.h"
#include "vector/controls/text/panel.h"
#include "vector/core/animation/animation.h"
#include "vector/core/controls/resources.h"
#include "vector/core/objects/translation.h"
#include "vector/core/objects/wide_strings.h"
#include "vector/core/values/bitmap.h"
#include "vector/core/values/font.h"
#include "vector/host/shapes/rectangles.h"
#include "vector/host/shapes/text_shape.h"

namespace ko::controls_test {
namespace {

using TextControls = ControlsTest;

TkoText* TextPartOf(TkoControl& Control) { return dynamic_cast<TkoText*>(Control.FindResource("text")); }

TEST_F(TextControls, TheTextPartShowsTextAlignmentAndFont) {
  auto* Label = Add<TkoLabel>(10, 10);
  Label->SetText(u"Hello");
  Label->SetTextAlign(TkoTextAlign::muTextAlignFar);
  Label->GetFont()->SetSize(16);
  TkoText* Part = TextPartOf(*Label);
  ASSERT_NE(Part, nullptr);
  EXPECT_EQ(Part->GetText(), u"Hello");
  EXPECT_EQ(Part->GetHorzTextAlign(), TkoTextAlign::muTextAlignFar);
  EXPECT_EQ(Part->GetVertTextAlign(), TkoTextAlign::muTextAlignCenter);
  EXPECT_EQ(Part->GetFont()->GetSize(), 16);
  // A fresh copy of the style gets the same.
  Label->SetResource("");
  Part = TextPartOf(*Label);
  ASSERT_NE(Part, nullptr);
  EXPECT_EQ(Part->GetText(), u"Hello");
  EXPECT_EQ(Part->GetHorzTextAlign(), TkoTextAlign::muTextAlignFar);
  EXPECT_EQ(Part->GetFont()->GetSize(), 16);
}

TEST_F(TextControls, WithoutATextPartTheTextIsKeptAndARootTextShowsItAlone) {
  UseStyleBook(*Scene, [](TkoObject& Book) {
    AddStyle<TkoRectangle>(Book, "plain");
    AddStyle<TkoText>(Book, "roottext")->SetHorzTextAlign(TkoTextAlign::muTextAlignNear);
  });
  auto* Plain = Add<TkoLabel>(10, 10);
  Plain->SetResource("plain");
  Window->Paint();
  Plain->SetText(u"kept");
  EXPECT_EQ(Plain->GetText(), u"kept");
  EXPECT_EQ(TextPartOf(*Plain), nullptr);
  EXPECT_FALSE(Window->Invalidated.empty());  // repainted, drawing nothing new

  auto* Rooted = Add<TkoLabel>(10, 40);
  Rooted->SetText(u"root");
  Rooted->SetTextAlign(TkoTextAlign::muTextAlignFar);
  Rooted->SetResource("roottext");
  auto* StyleRoot = dynamic_cast<TkoText*>(Rooted->AppliedStyle());
  ASSERT_NE(StyleRoot, nullptr);
  EXPECT_EQ(StyleRoot->GetText(), u"root");
  // Alignment and font go to a part named "text" only.
  EXPECT_EQ(StyleRoot->GetHorzTextAlign(), TkoTextAlign::muTextAlignNear);
}

TEST_F(TextControls, AForegroundBrushColoursTheText) {
  UseStyleBook(*Scene, [](TkoObject& Book) {
    auto* Style = AddStyle<TkoRectangle>(Book, "coloured");
    auto* Text = new TkoText(nullptr);
    Text->SetResourceName("text");
    Text->GetFill()->SetSolidColor(0xFF112233);
    Style->AddObject(Text);
    auto* Foreground = new TkoBrushObject(nullptr);
    Foreground->SetResourceName("foreground");
    Foreground->GetBrush()->SetSolidColor(0xFFF2A03D);
    Style->AddObject(Foreground);
    AddStyle<TkoRectangle>(Book, "uncoloured")->AddObject(Text->Clone(nullptr));
  });
  auto* Coloured = Add<TkoLabel>(10, 10);
  Coloured->SetResource("coloured");
  EXPECT_EQ(TextPartOf(*Coloured)->GetFill()->GetSolidColor(), 0xFFF2A03Du);
  auto* Uncoloured = Add<TkoLabel>(10, 40);
  Uncoloured->SetResource("uncoloured");
  EXPECT_EQ(TextPartOf(*Uncoloured)->GetFill()->GetSolidColor(), 0xFF112233u);
}

TEST_F(TextControls, ATranslatedCaptionKeepsItsSourceText) {
  TkoOwned<TkoWideStringList> Words = MakeWordList(u"Open=Öffnen\r\n");
  LoadTranslation(Words.get());
  auto* Label = Add<TkoLabel>(10, 10);
  Label->SetText(u"Open");
  auto* Value = Add<TkoValueLabel>(10, 40);
  Value->SetText(u"Open");
  EXPECT_EQ(TextPartOf(*Label)->GetShownText(), u"Öffnen");
  EXPECT_EQ(TextPartOf(*Value)->GetShownText(), u"Open");  // never translated
  // The source text stays for streams, bindings and the next language.
  EXPECT_EQ(Label->GetText(), u"Open");
  ClearTranslation();
  EXPECT_EQ(TextPartOf(*Label)->GetShownText(), u"Open");
  // While designing, the source text shows.
  LoadTranslation(Words.get());
  Scene->SetDesigningFlag(true);
  EXPECT_EQ(TextPartOf(*Label)->GetShownText(), u"Open");
}

TEST_F(TextControls, ABoundLabelFollowsItsSourceText) {
  auto* Source = Add<TkoLabel>(10, 10);
  auto* Bound = Add<TkoValueLabel>(10, 40);
  Source->SetText(u"first");
  Bound->SetBindingSource(Source);
  EXPECT_EQ(Bound->GetText(), u"first");
  Source->SetData(int64_t{42});
  EXPECT_EQ(Bound->GetText(), u"42");
  EXPECT_EQ(TextPartOf(*Bound)->GetText(), u"42");
}

TEST_F(TextControls, AnAutoSizedLabelTakesItsTextSizeWhenStyledOnly) {
  auto* Label = Add<TkoValueLabel>(10, 10, 300, 15);
  Label->SetText(u"A somewhat longer caption");
  Label->SetAutoSize(true);
  const float Fitted = Label->GetWidth();
  EXPECT_GT(Fitted, 60);
  EXPECT_LT(Fitted, 250);
  Label->SetText(u"Short");
  EXPECT_EQ(Label->GetWidth(), Fitted);
  Label->SetResource("");
  EXPECT_LT(Label->GetWidth(), Fitted);
}

TEST_F(TextControls, HidingTheSizeGripKeepsItInTheStatusBarInvisible) {
  UseStyleBook(*Scene, [](TkoObject& Book) {
    auto* Grip = new TkoRectangle(nullptr);
    Grip->SetResourceName("sizegrip");
    AddStyle<TkoRectangle>(Book, "statusbarstyle")->AddObject(Grip);
  });
  auto* Bar = Add<TkoStatusBar>(0, 0);
  auto* Grip = dynamic_cast<TkoVisualObject*>(Bar->FindResource("sizegrip"));
  ASSERT_NE(Grip, nullptr);
  EXPECT_TRUE(Grip->GetVisible());
  // At run time the grip is hit so the scene can resize the form from it.
  EXPECT_FALSE(Grip->GetLocked());
  EXPECT_TRUE(Grip->GetHitTest());
  Bar->SetShowSizeGrip(false);
  Grip = dynamic_cast<TkoVisualObject*>(Bar->FindResource("sizegrip"));
  ASSERT_NE(Grip, nullptr);
  EXPECT_FALSE(Grip->GetVisible());
}

TEST_F(TextControls, AStatusBarsGripResizesTheFormFromItsCorner) {
  auto* Bar = new TkoStatusBar(nullptr);
  Bar->SetParent(Root);  // aligned to the bottom of the 300 x 200 root
  Bar->ApplyResource();
  auto* Grip = dynamic_cast<TkoVisualObject*>(Bar->FindResource("sizegrip"));
  ASSERT_NE(Grip, nullptr);
  const TkoRect R = Grip->GetAbsoluteRect();
  EXPECT_EQ(R, (TkoRect{282, 182, 298, 198}));
  Press(290, 190);
  EXPECT_EQ(Window->FormResizes, 1);
  Release(290, 190);
  // Hidden, it resizes nothing.
  Bar->SetShowSizeGrip(false);
  Press(290, 190);
  EXPECT_EQ(Window->FormResizes, 1);
}

// The light pixels of the label's text on the dark bar in columns [Left, Right), rows [Top, Bottom).
int LightPixels(const TkoBitmap& Picture, int Left, int Top, int Right, int Bottom) {
  int Count = 0;
  for (int Y = std::max(Top, 0); Y < std::min(Bottom, Picture.GetHeight()); ++Y)
    for (int X = Left; X < Right; ++X) Count += (Picture.GetScanline(Y)[X] >> 8 & 0xFF) > 120;
  return Count;
}

// A message longer than its bar, over three lines: one line within the bar, cut with an
// ellipsis, the whole message its hint though the label takes no clicks.
TEST_F(TextControls, AStatusBarsLabelKeepsToOneLineCutWithAnEllipsisAndHintsTheWhole) {
  auto* Bar = new TkoStatusBar(nullptr);
  Bar->SetParent(Root);  // the bottom 22 of the 300 x 200 root
  Bar->ApplyResource();
  auto* Label = new TkoLabel(nullptr);
  Label->SetParent(Bar);
  Label->SetBounds(10, 2, 200, 18);
  Label->ApplyResource();
  const std::u16string Message =
      u"Cannot load the project look.mrvl:\nLine 34: item0: \"th\" is not a hexadecimal byte\nand more";
  Window->Paint();
  const int Above = LightPixels(Scene->GetBackBuffer(), 0, 0, 300, 178);
  Label->SetText(Message);
  Window->Paint();
  const TkoBitmap& Shown = Scene->GetBackBuffer();
  const int Top = 178 + 2, Bottom = Top + 18;
  EXPECT_GT(LightPixels(Shown, 10, Top, 210, Bottom), 100) << "the message shows";
  EXPECT_EQ(LightPixels(Shown, 0, 0, 300, 178), Above) << "nothing drawn above the bar";
  // The text ends with the three dots of an ellipsis: apart, and all on the baseline.
  int Right = 209;
  while (Right > 10 && LightPixels(Shown, Right, Top, Right + 1, Bottom) == 0) --Right;
  int InkTop = Bottom, InkBottom = Top, Dots = 0;
  bool InDot = false;
  for (int X = Right - 10; X <= Right; ++X) {
    const bool Ink = LightPixels(Shown, X, Top, X + 1, Bottom) > 0;
    Dots += Ink && !InDot;
    InDot = Ink;
    for (int Y = Top; Y < Bottom; ++Y)
      if (LightPixels(Shown, X, Y, X + 1, Y + 1)) {
        InkTop = std::min(InkTop, Y);
        InkBottom = std::max(InkBottom, Y);
      }
  }
  EXPECT_EQ(Dots, 3);
  EXPECT_LE(InkBottom - InkTop, 3) << "dots, not letters";
  EXPECT_GT(InkTop, (Top + Bottom) / 2) << "on the baseline";

  std::u16string Hint;
  TkoIntRect Rect{};
  ASSERT_TRUE(Scene->HintAt({100, 189}, Hint, Rect));
  EXPECT_EQ(Hint, Message);
  // A message that shows whole needs no hint; a label elsewhere keeps its lines.
  Label->SetText(u"Saved");
  Window->Paint();
  EXPECT_FALSE(Scene->HintAt({30, 189}, Hint, Rect));
  auto* Free = Add<TkoLabel>(10, 10, 200, 60);
  EXPECT_TRUE(TextPartOf(*Free)->GetWordWrap());
  EXPECT_FALSE(TextPartOf(*Free)->GetEllipsis());
}

TEST_F(TextControls, DisablingAControlOrItsParentFadesItsStyle) {
  auto* Panel = Add<TkoPanel>(10, 10, 200, 100);
  auto* Label = new TkoLabel(nullptr);
  Label->SetParent(Panel);
  Label->ApplyResource();
  auto Fading = [](TkoControl& Control) {
    TkoVisualObject* Style = Control.AppliedStyle();
    for (int I = 0; I < Style->GetChildrenCount(); ++I)
      if (auto* A = dynamic_cast<TkoAnimation*>(Style->GetChild(I)); A && A->GetTrigger() == "IsEnabled=false")
        return A->GetRunning();
    return false;
  };
  Window->Paint();
  EXPECT_TRUE(Label->GetIsEnabled());
  Panel->SetEnabled(false);
  Window->Paint();  // the look follows when the control is painted
  EXPECT_FALSE(Panel->GetIsEnabled());
  EXPECT_FALSE(Label->GetIsEnabled());
  EXPECT_TRUE(Fading(*Label));
  // A fresh copy of the style of a disabled control fades too.
  Label->SetResource("");
  EXPECT_TRUE(Fading(*Label));
  Panel->SetEnabled(true);
  Window->Paint();
  EXPECT_TRUE(Label->GetIsEnabled());
  EXPECT_FALSE(Fading(*Label));
}

TEST_F(TextControls, TheSelectionHighlightPaintsNothingWhileItsOwnerIsDesigned) {
  TkoOwned<TkoComponent> Form(new TkoComponent(nullptr));
  auto* Item = new TkoSelectionItem(Form.get());
  Place(*Item, 10, 10, 100, 20);
  Window->Paint();
  const TkoColor Shown = Scene->GetBackBuffer().GetScanline(20)[60];
  Form->SetDesigning(true);
  Item->Repaint();
  Window->Paint();
  EXPECT_NE(Scene->GetBackBuffer().GetScanline(20)[60], Shown);
  Form->SetDesigning(false);
  Item->Repaint();
  Window->Paint();
  EXPECT_EQ(Scene->GetBackBuffer().GetScanline(20)[60], Shown);
}

}  // namespace
}  // namespace ko::controls_test
