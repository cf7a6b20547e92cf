// SPDX-License-Identifier: MIT
#include "scene3d/core/values/qe_material.h"

#include <algorithm>

#include "scene3d/core/values/qe_bitmap.h"

namespace ko {

// Texture has no property, so a directly set texture is never streamed; only the Bitmap name is.
const TkoClassInfo TqeMaterial::ClassInfo = DefineClass<TqeMaterial, TkoPersistent>(
    "TqeMaterial",
    {
        StringProp("Diffuse", &TqeMaterial::GetDiffuse, &TqeMaterial::SetDiffuse, qeColorToText(DefaultDiffuseColor)),
        StringProp("Ambient", &TqeMaterial::GetAmbient, &TqeMaterial::SetAmbient, qeColorToText(DefaultAmbientColor)),
        BoolProp("Lighting", &TqeMaterial::GetLighting, &TqeMaterial::SetLighting, true),
        StringProp("Bitmap", &TqeMaterial::GetBitmap, &TqeMaterial::SetBitmap),
        EnumProp("BitmapMode", &TqeMaterial::GetBitmapMode, &TqeMaterial::SetBitmapMode,
                 std::optional(TqeTexMode::qeTexModulate)),
        FloatProp("BitmapTileX", &TqeMaterial::GetBitmapTileX, &TqeMaterial::SetBitmapTileX, std::optional(1.f)),
        FloatProp("BitmapTileY", &TqeMaterial::GetBitmapTileY, &TqeMaterial::SetBitmapTileY, std::optional(1.f)),
        ObjectProp("BitmapRect", &TqeMaterial::GetBitmapRect),
        EnumProp("FillMode", &TqeMaterial::GetFillMode, &TqeMaterial::SetFillMode, std::optional(TqeFillMode::qeSolid)),
        EnumProp("ShadeMode", &TqeMaterial::GetShadeMode, &TqeMaterial::SetShadeMode,
                 std::optional(TqeShadeMode::qeGouraud)),
    });

TqeMaterial::TqeMaterial() : BitmapRect_(new TqeBitmapRect) {}

TqeMaterial::~TqeMaterial() = default;

// Copies every streamed field but not Texture_, and fires one change for the whole copy rather
// than one per field.
void TqeMaterial::Assign(const TkoPersistent& Source) {
  const auto* Other = dynamic_cast<const TqeMaterial*>(&Source);
  if (!Other) return TkoPersistent::Assign(Source);
  DiffuseColor_ = Other->DiffuseColor_;
  AmbientColor_ = Other->AmbientColor_;
  Bitmap_ = Other->Bitmap_;
  BitmapTileX_ = Other->BitmapTileX_;
  BitmapTileY_ = Other->BitmapTileY_;
  BitmapRect_->Assign(*Other->BitmapRect_);
  Lighting_ = Other->Lighting_;
  BitmapMode_ = Other->BitmapMode_;
  ShadeMode_ = Other->ShadeMode_;
  FillMode_ = Other->FillMode_;
  Changed();
}

void TqeMaterial::SetDiffuseColor(TqeColor Value) {
  // Each setter fires Changed only on a real change.
  if (DiffuseColor_ == Value) return;
  DiffuseColor_ = Value;
  Changed();
}

void TqeMaterial::SetAmbientColor(TqeColor Value) {
  if (AmbientColor_ == Value) return;
  AmbientColor_ = Value;
  Changed();
}

void TqeMaterial::SetLighting(bool Value) {
  if (Lighting_ == Value) return;
  Lighting_ = Value;
  Changed();
}

void TqeMaterial::SetBitmap(const std::string& Value) {
  if (Bitmap_ == Value) return;
  Bitmap_ = Value;
  Changed();
}

// Each call that changes something fires its own change; bitmap mode, fill mode and shade mode are
// left as they are.
void TqeMaterial::ClearBitmapSettings() {
  SetBitmap("");
  SetBitmapTileX(1);
  SetBitmapTileY(1);
  BitmapRect_->SetLeft(0);
  BitmapRect_->SetTop(0);
  BitmapRect_->SetRight(0);
  BitmapRect_->SetBottom(0);
}

void TqeMaterial::SetBitmapMode(TqeTexMode Value) {
  if (BitmapMode_ == Value) return;
  BitmapMode_ = Value;
  Changed();
}

// The clamp keeps tiling within 0.01 to 10: 0 becomes 0.01, 25 becomes 10, and NaN fails the
// comparison and becomes 0.01.
void TqeMaterial::TileChanged(float& Field, float Value) {
  if (Field == Value) return;
  // NaN is not a tiling either: it becomes the smallest one.
  Field = Value >= 0.01f ? std::min(Value, 10.f) : 0.01f;
  Changed();
}

void TqeMaterial::SetBitmapTileX(float Value) { TileChanged(BitmapTileX_, Value); }
void TqeMaterial::SetBitmapTileY(float Value) { TileChanged(BitmapTileY_, Value); }

void TqeMaterial::SetBitmapRect(const TqeBitmapRect* Value) {
  // nullptr leaves the rectangle as it is.
  if (Value) BitmapRect_->Assign(*Value);
}

void TqeMaterial::SetFillMode(TqeFillMode Value) {
  if (FillMode_ == Value) return;
  FillMode_ = Value;
  Changed();
}

void TqeMaterial::SetShadeMode(TqeShadeMode Value) {
  if (ShadeMode_ == Value) return;
  ShadeMode_ = Value;
  Changed();
}

void TqeMaterial::SetTexture(TqeBitmap* Value) {
  // Compared by pointer, so setting the same bitmap again fires nothing.
  if (Texture_.get() == Value) return;
  Texture_ = TkoWeakPtr<TqeBitmap>(Value);
  Changed();
}

// A directly set texture wins; otherwise the name is looked up on each call, so renaming or
// removing a provider changes the result.
TqeBitmap* TqeMaterial::ResolveBitmap() const {
  if (TqeBitmap* Texture = Texture_.get()) return Texture;
  return qeFindBitmapResource(Bitmap_);
}

// Fires no change and leaves tiling, rectangle, modes and lighting untouched.
void TqeMaterial::ResetQuietly() {
  DiffuseColor_ = 0;
  AmbientColor_ = 0;
  Bitmap_.clear();
}

}  // namespace ko
