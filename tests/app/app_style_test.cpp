// SPDX-License-Identifier: MIT
// The window's style book: it loads, every style the window's controls look up is in it
// or in the default style with the parts the controls bind, its own parts react to their
// controls' state, and a gallery of the window's controls drawn with it at 100 % and 200 %
// is kept in build/screenshots/app/ to look at.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <vector>

#include "app/app_art.h"
#include "tests/support/fake_event_loop.h"
#include "tests/support/fake_host_window.h"
#include "tests/support/test_fonts.h"
#include "vector/controls/boxes/check_box.h"
#include "vector/controls/boxes/expander.h"
#include "vector/controls/buttons/bitmap_button.h"
#include "vector/controls/buttons/button.h"
#include "vector/controls/buttons/color_button.h"
#include "vector/controls/compound/compound_bars.h"
#include "vector/controls/compound/compound_editors.h"
#include "vector/controls/library_startup.h"
#include "vector/controls/lists/image_list_box.h"
#include "vector/controls/lists/list_box.h"
#include "vector/controls/scroll/scroll_box.h"
#include "vector/controls/text/label.h"
#include "vector/controls/text/panel.h"
#include "vector/controls/tracks/custom_track.h"
#include "vector/core/base/unicode.h"
#include "vector/core/controls/control.h"
#include "vector/core/controls/resources.h"
#include "vector/core/objects/class_registry.h"
#include "vector/core/values/bitmap.h"
#include "vector/core/values/brush.h"
#include "vector/core/values/font.h"
#include "vector/core/values/gradient.h"
#include "vector/core/values/path_data.h"
#include "vector/host/canvas/cairo_canvas.h"
#include "vector/host/scene/scene.h"
#include "vector/host/shapes/path_shape.h"
#include "vector/host/shapes/rectangles.h"
#include "vector/host/shapes/shapes_basic.h"
#include "vector/host/shapes/text_shape.h"

namespace ko::app {
namespace {

// Opaque ARGB fill of the root background. Tests compare back-buffer pixels with it; its
// brightness is 0x1C + 0x1D + 0x21 = 90.
constexpr uint32_t Window = 0xFF1C1D21u;

// A scene in a fake window whose style book is the window's, on a clock of its own.
class AppStyle : public testing::Test {
 protected:
  // The order matters: the book is loaded and set on the scene before any control is added, so the
  // first Restyle of every control already looks styles up in the window's book.
  void SetUp() override {
    UseTestFonts();
    StartVectorLibrary();
    // The loop wraps Clock before the scene exists, so the tests can end animations through
    // Clock.Advance.
    Loop = std::make_unique<TkoScopedEventLoop>(Clock);
    Scene.reset(new TkoScene(nullptr));
    Scene->SetBounds(240, 120);
    Host = std::make_unique<TkoFakeHostWindow>(*Scene);
    // The book is filled by LoadAppStyle before SetStyle hands it to the scene, so the scene never
    // holds a half-loaded book.
    Book = new TkoResources(Scene.get());
    LoadAppStyle(*Book);
    Scene->SetStyle(Book);
    auto* Background = new TkoBackground(nullptr);
    Background->GetFill()->SetStyle(TkoBrushStyle::muBrushSolid);
    Background->GetFill()->SetSolidColor(Window);
    // The background takes no pointer hits, so MouseEnter and clicks concern only the controls
    // laid over it.
    Background->SetHitTest(false);
    Root = Background;
    Scene->AddObject(Root);
  }
  // Teardown runs in reverse of setup: the host is detached before the scene goes, and the loop is
  // released last, after the library has stopped.
  void TearDown() override {
    Host->Detach();
    Scene.reset();
    StopVectorLibrary();
    Loop.reset();
  }

  // Creates a control with no owner, sizes it, hangs it under Parent and restyles it. It returns
  // the raw pointer so callers can go on setting properties.
  template <class T>
  T* Add(TkoVisualObject& Parent, float X, float Y, float Width, float Height) {
    auto* Control = new T(nullptr);
    Control->SetBounds(X, Y, Width, Height);
    Control->SetParent(&Parent);
    Restyle(*Control);
    return Control;
  }
  // A control made while no scene held it may wear the default look already: naming its
  // style again looks it up in the scene's book.
  static void Restyle(TkoControl& Control) {
    Control.SetResource(Control.GetResource());
    Control.ApplyResource();
  }

  // Lets the state animations end, then paints the whole scene.
  void Settle() {
    Clock.Advance(2000);
    Host->Paint();
  }
  // Takes coordinates in gallery units and scales them by the root's X scale into back-buffer
  // pixels, truncating. At scale 2, Pixel(4, 176) reads row 352, column 8. Build sets both scale
  // axes equal, so the one factor serves for Y too.
  uint32_t Pixel(float X, float Y) {
    const float S = Root->GetScale()->GetX();
    return TkoCanvasCairo::GetBitmapScanline(Scene->GetBackBuffer(),
                                             static_cast<int32_t>(Y * S))[static_cast<int32_t>(X * S)];
  }

  TkoFakeEventLoop Clock;
  std::unique_ptr<TkoScopedEventLoop> Loop;
  TkoOwned<TkoScene> Scene;
  std::unique_ptr<TkoFakeHostWindow> Host;
  TkoResources* Book = nullptr;
  TkoVisualObject* Root = nullptr;
};

// Sums red, green and blue, from 0 to 765, and ignores alpha.
int Brightness(uint32_t C) { return static_cast<int>(((C >> 16) & 0xFF) + ((C >> 8) & 0xFF) + (C & 0xFF)); }
// The accent: a calm blue, clearly more blue than red.
bool Accent(uint32_t C) { return (C & 0xFF) > ((C >> 16) & 0xFF) + 60; }

// The root of the loaded book must be a TkoBackground, and each named style must be found
// somewhere under it.
TEST_F(AppStyle, TheBookHoldsTheWindowsOwnStyles) {
  ASSERT_NE(Book->GetResourceRoot(), nullptr);
  EXPECT_EQ(Book->GetResourceRoot()->GetClassInfo().Name, "TkoBackground");
  for (const char* Name :
       {"eyeexpanderstyle", "scrollboxstyle", "sizegripstyle", "framedscrollboxstyle", "messagepopupstyle",
        "trackbarstyle", "toolbarstyle", "toolbuttonstyle", "statusbarstyle", "imagelistboxitemstyle",
        "listboxselectionstyle", "checkboxstyle", "radiobuttonstyle", "colorbuttonstyle", "valuelabelstyle"})
    EXPECT_NE(Book->GetResourceRoot()->FindResource(Name), nullptr) << Name;
}

// Each case builds its control by registered class name, sets the resource as the window does,
// restyles it under Root and checks that the applied style holds each listed part. The control is
// freed at the end of each pass, so Root never holds more than one.
TEST_F(AppStyle, EveryControlOfTheWindowFindsItsStyleWithItsParts) {
  struct Case {
    const char* Class;
    const char* Resource;  // as the window sets it; empty: the class's own style
    std::vector<const char*> Parts;
  };
  const Case Cases[] = {
      {"TkoToolBar", "", {}},
      {"TkoToolButton", "", {"image", "text", "highlight"}},
      {"TkoStatusBar", "", {}},
      {"TkoHudStatusBar", "", {}},
      {"TkoButton", "", {"background", "text"}},
      {"TkoHudButton", "", {"background", "text"}},
      {"TkoSpeedButton", "", {"background"}},
      {"TkoLabel", "", {"text"}},
      {"TkoLabel", "sizegripstyle", {}},
      {"TkoValueLabel", "", {"text"}},
      {"TkoCheckBox", "", {"background", "checkmark", "text"}},
      {"TkoRadioButton", "", {"background", "checkmark", "text"}},
      {"TkoColorButton", "", {"background", "fill"}},
      {"TkoTrackBar", "", {"background", "thumb"}},
      {"TkoFramedVertScrollBox", "scrollboxstyle", {"content", "vscrollbar"}},
      {"TkoFramedScrollBox", "framedscrollboxstyle", {"background", "content", "vscrollbar"}},
      {"TkoExpander", "eyeexpanderstyle", {"checkbox", "button", "text"}},
      {"TkoImageListBox", "", {"background", "content", "selection"}},
      {"TkoListBox", "", {"background", "content", "selection"}},
      {"TkoHudPanel", "", {}},
      {"TkoPanel", "messagepopupstyle", {}},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(testing::Message() << C.Class << " " << C.Resource);
    const TkoClassInfo* Class = FindClass(C.Class);
    ASSERT_NE(Class, nullptr);
    // A registered class that is not a TkoControl comes out null here and fails the next
    // assertion.
    auto* Control = dynamic_cast<TkoControl*>(Class->Create(nullptr));
    ASSERT_NE(Control, nullptr);
    Control->SetResource(C.Resource);
    Control->SetBounds(0, 0, 120, 60);
    Control->SetParent(Root);
    Restyle(*Control);
    ASSERT_NE(Control->AppliedStyle(), nullptr);
    for (const char* Part : C.Parts) EXPECT_NE(Control->AppliedStyle()->FindResource(Part), nullptr) << Part;
    TkoPersistent::Free(Control);
  }
}

// The resource is set after Add has already styled the expander with its class's style, so
// ApplyResource is called again to switch it to the eye style.
TEST_F(AppStyle, TheSectionsEyeIsOpenWhileTheSectionIsOn) {
  auto* Section = Add<TkoExpander>(*Root, 0, 0, 224, 100);
  Section->SetResource("eyeexpanderstyle");
  Section->ApplyResource();
  auto* Eye = dynamic_cast<TkoCheckBox*>(Section->AppliedStyle()->FindResource("checkbox"));
  ASSERT_NE(Eye, nullptr);
  ASSERT_NE(Eye->AppliedStyle(), nullptr);
  auto* Pupil = dynamic_cast<TkoVisualObject*>(Eye->AppliedStyle()->FindResource("pupil"));
  auto* Slash = dynamic_cast<TkoVisualObject*>(Eye->AppliedStyle()->FindResource("slash"));
  ASSERT_NE(Pupil, nullptr);
  ASSERT_NE(Slash, nullptr);
  // This first advance lets the opening animations finish before the checked state is read.
  Clock.Advance(2000);
  EXPECT_TRUE(Eye->GetIsChecked());
  EXPECT_FLOAT_EQ(Pupil->GetOpacity(), 1);
  EXPECT_FLOAT_EQ(Slash->GetOpacity(), 0);
  // Unchecking the section drives its eye checkbox. After the animations, pupil and slash swap
  // their opacities.
  Section->SetIsChecked(false);
  Clock.Advance(2000);
  EXPECT_FLOAT_EQ(Pupil->GetOpacity(), 0);
  EXPECT_FLOAT_EQ(Slash->GetOpacity(), 1);
}

// The track spans x 10 to 130, so at value 50 of 100 the thumb sits near x 70, while x 30 lies on
// the bare track. The thumb must outshine the track by more than 200 of the 765 brightness steps.
TEST_F(AppStyle, ATrackBarPaintsItsTrackAndThumb) {
  auto* Track = Add<TkoTrackBar>(*Root, 10, 10, 120, 20);
  Track->SetMax(100);
  Track->SetValue(50);
  Settle();
  const uint32_t Bar = Pixel(30, 20), Thumb = Pixel(70, 20);
  EXPECT_NE(Bar, Window);
  EXPECT_GT(Brightness(Bar), Brightness(Window));
  EXPECT_GT(Brightness(Thumb), Brightness(Bar) + 200) << std::hex << Thumb;
}

// --- the gallery ---

constexpr float GalleryWidth = 736, GalleryHeight = 456;

// Returns a 96×64 opaque picture: sky in the top 40 rows and two greens in diagonal stripes below.
// For example, at X 3, Y 40, the sum 43 mod 16 is 11, which picks the second green.
TkoOwned<TkoBitmap> Thumbnail(uint32_t Sky) {
  TkoOwned<TkoBitmap> Picture(new TkoBitmap(96, 64));
  for (int Y = 0; Y < 64; ++Y) {
    uint32_t* Row = Picture->GetScanline(Y);
    for (int X = 0; X < 96; ++X) Row[X] = Y < 40 ? Sky : (X + Y) % 16 < 8 ? 0xFF2E4A2Cu : 0xFF3B5A36u;
  }
  return Picture;
}

class AppStyleGallery : public AppStyle {
 protected:
  // R is given as edges and turned into a size: {0, 206, 336, 246} becomes a 336×40 box at y 206.
  TkoText* Text(TkoVisualObject& Parent, const char16_t* Caption, const TkoRect& R, float Size, uint32_t Color) {
    auto* T = new TkoText(nullptr);
    T->SetText(Caption);
    T->SetBounds(R.Left, R.Top, R.Right - R.Left, R.Bottom - R.Top);
    T->GetFill()->SetSolidColor(Color);
    TkoFont Font;
    Font.SetSize(Size);
    Font.SetStyle(TkoFontStyle::muFontBold);
    T->SetFont(Font);
    T->SetHitTest(false);
    T->SetParent(&Parent);
    return T;
  }

  // Tools are 64 wide. Right is 736 − 72 = 664, so Load, Save and About sit at 536, 600 and 664,
  // and Render is centred at (736 − 64) / 2 = 336. Crop is disabled to show that state, and Add is
  // kept so Build can hover it.
  void ToolBar() {
    auto* Bar = Add<TkoToolBar>(*Root, 0, 0, GalleryWidth, 60);
    struct Tool {
      TAppIcon Icon;
      const char16_t* Caption;
      float X;
    };
    const float Right = GalleryWidth - 8 - 64;
    for (const Tool& T :
         {Tool{TAppIcon::Add, u"Add...", 8}, Tool{TAppIcon::Clear, u"Clear", 72}, Tool{TAppIcon::Crop, u"Crop", 136},
          Tool{TAppIcon::Render, u"Render...", (GalleryWidth - 64) / 2}, Tool{TAppIcon::Load, u"Load...", Right - 128},
          Tool{TAppIcon::Save, u"Save...", Right - 64}, Tool{TAppIcon::About, u"About", Right}}) {
      auto* Button = Add<TkoToolButton>(*Bar, T.X, 2, 64, 56);
      Button->SetText(T.Caption);
      Button->GetFont()->SetStyle(TkoFontStyle::muFontBold);
      Button->SetBitmapPadding(2);
      Button->SetBitmap(*DrawAppIcon(T.Icon, 36));
      if (T.Icon == TAppIcon::Crop) Button->SetEnabled(false);
      if (T.Icon == TAppIcon::Add) Hovered = Button;
    }
  }

  // With 112-high items starting at y 60, the selected second item spans y 172 to 284. The gallery
  // test reads the accent there and reads a plain colour in the first item.
  void PictureList() {
    auto* List = Add<TkoImageListBox>(*Root, 0, 60, 152, 356);
    List->SetHideSelectionUnfocused(false);
    List->SetShowFileName(true);
    List->SetImageItemHeight(112);
    for (const uint32_t Sky : {0xFF3A78C2u, 0xFFE0803Au, 0xFF5C9A5Au}) {
      List->AddFile("harbour.jpg");
      // The file just added is the last item, at index Count − 1.
      auto* Item = dynamic_cast<TkoImageListBoxItem*>(List->GetItem(List->GetCount() - 1));
      Item->SetTag(0);  // asks no worker for a thumbnail
      Item->GetImage()->SetBitmap(Thumbnail(Sky).get());
    }
    List->SetItemIndex(1);
  }

  // The preview's children are placed in its own coordinates. The 96-wide arrow at x 120 is
  // centred in the 336-wide preview, and the caption spans the full width below it. Only the
  // top-left and bottom-right corners are rounded.
  void DropZone() {
    auto* Preview = new TkoRectangle(nullptr);
    Preview->SetBounds(160, 68, 336, 340);
    Preview->GetFill()->SetStyle(TkoBrushStyle::muBrushGradient);
    TkoGradient& Gradient = *Preview->GetFill()->GetGradient();
    Gradient.GetPoints()->GetPoint(0)->SetIntColor(0xFF717171u);
    Gradient.GetPoints()->GetPoint(1)->SetIntColor(0xFF484848u);
    Preview->GetStroke()->SetSolidColor(0xFF333333u);
    Preview->SetStrokeThickness(10);
    Preview->SetXRadius(30);
    Preview->SetYRadius(30);
    Preview->SetCorners(TkoCorners{TkoCorner::muCornerTopLeft, TkoCorner::muCornerBottomRight});
    Preview->SetParent(Root);
    auto* Dashes = new TkoRectangle(nullptr);
    Dashes->SetBounds(30, 30, 276, 280);
    Dashes->GetFill()->SetStyle(TkoBrushStyle::muBrushNone);
    Dashes->GetStroke()->SetSolidColor(0xFFE8E8E8u);
    Dashes->SetStrokeThickness(8);
    Dashes->SetStrokeDash(TkoStrokeDash::muDashDash);
    Dashes->SetStrokeCap(TkoStrokeCap::muCapRound);
    Dashes->SetXRadius(9);
    Dashes->SetYRadius(9);
    Dashes->SetParent(Preview);
    auto* Arrow = new TkoPath(nullptr);
    TkoPathData Data;
    Data.SetData(DropArrowPathData());
    Arrow->SetPathData(Data);
    Arrow->SetBounds(120, 92, 96, 96);
    Arrow->GetFill()->SetSolidColor(0xFFE8E8E8u);
    Arrow->GetStroke()->SetStyle(TkoBrushStyle::muBrushNone);
    Arrow->SetParent(Preview);
    Text(*Preview, u"Drop Images Here", {0, 206, 336, 246}, 29, 0xFFFBFBFBu);
  }

  // Each section gets a Y of child count × 1000, so a later section starts below every earlier
  // one. Top alignment then stacks them in the order made; the third section, for example, starts
  // at 2000. The bottom margin leaves 4 units between sections.
  TkoExpander* Section(TkoVisualObject& Panel, const char16_t* Caption, float ContentHeight) {
    auto* Expander = new TkoExpander(nullptr);
    Expander->SetResource("eyeexpanderstyle");
    Expander->SetText(Caption);
    Expander->SetTextAlign(TkoTextAlign::muTextAlignNear);
    // Stacked at the top in the order made.
    Expander->SetBounds(0, static_cast<float>(Panel.GetChildrenCount()) * 1000, 200, 25 + ContentHeight);
    Expander->SetAlign(TkoAlign::maTop);
    Expander->GetMargins()->SetBottom(4);
    Expander->SetParent(&Panel);
    Expander->SetShowCheck(true);
    Restyle(*Expander);
    return Expander;
  }

  // Rows are 228 − 16 − 12 = 200 wide at x 8. They are added through the expander's AddObject
  // rather than SetParent, then restyled like any other control.
  template <class T>
  T* Row(TkoExpander& Section, float Y, float Height = 20) {
    auto* Control = new T(nullptr);
    Control->SetBounds(8, Y, 228 - 16 - 12, Height);
    Section.AddObject(Control);
    Restyle(*Control);
    return Control;
  }

  // The range is set before the value, so a value such as Rotate's 25 is judged against −85 to 85
  // rather than the track's earlier bounds.
  TkoCompoundTrackBar* Track(TkoExpander& S, float Y, const char16_t* Caption, float Min, float Max, float Value,
                             const char16_t* Suffix) {
    auto* Bar = Row<TkoCompoundTrackBar>(S, Y);
    Bar->GetTextLabel()->SetText(Caption);
    Bar->GetTrackBar()->SetMin(Min);
    Bar->GetTrackBar()->SetMax(Max);
    Bar->SetDecimalDigits(0);
    Bar->SetSuffix(Suffix);
    Bar->SetValue(Value);
    return Bar;
  }

  // The panel is the right-hand column, starting at 736 − 228 = 508. Its sections show the
  // remaining states: Background with no eye, Corners switched off with a closed eye, and Glow
  // collapsed.
  void SetupPanel() {
    auto* Panel = Add<TkoFramedVertScrollBox>(*Root, GalleryWidth - 228, 60, 228, 356);
    Panel->SetResource("scrollboxstyle");
    Restyle(*Panel);
    TkoExpander* Background = Section(*Panel, u"Background", 60);
    Background->SetShowCheck(false);
    auto* Transparent = Row<TkoRadioButton>(*Background, 4);
    Transparent->SetText(u"Transparent");
    Transparent->SetIsChecked(true);
    auto* Solid = Row<TkoRadioButton>(*Background, 32, 24);
    Solid->SetText(u"Solid:");
    Solid->SetWidth(80);
    auto* Color = Row<TkoColorButton>(*Background, 32, 24);
    // Row's standard width is replaced so the swatch sits beside the shortened Solid radio button
    // on the same line.
    Color->SetBounds(96, 32, 64, 24);
    Color->SetColor("#FF000000");
    TkoExpander* Transformation = Section(*Panel, u"3D Transformation", 88);
    Track(*Transformation, 4, u"Rotate:", -85, 85, 25, u"°")->SetWidth(168);
    auto* Invert = Row<TkoSpeedButton>(*Transformation, 4);
    Invert->SetBounds(180, 4, 20, 20);
    auto* Arrow = new TkoPath(nullptr);
    TkoPathData Data;
    Data.SetData(InvertRotatePathData());
    Arrow->SetPathData(Data);
    Arrow->SetAlign(TkoAlign::maClient);
    Arrow->GetPadding()->SetRect({3, 5, 3, 5});
    Arrow->SetHitTest(false);
    Arrow->GetFill()->SetSolidColor(0xFFD6D8DCu);
    Arrow->GetStroke()->SetStyle(TkoBrushStyle::muBrushNone);
    Arrow->SetParent(Invert);
    Track(*Transformation, 32, u"Curving:", -100, 100, 0, u"%");
    Track(*Transformation, 60, u"Scale H:", 50, 150, 100, u"%");
    TkoExpander* Stroke = Section(*Panel, u"Stroke", 60);
    Track(*Stroke, 4, u"Width:", 0, 31, 10, u"px");
    auto* StrokeColor = Row<TkoCompoundColorButton>(*Stroke, 32, 24);
    StrokeColor->GetTextLabel()->SetText(u"Color:");
    StrokeColor->SetValue("#FF828282");
    TkoExpander* Corners = Section(*Panel, u"Corners", 60);
    Corners->SetIsChecked(false);
    auto* TopLeft = Row<TkoCheckBox>(*Corners, 4);
    TopLeft->SetText(u"Top left");
    TopLeft->SetIsChecked(true);
    Row<TkoCheckBox>(*Corners, 32)->SetText(u"Top right");
    TkoExpander* Glow = Section(*Panel, u"Glow", 60);
    Glow->SetIsExpanded(false);
  }

  // Buttons advance by 104 from x 8, landing at 8, 112, 216 and 320. The hint follows at 424 + 8 =
  // 432.
  void StatusBar() {
    auto* Bar = Add<TkoStatusBar>(*Root, 0, GalleryHeight - 40, GalleryWidth, 40);
    float X = 8;
    for (const char16_t* Caption : {u"Add Text", u"Add Image", u"Delete", u"Reset Camera"}) {
      auto* Button = Add<TkoButton>(*Bar, X, 8, 96, 24);
      Button->SetText(Caption);
      // Comparing through u16string_view matches the caption's text, not the pointer to it.
      if (Caption == std::u16string_view(u"Delete")) Button->SetEnabled(false);
      X += 104;
    }
    auto* Hint = Add<TkoLabel>(*Bar, X + 8, 8, 200, 24);
    Hint->SetText(u"Shift+Mouse - Free Camera");
  }

  // The back buffer is sized in device pixels, while the root keeps gallery units and carries the
  // scale. Hovering Add comes last, before Settle, so the hover animation has finished when the
  // scene is painted.
  void Build(float Scale) {
    Scene->SetBounds(static_cast<int>(GalleryWidth * Scale), static_cast<int>(GalleryHeight * Scale));
    Root->SetBounds(0, 0, GalleryWidth, GalleryHeight);
    Root->GetScale()->SetPoint({Scale, Scale});
    ToolBar();
    PictureList();
    DropZone();
    SetupPanel();
    StatusBar();
    Hovered->MouseEnter();
    Settle();
  }

  // The folder is built under the build directory macro and created if missing. A failed save
  // fails the test without stopping it.
  void Keep(const char* Name) {
    const std::filesystem::path Folder = std::filesystem::path(ZENTARO_BINARY_DIR) / "screenshots" / "app";
    std::filesystem::create_directories(Folder);
    EXPECT_TRUE(Scene->GetBackBuffer().SaveToFile((Folder / Name).string()));
  }

  TkoControl* Hovered = nullptr;
};

// Pixel (300, 30) lies in the tool bar between Crop and Render, and (300, 452) lies in the status
// bar below its buttons. Root's children are deleted after each scale, so the 200 % pass builds on
// an empty root.
TEST_F(AppStyleGallery, TheWindowsControlsWearOneCalmLook) {
  for (const float Scale : {1.f, 2.f}) {
    SCOPED_TRACE(Scale);
    Build(Scale);
    Keep(Scale == 1 ? "skin_gallery.png" : "skin_gallery_200.png");
    // Dark bars around the content; the selected picture's highlight and the checked
    // boxes in the accent; light captions.
    EXPECT_LT(Brightness(Pixel(300, 30)), 120) << std::hex << Pixel(300, 30);
    EXPECT_LT(Brightness(Pixel(300, GalleryHeight - 4)), 120);
    EXPECT_TRUE(Accent(Pixel(4, 60 + 112 + 4))) << std::hex << Pixel(4, 60 + 112 + 4);
    EXPECT_FALSE(Accent(Pixel(4, 60 + 4))) << std::hex << Pixel(4, 60 + 4);
    Root->DeleteChildren();
  }
}

}  // namespace
}  // namespace ko::app
