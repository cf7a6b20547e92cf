// SPDX-License-Identifier: MIT
// What the text editors (the text box and the memo) share beyond keys: the desktop
// clipboard, the built-in context menu with its editing commands, and telling a focus
// given by a press of the mouse from one given by Tab.
#pragma once

#include <functional>
#include <string>

#include "vector/core/base/geometry.h"
#include "vector/core/objects/persistent.h"

namespace ko {

class TkoComponent;
class TkoPopupMenu;
class TkoVisualObject;

// The desktop clipboard's text; empty without platform services.
std::u16string ReadClipboardText();
// Puts S on the desktop clipboard; nothing for an empty S or without platform services.
void WriteClipboardText(const std::u16string& S);

// The commands of the built-in menu, in its order; Undo only where the editor has one.
struct TkoEditHandlers {
  std::function<void()> Undo, Cut, Copy, Paste, Delete, SelectAll;
};

template <class T>
TkoEditHandlers EditHandlersOf(T* Editor) {
  TkoEditHandlers H{{},
                    WeakMethod(Editor, &T::CutToClipboard),
                    WeakMethod(Editor, &T::CopyToClipboard),
                    WeakMethod(Editor, &T::PasteFromClipboard),
                    WeakMethod(Editor, &T::DeleteSelection),
                    WeakMethod(Editor, &T::SelectAll)};
  if constexpr (requires { Editor->Undo(); }) H.Undo = WeakMethod(Editor, &T::Undo);
  return H;
}

// What the editor holds when its menu opens; the menu enables what applies.
struct TkoEditState {
  bool Selected = false;     // some text is selected
  bool AllSelected = false;  // all of it (also when there is none)
  bool ReadOnly = false;
  bool Hidden = false;  // a password: the text never leaves the editor
  bool CanUndo = false;
};

// The built-in context menu of an editor: made through the platform services when first
// shown, owned here. A menu of the editor's own (its PopupMenu) replaces it, and none
// opens while the scene is being designed.
class TkoEditMenu {
 public:
  TkoEditMenu();
  ~TkoEditMenu();
  TkoEditMenu(const TkoEditMenu&) = delete;
  TkoEditMenu& operator=(const TkoEditMenu&) = delete;

  // Whether Editor shows this menu rather than its own or none.
  static bool Applies(const TkoVisualObject& Editor);
  // Shows the menu for Editor (a 2D or a 3D one) at the screen point P with the items
  // State allows.
  void Popup(TkoComponent& Editor, const TkoPoint& P, const TkoEditState& State, const TkoEditHandlers& Handlers);
  // nullptr before the first Popup.
  TkoPopupMenu* Get() const { return Menu_.get(); }
  void Reset();

 private:
  TkoOwned<TkoPopupMenu> Menu_;
};

// A press of the mouse gives the focus before the editor sees it: the editor notes the
// press around the inherited MouseDown, and EnterFocus asks whether the focus came with
// one, and where (the caret goes there instead of selecting everything).
class TkoFocusPress {
 public:
  void Begin(TkoPoint At) {
    Pressing_ = true;
    At_ = At;
  }
  void End() { Pressing_ = false; }
  bool Pressing() const { return Pressing_; }
  TkoPoint Point() const { return At_; }

 private:
  bool Pressing_ = false;
  TkoPoint At_{};
};

}  // namespace ko
