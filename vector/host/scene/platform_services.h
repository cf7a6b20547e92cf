// SPDX-License-Identifier: MIT
// TkoPlatformServices: what controls and the application ask of the desktop beyond their
// windows: the clipboard (text and pictures), the open, save, folder, colour and font
// dialogs, message and input boxes, pop-up menus made in code, opening web addresses
// and the user's decimal separator. The platform installs the GTK implementation at
// start-up; tests install a fake. Every call happens on the user-interface thread;
// dialogs run a nested loop and return when the user has answered.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "vector/core/base/color.h"

namespace ko {

class TkoBitmap;
class TkoComponent;
class TkoPopupMenu;

// A file dialog's settings. Filter is the component library's "Name|*.a;*.b|Name|*.c".
struct TkoFileDialogOptions {
  std::string Title;
  std::string Filter;
  std::string InitialDir;
  std::string FileName;
  bool MultiSelect = false;
  // Save dialogs: the extension, without its dot, given to a chosen name that has none
  // ("mrvl").
  std::string DefaultExt;
  // Save dialogs: the name written for the chosen one, where it is not the chosen name with
  // DefaultExt (the export window writes its format's extension in place of any other).
  std::function<std::string(const std::string& Chosen)> TargetName;
};

// The name a save dialog's answer Chosen is written under: Options.TargetName's, else
// Chosen with Options.DefaultExt when its file name has no extension.
std::string SaveDialogTarget(const TkoFileDialogOptions& Options, const std::string& Chosen);
// FileName with "." and Extension added when the last part of the path has no extension
// (a folder's dot is none, nor the dot that starts a hidden file's name or ends a name).
std::string WithDefaultExtension(const std::string& FileName, std::string_view Extension);

// The buttons of a message box; the answer is the component library's modal result
// (mrOk 1, mrCancel 2, mrYes 6, mrNo 7). mbSaveDiscardCancel asks whether to save work
// before it is closed: "Save" answers mrYes, "Close without Saving" mrNo.
enum class TkoMessageButtons : uint8_t { mbOK, mbOKCancel, mbYesNo, mbYesNoCancel, mbSaveDiscardCancel };
inline constexpr int mrYes = 6;
inline constexpr int mrNo = 7;

class TkoPlatformServices {
 public:
  virtual ~TkoPlatformServices() = default;

  virtual std::u16string GetClipboardText() = 0;
  virtual void SetClipboardText(const std::u16string& Text) = 0;
  // False, leaving Picture alone, when the clipboard holds no picture.
  virtual bool GetClipboardPicture(TkoBitmap& Picture) = 0;
  virtual void SetClipboardPicture(const TkoBitmap& Picture) = 0;

  // False when cancelled. Paths are full local paths.
  virtual bool OpenDialog(const TkoFileDialogOptions& Options, std::vector<std::string>& Files) = 0;
  // The save dialog: false when cancelled. File is the name to write, SaveDialogTarget of
  // the chosen one; when that name is taken, the user was asked once, about that name,
  // whether to replace it, and a "no" went back to the chooser.
  bool SaveDialog(const TkoFileDialogOptions& Options, std::string& File);
  virtual bool FolderDialog(const std::string& Title, std::string& Folder) = 0;
  virtual bool ColorDialog(TkoColor& Color) = 0;
  // Family and size in points.
  virtual bool FontDialog(std::string& Family, float& Size) = 0;
  virtual int MessageBox(const std::u16string& Text, const std::u16string& Caption, TkoMessageButtons Buttons) = 0;
  // False when cancelled; Value keeps what it held then.
  virtual bool InputQuery(const std::u16string& Caption, const std::u16string& Prompt, std::u16string& Value) = 0;

  // A new empty menu of the desktop, owned by Owner (nullptr: by the caller, who frees it);
  // nullptr where menus cannot be shown.
  virtual TkoPopupMenu* NewPopupMenu(TkoComponent*) { return nullptr; }
  // The decimal separator of the user's locale, with which numbers are shown and typed
  // (streams always use "."): the C library's current numeric locale, which the platform
  // sets from the environment at start-up.
  virtual char16_t GetDecimalSeparator();
  // How far, in pixels along either axis, the mouse must move from a press before the move
  // is a drag rather than a twitch of the hand during a click.
  virtual int32_t GetDragThreshold() { return DefaultDragThreshold; }
  // Opens Uri (a web address, say) with the desktop's default handler for it, without
  // waiting for it; false when no handler could be started.
  virtual bool OpenUri(const std::string&) { return false; }
  // The desktop's usual threshold, used where no desktop says otherwise.
  static constexpr int32_t DefaultDragThreshold = 8;

 protected:
  // One showing of the desktop's save chooser, in Options.InitialDir with Options.FileName
  // typed; asks nothing of its own before a file is replaced. False when cancelled.
  virtual bool ChooseSaveName(const TkoFileDialogOptions& Options, std::string& File) = 0;
  // Whether the user agrees to replace the file Name: a message box asking it.
  virtual bool ConfirmReplace(const std::string& Name, const std::u16string& Caption);
};

// The drag threshold of the installed services, or the default without any.
int32_t DragThreshold();

// The installed services; nullptr when none is.
TkoPlatformServices* GetPlatformServices();
void SetPlatformServices(TkoPlatformServices* Services);

// The patterns of a component-library filter: ("Name", "*.a;*.b") pairs in order.
std::vector<std::pair<std::string, std::string>> ParseDialogFilter(const std::string& Filter);

}  // namespace ko
