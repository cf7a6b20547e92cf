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
        ObjectProp("Bitmap", &TkoImage::GetBitmap, &TkoImage::WrittenBitmap),
        ObjectProp("BitmapMargins", &TkoImage::GetBitmapMargins, &TkoImage::WrittenBitmapMargins),
        // Declared with its default, so a fresh image writes nothing; streams that always hold
        // the mode read the same.
        EnumProp("WrapMode", &TkoImage::GetWrapMode, &TkoImage::SetWrapMode, std::optional(TkoImageWrap::muImageFit)),
        BoolProp("DisableInterpolation", &TkoImage::GetDisableInterpolation, &TkoImage::SetDisableInterpolation, false),
        EventProp("OnBitmapLoaded", &TkoImage::GetOnBitmapLoaded, &TkoImage::SetOnBitmapLoaded),
    });

TkoImage::TkoImage(TkoComponent* Owner) : TkoVisualObject(Owner) {}

TkoImage::~TkoImage() = default;

TkoBitmap* TkoImage::GetBitmap() const {
  if (!Bitmap_) {
    Bitmap_.reset(new TkoBitmap(1, 1));
    Bitmap_->SetOnChange(TkoNotifyEvent::Bind<&TkoImage::BitmapChanged>(const_cast<TkoImage*>(this)));
  }
  return Bitmap_.get();
}

TkoBounds* TkoImage::GetBitmapMargins() const {
  if (!BitmapMargins_) {
    BitmapMargins_.reset(new TkoBounds);
    BitmapMargins_->OnChange = TkoNotifyEvent::Bind<&TkoImage::BitmapMarginsChanged>(const_cast<TkoImage*>(this));
  }
  return BitmapMargins_.get();
}

// Until made, the parts are as a fresh image makes them; the stand-ins are only read.
const TkoBitmap& TkoImage::WrittenBitmap() const {
  static TkoBitmap Fresh(1, 1);
  return Bitmap_ ? *Bitmap_ : Fresh;
}

const TkoBounds& TkoImage::WrittenBitmapMargins() const {
  static TkoBounds Fresh;
  return BitmapMargins_ ? *BitmapMargins_ : Fresh;
}

void TkoImage::SetBitmap(const TkoBitmap* Value) {
  if (Value) GetBitmap()->Assign(*Value);
  LookChanged(PictureChange);
}

void TkoImage::SetWrapMode(TkoImageWrap Value) { SetAndRepaint(WrapMode_, Value, PictureChange); }

void TkoImage::SetDisableInterpolation(bool Value) { SetAndRepaint(DisableInterpolation_, Value, PictureChange); }

void TkoImage::BitmapChanged(TkoPersistent*) { LookChanged(PictureChange); }

TkoVariant TkoImage::GetData() { return ObjectRefToText(GetBitmap()); }

void TkoImage::SetData(const TkoVariant& Value) {
  if (IsObjectRefText(Value)) {
    if (TkoPersistent* Source = ObjectRefFromText(Value)) GetBitmap()->Assign(*Source);
    return;
  }
  // A successful load fires the bitmap's OnChange, which repaints.
  if (!GetBitmap()->LoadFromFile(WideToUtf8(VariantToWide(Value)), 0)) return;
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
  if (GetBitmap()->IsEmpty()) return;
  if (WrittenBitmapMargins().IsEmpty())
    PaintWrapped(*C, O);
  else
    PaintNineSlice(*C, O);
}

void TkoImage::PaintWrapped(TkoCanvas& C, float O) {
  const float W = GetWidth(), H = GetHeight();
  const TkoRect L{0, 0, W, H};
  const auto Bw = static_cast<float>(GetBitmap()->GetWidth());
  const auto Bh = static_cast<float>(GetBitmap()->GetHeight());
  const TkoRect Source{0, 0, Bw, Bh};
  switch (WrapMode_) {
    case TkoImageWrap::muImageOriginal: {
      const TkoCanvasSaveScope Saved(C);
      C.IntersectClipRect(L);
      C.DrawBitmap(*GetBitmap(), Source, Source, O, true);
      break;
    }
    case TkoImageWrap::muImageFit: {
      TkoRect Destination = Source;
      FitRect(Destination, L);
      C.DrawBitmap(*GetBitmap(), Source, Destination, O, DisableInterpolation_);
      break;
    }
    case TkoImageWrap::muImageStretch:
      C.DrawBitmap(*GetBitmap(), Source, L, O, DisableInterpolation_);
      break;
    case TkoImageWrap::muImageTile:
      // Tiles from the top-left corner, cut at the object's edges: one repeating fill
      // however small the picture is.
      C.TileBitmap(*GetBitmap(), L, O, true);
      break;
  }
}

void TkoImage::PaintNineSlice(TkoCanvas& C, float O) {
  const float W = GetWidth(), H = GetHeight();
  const auto Bw = static_cast<float>(GetBitmap()->GetWidth());
  const auto Bh = static_cast<float>(GetBitmap()->GetHeight());
  const float ML = WrittenBitmapMargins().GetLeft(), MT = WrittenBitmapMargins().GetTop();
  const float MR = WrittenBitmapMargins().GetRight(), MB = WrittenBitmapMargins().GetBottom();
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
  for (const auto& Piece : Pieces) C.DrawBitmap(*GetBitmap(), Piece[0], Piece[1], O, true);
}

}  // namespace ko
