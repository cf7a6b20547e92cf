// SPDX-License-Identifier: MIT
#include "scene3d/objects/layers/qe_object_layer.h"

#include <time.h>

#include <algorithm>
#include <cmath>
#include <optional>

#include "scene3d/core/canvas/qe_canvas.h"
#include "scene3d/objects/layers/design/qe_object_layer_design.h"
#include "vector/core/base/errors.h"
#include "vector/core/base/event_loop.h"
#include "vector/core/controls/control.h"
#include "vector/core/controls/resources.h"
#include "vector/core/objects/class_info.h"
#include "vector/core/objects/designer.h"
#include "vector/core/objects/library_context.h"
#include "vector/core/objects/object.h"
#include "vector/core/objects/tree_move.h"
#include "vector/core/values/bitmap.h"
#include "vector/core/visual/visual_object.h"

namespace ko {

namespace {

// This is the rectangle of the whole bitmap, with its corner at the origin.
TkoRect WholeArea(std::int32_t Width, std::int32_t Height) {
  return MakeRect(0, 0, static_cast<float>(Width), static_cast<float>(Height));
}

// The processor time of this thread: a frame's 2D budget counts the work, not the waits
// of a loaded machine.
double ThreadProcessorMs() {
  // Per-thread processor time leaves out the time the thread spends blocked or descheduled.
  timespec Now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &Now);
  // The sum is in milliseconds. For example, 2 s and 500000 ns give 2000.5.
  return static_cast<double>(Now.tv_sec) * 1000 + static_cast<double>(Now.tv_nsec) / 1e6;
}

}  // namespace

// --- creation and destruction ---

TqeCustomObjectLayer::TqeCustomObjectLayer(TkoComponent* Owner)
    : TqeCustomBufferLayer(Owner), Fill_(new TkoBrush(TkoBrushStyle::muBrushNone, 0xFF505050u)) {
  AddSceneInstance(this);
  SetCanFocused(true);
  // Designing_ is read once here; later checks use this stored value.
  Designing_ = IsDesigning();
  Design_ = std::make_unique<TqeObjectLayerDesign>(*this);
  SetShowHint(true);
  SetDragDisableHighlight(true);
  SetWidth(8);
  SetDepth(8);
  SetAutoCapture(true);
  SetDesignInteractive(true);
  // Any change to the fill repaints the whole layer through FillChanged.
  Fill_->OnChange = TkoNotifyEvent([this](TkoPersistent* Sender) { FillChanged(Sender); });
  ResizeCanvas();
  // Outside a designer there is no hook and nothing is registered.
  if (TkoDesigner* Hook = Designer()) Hook->RegisterScene(this);
}

TqeCustomObjectLayer::~TqeCustomObjectLayer() = default;

void TqeCustomObjectLayer::BeforeDestruction() {
  if (TkoDesigner* Hook = Designer()) Hook->UnregisterScene(this);
  // The timer handler only holds the layer weakly; removing the timer also keeps it from firing
  // after destruction.
  if (LoadTimer_ != 0)
    if (TkoEventLoop* Loop = GetEventLoop()) Loop->RemoveTimer(LoadTimer_);
  LoadTimer_ = 0;
  Book_.FreeRoots();
  Book_.LinkStyle(nullptr, *this, *this);
  RemoveSceneInstance(this);
  TqeCustomBufferLayer::BeforeDestruction();
}

void TqeCustomObjectLayer::Loaded() {
  TqeCustomBufferLayer::Loaded();
  // This is read after loading, so it holds the streamed cursor.
  SavedCursor_ = GetCursor();
  // Updates reported while loading were dropped: everything is painted once the loop
  // runs. The handler holds the layer weakly and the layer removes a pending timer.
  if (TkoEventLoop* Loop = GetEventLoop()) {
    // Loading twice replaces the pending timer instead of adding a second one.
    if (LoadTimer_ != 0) Loop->RemoveTimer(LoadTimer_);
    TkoWeakPtr<TqeCustomObjectLayer> Self(this);
    // The handler removes its own timer before it does anything else, so it runs once. A layer
    // freed in the meantime reads as null.
    LoadTimer_ = Loop->AddTimer(1, [Self](std::uint32_t Id) {
      if (TkoEventLoop* L = GetEventLoop()) L->RemoveTimer(Id);
      if (TqeCustomObjectLayer* Layer = Self.get()) Layer->LoadedTimer();
    });
  }
}

void TqeCustomObjectLayer::LoadedTimer() {
  LoadTimer_ = 0;
  // The square is larger than any bitmap; AddUpdateRect fits it to the bitmap through
  // WidenUpdateRect. It is dropped if no buffer exists yet.
  AddUpdateRect(MakeRect(0, 0, 65535, 65535));
}

void TqeCustomObjectLayer::GetChildren(const std::function<void(TkoComponent*)>& Proc, TkoComponent* Root) {
  TqeCustomBufferLayer::GetChildren(Proc, Root);
  // Only stored roots are listed, after the base class's own children.
  for (TkoObject* Object : Book_.Roots)
    if (Object->GetStored()) Proc(Object);
}

// --- the 2D canvas ---

void TqeCustomObjectLayer::ResizeCanvas() {
  const std::int32_t W = GetBitmapWidth(), H = GetBitmapHeight();
  if (W <= 0 || H <= 0) {
    // No bitmap, nothing to paint into, nothing left to paint.
    Canvas2D_.reset();
    // During a paint, PaintFrame reads this list, so it is left alone.
    if (!Book_.Painting) Book_.UpdateRects.clear();
    return;
  }
  // A buffer that already has pixels at this size needs nothing.
  if (Canvas2D_ && Canvas2D_->GetBufferBits() && Canvas2D_->GetWidth() == W && Canvas2D_->GetHeight() == H) return;
  // A size refused once is not tried again every frame.
  if (W == RefusedCanvasWidth_ && H == RefusedCanvasHeight_) return;
  const TkoCanvasClass* Class = LibraryContext().Hooks.DefaultCanvasClass;
  // With no canvas class, the size is not marked refused, so a later call tries again.
  if (!Class || !Class->CreateWithSize) return;
  const auto Refuse = [&] {
    Canvas2D_.reset();
    RefusedCanvasWidth_ = W;
    RefusedCanvasHeight_ = H;
  };
  // The product is taken in 64 bits: 50000 x 50000 = 2.5e9 would overflow 32 bits.
  if (std::int64_t{W} * H > MaxBitmapPixels) return Refuse();
  try {
    if (Canvas2D_)
      Canvas2D_->ResizeBuffer(W, H);
    else
      Canvas2D_ = Class->CreateWithSize(W, H);
    // A canvas without pixels is made into an exception, so it takes the same path as a failed
    // creation below.
    if (!Canvas2D_->GetBufferBits()) throw EOutOfResources("Can't allocate the DIB handle");
  } catch (const std::exception& E) {
    // Errors other than running out of memory refuse this size until it changes.
    if (!IsOutOfMemory(E)) return Refuse();
    // Memory that ran out may be there at the next frame, which tries again.
    Canvas2D_.reset();
    RepaintOnceShown();
    return;
  }
  // -1 never equals a positive size, so no size counts as refused.
  RefusedCanvasWidth_ = RefusedCanvasHeight_ = -1;
  // The new buffer has no picture, so PutOffPaint will not defer its first paint.
  HoldsPicture_ = false;
  Canvas2D_->SetTextRendering(TextRendering_);
  // The root is fitted to the new size before the whole layer is marked.
  RealignRoot();
  // A new buffer holds nothing yet.
  AddWholeLayer();
}

void TqeCustomObjectLayer::RealignRoot() {
  auto* Root = dynamic_cast<TkoVisualObject*>(GetRoot());
  if (!Root) return;
  // The root is sized in its own units. A bitmap 480 wide with X scale 2 gives a root 240 wide.
  const float SX = Root->GetScale()->GetX(), SY = Root->GetScale()->GetY();
  // A root scaled to nothing (or mirrored) is not fitted: no division by zero.
  if (!(SX > 0) || !(SY > 0)) return;
  // nearbyint rounds in the current mode; under the default mode, 481/2 = 240.5 becomes 240.
  Root->SetBounds(0, 0, std::nearbyint(static_cast<float>(GetBitmapWidth()) / SX),
                  std::nearbyint(static_cast<float>(GetBitmapHeight()) / SY));
}

// --- update rectangles ---

void TqeCustomObjectLayer::AddUpdateRect(const TkoRect& R) {
  // Rects are dropped while updates are disabled, while destroying, and while there is no pixel
  // buffer.
  if (DisableUpdate_ || IsDestroying() || !Canvas2D_ || !Canvas2D_->GetBufferBits()) return;
  TkoRect Widened;
  // A rect that WidenUpdateRect turns down is dropped without a repaint.
  if (!WidenUpdateRect(R, GetBitmapWidth(), GetBitmapHeight(), Widened)) return;
  Book_.AddRect(Widened);
  // Repaint asks for a 3D frame, and Render paints the rect in it.
  Repaint();
}

void TqeCustomObjectLayer::AddWholeLayer() { AddUpdateRect(WholeArea(GetBitmapWidth(), GetBitmapHeight())); }

void TqeCustomObjectLayer::EndUpdate() {
  DisableUpdate_ = false;
  // Updates reported while disabled were dropped, so the whole layer is painted.
  AddWholeLayer();
}

void TqeCustomObjectLayer::FillChanged(TkoPersistent*) {
  // The whole-layer rect covers every pending rect.
  if (!Book_.Painting) Book_.UpdateRects.clear();
  AddWholeLayer();
}

// --- painting ---

void TqeCustomObjectLayer::BeforePaint() {
  const TqeBitmap* Bitmap = GetBitmap();
  // This is compared before the base BeforePaint resizes the bitmap, so it tells whether this
  // frame changes the size. The whole layer is marked after ResizeCanvas, because AddUpdateRect
  // needs the new buffer.
  const bool Resized = !Bitmap || Bitmap->GetWidth() != GetBitmapWidth() || Bitmap->GetHeight() != GetBitmapHeight();
  ResizeCanvas();
  if (Resized) AddWholeLayer();
  TqeCustomBufferLayer::BeforePaint();
}

void TqeCustomObjectLayer::Render() {
  TqeBitmap* Bitmap = GetBitmap();
  const TkoAliveGuard Alive(this);
  // Painting into the buffer needs a non-empty bitmap and pending rects, and the frame's budget
  // must not put it off.
  if (Bitmap && Bitmap->GetWidth() > 0 && !Book_.UpdateRects.empty() && !PutOffPaint()) {
    PaintToBuffer();
    // Painting runs the 2D tree's code, which may free the layer.
    if (!Alive) return;
  }
  // The whole back buffer goes into the bitmap once per frame that painted; the texture
  // is uploaded when next drawn.
  if (BufferPainted_ && Bitmap && Canvas2D_ && Canvas2D_->GetWidth() == Bitmap->GetWidth() &&
      Canvas2D_->GetHeight() == Bitmap->GetHeight()) {
    std::uint32_t* Bits = nullptr;
    if (Bitmap->LockBits(Bits, true)) {
      Canvas2D_->CopyToBits(Bits);
      Bitmap->UnlockBits();
    }
    // The flag is cleared even when LockBits fails; the bitmap then keeps its old pixels until the
    // next paint.
    BufferPainted_ = false;
  }
  // The base class fires OnUpdateBuffer and draws the quad.
  TqeCustomBufferLayer::Render();
}

bool TqeCustomObjectLayer::PutOffPaint() {
  TqeCanvas* Frame = TqeVisualObject::GetCanvas();
  // A layer that waited once paints in the next frame whatever the budget, and one whose
  // bitmap holds no picture yet paints at once: a late layer shows its last picture, never
  // an empty one.
  if (!HoldsPicture_ || PaintPutOff_ || !Frame || !Frame->LayerPaintBudgetSpent()) return false;
  // PaintToBuffer clears this flag, so each layer waits at most one frame in a row.
  PaintPutOff_ = true;
  RepaintOnceShown();
  return true;
}

void TqeCustomObjectLayer::PaintToBuffer() {
  std::vector<TkoRect>& UpdateRects = Book_.UpdateRects;
  // The Painting flag stops a nested paint started from inside a paint.
  if (Book_.Painting || UpdateRects.empty()) return;
  TkoCanvas* Canvas = Canvas2D_.get();
  // With no buffer to paint into, the pending rects are discarded.
  if (!Canvas || !Canvas->GetBufferBits()) {
    UpdateRects.clear();
    return;
  }
  PaintPutOff_ = false;
  // Whatever happens, the frame being drawn counts the time.
  struct TTimed {
    TqeCanvas* Frame;
    double Began = ThreadProcessorMs();
    ~TTimed() {
      if (Frame) Frame->AddLayerPaintTime(ThreadProcessorMs() - Began);
    }
  } Timed{TqeVisualObject::GetCanvas()};
  const TkoAliveGuard Alive(this);
  // A dropped paint keeps its area for the next frame, which the layer asks for: the
  // bitmap meanwhile shows the last picture painted whole.
  if (!Book_.PaintFrame(Alive, [&] { PaintFrame(*Canvas, Alive); }) && Alive) RepaintOnceShown();
}

void TqeCustomObjectLayer::PaintFrame(TkoCanvas& Canvas, const TkoAliveGuard& Alive) {
  const std::vector<TkoRect>& UpdateRects = Book_.UpdateRects;
  // If the scene cannot begin, nothing is painted and BufferPainted_ stays false, so Render copies
  // nothing.
  if (!Canvas.BeginScene()) return;
  Canvas.ResetClipRect();
  Canvas.SetMatrix(IdentityMatrix);
  // Clipping to the pending rects keeps the rest of the buffer's picture.
  Canvas.SetClipRects(UpdateRects);
  const TkoBrush& Fill = *Fill_;
  if (HostFillClears(Fill)) {
    // Transparent in premultiplied pixels is 0, whatever the fill's colour.
    for (const TkoRect& R : UpdateRects) Canvas.ClearRect(R, 0);
  } else {
    Canvas.GetFill()->Assign(Fill);
    // The rectangle reaches one pixel past each edge of the bitmap, so the fill's edges lie
    // outside it.
    Canvas.FillRect(
        MakeRect(-1, -1, static_cast<float>(GetBitmapWidth()) + 1, static_cast<float>(GetBitmapHeight()) + 1), 0, 0,
        AllCorners, 1, TkoCornerType::muCornerRound);
  }
  ResetHostPen(Canvas);
  PaintHostRoots(Book_.Roots, UpdateRects, Canvas, *this);
  // The roots' paint may free the layer; EndScene and the flags are then skipped.
  if (!Alive) return;
  // Design overlays are drawn last, over the roots.
  if (Designing_) Design_->Design().PaintOverlays(Canvas);
  Canvas.EndScene();
  // BufferPainted_ makes Render copy the buffer into the bitmap. HoldsPicture_ lets later paints
  // be put off.
  BufferPainted_ = true;
  HoldsPicture_ = true;
}

void TqeCustomObjectLayer::SetVisible(bool Value) {
  TqeCustomBufferLayer::SetVisible(Value);
  // The whole layer is repainted only when the layer is visible after the change.
  if (GetVisible()) AddWholeLayer();
}

// --- properties ---

void TqeCustomObjectLayer::SetFill(TkoBrush* Value) {
  // The brush is copied into the owned fill, whose change handler repaints. Null is ignored.
  if (Value) Fill_->Assign(*Value);
}

void TqeCustomObjectLayer::SetTextRendering(TkoTextRendering Value) {
  if (Value == TextRendering_) return;
  TextRendering_ = Value;
  if (Canvas2D_) Canvas2D_->SetTextRendering(Value);
  // The square covers any bitmap and is fitted by AddUpdateRect.
  AddUpdateRect(MakeRect(0, 0, 10000, 10000));
}

TkoControl* TqeCustomObjectLayer::GetActiveControlValue() const {
  // An active object that is not a control reads as null.
  return dynamic_cast<TkoControl*>(Book_.ActiveControl.get());
}

void TqeCustomObjectLayer::SetActiveControl(TkoControl* Value) {
  if (Value == GetActiveControlValue()) return;
  Book_.ActiveControl = Value;
  // Focus is not moved while the layer is loading.
  if (Value && !IsLoading()) Value->SetFocus();
}

void TqeCustomObjectLayer::SetStyle(TkoResources* Value) {
  if (Value == Book_.Style) return;
  // The book tells its hosts when its tree changes, and this host when it goes.
  Book_.LinkStyle(Value, *this, *this);
  // Styles are reapplied to the root tree whenever the style changes, including to none.
  UpdateStyles();
}

void TqeCustomObjectLayer::UpdateStyles() {
  if (TkoObject* Root = GetRoot()) Root->UpdateStyle();
}

// --- roots ---

void TqeCustomObjectLayer::AddObject(TkoObject* Object) {
  if (!Object) return;
  const TkoTreeMove Move;
  Book_.AdoptRoot(*Object, *this);
  auto* Visual = dynamic_cast<TkoVisualObject*>(Object);
  // A new root is repainted unless the layer is being destroyed, then fitted to the bitmap.
  if (Visual && !IsDestroying()) Visual->Repaint();
  RealignRoot();
}

void TqeCustomObjectLayer::RemoveObject(TkoObject* Object) {
  // Objects that are not roots of this layer are ignored.
  if (!Object || !Book_.HasRoot(Object)) return;
  const TkoTreeMove Move;
  // The area is marked before the tree leaves, so what it covered is painted over.
  AddWholeLayer();
  // The tree leaves this host: no reference of the layer may outlive its stay.
  const bool HeldCapture = Book_.RemoveRoot(*Object);
  Object->SetScene(nullptr);
  // The 3D capture is released only when the tree that leaves held the 2D capture.
  if (HeldCapture) SetCaptured(nullptr);
}

void TqeCustomObjectLayer::Notification(TkoComponent* Component, TkoOperation Operation) {
  TqeCustomBufferLayer::Notification(Component, Operation);
  // Only the removal of a real component is handled.
  if (Operation != TkoOperation::opRemove || !Component) return;
  if (Book_.IsStyle(Component)) SetStyle(nullptr);
  // The layer held the 3D capture for the 2D object that goes: it lets go as well.
  if (Book_.Forget(Component)) SetCaptured(nullptr);
  // The design is told of every removal, whether or not the component was known.
  if (Design_) Design_->Design().ObjectGoing();
}

void TqeCustomObjectLayer::ObjectLeft(TkoObject* Object) {
  // After taking the object back, the same cleanup as a removal runs.
  Book_.TakeBack(Object);
  Notification(Object, TkoOperation::opRemove);
}

// --- the scene interface ---

void TqeCustomObjectLayer::SetCaptured(TkoVisualObject* Object) {
  // The 2D object is stored first. Taking a 2D capture takes the 3D capture. Clearing it releases
  // the 3D capture only if this layer holds it, so another object's capture stays.
  Book_.Captured = Object;
  if (Object)
    Capture();
  else if (HoldsCapture())
    ReleaseCapture();
}

void TqeCustomObjectLayer::SetFocused(TkoVisualObject* Object) {
  const TkoAliveGuard Alive(this);
  // A refused switch, a null object, or a layer freed by focus handlers does not take the 3D
  // focus.
  if (!Book_.SwitchFocus(Object, *this) || !Object || !Alive) return;
  SetFocus();
}

void TqeCustomObjectLayer::SetSelected(TkoVisualObject* Object) {
  // Only an object of this layer's own scene can be selected.
  if (!Object || Object->GetScene() != static_cast<ImuScene*>(this)) return;
  Book_.Selected = Object;
  Object->DesignSelect();
  Object->Repaint();
}

// --- design time ---

TkoSceneDesign& TqeCustomObjectLayer::GetDesign() { return Design_->Design(); }

void TqeCustomObjectLayer::DefineProperties(TkoFiler& Filer) {
  TqeCustomBufferLayer::DefineProperties(Filer);
  // Design properties follow the base class's properties.
  Design_->Design().DefineProperties(Filer);
}

void TqeCustomObjectLayer::InsertObject(const std::string& ClassName) { Design_->Design().InsertObject(ClassName); }

TkoVisualObject* TqeCustomObjectLayer::GetPlaceObject() { return Design_->Design().GetPlaceObject(); }

// --- published classes ---

namespace {

// These properties are shared by the object and GUI object layers.
std::vector<TkoPropInfo> HostProperties() {
  return {
      ObjectProp("Fill", &TqeCustomObjectLayer::GetFill),
      ComponentProp("Style", &TqeCustomObjectLayer::GetStyleValue, &TqeCustomObjectLayer::SetStyle),
      EnumProp("TextRendering", &TqeCustomObjectLayer::GetTextRenderingValue, &TqeCustomObjectLayer::SetTextRendering,
               std::optional(TkoTextRendering::muAntiAlias)),
  };
}

template <class T>
std::vector<TkoPropInfo> Concat(std::vector<T> A, const std::vector<T>& B) {
  A.insert(A.end(), B.begin(), B.end());
  return A;
}

}  // namespace

// The redeclared defaults match the values the constructor sets.
const TkoClassInfo TqeCustomObjectLayer::ClassInfo = DefineClass<TqeCustomObjectLayer, TqeCustomBufferLayer>(
    "TqeCustomObjectLayer",
    {
        Redeclared(FloatProp("Width", &TqeVisualObject::GetWidth, &TqeVisualObject::SetWidth, std::optional(8.f))),
        Redeclared(FloatProp("Depth", &TqeVisualObject::GetDepth, &TqeVisualObject::SetDepth, std::optional(8.f))),
        Redeclared(BoolProp("CanFocused", &TqeVisualObject::GetCanFocused, &TqeVisualObject::SetCanFocused, true)),
        Redeclared(BoolProp("ShowHint", &TqeVisualObject::GetShowHint, &TqeVisualObject::SetShowHint, true)),
        Redeclared(BoolProp("DragDisableHighlight", &TqeVisualObject::GetDragDisableHighlight,
                            &TqeVisualObject::SetDragDisableHighlight, true)),
        ComponentProp("ActiveControl", &TqeCustomObjectLayer::GetActiveControlValue,
                      &TqeCustomObjectLayer::SetActiveControl),
        BoolProp("AnimatedCaret", &TqeCustomObjectLayer::GetAnimatedCaretValue, &TqeCustomObjectLayer::SetAnimatedCaret,
                 true),
    });

const TkoClassInfo TqeObjectLayer::ClassInfo = DefineClass<TqeObjectLayer, TqeCustomObjectLayer>(
    "TqeObjectLayer",
    Concat(
        Concat(LayoutAndPhysicsProperties(), HostProperties()),
        {
            Redeclared(FloatProp("Width", &TqeVisualObject::GetWidth, &TqeVisualObject::SetWidth, std::optional(8.f))),
            Redeclared(FloatProp("Depth", &TqeVisualObject::GetDepth, &TqeVisualObject::SetDepth, std::optional(8.f))),
            IntProp("Resolution", &TqeCustomBufferLayer::GetResolution, &TqeCustomBufferLayer::SetResolution,
                    std::optional<std::int32_t>()),
        }));

const TkoClassInfo TqeGUIObjectLayer::ClassInfo = DefineClass<TqeGUIObjectLayer, TqeCustomObjectLayer>(
    "TqeGUIObjectLayer",
    Concat(HostProperties(),
           {
               BoolProp("AllowDrag", &TqeCustomObjectLayer::GetAllowDrag, &TqeCustomObjectLayer::SetAllowDrag, false),
               LayerAlignProperty(),
               Redeclared(BoolProp("ZWrite", &TqeVisualObject::GetZWrite, &TqeVisualObject::SetZWrite, false)),
               Redeclared(
                   FloatProp("Width", &TqeVisualObject::GetWidth, &TqeVisualObject::SetWidth, std::optional(256.f))),
               Redeclared(
                   FloatProp("Height", &TqeVisualObject::GetHeight, &TqeVisualObject::SetHeight, std::optional(256.f))),
           }));

TqeGUIObjectLayer::TqeGUIObjectLayer(TkoComponent* Owner) : TqeCustomObjectLayer(Owner) {
  // The projection is set before the size, so the size is taken in screen terms.
  SetProjection(TqeProjection::qeProjectionScreen);
  SetWidth(256);
  SetHeight(256);
  SetZWrite(false);
}

// No properties are added; the class only gives the inherited ones another name.
const TkoClassInfo TqeMULayer::ClassInfo = DefineClass<TqeMULayer, TqeCustomObjectLayer>("TqeMULayer", {});

const TkoClassInfo TqeScreenMULayer::ClassInfo =
    DefineClass<TqeScreenMULayer, TqeGUIObjectLayer>("TqeScreenMULayer", {});

}  // namespace ko
