// SPDX-License-Identifier: MIT
#include "vector/controls/edit/edit_commands.h"

#include "vector/core/objects/popup_menu.h"
#include "vector/core/visual/visual_object.h"
#include "vector/host/scene/platform_services.h"

namespace ko {

std::u16string ReadClipboardText() {
  TkoPlatformServices* Services = GetPlatformServices();
  return Services ? Services->GetClipboardText() : std::u16string();
}

void WriteClipboardText(const std::u16string& S) {
  // An empty S returns early, so copying an empty selection leaves whatever the clipboard already
  // held.
  if (S.empty()) return;
  if (TkoPlatformServices* Services = GetPlatformServices()) Services->SetClipboardText(S);
}

TkoEditMenu::TkoEditMenu() = default;

TkoEditMenu::~TkoEditMenu() = default;

void TkoEditMenu::Reset() { Menu_.reset(); }

bool TkoEditMenu::Applies(const TkoVisualObject& Editor) {
  // An editor with its own PopupMenu never gets this menu; the scene is asked about designing only
  // when the editor has one.
  if (Editor.GetPopupMenu()) return false;
  return !Editor.IsDesigning() && !(Editor.GetScene() && Editor.GetScene()->GetDesigning());
}

void TkoEditMenu::Popup(TkoComponent& Editor, const TkoPoint& P, const TkoEditState& State,
                        const TkoEditHandlers& Handlers) {
  // The menu is built only on the first Popup, with that call's handlers; later calls reuse its
  // items and only update which are enabled. Without platform services, or when no menu is made,
  // nothing shows and the next call tries again.
  if (!Menu_) {
    TkoPlatformServices* Services = GetPlatformServices();
    if (!Services) return;
    Menu_.reset(Services->NewPopupMenu(nullptr));
    if (!Menu_) return;
    if (Handlers.Undo) Menu_->AddItem(u"Undo", Handlers.Undo);
    Menu_->AddItem(u"Cut", Handlers.Cut);
    Menu_->AddItem(u"Copy", Handlers.Copy);
    Menu_->AddItem(u"Paste", Handlers.Paste);
    Menu_->AddItem(u"Delete", Handlers.Delete);
    Menu_->AddItem(u"Select All", Handlers.SelectAll);
  }
  // The clipboard is read on every popup, so Paste is enabled only while it holds text now.
  const bool CanPaste = !State.ReadOnly && !ReadClipboardText().empty();
  // The flags follow the item order Undo, Cut, Copy, Paste, Delete, Select All; Cut and Copy stay
  // off for a Hidden editor so its text never reaches the clipboard.
  const bool Enabled[] = {State.CanUndo && !State.ReadOnly,  State.Selected && !State.ReadOnly && !State.Hidden,
                          State.Selected && !State.Hidden,   CanPaste,
                          State.Selected && !State.ReadOnly, !State.AllSelected};
  // Without an Undo item the others move up by one.
  const size_t First = Handlers.Undo ? 0 : 1;
  // For example, without Undo First is 1, so Enabled[1] (Cut) sets item 0 and Enabled[5] (Select
  // All) sets item 4.
  for (size_t I = First; I < std::size(Enabled); ++I) Menu_->SetItemEnabled(I - First, Enabled[I]);
  Menu_->SetPopupComponent(&Editor);
  Menu_->PopupAt(P);
}

}  // namespace ko
