// SPDX-License-Identifier: MIT
// The scrolling container: TkoScrollBox holds the user's children in a TkoScrollContent
// and shows it through the viewport of its style (the part "content"), with the scroll
// bars "vscrollbar" and "hscrollbar" and the size grip "sizegrip". Each realign measures
// the children, places the content under the viewport and feeds the bars range, page and
// value; moving a bar moves the content. The wheel and, with MouseTracking, a left-button
// drag scroll it, through a decelerating animation when Animated. List boxes, the tree
// view, the memo and the image viewer derive from it.
#pragma once

#include <cstdint>

#include "vector/core/controls/control.h"

namespace ko {

class TkoFloatAnimation;
class TkoScrollBar;
class TkoScrollBox;

// The scroll box's own child that holds the user's children; its children are clipped to
// the part of it seen through the viewport, and only that part takes the mouse.
class TkoScrollContent : public TkoContent {
 public:
  static const TkoClassInfo ClassInfo;
  const TkoClassInfo& GetClassInfo() const override { return ClassInfo; }

  explicit TkoScrollContent(TkoComponent* Owner);

  // In a scroll box with a viewport: the viewport's local rect moved by the values of the
  // enabled bars (the window onto the content, in the content's space).
  TkoRect GetClipRect() override;
  // Only the seen window: children scrolled under the bars or out of view take no clicks.
  bool PointInObject(float X, float Y) override;
  // The child on its way out, which the box no longer measures; nullptr otherwise.
  TkoObject* GetLeavingChild() const { return Leaving_; }
  // The box says which children the seen window shows (ContentChildrenInView) and which
  // a style pass reaches (ContentChildrenToStyle): a long list touches only those.
  TChildRange ChildrenToPaint() override;
  void ApplyResource() override;

 protected:
  // The box measures the children again whenever one changes its size, comes or goes.
  bool RealignsOnChildResize() const override { return true; }
  void ChildAdded(TkoObject* Child) override;
  void ChildRemoving(TkoObject* Child) override;

 private:
  TkoScrollBox* Box() const;

  TkoObject* Leaving_ = nullptr;
};

class TkoScrollBox : public TkoControl {
 public:
  static const TkoClassInfo ClassInfo;
  const TkoClassInfo& GetClassInfo() const override { return ClassInfo; }

  explicit TkoScrollBox(TkoComponent* Owner);
  ~TkoScrollBox() override;

  // --- published ---
  bool GetAutoHide() const { return AutoHide_; }
  void SetAutoHide(bool Value) { AutoHide_ = Value; }
  bool GetDisableMouseWheel() const { return DisableMouseWheel_; }
  void SetDisableMouseWheel(bool Value) { DisableMouseWheel_ = Value; }
  bool GetAnimated() const { return Animated_; }
  void SetAnimated(bool Value) { Animated_ = Value; }
  bool GetShowScrollBars() const { return ShowScrollBars_; }
  // When different: stores and realigns.
  void SetShowScrollBars(bool Value);
  bool GetShowSizeGrip() const { return ShowSizeGrip_; }
  // When different: stores and applies the style's parts again.
  void SetShowSizeGrip(bool Value);
  bool GetMouseTracking() const { return MouseTracking_; }
  void SetMouseTracking(bool Value) { MouseTracking_ = Value; }

  // --- state ---
  TkoScrollContent* GetContent() const { return Content_.get(); }
  TkoScrollBar* GetHScrollBar() const { return HScrollBar_.get(); }
  TkoScrollBar* GetVScrollBar() const { return VScrollBar_.get(); }
  TkoVisualObject* GetViewport() const { return Viewport_.get(); }
  // The bars' values as last applied to the content.
  float GetHScrollOffset() const { return HOffset_; }
  float GetVScrollOffset() const { return VOffset_; }
  int32_t GetUpdateCount() const { return UpdateCount_; }
  // The running (or last) scroll animations; nullptr until the first animated scroll.
  TkoFloatAnimation* GetHScrollAnimation() const { return HAnimation_.get(); }
  TkoFloatAnimation* GetVScrollAnimation() const { return VAnimation_.get(); }

  // The last step of the content drag: (0, 0) after a click that did not move.
  TkoPoint GetLastStep() const { return LastStep_; }

  // Each visible bar to the middle of its range (the image viewer centres its picture).
  void CenterScroll();

  // --- virtual operations the box introduces ---
  // The horizontal bar moved: the content follows (when the bar is visible).
  virtual void HScrollChange(TkoPersistent* Sender);
  virtual void VScrollChange(TkoPersistent* Sender);
  // The viewport's rect at the origin united with the parented rects of the content's
  // visible children; (0, 0, Width, Height) without content or viewport.
  virtual TkoRect GetContentBounds();
  // Bound to the content's OnPaint; does nothing.
  virtual void Reserved(TkoPersistent* Sender, TkoCanvas* Canvas, const TkoRect& Rect);
  // Gives the content the bounds R (in the box's space).
  virtual void RealignContent(const TkoRect& R);
  // Pairs nest; while any is open neither alignment nor the layout pass runs.
  virtual void BeginUpdate();
  // Closes one BeginUpdate; the last realigns. One without a BeginUpdate does nothing.
  virtual void EndUpdate();
  // A child joined the content (it is its last child now), or is about to leave it: the
  // box measures again (a visual child's).
  virtual void ContentChildAdded(TkoObject* Child);
  virtual void ContentChildRemoving(TkoObject* Child);
  // The content's children that may lie in the seen window, by index; all of them here.
  virtual TkoVisualObject::TChildRange ContentChildrenInView();
  // The content's children a style pass (ApplyResource) reaches; all of them here.
  virtual TkoVisualObject::TChildRange ContentChildrenToStyle();

  // --- overrides ---
  void Loaded() override;
  // The content and the style copy join the box; everything else joins the content.
  void AddObject(TkoObject* Child) override;
  void MouseDown(TkoMouseButton Button, TkoShiftState Shift, float X, float Y) override;
  void MouseMove(TkoShiftState Shift, float X, float Y, float Dx, float Dy) override;
  void MouseUp(TkoMouseButton Button, TkoShiftState Shift, float X, float Y) override;
  void MouseWheel(TkoShiftState Shift, int32_t WheelDelta, bool& Handled) override;
  void Realign() override;
  void ApplyStyle() override;
  void FreeStyle() override;

 protected:
  // The viewport's top-left corner in the box's space.
  TkoPoint ViewportOrigin() const;

 private:
  // Measures, places the content and sets the bars up.
  void UpdateScrollBars();
  // Hides, shows and aligns a bar for the first half of the layout pass.
  void ShowBar(TkoScrollBar& Bar, bool Needed);
  TkoFloatAnimation* EnsureAnimation(TkoWeakPtr<TkoFloatAnimation>& Animation, TkoScrollBar& Bar);
  // Stops a running animation of Bar where it is and starts it towards Target.
  void AnimateTo(TkoWeakPtr<TkoFloatAnimation>& Animation, TkoScrollBar& Bar, float Target);
  void StopBarAnimation(TkoWeakPtr<TkoFloatAnimation>& Animation);
  bool BarShown(const TkoWeakPtr<TkoScrollBar>& Bar) const;
  bool BarEnabled(const TkoWeakPtr<TkoScrollBar>& Bar) const;

  bool AutoHide_ = true;
  bool DisableMouseWheel_ = false;
  bool Animated_ = true;
  bool ShowScrollBars_ = true;
  bool ShowSizeGrip_ = false;
  bool MouseTracking_ = false;
  bool Tracking_ = false;
  bool InLayout_ = false;  // the realigning guard of the layout pass
  TkoWeakPtr<TkoFloatAnimation> HAnimation_;
  TkoWeakPtr<TkoFloatAnimation> VAnimation_;
  float HOffset_ = 0;
  float VOffset_ = 0;
  int32_t UpdateCount_ = 0;
  TkoWeakPtr<TkoScrollContent> Content_;  // a child, owned through the tree
  TkoWeakPtr<TkoScrollBar> HScrollBar_;   // parts of the applied style
  TkoWeakPtr<TkoScrollBar> VScrollBar_;
  TkoWeakPtr<TkoVisualObject> Viewport_;
  TkoPoint LastStep_{};
  TkoPoint LastMouse_{};
};

// The content is as wide as the viewport: children are laid out down a single column.
class TkoVertScrollBox : public TkoScrollBox {
 public:
  static const TkoClassInfo ClassInfo;
  const TkoClassInfo& GetClassInfo() const override { return ClassInfo; }
  explicit TkoVertScrollBox(TkoComponent* Owner);
  TkoRect GetContentBounds() override;
};

class TkoFramedVertScrollBox : public TkoVertScrollBox {
 public:
  static const TkoClassInfo ClassInfo;
  const TkoClassInfo& GetClassInfo() const override { return ClassInfo; }
  explicit TkoFramedVertScrollBox(TkoComponent* Owner);
};

// Found by its class name: "framedscrollboxstyle".
class TkoFramedScrollBox : public TkoScrollBox {
 public:
  static const TkoClassInfo ClassInfo;
  const TkoClassInfo& GetClassInfo() const override { return ClassInfo; }
  using TkoScrollBox::TkoScrollBox;
};

}  // namespace ko
