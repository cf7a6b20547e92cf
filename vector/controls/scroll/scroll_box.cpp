// SPDX-License-Identifier: MIT
#include "vector/controls/scroll/scroll_box.h"

#include <algorithm>
#include <cmath>

#include "vector/controls/control_props_p.h"
#include "vector/controls/tracks/scroll_bar.h"
#include "vector/core/animation/float_animation.h"

namespace ko {

// --- TkoScrollContent ---

const TkoClassInfo TkoScrollContent::ClassInfo = DefineClass<TkoScrollContent, TkoContent>("TkoScrollContent", {});

// Turning on child clipping makes painting use GetClipRect below, so children show only where the
// viewport is.
TkoScrollContent::TkoScrollContent(TkoComponent* Owner) : TkoContent(Owner) { SetClipChildren(true); }

// Gives the parent as a scroll box, or null when the content sits under anything else; every
// override below then falls back to plain TkoContent behaviour.
TkoScrollBox* TkoScrollContent::Box() const { return dynamic_cast<TkoScrollBox*>(GetParent()); }

// The clip is the viewport's local rectangle moved by the values of the enabled bars, so in
// content coordinates it covers the part scrolled into view: a 200 by 100 viewport with the
// vertical bar at 50 clips to 0..200 by 50..150.
TkoRect TkoScrollContent::GetClipRect() {
  TkoScrollBox* Owner = Box();
  TkoVisualObject* Viewport = Owner ? Owner->GetViewport() : nullptr;
  if (!Viewport) return TkoContent::GetClipRect();
  TkoRect R = Viewport->GetLocalRect();
  if (TkoScrollBar* V = Owner->GetVScrollBar(); V && V->GetEnabled()) MoveRect(R, 0, V->GetValue());
  if (TkoScrollBar* H = Owner->GetHScrollBar(); H && H->GetEnabled()) MoveRect(R, H->GetValue(), 0);
  return R;
}

// The comparisons are strict, so a point lying exactly on an edge of the clip counts as outside
// the content.
bool TkoScrollContent::PointInObject(float X, float Y) {
  if (!TkoContent::PointInObject(X, Y)) return false;
  const TkoPoint P = AbsoluteToLocal({X, Y});
  const TkoRect Clip = GetClipRect();
  return P.X > Clip.Left && P.X < Clip.Right && P.Y > Clip.Top && P.Y < Clip.Bottom;
}

// While the box is being destroyed its range may no longer hold, so the content then paints all
// its children as any content does.
TkoVisualObject::TChildRange TkoScrollContent::ChildrenToPaint() {
  TkoScrollBox* Owner = Box();
  return Owner && !Owner->IsDestroying() ? Owner->ContentChildrenInView() : TkoContent::ChildrenToPaint();
}

// The box's range is clamped to 0..child count, and the count is read again on each pass because a
// child's ApplyResource may remove children or free the content itself.
void TkoScrollContent::ApplyResource() {
  TkoScrollBox* Owner = Box();
  if (!Owner || Owner->IsDestroying()) return TkoContent::ApplyResource();
  const TChildRange Range = Owner->ContentChildrenToStyle();
  const TkoAliveGuard Alive(this);
  for (int I = std::max(Range.First, 0); Alive && I < std::min(Range.End, GetChildrenCount()); ++I)
    if (TkoVisualObject* Child = GetChild(I)->AsVisualObject()) Child->ApplyResource();
}

// Added children are reported to the box after the base has taken them in, so the box can realign
// with the new child already counted.
void TkoScrollContent::ChildAdded(TkoObject* Child) {
  TkoContent::ChildAdded(Child);
  if (TkoScrollBox* Owner = Box()) Owner->ContentChildAdded(Child);
}

// Leaving_ marks the child during the box's callback so GetContentBounds can leave it out while it
// is still a child; it is cleared only if the content survived the callback.
void TkoScrollContent::ChildRemoving(TkoObject* Child) {
  TkoContent::ChildRemoving(Child);
  TkoScrollBox* Owner = Box();
  if (!Owner || Owner->IsDestroying()) return;
  Leaving_ = Child;
  const TkoAliveGuard Alive(this);
  Owner->ContentChildRemoving(Child);
  if (Alive) Leaving_ = nullptr;
}

// --- TkoScrollBox ---

const TkoClassInfo TkoScrollBox::ClassInfo = DefineClass<TkoScrollBox, TkoControl>(
    "TkoScrollBox",
    {
        BoolProp("AutoHide", &TkoScrollBox::GetAutoHide, &TkoScrollBox::SetAutoHide, true),
        BoolProp("DisableMouseWheel", &TkoScrollBox::GetDisableMouseWheel, &TkoScrollBox::SetDisableMouseWheel, false),
        BoolProp("Animated", &TkoScrollBox::GetAnimated, &TkoScrollBox::SetAnimated, true),
        BoolProp("ShowScrollBars", &TkoScrollBox::GetShowScrollBars, &TkoScrollBox::SetShowScrollBars, true),
        BoolProp("ShowSizeGrip", &TkoScrollBox::GetShowSizeGrip, &TkoScrollBox::SetShowSizeGrip, false),
        BoolProp("MouseTracking", &TkoScrollBox::GetMouseTracking, &TkoScrollBox::SetMouseTracking, false),
    });

// The content is made before any style is applied; AddObject below routes every later child into
// it.
TkoScrollBox::TkoScrollBox(TkoComponent* Owner) : TkoControl(Owner) {
  SetAutoCapture(true);
  SetEffectsDisabled(true);
  Content_ = new TkoScrollContent(this);
  Content_->SetParent(this);
  // Its children are streamed as the box's own.
  Content_->SetStored(false);
  Content_->SetLocked(true);
  Content_->SetHitTest(false);
  // Reserved does nothing; the content's own paint handler is taken by the box.
  Content_->SetOnPaint(TOnPaintEvent::Bind<&TkoScrollBox::Reserved>(this));
}

// With Content_ cleared, AddObject and the layout methods find no content during the rest of
// destruction.
TkoScrollBox::~TkoScrollBox() { Content_ = nullptr; }

// The positions from the viewport up to the box are summed; if the viewport is not under the box,
// the loop stops at the root instead.
TkoPoint TkoScrollBox::ViewportOrigin() const {
  TkoPoint P{};
  // The viewport sits somewhere in the style tree: add up the places on the way to the box.
  for (const TkoObject* O = Viewport_.get(); O && O != this; O = O->GetParent())
    if (const TkoVisualObject* V = O->AsVisualObject()) {
      P.X += V->GetPosition()->GetX();
      P.Y += V->GetPosition()->GetY();
    }
  return P;
}

void TkoScrollBox::Loaded() { TkoControl::Loaded(); }

// Only the content itself and the applied style become the control's own children; everything else
// is added to the content.
void TkoScrollBox::AddObject(TkoObject* Child) {
  if (Content_ && Child != Content_.get() && Child != AppliedStyle())
    Content_->AddObject(Child);
  else
    TkoControl::AddObject(Child);
}

// The bounds start from the viewport's size at the origin, so they are never smaller than the
// viewport, and grow to take in every visible child except the one being removed. Without content
// or viewport, the box's own size is given.
TkoRect TkoScrollBox::GetContentBounds() {
  TkoVisualObject* Viewport = Viewport_.get();
  TkoScrollContent* Content = Content_.get();
  if (!Content || !Viewport) return {0, 0, GetWidth(), GetHeight()};
  TkoRect R{0, 0, Viewport->GetWidth(), Viewport->GetHeight()};
  for (int I = 0; I < Content->GetChildrenCount(); ++I)
    if (TkoVisualObject* Child = Content->GetChild(I)->AsVisualObject();
        Child && Child->GetVisible() && Child != Content->GetLeavingChild())
      R = UniteRects(R, Child->GetParentedRect());
  return R;
}

// After the content moves or resizes, its update rectangle is recalculated so the next paint
// covers the new place.
void TkoScrollBox::RealignContent(const TkoRect& R) {
  if (!Content_ || !Viewport_) return;
  Content_->SetBounds(R.Left, R.Top, RectWidth(R), RectHeight(R));
  Content_->RecalcUpdateRect();
}

// The content sits at the viewport origin minus the bar value, e.g. origin X 2 and value 30 put it
// at -28; HOffset_ keeps the value so UpdateScrollBars can hold the scroll position across a
// relayout.
void TkoScrollBox::HScrollChange(TkoPersistent*) {
  TkoScrollBar* Bar = HScrollBar_.get();
  if (!Viewport_ || !Bar || !Content_) return;
  const float X = ViewportOrigin().X;
  Content_->GetPosition()->SetX(Bar->GetVisible() ? X - Bar->GetValue() : X);
  HOffset_ = Bar->GetValue();
}

// The vertical twin of HScrollChange, working on Y and VOffset_.
void TkoScrollBox::VScrollChange(TkoPersistent*) {
  TkoScrollBar* Bar = VScrollBar_.get();
  if (!Viewport_ || !Bar || !Content_) return;
  const float Y = ViewportOrigin().Y;
  Content_->GetPosition()->SetY(Bar->GetVisible() ? Y - Bar->GetValue() : Y);
  VOffset_ = Bar->GetValue();
}

void TkoScrollBox::Reserved(TkoPersistent*, TkoCanvas*, const TkoRect&) {}

// Calls nest: realigning stays disabled until the matching EndUpdate brings the count back to
// zero.
void TkoScrollBox::BeginUpdate() {
  ++UpdateCount_;
  if (UpdateCount_ > 0) DisableRealign();
}

void TkoScrollBox::EndUpdate() {
  // An unmatched call must not leave the count below zero, where the next BeginUpdate
  // would no longer hold realigning back.
  if (UpdateCount_ <= 0) return;
  // Only the outermost EndUpdate re-enables realigning and lays the box out once for all changes
  // made meanwhile.
  if (--UpdateCount_ != 0) return;
  EnableRealign();
  Realign();
}

// Only visual children change the content bounds, so other objects trigger no layout.
void TkoScrollBox::ContentChildAdded(TkoObject* Child) {
  if (Child->IsVisual()) Realign();
}

void TkoScrollBox::ContentChildRemoving(TkoObject* Child) {
  if (Child->IsVisual()) Realign();
}

// By default every content child is painted; a subclass can narrow the range.
TkoVisualObject::TChildRange TkoScrollBox::ContentChildrenInView() {
  return {0, Content_ ? Content_->GetChildrenCount() : 0};
}

// Styling follows painting unless a subclass overrides it.
TkoVisualObject::TChildRange TkoScrollBox::ContentChildrenToStyle() { return ContentChildrenInView(); }

// Hiding the bars changes how they are aligned, so the layout is redone.
void TkoScrollBox::SetShowScrollBars(bool Value) {
  if (Value == ShowScrollBars_) return;
  ShowScrollBars_ = Value;
  Realign();
}

// The grip belongs to the style, so its visibility is set again by reapplying it.
void TkoScrollBox::SetShowSizeGrip(bool Value) {
  if (Value == ShowSizeGrip_) return;
  ShowSizeGrip_ = Value;
  ApplyStyle();
}

// A visible bar is set to the middle of its scrollable range: a max of 1000 with a viewport of 400
// gives 300.
void TkoScrollBox::CenterScroll() {
  for (TkoScrollBar* Bar : {VScrollBar_.get(), HScrollBar_.get()})
    if (Bar && Bar->GetVisible()) Bar->SetValue((Bar->GetMax() - Bar->GetViewportSize()) / 2);
}

// Visible and enabled differ: with AutoHide off a bar stays visible while disabled.
bool TkoScrollBox::BarShown(const TkoWeakPtr<TkoScrollBar>& Bar) const { return Bar && Bar->GetVisible(); }
bool TkoScrollBox::BarEnabled(const TkoWeakPtr<TkoScrollBar>& Bar) const { return Bar && Bar->GetEnabled(); }

// --- style ---

void TkoScrollBox::ApplyStyle() {
  // The base may free the box while applying the style, so every step after it checks the guard.
  const TkoAliveGuard Alive(this);
  TkoControl::ApplyStyle();
  if (!Alive) return;
  // Parts are looked up by resource name in the applied style; a missing one leaves its slot as it
  // was.
  TkoVisualObject* Style = AppliedStyle();
  auto Part = [&](const char* Name) { return Style ? Style->FindResource(Name) : nullptr; };
  if (TkoObject* Grip = Part("sizegrip"); Grip && Grip->AsVisualObject())
    Grip->AsVisualObject()->SetVisible(ShowSizeGrip_);
  auto BindBar = [&](const char* Name, TkoWeakPtr<TkoScrollBar>& Slot, TkoNotifyEvent OnChange) {
    auto* Bar = dynamic_cast<TkoScrollBar*>(Part(Name));
    if (!Bar) return;
    Slot = Bar;
    Bar->SetOnChange(std::move(OnChange));
    Bar->SetLocked(true);
    // The alignment the style gave the bar, restored whenever the bar is shown again.
    if (Bar->GetTag() == 0) Bar->SetTag(static_cast<int32_t>(Bar->GetAlign()));
  };
  BindBar("vscrollbar", VScrollBar_, TkoNotifyEvent::Bind<&TkoScrollBox::VScrollChange>(this));
  BindBar("hscrollbar", HScrollBar_, TkoNotifyEvent::Bind<&TkoScrollBox::HScrollChange>(this));
  // The style part named "content" becomes the viewport, the frame the content is scrolled within.
  if (TkoObject* Viewport = Part("content"); Viewport && Viewport->AsVisualObject())
    Viewport_ = Viewport->AsVisualObject();
  // A new style means new bars and viewport, so the layout is rebuilt before the animations are
  // checked.
  Realign();
  if (!Alive) return;
  // An animation went with the bar it moved; one on a bar still in place is kept, so
  // applying the same style again leaves no second animation on it.
  if (HAnimation_ && HAnimation_->GetParent() != HScrollBar_.get()) HAnimation_ = nullptr;
  if (VAnimation_ && VAnimation_->GetParent() != VScrollBar_.get()) VAnimation_ = nullptr;
}

// The style's parts go with it, so the weak slots are cleared before any layout can use them.
void TkoScrollBox::FreeStyle() {
  TkoControl::FreeStyle();
  Viewport_ = nullptr;
  HScrollBar_ = nullptr;
  VScrollBar_ = nullptr;
}

// --- layout ---

void TkoScrollBox::Realign() {
  // The base realigns first; the scroll layout then runs only when loaded, with a viewport,
  // outside an update and not from within itself.
  if (IsDestroying()) return;
  TkoControl::Realign();
  if (IsLoading() || !Viewport_ || InLayout_ || UpdateCount_ > 0) return;
  const TkoAliveGuard Alive(this);
  // The guard restores InLayout_ and realigning on every return path, but only while the box is
  // alive.
  struct TGuard {
    TkoScrollBox& Box;
    const TkoAliveGuard& Alive;
    ~TGuard() {
      if (Alive) {
        Box.InLayout_ = false;
        Box.EnableRealign();
      }
    }
  } Guard{*this, Alive};
  InLayout_ = true;
  DisableRealign();
  // The viewport is measured before and after, since showing or hiding bars can make the style
  // resize it.
  const TkoRect Before = Viewport_->GetLocalRect();
  UpdateScrollBars();
  if (!Alive || !Viewport_) return;
  const TkoRect After = Viewport_->GetLocalRect();
  // A bar came or went and the style gave the viewport another size: measure again.
  if (RectWidth(After) != RectWidth(Before) || RectHeight(After) != RectHeight(Before)) UpdateScrollBars();
}

// Enabled always follows the need; visibility only with AutoHide. Hidden bars lose their alignment
// so they take no room, and shown bars get back the alignment stored in their tag.
void TkoScrollBox::ShowBar(TkoScrollBar& Bar, bool Needed) {
  Bar.SetEnabled(Needed);
  if (AutoHide_) Bar.SetVisible(Needed);
  if (ShowScrollBars_) {
    Bar.SetOpacity(1);
    Bar.SetAlign(static_cast<TkoAlign>(Bar.GetTag()));
  } else {
    Bar.SetOpacity(0);
    Bar.SetAlign(TkoAlign::maNone);
  }
}

// A zero width or height stops the layout before anything is moved.
void TkoScrollBox::UpdateScrollBars() {
  TkoRect R = GetContentBounds();
  if (RectWidth(R) * RectHeight(R) == 0) return;
  const TkoAliveGuard Alive(this);
  const TkoPoint Origin = ViewportOrigin();
  // The bounds are turned into the content's place inside the box: moved to the viewport origin
  // and back by the current offsets of enabled bars.
  MoveRect(R, Origin.X, Origin.Y);
  if (BarEnabled(HScrollBar_)) MoveRect(R, -HOffset_, 0);
  if (BarEnabled(VScrollBar_)) MoveRect(R, 0, -VOffset_);
  RealignContent(R);
  if (!Alive || !Viewport_) return;
  TkoVisualObject* Viewport = Viewport_.get();

  // The bars change their size and place at once, then the style re-lays the viewport once.
  auto* Frame = Viewport->GetParent() ? Viewport->GetParent()->AsVisualObject() : nullptr;
  // Holding the frame's realigning lets both bars change before it re-lays the viewport a single
  // time.
  if (Frame) Frame->DisableRealign();
  // Which bars the content needs is judged against the room the viewport has without the
  // bars that come and go: judged against the viewport as shown, bars once there would
  // stay for content that fits the box.
  TkoScrollBar* V = VScrollBar_.get();
  TkoScrollBar* H = HScrollBar_.get();
  // A bar counts only when AutoHide may take it away and it now takes room; with a 380 wide
  // viewport beside a visible 20 wide bar, RoomW is 400.
  const auto Room = [&](TkoScrollBar* Bar, float Thickness) {
    return Bar && AutoHide_ && ShowScrollBars_ && Bar->GetVisible() && Bar->GetAlign() != TkoAlign::maNone ? Thickness
                                                                                                           : 0.f;
  };
  const float RoomW = Viewport->GetWidth() + Room(V, V ? V->GetWidth() : 0);
  const float RoomH = Viewport->GetHeight() + Room(H, H ? H->GetHeight() : 0);
  bool NeedV = V && RoomH < RectHeight(R);
  bool NeedH = H && RoomW < RectWidth(R);
  // One bar can make the other needed by taking its room: RoomH 300 for content 350 high needs V,
  // and RoomW 400 minus 20 is 380, less than content 390 wide, so H is needed too.
  if (AutoHide_ && V && H) {
    if (NeedV && !NeedH) NeedH = RoomW - V->GetWidth() < RectWidth(R);
    if (NeedH && !NeedV) NeedV = RoomH - H->GetHeight() < RectHeight(R);
  }
  if (V) ShowBar(*V, NeedV);
  if (H) {
    ShowBar(*H, NeedH);
    // The horizontal bar's right padding leaves the corner under the vertical bar free.
    if (ShowScrollBars_ && BarEnabled(VScrollBar_)) H->GetPadding()->SetRight(VScrollBar_->GetWidth());
  }
  if (Frame) {
    Frame->EnableRealign();
    Frame->Realign();
  }
  if (!Alive || !Viewport_) return;
  Viewport = Viewport_.get();

  // The second pass judges each bar against the viewport as the style has now laid it out, and
  // sets the bars' ranges from it.
  if ((V = VScrollBar_.get())) {
    V->SetEnabled(Viewport->GetHeight() < RectHeight(R));
    if (AutoHide_) V->SetVisible(V->GetEnabled());
    if (ShowScrollBars_) {
      V->SetOpacity(1);
      V->SetHitTest(true);
      V->SetAlign(static_cast<TkoAlign>(V->GetTag()));
    } else {
      // Out of the box, where it takes no clicks.
      V->SetOpacity(0);
      V->SetAlign(TkoAlign::maNone);
      // Moved past the box's right edge as well as made transparent, so it takes no clicks.
      V->GetPosition()->SetX(GetWidth() + 100);
    }
    V->BringToFront();
    if (V->GetVisible()) {
      V->SetMax(RectHeight(R));
      V->SetViewportSize(Viewport->GetHeight());
      // One small change is a fifth of the viewport; the wheel scrolls by three of them a notch.
      V->SetSmallChange(V->GetViewportSize() / 5);
      // The stored offset is reapplied so a relayout keeps the scroll position; a hidden bar goes
      // back to 0.
      V->SetValue(VOffset_);
    } else {
      V->SetValue(0);
    }
    if (!Alive || !Viewport_) return;
  }
  if ((H = HScrollBar_.get())) {
    H->SetEnabled(Viewport->GetWidth() < RectWidth(R));
    H->GetPadding()->SetRight(0);
    if (AutoHide_) H->SetVisible(H->GetEnabled());
    if (ShowScrollBars_) {
      H->SetOpacity(1);
      H->SetAlign(static_cast<TkoAlign>(H->GetTag()));
      if (BarEnabled(VScrollBar_)) H->GetPadding()->SetRight(VScrollBar_->GetWidth());
    } else {
      H->SetOpacity(0);
      H->SetAlign(TkoAlign::maNone);
      H->GetPosition()->SetY(GetHeight() + 100);
    }
    H->BringToFront();
    if (H->GetVisible()) {
      H->SetMax(RectWidth(R));
      H->SetViewportSize(Viewport->GetWidth());
      H->SetSmallChange(H->GetViewportSize() / 5);
      // The value is taken from where the content was just placed relative to the viewport origin,
      // not from HOffset_ directly.
      H->SetValue(ViewportOrigin().X - (Content_ ? Content_->GetPosition()->GetX() : 0));
    } else {
      H->SetValue(0);
    }
  }
}

// --- scrolling by wheel and drag ---

TkoFloatAnimation* TkoScrollBox::EnsureAnimation(TkoWeakPtr<TkoFloatAnimation>& Animation, TkoScrollBar& Bar) {
  // One animation is made per slot and parented to its bar, easing out the bar's Value over 0.7
  // seconds from wherever it is; ApplyStyle drops it when the bar it sits on is replaced.
  if (!Animation) {
    auto* Made = new TkoFloatAnimation(this);
    Made->SetParent(&Bar);
    Made->SetAnimationType(TkoAnimationType::muAnimationOut);
    Made->SetInterpolation(TkoInterpolationType::muInterpolationQuadratic);
    Made->SetDuration(0.7f);
    Made->SetPropertyName("Value");
    Made->SetStartFromCurrent(true);
    Animation = Made;
  }
  return Animation.get();
}

// Stopping at the current value leaves the bar where the animation had carried it.
void TkoScrollBox::StopBarAnimation(TkoWeakPtr<TkoFloatAnimation>& Animation) {
  if (Animation && Animation->GetRunning()) Animation->StopAtCurrent();
}

// Stopping may free the animation, so it is guarded before its target is set and it is restarted.
void TkoScrollBox::AnimateTo(TkoWeakPtr<TkoFloatAnimation>& Animation, TkoScrollBar& Bar, float Target) {
  TkoFloatAnimation* Running = EnsureAnimation(Animation, Bar);
  const TkoAliveGuard Alive(Running);
  StopBarAnimation(Animation);
  if (!Alive) return;
  Running->SetStopValue(Target);
  Running->Start();
}

// Handlers of the base come first; the vertical bar is scrolled when it is shown, else the
// horizontal one.
void TkoScrollBox::MouseWheel(TkoShiftState Shift, int32_t WheelDelta, bool& Handled) {
  TkoControl::MouseWheel(Shift, WheelDelta, Handled);
  if (Handled || DisableMouseWheel_) return;
  const bool Vertical = BarShown(VScrollBar_);
  if (!Vertical && !BarShown(HScrollBar_)) return;
  TkoWeakPtr<TkoScrollBar>& Slot = Vertical ? VScrollBar_ : HScrollBar_;
  TkoScrollBar& Bar = *Slot.get();
  TkoWeakPtr<TkoFloatAnimation>& Animation = Vertical ? VAnimation_ : HAnimation_;
  // Notches spun quickly add up: one that comes while the scroll still runs goes on from
  // where that scroll is heading, kept within the range so turning back answers at once.
  const bool Running = Animated_ && Animation && Animation->GetRunning();
  const float From = Running ? Animation->GetStopValue() : Bar.GetValue();
  // A notch of 120 with a small change of 20 moves the target up by 60; a delta of -240 moves it
  // down by 120.
  float Target = From - 3 * Bar.GetSmallChange() * (static_cast<float>(WheelDelta) / 120);
  // The target stays between the bar's minimum and its maximum less the viewport size.
  Target = std::max(Bar.GetMin(), std::min(Target, Bar.GetMax() - Bar.GetViewportSize()));
  if (Animated_)
    AnimateTo(Animation, Bar, Target);
  else
    Bar.SetValue(Target);
  Handled = true;
}

// Only a left press with MouseTracking starts a drag, and it halts any scroll still animating.
void TkoScrollBox::MouseDown(TkoMouseButton Button, TkoShiftState Shift, float X, float Y) {
  const TkoAliveGuard Alive(this);
  TkoControl::MouseDown(Button, Shift, X, Y);
  if (!Alive || !MouseTracking_ || Button != TkoMouseButton::mbLeft) return;
  LastStep_ = {0, 0};
  LastMouse_ = {X, Y};
  Tracking_ = true;
  StopBarAnimation(HAnimation_);
  StopBarAnimation(VAnimation_);
}

// Dragging moves the content with the pointer: each bar's value changes by the opposite of the
// pointer's step on its axis, and that step is kept for a fling.
void TkoScrollBox::MouseMove(TkoShiftState Shift, float X, float Y, float Dx, float Dy) {
  const TkoAliveGuard Alive(this);
  TkoControl::MouseMove(Shift, X, Y, Dx, Dy);
  // A report of the pointer where it already was is no step (it would end a fling).
  if (!Alive || !Tracking_ || (X == LastMouse_.X && Y == LastMouse_.Y)) return;
  if (TkoScrollBar* V = VScrollBar_.get(); V && V->GetVisible()) {
    LastStep_.Y = Y - LastMouse_.Y;
    V->SetValue(V->GetValue() - LastStep_.Y);
    if (!Alive) return;
  }
  if (TkoScrollBar* H = HScrollBar_.get(); H && H->GetVisible()) {
    LastStep_.X = X - LastMouse_.X;
    H->SetValue(H->GetValue() - LastStep_.X);
    if (!Alive) return;
  }
  LastMouse_ = {X, Y};
}

// Releasing ends the drag; without animation, or when the last move had no step, the view stays
// where it is.
void TkoScrollBox::MouseUp(TkoMouseButton Button, TkoShiftState Shift, float X, float Y) {
  const TkoAliveGuard Alive(this);
  TkoControl::MouseUp(Button, Shift, X, Y);
  if (!Alive || !Tracking_) return;
  Tracking_ = false;
  if (!Animated_ || (LastStep_.X == 0 && LastStep_.Y == 0)) return;
  // A fling: the last movement continues sevenfold, slowing down.
  if (TkoScrollBar* V = VScrollBar_.get(); V && V->GetVisible())
    AnimateTo(VAnimation_, *V, V->GetValue() - 7 * LastStep_.Y);
  // A fling on the vertical bar may free the box, so it is checked before the horizontal one
  // starts.
  if (!Alive) return;
  if (TkoScrollBar* H = HScrollBar_.get(); H && H->GetVisible())
    AnimateTo(HAnimation_, *H, H->GetValue() - 7 * LastStep_.X);
}

// --- the vertical and framed kinds ---

const TkoClassInfo TkoVertScrollBox::ClassInfo =
    DefineClass<TkoVertScrollBox, TkoScrollBox>("TkoVertScrollBox", {ResourceDefault("scrollboxstyle")});

// The unframed vertical kind takes its look from the "scrollboxstyle" resource.
TkoVertScrollBox::TkoVertScrollBox(TkoComponent* Owner) : TkoScrollBox(Owner) { SetResource("scrollboxstyle"); }

// The bounds are cut to the viewport's width, so content never needs a horizontal bar and scrolls
// only vertically.
TkoRect TkoVertScrollBox::GetContentBounds() {
  TkoRect R = TkoScrollBox::GetContentBounds();
  if (TkoVisualObject* Viewport = GetViewport()) {
    R.Left = 0;
    R.Right = Viewport->GetWidth();
  }
  return R;
}

const TkoClassInfo TkoFramedVertScrollBox::ClassInfo = DefineClass<TkoFramedVertScrollBox, TkoVertScrollBox>(
    "TkoFramedVertScrollBox", {ResourceDefault("framedscrollboxstyle")});

// The same vertical scrolling, drawn with the framed style.
TkoFramedVertScrollBox::TkoFramedVertScrollBox(TkoComponent* Owner) : TkoVertScrollBox(Owner) {
  SetResource("framedscrollboxstyle");
}

// Adds no properties and no resource default of its own to the scroll box.
const TkoClassInfo TkoFramedScrollBox::ClassInfo =
    DefineClass<TkoFramedScrollBox, TkoScrollBox>("TkoFramedScrollBox", {});

}  // namespace ko
