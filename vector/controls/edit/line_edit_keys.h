// SPDX-License-Identifier: MIT
// The keys of a single-line editor, shared by the 2D text box and the 3D text box: Back
// and Delete (a selection cut with Shift), Enter commits, Home, End and the arrows (by
// words with Ctrl, extending the selection with Shift), Ctrl+Insert and Shift+Insert,
// the Ctrl letters of the clipboard (and Ctrl+A where the editor selects all by key),
// then a typed character. The editor lets this function at its selection, its text and
// its Typed (OnTyping) through a friend declaration; the rest is its public editing.
#pragma once

#include <cstdint>
#include <string>

#include "vector/controls/edit/edit_keys.h"
#include "vector/core/objects/persistent.h"
#include "vector/core/visual/input_events.h"

namespace ko {

// What the editor does after the key: scroll the caret into view, or only show it where
// it is (after Ctrl+A, which never scrolls); or nothing, the editor having been freed.
enum class TkoLineKeyResult : std::uint8_t { ScrollToCaret, ShowCaret, Freed };

template <class T>
TkoLineKeyResult LineEditKeyDown(T& Editor, std::uint16_t& Key, char16_t& KeyChar, TkoShiftState Shift,
                                 bool CtrlASelectsAll) {
  const TkoAliveGuard Alive(&Editor);
  TkoLineSelection& Sel = Editor.Sel_;
  const std::u16string& Text = Editor.Text_;
  const auto Length = [&] { return static_cast<int32_t>(Text.size()); };
  const bool CtrlOnly = Shift == TkoShiftState{TkoShift::ssCtrl};
  const bool ShiftOnly = Shift == TkoShiftState{TkoShift::ssShift};
  const int32_t Old = Sel.Caret;
  bool Moved = false;
  TkoLineKeyResult Result = TkoLineKeyResult::ScrollToCaret;
  switch (Key) {
    case VK_BACK:
    case VK_DELETE:
      if (Editor.GetReadOnly()) break;
      if (Sel.Length != 0) {
        // A selection goes quietly (no OnTyping); with Shift to the clipboard.
        if (ShiftOnly)
          Editor.CutToClipboard();
        else
          Editor.DeleteSelection();
        break;
      }
      // The character goes as a selection of its own would, through the editor's one
      // way of editing.
      Sel.Start = Sel.Caret;
      Sel.Length =
          Key == VK_BACK ? CharacterLeft(Text, Sel.Caret) - Sel.Caret : CharacterRight(Text, Sel.Caret) - Sel.Caret;
      try {
        Editor.DeleteSelection();
      } catch (...) {
        // Refused with a reason: the character stays, not selected, as below.
        if (Alive) {
          Sel.Length = 0;
          Sel.Start = Sel.Caret;
        }
        throw;
      }
      if (!Alive) break;
      // Where the editor refused, the character stays, not selected.
      Sel.Length = 0;
      Sel.Start = Sel.Caret;
      // Also where nothing could be deleted.
      Editor.Typed();
      break;
    case VK_RETURN:
      // One line only: Enter commits and types nothing.
      Editor.Change();
      break;
    case VK_END:
      Editor.SetCaretIndex(Length());
      Moved = true;
      break;
    case VK_HOME:
      Editor.SetCaretIndex(0);
      Moved = true;
      break;
    case VK_LEFT:
      Editor.SetCaretIndex(Shift.Contains(TkoShift::ssCtrl) ? WordLeft(Text, Sel.Caret)
                                                            : CharacterLeft(Text, Sel.Caret));
      Moved = true;
      break;
    case VK_RIGHT:
      Editor.SetCaretIndex(Shift.Contains(TkoShift::ssCtrl) ? WordRight(Text, Sel.Caret)
                                                            : CharacterRight(Text, Sel.Caret));
      Moved = true;
      break;
    case VK_INSERT:
      if (CtrlOnly) {
        Editor.CopyToClipboard();
      } else if (ShiftOnly) {
        Editor.PasteFromClipboard();
        if (Alive) Editor.Typed();
      }
      break;
    default:
      break;
  }
  if (!Alive) return TkoLineKeyResult::Freed;
  if (Moved) {
    if (Shift.Contains(TkoShift::ssShift)) {
      Sel.Extend(Old, Length());
    } else {
      Sel.Length = 0;
      Sel.Start = Sel.Caret;
    }
    Editor.Repaint();
  }
  if (CtrlOnly && KeyChar != 0) {
    switch (CommandLetter(KeyChar)) {
      case u'a':
        if (CtrlASelectsAll) {
          Editor.SelectAll();
          Result = TkoLineKeyResult::ShowCaret;
        }
        break;
      case u'c':
        Editor.CopyToClipboard();
        break;
      case u'v':
        Editor.PasteFromClipboard();
        if (Alive) Editor.Typed();
        break;
      case u'x':
        Editor.CutToClipboard();
        break;
      default:  // Ctrl+Z: the boxes keep no undo
        break;
    }
    KeyChar = 0;
    if (!Alive) return TkoLineKeyResult::Freed;
  }
  if (KeyChar >= 32 && KeyChar != DeleteCharacter && !Editor.GetReadOnly()) {
    Editor.InsertText(std::u16string(1, KeyChar));
    Editor.Typed();
    if (!Alive) return TkoLineKeyResult::Freed;
  }
  return Result;
}

}  // namespace ko
