// SPDX-License-Identifier: MIT
#include "vector/host/scene/frame.h"

#include <cmath>
#include <string>

#include "vector/core/objects/library_context.h"
#include "vector/core/objects/tree_move.h"
#include "vector/core/values/canvas.h"
#include "vector/host/scene/scene.h"

namespace ko {

namespace {

// A snapshot side in pixels: Length rounded, or 0 when that is no whole pixel or no
// bitmap side.
std::int32_t SnapshotSide(float Length) {
  const double Side = std::round(static_cast<double>(Length));
  if (!(Side >= 1) || Side > static_cast<double>(MaxBitmapPixels)) return 0;
  return static_cast<std::int32_t>(Side);
}

bool IsSelfOrAncestor(const TkoObject* Object, const TkoObject* Of) {
  for (const TkoObject* O = Of; O; O = O->GetParent())
    if (O == Object) return true;
  return false;
}

}  // namespace

const TkoClassInfo TkoFrame::ClassInfo = DefineClass<TkoFrame, TkoVisualObject>(
    "TkoFrame", {
                    ComponentProp("SceneObject", &TkoFrame::GetSceneObject, &TkoFrame::SetSceneObject),
                });

TkoFrame::TkoFrame(TkoComponent* Owner) : TkoVisualObject(Owner) {}

TkoFrame::~TkoFrame() = default;

bool TkoFrame::AtRunTime() const {
  ImuScene* Host = GetScene();
  return !Host || !Host->GetDesigning();
}

void TkoFrame::Link(TkoCustomScene* Value) {
  if (SceneObject_) RemoveFreeNotification(SceneObject_);
  SceneObject_ = Value;
  if (Value) FreeNotification(Value);
}

void TkoFrame::Adopt(TkoCustomScene& Host) {
  TkoObject* Root = Host.GetRoot();
  // A root that holds this frame cannot become its child.
  if (!Root || IsSelfOrAncestor(Root, this)) return;
  // What the root's tree hears for leaving its host waits until it is laid out here.
  const TkoTreeMove Move;
  Host.SetFrame(this);
  Root->SetParent(this);
  if (TkoVisualObject* Visual = Root->AsVisualObject()) {
    Visual->SetAlign(TkoAlign::maClient);
    Realign();
  }
}

TkoComponent* TkoFrame::GiveBack(TkoCustomScene& Host) {
  if (Host.GetFrame() != this) return nullptr;
  if (GetChildrenCount() > 0) Host.AddObject(GetChild(0));
  Host.SetFrame(nullptr);
  TkoComponent* Form = Host.GetFrameForm();
  if (!Form || Host.IsDestroying()) return nullptr;
  Host.SetFrameForm(nullptr);
  return Form;
}

void TkoFrame::SetSceneObject(TkoCustomScene* Value) {
  if (Value == SceneObject_) return;
  if (ImuScene* Host = GetScene(); Host && Value && Host->GetComponent() == Value) return;
  const bool RunTime = AtRunTime();
  // One root given back, another adopted: what their trees hear for leaving waits until
  // both are in place.
  const TkoTreeMove Move;
  // Given back whenever shown, also when this host has started designing meanwhile.
  TkoComponent* OldForm = SceneObject_ ? GiveBack(*SceneObject_) : nullptr;
  Link(Value);
  // A pending state belongs to the host that caused it.
  PendingScene_ = false;
  if (OldForm) {
    const TkoAliveGuard Alive(this);
    const TkoWeakPtr<TkoCustomScene> Target(Value);
    Free(OldForm);
    if (!Alive || SceneObject_ != Target.get()) return;
  }
  if (RunTime && Value) {
    if (Value->GetFrame()) {
      PendingScene_ = true;
      return;
    }
    Adopt(*Value);
  }
  if (!RunTime) Repaint();
}

void TkoFrame::GetChildren(const std::function<void(TkoComponent*)>&, TkoComponent*) {}

void TkoFrame::Notification(TkoComponent* Component, TkoOperation Operation) {
  TkoVisualObject::Notification(Component, Operation);
  if (Operation == TkoOperation::opRemove && SceneObject_ && Component == static_cast<TkoComponent*>(SceneObject_))
    SetSceneObject(nullptr);
}

void TkoFrame::BeforeDestruction() {
  // A borrowed root goes back to its host instead of going with the frame.
  TkoComponent* Form = SceneObject_ ? GiveBack(*SceneObject_) : nullptr;
  Link(nullptr);
  if (Form) Free(Form);
  FrameSnapshot_.reset();
  TkoVisualObject::BeforeDestruction();
}

void TkoFrame::Paint() {
  const TkoAliveGuard Alive(this);
  if (PendingScene_) {
    PendingScene_ = false;
    if (AtRunTime() && SceneObject_) {
      if (TkoFrame* Other = SceneObject_->GetFrame(); Other && Other != this) {
        // Still shown elsewhere: a new instance of the host's form brings a host of our own.
        const auto& NewFormInstance = LibraryContext().Hooks.NewFormInstance;
        TkoComponent* OldForm = SceneObject_->GetOwner();
        const std::string Name = SceneObject_->GetName();
        TkoComponent* Form = NewFormInstance && OldForm ? NewFormInstance(OldForm) : nullptr;
        if (!Alive) return;
        auto* Copy = Form ? dynamic_cast<TkoCustomScene*>(Form->FindComponent(Name)) : nullptr;
        Link(Copy);
        if (Copy) Copy->SetFrameForm(Form);
      }
      if (SceneObject_ && !SceneObject_->GetFrame()) Adopt(*SceneObject_);
      if (!Alive) return;
    }
  }
  if (AtRunTime() || !SceneObject_) return;
  TkoObject* Root = SceneObject_->GetRoot();
  if (TkoVisualObject* Visual = Root ? Root->AsVisualObject() : nullptr) PaintSnapshot(*Visual);
}

void TkoFrame::PaintSnapshot(TkoVisualObject& Root) {
  TkoCanvas* Canvas = GetCanvas();
  const std::int32_t W = SnapshotSide(GetWidth());
  const std::int32_t H = SnapshotSide(GetHeight());
  if (!Canvas || W == 0 || H == 0 || static_cast<std::int64_t>(W) * H > MaxBitmapPixels) return;
  if (!FrameSnapshot_)
    FrameSnapshot_.reset(new TkoBitmap(W, H));
  else if (FrameSnapshot_->GetWidth() != W || FrameSnapshot_->GetHeight() != H)
    FrameSnapshot_->SetSize(W, H);
  FrameSnapshot_->Clear(0);
  TkoCanvas* SnapshotCanvas = FrameSnapshot_->GetCanvas();
  if (!SnapshotCanvas) return;
  const TkoAliveGuard Alive(this);
  {
    // The root is painted at the frame's size and put back where it stands in its own
    // host, also when painting throws.
    struct TRestore {
      TkoWeakPtr<TkoVisualObject> Root;
      TkoRect Bounds;
      ~TRestore() {
        if (TkoVisualObject* O = Root.get())
          O->SetBounds(Bounds.Left, Bounds.Top, RectWidth(Bounds), RectHeight(Bounds));
      }
    } Restore{&Root, Root.GetParentedRect()};
    Root.SetBounds(0, 0, GetWidth(), GetHeight());
    SnapshotCanvas->BeginScene();
    SnapshotCanvas->SetMatrix(IdentityMatrix);
    Root.PaintTo(*SnapshotCanvas, {0, 0, GetWidth(), GetHeight()});
    SnapshotCanvas->EndScene();
  }
  if (!Alive || !FrameSnapshot_) return;
  const auto SW = static_cast<float>(FrameSnapshot_->GetWidth());
  const auto SH = static_cast<float>(FrameSnapshot_->GetHeight());
  Canvas->SetMatrix(GetAbsoluteMatrix());
  Canvas->DrawBitmap(*FrameSnapshot_, {0, 0, SW, SH}, {0, 0, SW - 1, SH - 1}, 1, false);
}

}  // namespace ko
