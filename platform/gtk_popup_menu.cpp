// SPDX-License-Identifier: MIT
#include "platform/gtk_popup_menu.h"

#include <gtk/gtk.h>

#include "platform/callback_guard.h"
#include "vector/core/base/unicode.h"

namespace ko {

TkoGtkPopupMenu::TkoGtkPopupMenu(TkoComponent* Owner) : TkoPopupMenu(Owner) {}

void TkoGtkPopupMenu::BeforeDestruction() {
  if (Menu_) {
    GtkWidget* Menu = Menu_;
    // The pointer is cleared before the destroy so GetMenuWidget already reports no menu, and
    // handlers whose data is this popup are cut so no activate reaches it while it is torn down.
    Menu_ = nullptr;
    g_signal_handlers_disconnect_by_data(Menu, this);
    gtk_widget_destroy(Menu);
  }
  TkoPopupMenu::BeforeDestruction();
}

namespace {

GtkWidget* MakeItem(const TkoMenuItem& Entry) {
  // A caption of exactly "-" makes a separator. With Mnemonic, an underscore in the caption marks
  // the access key; otherwise the caption is shown as it stands.
  if (Entry.Caption == u"-") return gtk_separator_menu_item_new();
  const std::string Caption = WideToUtf8(Entry.Caption);
  // Only checked entries become check items, created active; an unchecked entry is a plain item
  // with no check box.
  if (Entry.Checked) {
    GtkWidget* Item = Entry.Mnemonic ? gtk_check_menu_item_new_with_mnemonic(Caption.c_str())
                                     : gtk_check_menu_item_new_with_label(Caption.c_str());
    gtk_check_menu_item_set_active(GTK_CHECK_MENU_ITEM(Item), TRUE);
    return Item;
  }
  return Entry.Mnemonic ? gtk_menu_item_new_with_mnemonic(Caption.c_str())
                        : gtk_menu_item_new_with_label(Caption.c_str());
}

}  // namespace

void TkoGtkPopupMenu::Popup(int32_t X, int32_t Y) {
  // Each call builds a new GtkMenu from the current items and drops the one from the last call.
  if (Menu_) gtk_widget_destroy(Menu_);
  Menu_ = gtk_menu_new();
  const std::shared_ptr<const bool> Alive = AliveToken();
  const std::vector<TkoMenuItem>& Items = GetItems();
  for (size_t I = 0; I < Items.size(); ++I) {
    GtkWidget* Item = MakeItem(Items[I]);
    gtk_widget_set_sensitive(Item, Items[I].Enabled);
    // The index is stored plus one. A missing key reads back as a null pointer, which is 0; minus
    // one, that wraps to the largest size_t and fails the bounds check. Item 0 is stored as 1.
    g_object_set_data(G_OBJECT(Item), "ko-index", GSIZE_TO_POINTER(I + 1));
    g_signal_connect(Item, "activate", G_CALLBACK(+[](GtkWidget* Widget, gpointer Data) {
                       auto* Self = static_cast<TkoGtkPopupMenu*>(Data);
                       const size_t Index = GPOINTER_TO_SIZE(g_object_get_data(G_OBJECT(Widget), "ko-index")) - 1;
                       const std::vector<TkoMenuItem>& Entries = Self->GetItems();
                       if (Index >= Entries.size() || !Entries[Index].OnClick) return;
                       // After the menu has closed: the handler may free this menu.
                       auto Handler = Entries[Index].OnClick;
                       // The copied handler lives on the heap and is owned by the idle source. It
                       // runs once (G_SOURCE_REMOVE), and the destroy function then deletes it,
                       // also when the source is removed without running.
                       g_idle_add_full(
                           G_PRIORITY_DEFAULT,
                           +[](gpointer P) {
                             GuardCallback([&] { (*static_cast<std::function<void()>*>(P))(); });
                             return G_SOURCE_REMOVE;
                           },
                           new std::function<void()>(std::move(Handler)),
                           +[](gpointer P) { delete static_cast<std::function<void()>*>(P); });
                     }),
                     this);
    gtk_menu_shell_append(GTK_MENU_SHELL(Menu_), Item);
  }
  gtk_widget_show_all(Menu_);
  // A 1×1 rectangle at the screen point, with both gravities north-west, puts the menu's top-left
  // corner at X, Y.
  const GdkRectangle At = {X, Y, 1, 1};
  gtk_menu_popup_at_rect(GTK_MENU(Menu_), gdk_get_default_root_window(), &At, GDK_GRAVITY_NORTH_WEST,
                         GDK_GRAVITY_NORTH_WEST, nullptr);
}

}  // namespace ko
