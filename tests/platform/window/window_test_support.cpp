// SPDX-License-Identifier: MIT
#include "tests/platform/window/window_test_support.h"

#include <gtk/gtk.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <utility>

#include "platform/gtk_popup_menu.h"
#include "platform/popup_window.h"

namespace ko::window_test {

// Builds an undecorated top-level window whose event box is a drag source for one target,
// text/uri-list, started with button 1 and offering only a copy. The handlers get this as their
// data, so the object must stay at one address while the window lives: copying is deleted and the
// destructor destroys the window first.
TDragSource::TDragSource(std::vector<std::string> Uris, int Left, int Top)
    : Uris_(std::move(Uris)), Left_(Left), Top_(Top), Window_(gtk_window_new(GTK_WINDOW_TOPLEVEL)) {
  GtkWindow* Window = GTK_WINDOW(Window_);
  gtk_window_set_decorated(Window, FALSE);
  gtk_window_move(Window, Left, Top);
  gtk_window_set_default_size(Window, 100, 100);
  GtkWidget* Box = gtk_event_box_new();
  gtk_container_add(GTK_CONTAINER(Window), Box);
  // One target with info 0. The const_cast is there because the target field is a non-const char*.
  static GtkTargetEntry Entry = {const_cast<char*>("text/uri-list"), 0, 0};
  gtk_drag_source_set(Box, GDK_BUTTON1_MASK, &Entry, 1, GDK_ACTION_COPY);
  g_signal_connect(Box, "drag-data-get", G_CALLBACK(OnDataGet), this);
  g_signal_connect(Box, "drag-begin", G_CALLBACK(OnBegin), this);
  gtk_widget_show_all(GTK_WIDGET(Window));
}

// The window goes first, so its handlers cannot run again. Then the reference OnBegin took on the
// last drag context is dropped.
TDragSource::~TDragSource() {
  gtk_widget_destroy(GTK_WIDGET(Window_));
  if (Context_) g_object_unref(Context_);
}

// Mapped alone is not enough: an allocated width of 100 shows that the default size set in the
// constructor has taken effect.
bool TDragSource::Shown() const {
  return gtk_widget_get_mapped(GTK_WIDGET(Window_)) && gtk_widget_get_allocated_width(GTK_WIDGET(Window_)) == 100;
}

// A selected action other than none is how the drop target's answer shows on the source side. It
// is false before any drag has begun.
bool TDragSource::TargetAccepts() const {
  return Context_ && gdk_drag_context_get_selected_action(GDK_DRAG_CONTEXT(Context_)) != 0;
}

// Presses at the window's middle (Left_ + 50, Top_ + 50), then moves twice by 10 pixels with
// pauses so that GTK sees motion and starts the drag. It waits for OnBegin, moves to (X, Y), and
// nudges 5 pixels there so the target gets motion under the grab. The button is released in every
// case, even when the drag never began, so later input does not arrive with it still held.
bool TDragSource::DragTo(int X, int Y, int TimeoutMs) {
  const auto Num = [](int Value) { return std::to_string(Value); };
  const int SX = Left_ + 50, SY = Top_ + 50;
  // GTK grabs the pointer only when it handles the motion that starts the drag; moves made
  // before that reach whatever window lies under them, so the drag waits to have begun.
  if (Context_) g_object_unref(Context_);
  // A context left from an earlier drag would make the wait below pass at once.
  Context_ = nullptr;
  if (!Xdotool({"mousemove", Num(SX), Num(SY), "mousedown", "1", "sleep", "0.2", "mousemove", Num(SX + 10),
                Num(SY + 10), "sleep", "0.2", "mousemove", Num(SX + 20), Num(SY + 20)}))
    return false;
  const bool Began = PumpUntil([this] { return Context_ != nullptr; }, TimeoutMs);
  bool Accepted = Began &&
                  Xdotool({"mousemove", Num(X), Num(Y), "sleep", "0.3", "mousemove", Num(X + 5), Num(Y + 5)}) &&
                  PumpUntil([this] { return TargetAccepts(); }, TimeoutMs);
  Xdotool({"mouseup", "1"});
  return Accepted;
}

// drag-begin handler. It keeps its own reference on the context so that TargetAccepts can still
// read the selected action later. A context from an earlier drag is released first.
void TDragSource::OnBegin(void*, void* Context, void* Data) {
  auto* Self = static_cast<TDragSource*>(Data);
  if (Self->Context_) g_object_unref(Self->Context_);
  Self->Context_ = g_object_ref(Context);
}

// drag-data-get handler. The URIs go out as a nullptr-terminated array of pointers into Uris_, the
// form gtk_selection_data_set_uris takes.
void TDragSource::OnDataGet(void*, void*, void* Selection, unsigned, unsigned, void* Data) {
  auto* Self = static_cast<TDragSource*>(Data);
  std::vector<gchar*> List;
  for (std::string& Uri : Self->Uris_) List.push_back(Uri.data());
  List.push_back(nullptr);
  gtk_selection_data_set_uris(static_cast<GtkSelectionData*>(Selection), List.data());
}

// The static is set on the first call only. A missing display is therefore decided once, and every
// later call returns the same answer.
TkoApplication* Application() {
  // One application for the program; GTK cannot start twice.
  static TkoApplication* App = TkoApplication::DisplayAvailable() ? new TkoApplication : nullptr;
  return App;
}

// The timeout does nothing and keeps running. It only wakes the loop every 10 ms so that Done is
// asked again, and it is removed before returning.
bool PumpUntil(const std::function<bool()>& Done, int TimeoutMs) {
  // Some conditions change with no event of this program's loop (the X server's screen,
  // another process); a tick asks again while the loop would otherwise sleep.
  const guint Tick = g_timeout_add(
      10, [](gpointer) -> gboolean { return G_SOURCE_CONTINUE; }, nullptr);
  const bool Result = Application()->RunUntil(Done, TimeoutMs);
  g_source_remove(Tick);
  return Result;
}

// Done is never true, so the loop always runs the full Ms and the result is dropped.
void Pump(int Ms) {
  PumpUntil([] { return false; }, Ms);
}

bool WaitUntilShown(const TkoForm& Form, const TkoSceneControl& Control) {
  // The first paint answers the server's expose: the window is viewable by then.
  return PumpUntil([&] { return Form.GetVisible() && Control.GetPaintCount() > 0; });
}

// The count is taken before the redraw is queued, so only a paint that starts after this call
// satisfies the wait. With no widget it waits for any later paint.
bool WaitForFrame(TkoSceneControl& Control) {
  const int64_t Before = Control.GetPaintCount();
  if (GtkWidget* Widget = Control.GetHandle()) gtk_widget_queue_draw(Widget);
  return PumpUntil([&] { return Control.GetPaintCount() > Before; });
}

// A popup window that is not a GTK one fails the dynamic_cast, and the wait then ends only at its
// timeout.
bool WaitUntilOpen(TkoPopup& Popup) {
  return PumpUntil([&] {
    auto* Window = dynamic_cast<TkoGtkPopupWindow*>(Popup.GetPopupWindow());
    return Popup.GetIsOpen() && Window && Window->GetForm().GetVisible() && Window->GetControl().GetPaintCount() > 0;
  });
}

// Open state, window and pointer grab must all be gone. A popup that has closed but still grabs
// the pointer would swallow the next click.
bool WaitUntilClosed(TkoPopup& Popup) {
  return PumpUntil([&] {
    GdkDisplay* Display = gdk_display_get_default();
    return !Popup.GetIsOpen() && !Popup.GetPopupWindow() &&
           !gdk_display_device_is_grabbed(Display, gdk_seat_get_pointer(gdk_display_get_default_seat(Display)));
  });
}

// The menu's own widget is never mapped as a window, so its toplevel is checked. A height above 1
// is taken as a sign that it has been laid out.
bool WaitUntilMenuShown(GtkWidget* Menu) {
  GtkWidget* Top = gtk_widget_get_toplevel(Menu);
  return PumpUntil([&] {
    GdkDisplay* Display = gdk_display_get_default();
    return gtk_widget_get_mapped(Top) && gtk_widget_get_allocated_height(Top) > 1 &&
           gdk_display_device_is_grabbed(Display, gdk_seat_get_keyboard(gdk_display_get_default_seat(Display)));
  });
}

// gtk_menu_item_get_label gives null for entries without a label, and those are skipped. Each
// child is cast as a menu item. The list is freed, but not the widgets.
std::vector<std::string> GtkMenuLabels(GtkWidget* Menu) {
  std::vector<std::string> Labels;
  GList* Children = gtk_container_get_children(GTK_CONTAINER(Menu));
  for (GList* Each = Children; Each; Each = Each->next)
    if (const char* Label = gtk_menu_item_get_label(GTK_MENU_ITEM(Each->data))) Labels.emplace_back(Label);
  g_list_free(Children);
  return Labels;
}

namespace {

// Searches depth first. gtk_container_forall also visits internal children, which is where a
// tooltip window keeps its label. Once a match is found, later siblings are visited but not
// searched.
bool HoldsLabel(GtkWidget* Widget, const std::string& Text) {
  if (GTK_IS_LABEL(Widget) && Text == gtk_label_get_text(GTK_LABEL(Widget))) return true;
  if (!GTK_IS_CONTAINER(Widget)) return false;
  struct TSearch {
    const std::string* Text;
    bool Found = false;
  } Search{&Text};
  gtk_container_forall(
      GTK_CONTAINER(Widget),
      [](GtkWidget* Child, gpointer Data) {
        auto* S = static_cast<TSearch*>(Data);
        S->Found = S->Found || HoldsLabel(Child, *S->Text);
      },
      &Search);
  return Search.Found;
}

}  // namespace

// Only mapped popup-type toplevels holding a label with exactly Text count. When several match,
// the last one in the list wins. The rectangle is in root coordinates from the GDK window's origin
// and size.
TkoIntRect ShownTooltip(const std::string& Text) {
  TkoIntRect Found{};
  GList* Toplevels = gtk_window_list_toplevels();
  for (GList* L = Toplevels; L; L = L->next) {
    GtkWidget* Window = GTK_WIDGET(L->data);
    if (gtk_window_get_window_type(GTK_WINDOW(Window)) != GTK_WINDOW_POPUP || !gtk_widget_get_mapped(Window) ||
        !HoldsLabel(Window, Text))
      continue;
    GdkWindow* Gdk = gtk_widget_get_window(Window);
    int X = 0, Y = 0;
    gdk_window_get_origin(Gdk, &X, &Y);
    Found = MakeIntRect(X, Y, X + gdk_window_get_width(Gdk), Y + gdk_window_get_height(Gdk));
  }
  g_list_free(Toplevels);
  return Found;
}

// Finds the entry by caption among the platform menu's items. It clicks at the centre of the
// matching GTK child's allocation, offset by the toplevel's screen origin, after a 0.2 s pause.
bool ChooseMenuItem(TkoPopupMenu* Shown, const std::u16string& Caption) {
  auto* Menu = dynamic_cast<TkoGtkPopupMenu*>(Shown);
  if (!Menu) return false;
  const auto& Items = Menu->GetItems();
  const auto Found =
      std::find_if(Items.begin(), Items.end(), [&](const TkoMenuItem& I) { return I.Caption == Caption; });
  if (Found == Items.end() || !Found->Enabled || !Menu->GetMenuWidget() || !WaitUntilMenuShown(Menu->GetMenuWidget()))
    return false;
  GtkWidget* Top = gtk_widget_get_toplevel(Menu->GetMenuWidget());
  int X = 0, Y = 0;
  gdk_window_get_origin(gtk_widget_get_window(Top), &X, &Y);
  GList* Children = gtk_container_get_children(GTK_CONTAINER(Menu->GetMenuWidget()));
  // The child at the same index as the item is taken to be its entry. An index past the list gives
  // null, and the call then returns false.
  GtkWidget* Item = GTK_WIDGET(g_list_nth_data(Children, static_cast<guint>(Found - Items.begin())));
  g_list_free(Children);
  if (!Item) return false;
  GtkAllocation A;
  gtk_widget_get_allocation(Item, &A);
  return Xdotool({"mousemove", std::to_string(X + A.x + A.width / 2), std::to_string(Y + A.y + A.height / 2), "sleep",
                  "0.2", "click", "1"});
}

// Each poll grabs a single pixel and writes it to last_wait.png, overwriting the previous one. An
// unreadable pixel reads as 0 and never matches an opaque Color.
bool WaitForScreen(int X, int Y, uint32_t Color) {
  return PumpUntil([&] { return TScreenshot("last_wait", MakeIntRect(X, Y, X + 1, Y + 1)).Pixel(X, Y) == Color; });
}

namespace {

// GDK holds back the latest pointer motion until the next frame of a window's clock
// begins, so that a window sees at most one motion a frame, and a later motion replaces
// one still held. Runs one frame, then handles what it let go.
void ReleaseHeldMotion() {
  // The first mapped toplevel's frame clock is used. It is referenced so that it outlives the wait
  // even if the window goes away. With no mapped window there is nothing held back and nothing to
  // do.
  GdkFrameClock* Clock = nullptr;
  GList* Windows = gtk_window_list_toplevels();
  for (GList* W = Windows; W && !Clock; W = W->next)
    if (gtk_widget_get_mapped(GTK_WIDGET(W->data)))
      if (GdkFrameClock* Own = gtk_widget_get_frame_clock(GTK_WIDGET(W->data)))
        Clock = GDK_FRAME_CLOCK(g_object_ref(Own));
  g_list_free(Windows);
  if (!Clock) return;
  bool Resumed = false;
  const gulong Handler =
      g_signal_connect_swapped(Clock, "resume-events", G_CALLBACK(+[](bool* Flag) { *Flag = true; }), &Resumed);
  // resume-events fires when the clock's flush-events phase lets held motion go. If no frame runs,
  // the wait ends at PumpUntil's default timeout.
  gdk_frame_clock_request_phase(Clock, GDK_FRAME_CLOCK_PHASE_FLUSH_EVENTS);
  PumpUntil([&] { return Resumed; });
  g_signal_handler_disconnect(Clock, Handler);
  g_object_unref(Clock);
  // The released events are queued, not yet handled; this dispatches them.
  Application()->ProcessMessages();
}

}  // namespace

// Each argument is copied because g_spawn_async takes non-const char* strings. DO_NOT_REAP_CHILD
// is required for g_child_watch_add to get the exit status, and the watch then closes the pid.
bool Xdotool(const std::vector<std::string>& Arguments) {
  // What this program asked of the server so far (an input shape set by the last paint,
  // say) must be in effect before another client's input arrives; Xlib may still hold it.
  gdk_display_sync(gdk_display_get_default());
  std::vector<char*> Argv;
  std::string Program = "xdotool";
  Argv.push_back(Program.data());
  std::vector<std::string> Copy = Arguments;
  for (std::string& A : Copy) Argv.push_back(A.data());
  Argv.push_back(nullptr);
  GPid Pid = 0;
  if (!g_spawn_async(nullptr, Argv.data(), nullptr,
                     static_cast<GSpawnFlags>(G_SPAWN_SEARCH_PATH | G_SPAWN_DO_NOT_REAP_CHILD), nullptr, nullptr, &Pid,
                     nullptr))
    return false;
  struct TState {
    bool Done = false;
    int Status = 0;
  } State;
  g_child_watch_add(
      Pid,
      [](GPid Child, gint Status, gpointer Data) {
        auto* S = static_cast<TState*>(Data);
        S->Done = true;
        S->Status = Status;
        g_spawn_close_pid(Child);
      },
      &State);
  // The events xdotool caused arrive while the loop runs; keep it running while it works.
  PumpUntil([&] { return State.Done; }, 20000);
  // Whatever the server sent before a round trip of ours is here after it; handled, then
  // what handling it asked the server for in turn.
  for (int Round = 0; Round < 2; ++Round) {
    gdk_display_sync(gdk_display_get_default());
    Application()->ProcessMessages();
  }
  ReleaseHeldMotion();
  // True only when the child exited and its wait status is success.
  return State.Done && g_spawn_check_wait_status(State.Status, nullptr);
}

// 1 << 20 is 1048576 pixels each way, which the other constructor clips to the screen, so the
// whole screen is taken.
TScreenshot::TScreenshot(const std::string& Name) : TScreenshot(Name, {0, 0, 1 << 20, 1 << 20}) {}

// Clips Area to the root window. For example, {-10, 5, 50, 20} becomes a 50 x 15 grab at (0, 5),
// and Left_ and Top_ keep that origin for Pixel. An empty result leaves Pixbuf_ null and writes no
// file, but Path is still set.
TScreenshot::TScreenshot(const std::string& Name, const TkoIntRect& Area) {
  GdkWindow* Root = gdk_get_default_root_window();
  Left_ = std::max(Area.Left, 0);
  Top_ = std::max(Area.Top, 0);
  const int Right = std::min(Area.Right, gdk_window_get_width(Root));
  const int Bottom = std::min(Area.Bottom, gdk_window_get_height(Root));
  if (Right > Left_ && Bottom > Top_)
    Pixbuf_ = gdk_pixbuf_get_from_window(Root, Left_, Top_, Right - Left_, Bottom - Top_);
  // A name may hold folders ("design/grip_drag").
  const std::filesystem::path File = std::filesystem::path(ZENTARO_BINARY_DIR) / "screenshots" / (Name + ".png");
  std::filesystem::create_directories(File.parent_path());
  Path = File.string();
  // Save failures are ignored, since no error is asked for.
  if (Pixbuf_) gdk_pixbuf_save(static_cast<GdkPixbuf*>(Pixbuf_), Path.c_str(), "png", nullptr, nullptr);
}

TScreenshot::~TScreenshot() {
  if (Pixbuf_) g_object_unref(Pixbuf_);
}

// Converts screen coordinates to pixbuf ones. With Left_ = 100, screen x 105 is column 5. Out of
// range or no pixbuf gives 0. Only the first three bytes are read and alpha is forced to FF, so 3-
// and 4-channel pixbufs both work.
uint32_t TScreenshot::Pixel(int X, int Y) const {
  X -= Left_;
  Y -= Top_;
  auto* Pixbuf = static_cast<GdkPixbuf*>(Pixbuf_);
  if (!Pixbuf || X < 0 || Y < 0 || X >= gdk_pixbuf_get_width(Pixbuf) || Y >= gdk_pixbuf_get_height(Pixbuf)) return 0;
  const guchar* P =
      gdk_pixbuf_get_pixels(Pixbuf) + Y * gdk_pixbuf_get_rowstride(Pixbuf) + X * gdk_pixbuf_get_n_channels(Pixbuf);
  return 0xFF000000u | (uint32_t(P[0]) << 16) | (uint32_t(P[1]) << 8) | uint32_t(P[2]);
}

// Skips when there is no display. The scene, its white fill, the control and a root that takes no
// hits are set up before Show. It then waits for a first paint at full width and for the
// bottom-right pixel, screen (499, 399), to show white.
void WindowFixture::SetUp() {
  if (!Application()) GTEST_SKIP() << "no X display";
  Form = std::make_unique<TkoForm>();
  Form->SetBorderStyle(TkoBorderStyle::bsNone);
  Form->SetBounds(FormLeft, FormTop, FormWidth, FormHeight);
  Scene.reset(new TkoScene(nullptr));
  TkoBrush White(TkoBrushStyle::muBrushSolid, 0xFFFFFFFFu);
  Scene->SetFill(&White);
  Control = std::make_unique<TkoSceneControl>(Scene.get());
  Form->SetControl(Control.get());
  Root = new TkoVisualObject(nullptr);
  Root->SetHitTest(false);
  Scene->AddObject(Root);
  Form->Show();
  ASSERT_TRUE(PumpUntil([&] { return Control->GetPaintCount() > 0 && Scene->GetWidth() == FormWidth; }));
  ASSERT_TRUE(WaitForScreen(ScreenX(FormWidth - 1), ScreenY(FormHeight - 1), 0xFFFFFFFFu)) << "the form shows";
}

// The control was built on the scene's pointer, so it is freed before the scene, and the form
// last. Pending destruction events are then handled so they do not reach the next test.
void WindowFixture::TearDown() {
  Control.reset();
  Scene.reset();
  Form.reset();
  if (Application()) Application()->ProcessMessages();
}

// The object writes its calls into Log, hangs under Root, and queues a repaint so it appears on
// the next frame.
scene_test::TLoggingObject* WindowFixture::Add(const std::string& Name, float X, float Y, float Width, float Height,
                                               uint32_t Color) {
  scene_test::TLoggingObject* Object = scene_test::MakeObject(Name, &Log, X, Y, Width, Height);
  Object->Color = Color;
  Object->SetParent(Root);
  Object->Repaint();
  return Object;
}

// Returns the log so far and leaves Log empty.
std::vector<std::string> WindowFixture::TakeLog() { return std::exchange(Log, {}); }

// PaintsBefore comes from the caller, so a paint that happened before this call still counts if it
// came after the caller's reading.
bool WindowFixture::WaitForPaint(int64_t PaintsBefore) {
  return PumpUntil([&] { return Control->GetPaintCount() > PaintsBefore; });
}

}  // namespace ko::window_test

// Xlib's macros (None, Bool, Status...) would clash with names above: its one user comes last.
#include <X11/Xlib.h>

namespace ko::window_test {

// xdotool search --sync waits until a visible window with a matching name exists and prints its id
// in decimal. Only the first line is read. The ClientMessage is built the way a window manager
// asks a client to close, on a display connection of its own.
bool CloseWindowLikeAWindowManager(const std::string& Caption) {
  std::string Id;
  const std::string Search = "xdotool search --sync --onlyvisible --name '" + Caption + "' 2>/dev/null";
  if (FILE* Pipe = popen(Search.c_str(), "r")) {
    char Buffer[64];
    // At most 63 characters are read. The trailing newline stays in Id, and strtoul stops at it.
    if (std::fgets(Buffer, sizeof Buffer, Pipe)) Id = Buffer;
    pclose(Pipe);
  }
  if (Id.empty()) return false;
  Display* X = XOpenDisplay(nullptr);
  if (!X) return false;
  XEvent Event{};
  Event.xclient.type = ClientMessage;
  Event.xclient.window = static_cast<Window>(std::strtoul(Id.c_str(), nullptr, 10));
  Event.xclient.message_type = XInternAtom(X, "WM_PROTOCOLS", False);
  Event.xclient.format = 32;
  Event.xclient.data.l[0] = static_cast<long>(XInternAtom(X, "WM_DELETE_WINDOW", False));
  Event.xclient.data.l[1] = CurrentTime;
  // No event mask means the event goes to the client that created the window. XFlush sends it
  // before the connection closes.
  const bool Sent = XSendEvent(X, Event.xclient.window, False, NoEventMask, &Event) != 0;
  XFlush(X);
  XCloseDisplay(X);
  return Sent;
}

}  // namespace ko::window_test
