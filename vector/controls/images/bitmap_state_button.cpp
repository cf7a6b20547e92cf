// SPDX-License-Identifier: MIT
#include "vector/controls/images/bitmap_state_button.h"

#include "vector/controls/control_props_p.h"
#include "vector/core/base/geometry.h"
#include "vector/core/values/bitmap.h"
#include "vector/core/values/canvas.h"

namespace ko {

// The three pictures have getters only: they are changed in place, never replaced. The default
// size of 64 matches the constructor.
const TkoClassInfo TkoBitmapStateButton::ClassInfo = DefineClass<TkoBitmapStateButton, TkoCustomButton>(
    "TkoBitmapStateButton",
    {
        ObjectProp("Bitmap", &TkoBitmapStateButton::GetBitmap),
        ObjectProp("BitmapHot", &TkoBitmapStateButton::GetBitmapHot),
        ObjectProp("BitmapDown", &TkoBitmapStateButton::GetBitmapDown),
        WidthDefault(64),
        HeightDefault(64),
    });

TkoBitmapStateButton::TkoBitmapStateButton(TkoComponent* Owner)
    : TkoCustomButton(Owner), Bitmap_(new TkoBitmap(1, 1)), BitmapDown_(new TkoBitmap(1, 1)),
      BitmapHot_(new TkoBitmap(1, 1)) {
  // Any of the three may be the one shown.
  for (TkoBitmap* B : {Bitmap_.get(), BitmapDown_.get(), BitmapHot_.get()})
    B->SetOnChange(TkoNotifyEvent::Bind<&TkoBitmapStateButton::BitmapChanged>(this));
  SetWidth(64);
  SetHeight(64);
}

TkoBitmapStateButton::~TkoBitmapStateButton() = default;

void TkoBitmapStateButton::BitmapChanged(TkoPersistent*) { Repaint(); }

TkoBitmap* TkoBitmapStateButton::GetShownBitmap() const {
  // Pressed wins over hover, so a press with the mouse over the button shows BitmapDown.
  if (GetIsPressed()) return BitmapDown_.get();
  if (GetIsMouseOver()) return BitmapHot_.get();
  return Bitmap_.get();
}

void TkoBitmapStateButton::MouseEnter() {
  const TkoAliveGuard Alive(this);
  TkoCustomButton::MouseEnter();
  if (Alive) Repaint();
}

void TkoBitmapStateButton::MouseLeave() {
  const TkoAliveGuard Alive(this);
  TkoCustomButton::MouseLeave();
  if (Alive) Repaint();
}

void TkoBitmapStateButton::StartTriggerAnimation(TkoObject* Instance, const std::string& Trigger) {
  const TkoAliveGuard Alive(this);
  TkoCustomButton::StartTriggerAnimation(Instance, Trigger);
  // Only triggers whose name contains "IsPressed" repaint, so a press or a release swaps the
  // picture.
  if (Alive && Trigger.find("IsPressed") != std::string::npos) Repaint();
}

void TkoBitmapStateButton::Paint() {
  TkoCanvas* Canvas = GetCanvas();
  TkoBitmap* Picture = GetShownBitmap();
  // An empty picture draws nothing.
  if (!Canvas || Picture->IsEmpty()) return;
  const TkoRect Source{0, 0, static_cast<float>(Picture->GetWidth()), static_cast<float>(Picture->GetHeight())};
  const TkoRect Local = GetLocalRect();
  TkoRect Target = Source;
  // When FitRect returns at most 1, the fitted rect is discarded and the picture is drawn at its
  // own size, centred in the local rect.
  if (FitRect(Target, Local) <= 1) {
    Target = Source;
    CenterRect(Target, Local);
  }
  Canvas->DrawBitmap(*Picture, Source, Target, GetAbsoluteOpacity(), false);
}

}  // namespace ko
