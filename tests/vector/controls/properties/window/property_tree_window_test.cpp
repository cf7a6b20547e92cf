// SPDX-License-Identifier: MIT
// The object inspector in a real window on the X server, over a button, driven by
// xdotool: a click on a row puts the text editor there, typed text goes in on Enter,
// Up and Down move between rows, Escape takes typed text back; and a colour button
// without the desktop's dialog opens the design layer's solid brush dialog for real.
#include <gtk/gtk.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "design/design_startup.h"
#include "tests/platform/window/window_test_support.h"
#include "tests/support/test_fonts.h"
#include "vector/controls/buttons/button.h"
#include "vector/controls/buttons/color_button.h"
#include "vector/controls/edit/text_box.h"
#include "vector/controls/library_startup.h"
#include "vector/controls/properties/property_tree.h"
#include "vector/controls/text/label.h"
#include "vector/core/base/event_loop.h"
#include "vector/core/base/unicode.h"

namespace ko::window_test {
namespace {

// The inspector at (10, 10) frames its viewport with 2: rows 19 high from (12, 12).
constexpr float InspectorX = 10, InspectorY = 10, RowTop = 12, RowHeight = 19;

class InspectorWindowTest : public WindowFixture {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(std::filesystem::path(ZENTARO_BINARY_DIR) / "screenshots" / "design");
    UseTestFonts();
    StartVectorLibrary();
    design::StartDesigners();
    WindowFixture::SetUp();
  }
  void TearDown() override {
    WindowFixture::TearDown();
    StopVectorLibrary();
  }
  bool Keys(std::initializer_list<const char*> Names) {
    std::vector<std::string> Args{"key", "--delay", "60"};
    for (const char* Name : Names) Args.emplace_back(Name);
    return Xdotool(Args);
  }
  // A button beside where the inspector stands.
  TkoButton* AddButton() {
    auto* Button = new TkoButton(nullptr);
    Button->SetBounds(300, 20, 80, 24);
    Button->SetParent(Root);
    return Button;
  }
  // The inspector at (InspectorX, InspectorY) over Object, shown.
  TkoInspector* AddInspector(TkoComponent* Object) {
    auto* Inspector = new TkoInspector(nullptr);
    Inspector->SetAnimated(false);
    Inspector->SetBounds(InspectorX, InspectorY, 280, 280);
    Inspector->SetParent(Root);
    Inspector->ApplyResource();
    Inspector->SetSelectedObject(Object);
    EXPECT_TRUE(WaitForFrame(*Control));
    return Inspector;
  }
  static std::string Selected(TkoInspector& Inspector) {
    auto* Row = dynamic_cast<TkoInspectorItem*>(Inspector.GetSelected());
    return Row ? Row->GetPropName() : "(none)";
  }
};

TEST_F(InspectorWindowTest, KeysMoveBetweenRowsEnterCommitsAndEscapeTakesBack) {
  TkoButton* Button = AddButton();
  Button->SetText(u"Press");
  TkoInspector* Inspector = AddInspector(Button);
  // The first row is the component's Name: a click there puts the text editor on it.
  ASSERT_TRUE(Xdotool({"mousemove", std::to_string(ScreenX(InspectorX + 40)),
                       std::to_string(ScreenY(RowTop + RowHeight / 2)), "sleep", "0.1", "click", "1"}));
  ASSERT_TRUE(PumpUntil([&] { return Selected(*Inspector) == "Name"; }, 2000)) << Selected(*Inspector);
  TkoTextBox* Text = Inspector->GetTextEditor();
  ASSERT_TRUE(PumpUntil([&] { return Text->GetIsFocused(); }, 2000));
  ASSERT_TRUE(Xdotool({"type", "--delay", "30", "OkButton"}));
  ASSERT_TRUE(Keys({"Return"}));
  ASSERT_TRUE(PumpUntil([&] { return Button->GetName() == "OkButton"; }, 2000)) << Button->GetName();
  ASSERT_TRUE(WaitForFrame(*Control));
  { TScreenshot("design/inspector_control", {FormLeft, FormTop, FormLeft + FormWidth, FormTop + FormHeight}); }
  ASSERT_TRUE(Keys({"Down"}));
  ASSERT_TRUE(PumpUntil([&] { return Inspector->GetSelected() == Inspector->ItemByAbsoluteIndex(1); }, 2000))
      << Selected(*Inspector);
  ASSERT_TRUE(Keys({"Up", "Up"}));
  ASSERT_TRUE(PumpUntil([&] { return Selected(*Inspector) == "Name"; }, 2000)) << Selected(*Inspector);
  // Typed over the whole name, then taken back; leaving the row writes nothing.
  ASSERT_TRUE(PumpUntil([&] { return Text->GetIsFocused(); }, 2000));
  ASSERT_TRUE(Xdotool({"type", "--delay", "30", "zzz"}));
  ASSERT_TRUE(PumpUntil([&] { return Text->GetText() == u"zzz"; }, 2000)) << WideToUtf8(Text->GetText());
  ASSERT_TRUE(Keys({"Escape"}));
  ASSERT_TRUE(PumpUntil([&] { return Text->GetText() == u"OkButton"; }, 2000)) << WideToUtf8(Text->GetText());
  ASSERT_TRUE(Keys({"Down"}));
  ASSERT_TRUE(PumpUntil([&] { return Selected(*Inspector) != "Name"; }, 2000));
  EXPECT_EQ(Button->GetName(), "OkButton");
  EXPECT_TRUE(Form->GetVisible()) << "Escape in the editor does not close the form";
}

// The row showing a top-level property; nullptr when there is none.
TkoInspectorItem* RowOf(TkoInspector& Inspector, const std::string& Name) {
  for (int32_t I = 0; I < Inspector.GetCount(); ++I)
    if (auto* Row = dynamic_cast<TkoInspectorItem*>(Inspector.GetItem(I)); Row && Row->GetPropName() == Name)
      return Row;
  return nullptr;
}

TEST_F(InspectorWindowTest, ARefusedValueShowsUntilItIsCorrectedOrTheRowIsLeft) {
  TkoButton* Button = AddButton();
  TkoInspector* Inspector = AddInspector(Button);
  // The rows are scrolled to Opacity first; the row above it is the other row clicked.
  TkoInspectorItem* OpacityRow = RowOf(*Inspector, "Opacity");
  ASSERT_NE(OpacityRow, nullptr);
  Inspector->SetSelected(OpacityRow);
  auto* Above = dynamic_cast<TkoInspectorItem*>(Inspector->ItemByAbsoluteIndex(OpacityRow->GetAbsoluteIndex() - 1));
  ASSERT_NE(Above, nullptr);
  const std::string Other = Above->GetPropName();
  Inspector->SetSelected(Above);
  ASSERT_TRUE(WaitForFrame(*Control));
  const auto ClickRow = [&](const std::string& Name, float X) {
    TkoInspectorItem* Row = RowOf(*Inspector, Name);
    if (!Row) return false;
    const TkoRect R = Row->GetAbsoluteRect();
    return Xdotool(
        {"mousemove", std::to_string(ScreenX(X)), std::to_string(ScreenY((R.Top + R.Bottom) / 2)), "click", "1"});
  };
  ASSERT_TRUE(ClickRow("Opacity", InspectorX + 30));
  ASSERT_TRUE(PumpUntil([&] { return Selected(*Inspector) == "Opacity"; }, 2000)) << Selected(*Inspector);
  TkoTextBox* Text = Inspector->GetTextEditor();
  ASSERT_TRUE(PumpUntil([&] { return Text->GetIsFocused(); }, 2000));
  ASSERT_TRUE(Xdotool({"type", "--delay", "30", "abc"}));
  ASSERT_TRUE(PumpUntil([&] { return Text->GetText() == u"abc"; }, 2000)) << WideToUtf8(Text->GetText());
  // Another row is clicked: the refusal shows, under the editor, and the row stays.
  ASSERT_TRUE(ClickRow(Other, InspectorX + 30));
  TkoLabel* Refusal = Inspector->GetRefusalLabel();
  ASSERT_TRUE(PumpUntil([&] { return Refusal->GetVisible(); }, 2000));
  EXPECT_EQ(Selected(*Inspector), "Opacity");
  EXPECT_EQ(Refusal->GetText(), Inspector->GetEditError());
  {
    // On screen: inside the inspector's view, clear of the editor.
    const TkoRect Shown = Refusal->GetAbsoluteRect(), View = Inspector->GetAbsoluteRect();
    const TkoRect Editor = Text->GetAbsoluteRect();
    EXPECT_GE(Shown.Top, View.Top);
    EXPECT_LE(Shown.Bottom, View.Bottom);
    EXPECT_TRUE(Shown.Bottom <= Editor.Top || Shown.Top >= Editor.Bottom);
  }
  EXPECT_NE(WideToUtf8(Refusal->GetText()).find("abc"), std::string::npos);
  ASSERT_TRUE(WaitForFrame(*Control));
  { TScreenshot("design/inspector_refusal", {FormLeft, FormTop, FormLeft + FormWidth, FormTop + FormHeight}); }
  // A click on the selected row's own name keeps the focus and the text in the editor.
  ASSERT_TRUE(ClickRow("Opacity", InspectorX + 30));
  // A fixed wait: the focus and the text must stay, which no event shows.
  Pump(200);
  EXPECT_TRUE(Text->GetIsFocused());
  EXPECT_EQ(Text->GetText(), u"abc");
  EXPECT_TRUE(Refusal->GetVisible());
  // Corrected: written, and the refusal goes.
  ASSERT_TRUE(Xdotool({"key", "--delay", "30", "ctrl+a", "BackSpace"}));
  ASSERT_TRUE(Xdotool({"type", "--delay", "30", "0.5"}));
  ASSERT_TRUE(Xdotool({"key", "Return"}));
  ASSERT_TRUE(PumpUntil([&] { return Button->GetOpacity() == 0.5f; }, 2000)) << Button->GetOpacity();
  EXPECT_FALSE(Refusal->GetVisible());
  // Refused again after Enter, then left: the row goes, with the refusal, and the value stays.
  ASSERT_TRUE(Xdotool({"key", "--delay", "30", "ctrl+a", "BackSpace"}));
  ASSERT_TRUE(Xdotool({"type", "--delay", "30", "x"}));
  ASSERT_TRUE(Xdotool({"key", "Return"}));
  ASSERT_TRUE(PumpUntil([&] { return Refusal->GetVisible(); }, 2000));
  ASSERT_TRUE(ClickRow(Other, InspectorX + 30));
  ASSERT_TRUE(PumpUntil([&] { return Selected(*Inspector) == Other; }, 2000)) << Selected(*Inspector);
  EXPECT_FALSE(Refusal->GetVisible());
  EXPECT_EQ(Button->GetOpacity(), 0.5f);
}

// The visible top-level window other than Own; nullptr when none.
GtkWindow* OtherWindow(GtkWidget* Own) {
  GList* List = gtk_window_list_toplevels();
  GtkWindow* Found = nullptr;
  for (GList* L = List; L; L = L->next)
    if (GTK_WIDGET(L->data) != Own && gtk_widget_get_visible(GTK_WIDGET(L->data)) &&
        gtk_window_get_window_type(GTK_WINDOW(L->data)) == GTK_WINDOW_TOPLEVEL)
      Found = GTK_WINDOW(L->data);
  g_list_free(List);
  return Found;
}

TEST_F(InspectorWindowTest, AColourButtonWithoutTheDesktopDialogOpensTheSolidBrushDialog) {
  auto* ColorButton = new TkoColorButton(nullptr);
  ColorButton->SetUseStandardDialog(false);
  ColorButton->SetColor("#FF336699");
  ColorButton->SetBounds(20, 20, 60, 24);
  ColorButton->SetParent(Root);
  int Changes = 0;
  ColorButton->SetOnChange(TkoNotifyEvent([&](TkoPersistent*) { ++Changes; }));
  ASSERT_TRUE(WaitForFrame(*Control));
  // Polled from the modal loop of the dialog the click opens: once it has shown for a
  // while, its picture is taken and it is closed without OK.
  bool Opened = false;
  int Polls = 0;
  std::chrono::steady_clock::time_point Seen;
  GetEventLoop()->AddIdleHandler([&] {
    GtkWindow* Dialog = OtherWindow(Form->GetHandle());
    if (!Dialog) return ++Polls < 1000000;
    const auto Now = std::chrono::steady_clock::now();
    if (!Opened) {
      Opened = true;
      Seen = Now;
    }
    if (Now - Seen < std::chrono::milliseconds(500)) return true;
    int X = 0, Y = 0, W = 0, H = 0;
    gtk_window_get_position(Dialog, &X, &Y);
    gtk_window_get_size(Dialog, &W, &H);
    { TScreenshot("design/solid_brush_dialog", {X, Y, X + W, Y + H}); }
    gtk_window_close(Dialog);
    return false;
  });
  ASSERT_TRUE(Xdotool({"mousemove", std::to_string(ScreenX(50)), std::to_string(ScreenY(32)), "click", "1"}));
  ASSERT_TRUE(PumpUntil([&] { return Opened && !OtherWindow(Form->GetHandle()); }, 10000));
  // A fixed wait: no change may follow the dialog's close, which no event shows.
  Pump(200);
  EXPECT_EQ(Changes, 0) << "closed without OK: the colour stays";
  EXPECT_EQ(ColorButton->GetColor(), "#FF336699");
}

}  // namespace
}  // namespace ko::window_test
