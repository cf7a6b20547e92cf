// SPDX-License-Identifier: MIT
#include "vector/controls/dock/iphone_button.h"

#include "vector/core/values/brush.h"
#include "vector/host/shapes/shape.h"

namespace ko {

// Background is registered with a getter only, so the property is the button's own brush object.
const TkoClassInfo TkoIPhoneButton::ClassInfo = DefineClass<TkoIPhoneButton, TkoBitmapButton>(
    "TkoIPhoneButton", {
                           ObjectProp("Background", &TkoIPhoneButton::GetBackground),
                       });

// Made before the style is first applied, which reads it.
TkoIPhoneButton::TkoIPhoneButton(TkoComponent* Owner)
    : TkoBitmapButton(Owner), Background_(new TkoBrush(TkoBrushStyle::muBrushSolid, 0xFF808080)) {
  // Binding OnChange makes any change to the brush reach the style part through ShowBackground.
  Background_->OnChange = TkoNotifyEvent::Bind<&TkoIPhoneButton::BackgroundChanged>(this);
}

TkoIPhoneButton::~TkoIPhoneButton() = default;

// Only Value's settings are copied; the button keeps its own brush.
void TkoIPhoneButton::SetBackground(const TkoBrush& Value) { Background_->Assign(Value); }

void TkoIPhoneButton::BackgroundChanged(TkoPersistent*) { ShowBackground(); }

void TkoIPhoneButton::ShowBackground() {
  // This does nothing when the style has no "background" resource or when that resource is not a
  // shape.
  if (auto* Part = dynamic_cast<TkoShape*>(FindResource("background"))) Part->SetFill(*Background_);
}

// Applying a style brings in fresh parts, so the fill is set again afterwards, unless the base
// call freed the button.
void TkoIPhoneButton::ApplyStyle() {
  const TkoAliveGuard Alive(this);
  TkoBitmapButton::ApplyStyle();
  if (Alive) ShowBackground();
}

}  // namespace ko
