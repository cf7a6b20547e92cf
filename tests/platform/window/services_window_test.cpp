// SPDX-License-Identifier: MIT
// The desktop services on a real X server: the clipboard, message and input boxes
// answered with real keys, save dialogs that ask once about the file really written,
// dialogs centred on the window they belong to, and a pop-up menu item chosen with a real
// click.
#include <gtk/gtk.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include "platform/form.h"
#include "platform/gtk_popup_menu.h"
#include "tests/platform/window/window_test_support.h"
#include "vector/core/values/bitmap.h"
#include "vector/host/scene/platform_services.h"

namespace ko::window_test {
namespace {

using ServicesTest = WindowFixture;

TEST_F(ServicesTest, TheClipboardKeepsTextAndPictures) {
  TkoPlatformServices& Services = *GetPlatformServices();
  Services.SetClipboardText(u"caf\u00E9 \U0001F600");
  EXPECT_EQ(Services.GetClipboardText(), u"caf\u00E9 \U0001F600");
  TkoBitmap Picture(3, 2);
  Picture.GetScanline(0)[0] = 0xFFFF0000u;
  Picture.GetScanline(1)[2] = 0x80000080u;  // half-transparent blue, premultiplied
  Services.SetClipboardPicture(Picture);
  TkoBitmap Back;
  ASSERT_TRUE(Services.GetClipboardPicture(Back));
  ASSERT_EQ(Back.GetWidth(), 3);
  ASSERT_EQ(Back.GetHeight(), 2);
  EXPECT_EQ(Back.GetScanline(0)[0], 0xFFFF0000u);
  EXPECT_EQ(Back.GetScanline(1)[2], 0x80000080u);
  EXPECT_EQ(Back.GetScanline(0)[1], 0u);
}

// The dialog that shows, or nullptr.
GtkWindow* ShownDialog() {
  GList* Windows = gtk_window_list_toplevels();
  GtkWindow* Shown = nullptr;
  for (GList* W = Windows; W && !Shown; W = W->next)
    if (GTK_IS_DIALOG(W->data) && gtk_widget_get_mapped(GTK_WIDGET(W->data))) Shown = GTK_WINDOW(W->data);
  g_list_free(Windows);
  return Shown;
}

// Runs the xdotool commands once the loop runs the dialog and it has the keyboard, which
// it is given: without a window manager nothing else would (after ten seconds in any case,
// so that a test that went wrong still ends).
void AnswerLater(std::vector<std::vector<std::string>> Commands) {
  struct TAnswer {
    std::vector<std::vector<std::string>> Commands;
    int Polls = 0;
    bool Focused = false;
  };
  g_timeout_add(
      20,
      +[](gpointer Data) -> gboolean {
        auto* Answer = static_cast<TAnswer*>(Data);
        GtkWindow* Dialog = ShownDialog();
        if (Dialog && !Answer->Focused) {
          gtk_window_present(Dialog);
          Answer->Focused = true;
        }
        if (!(Dialog && gtk_window_is_active(Dialog)) && ++Answer->Polls < 500) return G_SOURCE_CONTINUE;
        for (const auto& Command : Answer->Commands) Xdotool(Command);
        delete Answer;
        return G_SOURCE_REMOVE;
      },
      new TAnswer{std::move(Commands)});
}

// Answers the dialogs the loop shows, one step each, in order: waits for a shown dialog
// of the step's kind (a file chooser or a message box), gives it the keyboard, keeps what
// it is (its text and where it is) and sends the step's xdotool commands.
struct TDialogSeen {
  std::string Text;  // a message box's text
  GtkWindow* TransientFor = nullptr;
  int Left = 0, Top = 0, Width = 0, Height = 0;
};
struct TDialogStep {
  bool Chooser;  // else a message box
  std::vector<std::vector<std::string>> Commands;
};
class TDialogScript {
 public:
  explicit TDialogScript(std::vector<TDialogStep> Steps) : Steps_(std::move(Steps)) {
    Source_ = g_timeout_add(20, &TDialogScript::Poll, this);
  }
  ~TDialogScript() {
    if (Source_) g_source_remove(Source_);
  }
  TDialogScript(const TDialogScript&) = delete;
  TDialogScript& operator=(const TDialogScript&) = delete;
  std::vector<TDialogSeen> Seen;
  bool Done() const { return Seen.size() == Steps_.size(); }

 private:
  static gboolean Poll(gpointer Data) {
    auto* Self = static_cast<TDialogScript*>(Data);
    if (Self->Done()) {
      Self->Source_ = 0;
      return G_SOURCE_REMOVE;
    }
    const TDialogStep& Step = Self->Steps_[Self->Seen.size()];
    GtkWindow* Dialog = ShownDialog();
    if (!Dialog || GTK_IS_FILE_CHOOSER(Dialog) != Step.Chooser || !gtk_widget_get_realized(GTK_WIDGET(Dialog)))
      return G_SOURCE_CONTINUE;
    if (!gtk_window_is_active(Dialog)) {
      gtk_window_present(Dialog);
      return G_SOURCE_CONTINUE;
    }
    TDialogSeen Seen;
    if (GTK_IS_MESSAGE_DIALOG(Dialog)) {
      gchar* Text = nullptr;
      g_object_get(Dialog, "text", &Text, nullptr);
      Seen.Text = Text ? Text : "";
      g_free(Text);
    }
    Seen.TransientFor = gtk_window_get_transient_for(Dialog);
    GdkRectangle Frame;
    gdk_window_get_frame_extents(gtk_widget_get_window(GTK_WIDGET(Dialog)), &Frame);
    Seen.Left = Frame.x;
    Seen.Top = Frame.y;
    Seen.Width = Frame.width;
    Seen.Height = Frame.height;
    Self->Seen.push_back(Seen);
    for (const auto& Command : Step.Commands) Xdotool(Command);
    return G_SOURCE_CONTINUE;
  }

  std::vector<TDialogStep> Steps_;
  guint Source_ = 0;
};

// Straight after a file chooser closed no window is active (there is no window manager
// to give the focus back); the message box that follows, as an error after a save does,
// is still transient for the form it belongs to and centred on it, as the chooser was.
TEST_F(ServicesTest, DialogsAreCentredOnTheFormTheyBelongTo) {
  ASSERT_TRUE(Xdotool({"mousemove", std::to_string(ScreenX(20)), std::to_string(ScreenY(20)), "click", "1"}));
  TDialogScript Script({{true, {{"key", "Escape"}}}, {false, {{"key", "Return"}}}});
  std::string File;
  EXPECT_FALSE(GetPlatformServices()->SaveDialog({}, File));
  GetPlatformServices()->MessageBox(u"Cannot save a.jpeg: Read-only file system.", u"Export Image",
                                    TkoMessageButtons::mbOK);
  ASSERT_TRUE(Script.Done());
  const TkoIntRect Owner = Form->GetBounds();
  for (const TDialogSeen& Seen : Script.Seen) {
    EXPECT_EQ(Seen.TransientFor, GTK_WINDOW(Form->GetHandle()));
    // The chooser, larger than this form, is kept on the screen by GTK.
    if (&Seen == &Script.Seen.front()) continue;
    EXPECT_NEAR(Seen.Left + Seen.Width / 2, (Owner.Left + Owner.Right) / 2, 2) << Seen.Text;
    EXPECT_NEAR(Seen.Top + Seen.Height / 2, (Owner.Top + Owner.Bottom) / 2, 2) << Seen.Text;
  }
}

TEST_F(ServicesTest, AMessageBoxAnswersWithTheButtonPressed) {
  AnswerLater({{"key", "Return"}});
  EXPECT_EQ(GetPlatformServices()->MessageBox(u"Save the changes?", u"Zentaro", TkoMessageButtons::mbOKCancel), mrOk);
  AnswerLater({{"key", "Escape"}});
  EXPECT_EQ(GetPlatformServices()->MessageBox(u"Save the changes?", u"Zentaro", TkoMessageButtons::mbOKCancel),
            mrCancel);
}

TEST_F(ServicesTest, AnInputBoxReturnsTheTypedText) {
  std::u16string Value = u"old";
  AnswerLater({{"key", "ctrl+a"}, {"type", "new name"}, {"key", "Return"}});
  ASSERT_TRUE(GetPlatformServices()->InputQuery(u"Rename", u"Name:", Value));
  EXPECT_EQ(Value, u"new name");
  AnswerLater({{"key", "Escape"}});
  EXPECT_FALSE(GetPlatformServices()->InputQuery(u"Rename", u"Name:", Value));
  EXPECT_EQ(Value, u"new name");
}

// The colour dialog is GTK's colour chooser showing the colour it was given; a colour
// chosen in it and confirmed with its "Select" button comes back, and Escape leaves the
// colour as it was.
TEST_F(ServicesTest, TheColourDialogStartsAtTheColourGivenAndAnswersTheOneChosen) {
  struct TAnswer {
    bool Choose = false;  // choose a colour and press "Select", else press Escape
    bool Chooser = false;
    GdkRGBA Shown{};
    int Polls = 0;
  };
  const auto AnswerLater = [](TAnswer& Answer) {
    g_timeout_add(
        20,
        +[](gpointer Data) -> gboolean {
          auto* A = static_cast<TAnswer*>(Data);
          GtkWindow* Dialog = ShownDialog();
          if (!Dialog && ++A->Polls < 500) return G_SOURCE_CONTINUE;
          if (!Dialog) return G_SOURCE_REMOVE;
          gtk_window_present(Dialog);
          if (!gtk_window_is_active(Dialog) && ++A->Polls < 500) return G_SOURCE_CONTINUE;
          A->Chooser = GTK_IS_COLOR_CHOOSER_DIALOG(Dialog);
          if (!A->Chooser) return G_SOURCE_REMOVE;
          gtk_color_chooser_get_rgba(GTK_COLOR_CHOOSER(Dialog), &A->Shown);
          if (!A->Choose) {
            Xdotool({"key", "Escape"});
            return G_SOURCE_REMOVE;
          }
          const GdkRGBA Chosen{0x20 / 255.0, 0x40 / 255.0, 0xC0 / 255.0, 1};
          gtk_color_chooser_set_rgba(GTK_COLOR_CHOOSER(Dialog), &Chosen);
          GtkWidget* Select = gtk_dialog_get_widget_for_response(GTK_DIALOG(Dialog), GTK_RESPONSE_OK);
          int X = 0, Y = 0, BX = 0, BY = 0;
          gdk_window_get_origin(gtk_widget_get_window(GTK_WIDGET(Dialog)), &X, &Y);
          gtk_widget_translate_coordinates(Select, GTK_WIDGET(Dialog), gtk_widget_get_allocated_width(Select) / 2,
                                           gtk_widget_get_allocated_height(Select) / 2, &BX, &BY);
          Xdotool({"mousemove", std::to_string(X + BX), std::to_string(Y + BY), "sleep", "0.2", "click", "1"});
          return G_SOURCE_REMOVE;
        },
        &Answer);
  };
  TkoColor Color = 0xFFE08020u;
  TAnswer Cancel;
  AnswerLater(Cancel);
  EXPECT_FALSE(GetPlatformServices()->ColorDialog(Color));
  EXPECT_EQ(Color, 0xFFE08020u);
  ASSERT_TRUE(Cancel.Chooser);
  EXPECT_NEAR(Cancel.Shown.red * 255, 0xE0, 0.5);
  EXPECT_NEAR(Cancel.Shown.green * 255, 0x80, 0.5);
  EXPECT_NEAR(Cancel.Shown.blue * 255, 0x20, 0.5);
  TAnswer Choose;
  Choose.Choose = true;
  AnswerLater(Choose);
  EXPECT_TRUE(GetPlatformServices()->ColorDialog(Color));
  ASSERT_TRUE(Choose.Chooser);
  EXPECT_EQ(Color, 0xFF2040C0u);
}

TEST_F(ServicesTest, APopupMenuRunsTheChosenItem) {
  TkoOwned<TkoGtkPopupMenu> Menu(new TkoGtkPopupMenu(nullptr));
  int Chosen = 0;
  Menu->AddItem(u"First", [&] { Chosen = 1; });
  Menu->AddItem(u"-", nullptr);
  Menu->AddItem(u"Second", [&] { Chosen = 2; });
  Menu->Popup(ScreenX(50), ScreenY(50));
  GtkWidget* Top = gtk_widget_get_toplevel(Menu->GetMenuWidget());
  ASSERT_TRUE(PumpUntil([&] { return gtk_widget_get_mapped(Top) && gtk_widget_get_allocated_height(Top) > 1; }));
  int X = 0, Y = 0;
  gdk_window_get_origin(gtk_widget_get_window(Top), &X, &Y);
  GList* Children = gtk_container_get_children(GTK_CONTAINER(Menu->GetMenuWidget()));
  GtkWidget* Second = GTK_WIDGET(g_list_nth_data(Children, 2));
  g_list_free(Children);
  GtkAllocation A;
  gtk_widget_get_allocation(Second, &A);
  ASSERT_TRUE(Xdotool({"mousemove", std::to_string(X + A.x + A.width / 2), std::to_string(Y + A.y + A.height / 2),
                       "sleep", "0.2", "click", "1"}));
  ASSERT_TRUE(PumpUntil([&] { return Chosen != 0; }));
  EXPECT_EQ(Chosen, 2);
}

TEST_F(ServicesTest, MenusFollowTheProgramsDarkLook) {
  gboolean PrefersDark = FALSE;
  g_object_get(gtk_settings_get_default(), "gtk-application-prefer-dark-theme", &PrefersDark, nullptr);
  EXPECT_TRUE(PrefersDark);
  TkoOwned<TkoGtkPopupMenu> Menu(new TkoGtkPopupMenu(nullptr));
  Menu->AddItem(u"First", [] {});
  Menu->AddItem(u"Second", [] {});
  Menu->Popup(ScreenX(50), ScreenY(50));
  // Drawn on the screen once a frame has drawn the menu's window: the loop step that ran
  // its "draw" also put the picture on the window.
  GtkWidget* Top = gtk_widget_get_toplevel(Menu->GetMenuWidget());
  int Draws = 0;
  const gulong Counting = g_signal_connect_swapped(Top, "draw", G_CALLBACK(+[](int* Count) -> gboolean {
                                                     ++*Count;
                                                     return FALSE;
                                                   }),
                                                   &Draws);
  const bool Drawn = PumpUntil([&] { return Draws > 0 && gtk_widget_get_mapped(Top); });
  g_signal_handler_disconnect(Top, Counting);
  ASSERT_TRUE(Drawn);
  int X = 0, Y = 0;
  gdk_window_get_origin(gtk_widget_get_window(Top), &X, &Y);
  const int Width = gtk_widget_get_allocated_width(Top), Height = gtk_widget_get_allocated_height(Top);
  ASSERT_GT(Width, 10);
  ASSERT_GT(Height, 10);
  const TScreenshot Shot("services_dark_menu", MakeIntRect(X, Y, X + Width, Y + Height));
  // The menu's face, text and all, is dark on the whole.
  double Sum = 0;
  for (int Row = 0; Row < Height; ++Row)
    for (int Column = 0; Column < Width; ++Column) {
      const uint32_t P = Shot.Pixel(X + Column, Y + Row);
      Sum += 0.299 * ((P >> 16) & 0xFF) + 0.587 * ((P >> 8) & 0xFF) + 0.114 * (P & 0xFF);
    }
  EXPECT_LT(Sum / (Width * Height), 96);
  gtk_menu_popdown(GTK_MENU(Menu->GetMenuWidget()));
}

}  // namespace
}  // namespace ko::window_test
