// SPDX-License-Identifier: MIT
#include "platform/scene_control.h"

#include <gtk/gtk.h>

#include "platform/callback_guard.h"
#include "platform/form.h"
#include "platform/x11_shm_image.h"
#include "vector/core/base/unicode.h"

namespace ko {

namespace {

// The target name of the object drag within this application; GTK_TARGET_SAME_APP keeps other
// programs from offering or receiving it.
constexpr const char* ObjectTarget = "application/x-zentaro-object";
// Info values handed back by drag-data-received to tell which target was chosen; all three text
// targets share InfoText.
enum : unsigned { InfoObject = 1, InfoUris = 2, InfoText = 3 };

// gtk_drag_dest_find_target returns the first target of this list that the source offers. So an
// object drag wins over URIs, and URIs win over text.
GtkTargetEntry DropTargets[] = {
    {const_cast<char*>(ObjectTarget), GTK_TARGET_SAME_APP, InfoObject},
    {const_cast<char*>("text/uri-list"), 0, InfoUris},
    {const_cast<char*>("text/plain;charset=utf-8"), 0, InfoText},
    {const_cast<char*>("UTF8_STRING"), 0, InfoText},
    {const_cast<char*>("text/plain"), 0, InfoText},
};

// Copy as well as link: file managers offer either.
GdkDragAction DropAction(GdkDragContext* Context) {
  // Example: a source offering MOVE and LINK gets LINK, and one offering only MOVE gets its
  // suggested action.
  const GdkDragAction Actions = gdk_drag_context_get_actions(Context);
  if (Actions & GDK_ACTION_COPY) return GDK_ACTION_COPY;
  if (Actions & GDK_ACTION_LINK) return GDK_ACTION_LINK;
  return gdk_drag_context_get_suggested_action(Context);
}

bool IsObjectDrag(ImuWindowScene& Scene, GtkWidget* Widget, GdkDragContext* Context) {
  // A drag counts as an object drag only if it was started in this process (it has a source
  // widget), the scene has an object drag running, and the chosen target is the object target.
  if (!gtk_drag_get_source_widget(Context) || !Scene.ObjectDragActive()) return false;
  return gtk_drag_dest_find_target(Widget, Context, nullptr) == gdk_atom_intern_static_string(ObjectTarget);
}

// A surface over the buffer's pixels: the buffer's premultiplied ARGB is Cairo's ARGB32.
cairo_surface_t* BufferSurface(const TkoBitmap& Buffer) {
  // No pixels are copied, so the surface must be destroyed before the buffer changes or goes away;
  // each caller here destroys it within the same paint. The stride assumes rows of exactly Width
  // pixels.
  return cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(const_cast<uint32_t*>(Buffer.GetBits())),
                                             CAIRO_FORMAT_ARGB32, Buffer.GetWidth(), Buffer.GetHeight(),
                                             Buffer.GetWidth() * 4);
}

}  // namespace

TkoDropData ReadSelectionDropData(GtkSelectionData* Selection) {
  TkoDropData Data;
  // File URIs become local paths, and other URIs are kept as their UTF-8 text. Once any URI is
  // read, the text is not looked at. A selection with neither gives empty data.
  if (gchar** Uris = gtk_selection_data_get_uris(Selection)) {
    for (gchar** Uri = Uris; *Uri; ++Uri) {
      if (gchar* Path = g_filename_from_uri(*Uri, nullptr, nullptr)) {
        // The path's own bytes, whatever their encoding: WideToFileName gives them back.
        Data.Files.push_back(FileNameToWide(Path));
        g_free(Path);
      } else {
        Data.Files.push_back(Utf8ToWide(*Uri));
      }
    }
    g_strfreev(Uris);
    if (!Data.Files.empty()) return Data;
  }
  if (guchar* Text = gtk_selection_data_get_text(Selection)) {
    Data.Text = Utf8ToWide(reinterpret_cast<const char*>(Text));
    g_free(Text);
  }
  return Data;
}

TkoSceneControl::TkoSceneControl(ImuWindowScene* Scene) : Scene_(Scene), SceneAlive_(Scene->GetComponent()) {
  GtkWidget* Widget = GetHandle();
  // With flags 0, GTK does no automatic motion, drop or highlight handling, so the handlers below
  // answer every motion and drop themselves.
  gtk_drag_dest_set(Widget, static_cast<GtkDestDefaults>(0), DropTargets, G_N_ELEMENTS(DropTargets),
                    static_cast<GdkDragAction>(GDK_ACTION_COPY | GDK_ACTION_LINK | GDK_ACTION_MOVE));
  g_signal_connect(Widget, "drag-motion", G_CALLBACK(OnDragMotion), this);
  g_signal_connect(Widget, "drag-leave", G_CALLBACK(OnDragLeave), this);
  g_signal_connect(Widget, "drag-drop", G_CALLBACK(OnDragDrop), this);
  g_signal_connect(Widget, "drag-data-received", G_CALLBACK(OnDragDataReceived), this);
  g_signal_connect(Widget, "drag-data-get", G_CALLBACK(OnDragDataGet), this);
  g_signal_connect(Widget, "drag-end", G_CALLBACK(OnDragEnd), this);
  // The scene gets its window when the window exists, inside its form: only then does it
  // know whether it is layered.
  g_signal_connect_swapped(Widget, "realize", G_CALLBACK(+[](TkoSceneControl* Self) {
                             ImuWindowScene* Shown = Self->GetScene();
                             if (!Shown) return;
                             GtkAllocation A;
                             gtk_widget_get_allocation(Self->GetHandle(), &A);
                             GuardCallback([&] {
                               // An allocation of 1 pixel or less in either direction is not
                               // passed on as the scene's size; SetWindow is called in any case.
                               if (A.width > 1 && A.height > 1) Shown->SetBounds(A.width, A.height);
                               Shown->SetWindow(Self);
                             });
                             // The display path is chosen only when SetWindow left this control as
                             // the scene's window.
                             if (Self->LiveScene()) Self->ChooseDisplayPath(Shown->IsLayered());
                           }),
                           this);
  g_signal_connect_swapped(Widget, "unrealize", G_CALLBACK(+[](TkoSceneControl* Self) {
                             // The shared-memory path is tied to the GdkWindow that is going away.
                             Self->EndDirectPath();
                             // A window made again starts without a shape.
                             Self->InputShape_.Reset();
                             if (ImuWindowScene* Shown = Self->LiveScene())
                               GuardCallback([&] { Shown->SetWindow(nullptr); });
                           }),
                           this);
}

// Alive_ is cleared first. Paint and drag handlers that hold their own reference to it test it
// after scene callbacks, and stop touching the control once it is false.
TkoSceneControl::~TkoSceneControl() {
  *Alive_ = false;
  EndDirectPath();
  // Pending idle sources carry a raw pointer to this control, so they are removed with it.
  if (RedrawSource_) g_source_remove(RedrawSource_);
  if (LeaveSource_) g_source_remove(LeaveSource_);
  // The scene is detached only if it still names this control as its window.
  if (ImuWindowScene* Scene = LiveScene(); Scene && Scene->GetWindow() == this) Scene->SetWindow(nullptr);
}

ImuWindowScene* TkoSceneControl::LiveScene() const {
  ImuWindowScene* Scene = GetScene();
  // Once the scene has been given another window, or none, this control forwards nothing to it.
  return Scene && Scene->GetWindow() == this ? Scene : nullptr;
}

// --- repaint ---

void TkoSceneControl::Invalidate(const TkoIntRect& R) {
  // Right and bottom are exclusive, so the width is Right - Left.
  if (GtkWidget* Widget = GetHandle())
    gtk_widget_queue_draw_area(Widget, R.Left, R.Top, R.Right - R.Left, R.Bottom - R.Top);
}

void TkoSceneControl::PostRedraw() {
  // At most one redraw is pending, so posts made before it runs are merged. OnRedrawIdle clears
  // the id before calling Redraw, so a redraw may post the next one.
  if (RedrawSource_ == 0) RedrawSource_ = g_idle_add_full(G_PRIORITY_HIGH_IDLE, OnRedrawIdle, this, nullptr);
}

int TkoSceneControl::OnRedrawIdle(void* Data) {
  auto* Self = static_cast<TkoSceneControl*>(Data);
  Self->RedrawSource_ = 0;
  if (ImuWindowScene* Scene = Self->LiveScene()) GuardCallback([&] { Scene->Redraw(); });
  return G_SOURCE_REMOVE;
}

void TkoSceneControl::Paint(cairo_t* Context, const std::vector<TkoIntRect>& Region) {
  ImuWindowScene* Scene = LiveScene();
  if (!Scene) return;
  ++PaintCount_;
  // The image exists only while the widget is not double-buffered: this paint is on the
  // window itself, unclipped, and its region is what was invalidated since the last one.
  const bool Direct = ShmImage_ != nullptr;
  // On the direct path, the update is what OnInvalidate collected since the last paint; an empty
  // collection falls back to GTK's region.
  std::vector<TkoIntRect> Update = Direct ? TakeDirectUpdate() : Region;
  if (Update.empty()) Update = Region;
  LastRegion_ = Update;
  const bool Layered = Scene->IsLayered();
  // The path is checked on every paint, so a scene that becomes layered, or stops being layered,
  // switches here.
  ChooseDisplayPath(Layered);
  if (Layered) {
    // The whole buffer with its alpha; over black where the window cannot be translucent.
    const TkoBitmap& Buffer = Scene->GetBackBuffer();
    if (Buffer.IsEmpty()) return;
    const TkoForm* Form = TkoForm::FromWidget(GetHandle());
    cairo_save(Context);
    // A transparent form gets the buffer's alpha unchanged through SOURCE. An opaque form is first
    // painted black, so translucent pixels blend over black.
    if (Form && Form->GetTransparent()) {
      cairo_set_operator(Context, CAIRO_OPERATOR_SOURCE);
    } else {
      cairo_set_source_rgb(Context, 0, 0, 0);
      cairo_paint(Context);
    }
    cairo_surface_t* Surface = BufferSurface(Buffer);
    cairo_set_source_surface(Context, Surface, 0, 0);
    cairo_paint(Context);
    cairo_surface_destroy(Surface);
    cairo_restore(Context);
    return;
  }
  PaintContext_ = Context;
  // Direct was taken before ChooseDisplayPath, so direct painting is on only if the image existed
  // before this paint and still does.
  PaintDirect_ = Direct && ShmImage_;
  // The paint's context is gone after it, also when the scene's paint throws.
  struct TPainting {
    TkoSceneControl& Control;
    const std::shared_ptr<bool> Alive;
    ~TPainting() {
      // The guard holds its own reference to the flag. After a scene paint that destroyed the
      // control, it leaves the freed members alone.
      if (!*Alive) return;
      Control.PaintContext_ = nullptr;
      Control.PaintDirect_ = false;
    }
  } Painting{*this, Alive_};
  Scene->Paint(Update);
}

void TkoSceneControl::ChooseDisplayPath(bool Layered) {
  GtkWidget* Widget = GetHandle();
  // Nothing changes when the widget is not realized or the path already fits: layered with no
  // image, or unlayered with one.
  if (!Widget || !gtk_widget_get_realized(Widget) || Layered == !ShmImage_) return;
  if (Layered) {
    EndDirectPath();
  } else {
    GdkWindow* Window = gtk_widget_get_window(Widget);
    ShmImage_ = TkoX11ShmImage::Create(Window);
    // If no shared-memory image can be made, double buffering is left as it is and painting goes
    // through Cairo.
    if (!ShmImage_) return;
    // The window is referenced and tagged with this control so the static OnInvalidate can find
    // it. The invalidate handler gathers every invalidated region into DirectUpdate_.
    DirectWindow_ = GDK_WINDOW(g_object_ref(Window));
    DirectUpdate_ = cairo_region_create();
    g_object_set_data(G_OBJECT(Window), "ko-scene-control", this);
    gdk_window_set_invalidate_handler(Window, OnInvalidate);
  }
  G_GNUC_BEGIN_IGNORE_DEPRECATIONS
  gtk_widget_set_double_buffered(Widget, !ShmImage_);
  G_GNUC_END_IGNORE_DEPRECATIONS
}

void TkoSceneControl::EndDirectPath() {
  // Each step checks what is there, so a second call, or a call with no direct path, only turns
  // double buffering back on.
  ShmImage_.reset();
  if (DirectWindow_) {
    gdk_window_set_invalidate_handler(DirectWindow_, nullptr);
    g_object_set_data(G_OBJECT(DirectWindow_), "ko-scene-control", nullptr);
    g_object_unref(DirectWindow_);
    DirectWindow_ = nullptr;
  }
  if (DirectUpdate_) cairo_region_destroy(DirectUpdate_);
  DirectUpdate_ = nullptr;
  if (GtkWidget* Widget = GetHandle()) {
    G_GNUC_BEGIN_IGNORE_DEPRECATIONS
    gtk_widget_set_double_buffered(Widget, TRUE);
    G_GNUC_END_IGNORE_DEPRECATIONS
  }
}

std::vector<TkoIntRect> TkoSceneControl::TakeDirectUpdate() {
  cairo_region_t* Taken = DirectUpdate_;
  // A new empty region takes the old one's place at once, so invalidations that arrive during this
  // paint gather for the next one.
  DirectUpdate_ = cairo_region_create();
  std::vector<TkoIntRect> Update;
  for (int I = 0, Count = cairo_region_num_rectangles(Taken); I < Count; ++I) {
    cairo_rectangle_int_t R;
    cairo_region_get_rectangle(Taken, I, &R);
    Update.push_back(MakeIntRect(R.x, R.y, R.x + R.width, R.y + R.height));
  }
  cairo_region_destroy(Taken);
  return Update;
}

void TkoSceneControl::OnInvalidate(GdkWindow* Window, cairo_region_t* Region) {
  auto* Self = static_cast<TkoSceneControl*>(g_object_get_data(G_OBJECT(Window), "ko-scene-control"));
  // After EndDirectPath the window carries no control and DirectUpdate_ is null, so late
  // invalidations are dropped.
  if (Self && Self->DirectUpdate_) cairo_region_union(Self->DirectUpdate_, Region);
}

void TkoSceneControl::FlushRect(const TkoBitmap& Buffer, const TkoIntRect& R) {
  // This works only during a paint, since outside one there is no context to draw on.
  if (!PaintContext_ || Buffer.IsEmpty()) return;
  ++FlushCount_;
  // A failed shared-memory put falls back to painting through the Cairo context.
  if (PaintDirect_ && ShmImage_->Put(Buffer, R)) return;
  cairo_surface_t* Surface = BufferSurface(Buffer);
  cairo_save(PaintContext_);
  cairo_rectangle(PaintContext_, R.Left, R.Top, R.Right - R.Left, R.Bottom - R.Top);
  cairo_clip(PaintContext_);
  // The clip limits the copy to R. SOURCE replaces the pixels, alpha included, instead of blending
  // them. The surface at 0,0 maps buffer coordinates onto widget coordinates.
  cairo_set_operator(PaintContext_, CAIRO_OPERATOR_SOURCE);
  cairo_set_source_surface(PaintContext_, Surface, 0, 0);
  cairo_paint(PaintContext_);
  cairo_restore(PaintContext_);
  cairo_surface_destroy(Surface);
}

std::uint32_t* TkoSceneControl::FrameMemory(std::int32_t Width, std::int32_t Height) {
  // Outside a direct paint this gives nullptr, and PutFrame returns false there too.
  return PaintContext_ && PaintDirect_ ? ShmImage_->Pixels(Width, Height) : nullptr;
}

bool TkoSceneControl::PutFrame(const TkoIntRect& R) {
  if (!PaintContext_ || !PaintDirect_) return false;
  ++FlushCount_;
  return ShmImage_->PutPixels(R);
}

void TkoSceneControl::UpdateLayered(const TkoBitmap& Buffer, const std::vector<TkoIntRect>& Changed) {
  GtkWidget* Widget = GetHandle();
  if (!Widget) return;
  ApplyInputShape(Buffer, Changed);
  // The layered paint draws the whole buffer, so the whole widget is queued for drawing.
  gtk_widget_queue_draw(Widget);
}

void TkoSceneControl::ApplyInputShape(const TkoBitmap& Buffer, const std::vector<TkoIntRect>& Changed) {
  // The region is set on the form's toplevel widget, and only when Update reports a possible
  // change.
  const TkoForm* Form = TkoForm::FromWidget(GetHandle());
  // An opaque form takes the pointer everywhere: there is no shape to keep.
  if (!Form || !Form->GetTransparent() || Buffer.IsEmpty()) return;
  // Clicks pass through where the form shows nothing.
  if (InputShape_.Update(Buffer, Changed))
    gtk_widget_input_shape_combine_region(Form->GetHandle(), const_cast<cairo_region_t*>(InputShape_.GetRegion()));
}

bool TkoSceneControl::ParentIsForm() const {
  GtkWidget* Widget = GetHandle();
  GtkWidget* Parent = Widget ? gtk_widget_get_parent(Widget) : nullptr;
  // Only a direct GtkWindow parent counts.
  return Parent && GTK_IS_WINDOW(Parent);
}

TkoPoint TkoSceneControl::ClientToScreen(const TkoPoint& P) const {
  GtkWidget* Widget = GetHandle();
  GdkWindow* Window = Widget ? gtk_widget_get_window(Widget) : nullptr;
  // Without a GdkWindow the point comes back unchanged, so ScreenToClient then subtracts an origin
  // of 0, 0.
  if (!Window) return P;
  int X = 0, Y = 0;
  gdk_window_get_origin(Window, &X, &Y);
  return MakePoint(P.X + static_cast<float>(X), P.Y + static_cast<float>(Y));
}

TkoPoint TkoSceneControl::ScreenToClient(const TkoPoint& P) const {
  const TkoPoint Origin = ClientToScreen(MakePoint(0, 0));
  return MakePoint(P.X - Origin.X, P.Y - Origin.Y);
}

TkoPoint TkoSceneControl::CursorPos() const {
  GdkDisplay* Display = gdk_display_get_default();
  if (!Display) return {};
  int X = 0, Y = 0;
  // This gives the screen coordinates of the default seat's pointer, or a default point when there
  // is no display.
  gdk_device_get_position(gdk_seat_get_pointer(gdk_display_get_default_seat(Display)), nullptr, &X, &Y);
  return MakePoint(static_cast<float>(X), static_cast<float>(Y));
}

bool TkoSceneControl::BeginFormMove() {
  const GdkEvent* Press = GetPressEvent();
  GtkWidget* Top = GetHandle() ? gtk_widget_get_toplevel(GetHandle()) : nullptr;
  if (!Press || !Top || !GTK_IS_WINDOW(Top)) return false;
  const GdkEventButton& E = Press->button;
  // The window manager takes the move over from the stored press, using its button, root position
  // and time. Without a press, or without a GtkWindow toplevel, the result is false.
  gtk_window_begin_move_drag(GTK_WINDOW(Top), static_cast<int>(E.button), static_cast<int>(E.x_root),
                             static_cast<int>(E.y_root), E.time);
  return true;
}

bool TkoSceneControl::BeginFormResize() {
  const GdkEvent* Press = GetPressEvent();
  GtkWidget* Top = GetHandle() ? gtk_widget_get_toplevel(GetHandle()) : nullptr;
  if (!Press || !Top || !GTK_IS_WINDOW(Top)) return false;
  const GdkEventButton& E = Press->button;
  // The resize always drags the south-east corner.
  gtk_window_begin_resize_drag(GTK_WINDOW(Top), GDK_WINDOW_EDGE_SOUTH_EAST, static_cast<int>(E.button),
                               static_cast<int>(E.x_root), static_cast<int>(E.y_root), E.time);
  return true;
}

bool TkoSceneControl::EndModalForm(int Result) {
  TkoForm* Form = TkoForm::FromWidget(GetHandle());
  if (!Form) return false;
  // Escape cancels only a form that lets itself be closed.
  if (Result == mrCancel && Form->GetModal() && !Form->CloseQuery()) return true;
  // Any other result, or a cancel on a form that is not modal, is set directly. A refused cancel
  // still returns true without setting a result.
  Form->SetModalResult(Result);
  return true;
}

bool TkoSceneControl::CloseForm() {
  TkoForm* Form = TkoForm::FromWidget(GetHandle());
  if (!Form) return false;
  Form->Close();
  return true;
}

// --- input ---

void TkoSceneControl::MouseDown(TkoMouseButton Button, TkoShiftState Shift, float X, float Y) {
  // Input is passed on only while the scene has this control as its window; otherwise it is
  // dropped.
  if (ImuWindowScene* Scene = LiveScene()) Scene->MouseDown(Button, Shift, X, Y);
}

void TkoSceneControl::MouseMove(TkoShiftState Shift, float X, float Y) {
  if (ImuWindowScene* Scene = LiveScene()) Scene->MouseMove(Shift, X, Y);
}

void TkoSceneControl::MouseUp(TkoMouseButton Button, TkoShiftState Shift, float X, float Y) {
  if (ImuWindowScene* Scene = LiveScene()) Scene->MouseUp(Button, Shift, X, Y);
}

void TkoSceneControl::MouseWheel(TkoShiftState Shift, int32_t Delta, float, float) {
  // The wheel's position is not passed on.
  if (ImuWindowScene* Scene = LiveScene()) Scene->MouseWheel(Shift, Delta);
}

void TkoSceneControl::MouseLeave() {
  if (ImuWindowScene* Scene = LiveScene()) Scene->MouseExit();
}

void TkoSceneControl::KeyDown(uint16_t& Key, TkoShiftState Shift) {
  if (ImuWindowScene* Scene = LiveScene()) Scene->KeyDown(Key, Shift);
}

void TkoSceneControl::KeyUp(uint16_t& Key, TkoShiftState Shift) {
  if (ImuWindowScene* Scene = LiveScene()) Scene->KeyUp(Key, Shift);
}

void TkoSceneControl::KeyPress(const std::string& Text) {
  if (ImuWindowScene* Scene = LiveScene()) Scene->KeyPress(Text);
}

void TkoSceneControl::TextInput(const std::string& Text) {
  if (ImuWindowScene* Scene = LiveScene()) Scene->TextInput(Text);
}

bool TkoSceneControl::CaretRect(TkoIntRect& Rect) {
  ImuWindowScene* Scene = LiveScene();
  return Scene && Scene->GetCaretRect(Rect);
}

// A scene that already has another window as its own is left alone.
void TkoSceneControl::Resized(int32_t Width, int32_t Height) {
  // Before the window exists the size is only stored.
  if (ImuWindowScene* Scene = GetScene(); Scene && (!Scene->GetWindow() || Scene->GetWindow() == this))
    Scene->SetBounds(Width, Height);
}

std::u16string TkoSceneControl::HintAt(const TkoPoint& P, TkoIntRect& Area) {
  std::u16string Hint;
  // The hint is empty when there is no live scene or no hint at the point.
  if (ImuWindowScene* Scene = LiveScene(); Scene && !Scene->HintAt(P, Hint, Area)) Hint.clear();
  return Hint;
}

// --- drag and drop ---

void TkoSceneControl::BeginObjectDrag() {
  GtkWidget* Widget = GetHandle();
  const GdkEvent* Press = GetPressEvent();
  if (!Widget || !Press) {
    // Without a widget or a press no drag starts, and the scene is told its object drag ended.
    if (ImuWindowScene* Scene = LiveScene()) Scene->ObjectDragEnded();
    return;
  }
  static GtkTargetEntry Entry = {const_cast<char*>(ObjectTarget), GTK_TARGET_SAME_APP, InfoObject};
  GtkTargetList* Targets = gtk_target_list_new(&Entry, 1);
  // The drag is move-only, uses the object target, and starts from the press's button and widget
  // position.
  gtk_drag_begin_with_coordinates(Widget, Targets, GDK_ACTION_MOVE, static_cast<int>(Press->button.button),
                                  const_cast<GdkEvent*>(Press), static_cast<int>(Press->button.x),
                                  static_cast<int>(Press->button.y));
  gtk_target_list_unref(Targets);
}

void TkoSceneControl::OnDragDataGet(GtkWidget*, GdkDragContext*, GtkSelectionData* Selection, unsigned, unsigned,
                                    void*) {
  // The object itself travels in the process-wide drag state; the data only names it.
  static const guchar Marker[] = "object";
  // Six bytes in 8-bit format, without the string's terminator.
  gtk_selection_data_set(Selection, gtk_selection_data_get_target(Selection), 8, Marker, sizeof Marker - 1);
}

void TkoSceneControl::OnDragEnd(GtkWidget*, GdkDragContext*, void* Data) {
  // This uses GetScene, not LiveScene, so the scene hears of the end even when this control is no
  // longer its window.
  if (ImuWindowScene* Scene = static_cast<TkoSceneControl*>(Data)->GetScene())
    GuardCallback([&] { Scene->ObjectDragEnded(); });
}

void TkoSceneControl::EndExternalDrag() {
  // The external drag is forgotten, so the next motion or drop starts afresh.
  DragContext_ = nullptr;
  DragDataRequested_ = false;
  DragAccepted_ = false;
  DropPending_ = false;
}

int TkoSceneControl::OnDragMotion(GtkWidget* Widget, GdkDragContext* Context, int X, int Y, unsigned Time, void* Data) {
  auto* Self = static_cast<TkoSceneControl*>(Data);
  ImuWindowScene* Scene = Self->LiveScene();
  const TkoPoint P = MakePoint(static_cast<float>(X), static_cast<float>(Y));
  if (!Scene) {
    // Without a live scene, every motion is refused.
    gdk_drag_status(Context, static_cast<GdkDragAction>(0), Time);
    return TRUE;
  }
  if (IsObjectDrag(*Scene, Widget, Context)) {
    // An object drag belongs to the scene and never goes through DragEnter.
    const bool Accept = GuardCallback([&] { return Scene->SceneDragOver(P); }, false);
    gdk_drag_status(Context, Accept ? GDK_ACTION_MOVE : static_cast<GdkDragAction>(0), Time);
    return TRUE;
  }
  // A motion while a leave is pending cancels the leave. For the same drag the leave is simply
  // forgotten; for another drag, the old one gets its DragLeave now if it was accepted.
  if (Self->LeaveSource_) {
    g_source_remove(Self->LeaveSource_);
    Self->LeaveSource_ = 0;
    if (Self->DragContext_ != Context && Self->DragAccepted_) GuardCallback([&] { Scene->DragLeave(); });
  }
  // A new drag context starts from clean state.
  if (Self->DragContext_ != Context) {
    Self->EndExternalDrag();
    Self->DragContext_ = Context;
  }
  Self->DragPoint_ = P;
  // The first motion of a drag asks for the data and sends no status yet; OnDragDataReceived
  // answers once the data arrives. A drag with no matching target is refused.
  if (!Self->DragDataRequested_) {
    const GdkAtom Target = gtk_drag_dest_find_target(Widget, Context, nullptr);
    if (Target == GDK_NONE) {
      gdk_drag_status(Context, static_cast<GdkDragAction>(0), Time);
      return TRUE;
    }
    Self->DragDataRequested_ = true;
    // Answered when the data is there.
    gtk_drag_get_data(Widget, Context, Target, Time);
    return TRUE;
  }
  // Later motions ask the scene only if it accepted the drag's data on enter.
  const bool Accept = Self->DragAccepted_ && GuardCallback([&] { return Scene->DragOver(P); }, false);
  gdk_drag_status(Context, Accept ? DropAction(Context) : static_cast<GdkDragAction>(0), Time);
  return TRUE;
}

void TkoSceneControl::OnDragDataReceived(GtkWidget*, GdkDragContext* Context, int, int, GtkSelectionData* Selection,
                                         unsigned Info, unsigned Time, void* Data) {
  auto* Self = static_cast<TkoSceneControl*>(Data);
  ImuWindowScene* Scene = Self->LiveScene();
  // Object data, a missing scene, or data for a drag that is no longer current is ignored.
  if (Info == InfoObject || !Scene || Context != Self->DragContext_) return;
  const std::shared_ptr<bool> Alive = Self->Alive_;
  Self->DragAccepted_ = GuardCallback([&] { return Scene->DragEnter(ReadSelectionDropData(Selection)); }, false);
  // Scene callbacks may destroy this control. The local reference to the flag tells whether that
  // happened, and nothing of Self is touched once it is false.
  if (!*Alive) return;
  const bool Accept = Self->DragAccepted_ && GuardCallback([&] { return Scene->DragOver(Self->DragPoint_); }, false);
  if (!*Alive) return;
  if (Self->DropPending_) {
    // A drop that fails (a broken picture file, say) still ends the drag.
    if (Accept) GuardCallback([&] { Scene->Drop(Self->DragPoint_); });
    if (!*Alive) return;
    // A scene that took the data but refuses the drop point gets a DragLeave, so each accepted
    // enter is closed.
    if (!Accept && Self->DragAccepted_) GuardCallback([&] { Scene->DragLeave(); });
    gtk_drag_finish(Context, Accept, FALSE, Time);
    if (*Alive) Self->EndExternalDrag();
    return;
  }
  // Without a pending drop, this answers the first motion, the one that requested the data.
  gdk_drag_status(Context, Accept ? DropAction(Context) : static_cast<GdkDragAction>(0), Time);
}

void TkoSceneControl::OnDragLeave(GtkWidget*, GdkDragContext*, unsigned, void* Data) {
  auto* Self = static_cast<TkoSceneControl*>(Data);
  // GTK announces a leave before every drop: the leave counts only when no drop follows.
  if (Self->LeaveSource_ == 0) Self->LeaveSource_ = g_idle_add(OnLeaveIdle, Self);
}

int TkoSceneControl::OnLeaveIdle(void* Data) {
  auto* Self = static_cast<TkoSceneControl*>(Data);
  Self->LeaveSource_ = 0;
  // This runs only if no drop or motion cancelled it. Only an accepted drag gets DragLeave, and
  // the drag state is kept while a drop waits for its data.
  if (ImuWindowScene* Scene = Self->LiveScene(); Scene && Self->DragAccepted_ && !Self->DropPending_)
    GuardCallback([&] { Scene->DragLeave(); });
  if (!Self->DropPending_) Self->EndExternalDrag();
  return G_SOURCE_REMOVE;
}

int TkoSceneControl::OnDragDrop(GtkWidget* Widget, GdkDragContext* Context, int X, int Y, unsigned Time, void* Data) {
  auto* Self = static_cast<TkoSceneControl*>(Data);
  // A drop cancels the leave GTK sent just before it.
  if (Self->LeaveSource_) {
    g_source_remove(Self->LeaveSource_);
    Self->LeaveSource_ = 0;
  }
  ImuWindowScene* Scene = Self->LiveScene();
  const TkoPoint P = MakePoint(static_cast<float>(X), static_cast<float>(Y));
  if (!Scene) {
    gtk_drag_finish(Context, FALSE, FALSE, Time);
    return TRUE;
  }
  if (IsObjectDrag(*Scene, Widget, Context)) {
    GuardCallback([&] { Scene->SceneDragDrop(P); });
    // An object drop always finishes as successful, whatever the scene did.
    gtk_drag_finish(Context, TRUE, FALSE, Time);
    return TRUE;
  }
  Self->DragPoint_ = P;
  if (Self->DragContext_ == Context && Self->DragAccepted_) {
    const std::shared_ptr<bool> Alive = Self->Alive_;
    // The drop point may differ from the last motion, so the scene gets a DragOver there before
    // Drop. Its answer is not used, and the drop finishes as successful.
    GuardCallback([&] { Scene->DragOver(P); });
    if (*Alive) GuardCallback([&] { Scene->Drop(P); });
    if (!*Alive) return TRUE;
    gtk_drag_finish(Context, TRUE, FALSE, Time);
    Self->EndExternalDrag();
    return TRUE;
  }
  // The data has not arrived yet: the drop happens when it does.
  if (Self->DragContext_ != Context) {
    Self->EndExternalDrag();
    Self->DragContext_ = Context;
  }
  Self->DropPending_ = true;
  if (!Self->DragDataRequested_) {
    const GdkAtom Target = gtk_drag_dest_find_target(Widget, Context, nullptr);
    // With no matching target, the drag ends as failed.
    if (Target == GDK_NONE) {
      gtk_drag_finish(Context, FALSE, FALSE, Time);
      Self->EndExternalDrag();
      return TRUE;
    }
    Self->DragDataRequested_ = true;
    // The data request ends in OnDragDataReceived, which performs the pending drop.
    gtk_drag_get_data(Widget, Context, Target, Time);
  }
  return TRUE;
}

}  // namespace ko
