// SPDX-License-Identifier: MIT
// TkoFakePlatformServices: the desktop services in tests: an in-memory clipboard, and
// dialogs and boxes that give the answers a test has set and record what they were asked.
// It installs itself while it lives.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "vector/core/values/bitmap.h"
#include "vector/host/scene/platform_services.h"

namespace ko {

class TkoFakePlatformServices : public TkoPlatformServices {
 public:
  TkoFakePlatformServices() { SetPlatformServices(this); }
  ~TkoFakePlatformServices() override {
    if (GetPlatformServices() == this) SetPlatformServices(nullptr);
  }

  std::u16string ClipboardText;
  std::unique_ptr<TkoBitmap> ClipboardPicture;
  // Answers: an empty list or string cancels the dialog.
  std::vector<std::string> OpenFiles;
  std::string SaveFile;
  std::string Folder;
  bool ColorAnswer = false;
  TkoColor Color = 0;
  int MessageAnswer = 1;
  bool InputAnswer = false;
  std::u16string InputValue;
  std::vector<std::u16string> Messages;  // texts shown by MessageBox
  std::vector<TkoFileDialogOptions> FileDialogs;

  std::u16string GetClipboardText() override { return ClipboardText; }
  void SetClipboardText(const std::u16string& Text) override { ClipboardText = Text; }
  bool GetClipboardPicture(TkoBitmap& Picture) override {
    if (!ClipboardPicture) return false;
    Picture.Assign(*ClipboardPicture);
    return true;
  }
  void SetClipboardPicture(const TkoBitmap& Picture) override {
    ClipboardPicture = std::make_unique<TkoBitmap>();
    ClipboardPicture->Assign(Picture);
  }
  bool OpenDialog(const TkoFileDialogOptions& Options, std::vector<std::string>& Files) override {
    FileDialogs.push_back(Options);
    if (OpenFiles.empty()) return false;
    Files = OpenFiles;
    return true;
  }
  bool SaveDialog(const TkoFileDialogOptions& Options, std::string& File) override {
    FileDialogs.push_back(Options);
    if (SaveFile.empty()) return false;
    File = SaveFile;
    return true;
  }
  bool FolderDialog(const std::string&, std::string& Result) override {
    if (Folder.empty()) return false;
    Result = Folder;
    return true;
  }
  bool ColorDialog(TkoColor& Result) override {
    if (ColorAnswer) Result = Color;
    return ColorAnswer;
  }
  bool FontDialog(std::string&, float&) override { return false; }
  int MessageBox(const std::u16string& Text, const std::u16string&, TkoMessageButtons) override {
    Messages.push_back(Text);
    return MessageAnswer;
  }
  bool InputQuery(const std::u16string&, const std::u16string&, std::u16string& Value) override {
    if (InputAnswer) Value = InputValue;
    return InputAnswer;
  }
};

}  // namespace ko
