// SPDX-License-Identifier: MIT
#include "vector/core/animation/bitmap_animation.h"

#include "vector/core/values/canvas.h"
#include "vector/core/base/errors.h"

namespace ko {

const TkoClassInfo TkoBitmapAnimation::ClassInfo = DefineClass<TkoBitmapAnimation, TkoAnimation>(
    "TkoBitmapAnimation",
    {
        ObjectProp("StartValue", &TkoBitmapAnimation::GetStartValue),
        ObjectProp("StopValue", &TkoBitmapAnimation::GetStopValue),
        StringProp("PropertyName", &TkoBitmapAnimation::GetPropertyName, &TkoBitmapAnimation::SetPropertyName),
    });

TkoBitmapAnimation::TkoBitmapAnimation(TkoComponent* Owner)
    : TkoAnimation(Owner),
      StartValue_(new TkoBitmap(1, 1)),
      StopValue_(new TkoBitmap(1, 1)),
      CurrentValue_(new TkoBitmap(1, 1)) {}

TkoBitmapAnimation::~TkoBitmapAnimation() = default;

void TkoBitmapAnimation::SetStartValue(const TkoBitmap* Value) {
  if (Value) StartValue_->Assign(*Value);
}

void TkoBitmapAnimation::SetStopValue(const TkoBitmap* Value) {
  if (Value) StopValue_->Assign(*Value);
}

void TkoBitmapAnimation::ProcessAnimation() {
  Target_.Resolve(GetParent(), PropertyName_);
  TkoPersistent* Target = Target_.ReadObject();
  if (!Target) return;
  CurrentValue_->Assign(*StartValue_);
  // Without a drawing back end the blend is the start picture.
  if (TkoCanvas* Canvas = CurrentValue_->GetCanvas()) {
    const TkoRect Source{0, 0, static_cast<float>(StopValue_->GetWidth()), static_cast<float>(StopValue_->GetHeight())};
    const TkoRect Destination{0, 0, static_cast<float>(CurrentValue_->GetWidth()),
                              static_cast<float>(CurrentValue_->GetHeight())};
    Canvas->DrawBitmap(*StopValue_, Source, Destination, NormalizedTime(), false);
  }
  try {
    Target->Assign(*CurrentValue_);
  } catch (const EConvertError&) {
    // A property that holds no picture is left as it is; the animation runs on.
  }
}

}  // namespace ko
