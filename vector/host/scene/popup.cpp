// SPDX-License-Identifier: MIT
#include "vector/host/scene/popup.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "vector/core/base/event_loop.h"
#include "vector/core/controls/resources.h"
#include "vector/core/objects/class_info.h"
#include "vector/core/objects/tree_move.h"
#include "vector/host/scene/scene.h"

namespace ko {

namespace {

// The modal result of a cancelled popup, the same 2 as mrCancel.
constexpr int ModalResultCancel = 2;

// A function-local static, so the factory exists on first use whatever the order of static
// initialisation.
TkoPopupWindowFactory& Factory() {
  static TkoPopupWindowFactory Instance;
  return Instance;
}

// NaN becomes 0, and out-of-range values are clamped before the cast, whose result would otherwise
// be undefined. nearbyint follows the current rounding mode; under the default, 2.5 gives 2 and
// 3.5 gives 4.
int32_t RoundToInt(double Value) {
  if (std::isnan(Value)) return 0;
  return static_cast<int32_t>(std::clamp(std::nearbyint(Value), -2147483648.0, 2147483647.0));
}

// Rounds toward zero: -1.7 gives -1 and 1.7 gives 1.
int32_t TruncToInt(double Value) {
  if (std::isnan(Value)) return 0;
  return static_cast<int32_t>(std::clamp(std::trunc(Value), -2147483648.0, 2147483647.0));
}

}  // namespace

void SetPopupWindowFactory(TkoPopupWindowFactory Value) { Factory() = std::move(Value); }
const TkoPopupWindowFactory& GetPopupWindowFactory() { return Factory(); }

TkoPopup::TkoPopup(TkoComponent* Owner) : TkoControl(Owner), PlacementRectangle_(new TkoBounds(TkoRect{})) {
  // The popup is only visible while it is open; Popup shows it and ClosePopup hides it again.
  SetVisible(false);
}

TkoPopup::~TkoPopup() = default;

// ClosePopup checks IsDestroying, so here it only takes the popup out of its window and lets the
// window go.
void TkoPopup::BeforeDestruction() {
  // Closed without triggers, animations or reparenting.
  ClosePopup();
  // The timer's handler captures this, so it is stopped before the popup goes.
  DragTimer_.reset();
  TkoControl::BeforeDestruction();
}

void TkoPopup::SetIsOpen(bool Value) {
  if (Value == IsOpen_) return;
  // A scene being designed never opens popups: the property stays false.
  if (ImuScene* Scene = GetScene(); Scene && Scene->GetDesigning()) {
    IsOpen_ = false;
    return;
  }
  IsOpen_ = Value;
  if (Value)
    Popup();
  else
    ClosePopup();
}

void TkoPopup::Popup() {
  // A request to open that arrives while closing is dropped.
  if (Closing_) {
    IsOpen_ = false;
    return;
  }
  // Popup toggles: calling it on an open popup closes it.
  if (Window_) {
    ClosePopup();
    return;
  }
  if (!GetPopupWindowFactory()) return;
  // Opening moves the popup into its window's scene, then goes on with it: what its
  // subtree hears for leaving the host waits until it is open.
  const TkoTreeMove Move;
  std::unique_ptr<TkoPopupWindow> Window = GetPopupWindowFactory()();
  if (!Window) return;
  const TkoMatrix M = GetAbsoluteMatrix();
  // The window's size in screen pixels is the control's size times the absolute scale. For
  // example, width 100 under m11 1.5 gives 150.
  const int32_t FormWidth = RoundToInt(static_cast<double>(M.m11) * GetWidth());
  const int32_t FormHeight = RoundToInt(static_cast<double>(M.m22) * GetHeight());
  Window->SetBounds(0, 0, FormWidth, FormHeight);
  // The popup takes that absolute scale as its own, so it keeps its on-screen size in the new
  // scene.
  GetScale()->SetPoint({M.m11, M.m22});
  Window_ = std::move(Window);
  // ApplyPlacement does nothing without Window_, so the window is stored first.
  ApplyPlacement();
  ClosedBySystem_ = false;
  Window_->OnDeactivate = [this] {
    if (!StaysOpen_) ClosePopup();
  };
  Window_->OnClosed = [this] {
    ClosedBySystem_ = true;
    ClosePopup();
  };
  TkoCustomScene& PopupScene = Window_->GetScene();
  PopupScene.SetTransparency(true);
  if (ImuScene* Host = GetScene()) {
    PopupScene.SetTextRendering(Host->GetTextRendering());
    // The host's style is used only when the window's scene has none. The popup's own Style,
    // applied next, overrides both.
    if (!PopupScene.GetStyle()) PopupScene.SetStyle(Host->GetStyle());
  }
  if (TkoResources* Own = Style_.get()) PopupScene.SetStyle(Own);
  SetVisible(true);
  // These are saved so closing can put the popup back. SavedSceneComponent_ is a weak pointer that
  // tells later whether SavedScene_ still exists.
  SavedParent_ = GetParent();
  SavedScene_ = GetScene();
  SavedSceneComponent_ = SavedScene_ ? SavedScene_->GetComponent() : nullptr;
  // AddObject, Show and the triggers can run handlers that free the popup, so Alive is checked
  // after each of them.
  const TkoAliveGuard Alive(this);
  PopupScene.AddObject(this);
  if (!Alive) return;
  ApplyResource();
  // A popup that does not stay open closes on a click outside it.
  Window_->Show(!StaysOpen_);
  // Handlers run by Show may already have closed the window.
  if (!Alive || !Window_) return;
  IsOpen_ = true;
  ApplyTriggerEffect(this, "IsOpen");
  if (!Alive) return;
  StartTriggerAnimation(this, "IsOpen");
  if (!Alive) return;
  // Every 10 ms the window is placed again, so it follows a target or parent that moves.
  if (DragWithParent_ && StaysOpen_ && Window_) {
    DragTimer_.reset(new TkoTimer(nullptr));
    DragTimer_->SetInterval(10);
    DragTimer_->SetOnTimer(TkoNotifyEvent([this](TkoPersistent*) { ApplyPlacement(); }));
    DragTimer_->SetEnabled(true);
  }
}

void TkoPopup::ReleaseWindow() {
  std::unique_ptr<TkoPopupWindow> Window = std::move(Window_);
  if (!Window) return;
  // The handlers are cleared first, so the window can no longer call into the popup once it is
  // released.
  Window->OnDeactivate = nullptr;
  Window->OnClosed = nullptr;
  // Closing is often reached from the window's own handlers (deactivation, the close
  // step, the scene moving its focus): the window goes once they have returned.
  if (TkoEventLoop* Loop = GetEventLoop()) {
    // The idle callback is a std::function and must be copyable, so the window moves into a
    // shared_ptr. Without an event loop the window is freed when this function returns.
    std::shared_ptr<TkoPopupWindow> Later(std::move(Window));
    Loop->Idle([Later]() mutable { Later.reset(); });
  }
}

void TkoPopup::ClosePopup() {
  // Closing_ stops nested closes reached from the triggers or from KillFocus, and a popup with no
  // window is already closed.
  if (Closing_ || !Window_) return;
  DragTimer_.reset();
  Closing_ = true;
  IsOpen_ = false;
  // The state is read once, before any handler runs.
  const bool Destroying = IsDestroying();
  const TkoAliveGuard Alive(this);
  if (!Destroying) {
    ApplyTriggerEffect(this, "IsOpen");
    if (!Alive) return;
    StartTriggerAnimationWait(this, "IsOpen");
    if (!Alive) return;
  }
  // Closing moves the popup out of its window's scene and back, then lets the window go:
  // what its subtree hears for leaving (a focused box's KillFocus, whose handler may free
  // the popup, open it again or throw) waits until it is closed.
  const TkoTreeMove Move;
  SetVisible(false);
  if (Window_) Window_->GetScene().RemoveObject(this);
  if (!Destroying) {
    // The popup returns to its saved parent if it still lives. Otherwise it returns to its host as
    // a root, if that scene's component is alive; otherwise it keeps no parent.
    if (TkoObject* Parent = SavedParent_.get())
      SetParent(Parent);
    else if (SavedScene_ && SavedSceneComponent_.get())
      // A popup that was a root goes back among the roots of its host.
      SavedScene_->AddObject(this);
  }
  if (!Alive) return;
  ReleaseWindow();
  // Closing_ is cleared only after the window is released, so a reopening requested during close
  // is refused.
  Closing_ = false;
  SavedParent_ = nullptr;
  SavedScene_ = nullptr;
  SavedSceneComponent_ = nullptr;
}

int TkoPopup::PopupModal() {
  // A call made while closing returns the last result without opening.
  if (Closing_) {
    IsOpen_ = false;
    return ModalResult_;
  }
  if (Window_) {
    // Reached again from inside its own modal loop, the call cancels that loop instead of nesting;
    // an open popup that is not modal just closes.
    if (ModalLoop_) {
      ModalResult_ = ModalResultCancel;
      Window_->SetModalResult(ModalResultCancel);
      ModalLoop_ = false;
    } else {
      ClosePopup();
    }
    return ModalResult_;
  }
  // A modal popup ignores deactivation. StaysOpen_ is not restored afterwards.
  StaysOpen_ = true;
  // Only a target set before opening ends the loop by going away; a popup without a target is
  // never cancelled for lacking one.
  const bool HadTarget = PlacementTarget_.get() != nullptr;
  const TkoAliveGuard Alive(this);
  Popup();
  if (!Alive) return ModalResultCancel;
  ModalResult_ = 0;
  ModalLoop_ = true;
  TkoEventLoop* Loop = GetEventLoop();
  // Each pass handles one event, places the window again and reads its modal result. Any non-zero
  // result ends the loop.
  while (ModalResult_ == 0 && ModalLoop_) {
    // The loop ends when the window or the target goes: nothing could answer it then.
    if (!Window_ || (HadTarget && !PlacementTarget_.get()) || !Loop) {
      ModalResult_ = ModalResultCancel;
      break;
    }
    if (!Loop->RunOnce()) {
      ModalResult_ = ModalResultCancel;
      break;
    }
    // A handler may have freed the popup: never touch it afterwards.
    if (!Alive) return ModalResultCancel;
    // If the window has gone, the check at the top of the next pass cancels.
    if (!Window_) continue;
    ApplyPlacement();
    if (!Alive) return ModalResultCancel;
    if (Window_) ModalResult_ = Window_->GetModalResult();
  }
  // The loop flag is cleared first, so a PopupModal reached from the close handlers closes rather
  // than cancelling a finished loop.
  ModalLoop_ = false;
  ClosePopup();
  return ModalResult_;
}

void TkoPopup::ApplyPlacement() {
  if (!Window_) return;
  const float W = GetWidth(), H = GetHeight();
  const float HO = HorizontalOffset_, VO = VerticalOffset_;
  const TkoRect PR = PlacementRectangle_->GetRect();
  const TkoIntRect Bounds = Window_->GetBounds();
  // Only the position changes; the window keeps the size Popup gave it.
  const int32_t FormWidth = Bounds.Right - Bounds.Left;
  const int32_t FormHeight = Bounds.Bottom - Bounds.Top;
  auto Place = [&](int32_t Left, int32_t Top) { Window_->SetBounds(Left, Top, FormWidth, FormHeight); };
  // For absolute placement, the rectangle's top-left corner is a screen point.
  if (Placement_ == TkoPlacement::muPlacementAbsolute) {
    Place(RoundToInt(PR.Left), RoundToInt(PR.Top));
    return;
  }
  if (Placement_ == TkoPlacement::muPlacementMouse) {
    const TkoPoint P = Window_->CursorPos();
    Place(RoundToInt(P.X), RoundToInt(P.Y));
    return;
  }
  // From the rectangle: (left, top, right, bottom) with the offsets.
  auto FromRect = [&](const TkoRect& R) {
    // For example, with R = (10, 20, 110, 50), HO 5 and VO 3, Bottom gives (15, 53). Top with H 40
    // gives (15, -23). Center with W 60 gives x = (100 - 60) / 2 + 10 + 5 = 35.
    switch (Placement_) {
      case TkoPlacement::muPlacementTop:
        return MakePoint(R.Left + HO, R.Top - H - VO);
      case TkoPlacement::muPlacementLeft:
        return MakePoint(R.Left - W - HO, R.Top + VO);
      case TkoPlacement::muPlacementRight:
        return MakePoint(R.Right + HO, R.Top + VO);
      case TkoPlacement::muPlacementCenter:
        return MakePoint((R.Right - R.Left - W) / 2 + R.Left + HO, (R.Bottom - R.Top - H) / 2 + R.Top + VO);
      default:
        return MakePoint(R.Left + HO, R.Bottom + VO);
    }
  };
  TkoVisualObject* Target = PlacementObject();
  if (!Target) {
    // Without a reference object, the rectangle is in screen pixels, and the result is truncated
    // rather than rounded.
    const TkoPoint P = FromRect(PR);
    Place(TruncToInt(P.X), TruncToInt(P.Y));
    return;
  }
  const TkoPoint Local =
      IsEmptyRect(PR) ? FromRect(MakeRect(0, 0, Target->GetWidth(), Target->GetHeight())) : FromRect(PR);
  const TkoPoint Absolute = Target->LocalToAbsolute(Local);
  const TkoPoint Whole = MakePoint(std::trunc(Absolute.X), std::trunc(Absolute.Y));
  ImuScene* Scene = Target->GetScene();
  // A target outside any scene is mapped through the host scene. With neither scene, the point is
  // used as a screen point.
  if (!Scene) Scene = HostScene();
  const TkoPoint Screen = Scene ? Scene->LocalToScreen(Whole) : Whole;
  Place(RoundToInt(Screen.X), RoundToInt(Screen.Y));
}

void TkoPopup::SetStyle(TkoResources* Value) { Style_ = Value; }

TkoVisualObject* TkoPopup::PlacementObject() const {
  if (TkoVisualObject* Target = PlacementTarget_.get()) return Target;
  // While open the popup is a root of its window's scene, so the parent saved at opening is
  // preferred to the current one.
  return dynamic_cast<TkoVisualObject*>(SavedParent_.get() ? SavedParent_.get() : GetParent());
}

ImuScene* TkoPopup::HostScene() const {
  // A host scene whose component has gone counts as no host.
  if (SavedScene_) return SavedSceneComponent_.get() ? SavedScene_ : nullptr;
  ImuScene* Scene = GetScene();
  // Open after its host went: the scene of its own window is no host.
  if (Window_ && Scene == static_cast<ImuScene*>(&Window_->GetScene())) return nullptr;
  return Scene;
}

void TkoPopup::KillFocus() {
  TkoControl::KillFocus();
  // Losing focus closes the popup even when StaysOpen is set.
  ClosePopup();
}

void TkoPopup::Notification(TkoComponent* Component, TkoOperation Operation) {
  TkoControl::Notification(Component, Operation);
  // When the host goes, the saved scene and parent are forgotten, so closing does not put the
  // popup back into it.
  if (SavedScene_ && SavedSceneComponent_.get() == Component) {
    SavedScene_ = nullptr;
    SavedSceneComponent_ = nullptr;
    SavedParent_ = nullptr;
  }
}

// --- the message popup ---

TkoMessagePopup::TkoMessagePopup(TkoComponent* Owner) : TkoPopup(Owner) {
  // These defaults match the true defaults the class info redeclares below.
  SetStaysOpen(true);
  SetDragWithParent(true);
}

void TkoMessagePopup::ApplyPlacement() {
  const float W = GetWidth();
  if (TkoVisualObject* Target = GetPlacementTarget()) {
    // With a target, the popup is centred on it: a target of width 200 and a popup of width 120
    // give an offset of 40.
    SetHorizontalOffset((Target->GetWidth() - W) / 2);
  } else if (auto* Host = dynamic_cast<TkoCustomScene*>(HostScene())) {
    // Hangs from the top of the host's client area, centred across it (in screen pixels:
    // no object of the tree is the reference). Reapplied while open, it follows the form.
    const TkoPoint O = Host->LocalToScreen({0, 0});
    // The rectangle has zero height, so the default Bottom placement puts the top edge at O.Y plus
    // VerticalOffset. A host 800 wide with a popup 200 wide gives an offset of 300.
    GetPlacementRectangle()->SetRect(MakeRect(O.X, O.Y, O.X + W, O.Y));
    SetHorizontalOffset((static_cast<float>(Host->GetWidth()) - W) / 2);
  }
  TkoPopup::ApplyPlacement();
}

int TkoMessagePopup::PopupModal() {
  auto* Root = GetScene() ? dynamic_cast<TkoVisualObject*>(GetScene()->GetRoot()) : nullptr;
  // The root is held weakly, and its Enabled is given back only if it outlives the modal loop.
  const TkoWeakPtr<TkoVisualObject> SavedRoot(Root);
  const bool WasEnabled = Root ? Root->GetEnabled() : true;
  if (Root) Root->SetEnabled(false);
  const int Result = TkoPopup::PopupModal();
  if (TkoVisualObject* Again = SavedRoot.get()) Again->SetEnabled(WasEnabled);
  return Result;
}

// Visible is redeclared with default false, matching the constructor, which hides the popup.
const TkoClassInfo TkoPopup::ClassInfo = DefineClass<TkoPopup, TkoControl>(
    "TkoPopup",
    {
        Redeclared(BoolProp("Visible", &TkoVisualObject::GetVisible, &TkoVisualObject::SetVisible, false)),
        BoolProp("IsOpen", &TkoPopup::GetIsOpen, &TkoPopup::SetIsOpen, std::nullopt),
        BoolProp("StaysOpen", &TkoPopup::GetStaysOpen, &TkoPopup::SetStaysOpen, std::optional(false)),
        EnumProp("Placement", &TkoPopup::GetPlacement, &TkoPopup::SetPlacement,
                 std::optional(TkoPlacement::muPlacementBottom)),
        ObjectProp("PlacementRectangle", &TkoPopup::GetPlacementRectangle),
        FloatProp("HorizontalOffset", &TkoPopup::GetHorizontalOffset, &TkoPopup::SetHorizontalOffset,
                  std::optional<float>()),
        FloatProp("VerticalOffset", &TkoPopup::GetVerticalOffset, &TkoPopup::SetVerticalOffset, std::optional<float>()),
        BoolProp("DragWithParent", &TkoPopup::GetDragWithParent, &TkoPopup::SetDragWithParent, std::optional(false)),
        ComponentProp("PlacementTarget", &TkoPopup::GetPlacementTarget, &TkoPopup::SetPlacementTarget),
        ComponentProp("Style", &TkoPopup::GetStyle, &TkoPopup::SetStyle),
    });

const TkoClassInfo TkoMessagePopup::ClassInfo = DefineClass<TkoMessagePopup, TkoPopup>(
    "TkoMessagePopup",
    {
        Redeclared(BoolProp("StaysOpen", &TkoPopup::GetStaysOpen, &TkoPopup::SetStaysOpen, std::optional(true))),
        Redeclared(BoolProp("DragWithParent", &TkoPopup::GetDragWithParent, &TkoPopup::SetDragWithParent,
                            std::optional(true))),
    });

}  // namespace ko
