// SPDX-License-Identifier: MIT
// A real drag of a text/uri-list from another window, with real mouse input, onto the
// object under the pointer.
#include <gtk/gtk.h>

#include "tests/platform/window/window_test_support.h"
#include "vector/core/base/unicode.h"

namespace ko::window_test {
namespace {

// A window at (700, 100) whose 100 x 100 area offers Uri as text/uri-list when dragged.
class TDragSource {
 public:
  explicit TDragSource(std::string Uri) : Uri_(std::move(Uri)), Window_(gtk_window_new(GTK_WINDOW_TOPLEVEL)) {
    gtk_window_set_decorated(GTK_WINDOW(Window_), FALSE);
    gtk_window_move(GTK_WINDOW(Window_), 700, 100);
    gtk_window_set_default_size(GTK_WINDOW(Window_), 100, 100);
    GtkWidget* Box = gtk_event_box_new();
    gtk_container_add(GTK_CONTAINER(Window_), Box);
    static GtkTargetEntry Entry = {const_cast<char*>("text/uri-list"), 0, 0};
    gtk_drag_source_set(Box, GDK_BUTTON1_MASK, &Entry, 1, GDK_ACTION_COPY);
    g_signal_connect(Box, "drag-data-get", G_CALLBACK(OnDataGet), this);
    g_signal_connect(Box, "drag-begin", G_CALLBACK(OnBegin), this);
    gtk_widget_show_all(Window_);
  }
  ~TDragSource() {
    gtk_widget_destroy(Window_);
    if (Context_) g_object_unref(Context_);
  }
  bool Shown() const { return gtk_widget_get_mapped(Window_) && gtk_widget_get_allocated_width(Window_) == 100; }
  // GTK cancels a release that comes before the target has answered the drag; a user's
  // hand is never that quick, a loaded test machine can be.
  bool TargetAccepts() const { return Context_ && gdk_drag_context_get_selected_action(Context_) != 0; }

 private:
  static void OnBegin(GtkWidget*, GdkDragContext* Context, gpointer Data) {
    auto* Self = static_cast<TDragSource*>(Data);
    if (Self->Context_) g_object_unref(Self->Context_);
    Self->Context_ = GDK_DRAG_CONTEXT(g_object_ref(Context));
  }
  static void OnDataGet(GtkWidget*, GdkDragContext*, GtkSelectionData* Selection, guint, guint, gpointer Data) {
    auto* Self = static_cast<TDragSource*>(Data);
    gchar* Uris[] = {Self->Uri_.data(), nullptr};
    gtk_selection_data_set_uris(Selection, Uris);
  }

  std::string Uri_;
  GtkWidget* Window_;
  GdkDragContext* Context_ = nullptr;
};

using DropWindowTest = WindowFixture;

TEST_F(DropWindowTest, AUriListDropReachesTheObjectUnderThePointerWithTheWholeName) {
  scene_test::TLoggingObject* Other = Add("other", 20, 20, 100, 100, 0xFF40C080u);
  scene_test::TLoggingObject* Target = Add("target", 250, 50, 120, 120, 0xFF4080C0u);
  Other->AcceptDrops = Target->AcceptDrops = true;
  // A long name, and one whose bytes are no UTF-8 (Latin-1 "café"): both arrive whole,
  // the second as the bytes open() needs.
  const std::string Paths[] = {"/tmp/" + std::string(300, 'n') + " picture.png", "/tmp/caf\xE9 \xFF picture.png"};
  for (const std::string& Path : Paths) {
    SCOPED_TRACE(QuotedExcerpt(Path));
    Target->LastDrop = {};
    gchar* Uri = g_filename_to_uri(Path.c_str(), nullptr, nullptr);
    ASSERT_NE(Uri, nullptr);
    TDragSource Source(Uri);
    g_free(Uri);
    ASSERT_TRUE(PumpUntil([&] { return Source.Shown(); }));
    ASSERT_TRUE(Xdotool({"mousemove",
                         "750",
                         "150",
                         "mousedown",
                         "1",
                         "sleep",
                         "0.2",
                         "mousemove",
                         "760",
                         "160",
                         "sleep",
                         "0.2",
                         "mousemove",
                         "770",
                         "170",
                         "sleep",
                         "0.2",
                         "mousemove",
                         std::to_string(ScreenX(300)),
                         std::to_string(ScreenY(100)),
                         "sleep",
                         "0.3",
                         "mousemove",
                         std::to_string(ScreenX(305)),
                         std::to_string(ScreenY(105)),
                         "sleep",
                         "0.4"}));
    ASSERT_TRUE(PumpUntil([&] { return Source.TargetAccepts(); }, 10000));
    ASSERT_TRUE(Xdotool({"mouseup", "1"}));
    ASSERT_TRUE(PumpUntil([&] { return !Target->LastDrop.Files.empty(); }, 10000));
    ASSERT_EQ(Target->LastDrop.Files.size(), 1u);
    EXPECT_EQ(WideToFileName(Target->LastDrop.Files[0]), Path);
    EXPECT_EQ(WideToFileName(std::get<std::u16string>(Target->LastDrop.Data)), Path);
    EXPECT_TRUE(Other->LastDrop.Files.empty());
    EXPECT_EQ(TkoCustomScene::GetDropTargetObject(), nullptr);
  }
}

}  // namespace
}  // namespace ko::window_test
