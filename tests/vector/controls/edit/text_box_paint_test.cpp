// SPDX-License-Identifier: MIT
// The text boxes drawn by the Cairo back end in the default style, at 100% and 200%:
// plain, hovered, focused with a selection, password, disabled, the round and HUD boxes
// and a number box. The pictures are kept in build/screenshots/text/ for a look; the
// tests probe the pixels that tell the states apart.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "tests/vector/controls/edit/text_test_support.h"
#include "tests/support/fake_event_loop.h"
#include "vector/host/canvas/cairo_canvas.h"

namespace ko::text_test {
namespace {

class TextBoxPaint : public TextFixture {
 protected:
  void SetUp() override {
    TextFixture::SetUp();
    Loop_ = std::make_unique<TkoScopedEventLoop>(Clock);
  }
  void TearDown() override {
    TextFixture::TearDown();
    Loop_.reset();
  }

  // Lets the style's colour animations finish, then paints.
  void Settle() {
    Clock.Advance(2000);
    Paint();
  }
  uint32_t Pixel(float X, float Y) {
    const float S = Root->GetScale()->GetX();
    return TkoCanvasCairo::GetBitmapScanline(Scene->GetBackBuffer(),
                                             static_cast<int32_t>(Y * S))[static_cast<int32_t>(X * S)];
  }
  void Keep(const char* Name) {
    const std::filesystem::path Folder = std::filesystem::path(ZENTARO_BINARY_DIR) / "screenshots" / "text";
    std::filesystem::create_directories(Folder);
    EXPECT_TRUE(Scene->GetBackBuffer().SaveToFile((Folder / Name).string()));
  }
  // The gallery: one box per state, 200 x 24 units each, in two columns.
  void BuildGallery() {
    Plain = Add<TkoTextBox>(8, 8, 150, 24);
    Plain->SetText(u"Plain text");
    Hovered = Add<TkoTextBox>(8, 40, 150, 24);
    Hovered->SetText(u"Hovered");
    Focused = Add<TkoTextBox>(8, 72, 150, 24);
    Focused->SetText(u"Selected words");
    Password = Add<TkoTextBox>(8, 104, 150, 24);
    Password->SetPassword(true);
    Password->SetText(u"secret");
    Disabled = Add<TkoTextBox>(170, 8, 150, 24);
    Disabled->SetText(u"Disabled");
    Disabled->SetEnabled(false);
    auto* Round = Add<TkoRoundTextBox>(170, 40, 150, 24);
    Round->SetText(u"Round ÄÖÜ 日本");
    auto* Hud = Add<TkoHudTextBox>(170, 72, 150, 24);
    Hud->SetText(u"HUD text that runs on past the right edge");
    auto* Number = Add<TkoNumberBox>(170, 104, 70, 24);
    Number->SetValueType(TkoValueType::muValueFloat);
    Number->SetValue(2.5f);
    auto* HudNumber = Add<TkoHudNumberBox>(250, 104, 70, 24);
    HudNumber->SetValue(7);

    Focused->SetFocus();
    Press(VK_END);
    Press(VK_LEFT, CtrlShift);
    Scene->MouseMove(NoShift, (8 + 75) * Root->GetScale()->GetX(), (40 + 12) * Root->GetScale()->GetY());
    Settle();
  }

  TkoFakeEventLoop Clock;
  TkoTextBox *Plain = nullptr, *Hovered = nullptr, *Focused = nullptr, *Password = nullptr, *Disabled = nullptr;

 private:
  std::unique_ptr<TkoScopedEventLoop> Loop_;
};

uint32_t Green(uint32_t P) { return (P >> 8) & 0xFF; }
uint32_t Red(uint32_t P) { return (P >> 16) & 0xFF; }
uint32_t Blue(uint32_t P) { return P & 0xFF; }

TEST_F(TextBoxPaint, TheStatesLookApart) {
  for (float Scale : {1.f, 1.5f, 2.f}) {
    SCOPED_TRACE(Scale);
    Scene->SetBounds(static_cast<int32_t>(330 * Scale), static_cast<int32_t>(136 * Scale));
    Root->GetScale()->SetPoint({Scale, Scale});
    Scene->RealignRoot();
    BuildGallery();
    Keep(("text_boxes_" + std::to_string(static_cast<int>(Scale * 100)) + ".png").c_str());

    // The focused box's frame is amber; the plain one's is grey.
    const uint32_t FocusFrame = Pixel(8 + 75, 72 + 0.5f), PlainFrame = Pixel(8 + 75, 8 + 0.5f);
    EXPECT_GT(Red(FocusFrame), Blue(FocusFrame) + 60) << std::hex << FocusFrame;
    EXPECT_LT(Red(PlainFrame), Blue(PlainFrame) + 20) << std::hex << PlainFrame;
    // The hovered frame is lighter than the plain one.
    EXPECT_GT(Green(Pixel(8 + 75, 40 + 0.5f)), Green(PlainFrame));
    // The selection ("words", right of the middle) is tinted amber behind the text.
    const float SelectionX = Focused->TextPosToX(Focused->GetSelectionStart()) + 2;
    const uint32_t Selected = Pixel(8 + SelectionX, 72 + 6);
    EXPECT_GT(Red(Selected), Blue(Selected) + 30) << std::hex << Selected;
    // A password dot is light on the dark field, at the first cell.
    const TkoRect Content = Password->GetContentRect();
    bool Dot = false;
    for (float X = Content.Left; X < Content.Left + 8; X += 0.5f) Dot = Dot || Green(Pixel(8 + X, 104 + 12)) > 150;
    EXPECT_TRUE(Dot);
    // Disabled text is fainter than enabled text: the brightest pixel of each box's text.
    auto Brightest = [&](float Left) {
      uint32_t Most = 0;
      for (float X = Left + 6; X < Left + 60; X += 0.5f)
        for (float Y = 8 + 6; Y < 8 + 18; Y += 0.5f) Most = std::max(Most, Green(Pixel(X, Y)));
      return Most;
    };
    EXPECT_LT(Brightest(170), Brightest(8) - 60);

    Root->DeleteChildren();
  }
}

}  // namespace
}  // namespace ko::text_test
