// SPDX-License-Identifier: MIT
#include "vector/controls/buttons/bitmap_button.h"

#include <optional>

#include "vector/controls/control_props_p.h"
#include "vector/core/values/bitmap.h"
#include "vector/host/shapes/image_shape.h"

namespace ko {

// Spacing, size and padding are declared with an empty optional as their default, unlike
// BitmapLayout's muGlyphLeft; the width of 50 and height of 60 match the constructor.
const TkoClassInfo TkoBitmapButton::ClassInfo = DefineClass<TkoBitmapButton, TkoCustomButton>(
    "TkoBitmapButton",
    {
        ObjectProp("Bitmap", &TkoBitmapButton::GetBitmap),
        EnumProp("BitmapLayout", &TkoBitmapButton::GetBitmapLayout, &TkoBitmapButton::SetBitmapLayout,
                 std::optional(TkoButtonLayout::muGlyphLeft)),
        FloatProp("BitmapSpacing", &TkoBitmapButton::GetBitmapSpacing, &TkoBitmapButton::SetBitmapSpacing,
                  std::optional<float>()),
        FloatProp("BitmapSize", &TkoBitmapButton::GetBitmapSize, &TkoBitmapButton::SetBitmapSize,
                  std::optional<float>()),
        FloatProp("BitmapPadding", &TkoBitmapButton::GetBitmapPadding, &TkoBitmapButton::SetBitmapPadding,
                  std::optional<float>()),
        WidthDefault(50),
        HeightDefault(60),
    });

// The bitmap starts as 1 x 1, which ApplyStyle treats as no picture; every change to it repaints
// the button and re-applies the style.
TkoBitmapButton::TkoBitmapButton(TkoComponent* Owner) : TkoCustomButton(Owner), Bitmap_(new TkoBitmap(1, 1)) {
  Bitmap_->SetOnChange(TkoNotifyEvent::Bind<&TkoBitmapButton::BitmapChanged>(this));
  SetWidth(50);
  SetHeight(60);
}

TkoBitmapButton::~TkoBitmapButton() = default;

// The picture is copied into the owned bitmap, so the change binding made in the constructor
// survives.
void TkoBitmapButton::SetBitmap(const TkoBitmap& Value) { Bitmap_->Assign(Value); }

void TkoBitmapButton::BitmapChanged(TkoPersistent*) {
  Repaint();
  ApplyStyle();
}

void TkoBitmapButton::SetBitmapLayout(TkoButtonLayout Value) {
  if (Value == BitmapLayout_) return;
  BitmapLayout_ = Value;
  // This re-applies the style even while loading, unlike the three float setters, which go through
  // SetLayoutValue.
  ApplyStyle();
}

// An equal value changes nothing; otherwise the field is stored and the style is re-applied unless
// the button is being read from a stream.
void TkoBitmapButton::SetLayoutValue(float& Field, float Value) {
  if (Value == Field) return;
  Field = Value;
  if (!IsLoading()) ApplyStyle();
}

void TkoBitmapButton::SetBitmapSpacing(float Value) { SetLayoutValue(BitmapSpacing_, Value); }
void TkoBitmapButton::SetBitmapSize(float Value) { SetLayoutValue(BitmapSize_, Value); }
void TkoBitmapButton::SetBitmapPadding(float Value) { SetLayoutValue(BitmapPadding_, Value); }

void TkoBitmapButton::ApplyStyle() {
  const TkoAliveGuard Alive(this);
  TkoCustomButton::ApplyStyle();
  if (!Alive) return;
  if (auto* Image = dynamic_cast<TkoImage*>(FindResource("image"))) {
    Image->SetBitmap(Bitmap_.get());
    // The 1 x 1 placeholder is no picture to place.
    const bool Empty = Image->GetBitmap()->GetWidth() == 1 || Image->GetBitmap()->GetHeight() == 1;
    PlaceGlyph(*Image, Empty, BitmapLayout_, BitmapSize_, BitmapSpacing_, BitmapPadding_);
  }
  // The caption padding is applied even when the style has no "image" part.
  PadCaption(*this, BitmapPadding_);
}

// --- TkoToolButton ---

const TkoClassInfo TkoToolButton::ClassInfo = DefineClass<TkoToolButton, TkoBitmapButton>(
    "TkoToolButton",
    {
        CanFocusedDefault(false),
        Redeclared(EnumProp("BitmapLayout", &TkoBitmapButton::GetBitmapLayout, &TkoBitmapButton::SetBitmapLayout,
                            std::optional(TkoButtonLayout::muGlyphTop))),
    });

// Turning focus off and putting the picture on top match the CanFocused and BitmapLayout defaults
// redeclared in the class table.
TkoToolButton::TkoToolButton(TkoComponent* Owner) : TkoBitmapButton(Owner) {
  SetCanFocused(false);
  SetBitmapLayout(TkoButtonLayout::muGlyphTop);
}

}  // namespace ko
