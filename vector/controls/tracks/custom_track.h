// SPDX-License-Identifier: MIT
// The range controls' value model: TkoCustomTrack keeps Value between Min and
// Max - ViewportSize, snaps it to Frequency, and places the draggable TkoThumb that its
// style holds as the part "thumb". TkoTrack (a plain track, also the inner part of a
// scroll bar) and TkoTrackBar (a focusable slider) publish it; clicks beside the thumb
// jump or page, keys step. While the thumb is dragged OnTracking fires; with Tracking off
// OnChange and the bound controls hear of the new value once, at the release.
#pragma once

#include "vector/controls/layouts/layout.h"
#include "vector/core/controls/control.h"

namespace ko {

class TkoThumb;

// X snapped to the nearest multiple of Step (halves to even); X itself when Step is 0.
float SnapToFrequency(float X, float Step);

class TkoCustomTrack : public TkoControl {
 public:
  static const TkoClassInfo ClassInfo;
  const TkoClassInfo& GetClassInfo() const override { return ClassInfo; }

  explicit TkoCustomTrack(TkoComponent* Owner);

  float GetValue() const { return Value_; }
  // Snaps to Frequency; when that differs from Value: stores it clamped to
  // Max - ViewportSize and then to Min, fires OnTracking while the thumb is dragged, tells
  // the bound controls and fires OnChange (held back during a drag with Tracking off),
  // then realigns. NaN is ignored.
  void SetValue(float X);
  float GetMin() const { return Min_; }
  float GetMax() const { return Max_; }
  float GetViewportSize() const { return ViewportSize_; }
  // Clamped to 0 .. Max - Min; a Value beyond Max - ViewportSize follows through SetValue.
  void SetViewportSize(float X);
  TkoOrientation GetOrientation() const { return Orientation_; }
  void SetOrientation(TkoOrientation X);
  bool GetTracking() const { return Tracking_; }
  void SetTracking(bool X) { Tracking_ = X; }
  float GetFrequency() const { return Frequency_; }
  void SetFrequency(float X);
  const TkoNotifyEvent& GetOnChange() const { return OnChange_; }
  void SetOnChange(TkoNotifyEvent Value) { OnChange_ = std::move(Value); }
  // Fires while the thumb is dragged, on every value change.
  TkoNotifyEvent OnTracking;
  // Fires after every change of Value, however it came (set, clicked, keyed, dragged with
  // or without Tracking, pulled in by Max), and after a new Frequency, before OnTracking
  // and OnChange: what shows the value (the compound track bar's label) follows it.
  TkoNotifyEvent OnValueChanged;

  // Max below Min becomes Min + 0.001; ViewportSize and Value are pulled in (no events).
  virtual void SetMax(float X);
  // Neither Max nor Value follows.
  virtual void SetMin(float X);

  // The style part "thumb" when it is a thumb (linked to this track); nullptr otherwise.
  TkoThumb* GetThumb();
  bool IsThumbPressed();
  // The thumb's place in local coordinates: ViewportSize long on the value (at least 12,
  // then centred), kept inside the track, inset by the thumb's parent's Margins and the
  // thumb's Padding.
  TkoRect GetThumbRect();
  // Takes a range and value as they are, without events (a scroll bar mirrors its own).
  void SetRangeQuietly(float Min, float Max, float Value);

  TkoVariant GetData() override { return static_cast<double>(Value_); }
  // A method reference text becomes OnChange; a number (or its text) the Value; anything
  // else changes nothing.
  void SetData(const TkoVariant& Value) override;
  void ApplyStyle() override;
  // Left press beside the thumb: jumps there, or pages by ViewportSize towards it.
  void MouseDown(TkoMouseButton Button, TkoShiftState Shift, float X, float Y) override;
  // End, Home, Left/Up, Right/Down: to Max, to Min, one step (Frequency, or 1) down or up;
  // the key is consumed.
  void KeyDown(uint16_t& Key, char16_t& KeyChar, TkoShiftState Shift) override;
  void Realign() override;

 private:
  friend class TkoThumb;
  // The thumb was released after a drag that started at ValueAtPress: with Tracking off
  // the held-back change is reported once, when the value moved.
  void ThumbReleased(float ValueAtPress);
  // The track's length along its axis.
  float AxisLength() const;

  TkoNotifyEvent OnChange_;
  float Value_ = 0;
  float Min_ = 0;
  float Max_ = 100;
  float ViewportSize_ = 0;
  TkoOrientation Orientation_ = TkoOrientation::muHorizontal;
  bool Tracking_ = true;
  float Frequency_ = 0;
};

class TkoTrack : public TkoCustomTrack {
 public:
  static const TkoClassInfo ClassInfo;
  const TkoClassInfo& GetClassInfo() const override { return ClassInfo; }
  using TkoCustomTrack::TkoCustomTrack;
};

class TkoTrackBar : public TkoCustomTrack {
 public:
  static const TkoClassInfo ClassInfo;
  const TkoClassInfo& GetClassInfo() const override { return ClassInfo; }
  explicit TkoTrackBar(TkoComponent* Owner);
};

class TkoHudTrack : public TkoTrack {
 public:
  static const TkoClassInfo ClassInfo;
  const TkoClassInfo& GetClassInfo() const override { return ClassInfo; }
  using TkoTrack::TkoTrack;
};

class TkoHudTrackBar : public TkoTrackBar {
 public:
  static const TkoClassInfo ClassInfo;
  const TkoClassInfo& GetClassInfo() const override { return ClassInfo; }
  using TkoTrackBar::TkoTrackBar;
};

// The draggable part of a track's style. It captures the mouse while pressed and moves
// the track's value with the pointer; the track gets the focus.
class TkoThumb : public TkoControl {
 public:
  static const TkoClassInfo ClassInfo;
  const TkoClassInfo& GetClassInfo() const override { return ClassInfo; }

  explicit TkoThumb(TkoComponent* Owner);

  TkoCustomTrack* GetTrack() const { return Track_.get(); }
  void SetTrack(TkoCustomTrack* Value) { Track_ = Value; }
  bool GetIsPressed() const { return Pressed_; }

  void MouseDown(TkoMouseButton Button, TkoShiftState Shift, float X, float Y) override;
  void MouseMove(TkoShiftState Shift, float X, float Y, float Dx, float Dy) override;
  void MouseUp(TkoMouseButton Button, TkoShiftState Shift, float X, float Y) override;

 private:
  TkoWeakPtr<TkoCustomTrack> Track_;
  TkoPoint PressPoint_{};
  float ValueAtPress_ = 0;
  bool Pressed_ = false;
};

}  // namespace ko
