// SPDX-License-Identifier: MIT
#include "vector/controls/indicators/ani_indicator.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "vector/core/animation/float_animation.h"
#include "vector/core/base/geometry.h"
#include "vector/core/values/brush.h"
#include "vector/core/values/canvas.h"

namespace ko {

namespace {
constexpr TkoColor MarkColor = 0xFFBABABA;
constexpr TkoColor HighlightColor = 0xFF000000;
}  // namespace

const TkoClassInfo TkoAniIndicator::ClassInfo = DefineClass<TkoAniIndicator, TkoControl>(
    "TkoAniIndicator",
    {
        Redeclared(BoolProp("Enabled", &TkoAniIndicator::GetEnabled, &TkoAniIndicator::SetEnabled,
                            std::optional<bool>())),
        EnumProp("Style", &TkoAniIndicator::GetStyle, &TkoAniIndicator::SetStyle,
                 std::optional<TkoAniIndicatorStyle>()),
    });

TkoAniIndicator::TkoAniIndicator(TkoComponent* Owner) : TkoControl(Owner) {
  // The rotor fills the indicator and is neither hit-testable nor locked. Locked objects get no
  // design frame and are skipped as splitter targets.
  Rotor_ = new TkoVisualObject(this);
  Rotor_->SetParent(this);
  Rotor_->SetAlign(TkoAlign::maContents);
  Rotor_->SetHitTest(false);
  Rotor_->SetLocked(true);
  // The animation drives the rotor's RotateAngle from 0 to 360 over 10 seconds and loops. It is
  // parented to the rotor, so it animates that object.
  RotorAnimation_ = new TkoFloatAnimation(this);
  RotorAnimation_->SetParent(Rotor_);
  RotorAnimation_->SetStartValue(0);
  RotorAnimation_->SetStopValue(360);
  RotorAnimation_->SetDuration(10);
  RotorAnimation_->SetLoop(true);
  RotorAnimation_->SetPropertyName("RotateAngle");
  Rotor_->SetStored(false);
}

void TkoAniIndicator::SetEnabled(bool Value) {
  // This compares against the indicator's own Running_, not the inherited Enabled state.
  if (Value == Running_) return;
  Running_ = Value;
  if (Running_) {
    StartRotor();
  } else {
    // Stopping leaves the rotor wherever it is; the repaint is what removes the highlight, since
    // Paint draws it only while Running_.
    RotorAnimation_->Stop();
    Repaint();
  }
}

void TkoAniIndicator::StartRotor() {
  // Outside a scene an animation would finish at once and stay immediate ever after: the
  // rotor waits for the first paint, which happens in a scene.
  if (!GetScene() || RotorAnimation_->GetRunning()) return;
  // The duration is reset to 10 before every start.
  RotorAnimation_->SetDuration(10);
  RotorAnimation_->Start();
}

void TkoAniIndicator::SetStyle(TkoAniIndicatorStyle Value) {
  if (Value == Style_) return;
  Style_ = Value;
  Repaint();
}

void TkoAniIndicator::Paint() {
  TkoCanvas* Canvas = GetCanvas();
  if (!Canvas) return;
  // This is where an indicator enabled outside a scene finally starts: its first paint.
  if (Running_) StartRotor();
  const float W = GetWidth(), H = GetHeight();
  const float R = std::min(W, H) / 2;
  // A zero or negative size draws nothing.
  if (R <= 0) return;
  // The mark size and ring radius scale with R. For R = 15, Mark ≈ 4.05 and Ring ≈ 10.95. Lines
  // run from Ring/2 out to Ring; dots of radius Mark sit on the ring.
  const float Mark = R / 3.7f;
  const float Ring = R - Mark;
  const bool Lines = Style_ == TkoAniIndicatorStyle::muAniIndicatorLine;
  const int Count = Lines ? 12 : 8;
  const float Opacity = GetAbsoluteOpacity();
  // The rotor angle is truncated to whole degrees before the phase is worked out.
  const int Turn = static_cast<int>(std::trunc(Rotor_->GetRotateAngle()));

  if (Lines) {
    Canvas->GetStroke()->SetStyle(TkoBrushStyle::muBrushSolid);
    Canvas->SetStrokeThickness(Mark / 2);
  } else {
    Canvas->GetStroke()->SetStyle(TkoBrushStyle::muBrushNone);
    Canvas->GetFill()->SetStyle(TkoBrushStyle::muBrushSolid);
  }
  const auto DrawMark = [&](int I, TkoColor Color, float MarkOpacity) {
    float Sin, Cos;
    // The integer division spaces the marks evenly: 30° apart for 12 lines, 45° apart for 8 dots.
    SinCosSingle(DegToRad(static_cast<float>(I * 360 / Count)), Sin, Cos);
    const float Cx = W / 2 + Cos * Ring, Cy = H / 2 + Sin * Ring;
    if (Lines) {
      Canvas->GetStroke()->SetSolidColor(Color);
      Canvas->DrawLine({W / 2 + Cos * Ring / 2, H / 2 + Sin * Ring / 2}, {Cx, Cy}, MarkOpacity);
    } else {
      Canvas->GetFill()->SetSolidColor(Color);
      Canvas->FillEllipse({Cx - Mark, Cy - Mark, Cx + Mark, Cy + Mark}, MarkOpacity);
    }
  };
  for (int I = 0; I < Count; ++I) {
    DrawMark(I, MarkColor, Opacity);
    if (!Running_) continue;
    // The mark's phase behind the running highlight: the darkest mark is the one the
    // rotor's angle has just reached, the ones behind it fade.
    const int K = I * 30 / Count;
    const int Phase = ((Turn - K + 30) % 30 + 30) % 30;
    DrawMark(I, HighlightColor, (1 - Phase / 30.0f) * Opacity);
  }
}

}  // namespace ko
