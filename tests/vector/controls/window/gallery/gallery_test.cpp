// SPDX-License-Identifier: MIT
// The gallery: every styled control in each of its states (normal, hover, pressed,
// focused, disabled, checked), one row per control, in one real window on the X server,
// saved as build/screenshots/controls_gallery.png, and again with the whole tree drawn at
// 150% and 200% (controls_gallery_150.png, controls_gallery_200.png) to look at. A new
// control joins by adding a row to GalleryRows().
#include <gtk/gtk.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/application.h"
#include "platform/form.h"
#include "platform/scene_control.h"
#include "tests/platform/window/window_test_support.h"
#include "tests/support/test_fonts.h"
#include "vector/controls/boxes/check_box.h"
#include "vector/controls/boxes/close_button.h"
#include "vector/controls/boxes/expander.h"
#include "vector/controls/boxes/group_box.h"
#include "vector/controls/boxes/popup_box.h"
#include "vector/controls/boxes/size_grip.h"
#include "vector/controls/boxes/window.h"
#include "vector/controls/buttons/bitmap_button.h"
#include "vector/controls/buttons/button.h"
#include "vector/controls/buttons/color_button.h"
#include "vector/controls/buttons/corner_button.h"
#include "vector/controls/buttons/path_button.h"
#include "vector/controls/colors/color_box.h"
#include "vector/controls/colors/color_picker.h"
#include "vector/controls/colors/color_quad.h"
#include "vector/controls/colors/gradient_edit.h"
#include "vector/controls/compound/compound_bars.h"
#include "vector/controls/compound/compound_editors.h"
#include "vector/controls/dock/dock_bar.h"
#include "vector/controls/dock/drop_target.h"
#include "vector/controls/dock/iphone_button.h"
#include "vector/controls/dock/plot_grid.h"
#include "vector/controls/edit/number_box.h"
#include "vector/controls/images/bitmap_state_button.h"
#include "vector/controls/images/image_control.h"
#include "vector/controls/indicators/angle_button.h"
#include "vector/controls/indicators/ani_indicator.h"
#include "vector/controls/layouts/layout.h"
#include "vector/controls/layouts/splitter.h"
#include "vector/controls/layouts/tab_control.h"
#include "vector/controls/library_startup.h"
#include "vector/controls/lists/combo_box.h"
#include "vector/controls/lists/image_list_box.h"
#include "vector/controls/lists/list_box.h"
#include "vector/controls/lists/string_lists.h"
#include "vector/controls/memo/memo.h"
#include "vector/controls/scroll/image_viewer.h"
#include "vector/controls/scroll/scroll_box.h"
#include "vector/controls/text/label.h"
#include "vector/controls/text/panel.h"
#include "vector/controls/tracks/custom_track.h"
#include "vector/controls/tracks/progress_bar.h"
#include "vector/controls/tracks/scroll_bar.h"
#include "vector/controls/tree/tree_view.h"
#include "vector/core/animation/animation.h"
#include "vector/core/base/unicode.h"
#include "vector/core/objects/library_context.h"
#include "vector/core/objects/wide_strings.h"
#include "vector/core/values/bitmap.h"
#include "vector/core/values/brush.h"
#include "vector/core/values/gradient.h"
#include "vector/core/values/path_data.h"
#include "vector/host/shapes/image_shape.h"
#include "vector/host/shapes/rectangles.h"
#include "vector/host/shapes/text_shape.h"

namespace ko::window_test {
namespace {

enum class TState { Normal, Hover, Pressed, Focused, Disabled, Checked };
constexpr TState AllStates[] = {TState::Normal,  TState::Hover,    TState::Pressed,
                                TState::Focused, TState::Disabled, TState::Checked};
constexpr const char* StateNames[] = {"normal", "hover", "pressed", "focused", "disabled", "checked"};

const std::vector<TState> ButtonStates = {TState::Normal, TState::Hover, TState::Pressed, TState::Focused,
                                          TState::Disabled};

// One control kind: how to make one, at what size, and the states it is shown in.
struct TGalleryRow {
  std::string Name;
  std::function<TkoControl*()> Make;
  float Width = 90;
  float Height = 28;
  std::vector<TState> States = ButtonStates;
  bool Hud = false;  // shown over a bright backdrop, as HUD controls are meant to be
};

const std::vector<TState> Passive = {TState::Normal, TState::Disabled};
const std::vector<TState> BoxStates = {TState::Normal,  TState::Hover,    TState::Pressed,
                                       TState::Focused, TState::Disabled, TState::Checked};
const std::vector<TState> SliderStates = {TState::Normal, TState::Hover, TState::Focused, TState::Disabled};
const std::vector<TState> EditorStates = {TState::Normal, TState::Hover, TState::Focused, TState::Disabled};

// A popup box showing the second of three choices.
template <class T>
std::function<TkoControl*()> Choosing() {
  return [] {
    auto* Box = new T(nullptr);
    for (const char16_t* Item : {u"First", u"Second", u"Third"}) Box->GetItems()->Add(Item);
    Box->SetItemIndex(1);
    return Box;
  };
}

// A combo box, closed, showing the second of three items.
template <class T>
std::function<TkoControl*()> Dropping() {
  return [] {
    auto* Box = new T(nullptr);
    for (const char16_t* Text : {u"First", u"Second", u"Third"}) {
      auto* Item = new TkoListBoxItem(nullptr);
      Item->SetText(Text);
      Box->AddObject(Item);
    }
    Box->SetItemIndex(1);
    return Box;
  };
}

// A splitter standing free in its cell: aligned to a side it would take the gallery's edge.
std::function<TkoControl*()> Splitting() {
  return [] {
    auto* Splitter = new TkoSplitter(nullptr);
    Splitter->SetAlign(TkoAlign::maNone);
    return Splitter;
  };
}

// The colour editors paint themselves and are no styled controls: they stand in a bare
// control filling the cell. A hue strip, the square it drives and the box the square
// writes, linked as the brush designer links them, showing a translucent blue.
std::function<TkoControl*()> ColorEditing() {
  return [] {
    auto* Holder = new TkoControl(nullptr);
    auto* Picker = new TkoColorPicker(nullptr);
    Picker->SetBounds(0, 0, 12, 64);
    Picker->SetParent(Holder);
    auto* Quad = new TkoColorQuad(nullptr);
    Quad->SetBounds(20, 0, 64, 64);
    Quad->SetParent(Holder);
    auto* Box = new TkoColorBox(nullptr);
    Box->SetBounds(90, 0, 14, 64);
    Box->SetParent(Holder);
    Picker->SetColorQuad(Quad);
    Quad->SetColorBox(Box);
    Picker->SetColor(0xA03D8BF2);
    return Holder;
  };
}

// A gradient editor from blue through amber to clear white, the amber stop selected.
std::function<TkoControl*()> GradientEditing() {
  return [] {
    auto* Holder = new TkoControl(nullptr);
    auto* Edit = new TkoGradientEdit(nullptr);
    Edit->SetBounds(0, 0, 104, 24);
    Edit->SetParent(Holder);
    TkoGradientPoints& Stops = *Edit->GetGradient()->GetPoints();
    Stops.Clear();
    for (const auto& [Color, Offset] : {std::pair{0xFF3D8BF2u, 0.f}, {0xFFF2A03Du, 0.5f}, {0x00FFFFFFu, 1.f}}) {
      TkoGradientPoint* Stop = Stops.AddPoint();
      Stop->SetIntColor(Color);
      Stop->SetOffset(Offset);
    }
    Edit->GetGradient()->Changed();
    Edit->SetCurrentPoint(1);
    return Holder;
  };
}

// A tree view in the style Style with items in ItemStyle: an open branch with its second
// item selected, a closed one and a leaf.
std::function<TkoControl*()> Branching(const char* Style, const char* ItemStyle) {
  return [Style, ItemStyle] {
    auto* Tree = new TkoTreeView(nullptr);
    Tree->SetResource(Style);
    Tree->SetHideSelectionUnfocused(false);
    auto Add = [&](TkoObject& Parent, const char16_t* Text) {
      auto* Item = new TkoTreeViewItem(nullptr);
      Item->SetResource(ItemStyle);
      Item->SetText(Text);
      Parent.AddObject(Item);
      return Item;
    };
    TkoTreeViewItem* Documents = Add(*Tree, u"Documents");
    Add(*Documents, u"Letters");
    TkoTreeViewItem* Photos = Add(*Documents, u"Photos");
    Add(*Photos, u"Summer");
    Add(*Add(*Tree, u"Music"), u"Jazz");
    Add(*Tree, u"Videos");
    Documents->SetIsExpanded(true);
    Tree->SetSelected(Photos);
    return Tree;
  };
}

// A tab control of class T with three tabs of class Tab, each with a page holding a
// label; the second is selected.
template <class T, class Tab, class Label>
std::function<TkoControl*()> Tabbed() {
  return [] {
    auto* Control = new T(nullptr);
    for (const char16_t* Text : {u"One", u"Two", u"Three"}) {
      auto* Page = new TkoLayout(nullptr);
      Page->SetParent(Control);
      auto* Caption = new Label(nullptr);
      Caption->SetText(std::u16string(u"Page ") + Text);
      Caption->SetBounds(8, 8, 80, 20);
      Caption->SetParent(Page);
      auto* Item = new Tab(nullptr);
      Item->SetText(Text);
      Item->SetWidth(46);
      Item->SetLayout(Page);
      Item->SetParent(Control);
    }
    Control->SetItemIndex(1);
    return Control;
  };
}

template <class T>
std::function<TkoControl*()> Captioned(const char16_t* Caption) {
  return [Caption] {
    auto* Control = new T(nullptr);
    Control->SetText(Caption);
    return Control;
  };
}

// A number box showing 42.
template <class T>
std::function<TkoControl*()> Numbered() {
  return [] {
    auto* Box = new T(nullptr);
    Box->SetMax(100);
    Box->SetValue(42);
    return Box;
  };
}

template <class T>
std::function<TkoControl*()> Plain() {
  return [] { return new T(nullptr); };
}

// A 32 x 32 picture: an amber disc on a grey ring.
void PaintPicture(TkoBitmap& Picture) {
  Picture.SetSize(32, 32);
  for (int Y = 0; Y < 32; ++Y) {
    uint32_t* Row = Picture.GetScanline(Y);
    for (int X = 0; X < 32; ++X) {
      const float Dx = X - 15.5f, Dy = Y - 15.5f, R2 = Dx * Dx + Dy * Dy;
      Row[X] = R2 < 100 ? 0xFFF2A03Du : R2 < 196 ? 0xFF6A6B72u : 0u;
    }
  }
}

constexpr const char* Star = "M 12 0 L 15 8 L 24 9 L 17 15 L 19 24 L 12 19 L 5 24 L 7 15 L 0 9 L 9 8 Z";

template <class T>
std::function<TkoControl*()> WithPicture(const char16_t* Caption) {
  return [Caption] {
    auto* Button = new T(nullptr);
    Button->SetText(Caption);
    TkoBitmap Picture(1, 1);
    PaintPicture(Picture);
    Button->SetBitmap(Picture);
    return Button;
  };
}

template <class T>
std::function<TkoControl*()> WithGlyph(const char16_t* Caption) {
  return [Caption] {
    auto* Button = new T(nullptr);
    Button->SetText(Caption);
    TkoPathData Glyph;
    Glyph.SetData(Star);
    Button->SetPath(Glyph);
    Button->GetPathFill()->SetSolidColor(0xFFF2A03D);
    Button->GetPathStroke()->SetStyle(TkoBrushStyle::muBrushNone);
    return Button;
  };
}

// A range control of class T at Value, with a page of ViewportSize where it has one.
template <class T>
std::function<TkoControl*()> Ranged(float Value, float ViewportSize = 0) {
  return [=] {
    auto* Control = new T(nullptr);
    if constexpr (requires { Control->SetViewportSize(ViewportSize); }) Control->SetViewportSize(ViewportSize);
    Control->SetValue(Value);
    return Control;
  };
}

// Radio buttons of a group of their own, so that each row keeps its checked one.
template <class T>
std::function<TkoControl*()> Radio(const char16_t* Caption, const char* Group) {
  return [=] {
    auto* Button = new T(nullptr);
    Button->SetText(Caption);
    Button->SetGroupName(Group);
    return Button;
  };
}

// A scroll box of class T holding stripes larger than the gallery's cell both ways.
template <class T>
std::function<TkoControl*()> Scrolling() {
  return [] {
    auto* Box = new T(nullptr);
    const char* Colors[] = {"#FF4A90D9", "#FF5CB85C", "#FFF0AD4E", "#FFD9534F"};
    for (int I = 0; I < 4; ++I) {
      auto* Stripe = new TkoRectangle(nullptr);
      Stripe->SetBounds(4, 4 + 26.f * I, 150, 22);
      Stripe->GetFill()->SetColor(Colors[I]);
      Stripe->GetStroke()->SetStyle(TkoBrushStyle::muBrushNone);
      Box->AddObject(Stripe);
    }
    return Box;
  };
}

// An angle knob at Value, its value shown.
template <class T>
std::function<TkoControl*()> Knob(float Value) {
  return [=] {
    auto* Control = new T(nullptr);
    Control->SetValue(Value);
    return Control;
  };
}

// A running busy indicator.
std::function<TkoControl*()> Busy(TkoAniIndicatorStyle Style) {
  return [=] {
    auto* Control = new TkoAniIndicator(nullptr);
    Control->SetStyle(Style);
    Control->SetEnabled(true);
    return Control;
  };
}

// A bitmap state button with the picture, its hot copy tinted and its pressed copy darker.
std::function<TkoControl*()> StatePictures() {
  return [] {
    auto* Button = new TkoBitmapStateButton(nullptr);
    PaintPicture(*Button->GetBitmap());
    PaintPicture(*Button->GetBitmapHot());
    PaintPicture(*Button->GetBitmapDown());
    const auto Tint = [](TkoBitmap& Picture, uint32_t Disc) {
      for (int Y = 0; Y < Picture.GetHeight(); ++Y)
        for (uint32_t* P = Picture.GetScanline(Y); P != Picture.GetScanline(Y) + Picture.GetWidth(); ++P)
          if (*P == 0xFFF2A03Du) *P = Disc;
    };
    Tint(*Button->GetBitmapHot(), 0xFFFFC070u);
    Tint(*Button->GetBitmapDown(), 0xFFA06010u);
    return Button;
  };
}

// An image control holding the picture.
std::function<TkoControl*()> PictureHolder() {
  return [] {
    auto* Control = new TkoImageControl(nullptr);
    TkoBitmap Picture(1, 1);
    PaintPicture(Picture);
    Control->SetBitmap(Picture);
    return Control;
  };
}

// An image viewer showing the picture at 150% over a checkerboard of 4 x 4 squares.
std::function<TkoControl*()> Viewing() {
  return [] {
    auto* Viewer = new TkoImageViewer(nullptr);
    TkoBitmap Picture(1, 1);
    PaintPicture(Picture);
    Viewer->SetBitmap(Picture);
    TkoBrush Checkerboard(TkoBrushStyle::muBrushBitmap, 0xFFFFFFFFu);
    TkoBitmap& Tile = *Checkerboard.GetBitmap()->GetBitmap();
    Tile.SetSize(8, 8);
    for (int Y = 0; Y < 8; ++Y)
      for (int X = 0; X < 8; ++X) Tile.GetScanline(Y)[X] = (X < 4) == (Y < 4) ? 0xFFFFFFFFu : 0xFFC8C8C8u;
    Viewer->SetBackgroundFill(Checkerboard);
    Viewer->SetShowBackground(true);
    Viewer->SetBitmapScale(1.5f);
    return Viewer;
  };
}

// A list of class T with five items, the second selected and highlighted unfocused too;
// a horizontal one lays them out in columns of a fixed width.
template <class T>
std::function<TkoControl*()> Listing() {
  return [] {
    auto* List = new T(nullptr);
    List->SetHideSelectionUnfocused(false);
    if (List->GetListStyle() == TkoListStyle::muListHorizontal) List->SetItemWidth(44);
    for (const char16_t* Text : {u"One", u"Two", u"Three", u"Four", u"Five"}) {
      auto* Item = new TkoListBoxItem(nullptr);
      Item->SetText(Text);
      List->AddObject(Item);
    }
    List->SetItemIndex(1);
    return List;
  };
}

// A picture list of class T with three pictures whose thumbnails are painted here, so the
// row never waits for the decoding workers; the second is selected.
template <class T>
std::function<TkoControl*()> PictureListing() {
  return [] {
    auto* List = new T(nullptr);
    List->SetHideSelectionUnfocused(false);
    if (List->GetListStyle() == TkoListStyle::muListHorizontal)
      List->SetItemWidth(56);
    else
      List->SetImageItemHeight(44);
    const uint32_t Skies[] = {0xFF3A78C2u, 0xFFE0803Au, 0xFF5C9A5Au};
    for (const uint32_t Sky : Skies) {
      List->AddFile("picture.png");
      auto* Item = dynamic_cast<TkoImageListBoxItem*>(List->GetItem(List->GetCount() - 1));
      Item->SetTag(0);  // asks no worker for a thumbnail
      TkoBitmap Thumbnail(48, 36);
      for (int Y = 0; Y < 36; ++Y) {
        uint32_t* Row = Thumbnail.GetScanline(Y);
        for (int X = 0; X < 48; ++X) Row[X] = Y < 22 ? Sky : (X + Y) % 8 < 4 ? 0xFF2E4A2Cu : 0xFF3B5A36u;
      }
      Item->GetImage()->SetBitmap(&Thumbnail);
    }
    List->SetItemIndex(1);
    return List;
  };
}

// A memo of class T with a wrapped paragraph and a second line.
template <class T>
std::function<TkoControl*()> Memo() {
  return [] {
    auto* Box = new T(nullptr);
    Box->SetWordWrap(true);
    Box->SetText(u"Word wrap breaks this paragraph.\r\nNext line");
    return Box;
  };
}

// A compound row of class T captioned Caption, its editor set up by Fill.
template <class T, class F>
std::function<TkoControl*()> Row(const char16_t* Caption, F Fill) {
  return [=] {
    auto* Row = new T(nullptr);
    Row->GetTextLabel()->SetText(Caption);
    Fill(*Row);
    return Row;
  };
}

void ShowPercent(TkoCompoundTrackBar& Row) {
  Row.SetDecimalDigits(0);
  Row.SetSuffix(u" %");
  Row.SetValue(40);
}
void ShowAngle(TkoCompoundAngleBar& Row) { Row.SetValue(-45.7f); }
void ShowName(TkoCompoundTextBox& Row) { Row.SetValue(u"Zentaro"); }
void ShowNotes(TkoCompoundMemo& Row) { Row.SetValue(u"Two lines\r\nof notes"); }
void ShowWidth(TkoCompoundNumberBox& Row) {
  Row.GetNumberBox()->SetMax(1000);
  Row.SetValue(640);
}
void ShowCorners(TkoCompoundPopupBox& Row) {
  for (const char16_t* Item : {u"Round", u"Bevel", u"Inner"}) Row.GetPopupBox()->GetItems()->Add(Item);
  Row.SetValue(1);
}
void ShowStroke(TkoCompoundColorButton& Row) { Row.SetValue("#FF3D8BF2"); }
void ShowLogo(TkoCompoundImage& Row) {
  TkoBitmap Picture(1, 1);
  PaintPicture(Picture);
  Row.GetImage()->SetBitmap(Picture);
}

// A dock bar of Width x Height with five pictures, the middle one under the pointer when
// Pointed.
std::function<TkoControl*()> Docked(float Width, float Height, bool Pointed) {
  return [=] {
    auto* Bar = new TkoDockBar(nullptr);
    Bar->SetBounds(0, 0, Width, Height);
    Bar->SetMinSize(16);
    Bar->SetMaxSize(32);
    for (int I = 0; I < 5; ++I) {
      auto* Item = new TkoImage(nullptr);
      TkoBitmap Picture(1, 1);
      PaintPicture(Picture);
      Item->SetBitmap(&Picture);
      Item->SetHitTest(false);
      Item->SetBounds(static_cast<float>(I), 0, 16, 16);
      Item->SetParent(Bar);
    }
    Bar->Realign();
    if (Pointed) Bar->MouseMove({}, Width / 2, Height - 8, 0, 0);
    return Bar;
  };
}

// Graph paper on a panel, 6 units between lines, every 5th strong.
std::function<TkoControl*()> GraphPaper() {
  return [] {
    auto* Sheet = new TkoPanel(nullptr);
    auto* Grid = new TkoPlotGrid(nullptr);
    Grid->SetAlign(TkoAlign::maClient);
    Grid->SetHitTest(false);
    Grid->SetFrequency(6);
    Grid->SetMarks(5);
    Grid->SetParent(Sheet);
    return Sheet;
  };
}

// A bitmap button with its picture over its caption on a background of its own.
std::function<TkoControl*()> Backed(const char16_t* Caption, TkoColor Color) {
  return [=] {
    auto* Button = static_cast<TkoIPhoneButton*>(WithPicture<TkoIPhoneButton>(Caption)());
    Button->SetBitmapLayout(TkoButtonLayout::muGlyphTop);
    Button->GetBackground()->SetSolidColor(Color);
    return Button;
  };
}

// The table: one row per control kind.
std::vector<TGalleryRow> GalleryRows() {
  return {
      {"Label", Captioned<TkoLabel>(u"Label text"), 110, 20, Passive},
      {"Value label", Captioned<TkoValueLabel>(u"42.5 %"), 90, 22, Passive},
      {"HUD label", Captioned<TkoHudLabel>(u"HUD label"), 110, 20, Passive, true},
      {"Panel", Plain<TkoPanel>(), 90, 40, Passive},
      {"HUD panel", Plain<TkoHudPanel>(), 90, 40, Passive, true},
      {"Tool bar", Plain<TkoToolBar>(), 90, 28, Passive},
      {"Status bar", Plain<TkoStatusBar>(), 90, 22, Passive},
      {"HUD status bar", Plain<TkoHudStatusBar>(), 90, 22, Passive, true},
      {"Selection item", Plain<TkoSelectionItem>(), 90, 22, {TState::Normal}},
      {"Button", Captioned<TkoButton>(u"Button")},
      {"Round button", Captioned<TkoRoundButton>(u"Round")},
      {"Circle button", Captioned<TkoCircleButton>(u"+"), 24, 24},
      {"Popup button", Captioned<TkoPopupButton>(u"Popup")},
      {"Speed button", Captioned<TkoSpeedButton>(u"S"), 24, 24},
      {"Corner button",
       [] {
         auto* Button = new TkoCornerButton(nullptr);
         Button->SetText(u"Corner");
         Button->SetCorners(TkoCorners{TkoCorner::muCornerTopLeft, TkoCorner::muCornerBottomRight});
         Button->SetXRadius(8);
         Button->SetYRadius(8);
         return Button;
       }},
      {"Colour button",
       [] {
         auto* Button = new TkoColorButton(nullptr);
         Button->SetColor("#FF3D8BF2");
         return Button;
       },
       60, 28},
      {"Bitmap button", WithPicture<TkoBitmapButton>(u"Bitmap"), 96, 40},
      {"Path button", WithGlyph<TkoPathButton>(u"Path"), 96, 40},
      {"Tool button", WithPicture<TkoToolButton>(u"Tool"), 56, 56},
      {"Tool path button", WithGlyph<TkoToolPathButton>(u"Tool"), 56, 56},
      {"HUD button", Captioned<TkoHudButton>(u"HUD"), 90, 28, ButtonStates, true},
      {"HUD round button", Captioned<TkoHudRoundButton>(u"HUD round"), 90, 28, ButtonStates, true},
      {"HUD corner button", Captioned<TkoHudCornerButton>(u"HUD corner"), 90, 28, ButtonStates, true},
      {"HUD speed button", Captioned<TkoHudSpeedButton>(u"H"), 24, 24, ButtonStates, true},
      {"Check box", Captioned<TkoCheckBox>(u"Check box"), 104, 20, BoxStates},
      {"Path check box", Captioned<TkoPathCheckBox>(u"Path check"), 104, 20, BoxStates},
      {"Radio button", Radio<TkoRadioButton>(u"Radio", "plain"), 104, 20, BoxStates},
      {"HUD check box", Captioned<TkoHudCheckBox>(u"HUD check"), 104, 20, BoxStates, true},
      {"HUD radio button", Radio<TkoHudRadioButton>(u"HUD radio", "hud"), 104, 20, BoxStates, true},
      {"Group box", Captioned<TkoGroupBox>(u"Group"), 104, 56, Passive},
      {"HUD group box", Captioned<TkoHudGroupBox>(u"HUD group"), 104, 56, Passive, true},
      {"Expander", Captioned<TkoExpander>(u"Expander"), 104, 64, Passive},
      {"Popup box", Choosing<TkoPopupBox>(), 104, 21, ButtonStates},
      {"HUD popup box", Choosing<TkoHudPopupBox>(), 104, 21, ButtonStates, true},
      {"Combo box", Dropping<TkoComboBox>(), 104, 23, SliderStates},
      {"HUD combo box", Dropping<TkoHudComboBox>(), 104, 23, SliderStates, true},
      {"String combo box", Choosing<TkoStringComboBox>(), 104, 23, SliderStates},
      {"HUD string combo box", Choosing<TkoHudStringComboBox>(), 104, 23, SliderStates, true},
      {"Close button", Plain<TkoCloseButton>(), 20, 20, {TState::Normal, TState::Hover, TState::Disabled}},
      {"HUD close button", Plain<TkoHudCloseButton>(), 20, 20, {TState::Normal, TState::Hover, TState::Disabled}, true},
      {"Size grip", Plain<TkoSizeGrip>(), 16, 16, Passive},
      {"HUD size grip", Plain<TkoHudSizeGrip>(), 16, 16, Passive, true},
      {"Window", Captioned<TkoWindow>(u"Window"), 150, 96, Passive},
      {"HUD window", Captioned<TkoHudWindow>(u"HUD window"), 150, 96, Passive, true},
      {"Layer window", Captioned<TkoLayerWindow>(u"Layer window"), 150, 96, Passive, true},
      {"Track", Ranged<TkoTrack>(30, 20), 104, 15, {TState::Normal, TState::Hover, TState::Disabled}},
      {"HUD track", Ranged<TkoHudTrack>(30, 20), 104, 15, {TState::Normal, TState::Hover, TState::Disabled}, true},
      {"Track bar", Ranged<TkoTrackBar>(40), 104, 20, SliderStates},
      {"HUD track bar", Ranged<TkoHudTrackBar>(40), 104, 20, SliderStates, true},
      {"Scroll bar", Ranged<TkoScrollBar>(30, 25), 104, 16, {TState::Normal, TState::Hover, TState::Disabled}},
      {"HUD scroll bar",
       Ranged<TkoHudScrollBar>(30, 25),
       104,
       16,
       {TState::Normal, TState::Hover, TState::Disabled},
       true},
      {"Progress bar", Ranged<TkoProgressBar>(60), 104, 12, Passive},
      {"Scroll box", Scrolling<TkoScrollBox>(), 104, 64, Passive},
      {"Vertical scroll box", Scrolling<TkoVertScrollBox>(), 104, 64, Passive},
      {"Framed scroll box", Scrolling<TkoFramedScrollBox>(), 104, 64, Passive},
      {"Framed vertical scroll box", Scrolling<TkoFramedVertScrollBox>(), 104, 64, Passive},
      {"Angle button", Knob<TkoAngleButton>(45), 32, 32, SliderStates},
      {"HUD angle button", Knob<TkoHudAngleButton>(-135), 32, 32, SliderStates, true},
      {"Busy indicator", Busy(TkoAniIndicatorStyle::muAniIndicatorLine), 32, 32, Passive},
      {"Busy indicator (dots)", Busy(TkoAniIndicatorStyle::muAniIndicatorCircle), 32, 32, Passive},
      {"Bitmap state button", StatePictures(), 40, 40, {TState::Normal, TState::Hover, TState::Pressed}},
      {"Image control", PictureHolder(), 64, 64, {TState::Normal, TState::Focused, TState::Disabled}},
      {"Image viewer", Viewing(), 104, 64, Passive},
      {"List box", Listing<TkoListBox>(), 104, 64, Passive},
      {"Horizontal list box", Listing<TkoHorzListBox>(), 104, 44, Passive},
      {"HUD list box", Listing<TkoHudListBox>(), 104, 64, Passive, true},
      {"HUD horizontal list box", Listing<TkoHudHorzListBox>(), 104, 44, Passive, true},
      {"String list box", Choosing<TkoStringListBox>(), 104, 64, Passive},
      {"HUD string list box", Choosing<TkoHudStringListBox>(), 104, 64, Passive, true},
      {"Splitter", Splitting(), 5, 40, {TState::Normal, TState::Hover, TState::Disabled}},
      {"Colour strip, square, box", ColorEditing(), 104, 64, {TState::Normal}},
      {"Gradient editor", GradientEditing(), 104, 24, {TState::Normal}},
      {"HUD colour editors", ColorEditing(), 104, 64, {TState::Normal}, true},
      {"HUD gradient editor", GradientEditing(), 104, 24, {TState::Normal}, true},
      {"Tab control", Tabbed<TkoTabControl, TkoTabItem, TkoLabel>(), 150, 80, Passive},
      {"HUD tab control", Tabbed<TkoHudTabControl, TkoHudTabItem, TkoHudLabel>(), 150, 80, Passive, true},
      // The dock bars are wider than a column: shown in one state only.
      {"Dock bar", Docked(150, 40, false), 150, 40, {TState::Normal}},
      {"Dock bar, pointed at", Docked(150, 40, true), 150, 40, {TState::Normal}},
      {"Plot grid", GraphPaper(), 104, 60, {TState::Normal}},
      {"Drop target", Captioned<TkoDropTarget>(u"Drop files"), 104, 40, {TState::Normal}},
      {"Button with background", Backed(u"Photos", 0xFF3D8BF2), 60, 60, ButtonStates},
      {"Tree view", Branching("treeviewstyle", "treeviewitemstyle"), 150, 104, Passive},
      {"HUD tree view", Branching("hudtreeviewstyle", "hudtreeviewitemstyle"), 150, 104, Passive, true},
      {"Picture list", PictureListing<TkoImageListBox>(), 64, 104, Passive},
      {"Horizontal picture list", PictureListing<TkoHorzImageListBox>(), 150, 60, Passive},
      {"HUD picture list", PictureListing<TkoHudImageListBox>(), 64, 104, Passive, true},
      {"HUD horizontal picture list", PictureListing<TkoHudHorzImageListBox>(), 150, 60, Passive, true},
      {"Number box", Numbered<TkoNumberBox>(), 90, 24, EditorStates},
      {"HUD number box", Numbered<TkoHudNumberBox>(), 90, 24, EditorStates, true},
      {"Memo", Memo<TkoMemo>(), 104, 64, {TState::Normal, TState::Focused, TState::Disabled}},
      {"HUD memo", Memo<TkoHudMemo>(), 104, 64, {TState::Normal, TState::Focused, TState::Disabled}, true},
      // The compound rows are wider than a column: shown normal and disabled, with room between.
      {"Compound track bar", Row<TkoCompoundTrackBar>(u"Opacity", ShowPercent), 200, 20, Passive},
      {"Compound angle bar", Row<TkoCompoundAngleBar>(u"Angle", ShowAngle), 200, 20, Passive},
      {"Compound text box", Row<TkoCompoundTextBox>(u"Name", ShowName), 200, 21, Passive},
      {"Compound memo", Row<TkoCompoundMemo>(u"Notes", ShowNotes), 200, 60, Passive},
      {"Compound number", Row<TkoCompoundNumberBox>(u"Width", ShowWidth), 200, 21, Passive},
      {"Compound popup", Row<TkoCompoundPopupBox>(u"Corners", ShowCorners), 200, 21, Passive},
      {"Compound colour", Row<TkoCompoundColorButton>(u"Stroke", ShowStroke), 200, 21, Passive},
      {"Compound image", Row<TkoCompoundImage>(u"Logo", ShowLogo), 200, 60, Passive},
  };
}

// Puts a control into a state the way input would, through its published state and the
// hooks the scene calls, so every control class takes part without the gallery knowing it.
void ShowState(TkoControl& Control, TState State) {
  const TkoClassInfo& Class = Control.GetClassInfo();
  auto SetFlag = [&](const char* Name) {
    const TkoPropInfo* P = Class.FindProperty(Name);
    if (P && P->Set) P->Set(Control, TkoPropValue(int64_t{1}));
  };
  switch (State) {
    case TState::Normal:
      break;
    case TState::Hover:
      Control.MouseEnter();
      // A range control lights the thumb the pointer rests on.
      if (TkoObject* Thumb = Control.AppliedStyle() ? Control.AppliedStyle()->FindResource("thumb") : nullptr)
        Thumb->AsVisualObject()->MouseEnter();
      break;
    case TState::Pressed:
      // A toggle button held down shows the pressed look while the mouse is elsewhere.
      SetFlag("StaysPressed");
      SetFlag("IsPressed");
      // A check or radio box is pressed only by a held left button (here without the focus).
      if (const TkoPropInfo* P = Class.FindProperty("IsPressed"); P && !P->Set) {
        Control.SetCanFocused(false);
        Control.MouseDown(TkoMouseButton::mbLeft, {}, 1, 1);
        Control.SetCanFocused(true);
      }
      break;
    case TState::Focused:
      Control.EnterFocus();
      break;
    case TState::Disabled:
      Control.SetEnabled(false);
      break;
    case TState::Checked:
      SetFlag("IsChecked");
      break;
  }
}

// Whether an animation that ends (one not looping) still runs in Object or below it.
bool Animating(const TkoObject& Object) {
  if (const auto* Animation = dynamic_cast<const TkoAnimation*>(&Object);
      Animation && Animation->GetRunning() && !Animation->GetLoop())
    return true;
  for (int I = 0; I < Object.GetChildrenCount(); ++I)
    if (Animating(*Object.GetChild(I))) return true;
  return false;
}

// The gallery in a borderless form on the X server, drawn at Scale.
class Gallery : public ::testing::Test {
 protected:
  static constexpr float LabelWidth = 130;
  static constexpr float ColumnWidth = 112;
  static constexpr float RowGap = 8;
  static constexpr float Top = 34;

  void SetUp() override {
    UseTestFonts();
    if (!TkoApplication::DisplayAvailable()) GTEST_SKIP() << "no X display";
    Application();  // the application exists from here on
    StartVectorLibrary();
    // Nothing hovers by accident: the pointer waits outside the form.
    ASSERT_TRUE(Xdotool({"mousemove", "5", "5"}));
  }

  void TearDown() override {
    CloseWindow();
    FinalizeVectorLibrary();
  }

  void CloseWindow() {
    Shown.clear();
    Control.reset();
    Scene.reset();
    Form.reset();
    // What the freed window left for the loop runs before the next test.
    if (TkoApplication::Instance()) Application()->ProcessMessages();
  }

  TkoText* Caption(TkoVisualObject& Parent, const std::u16string& Text, float X, float Y, float Width) {
    auto* T = new TkoText(nullptr);
    T->SetText(Text);
    T->SetHorzTextAlign(TkoTextAlign::muTextAlignNear);
    T->GetFill()->SetSolidColor(0xFFA3A5AB);
    T->SetBounds(X, Y, Width, 20);
    T->SetParent(&Parent);
    return T;
  }

  // Builds the gallery and shows it at Scale; returns the size of the form.
  void Show(float Scale) {
    const std::vector<TGalleryRow> Rows = GalleryRows();
    float Height = Top;
    for (const TGalleryRow& Row : Rows) Height += Row.Height + RowGap;
    const float Width = LabelWidth + ColumnWidth * static_cast<float>(std::size(AllStates)) + 8;
    const int FormWidth = static_cast<int>(Width * Scale), FormHeight = static_cast<int>((Height + 8) * Scale);
    Form = std::make_unique<TkoForm>();
    Form->SetBorderStyle(TkoBorderStyle::bsNone);
    Form->SetBounds(FormLeft, FormTop, FormWidth, FormHeight);
    Scene.reset(new TkoScene(nullptr));
    TkoBrush Window(TkoBrushStyle::muBrushSolid, 0xFF2B2B2Bu);
    Scene->SetFill(&Window);
    Control = std::make_unique<TkoSceneControl>(Scene.get());
    Form->SetControl(Control.get());
    auto* Root = new TkoVisualObject(nullptr);
    Root->SetHitTest(false);
    Scene->AddObject(Root);
    // The tree is drawn scaled inside a layer the size of the unscaled gallery.
    Content = new TkoVisualObject(nullptr);
    Content->SetHitTest(false);
    Content->SetBounds(0, 0, Width, Height + 8);
    Content->GetScale()->SetPoint({Scale, Scale});
    Content->SetParent(Root);
    for (size_t S = 0; S < std::size(AllStates); ++S)
      Caption(*Content, Utf8ToWide(StateNames[S]), LabelWidth + ColumnWidth * static_cast<float>(S), 8, ColumnWidth);
    float Y = Top;
    for (const TGalleryRow& Row : Rows) {
      if (Row.Hud) {
        // A bright, busy backdrop shows what the HUD controls let through.
        auto* Backdrop = new TkoRectangle(nullptr);
        Backdrop->SetBounds(LabelWidth - 6, Y - 3, Width - LabelWidth, Row.Height + 6);
        Backdrop->SetHitTest(false);
        Backdrop->GetStroke()->SetStyle(TkoBrushStyle::muBrushNone);
        Backdrop->GetFill()->SetStyle(TkoBrushStyle::muBrushGradient);
        TkoGradient& Gradient = *Backdrop->GetFill()->GetGradient();
        Gradient.GetPoints()->GetPoint(0)->SetIntColor(0xFF3F6E9Eu);
        Gradient.GetPoints()->GetPoint(1)->SetIntColor(0xFFD8C9A0u);
        Gradient.GetStopPosition()->SetPoint({1, 0});
        Backdrop->SetParent(Content);
      }
      Caption(*Content, Utf8ToWide(Row.Name), 8, Y + (Row.Height - 20) / 2, LabelWidth - 8);
      for (TState State : Row.States) {
        const auto Column = static_cast<float>(static_cast<int>(State));
        TkoControl* Made = Row.Make();
        Made->SetAlign(TkoAlign::maNone);
        Made->SetBounds(LabelWidth + ColumnWidth * Column, Y, Row.Width, Row.Height);
        Made->SetParent(Content);
        Made->ApplyResource();
        Shown.push_back({Made, State});
      }
      Y += Row.Height + RowGap;
    }
    Form->Show();
    ASSERT_TRUE(PumpUntil([&] { return Control->GetPaintCount() > 0 && Scene->GetWidth() == FormWidth; }));
    for (const auto& [Made, State] : Shown) ShowState(*Made, State);
    // The state animations have ended, and the screen shows where they ended.
    ASSERT_TRUE(PumpUntil([&] { return !Animating(*Root); }));
    ASSERT_TRUE(WaitForFrame(*Control));
  }

  TkoIntRect FormArea() const { return Form->GetBounds(); }

  static constexpr int FormLeft = 10;
  static constexpr int FormTop = 10;
  std::unique_ptr<TkoForm> Form;
  TkoOwned<TkoScene> Scene;
  std::unique_ptr<TkoSceneControl> Control;
  TkoVisualObject* Content = nullptr;
  std::vector<std::pair<TkoControl*, TState>> Shown;
};

// The screen pixel at a point of the unscaled gallery.
uint32_t PixelAt(const TScreenshot& Shot, float Scale, float X, float Y) {
  return Shot.Pixel(10 + static_cast<int>(X * Scale), 10 + static_cast<int>(Y * Scale));
}

int Brightness(uint32_t C) { return static_cast<int>(((C >> 16) & 0xFF) + ((C >> 8) & 0xFF) + (C & 0xFF)); }

TEST_F(Gallery, ShowsEveryControlInEachOfItsStates) {
  Show(1);
  const TScreenshot Shot("controls_gallery", FormArea());
  // The button row: hover lighter than normal, pressed darker, disabled fainter; the
  // focused one wears the amber glow just outside its edge.
  const std::vector<TGalleryRow> Rows = GalleryRows();
  float Y = Top;
  for (const TGalleryRow& Row : Rows) {
    if (Row.Name == "Button") break;
    Y += Row.Height + RowGap;
  }
  auto Face = [&](TState S) {
    return PixelAt(Shot, 1, LabelWidth + ColumnWidth * static_cast<float>(static_cast<int>(S)) + 6, Y + 5);
  };
  EXPECT_GT(Brightness(Face(TState::Hover)), Brightness(Face(TState::Normal))) << Shot.Path;
  EXPECT_LT(Brightness(Face(TState::Pressed)), Brightness(Face(TState::Normal))) << Shot.Path;
  EXPECT_LT(Brightness(Face(TState::Disabled)), Brightness(Face(TState::Normal))) << Shot.Path;
  const uint32_t Glow = PixelAt(Shot, 1, LabelWidth + ColumnWidth * 3 + 45, Y - 1);
  EXPECT_GT((Glow >> 16) & 0xFF, Glow & 0xFF) << Shot.Path;  // amber: more red than blue
}

// The top of a row in the unscaled gallery.
float RowTop(const std::string& Name) {
  float Y = 34;
  for (const TGalleryRow& Row : GalleryRows()) {
    if (Row.Name == Name) return Y;
    Y += Row.Height + 8;
  }
  ADD_FAILURE() << "no row " << Name;
  return 0;
}

bool Amber(uint32_t C) { return ((C >> 16) & 0xFF) > 200 && (C & 0xFF) < 110; }

TEST_F(Gallery, TheBoxesAndBarsShowTheirState) {
  Show(1);
  const TScreenshot Shot("controls_gallery_boxes", FormArea());
  auto At = [&](const char* Row, TState S, float X, float Y) {
    return PixelAt(Shot, 1, LabelWidth + ColumnWidth * static_cast<float>(static_cast<int>(S)) + X, RowTop(Row) + Y);
  };
  // Inside the box, clear of the tick: amber only when checked.
  EXPECT_TRUE(Amber(At("Check box", TState::Checked, 16, 15))) << Shot.Path;
  EXPECT_FALSE(Amber(At("Check box", TState::Normal, 16, 15))) << Shot.Path;
  EXPECT_TRUE(Amber(At("Radio button", TState::Checked, 11, 10))) << Shot.Path;
  // A pressed box is framed in amber.
  EXPECT_TRUE(Amber(At("Check box", TState::Pressed, 3, 10))) << Shot.Path;
  // The progress bar fills 60 % of its track; the hovered close button turns red.
  EXPECT_TRUE(Amber(At("Progress bar", TState::Normal, 30, 6))) << Shot.Path;
  EXPECT_FALSE(Amber(At("Progress bar", TState::Normal, 90, 6))) << Shot.Path;
  const uint32_t Close = At("Close button", TState::Hover, 4, 10);
  EXPECT_GT((Close >> 16) & 0xFF, 2 * ((Close >> 8) & 0xFF)) << Shot.Path;
  // The hovered track bar's thumb is amber, the normal one light.
  EXPECT_TRUE(Amber(At("Track bar", TState::Hover, 42, 10))) << Shot.Path;
  EXPECT_GT(Brightness(At("Track bar", TState::Normal, 42, 10)), 600) << Shot.Path;
}

TEST_F(Gallery, ShowsTheSameAt150And200Percent) {
  for (const float Scale : {1.5f, 2.f}) {
    Show(Scale);
    const TScreenshot Shot(Scale == 2 ? "controls_gallery_200" : "controls_gallery_150", FormArea());
    // The whole gallery is on the screen, so the screenshot shows every row.
    EXPECT_LE(FormArea().Bottom, gdk_window_get_height(gdk_get_default_root_window())) << Shot.Path;
    // The window's own colour around the controls, their faces inside.
    EXPECT_EQ(PixelAt(Shot, Scale, 4, 4), 0xFF2B2B2Bu) << Shot.Path;
    CloseWindow();
  }
}

}  // namespace
}  // namespace ko::window_test
