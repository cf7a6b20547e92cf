// SPDX-License-Identifier: MIT
#include "tests/vector/controls/edit/text_test_support.h"

#include <cstdlib>

#include "tests/support/test_fonts.h"
#include "vector/controls/library_startup.h"
#include "vector/core/values/brush.h"

namespace ko::text_test {

// Fonts are pinned before the library starts, and the caret does not blink, so its visibility
// stays steady. One paint before any test ensures the scene has been drawn once.
void TextFixture::SetUp() {
  UseTestFonts();
  StartVectorLibrary();
  Scene.reset(new TkoScene(nullptr));
  Scene->SetAnimatedCaret(false);
  Scene->SetBounds(240, 120);
  Window = std::make_unique<TkoFakeHostWindow>(*Scene);
  auto* Background = new TkoBackground(nullptr);
  Background->GetFill()->SetStyle(TkoBrushStyle::muBrushSolid);
  Background->GetFill()->SetSolidColor(0xFF2B2B2B);
  Root = Background;
  Scene->AddObject(Root);
  Window->Paint();
}

// The steps run in the reverse of SetUp: the window lets go of the scene before the scene is
// destroyed, and the library stops last.
void TextFixture::TearDown() {
  Window->Detach();
  Scene.reset();
  StopVectorLibrary();
}

// KeyDown may set Code to 0 when a handler consumes the key, and then no text is sent. Code is
// reset for KeyUp because KeyDown may have changed it.
void TextFixture::Press(uint16_t Key, TkoShiftState Shift, const std::string& Typed) {
  uint16_t Code = Key;
  Scene->KeyDown(Code, Shift);
  // A key a handler consumed types nothing.
  if (!Typed.empty() && Code != 0) Scene->KeyPress(Typed);
  Code = Key;
  Scene->KeyUp(Code, Shift);
}

void TextFixture::Type(const std::string& Utf8) { Scene->TextInput(Utf8); }

// Tab comes from whatever control holds the focus. A press is a down and an up at the same point.
void TextFixture::GiveFocus(TFocusBy By, float X, float Y) {
  if (By == TFocusBy::Tab) return Press(VK_TAB);
  const TkoMouseButton Button = By == TFocusBy::LeftPress ? TkoMouseButton::mbLeft : TkoMouseButton::mbRight;
  Scene->MouseDown(Button, NoShift, X, Y);
  Scene->MouseUp(Button, NoShift, X, Y);
}

}  // namespace ko::text_test
