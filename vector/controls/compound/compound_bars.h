// SPDX-License-Identifier: MIT
// The compound rows whose value a label on the right shows:
//   TkoCompoundTrackBar  a track bar; the label shows the value as the track snaps it, whole
//                        for a whole Frequency, else with DecimalDigits decimals in the
//                        user's decimal separator, followed by Suffix
//   TkoCompoundAngleBar  an angle knob; the label shows the whole degrees, truncated, and "°"
// The label follows every change of the value, however it came (set, clicked, keyed,
// dragged, held back from OnChange during a drag with Tracking off).
#pragma once

#include <cstdint>
#include <string>

#include "vector/controls/compound/compound_control.h"

namespace ko {

class TkoAngleButton;
class TkoTrackBar;
class TkoValueLabel;

class TkoCompoundTrackBar : public TkoCompoundControl {
 public:
  static const TkoClassInfo ClassInfo;
  const TkoClassInfo& GetClassInfo() const override { return ClassInfo; }

  explicit TkoCompoundTrackBar(TkoComponent* Owner);

  TkoTrackBar* GetTrackBar() const { return TrackBar_.get(); }
  TkoValueLabel* GetValueLabel() const { return ValueLabel_.get(); }
  int32_t GetDecimalDigits() const { return DecimalDigits_; }
  // Kept within 0 .. MaxFixedDigits; a change shows at once.
  void SetDecimalDigits(int32_t Value);
  const std::u16string& GetSuffix() const { return Suffix_; }
  void SetSuffix(const std::u16string& Value);
  float GetValue() const;
  // The track bar's Value, snapped and clamped there.
  void SetValue(float Value);

  void Loaded() override;

 private:
  void ShowValue(TkoPersistent* Sender = nullptr);

  TkoWeakPtr<TkoTrackBar> TrackBar_;  // parts: children, owned through the tree
  TkoWeakPtr<TkoValueLabel> ValueLabel_;
  int32_t DecimalDigits_ = 2;
  std::u16string Suffix_;
};

class TkoCompoundAngleBar : public TkoCompoundControl {
 public:
  static const TkoClassInfo ClassInfo;
  const TkoClassInfo& GetClassInfo() const override { return ClassInfo; }

  explicit TkoCompoundAngleBar(TkoComponent* Owner);

  TkoAngleButton* GetAngleButton() const { return AngleButton_.get(); }
  TkoValueLabel* GetValueLabel() const { return ValueLabel_.get(); }
  float GetValue() const;
  // The knob's Value, snapped there.
  void SetValue(float Value);

  void Loaded() override;

 private:
  void ShowValue(TkoPersistent* Sender = nullptr);

  TkoWeakPtr<TkoAngleButton> AngleButton_;
  TkoWeakPtr<TkoValueLabel> ValueLabel_;
};

}  // namespace ko
