// SPDX-License-Identifier: MIT
#include "platform/services.h"

#include <gtk/gtk.h>

#include <cmath>

#include "platform/form.h"
#include "platform/gtk_popup_menu.h"
#include "vector/core/base/unicode.h"
#include "vector/core/values/bitmap.h"

namespace ko {

namespace {

// GDK_SELECTION_CLIPBOARD is the explicit copy-and-paste clipboard, not the primary selection;
// every clipboard method below goes through it.
GtkClipboard* Clipboard() { return gtk_clipboard_get(GDK_SELECTION_CLIPBOARD); }

// The window a dialog belongs to: the program's form it was opened from (TkoForm::
// DialogOwner), else the active top-level window.
GtkWindow* DialogParent() {
  // The form a dialog was opened from wins; only without one are the top-level windows searched.
  if (const TkoForm* Owner = TkoForm::DialogOwner()) return GTK_WINDOW(Owner->GetHandle());
  GList* List = gtk_window_list_toplevels();
  GtkWindow* Result = nullptr;
  // If several windows report active, the last one in the list wins; if none does, Result stays
  // nullptr and the dialog opens with no parent.
  for (GList* Item = List; Item; Item = Item->next)
    if (gtk_window_is_active(GTK_WINDOW(Item->data))) Result = GTK_WINDOW(Item->data);
  // g_list_free frees only the list cells; the windows themselves are not released.
  g_list_free(List);
  return Result;
}

// Runs a dialog made transient for DialogParent, centred on that window also where no
// window manager places it; answers its response.
int RunOverParent(GtkWidget* Dialog) {
  // Centring on the parent needs the transient parent set at creation; gtk_dialog_run then blocks
  // in a nested main loop until a response, and each caller destroys the dialog afterwards.
  gtk_window_set_position(GTK_WINDOW(Dialog), GTK_WIN_POS_CENTER_ON_PARENT);
  return gtk_dialog_run(GTK_DIALOG(Dialog));
}

// A file chooser for DialogParent. The plain dialog rather than GtkFileChooserNative, which
// cannot be placed and, with no desktop portal, shows this same dialog wherever it falls.
GtkWidget* NewChooser(const std::string& Title, GtkFileChooserAction Action) {
  // The accept button is named for the action, for example "_Save" for SAVE; any other action gets
  // "_Open". The underscore marks the mnemonic key.
  const char* Accept = Action == GTK_FILE_CHOOSER_ACTION_SAVE            ? "_Save"
                       : Action == GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER ? "_Select"
                                                                         : "_Open";
  GtkWidget* Dialog = gtk_file_chooser_dialog_new(Title.c_str(), DialogParent(), Action, "_Cancel", GTK_RESPONSE_CANCEL,
                                                  Accept, GTK_RESPONSE_ACCEPT, nullptr);
  gtk_window_set_modal(GTK_WINDOW(Dialog), TRUE);
  // Enter in the name field then accepts, as the accept button does.
  gtk_dialog_set_default_response(GTK_DIALOG(Dialog), GTK_RESPONSE_ACCEPT);
  return Dialog;
}

void AddFilters(GtkFileChooser* Chooser, const std::string& Filter) {
  // Each name and pattern-list pair from the filter string becomes one GtkFileFilter.
  for (const auto& [Name, Patterns] : ParseDialogFilter(Filter)) {
    GtkFileFilter* F = gtk_file_filter_new();
    gtk_file_filter_set_name(F, Name.c_str());
    size_t Start = 0;
    // Splits Patterns on ';'. For "*.png;*.jpg": Start 0 finds ';' at 5 and adds "*.png", then
    // Start 6 finds none, adds "*.jpg" and stops. Empty pieces from ";;" or a trailing ';' are
    // skipped.
    while (Start <= Patterns.size()) {
      const size_t Semi = Patterns.find(';', Start);
      const std::string Pattern = Patterns.substr(Start, Semi == std::string::npos ? std::string::npos : Semi - Start);
      if (!Pattern.empty()) gtk_file_filter_add_pattern(F, Pattern.c_str());
      if (Semi == std::string::npos) break;
      Start = Semi + 1;
    }
    gtk_file_chooser_add_filter(Chooser, F);
  }
}

// Takes a g_malloc'd string, copies it and frees it; nullptr gives an empty string.
std::string TakeString(gchar* Text) {
  std::string Result = Text ? Text : "";
  g_free(Text);
  return Result;
}

}  // namespace

std::u16string TkoGtkServices::GetClipboardText() {
  // Blocks in a nested main loop until the clipboard owner answers; no text gives nullptr, hence
  // an empty result.
  gchar* Text = gtk_clipboard_wait_for_text(Clipboard());
  return Utf8ToWide(TakeString(Text));
}

void TkoGtkServices::SetClipboardText(const std::u16string& Text) {
  const std::string Utf8 = WideToUtf8(Text);
  gtk_clipboard_set_text(Clipboard(), Utf8.c_str(), static_cast<gint>(Utf8.size()));
  // Asks a clipboard manager to keep the text once the program exits.
  gtk_clipboard_store(Clipboard());
}

bool TkoGtkServices::GetClipboardPicture(TkoBitmap& Picture) {
  GdkPixbuf* Pixbuf = gtk_clipboard_wait_for_image(Clipboard());
  if (!Pixbuf) return false;
  // The pixbuf may have no alpha channel; the bitmap is premultiplied ARGB.
  GdkPixbuf* Rgba = gdk_pixbuf_add_alpha(Pixbuf, FALSE, 0, 0, 0);
  g_object_unref(Pixbuf);
  if (!Rgba) return false;
  // gdk_pixbuf_add_alpha guarantees four bytes per pixel, so each pixel is read as R, G, B, A;
  // rows are stepped by Stride, which may exceed Width * 4.
  const int Width = gdk_pixbuf_get_width(Rgba), Height = gdk_pixbuf_get_height(Rgba);
  Picture.SetSize(Width, Height);
  // A zero-sized image yields false after Picture was already resized.
  if (Picture.IsEmpty()) {
    g_object_unref(Rgba);
    return false;
  }
  const int Stride = gdk_pixbuf_get_rowstride(Rgba);
  const guchar* Pixels = gdk_pixbuf_get_pixels(Rgba);
  for (int Y = 0; Y < Height; ++Y) {
    uint32_t* Row = Picture.GetScanline(Y);
    for (int X = 0; X < Width; ++X) {
      const guchar* P = Pixels + Y * Stride + X * 4;
      Row[X] = PremultiplyColor(ColorFromRGBA(P[0], P[1], P[2], P[3]));
    }
  }
  g_object_unref(Rgba);
  // Marks the bitmap's pixels as changed after writing them directly through its scanlines.
  Picture.SetNeedUpdate(true);
  return true;
}

void TkoGtkServices::SetClipboardPicture(const TkoBitmap& Picture) {
  // An empty bitmap leaves the clipboard as it was.
  if (Picture.IsEmpty()) return;
  const int Width = Picture.GetWidth(), Height = Picture.GetHeight();
  GdkPixbuf* Pixbuf = gdk_pixbuf_new(GDK_COLORSPACE_RGB, TRUE, 8, Width, Height);
  if (!Pixbuf) return;
  const int Stride = gdk_pixbuf_get_rowstride(Pixbuf);
  guchar* Pixels = gdk_pixbuf_get_pixels(Pixbuf);
  for (int Y = 0; Y < Height; ++Y) {
    const uint32_t* Row = Picture.GetScanline(Y);
    for (int X = 0; X < Width; ++X) {
      // Back from premultiplied to straight alpha.
      const uint32_t V = Row[X];
      const unsigned A = V >> 24;
      guchar* P = Pixels + Y * Stride + X * 4;
      for (int C = 0; C < 3; ++C) {
        // C = 0, 1, 2 reads the bits at 16, 8 and 0, the red, green and blue of the ARGB value.
        // Example: 0x80800000 has A 128 and red 128, so (128 * 255 + 64) / 128 gives 255.
        const unsigned Channel = (V >> (16 - 8 * C)) & 0xFFu;
        // Zero alpha gives black; min caps channels that exceed their alpha.
        P[C] = static_cast<guchar>(A == 0 ? 0 : std::min(255u, (Channel * 255u + A / 2) / A));
      }
      P[3] = static_cast<guchar>(A);
    }
  }
  // The clipboard keeps its own reference to the pixbuf, so the local one is dropped.
  gtk_clipboard_set_image(Clipboard(), Pixbuf);
  g_object_unref(Pixbuf);
}

bool TkoGtkServices::OpenDialog(const TkoFileDialogOptions& Options, std::vector<std::string>& Files) {
  GtkWidget* Dialog = NewChooser(Options.Title, GTK_FILE_CHOOSER_ACTION_OPEN);
  GtkFileChooser* Chooser = GTK_FILE_CHOOSER(Dialog);
  gtk_file_chooser_set_select_multiple(Chooser, Options.MultiSelect);
  AddFilters(Chooser, Options.Filter);
  if (!Options.InitialDir.empty()) gtk_file_chooser_set_current_folder(Chooser, Options.InitialDir.c_str());
  const bool Ok = RunOverParent(Dialog) == GTK_RESPONSE_ACCEPT;
  if (Ok) {
    // Files is cleared only on accept; after a cancel it keeps its old content.
    Files.clear();
    GSList* Names = gtk_file_chooser_get_filenames(Chooser);
    // Each name is freed by TakeString; g_slist_free frees only the cells.
    for (GSList* Item = Names; Item; Item = Item->next) Files.push_back(TakeString(static_cast<gchar*>(Item->data)));
    g_slist_free(Names);
  }
  gtk_widget_destroy(Dialog);
  return Ok;
}

bool TkoGtkServices::ChooseSaveName(const TkoFileDialogOptions& Options, std::string& File) {
  GtkWidget* Dialog = NewChooser(Options.Title, GTK_FILE_CHOOSER_ACTION_SAVE);
  GtkFileChooser* Chooser = GTK_FILE_CHOOSER(Dialog);
  // The question before a file is replaced is the services' own, about the name really
  // written, which may not be the name typed (SaveDialog).
  gtk_file_chooser_set_do_overwrite_confirmation(Chooser, FALSE);
  AddFilters(Chooser, Options.Filter);
  if (!Options.InitialDir.empty()) gtk_file_chooser_set_current_folder(Chooser, Options.InitialDir.c_str());
  if (!Options.FileName.empty()) gtk_file_chooser_set_current_name(Chooser, Options.FileName.c_str());
  const bool Ok = RunOverParent(Dialog) == GTK_RESPONSE_ACCEPT;
  // A nullptr filename still counts as accepted, with File empty.
  if (Ok) File = TakeString(gtk_file_chooser_get_filename(Chooser));
  gtk_widget_destroy(Dialog);
  return Ok;
}

bool TkoGtkServices::FolderDialog(const std::string& Title, std::string& Folder) {
  GtkWidget* Dialog = NewChooser(Title, GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER);
  // Folder is both the starting folder and the result, left unchanged on cancel.
  if (!Folder.empty()) gtk_file_chooser_set_current_folder(GTK_FILE_CHOOSER(Dialog), Folder.c_str());
  const bool Ok = RunOverParent(Dialog) == GTK_RESPONSE_ACCEPT;
  if (Ok) Folder = TakeString(gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(Dialog)));
  gtk_widget_destroy(Dialog);
  return Ok;
}

bool TkoGtkServices::ColorDialog(TkoColor& Color) {
  GtkWidget* Dialog = gtk_color_chooser_dialog_new(nullptr, DialogParent());
  // TkoColor is ARGB: alpha in the top byte, red in bits 16 to 23.
  const GdkRGBA Start = {((Color >> 16) & 0xFF) / 255.0, ((Color >> 8) & 0xFF) / 255.0, (Color & 0xFF) / 255.0,
                         (Color >> 24) / 255.0};
  gtk_color_chooser_set_rgba(GTK_COLOR_CHOOSER(Dialog), &Start);
  // Colour and font choosers answer GTK_RESPONSE_OK, not ACCEPT.
  const bool Ok = RunOverParent(Dialog) == GTK_RESPONSE_OK;
  if (Ok) {
    GdkRGBA C;
    gtk_color_chooser_get_rgba(GTK_COLOR_CHOOSER(Dialog), &C);
    // Clamps to 0..1, then rounds: 0.5 gives lround(127.5) = 128.
    auto Byte = [](double V) { return static_cast<uint8_t>(std::lround(std::clamp(V, 0.0, 1.0) * 255)); };
    Color = ColorFromRGBA(Byte(C.red), Byte(C.green), Byte(C.blue), Byte(C.alpha));
  }
  gtk_widget_destroy(Dialog);
  return Ok;
}

bool TkoGtkServices::FontDialog(std::string& Family, float& Size) {
  GtkWidget* Dialog = gtk_font_chooser_dialog_new(nullptr, DialogParent());
  // Pango's "Family Size" string with the size truncated, so Sans at 10.5 starts as "Sans 10".
  const std::string Start = Family + " " + std::to_string(static_cast<int>(Size));
  gtk_font_chooser_set_font(GTK_FONT_CHOOSER(Dialog), Start.c_str());
  const bool Ok = RunOverParent(Dialog) == GTK_RESPONSE_OK;
  if (Ok) {
    PangoFontDescription* Font = gtk_font_chooser_get_font_desc(GTK_FONT_CHOOSER(Dialog));
    if (Font) {
      if (const char* Name = pango_font_description_get_family(Font)) Family = Name;
      // Pango sizes are in PANGO_SCALE units, so 11264 becomes 11 points; Family keeps its old
      // value when the font names none.
      Size = static_cast<float>(pango_font_description_get_size(Font)) / PANGO_SCALE;
      pango_font_description_free(Font);
    }
  }
  gtk_widget_destroy(Dialog);
  return Ok;
}

int TkoGtkServices::MessageBox(const std::u16string& Text, const std::u16string& Caption, TkoMessageButtons Buttons) {
  // Both three-button kinds start with no buttons and add their own below.
  const GtkButtonsType Type = Buttons == TkoMessageButtons::mbOK         ? GTK_BUTTONS_OK
                              : Buttons == TkoMessageButtons::mbOKCancel ? GTK_BUTTONS_OK_CANCEL
                              : Buttons == TkoMessageButtons::mbYesNo    ? GTK_BUTTONS_YES_NO
                                                                         : GTK_BUTTONS_NONE;
  // "%s" keeps Text from being read as a format string; GTK_MESSAGE_OTHER shows no icon.
  GtkWidget* Dialog =
      gtk_message_dialog_new(DialogParent(), GTK_DIALOG_MODAL, GTK_MESSAGE_OTHER, Type, "%s", WideToUtf8(Text).c_str());
  if (Buttons == TkoMessageButtons::mbYesNoCancel)
    gtk_dialog_add_buttons(GTK_DIALOG(Dialog), "_Yes", GTK_RESPONSE_YES, "_No", GTK_RESPONSE_NO, "_Cancel",
                           GTK_RESPONSE_CANCEL, nullptr);
  // Buttons named for what they do, the desktop's way of asking before work is dropped.
  if (Buttons == TkoMessageButtons::mbSaveDiscardCancel)
    gtk_dialog_add_buttons(GTK_DIALOG(Dialog), "Close _without Saving", GTK_RESPONSE_NO, "_Cancel", GTK_RESPONSE_CANCEL,
                           "_Save", GTK_RESPONSE_YES, nullptr);
  gtk_window_set_title(GTK_WINDOW(Dialog), WideToUtf8(Caption).c_str());
  // Enter answers with the affirmative button.
  const int Default = Buttons == TkoMessageButtons::mbOK || Buttons == TkoMessageButtons::mbOKCancel ? GTK_RESPONSE_OK
                                                                                                     : GTK_RESPONSE_YES;
  gtk_dialog_set_default_response(GTK_DIALOG(Dialog), Default);
  // Focus moves only when the dialog has a button for that response.
  if (GtkWidget* Button = gtk_dialog_get_widget_for_response(GTK_DIALOG(Dialog), Default))
    gtk_widget_grab_focus(Button);
  const int Response = RunOverParent(Dialog);
  gtk_widget_destroy(Dialog);
  switch (Response) {
    case GTK_RESPONSE_OK:
      return mrOk;
    case GTK_RESPONSE_YES:
      return mrYes;
    case GTK_RESPONSE_NO:
      return mrNo;
    // Cancel, Escape or closing the window all end as mrCancel, also for a plain OK box.
    default:
      return mrCancel;
  }
}

bool TkoGtkServices::InputQuery(const std::u16string& Caption, const std::u16string& Prompt, std::u16string& Value) {
  GtkWidget* Dialog = gtk_dialog_new_with_buttons(WideToUtf8(Caption).c_str(), DialogParent(), GTK_DIALOG_MODAL,
                                                  "_Cancel", GTK_RESPONSE_CANCEL, "_OK", GTK_RESPONSE_OK, nullptr);
  gtk_dialog_set_default_response(GTK_DIALOG(Dialog), GTK_RESPONSE_OK);
  GtkWidget* Area = gtk_dialog_get_content_area(GTK_DIALOG(Dialog));
  GtkWidget* Label = gtk_label_new(WideToUtf8(Prompt).c_str());
  gtk_label_set_xalign(GTK_LABEL(Label), 0);
  GtkWidget* Entry = gtk_entry_new();
  gtk_entry_set_text(GTK_ENTRY(Entry), WideToUtf8(Value).c_str());
  // Enter in the entry triggers the default OK response.
  gtk_entry_set_activates_default(GTK_ENTRY(Entry), TRUE);
  gtk_container_set_border_width(GTK_CONTAINER(Area), 8);
  gtk_box_pack_start(GTK_BOX(Area), Label, FALSE, FALSE, 4);
  gtk_box_pack_start(GTK_BOX(Area), Entry, FALSE, FALSE, 4);
  gtk_widget_show_all(Area);
  const bool Ok = RunOverParent(Dialog) == GTK_RESPONSE_OK;
  // The text is read before the dialog, and the entry with it, is destroyed.
  if (Ok) Value = Utf8ToWide(gtk_entry_get_text(GTK_ENTRY(Entry)));
  gtk_widget_destroy(Dialog);
  return Ok;
}

// Each call builds a new menu for Owner.
TkoPopupMenu* TkoGtkServices::NewPopupMenu(TkoComponent* Owner) { return new TkoGtkPopupMenu(Owner); }

int32_t TkoGtkServices::GetDragThreshold() {
  GtkSettings* Settings = gtk_settings_get_default();
  if (!Settings) return DefaultDragThreshold;
  gint Threshold = DefaultDragThreshold;
  g_object_get(Settings, "gtk-dnd-drag-threshold", &Threshold, nullptr);
  // Falls back to DefaultDragThreshold when there are no settings or the value is below 1.
  return Threshold >= 1 ? Threshold : DefaultDragThreshold;
}

bool TkoGtkServices::OpenUri(const std::string& Uri) {
  GError* Error = nullptr;
  const bool Ok = gtk_show_uri_on_window(DialogParent(), Uri.c_str(), GDK_CURRENT_TIME, &Error);
  // Only success is reported; the error's message is dropped.
  if (Error) g_error_free(Error);
  return Ok;
}

}  // namespace ko
