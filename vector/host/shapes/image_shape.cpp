// SPDX-License-Identifier: MIT
#include "vector/host/shapes/image_shape.h"

#include <cstdint>

#include "vector/core/base/unicode.h"
#include "vector/core/objects/object_refs.h"
#include "vector/core/values/bitmap.h"
#include "vector/core/values/bounds.h"
#include "vector/core/values/canvas.h"
#include "vector/host/shapes/content_shapes_p.h"

namespace ko {

const TkoClassInfo TkoImage::ClassInfo = DefineClass<TkoImage, TkoVisualObject>(
    "TkoImage",
    {
        ObjectProp("Bitmap", &TkoImage::GetBitmap),
        ObjectProp("BitmapMargins", &TkoImage::GetBitmapMargins),
        // Declared with its default, so a fresh image writes nothing; streams that always hold
        // the mode read the same.
        EnumProp("WrapMode", &TkoImage::GetWrapMode, &TkoImage::SetWrapMode, std::optional(TkoImageWrap::muImageFit)),
        BoolProp("DisableInterpolation", &TkoImage::GetDisableInterpolation, &TkoImage::SetDisableInterpolation, false),
        EventProp("OnBitmapLoaded", &TkoImage::GetOnBitmapLoaded, &TkoImage::SetOnBitmapLoaded),
    });

TkoImage::TkoImage(TkoComponent* Owner)
    : TkoVisualObject(Owner), Bitmap_(new TkoBitmap(1, 1)), BitmapMargins_(new TkoBounds) {
  Bitmap_->SetOnChange(TkoNotifyEvent::Bind<&TkoImage::BitmapChanged>(this));
  BitmapMargins_->OnChange = TkoNotifyEvent::Bind<&TkoImage::BitmapMarginsChanged>(this);
}

TkoImage::~TkoImage() = default;

void TkoImage::SetBitmap(const TkoBitmap* Value) {
  if (Value) Bitmap_->Assign(*Value);
  LookChanged(PictureChange);
}

void TkoImage::SetWrapMode(TkoImageWrap Value) { SetAndRepaint(WrapMode_, Value, PictureChange); }

void TkoImage::SetDisableInterpolation(bool Value) { SetAndRepaint(DisableInterpolation_, Value, PictureChange); }

void TkoImage::BitmapChanged(TkoPersistent*) { LookChanged(PictureChange); }

TkoVariant TkoImage::GetData() { return ObjectRefToText(Bitmap_.get()); }

void TkoImage::SetData(const TkoVariant& Value) {
  if (IsObjectRefText(Value)) {
    if (TkoPersistent* Source = ObjectRefFromText(Value)) Bitmap_->Assign(*Source);
    return;
  }
  // A successful load fires the bitmap's OnChange, which repaints.
  if (!Bitmap_->LoadFromFile(WideToUtf8(VariantToWide(Value)), 0)) return;
  const TkoNotifyEvent Handler = OnBitmapLoaded_;  // the handler may free the image
  Handler(this);
}

void TkoImage::Paint() {
  TkoCanvas* C = GetCanvas();
  if (!C) return;
  const float O = GetAbsoluteOpacity();
  // The frame lies under the picture.
  if (ShowsDesignFrame(*this)) DrawDesignFrame(*C, {0, 0, GetWidth(), GetHeight()}, O);
  // A bitmap without pixels (a failed load) has nothing to show, and its size of 0
  // would make the tile count endless.
  if (Bitmap_->IsEmpty()) return;
  if (BitmapMargins_->IsEmpty())
    PaintWrapped(*C, O);
  else
    PaintNineSlice(*C, O);
}

void TkoImage::PaintWrapped(TkoCanvas& C, float O) {
  const float W = GetWidth(), H = GetHeight();
  const TkoRect L{0, 0, W, H};
  const auto Bw = static_cast<float>(Bitmap_->GetWidth());
  const auto Bh = static_cast<float>(Bitmap_->GetHeight());
  const TkoRect Source{0, 0, Bw, Bh};
  switch (WrapMode_) {
    case TkoImageWrap::muImageOriginal: {
      const TkoCanvasSaveScope Saved(C);
      C.IntersectClipRect(L);
      C.DrawBitmap(*Bitmap_, Source, Source, O, true);
      break;
    }
    case TkoImageWrap::muImageFit: {
      TkoRect Destination = Source;
      FitRect(Destination, L);
      C.DrawBitmap(*Bitmap_, Source, Destination, O, DisableInterpolation_);
      break;
    }
    case TkoImageWrap::muImageStretch:
      C.DrawBitmap(*Bitmap_, Source, L, O, DisableInterpolation_);
      break;
    case TkoImageWrap::muImageTile:
      // Tiles from the top-left corner, cut at the object's edges: one repeating fill
      // however small the picture is.
      C.TileBitmap(*Bitmap_, L, O, true);
      break;
  }
}

void TkoImage::PaintNineSlice(TkoCanvas& C, float O) {
  const float W = GetWidth(), H = GetHeight();
  const auto Bw = static_cast<float>(Bitmap_->GetWidth());
  const auto Bh = static_cast<float>(Bitmap_->GetHeight());
  const float ML = BitmapMargins_->GetLeft(), MT = BitmapMargins_->GetTop();
  const float MR = BitmapMargins_->GetRight(), MB = BitmapMargins_->GetBottom();
  // Source and destination of each piece: the corners keep their size, the edges
  // stretch in one direction and the centre in both.
  const TkoRect Pieces[9][2] = {
      {{0, 0, ML, MT}, {0, 0, ML, MT}},
      {{ML, 0, Bw - MR, MT}, {ML, 0, W - MR, MT}},
      {{Bw - MR, 0, Bw, MT}, {W - MR, 0, W, MT}},
      {{0, MT, ML, Bh - MB}, {0, MT, ML, H - MB}},
      {{ML, MT, Bw - MR, Bh - MB}, {ML, MT, W - MR, H - MB}},
      {{Bw - MR, MT, Bw, Bh - MB}, {W - MR, MT, W, H - MB}},
      {{0, Bh - MB, ML, Bh}, {0, H - MB, ML, H}},
      {{ML, Bh - MB, Bw - MR, Bh}, {ML, H - MB, W - MR, H}},
      {{Bw - MR, Bh - MB, Bw, Bh}, {W - MR, H - MB, W, H}},
  };
  for (const auto& Piece : Pieces) C.DrawBitmap(*Bitmap_, Piece[0], Piece[1], O, true);
}

}  // namespace ko
