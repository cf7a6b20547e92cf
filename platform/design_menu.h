// SPDX-License-Identifier: MIT
// The GTK rendering of a design menu model (vector/host/scene/design/design_menu.h): one
// GtkMenu with submenus, check entries and radio groups, popped up at a screen point. A
// chosen entry's command runs once the menu has closed. The application installs it as
// the hosts' design menu presenter, with the tab-order editor the menu opens.
#pragma once

#include "vector/host/scene/design/design_menu.h"

typedef struct _GtkWidget GtkWidget;

namespace ko {

class TkoVisualObject;

// Shows Menu at the screen point, replacing a design menu shown before.
void PopupGtkDesignMenu(const TkoDesignMenu& Menu, const TkoPoint& ScreenPoint);
// The design menu shown last, while it exists; nullptr otherwise.
GtkWidget* ShownGtkDesignMenu();
// The modal tab-order editor: the selection's siblings in tab order, moved with "Up" and
// "Down"; returns when the window is closed.
void ShowGtkTabOrderEditor(TkoVisualObject& Selected);
// Makes PopupGtkDesignMenu the presenter of every host's design menu, and
// ShowGtkTabOrderEditor its tab-order editor.
void InstallGtkDesignMenu();

}  // namespace ko
