// SPDX-License-Identifier: MIT
// TkoFakePlatformServices: the desktop services in tests: an in-memory clipboard, dialogs
// and boxes that give the answers a test has set and record what they were asked, menus
// that record where they were shown, and a decimal separator a test chooses. It installs
// itself while it lives.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "vector/core/objects/popup_menu.h"
#include "vector/core/values/bitmap.h"
#include "vector/host/scene/platform_services.h"

namespace ko {

// A menu that records each Popup: the screen point and the items as they were then.
class TkoRecordingPopupMenu : public TkoPopupMenu {
 public:
  explicit TkoRecordingPopupMenu(TkoComponent* Owner) : TkoPopupMenu(Owner) {}
  struct TShown {
    int32_t X, Y;
    std::vector<TkoMenuItem> Items;
  };
  std::vector<TShown> Shown;
  void Popup(int32_t X, int32_t Y) override { Shown.push_back({X, Y, GetItems()}); }
  // Runs the handler of the item with that caption, as a click on it would.
  void Choose(const std::u16string& Caption) {
    for (const TkoMenuItem& Item : GetItems())
      if (Item.Caption == Caption && Item.Enabled && Item.OnClick) return Item.OnClick();
  }
};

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
  std::string SaveFileAfterNo;  // the chooser's answer when it comes back after a "no" to replacing
  std::string Folder;
  bool ColorAnswer = false;
  TkoColor Color = 0;
  std::vector<TkoColor> ColorsOffered;  // the colours the colour dialog started with
  std::string FontFamily;               // the font dialog's answer; empty cancels it
  float FontSize = 0;
  std::vector<std::pair<std::string, float>> FontsOffered;  // what the font dialog started with
  int MessageAnswer = 1;
  bool InputAnswer = false;
  std::u16string InputValue;
  std::vector<std::u16string> Messages;  // texts shown by MessageBox
  std::vector<TkoFileDialogOptions> FileDialogs;
  char16_t DecimalSeparator = u'.';
  int32_t DragThresholdPixels = DefaultDragThreshold;
  std::vector<std::string> OpenedUris;        // asked of OpenUri, in order
  std::vector<TkoRecordingPopupMenu*> Menus;  // made by NewPopupMenu, in order; not owned

  std::u16string GetClipboardText() override { return ClipboardText; }
  bool OpenUri(const std::string& Uri) override {
    OpenedUris.push_back(Uri);
    return true;
  }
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
  bool ChooseSaveName(const TkoFileDialogOptions& Options, std::string& File) override {
    FileDialogs.push_back(Options);
    const std::string& Answer = std::exchange(RefusedToReplace_, false) ? SaveFileAfterNo : SaveFile;
    if (Answer.empty()) return false;
    File = Answer;
    return true;
  }
  bool ConfirmReplace(const std::string& Name, const std::u16string& Caption) override {
    RefusedToReplace_ = !TkoPlatformServices::ConfirmReplace(Name, Caption);
    return !RefusedToReplace_;
  }
  bool FolderDialog(const std::string&, std::string& Result) override {
    if (Folder.empty()) return false;
    Result = Folder;
    return true;
  }
  bool ColorDialog(TkoColor& Result) override {
    ColorsOffered.push_back(Result);
    if (ColorAnswer) Result = Color;
    return ColorAnswer;
  }
  bool FontDialog(std::string& Family, float& Size) override {
    FontsOffered.emplace_back(Family, Size);
    if (FontFamily.empty()) return false;
    Family = FontFamily;
    Size = FontSize;
    return true;
  }
  int MessageBox(const std::u16string& Text, const std::u16string&, TkoMessageButtons) override {
    Messages.push_back(Text);
    return MessageAnswer;
  }
  bool InputQuery(const std::u16string&, const std::u16string&, std::u16string& Value) override {
    if (InputAnswer) Value = InputValue;
    return InputAnswer;
  }
  TkoPopupMenu* NewPopupMenu(TkoComponent* Owner) override {
    Menus.push_back(new TkoRecordingPopupMenu(Owner));
    return Menus.back();
  }
  char16_t GetDecimalSeparator() override { return DecimalSeparator; }
  int32_t GetDragThreshold() override { return DragThresholdPixels; }

 private:
  bool RefusedToReplace_ = false;
};

}  // namespace ko
