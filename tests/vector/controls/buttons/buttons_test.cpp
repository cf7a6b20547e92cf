// SPDX-License-Identifier: MIT
// The buttons through mouse and key input in a scene: press, drag out and back, release
// inside and outside, toggle buttons, Enter, Space, the Default and Cancel keys, the
// modal result, handlers bound by reference text, pop-up menus, the colour dialog, and
// what each button hands to its style's parts.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "tests/vector/controls/buttons/controls_test_support.h"
#include "tests/support/fake_platform_services.h"
#include "tests/support/fake_scene.h"
#include "vector/controls/buttons/bitmap_button.h"
#include "vector/controls/buttons/button.h"
#include "vector/controls/buttons/color_button.h"
#include "vector/controls/buttons/corner_button.h"
#include "vector/controls/buttons/path_button.h"
#include "vector/core/objects/class_registry.h"
#include "vector/core/objects/library_context.h"
#include "vector/core/objects/object_refs.h"
#include "vector/core/values/bitmap.h"
#include "vector/core/values/brush.h"
#include "vector/core/values/path_data.h"
#include "vector/core/visual/effect.h"
#include "vector/host/shapes/image_shape.h"
#include "vector/host/shapes/path_shape.h"
#include "vector/host/shapes/rectangles.h"

namespace ko::controls_test {
namespace {

// Counts the clicks of a button and whether the form had its result by then.
struct TClicks {
  // The number of clicks seen so far.
  int Count = 0;
  std::vector<int> ResultsSeen;  // the window's modal results at each click
  const TkoFakeHostWindow* Window = nullptr;
  void Clicked(TkoPersistent*) {
    ++Count;
    // Records the last modal result the window received, or 0 if there was none. Comparing these
    // lets a test check that the result reached the form before OnClick ran.
    if (Window) ResultsSeen.push_back(Window->ModalResults.empty() ? 0 : Window->ModalResults.back());
  }
  // Binds Clicked to this instance, so the TClicks must live as long as any button that holds the
  // handler.
  TkoNotifyEvent Handler() { return TkoNotifyEvent::Bind<&TClicks::Clicked>(this); }
};

class Buttons : public ControlsTest {
 protected:
  // An 80 x 22 button at (20, 20) whose clicks are counted.
  template <class T = TkoButton>
  T* AddButton(float X = 20, float Y = 20) {
    // With the defaults the button spans x 20..100 and y 20..42: (40, 30) is inside, (150, 30) is
    // outside, and (100, 42) is its lower right corner.
    T* Button = Add<T>(X, Y, 80, 22);
    Button->SetOnClick(Clicks.Handler());
    return Button;
  }
  TClicks Clicks;
};

TEST_F(Buttons, APressShowsPressedAndTheReleaseInsideClicks) {
  TkoButton* Button = AddButton();
  Press(40, 30);
  EXPECT_TRUE(Button->GetIsPressed());
  // The pressed button captures the mouse, so it receives the later moves and the release even
  // when they happen outside it.
  EXPECT_EQ(Scene->GetCaptured(), Button);
  EXPECT_EQ(Clicks.Count, 0);
  Release(40, 30);
  EXPECT_FALSE(Button->GetIsPressed());
  EXPECT_EQ(Clicks.Count, 1);
  EXPECT_EQ(Scene->GetCaptured(), nullptr);
}

TEST_F(Buttons, DraggingOutShowsReleasedAndTheReleaseOutsideDoesNotClick) {
  TkoButton* Button = AddButton();
  Press(40, 30);
  Drag(150, 30);  // out
  EXPECT_FALSE(Button->GetIsPressed());
  // The exact corner (100, 42) counts as inside, so the button shows as pressed again.
  Drag(100, 42);  // back in, on the corner
  EXPECT_TRUE(Button->GetIsPressed());
  Drag(150, 100);
  Release(150, 100);
  EXPECT_FALSE(Button->GetIsPressed());
  EXPECT_EQ(Clicks.Count, 0);
  // Moves without the button held change nothing.
  Scene->MouseMove(NoShift, 40, 30);
  EXPECT_FALSE(Button->GetIsPressed());
}

TEST_F(Buttons, ARightPressDoesNotPressTheButton) {
  TkoButton* Button = AddButton();
  Press(40, 30, TkoMouseButton::mbRight);
  EXPECT_FALSE(Button->GetIsPressed());
  EXPECT_FALSE(Button->GetPressing());
  Release(40, 30, TkoMouseButton::mbRight);
  EXPECT_EQ(Clicks.Count, 0);
}

TEST_F(Buttons, AToggleButtonFlipsOnThePressAndStays) {
  TkoButton* Button = AddButton();
  // Not a toggle button: IsPressed is not taken from outside.
  Button->SetIsPressed(true);
  EXPECT_FALSE(Button->GetIsPressed());
  Button->SetStaysPressed(true);
  Press(40, 30);
  EXPECT_TRUE(Button->GetIsPressed());
  // A toggle button flips at the press, so dragging out does not clear it the way it does for a
  // plain button.
  Drag(150, 30);  // a toggle button ignores the drag
  EXPECT_TRUE(Button->GetIsPressed());
  Release(40, 30);
  EXPECT_TRUE(Button->GetIsPressed());
  EXPECT_EQ(Clicks.Count, 1);
  ClickAt(40, 30);
  EXPECT_FALSE(Button->GetIsPressed());
  EXPECT_EQ(Clicks.Count, 2);
  // From outside the look changes without a click.
  Button->SetIsPressed(true);
  EXPECT_TRUE(Button->GetIsPressed());
  EXPECT_EQ(Clicks.Count, 2);
}

TEST_F(Buttons, EnterAndSpaceClickTheFocusedButton) {
  TkoButton* Button = AddButton();
  Button->SetFocus();
  ASSERT_EQ(Scene->GetFocused(), Button);
  Key(VK_RETURN);
  Key(VK_SPACE);
  EXPECT_EQ(Clicks.Count, 2);
  // Only Enter and Space click a focused button; other keys do not.
  Key('A');
  EXPECT_EQ(Clicks.Count, 2);
}

TEST_F(Buttons, EnterClicksTheDefaultAndEscapeTheCancelButton) {
  TkoButton* Ok = AddButton(20, 20);
  Ok->SetDefault(true);
  TClicks Cancelled;
  auto* Cancel = Add<TkoButton>(120, 20, 80, 22);
  Cancel->SetCancel(true);
  Cancel->SetOnClick(Cancelled.Handler());
  // Key returns 0 when a control used the key and hands the code back when no control did, as the
  // VK_RETURN check further down shows.
  EXPECT_EQ(Key(VK_RETURN), 0);  // used up
  EXPECT_EQ(Clicks.Count, 1);
  EXPECT_EQ(Cancelled.Count, 0);
  EXPECT_EQ(Key(VK_ESCAPE), 0);
  EXPECT_EQ(Cancelled.Count, 1);
  // The Cancel button took Escape: the scene did not end the form itself.
  EXPECT_TRUE(Window->ModalResults.empty());
  // A focused button keeps Enter for itself.
  Cancel->SetFocus();
  Key(VK_RETURN);
  EXPECT_EQ(Clicks.Count, 1);
  EXPECT_EQ(Cancelled.Count, 2);
  // Hidden or disabled, the Default button gets no key.
  Scene->SetFocused(nullptr);
  Ok->SetVisible(false);
  EXPECT_EQ(Key(VK_RETURN), VK_RETURN);
  Ok->SetVisible(true);
  Ok->SetEnabled(false);
  Key(VK_RETURN);
  EXPECT_EQ(Clicks.Count, 1);
}

TEST_F(Buttons, AModalResultReachesTheFormBeforeOnClick) {
  TkoButton* Button = AddButton();
  Button->SetModalResult(1);
  // With Window set, each click records the modal result the window had when OnClick ran.
  Clicks.Window = Window.get();
  ClickAt(40, 30);
  EXPECT_EQ(Window->ModalResults, (std::vector<int>{1}));
  EXPECT_EQ(Clicks.ResultsSeen, (std::vector<int>{1}));
  // Without a form there is only the click.
  Window->HasForm = false;
  Window->ModalResults.clear();
  ClickAt(40, 30);
  EXPECT_TRUE(Window->ModalResults.empty());
  EXPECT_EQ(Clicks.Count, 2);
}

TEST_F(Buttons, AHostWithoutAWindowEndsTheFormOfTheFirstShownHostAmongItsOwners) {
  // A host drawn inside another (as a 3D layer is) belongs to a component of the form.
  TkoOwned<TkoFakeScene> Inner(new TkoFakeScene(Scene.get()));
  auto* Button = new TkoButton(nullptr);
  Inner->AddObject(Button);
  Button->SetModalResult(6);
  // Click is called directly, with no mouse input, and still passes on the modal result.
  Button->Click();
  EXPECT_EQ(Window->ModalResults, (std::vector<int>{6}));
}

TEST_F(Buttons, OnlyAReferenceToALiveClickHandlerBindsOnClick) {
  TkoButton* Button = AddButton();
  Button->SetText(u"Caption");
  TClicks Bound;
  // Text made from a live handler; only this value is expected to bind OnClick.
  const TkoVariant Good = MethodRefToText(std::any(Bound.Handler()));
  const TkoVariant OtherKind = MethodRefToText(std::any(TkoKeyEvent()));
  struct Case {
    const char* Name;
    TkoVariant Value;
  };
  const std::vector<Case> Forged = {
      {"caption", TkoVariant(std::u16string(u"Other caption"))},
      {"unknown handle", TkoVariant(std::u16string(u"mumet7FFFFFFF00000000"))},
      {"malformed", TkoVariant(std::u16string(u"mumetZZ"))},
      {"short", TkoVariant(std::u16string(u"mumet"))},
      {"another kind of handler", OtherKind},
      {"object reference", TkoVariant(std::u16string(u"muobj1"))},
      {"number", TkoVariant(int64_t{5})},
  };
  // No forged value replaces OnClick. The fixture's handler still counts each click, and the
  // caption stays as it was.
  for (const Case& C : Forged) {
    SCOPED_TRACE(C.Name);
    Button->SetData(C.Value);
    ClickAt(40, 30);
    EXPECT_EQ(Bound.Count, 0);
    EXPECT_EQ(Button->GetText(), u"Caption");
  }
  // One fixture click for each of the 7 forged cases.
  EXPECT_EQ(Clicks.Count, static_cast<int>(Forged.size()));
  Button->SetData(Good);
  ClickAt(40, 30);
  EXPECT_EQ(Bound.Count, 1);
  // Once bound, the good handler replaces the fixture's handler, so the fixture count stops
  // rising.
  EXPECT_EQ(Clicks.Count, static_cast<int>(Forged.size()));
}

class TRecordingMenu : public TkoPopupMenu {
 public:
  using TkoPopupMenu::TkoPopupMenu;
  std::vector<std::pair<int32_t, int32_t>> Shown;
  // Records where the menu would be shown instead of showing it.
  void Popup(int32_t X, int32_t Y) override { Shown.emplace_back(X, Y); }
};

TEST_F(Buttons, APopupButtonDropsItsMenuBelowItself) {
  // With X at 20.4 and the origin at (100, 200), the menu appears at x 100 + 20 truncated = 120
  // and y 200 + 20 + 22 height = 242, just below the button.
  auto* Button = AddButton<TkoPopupButton>(20.4f, 20);
  TkoOwned<TRecordingMenu> Menu(new TRecordingMenu(nullptr));
  Button->SetPopupMenu(Menu.get());
  Window->ScreenOrigin = {100, 200};
  ClickAt(40, 30);
  EXPECT_EQ(Clicks.Count, 1);
  EXPECT_EQ(Menu->Shown, (std::vector<std::pair<int32_t, int32_t>>{{120, 242}}));
  EXPECT_EQ(Menu->GetPopupComponent(), Button);
  // A right click shows no menu; a freed menu is forgotten.
  Press(40, 30, TkoMouseButton::mbRight);
  Release(40, 30, TkoMouseButton::mbRight);
  EXPECT_EQ(Menu->Shown.size(), 1u);
  // Freeing the menu must clear the button's pointer to it. After that, a click still counts but
  // shows no menu.
  Menu.reset();
  EXPECT_EQ(Button->GetPopupMenu(), nullptr);
  ClickAt(40, 30);
  EXPECT_EQ(Clicks.Count, 2);
}

TEST_F(Buttons, TheColourDialogAnswerComesBackOpaque) {
  TkoFakePlatformServices Services;
  auto* Button = AddButton<TkoColorButton>();
  int Changes = 0;
  Button->SetOnChange(TkoNotifyEvent([&](TkoPersistent*) { ++Changes; }));
  // Setting the colour in code also fires OnChange.
  Button->SetColor("#80102030");
  EXPECT_EQ(Changes, 1);
  // Cancelled: nothing changes.
  ClickAt(40, 30);
  EXPECT_EQ(Button->GetColor(), "#80102030");
  EXPECT_EQ(Changes, 1);
  // The dialog shows the colour opaque, and its answer comes back opaque.
  EXPECT_EQ(Services.ColorsOffered, (std::vector<TkoColor>{0xFF102030}));
  Services.ColorAnswer = true;
  // The answer has alpha 00, yet the button stores "#FF405060".
  Services.Color = 0x00405060;
  ClickAt(40, 30);
  EXPECT_EQ(Button->GetColor(), "#FF405060");
  EXPECT_EQ(Changes, 2);
  auto* Fill = dynamic_cast<TkoShape*>(Button->FindResource("fill"));
  ASSERT_NE(Fill, nullptr);
  EXPECT_EQ(Fill->GetFill()->GetSolidColor(), 0xFF405060u);
  // The same colour again is no change.
  ClickAt(40, 30);
  EXPECT_EQ(Changes, 2);
}

TEST_F(Buttons, WithoutTheStandardDialogTheBrushDialogChooses) {
  auto* Button = AddButton<TkoColorButton>();
  Button->SetUseStandardDialog(false);
  // No EditSolidBrush hook is set yet, so the click leaves the default black.
  ClickAt(40, 30);  // no brush dialog: nothing happens
  EXPECT_EQ(Button->GetColor(), "#FF000000");
  TkoColor Offered = 0;
  // The hook receives the current colour and answers with alpha 0x80. That alpha is kept, unlike
  // the standard dialog's answer.
  LibraryContext().Hooks.EditSolidBrush = [&](TkoBrush& Brush) {
    Offered = Brush.GetSolidColor();
    Brush.SetSolidColor(0x80FF0000);
    return true;
  };
  ClickAt(40, 30);
  EXPECT_EQ(Offered, 0xFF000000u);
  EXPECT_EQ(Button->GetColor(), "#80FF0000");
}

TEST_F(Buttons, ABitmapButtonPlacesItsPictureByItsLayout) {
  struct Case {
    TkoButtonLayout Layout;
    TkoAlign Align;
    float Width, Height;  // of the image part
    TkoRect Padding;
  };
  // The spacing of 5 is on the padding side that faces the text, and 2 is on the others. A width
  // or height of -1 marks a size that is not checked.
  const Case Cases[] = {
      {TkoButtonLayout::muGlyphLeft, TkoAlign::maLeft, 24, -1, {2, 2, 5, 2}},
      {TkoButtonLayout::muGlyphRight, TkoAlign::maRight, 24, -1, {5, 2, 2, 2}},
      {TkoButtonLayout::muGlyphTop, TkoAlign::maTop, -1, 24, {2, 2, 2, 5}},
      {TkoButtonLayout::muGlyphBottom, TkoAlign::maBottom, -1, 24, {2, 5, 2, 2}},
      {TkoButtonLayout::muGlyphCenter, TkoAlign::maCenter, 24, 24, {5, 5, 5, 5}},
  };
  auto* Button = Add<TkoBitmapButton>(20, 20, 100, 80);
  Button->SetBitmapSize(24);
  Button->SetBitmapSpacing(5);
  auto* Image = dynamic_cast<TkoImage*>(Button->FindResource("image"));
  ASSERT_NE(Image, nullptr);
  // The placeholder leaves the picture unplaced.
  EXPECT_EQ(Image->GetAlign(), TkoAlign::maNone);
  Button->SetBitmap(TkoBitmap(16, 16));
  for (const Case& C : Cases) {
    SCOPED_TRACE(static_cast<int>(C.Layout));
    Button->SetBitmapLayout(C.Layout);
    EXPECT_EQ(Image->GetAlign(), C.Align);
    if (C.Width > 0) {
      EXPECT_EQ(Image->GetWidth(), C.Width);
    }
    if (C.Height > 0) {
      EXPECT_EQ(Image->GetHeight(), C.Height);
    }
    EXPECT_EQ(Image->GetPadding()->GetRect(), C.Padding);
    // The 16 x 16 bitmap keeps its own size even though the image part is sized to 24.
    EXPECT_EQ(Image->GetBitmap()->GetWidth(), 16);
  }
}

// Counts how often its style is applied.
class TCountingBitmapButton : public TkoBitmapButton {
 public:
  static const TkoClassInfo ClassInfo;
  // Returns the class's own info, so the registry and the text reader can create this class by
  // name.
  const TkoClassInfo& GetClassInfo() const override { return ClassInfo; }
  using TkoBitmapButton::TkoBitmapButton;
  // Counts each call, then applies the style as the base class does.
  void ApplyStyle() override {
    ++Applied;
    TkoBitmapButton::ApplyStyle();
  }
  int Applied = 0;
};
// Adds no properties beyond those of TkoBitmapButton.
const TkoClassInfo TCountingBitmapButton::ClassInfo =
    DefineClass<TCountingBitmapButton, TkoBitmapButton>("TCountingBitmapButton", {});

TEST_F(Buttons, ReadingABitmapButtonDoesNotApplyItsStyleForEachSetting) {
  // Registered so that the text stream below can name the class.
  RegisterClass(TCountingBitmapButton::ClassInfo);
  std::istringstream In(
      "object TCountingBitmapButton\r\n  BitmapSpacing = 3\r\n  BitmapSize = 40\r\n  BitmapPadding = 1\r\nend\r\n");
  TkoOwned<TkoObject> Read(LoadObjectFromTextStream(nullptr, In));
  auto* Button = dynamic_cast<TCountingBitmapButton*>(Read.get());
  ASSERT_NE(Button, nullptr);
  EXPECT_EQ(Button->GetBitmapSize(), 40);
  // Reading the three settings applies the style zero times.
  EXPECT_EQ(Button->Applied, 0);
  Button->SetBitmapSize(24);  // outside loading, each change applies it
  EXPECT_EQ(Button->Applied, 1);
}

TEST_F(Buttons, APathButtonHandsItsGlyphToThePathPart) {
  auto* Button = Add<TkoPathButton>(20, 20, 100, 80);
  auto* Owner = dynamic_cast<TkoVisualObject*>(Button->FindResource("pathowner"));
  auto* Glyph = dynamic_cast<TkoPath*>(Button->FindResource("path"));
  ASSERT_NE(Owner, nullptr);
  ASSERT_NE(Glyph, nullptr);
  // With no path yet, the glyph's owner stays unaligned.
  EXPECT_EQ(Owner->GetAlign(), TkoAlign::maNone);  // no path yet
  Button->GetPathFill()->SetSolidColor(0xFFF2A03D);
  Button->SetPathStrokeThickness(2);
  TkoPathData Data;
  Data.SetData("M 0 0 L 10 0 L 5 8 Z");
  Button->SetPath(Data);
  EXPECT_FALSE(Glyph->GetPathData()->IsEmpty());
  EXPECT_EQ(Glyph->GetFill()->GetSolidColor(), 0xFFF2A03Du);
  EXPECT_EQ(Glyph->GetStrokeThickness(), 2);
  // Once a path is set, the owner is aligned left with width 32.
  EXPECT_EQ(Owner->GetAlign(), TkoAlign::maLeft);
  EXPECT_EQ(Owner->GetWidth(), 32);
}

TEST_F(Buttons, WithDisableFocusEffectTheFocusGlowStaysOff) {
  // Returns the first TkoEffect among the applied style's children, or nullptr if there is none.
  auto Glow = [](TkoControl& Control) {
    for (int I = 0; I < Control.AppliedStyle()->GetChildrenCount(); ++I)
      if (auto* Effect = dynamic_cast<TkoEffect*>(Control.AppliedStyle()->GetChild(I))) return Effect;
    return static_cast<TkoEffect*>(nullptr);
  };
  TkoButton* Plain = AddButton(20, 20);
  TkoButton* Quiet = AddButton(120, 20);
  Quiet->SetDisableFocusEffect(true);
  ASSERT_NE(Glow(*Plain), nullptr);
  Plain->SetFocus();
  EXPECT_TRUE(Glow(*Plain)->GetEnabled());
  Quiet->SetFocus();
  // Moving focus to Quiet turns off Plain's glow, and Quiet's own glow stays off.
  EXPECT_FALSE(Glow(*Plain)->GetEnabled());
  EXPECT_FALSE(Glow(*Quiet)->GetEnabled());
  // Nor when the style is applied again while focused.
  Quiet->SetResource("");
  EXPECT_FALSE(Glow(*Quiet)->GetEnabled());
}

TEST_F(Buttons, ACornerButtonShapesItsBackground) {
  auto* Button = AddButton<TkoCornerButton>();
  Button->SetCorners(TkoCorners{TkoCorner::muCornerTopLeft});
  Button->SetCornerType(TkoCornerType::muCornerBevel);
  Button->SetXRadius(6);
  auto* Background = dynamic_cast<TkoRectangle*>(Button->FindResource("background"));
  ASSERT_NE(Background, nullptr);
  EXPECT_EQ(Background->GetCorners(), TkoCorners{TkoCorner::muCornerTopLeft});
  EXPECT_EQ(Background->GetCornerType(), TkoCornerType::muCornerBevel);
  EXPECT_EQ(Background->GetXRadius(), 6);
  // Only the X radius was set to 6, yet the background's Y radius reads 3.
  EXPECT_EQ(Background->GetYRadius(), 3);
}

}  // namespace
}  // namespace ko::controls_test
