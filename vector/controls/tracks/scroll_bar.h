// SPDX-License-Identifier: MIT
// TkoScrollBar: a frame that owns the value model (Value between Min and
// Max - ViewportSize) and mirrors it into the inner track of its style ("htrack" or
// "vtrack", the one of its orientation shown); drags and page clicks on that track, and
// the small-step buttons ("leftbutton"/"topbutton" down, "rightbutton"/"bottombutton"
// up), come back through SetValue.
#pragma once

#include "vector/controls/layouts/layout.h"
#include "vector/core/controls/control.h"

namespace ko {

class TkoScrollBar : public TkoControl {
 public:
  static const TkoClassInfo ClassInfo;
  const TkoClassInfo& GetClassInfo() const override { return ClassInfo; }

  explicit TkoScrollBar(TkoComponent* Owner);

  float GetValue() const { return Value_; }
  // When different: stored clamped to Max - ViewportSize, then to Min; the bound controls
  // and OnChange hear of it; realigns. NaN is ignored.
  void SetValue(float X);
  float GetMin() const { return Min_; }
  // Pulls Value up when it lies below.
  void SetMin(float X);
  float GetMax() const { return Max_; }
  // Below Min becomes Min + 0.001; Value and ViewportSize are pulled in.
  void SetMax(float X);
  float GetViewportSize() const { return ViewportSize_; }
  void SetViewportSize(float X);
  TkoOrientation GetOrientation() const { return Orientation_; }
  void SetOrientation(TkoOrientation X);
  float GetSmallChange() const { return SmallChange_; }
  void SetSmallChange(float X) { SmallChange_ = X; }
  const TkoNotifyEvent& GetOnChange() const { return OnChange_; }
  void SetOnChange(TkoNotifyEvent Value) { OnChange_ = std::move(Value); }

  void SmallDecrement(TkoPersistent* Sender = nullptr);
  void SmallIncrement(TkoPersistent* Sender = nullptr);
  // The inner track's value changed (a drag or a page click).
  void TrackChanged(TkoPersistent* Sender);

  TkoVariant GetData() override { return static_cast<double>(Value_); }
  void SetData(const TkoVariant& Value) override;
  void ApplyStyle() override;
  void Realign() override;

 private:
  void UpdateTrack();
  void UpdateButtons(const char* Name, bool Visible, void (TkoScrollBar::*Step)(TkoPersistent*));

  TkoNotifyEvent OnChange_;
  float Value_ = 0;
  float Min_ = 0;
  float Max_ = 100;
  float ViewportSize_ = 0;
  TkoOrientation Orientation_ = TkoOrientation::muHorizontal;
  float SmallChange_ = 1;
  bool InRealign_ = false;
};

class TkoHudScrollBar : public TkoScrollBar {
 public:
  static const TkoClassInfo ClassInfo;
  const TkoClassInfo& GetClassInfo() const override { return ClassInfo; }
  using TkoScrollBar::TkoScrollBar;
};

}  // namespace ko
