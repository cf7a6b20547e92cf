// SPDX-License-Identifier: MIT
// TqeScene: construction with the design rig, published properties, roots, the window and
// its canvas, frames read back into the back buffer, repaint requests and the real-time
// loop.
#include "scene3d/host/qe_scene.h"

#include <algorithm>
#include <chrono>
#include <exception>
#include <thread>

#include "scene3d/core/animation/qe_animation_clock.h"
#include "scene3d/core/objects/qe_library.h"
#include "scene3d/objects/shapes/qe_grid.h"
#include "vector/core/base/errors.h"
#include "vector/core/base/event_loop.h"
#include "vector/core/objects/tree_move.h"

namespace ko {

namespace {

// The scene that set RealTime last owns the loop: one real-time scene is stepped at a time.
TkoWeakPtr<TqeScene>& RealTimeOwner() {
  static TkoWeakPtr<TqeScene> Owner;
  return Owner;
}

// A hidden design object: never streamed, never picked, never the root.
template <class T>
T* MakeDesignObject(TqeScene& Scene) {
  auto* Object = new T(&Scene);
  Object->SetTag(DesignHiddenTag);
  Object->SetLocked(true);
  Object->SetStored(false);
  return Object;
}

}  // namespace

const TkoClassInfo TqeScene::ClassInfo = DefineClass<TqeScene, TkoComponent>(
    "TqeScene",
    {
        BoolProp("AlignRoot", &TqeScene::GetAlignRoot, &TqeScene::SetAlignRoot, true),
        BoolProp("AllowDrag", &TqeScene::GetAllowDrag, &TqeScene::SetAllowDrag, false),
        ComponentProp("ActiveControl", &TqeScene::GetActiveControlValue, &TqeScene::SetActiveControl),
        BoolProp("Lighting", &TqeScene::GetLightingValue, &TqeScene::SetLighting, true),
        EnumProp("Quality", &TqeScene::GetQuality, &TqeScene::SetQuality, std::optional<TqeQuality>()),
        StringProp("FillColor", &TqeScene::GetFillColor, &TqeScene::SetFillColor),
        StringProp("AmbientColor", &TqeScene::GetAmbientColorText, &TqeScene::SetAmbientColorText),
        ComponentProp("Camera", &TqeScene::GetCamera, &TqeScene::SetCamera),
        BoolProp("Transparency", &TqeScene::GetTransparency, &TqeScene::SetTransparency, false),
        BoolProp("RealTime", &TqeScene::GetRealTimeValue, &TqeScene::SetRealTime, false),
        IntProp("RealTimeSleep", &TqeScene::GetRealTimeSleep, &TqeScene::SetRealTimeSleep,
                std::optional<std::int32_t>()),
        BoolProp("InvisibleAtRuntime", &TqeScene::GetInvisibleAtRuntimeValue, &TqeScene::SetInvisibleAtRuntime, false),
        BoolProp("UsingDesignCamera", &TqeScene::GetUsingDesignCamera, &TqeScene::SetUsingDesignCamera, true),
        BoolProp("TabStop", &TqeScene::GetTabStop, &TqeScene::SetTabStop, false),
        EventProp("OnMouseMove", &TqeScene::GetOnMouseMove, &TqeScene::SetOnMouseMove),
        EventProp("OnMouseDown", &TqeScene::GetOnMouseDown, &TqeScene::SetOnMouseDown),
        EventProp("OnMouseUp", &TqeScene::GetOnMouseUp, &TqeScene::SetOnMouseUp),
        EventProp("OnMouseWheel", &TqeScene::GetOnMouseWheel, &TqeScene::SetOnMouseWheel),
    });

TqeScene::TqeScene(TkoComponent* Owner) : TkoComponent(Owner), MouseEdit_(std::make_unique<TqeSceneMouseEdit>(*this)) {
  Designing_ = IsDesigning();
  auto* RigZ = MakeDesignObject<TqeDummy>(*this);
  AddObject(RigZ);
  auto* RigX = MakeDesignObject<TqeDummy>(*this);
  RigX->SetParent(RigZ);
  RigX->GetRotateAngle()->SetX(20);
  auto* Camera = MakeDesignObject<TqeCamera>(*this);
  Camera->SetParent(RigX);
  Camera->GetPosition()->SetPoint({0, -20, 0});
  // The design grid lies on the floor of the design view, shown only while designing.
  auto* Grid = MakeDesignObject<TqeGrid>(*this);
  Grid->SetWidth(50);
  Grid->SetHeight(50);
  Grid->SetFrequency(1);
  Grid->SetMarks(4);
  Grid->SetVisible(Designing_);
  AddObject(Grid);
  DesignRigZ_ = RigZ;
  DesignRigX_ = RigX;
  HiddenDesignCamera_ = Camera;
  DesignGrid_ = Grid;
  BackBuffer_.SetSize(Width_, Height_);
  ++Scene3DContext().SceneCount;
  if (TqeDesigner* Hook = Scene3DContext().Designer) Hook->RegisterScene(this);
}

void TqeScene::BeforeDestruction() {
  // The window may still deliver events; they must not reach a scene that is going.
  if (Window_) Window_->SetMouseCapture(false);
  StopRealTimeHandler();
  if (GetDropTargetObject() || GetDraggedObject()) {
    // A drag over this scene's objects ends with them.
    for (TqeObject* Root : Book_.Roots) {
      std::vector<TqeObject*> Tree;
      Root->CollectObjects(Tree);
      if (std::find(Tree.begin(), Tree.end(), GetDraggedObject()) != Tree.end() ||
          std::find(Tree.begin(), Tree.end(), GetDropTargetObject()) != Tree.end()) {
        EndObjectDrag();
        break;
      }
    }
  }
  if (TqeDesigner* Hook = Scene3DContext().Designer) Hook->UnregisterScene(this);
  Book_.FreeRoots();
  Canvas_.reset();
  Physics_.reset();
  // Nothing is left to animate: the clock goes with the last scene.
  if (int& Count = Scene3DContext().SceneCount; Count > 0 && --Count == 0) FreeAniThread3D();
  TkoComponent::BeforeDestruction();
}

// --- properties ---

void TqeScene::SetActiveControl(TqeVisualObject* Value) {
  if (Value == Book_.ActiveControl.get()) return;
  Book_.ActiveControl = Value;
  if (Value && !IsLoading()) Value->SetFocus();
}

void TqeScene::SetQuality(TqeQuality Value) {
  if (Value == Quality_) return;
  Quality_ = Value;
  if (Canvas_) Canvas_->SetQuality(Value);
}

std::string TqeScene::GetFillColor() const { return qeColorToText(FillColor_); }

void TqeScene::SetFillColor(const std::string& Value) {
  const TqeColor Color = qeTextToColor(Value);
  if (Color == FillColor_) return;
  FillColor_ = Color;
  InvalidateScene();
}

std::string TqeScene::GetAmbientColorText() const { return qeColorToText(AmbientColor_); }

void TqeScene::SetAmbientColorText(const std::string& Value) {
  const TqeColor Color = qeTextToColor(Value);
  if (Color == AmbientColor_) return;
  AmbientColor_ = Color;
  InvalidateScene();
}

void TqeScene::Notification(TkoComponent* Component, TkoOperation Operation) {
  TkoComponent::Notification(Component, Operation);
  if (Operation == TkoOperation::opRemove && !IsDestroying()) MouseEdit_->ObjectGoing();
}

void TqeScene::SetSelected(TqeVisualObject* Value) {
  Book_.Selected = Value;
  if (Value) Value->FreeNotification(this);
  MouseEdit_->SelectionChanged();
}

TqeCamera* TqeScene::GetDesignCamera() {
  if (TqeCamera* Chosen = DesignCamera_.get()) return Chosen;
  return HiddenDesignCamera_.get();
}

void TqeScene::SetDesignCamera(TqeCamera* Camera) {
  DesignCamera_ = Camera == HiddenDesignCamera_.get() ? nullptr : Camera;
}

void TqeScene::CreatePhysics() {
  if (!Physics_ && DefaultPhysicsClass) Physics_ = DefaultPhysicsClass(*this);
}

// --- roots ---

void TqeScene::AddObject(TqeObject* Object) {
  if (!Object) return;
  const TkoTreeMove Move;
  // Straight from its parent to the roots, never out of every scene on the way.
  Object->LeaveParent();
  Book_.AdoptRoot(*Object, *this);
  TqeVisualObject* Visual = Object->GetVisual();
  if (Visual && !IsDestroying()) Visual->Repaint();
  if (Designing_ && Object->GetTag() != DesignHiddenTag)
    if (auto* SceneCamera = dynamic_cast<TqeCamera*>(Object)) Camera_ = SceneCamera;
}

void TqeScene::RemoveObject(TqeObject* Object) {
  if (!Object || !Book_.HasRoot(Object)) return;
  const TkoTreeMove Move;
  // The tree leaves this scene: no reference of the scene may outlive its stay.
  if (Book_.RemoveRoot(*Object) && Window_) Window_->SetMouseCapture(false);
  InvalidateScene();
}

TqeObject* TqeScene::GetRootObject(int Index) {
  if (Index < 0 || Index >= GetRootCount()) return nullptr;
  return Book_.Roots[static_cast<std::size_t>(Index)];
}

TqeVisualObject* TqeScene::GetRoot() {
  for (auto It = Book_.Roots.rbegin(); It != Book_.Roots.rend(); ++It)
    if (TqeVisualObject* V = (*It)->GetVisual(); V && !V->GetLocked()) return V;
  return nullptr;
}

void TqeScene::GetChildren(const std::function<void(TkoComponent*)>& Proc, TkoComponent* Root) {
  TkoComponent::GetChildren(Proc, Root);
  for (TqeObject* Object : Book_.Roots)
    if (Object->GetStored()) Proc(Object);
}

// --- the window and its canvas ---

void TqeScene::SetWindow(TkoHostWindow* Window) {
  if (Window == Window_) return;
  Window_ = Window;
  // The canvas lives as long as the window: a new window gets a new one.
  Canvas_.reset();
  FrameValid_ = BackBufferBehind_ = false;
  if (!Window_) return;
  CreateCanvas();
  BackBuffer_.SetSize(Width_, Height_);
  if (TqeVisualObject* Root = GetRoot()) Root->Realign();
  InvalidateScene();
}

void TqeScene::CreateCanvas() {
  CanvasError_.clear();
  if (!Designing_ && InvisibleAtRuntime_) return;
  if (!Default3DCanvasClass || !Default3DCanvasClass->CreateFromWindow) {
    CanvasError_ = "No 3D canvas class is installed";
    return;
  }
  // A window without a drawing device still takes input; it shows nothing.
  try {
    Canvas_ = Default3DCanvasClass->CreateFromWindow(Window_, Width_, Height_, Transparency_, Quality_);
  } catch (const std::exception& E) {
    CanvasError_ = E.what();
    return;
  }
  if (Canvas_ && Transparency_) Canvas_->SetTransparency(true);
}

void TqeScene::SetBounds(std::int32_t Width, std::int32_t Height) {
  Width = std::max(Width, 1);
  Height = std::max(Height, 1);
  if (Width == Width_ && Height == Height_) return;
  Width_ = Width;
  Height_ = Height;
  FrameValid_ = BackBufferBehind_ = false;
  if (!Window_) return;
  BackBuffer_.SetSize(Width_, Height_);
  if (Canvas_) {
    Canvas_->SetTransparency(Transparency_);
    Canvas_->ResizeBuffer(Width_, Height_);
  }
  if (TqeVisualObject* Root = GetRoot()) Root->Realign();
  InvalidateScene();
}

bool TqeScene::IsLayered() const { return WantsLayeredForm() && Window_ && Window_->ParentIsForm(); }

bool TqeScene::AcceptsRequests() const { return Window_ && !IsLoading() && !IsDestroying(); }

void TqeScene::InvalidateScene() {
  if (!AcceptsRequests()) return;
  FrameValid_ = false;
  // Any number of requests before the window paints (or the posted redraw runs) lead to
  // one frame.
  if (IsLayered())
    Window_->PostRedraw();
  else
    Window_->Invalidate(MakeIntRect(0, 0, Width_, Height_));
}

void TqeScene::Paint(const std::vector<TkoIntRect>& Region) {
  if (!Window_ || !Canvas_) return;
  const TkoAliveGuard Alive(this);
  try {
    PaintRegion(Region, Alive);
  } catch (const std::exception& E) {
    if (!IsOutOfMemory(E)) throw;
    // Memory ran out: the region stays the window's to paint.
    if (Alive && Window_)
      for (const TkoIntRect& R : Region) Window_->Invalidate(R);
  }
}

void TqeScene::PaintRegion(const std::vector<TkoIntRect>& Region, const TkoAliveGuard& Alive) {
  if (!FrameValid_) RenderScene();
  if (!Alive || !Window_ || !Canvas_ || BackBuffer_.IsEmpty()) return;
  const TkoIntRect Client = MakeIntRect(0, 0, BackBuffer_.GetWidth(), BackBuffer_.GetHeight());
  // Read straight into what the window shows, one copy fewer than through the back buffer.
  bool Direct = false;
  if (BackBufferBehind_) {
    if (std::uint32_t* Shown = Window_->FrameMemory(Client.Right, Client.Bottom)) {
      Canvas_->ReadPixels(Shown);
      Direct = true;
    }
  }
  for (const TkoIntRect& R : Region) {
    TkoIntRect Clipped;
    if (!IntersectIntRects(R, Client, Clipped) || (Direct && Window_->PutFrame(Clipped))) continue;
    CatchUpBackBuffer();
    Window_->FlushRect(BackBuffer_, Clipped);
  }
}

TkoBitmap& TqeScene::GetBackBuffer() {
  CatchUpBackBuffer();
  return BackBuffer_;
}

void TqeScene::CatchUpBackBuffer() {
  if (!BackBufferBehind_) return;
  BackBufferBehind_ = false;
  if (!Canvas_ || BackBuffer_.GetWidth() != Canvas_->GetWidth() || BackBuffer_.GetHeight() != Canvas_->GetHeight())
    return;
  Canvas_->ReadPixels(BackBuffer_.GetBits());
  BackBuffer_.SetNeedUpdate(true);
}

void TqeScene::Redraw() {
  if (!IsDestroying()) RenderScene();
}

void TqeScene::SetDesigningFlag(bool Value) {
  Designing_ = Value;
  if (DesignGrid_) DesignGrid_->SetVisible(Value);
}

void TqeScene::SetSnapGridShow(bool Value) {
  SnapGridShow_ = Value;
  if (DesignGrid_) DesignGrid_->SetOpacity(Value ? 1.f : 0.f);
  InvalidateScene();
}

TqeCamera* TqeScene::ViewCamera() {
  if (Designing_ || UsingDesignCamera_) return GetDesignCamera();
  return Camera_.get();
}

void TqeScene::RenderScene() {
  if (Rendering_ || !Canvas_) return;
  const TkoAliveGuard Alive(this);
  Rendering_ = true;
  struct TFinally {
    TqeScene& Scene;
    const TkoAliveGuard& Alive;
    ~TFinally() {
      if (Alive) Scene.Rendering_ = false;
    }
  } Finally{*this, Alive};
  bool Drawn = false;
  try {
    Drawn = RenderSceneFrame(*this, ViewCamera(), FillColor_, [this](TqeCanvas& Canvas) {
      if (Designing_) MouseEdit_->DrawOverlays(Canvas);
    });
  } catch (const std::exception& E) {
    // Memory ran out: the frame is dropped and the last one shows again; a window that
    // paints by regions is asked for the next frame (a layered one draws it with the
    // next request). Anything else goes on to the caller.
    if (!IsOutOfMemory(E)) throw;
    if (Alive && Window_ && !IsLayered()) Window_->Invalidate(MakeIntRect(0, 0, Width_, Height_));
    return;
  }
  if (!Alive || !Canvas_) return;
  ++FrameCount_;
  // A frame that could not start shows the last one again.
  if (Drawn && BackBuffer_.GetWidth() == Canvas_->GetWidth() && BackBuffer_.GetHeight() == Canvas_->GetHeight())
    BackBufferBehind_ = true;
  FrameValid_ = true;
  if (IsLayered()) Window_->UpdateLayered(GetBackBuffer(), {MakeIntRect(0, 0, Width_, Height_)});
}

// --- the real-time loop ---

void TqeScene::SetRealTime(bool Value) {
  if (Value == RealTime_) return;
  RealTime_ = Value;
  if (Designing_) return;
  if (!Value) {
    StopRealTimeHandler();
    return;
  }
  TkoEventLoop* Loop = GetEventLoop();
  if (!Loop) return;
  if (TqeScene* Previous = RealTimeOwner().get(); Previous && Previous != this) Previous->StopRealTimeHandler();
  RealTimeOwner() = this;
  if (RealTimeHandler_ == 0) {
    RealTimeHandler_ = Loop->AddIdleHandler([this] {
      RealTimeStep();
      return true;
    });
  }
}

void TqeScene::StopRealTimeHandler() {
  if (RealTimeHandler_ != 0) {
    if (TkoEventLoop* Loop = GetEventLoop()) Loop->RemoveIdleHandler(RealTimeHandler_);
    RealTimeHandler_ = 0;
  }
  if (RealTimeOwner().get() == this) RealTimeOwner() = nullptr;
}

void TqeScene::RealTimeStep() {
  TkoEventLoop* Loop = GetEventLoop();
  const double Now = Loop ? Loop->Now() : 0;
  if (!RealTimeStarted_) {
    RealTimeStarted_ = true;
    RealTimeStart_ = Now;
  }
  const float T = static_cast<float>((Now - RealTimeStart_) / 1000.0);
  DeltaTime_ = T - CurrentTime_;
  // A clock that went back still moves the objects a little.
  if (DeltaTime_ < 0) DeltaTime_ = 0.001f;
  CurrentTime_ = T;
  const TkoAliveGuard Alive(this);
  // Weak references: a tick may free roots, or the scene.
  std::vector<TkoWeakPtr<TqeObject>> Roots(Book_.Roots.begin(), Book_.Roots.end());
  for (const auto& Root : Roots) {
    if (TqeObject* Object = Root.get()) Object->ProcessTick(CurrentTime_, DeltaTime_);
    if (!Alive) return;
  }
  if (Physics_) {
    if (const TqePhysicsId World = Physics_->GetCameraWorld()) Physics_->UpdateWorld(World, DeltaTime_);
    if (Physics_)
      if (const TqePhysicsId World = Physics_->GetScreenWorld()) Physics_->UpdateWorld(World, DeltaTime_);
  }
  if (!Alive) return;
  RenderScene();
  if (!Alive) return;
  // Shown without drawing again: the window's paint finds the frame fresh.
  if (Window_ && !IsLayered()) Window_->Invalidate(MakeIntRect(0, 0, Width_, Height_));
  if (RealTimeSleep_ > 0) std::this_thread::sleep_for(std::chrono::milliseconds(RealTimeSleep_));
}

}  // namespace ko
