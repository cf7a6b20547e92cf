// SPDX-License-Identifier: MIT
// TkoGtkServices: the desktop services on GTK: GtkClipboard for text and pictures,
// GtkFileChooserDialog for open, save and folder, GtkColorChooserDialog,
// GtkFontChooserDialog, GtkMessageDialog and a small GtkDialog for input boxes, GtkMenu
// for pop-up menus. Dialogs run modally over the window they belong to (DialogParent),
// transient for it and centred on it.
#pragma once

#include "vector/host/scene/platform_services.h"

namespace ko {

class TkoGtkServices : public TkoPlatformServices {
 public:
  std::u16string GetClipboardText() override;
  void SetClipboardText(const std::u16string& Text) override;
  bool GetClipboardPicture(TkoBitmap& Picture) override;
  void SetClipboardPicture(const TkoBitmap& Picture) override;
  bool OpenDialog(const TkoFileDialogOptions& Options, std::vector<std::string>& Files) override;
  bool FolderDialog(const std::string& Title, std::string& Folder) override;
  bool ColorDialog(TkoColor& Color) override;
  bool FontDialog(std::string& Family, float& Size) override;
  int MessageBox(const std::u16string& Text, const std::u16string& Caption, TkoMessageButtons Buttons) override;
  bool InputQuery(const std::u16string& Caption, const std::u16string& Prompt, std::u16string& Value) override;
  // A TkoGtkPopupMenu.
  TkoPopupMenu* NewPopupMenu(TkoComponent* Owner) override;
  // GTK's "gtk-dnd-drag-threshold", which the desktop's settings feed.
  int32_t GetDragThreshold() override;
  // gtk_show_uri_on_window over the active window: the desktop's handler, never a shell.
  bool OpenUri(const std::string& Uri) override;

 protected:
  bool ChooseSaveName(const TkoFileDialogOptions& Options, std::string& File) override;
};

}  // namespace ko
