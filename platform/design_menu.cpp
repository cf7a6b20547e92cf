// SPDX-License-Identifier: MIT
#include "platform/design_menu.h"

#include <gtk/gtk.h>

#include <functional>
#include <utility>

#include "platform/callback_guard.h"

namespace ko {

namespace {

GtkWidget* Shown = nullptr;

// After the menu has closed: the command may rebuild or free what the menu showed.
void RunLater(const std::function<void()>& Command) {
  if (!Command) return;
  g_idle_add_full(
      G_PRIORITY_DEFAULT,
      +[](gpointer P) {
        GuardCallback([&] { (*static_cast<std::function<void()>*>(P))(); });
        return G_SOURCE_REMOVE;
      },
      new std::function<void()>(Command), +[](gpointer P) { delete static_cast<std::function<void()>*>(P); });
}

GtkWidget* BuildMenu(const TkoDesignMenu& Items) {
  GtkWidget* Menu = gtk_menu_new();
  GSList* Group = nullptr;  // the radio group of consecutive radio entries
  for (const TkoDesignMenuItem& Entry : Items) {
    GtkWidget* Item = nullptr;
    switch (Entry.Kind) {
      case TkoDesignMenuKind::Radio:
        Item = gtk_radio_menu_item_new_with_label(Group, Entry.Caption.c_str());
        Group = gtk_radio_menu_item_get_group(GTK_RADIO_MENU_ITEM(Item));
        break;
      case TkoDesignMenuKind::Check:
        Item = gtk_check_menu_item_new_with_label(Entry.Caption.c_str());
        Group = nullptr;
        break;
      default:
        Item = gtk_menu_item_new_with_label(Entry.Caption.c_str());
        Group = nullptr;
        break;
    }
    if (Entry.Kind == TkoDesignMenuKind::Check || Entry.Kind == TkoDesignMenuKind::Radio)
      gtk_check_menu_item_set_active(GTK_CHECK_MENU_ITEM(Item), Entry.Checked);
    if (Entry.Kind == TkoDesignMenuKind::Submenu) {
      gtk_menu_item_set_submenu(GTK_MENU_ITEM(Item), BuildMenu(Entry.Items));
    } else if (Entry.OnClick) {
      // Connected after the check state is set, which activates the entry.
      g_signal_connect_data(
          Item, "activate",
          G_CALLBACK(+[](GtkWidget*, gpointer Data) { RunLater(*static_cast<std::function<void()>*>(Data)); }),
          new std::function<void()>(Entry.OnClick),
          +[](gpointer Data, GClosure*) { delete static_cast<std::function<void()>*>(Data); }, GConnectFlags(0));
    }
    gtk_menu_shell_append(GTK_MENU_SHELL(Menu), Item);
  }
  return Menu;
}

}  // namespace

void PopupGtkDesignMenu(const TkoDesignMenu& Menu, const TkoPoint& ScreenPoint) {
  if (Shown) gtk_widget_destroy(Shown);
  Shown = BuildMenu(Menu);
  g_signal_connect(Shown, "destroy", G_CALLBACK(+[](GtkWidget* Widget, gpointer) {
                     if (Shown == Widget) Shown = nullptr;
                   }),
                   nullptr);
  gtk_widget_show_all(Shown);
  const GdkRectangle At = {static_cast<int>(ScreenPoint.X), static_cast<int>(ScreenPoint.Y), 1, 1};
  gtk_menu_popup_at_rect(GTK_MENU(Shown), gdk_get_default_root_window(), &At, GDK_GRAVITY_NORTH_WEST,
                         GDK_GRAVITY_NORTH_WEST, nullptr);
}

GtkWidget* ShownGtkDesignMenu() { return Shown; }

void InstallGtkDesignMenu() { SetDesignMenuPresenter(PopupGtkDesignMenu); }

}  // namespace ko
