// SPDX-License-Identifier: MIT
// TkoPopupMenu: the pop-up menu of the component library as objects use it. An object's
// PopupMenu refers to one (not owned); ContextMenu makes the object the menu's popup
// component and shows the menu at a screen point. A menu built in code holds its items
// here (captions, enabled flags, handlers). The platform layer implements Popup with a
// native menu; tests record the calls.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "vector/core/base/geometry.h"
#include "vector/core/objects/component.h"

namespace ko {

// One entry of a menu; the caption "-" is a separator. A Mnemonic caption marks its
// access key with "_"; otherwise every character shows as it stands (captions that are
// data, such as the choices of a popup box).
struct TkoMenuItem {
  std::u16string Caption;
  std::function<void()> OnClick;
  bool Enabled = true;
  bool Checked = false;
  bool Mnemonic = true;
};

class TkoPopupMenu : public TkoComponent {
 public:
  static const TkoClassInfo ClassInfo;
  const TkoClassInfo& GetClassInfo() const override { return ClassInfo; }

  explicit TkoPopupMenu(TkoComponent* Owner) : TkoComponent(Owner) {}

  // The component the menu was last shown for; reads nullptr once that one is freed.
  TkoComponent* GetPopupComponent() const { return PopupComponent_.get(); }
  void SetPopupComponent(TkoComponent* Value) { PopupComponent_ = Value; }

  void AddItem(std::u16string Caption, std::function<void()> OnClick);
  void AddItem(TkoMenuItem Item) { Items_.push_back(std::move(Item)); }
  void ClearItems() { Items_.clear(); }
  const std::vector<TkoMenuItem>& GetItems() const { return Items_; }
  // Index must name an item.
  void SetItemEnabled(size_t Index, bool Value);

  // Shows the menu with its corner at the screen point (X, Y). A chosen item's handler
  // runs once the menu has closed, so it may free the menu.
  virtual void Popup(int32_t X, int32_t Y) = 0;
  // Popup at P rounded to whole pixels, halves to even as the component library rounds;
  // kept inside the integer range, not-a-number as 0.
  void PopupAt(const TkoPoint& P);

 protected:
  ~TkoPopupMenu() override = default;

 private:
  TkoWeakPtr<TkoComponent> PopupComponent_;
  std::vector<TkoMenuItem> Items_;
};

}  // namespace ko
