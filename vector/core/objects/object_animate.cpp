// SPDX-License-Identifier: MIT
// TkoObject::AnimateFloat and AnimateFloatWait: run-time float animations of an object.
#include "vector/core/animation/float_animation.h"
#include "vector/core/objects/object.h"

namespace ko {
namespace {

TkoFloatAnimation* MakeFloatAnimation(TkoObject& Object, const std::string& PropertyName, float NewValue,
                                      float Duration, TkoAnimationType AnimationType,
                                      TkoInterpolationType Interpolation) {
  auto* Animation = new TkoFloatAnimation(&Object);
  Animation->SetParent(&Object);
  Animation->SetAnimationType(AnimationType);
  Animation->SetInterpolation(Interpolation);
  Animation->SetDuration(Duration);
  Animation->SetPropertyName(PropertyName);
  Animation->SetStartFromCurrent(true);
  Animation->SetStopValue(NewValue);
  return Animation;
}

}  // namespace

void TkoObject::AnimateFloat(const std::string& PropertyName, float NewValue, float Duration,
                             TkoAnimationType AnimationType, TkoInterpolationType Interpolation) {
  TkoFloatAnimation* Animation =
      MakeFloatAnimation(*this, PropertyName, NewValue, Duration, AnimationType, Interpolation);
  // The finished animation frees itself (possibly inside Start, for an immediate one):
  // nothing here touches it after Start.
  Animation->SetOnFinish(TkoNotifyEvent([](TkoPersistent* Sender) { Free(Sender); }));
  Animation->Start();
}

void TkoObject::AnimateFloatWait(const std::string& PropertyName, float NewValue, float Duration,
                                 TkoAnimationType AnimationType, TkoInterpolationType Interpolation) {
  TkoFloatAnimation* Animation =
      MakeFloatAnimation(*this, PropertyName, NewValue, Duration, AnimationType, Interpolation);
  const TkoWeakPtr<TkoFloatAnimation> Alive(Animation);
  Animation->Start();
  // While waiting, handlers may free the animation or this whole object (and the
  // animation with it): only the weak reference is touched afterwards.
  if (Alive) Alive->WaitUntilStopped();
  Free(Alive.get());
}

}  // namespace ko
