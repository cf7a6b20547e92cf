// SPDX-License-Identifier: MIT
#include "platform/design_menu.h"

#include <gtk/gtk.h>

#include <functional>
#include <utility>

#include "platform/callback_guard.h"
#include "vector/core/visual/visual_object.h"
#include "vector/host/scene/design/tab_order.h"

namespace ko {

namespace {

// The design menu popped up last, or nullptr once GTK has destroyed it.
GtkWidget* Shown = nullptr;

// After the menu has closed: the command may rebuild or free what the menu showed.
void RunLater(const std::function<void()>& Command) {
  // An empty command schedules nothing.
  if (!Command) return;
  // The idle source owns a heap copy of Command, and its destroy notify deletes that copy after
  // the single run, since the callback returns G_SOURCE_REMOVE.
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
  // A check or plain entry resets Group, so Radio, Radio, Check, Radio gives two groups: the first
  // two entries, then the last alone.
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
    // A submenu entry is built recursively and never gets an activate handler, even when it has
    // OnClick.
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
  // Destroying the previous menu fires its destroy handler, which clears Shown before the new menu
  // is stored.
  if (Shown) gtk_widget_destroy(Shown);
  Shown = BuildMenu(Menu);
  // Only a destroy of the menu still held in Shown clears it, so a stale destroy cannot drop a
  // newer menu.
  g_signal_connect(Shown, "destroy", G_CALLBACK(+[](GtkWidget* Widget, gpointer) {
                     if (Shown == Widget) Shown = nullptr;
                   }),
                   nullptr);
  gtk_widget_show_all(Shown);
  // A 1 x 1 rectangle on the root window with both gravities north-west puts the menu's top-left
  // corner at the screen point, truncated to whole pixels.
  const GdkRectangle At = {static_cast<int>(ScreenPoint.X), static_cast<int>(ScreenPoint.Y), 1, 1};
  gtk_menu_popup_at_rect(GTK_MENU(Shown), gdk_get_default_root_window(), &At, GDK_GRAVITY_NORTH_WEST,
                         GDK_GRAVITY_NORTH_WEST, nullptr);
}

GtkWidget* ShownGtkDesignMenu() { return Shown; }

namespace {

// Selected is a weak pointer, so the object may be freed while the modal dialog is open, and every
// use checks it first.
struct TTabOrderDialog {
  TkoWeakPtr<TkoVisualObject> Selected;
  GtkWidget* List = nullptr;
};

// Lists the selection's siblings in tab order, the entry at Index selected.
void FillTabOrderList(TTabOrderDialog& Dialog, int Index) {
  // The old rows are destroyed before the list is rebuilt.
  GList* Rows = gtk_container_get_children(GTK_CONTAINER(Dialog.List));
  for (GList* Each = Rows; Each; Each = Each->next) gtk_widget_destroy(GTK_WIDGET(Each->data));
  g_list_free(Rows);
  TkoVisualObject* Selected = Dialog.Selected.get();
  if (!Selected) return;
  for (const TkoTabOrderEntry& Entry : TabOrderEntries(*Selected)) {
    GtkWidget* Label = gtk_label_new(Entry.Caption.c_str());
    gtk_widget_set_halign(Label, GTK_ALIGN_START);
    gtk_container_add(GTK_CONTAINER(Dialog.List), Label);
    // GtkListBox wraps each label in a GtkListBoxRow, so the object goes on the label's parent
    // row, where MoveSelectedEntry reads it back.
    g_object_set_data(G_OBJECT(gtk_widget_get_parent(Label)), "ko-object", Entry.Object);
  }
  gtk_widget_show_all(Dialog.List);
  // An Index past the last row yields a null row, which leaves nothing selected.
  gtk_list_box_select_row(GTK_LIST_BOX(Dialog.List), gtk_list_box_get_row_at_index(GTK_LIST_BOX(Dialog.List), Index));
}

void MoveSelectedEntry(TTabOrderDialog& Dialog, int Delta) {
  GtkListBoxRow* Row = gtk_list_box_get_selected_row(GTK_LIST_BOX(Dialog.List));
  // With no selected row, or a selection that has been freed, the button does nothing.
  if (!Row || !Dialog.Selected.get()) return;
  auto* Object = static_cast<TkoVisualObject*>(g_object_get_data(G_OBJECT(Row), "ko-object"));
  // The entries name the selection's siblings, which may have gone meanwhile.
  for (const TkoTabOrderEntry& Entry : TabOrderEntries(*Dialog.Selected.get()))
    if (Entry.Object == Object) {
      // MoveInTabOrder's result becomes the row to select after the rebuild, so the moved entry
      // stays selected.
      FillTabOrderList(Dialog, MoveInTabOrder(*Object, Delta));
      return;
    }
}

}  // namespace

void ShowGtkTabOrderEditor(TkoVisualObject& Selected) {
  // The button handlers point at this stack object, which stays valid because gtk_dialog_run
  // blocks until the dialog closes and the window is destroyed before the function returns.
  TTabOrderDialog Dialog{&Selected};
  GtkWidget* Window =
      gtk_dialog_new_with_buttons("TabOrder Editor", nullptr, GTK_DIALOG_MODAL, "Close", GTK_RESPONSE_CLOSE, nullptr);
  gtk_window_set_default_size(GTK_WINDOW(Window), 400, 300);
  gtk_window_set_position(GTK_WINDOW(Window), GTK_WIN_POS_CENTER);
  GtkWidget* Box = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 8);
  Dialog.List = gtk_list_box_new();
  gtk_box_pack_start(GTK_BOX(Box), Dialog.List, TRUE, TRUE, 0);
  GtkWidget* Buttons = gtk_box_new(GTK_ORIENTATION_VERTICAL, 8);
  const std::pair<const char*, int> Moves[] = {{"Up", -1}, {"Down", +1}};
  for (const auto& [Caption, Delta] : Moves) {
    GtkWidget* Button = gtk_button_new_with_label(Caption);
    // Each button carries its own step, -1 for Up and +1 for Down, which the shared handler reads
    // back.
    g_object_set_data(G_OBJECT(Button), "ko-delta", GINT_TO_POINTER(Delta));
    g_signal_connect(Button, "clicked", G_CALLBACK(+[](GtkWidget* Widget, gpointer Data) {
                       GuardCallback([&] {
                         MoveSelectedEntry(*static_cast<TTabOrderDialog*>(Data),
                                           GPOINTER_TO_INT(g_object_get_data(G_OBJECT(Widget), "ko-delta")));
                       });
                     }),
                     &Dialog);
    gtk_box_pack_start(GTK_BOX(Buttons), Button, FALSE, FALSE, 0);
  }
  gtk_box_pack_start(GTK_BOX(Box), Buttons, FALSE, FALSE, 0);
  gtk_box_pack_start(GTK_BOX(gtk_dialog_get_content_area(GTK_DIALOG(Window))), Box, TRUE, TRUE, 8);
  // The first row selected is the one at the selection's own tab position.
  FillTabOrderList(Dialog, Selected.GetTabOrder());
  gtk_widget_show_all(Window);
  gtk_dialog_run(GTK_DIALOG(Window));
  gtk_widget_destroy(Window);
}

void InstallGtkDesignMenu() {
  // Both hooks are set together, since the tab-order editor is opened from the design menu.
  SetDesignMenuPresenter(PopupGtkDesignMenu);
  SetTabOrderEditor(ShowGtkTabOrderEditor);
}

}  // namespace ko
