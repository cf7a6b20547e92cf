// SPDX-License-Identifier: MIT
#include "vector/core/animation/bitmap_animation.h"

#include "vector/core/base/errors.h"
#include "vector/core/values/canvas.h"

namespace ko {

// StartValue and StopValue are published with getters only; the held bitmaps are changed in place,
// and SetStartValue and SetStopValue copy into them.
const TkoClassInfo TkoBitmapAnimation::ClassInfo = DefineClass<TkoBitmapAnimation, TkoAnimation>(
    "TkoBitmapAnimation",
    {
        ObjectProp("StartValue", &TkoBitmapAnimation::GetStartValue),
        ObjectProp("StopValue", &TkoBitmapAnimation::GetStopValue),
        StringProp("PropertyName", &TkoBitmapAnimation::GetPropertyName, &TkoBitmapAnimation::SetPropertyName),
    });

// The animation owns all three bitmaps, each 1x1 at first, so Assign and the canvas calls always
// have an object to work on.
TkoBitmapAnimation::TkoBitmapAnimation(TkoComponent* Owner)
    : TkoPropertyAnimation(Owner),
      StartValue_(new TkoBitmap(1, 1)),
      StopValue_(new TkoBitmap(1, 1)),
      CurrentValue_(new TkoBitmap(1, 1)) {}

TkoBitmapAnimation::~TkoBitmapAnimation() = default;

void TkoBitmapAnimation::SetStartValue(const TkoBitmap* Value) {
  // A null argument is ignored; the picture is copied, never the pointer.
  if (Value) StartValue_->Assign(*Value);
}

void TkoBitmapAnimation::SetStopValue(const TkoBitmap* Value) {
  if (Value) StopValue_->Assign(*Value);
}

void TkoBitmapAnimation::ProcessAnimation() {
  // Resolving on every step is cheap: it does nothing once a live target is held.
  ResolveTarget();
  TkoPersistent* Driven = Target().ReadObject();
  if (!Driven) return;
  // Each step rebuilds from the start picture, so progress never accumulates across steps.
  CurrentValue_->Assign(*StartValue_);
  // Without a drawing back end the blend is the start picture.
  if (TkoCanvas* Canvas = CurrentValue_->GetCanvas()) {
    const TkoRect Source{0, 0, static_cast<float>(StopValue_->GetWidth()), static_cast<float>(StopValue_->GetHeight())};
    const TkoRect Destination{0, 0, static_cast<float>(CurrentValue_->GetWidth()),
                              static_cast<float>(CurrentValue_->GetHeight())};
    // The whole stop picture is scaled onto the whole current picture, with the eased progress as
    // the draw's fourth argument.
    Canvas->DrawBitmap(*StopValue_, Source, Destination, NormalizedTime(), false);
  }
  try {
    Driven->Assign(*CurrentValue_);
  } catch (const EConvertError&) {
    // A property that holds no picture is left as it is; the animation runs on.
  }
}

}  // namespace ko
