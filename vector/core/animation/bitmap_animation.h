// SPDX-License-Identifier: MIT
// TkoBitmapAnimation: cross-fades a bitmap property of its parent from the start picture
// to the stop picture, drawing the stop picture over the start one with the progress as
// opacity. It owns the two pictures and the blend of the last step; it finds its target
// by PropertyName at its first step. Styles stream it.
#pragma once

#include <string>

#include "vector/core/animation/property_animation.h"
#include "vector/core/values/bitmap.h"

namespace ko {

class TkoBitmapAnimation : public TkoPropertyAnimation {
 public:
  static const TkoClassInfo ClassInfo;
  const TkoClassInfo& GetClassInfo() const override { return ClassInfo; }

  explicit TkoBitmapAnimation(TkoComponent* Owner);
  ~TkoBitmapAnimation() override;

  // 1 x 1 until given a picture.
  TkoBitmap* GetStartValue() const { return StartValue_.get(); }
  TkoBitmap* GetStopValue() const { return StopValue_.get(); }
  // The blend of the last step, which the target copies.
  TkoBitmap* GetCurrentValue() const { return CurrentValue_.get(); }
  // Each copies Value into the owned bitmap.
  void SetStartValue(const TkoBitmap* Value);
  void SetStopValue(const TkoBitmap* Value);

 protected:
  void ProcessAnimation() override;

 private:
  TkoOwned<TkoBitmap> StartValue_;
  TkoOwned<TkoBitmap> StopValue_;
  TkoOwned<TkoBitmap> CurrentValue_;
};

}  // namespace ko
