// SPDX-License-Identifier: MIT
// TkoGtkPopupMenu: a pop-up menu of captions shown as a GtkMenu at a screen point; a
// chosen item runs its handler once the menu has closed; disabled items are greyed.
#pragma once

#include "vector/core/objects/popup_menu.h"

typedef struct _GtkWidget GtkWidget;

namespace ko {

class TkoGtkPopupMenu : public TkoPopupMenu {
 public:
  explicit TkoGtkPopupMenu(TkoComponent* Owner);

  void Popup(int32_t X, int32_t Y) override;
  // The menu while shown; nullptr otherwise.
  GtkWidget* GetMenuWidget() const { return Menu_; }

 protected:
  void BeforeDestruction() override;

 private:
  GtkWidget* Menu_ = nullptr;
};

}  // namespace ko
