// SPDX-License-Identifier: MIT
// TkoGtkPopupMenu: a pop-up menu of captions shown as a GtkMenu at a screen point; a
// chosen item runs its handler once the menu has closed.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "vector/core/objects/popup_menu.h"

typedef struct _GtkWidget GtkWidget;

namespace ko {

class TkoGtkPopupMenu : public TkoPopupMenu {
 public:
  explicit TkoGtkPopupMenu(TkoComponent* Owner);

  struct TItem {
    std::u16string Caption;  // "-" is a separator
    std::function<void()> OnClick;
  };
  void AddItem(std::u16string Caption, std::function<void()> OnClick);
  const std::vector<TItem>& GetItems() const { return Items_; }
  void Popup(int32_t X, int32_t Y) override;
  // The menu while shown; nullptr otherwise.
  GtkWidget* GetMenuWidget() const { return Menu_; }

 protected:
  void BeforeDestruction() override;

 private:
  std::vector<TItem> Items_;
  GtkWidget* Menu_ = nullptr;
};

}  // namespace ko
