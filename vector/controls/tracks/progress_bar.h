// SPDX-License-Identifier: MIT
// TkoProgressBar: shows Value between Min and Max by sizing the indicator part of its
// style ("hindicator" inside "htrack", or "vindicator" inside "vtrack" when vertical); the
// indicator's "IsVisible" animations run the style's moving highlight.
#pragma once

#include "vector/controls/layouts/layout.h"
#include "vector/core/controls/control.h"

namespace ko {

class TkoProgressBar : public TkoControl {
 public:
  static const TkoClassInfo ClassInfo;
  const TkoClassInfo& GetClassInfo() const override { return ClassInfo; }

  explicit TkoProgressBar(TkoComponent* Owner);

  float GetValue() const { return Value_; }
  // A changed value realigns the indicator.
  void SetValue(float X);
  float GetMin() const { return Min_; }
  // Min, Max and Orientation show at the next realignment or style application.
  void SetMin(float X) { Min_ = X; }
  float GetMax() const { return Max_; }
  void SetMax(float X) { Max_ = X; }
  TkoOrientation GetOrientation() const { return Orientation_; }
  void SetOrientation(TkoOrientation X) { Orientation_ = X; }

  TkoVariant GetData() override { return static_cast<double>(Value_); }
  void SetData(const TkoVariant& Value) override;
  void ApplyStyle() override;
  void Realign() override;

 private:
  float Min_ = 0;
  float Value_ = 0;
  float Max_ = 100;
  TkoOrientation Orientation_ = TkoOrientation::muHorizontal;
  bool InRealign_ = false;
};

}  // namespace ko
