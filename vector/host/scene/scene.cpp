// SPDX-License-Identifier: MIT
#include "vector/host/scene/scene.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "vector/core/base/longwords.h"
#include "vector/core/controls/control.h"
#include "vector/core/controls/resources.h"
#include "vector/core/objects/class_info.h"
#include "vector/core/objects/designer.h"
#include "vector/core/objects/object.h"
#include "vector/core/objects/tree_move.h"
#include "vector/host/scene/design/scene_design.h"
#include "vector/host/scene/frame.h"

namespace ko {

namespace {

// NaN becomes 0, and the value is clamped before the cast. The cast then truncates toward zero, so
// 3.9 gives 3 and -0.5 gives 0.
int32_t SaturateToInt(double Value) {
  constexpr double Low = std::numeric_limits<int32_t>::min();
  constexpr double High = std::numeric_limits<int32_t>::max();
  if (std::isnan(Value)) return 0;
  return static_cast<int32_t>(std::clamp(Value, Low, High));
}

// Whole-pixel edges, saturated to the 32-bit range.
TkoIntRect ToIntRect(const TkoRect& R) {
  // For example, (1.7, -2.3, 10.9, 5e10) gives (1, -2, 10, 2147483647).
  return MakeIntRect(SaturateToInt(R.Left), SaturateToInt(R.Top), SaturateToInt(R.Right), SaturateToInt(R.Bottom));
}

TkoRect ToRect(const TkoIntRect& R) {
  return MakeRect(static_cast<float>(R.Left), static_cast<float>(R.Top), static_cast<float>(R.Right),
                  static_cast<float>(R.Bottom));
}

}  // namespace

// The fill starts as brush style none with opaque black. Every scene instance is registered, and a
// designer, when there is one, is told about it.
TkoCustomScene::TkoCustomScene(TkoComponent* Owner)
    : TkoComponent(Owner),
      Fill_(new TkoBrush(TkoBrushStyle::muBrushNone, 0xFF000000u)),
      Design_(std::make_unique<TkoSceneDesign>(static_cast<TkoDesignHost&>(*this))) {
  AddSceneInstance(this);
  Designing_ = IsDesigning();
  // Any change to the fill repaints the whole scene through FillChanged.
  Fill_->OnChange = TkoNotifyEvent([this](TkoPersistent* Sender) { FillChanged(Sender); });
  BackBuffer_.SetSize(Width_, Height_);
  if (TkoDesigner* Hook = Designer()) Hook->RegisterScene(this);
}

TkoCustomScene::~TkoCustomScene() = default;

void TkoCustomScene::BeforeDestruction() {
  // The window may still deliver events; it must not reach a host that is going.
  if (Window_) Window_->SetMouseCapture(false);
  if (TkoDesigner* Hook = Designer()) Hook->UnregisterScene(this);
  if (TkoFrame* Shown = Frame_) {
    // The root comes back to be freed with the roots. The form stays: it may be what
    // frees this host now, and otherwise it is the application's.
    FrameForm_ = nullptr;
    Shown->SetSceneObject(nullptr);
  }
  Book_.FreeRoots();
  Book_.LinkStyle(nullptr, *this, *this);
  RemoveSceneInstance(this);
  TkoComponent::BeforeDestruction();
}

// --- the window ---

void TkoCustomScene::SetWindow(TkoHostWindow* Window) {
  Window_ = Window;
  // Without a window nothing can be painted, so pending rectangles are dropped.
  if (!Window_) {
    Book_.UpdateRects.clear();
    Book_.PendingRects.clear();
    return;
  }
  BackBuffer_.SetSize(Width_, Height_);
  if (TkoCanvas* C = GetCanvas()) C->SetTextRendering(TextRendering_);
  RealignRoot();
  AddUpdateRect(MakeRect(0, 0, static_cast<float>(Width_), static_cast<float>(Height_)));
  if (IsLayered()) {
    // A layered window first receives the whole buffer, then a large area is requested for
    // painting.
    Window_->UpdateLayered(BackBuffer_, {MakeIntRect(0, 0, Width_, Height_)});
    AddUpdateRect(MakeRect(0, 0, 65535, 65535));
  }
}

void TkoCustomScene::SetBounds(int32_t Width, int32_t Height) {
  // Negative sizes become 0. Without a window only the size is stored; SetWindow sizes the buffer
  // later.
  Width = std::max(Width, 0);
  Height = std::max(Height, 0);
  if (Width == Width_ && Height == Height_) return;
  Width_ = Width;
  Height_ = Height;
  if (!Window_) return;
  BackBuffer_.SetSize(Width_, Height_);
  if (TkoCanvas* C = GetCanvas()) C->SetTextRendering(TextRendering_);
  RealignRoot();
  AddUpdateRect(MakeRect(0, 0, static_cast<float>(Width_), static_cast<float>(Height_)));
}

void TkoCustomScene::ShowingChanged() {
  AddUpdateRect(MakeRect(0, 0, static_cast<float>(Width_), static_cast<float>(Height_)));
}

// The scene is layered only when it wants a layered form, has a window, and that window's parent
// is a form.
bool TkoCustomScene::IsLayered() const { return WantsLayeredForm() && Window_ && Window_->ParentIsForm(); }

bool TkoCustomScene::AcceptsUpdates() const {
  if (DisableUpdate_ || IsLoading() || IsDestroying() || !Window_) return false;
  // A buffer without pixel memory (a zero-sized control) has nothing to repaint.
  return !BackBuffer_.IsEmpty();
}

void TkoCustomScene::AddUpdateRect(const TkoRect& R) {
  if (!AcceptsUpdates()) return;
  TkoRect Widened;
  // When WidenUpdateRect reports false, the request is dropped.
  if (!WidenUpdateRect(R, Width_, Height_, Widened)) return;
  if (IsLayered()) {
    // Layered windows keep the rectangles in the book and paint when the posted redraw arrives.
    // Other windows hand them to the window system.
    Book_.AddRect(Widened);
    Window_->PostRedraw();
    return;
  }
  // The rectangle comes back with the window's update region when it paints.
  Window_->Invalidate(ToIntRect(Widened));
}

void TkoCustomScene::EndUpdate() {
  // Requests made while updates were disabled were dropped, so the whole area is requested again.
  DisableUpdate_ = false;
  AddUpdateRect(MakeRect(0, 0, static_cast<float>(Width_), static_cast<float>(Height_)));
}

void TkoCustomScene::Paint(const std::vector<TkoIntRect>& Region) {
  if (Region.empty()) return;
  Book_.UpdateRects.clear();
  try {
    // Memory is reserved before filling, so the push_back calls below cannot throw once this
    // succeeds.
    Book_.UpdateRects.reserve(Region.size());
  } catch (const std::bad_alloc&) {
    // The region stays the window's to paint.
    if (Window_)
      for (const TkoIntRect& R : Region) Window_->Invalidate(R);
    return;
  }
  for (const TkoIntRect& R : Region) Book_.UpdateRects.push_back(ToRect(R));
  Draw();
}

void TkoCustomScene::Redraw() { Draw(); }

void TkoCustomScene::Draw() {
  // A frame paints the root while it shows it.
  std::vector<TkoRect>& UpdateRects = Book_.UpdateRects;
  // Draw does nothing while a frame shows the root (except in design mode), while a paint is
  // already running, or when nothing is pending.
  if ((Frame_ && !Designing_) || Book_.Painting || UpdateRects.empty()) return;
  const TkoAliveGuard Alive(this);
  const bool Painted = Book_.PaintFrame(Alive, [&] { DrawFrame(Alive); });
  // A dropped frame's area is dirty still: the window paints it again.
  if (!Painted && Alive && Window_ && !IsLayered())
    for (const TkoRect& R : UpdateRects) Window_->Invalidate(ToIntRect(R));
}

void TkoCustomScene::DrawFrame(const TkoAliveGuard& Alive) {
  std::vector<TkoRect>& UpdateRects = Book_.UpdateRects;
  ++DrawCount_;
  // Too many rectangles are merged into their bounding union. For example, (0, 0, 10, 10) and (50,
  // 50, 60, 60) become (0, 0, 60, 60).
  if (UpdateRects.size() > static_cast<size_t>(MaxSeparateUpdateRects)) {
    TkoRect Union = UpdateRects.front();
    for (const TkoRect& R : UpdateRects) Union = UniteRects(Union, R);
    UpdateRects.assign(1, Union);
  }
  TkoCanvas* Canvas = GetCanvas();
  const TkoBrush& Fill = *Fill_;
  const TkoColor Solid = Fill.GetSolidColor();
  const bool Clears = HostFillClears(Fill);
  if (Canvas && Canvas->BeginScene()) {
    Canvas->ResetClipRect();
    Canvas->SetMatrix(IdentityMatrix);
    Canvas->SetClipRects(UpdateRects);
    if (Clears) {
      // The buffer is the bitmap's own memory: cleared in place, as the canvas would.
      const uint32_t Value = Transparency_ ? 0u : (Solid & 0x00FFFFFFu);
      for (const TkoRect& R : UpdateRects) ClearPixels(R, Value);
    } else {
      Canvas->GetFill()->Assign(Fill);
      // The fill reaches one pixel past each edge.
      Canvas->FillRect(MakeRect(-1, -1, static_cast<float>(Width_) + 1, static_cast<float>(Height_) + 1), 0, 0,
                       AllCorners, 1, TkoCornerType::muCornerRound);
    }
    ResetHostPen(*Canvas);
    PaintRoots();
    // Painting roots runs object code that may free the scene.
    if (!Alive) return;
    if (Designing_) Design_->PaintOverlays(*Canvas);
    Canvas->EndScene();
  }
  if (!Alive || !Window_) return;
  // A layered window receives every rectangle, unclipped, in one call.
  if (IsLayered()) {
    std::vector<TkoIntRect> Changed;
    for (const TkoRect& R : UpdateRects) Changed.push_back(ToIntRect(R));
    Window_->UpdateLayered(BackBuffer_, Changed);
    ShownRectCount_ += static_cast<int64_t>(UpdateRects.size());
    return;
  }
  for (const TkoRect& R : UpdateRects) {
    TkoIntRect Clipped;
    // Each rectangle is clipped to the client area, and one that falls wholly outside is skipped.
    if (!IntersectIntRects(ToIntRect(R), MakeIntRect(0, 0, Width_, Height_), Clipped)) continue;
    Window_->FlushRect(BackBuffer_, Clipped);
    ++ShownRectCount_;
  }
}

void TkoCustomScene::ClearPixels(const TkoRect& R, uint32_t Value) {
  if (BackBuffer_.IsEmpty()) return;
  TkoIntRect Clipped;
  // Clipping to the buffer size: (-5, -5, 20, 20) on a 100 by 100 buffer becomes (0, 0, 20, 20).
  if (!IntersectIntRects(ToIntRect(R), MakeIntRect(0, 0, BackBuffer_.GetWidth(), BackBuffer_.GetHeight()), Clipped))
    return;
  FillLongwordRect(BackBuffer_.GetBits(), BackBuffer_.GetWidth(), BackBuffer_.GetHeight(), Clipped.Left, Clipped.Top,
                   Clipped.Right, Clipped.Bottom, Value);
}

void TkoCustomScene::PaintRoots() {
  if (TkoCanvas* Canvas = GetCanvas()) PaintHostRoots(Book_.Roots, Book_.UpdateRects, *Canvas, *this);
}

void TkoCustomScene::RealignRoot() {
  auto* Root = dynamic_cast<TkoVisualObject*>(GetRoot());
  if (!Root) return;
  const TkoPosition& Scale = *Root->GetScale();
  // A zero scale counts as 1 so the division is defined. An 800 by 600 scene with scale 2 gives
  // the root 400 by 300, which fills the scene once scaled.
  const float SX = Scale.GetX() == 0 ? 1 : Scale.GetX();
  const float SY = Scale.GetY() == 0 ? 1 : Scale.GetY();
  Root->SetBounds(0, 0, static_cast<float>(Width_) / SX, static_cast<float>(Height_) / SY);
}

// --- properties ---

void TkoCustomScene::FillChanged(TkoPersistent*) {
  // Pending rectangles are dropped because the whole area is requested next.
  Book_.UpdateRects.clear();
  AddUpdateRect(MakeRect(0, 0, static_cast<float>(Width_), static_cast<float>(Height_)));
}

void TkoCustomScene::SetFill(TkoBrush* Value) {
  // The scene keeps its own brush and copies the given one into it; null is ignored.
  if (Value) Fill_->Assign(*Value);
}

void TkoCustomScene::SetTransparency(bool Value) {
  if (Value == Transparency_) return;
  Transparency_ = Value;
  // The request is a 10000-pixel square from the origin.
  AddUpdateRect(MakeRect(0, 0, 10000, 10000));
}

void TkoCustomScene::SetTextRendering(TkoTextRendering Value) {
  if (Value == TextRendering_) return;
  TextRendering_ = Value;
  if (TkoCanvas* C = GetCanvas()) C->SetTextRendering(Value);
  AddUpdateRect(MakeRect(0, 0, static_cast<float>(Width_), static_cast<float>(Height_)));
}

void TkoCustomScene::SetFrame(TkoFrame* Value) {
  if (Value == Frame_) return;
  Frame_ = Value;
  // Shown again by itself: everything is repainted.
  if (!Value) AddUpdateRect(MakeRect(0, 0, static_cast<float>(Width_), static_cast<float>(Height_)));
}

TkoControl* TkoCustomScene::GetActiveControlValue() const {
  return dynamic_cast<TkoControl*>(Book_.ActiveControl.get());
}

void TkoCustomScene::SetActiveControl(TkoControl* Value) {
  if (Value == GetActiveControlValue()) return;
  Book_.ActiveControl = Value;
  // While loading, the control is only recorded; focus is not moved.
  if (Value && !IsLoading()) Value->SetFocus();
}

void TkoCustomScene::SetStyle(TkoResources* Value) {
  // Setting the same style again does nothing.
  if (Value == Book_.Style) return;
  // The book tells its hosts when its tree changes, and this host when it goes.
  Book_.LinkStyle(Value, *this, *this);
  UpdateStyles();
}

void TkoCustomScene::UpdateStyles() {
  if (TkoObject* Root = GetRoot()) Root->UpdateStyle();
}

void TkoCustomScene::Loaded() {
  TkoComponent::Loaded();
  // Requests made while loading were dropped: repaint everything once the loop runs.
  AddUpdateRect(MakeRect(0, 0, 65535, 65535));
}

void TkoCustomScene::GetChildren(const std::function<void(TkoComponent*)>& Proc, TkoComponent* Root) {
  TkoComponent::GetChildren(Proc, Root);
  // Only roots marked as stored are listed, after the component's own children.
  for (TkoObject* Object : Book_.Roots)
    if (Object->GetStored()) Proc(Object);
}

// --- roots ---

void TkoCustomScene::AddObject(TkoObject* Object) {
  if (!Object) return;
  const TkoTreeMove Move;
  Book_.AdoptRoot(*Object, *this);
  auto* Visual = dynamic_cast<TkoVisualObject*>(Object);
  // A visual root gets its rectangles and transform recomputed and is repainted and sized to the
  // scene, except while the scene is being destroyed.
  if (Visual && !IsDestroying()) {
    Visual->RecalcUpdateRect();
    Visual->RecalcAbsolute();
    Visual->Repaint();
    RealignRoot();
  }
}

void TkoCustomScene::RemoveObject(TkoObject* Object) {
  // Objects that are not roots of this scene are ignored.
  if (!Object || !Book_.HasRoot(Object)) return;
  const TkoTreeMove Move;
  // The area is requested before removal, while the object still counts.
  AddUpdateRect(MakeRect(0, 0, static_cast<float>(Width_), static_cast<float>(Height_)));
  // The tree leaves this host: no reference of the host may outlive its stay.
  const bool HeldCapture = Book_.RemoveRoot(*Object);
  Object->SetScene(nullptr);
  if (HeldCapture && Window_) Window_->SetMouseCapture(false);
}

void TkoCustomScene::Notification(TkoComponent* Component, TkoOperation Operation) {
  TkoComponent::Notification(Component, Operation);
  // Only removals matter: a style that goes is unlinked, and a drag onto a target that goes ends.
  if (Operation != TkoOperation::opRemove) return;
  if (Book_.IsStyle(Component)) SetStyle(nullptr);
  // The window lets go of the mouse with the object that held it.
  if (Book_.Forget(Component) && Window_) Window_->SetMouseCapture(false);
  if (TkoVisualObject* Target = GetDropTargetObject(); Target && static_cast<TkoComponent*>(Target) == Component)
    EndObjectDrag();
  Design_->ObjectGoing();
}

void TkoCustomScene::ObjectLeft(TkoObject* Object) {
  // The book gives the object back, then the object is treated as removed, as if freed.
  Book_.TakeBack(Object);
  Notification(Object, TkoOperation::opRemove);
}

void TkoCustomScene::SetCaptured(TkoVisualObject* Object) {
  Book_.Captured = Object;
  // The window holds the mouse exactly while some object is captured.
  if (Window_) Window_->SetMouseCapture(Object != nullptr);
}

void TkoCustomScene::SetFocused(TkoVisualObject* Object) { Book_.SwitchFocus(Object, *this); }

TkoPoint TkoCustomScene::LocalToScreen(const TkoPoint& P) {
  // The point is truncated before mapping: (10.8, -3.2) becomes (10, -3). Without a window, that
  // truncated point is the answer.
  const TkoPoint Whole = MakePoint(std::trunc(P.X), std::trunc(P.Y));
  return Window_ ? Window_->ClientToScreen(Whole) : Whole;
}

void TkoCustomScene::SetSelected(TkoVisualObject* Object) {
  // Only objects in this scene can be selected. The selection is repainted at once.
  if (!Object || Object->GetScene() != static_cast<ImuScene*>(this)) return;
  Book_.Selected = Object;
  Object->DesignSelect();
  AddUpdateRect(MakeRect(0, 0, 10000, 10000));
  Draw();
}

// --- design time ---

int TkoCustomScene::DesignHitTest(const TkoPoint& P) { return Design_->DesignHitTest(P); }

void TkoCustomScene::DefineProperties(TkoFiler& Filer) {
  TkoComponent::DefineProperties(Filer);
  Design_->DefineProperties(Filer);
}

void TkoCustomScene::InsertObject(const std::string& ClassName) { Design_->InsertObject(ClassName); }

TkoVisualObject* TkoCustomScene::GetPlaceObject() { return Design_->GetPlaceObject(); }

TkoRect TkoCustomScene::DesignArea() const {
  return MakeRect(0, 0, static_cast<float>(Width_), static_cast<float>(Height_));
}

// A new design root is a TkoBackground owned by Owner.
TkoObject* TkoCustomScene::DesignNewRoot(TkoComponent* Owner) { return new TkoBackground(Owner); }

std::string TkoCustomScene::DesignFileFilter() const { return "Mirrox Files|*.mirrox;*.mu"; }

// --- published properties ---

const TkoClassInfo TkoCustomScene::ClassInfo = DefineClass<TkoCustomScene, TkoComponent>("TkoCustomScene", {});

const TkoClassInfo TkoScene::ClassInfo = DefineClass<TkoScene, TkoCustomScene>(
    "TkoScene",
    {
        BoolProp("AnimatedCaret", &TkoScene::GetAnimatedCaretValue, &TkoScene::SetAnimatedCaret, std::optional(true)),
        ObjectProp("Fill", &TkoScene::GetFill),
        BoolProp("Transparency", &TkoScene::IsTransparent, &TkoScene::SetTransparency, std::optional(false)),
        EnumProp("TextRendering", &TkoScene::GetTextRenderingValue, &TkoScene::SetTextRendering,
                 std::optional(TkoTextRendering::muAntiAlias)),
        ComponentProp("Style", &TkoScene::GetStyleValue, &TkoScene::SetStyle),
        ComponentProp("ActiveControl", &TkoScene::GetActiveControlValue, &TkoScene::SetActiveControl),
    });

}  // namespace ko
