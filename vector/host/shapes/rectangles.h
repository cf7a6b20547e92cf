// SPDX-License-Identifier: MIT
// The rectangle shapes: plain with corner pieces, with chosen sides, blurred, the capsule
// and the blurred capsule.
#pragma once

#include "vector/core/values/corners.h"
#include "vector/host/shapes/shape.h"

namespace ko {

class TkoBitmap;

// The stroke settings and the device scale a blurred shape's cached picture was drawn
// with; a change of any of them redraws the picture.
struct TkoBlurStrokeSettings {
  float Thickness = 0;
  TkoStrokeCap Cap = TkoStrokeCap::muCapFlat;
  TkoStrokeJoin Join = TkoStrokeJoin::muJoinMiter;
  TkoStrokeDash Dash = TkoStrokeDash::muDashSolid;
  double ScaleX = 1;
  double ScaleY = 1;
  friend bool operator==(const TkoBlurStrokeSettings&, const TkoBlurStrokeSettings&) = default;
};

// TkoRectangle: a rectangle with corner radii, the set of corners that get a corner piece
// and the piece's type, filled then stroked in the shape rectangle. Base of the sides and
// blurred rectangles; scenes and styles create it.
class TkoRectangle : public TkoShape {
 public:
  static const TkoClassInfo ClassInfo;
  const TkoClassInfo& GetClassInfo() const override { return ClassInfo; }

  explicit TkoRectangle(TkoComponent* Owner);

  float GetXRadius() const { return XRadius_; }
  float GetYRadius() const { return YRadius_; }
  TkoCorners GetCorners() const { return Corners_; }
  TkoCornerType GetCornerType() const { return CornerType_; }

  // --- virtual operations, in the order the class introduces them ---
  virtual void SetXRadius(float Value);
  virtual void SetYRadius(float Value);
  virtual void SetCorners(TkoCorners Value);
  virtual void SetCornerType(TkoCornerType Value);

  void Paint() override;

 private:
  float YRadius_ = 0;
  float XRadius_ = 0;
  TkoCorners Corners_ = AllCorners;
  TkoCornerType CornerType_ = TkoCornerType::muCornerRound;
};

// TkoSidesRectangle: a rectangle whose outline shows only the sides in Sides; the fill
// reaches the object's edge wherever no side is stroked. Panels and tool bars use it.
class TkoSidesRectangle : public TkoRectangle {
 public:
  static const TkoClassInfo ClassInfo;
  const TkoClassInfo& GetClassInfo() const override { return ClassInfo; }

  explicit TkoSidesRectangle(TkoComponent* Owner);

  TkoSides GetSides() const { return Sides_; }
  void SetSides(TkoSides Value);

  void Paint() override;

 private:
  TkoSides Sides_ = AllSides;
};

// TkoBlurRectangle: a soft rectangle drawn from a cached picture: the rectangle drawn
// inside a margin of 15 x Softness pixels and blurred by that radius. It owns the cached
// bitmap, which follows the object's rounded size and is rebuilt only when something
// drawn into it changes. The stroke paints nothing unless chosen.
class TkoBlurRectangle : public TkoRectangle {
 public:
  static const TkoClassInfo ClassInfo;
  const TkoClassInfo& GetClassInfo() const override { return ClassInfo; }

  explicit TkoBlurRectangle(TkoComponent* Owner);
  ~TkoBlurRectangle() override;

  float GetSoftness() const { return Softness_; }
  void SetSoftness(float Value);
  // nullptr until the first paint.
  TkoBitmap* GetBlurBitmap() const { return BlurBitmap_.get(); }
  bool GetBlurBitmapDirty() const { return BlurBitmapDirty_; }

  // Every change of the look redraws the cached picture too.
  void LookChanged(TkoVisualDirtySet Marks) override;
  void Paint() override;

 private:
  TkoOwned<TkoBitmap> BlurBitmap_;
  float Softness_ = 0.3f;
  bool BlurBitmapDirty_ = true;
  TkoBlurStrokeSettings CachedStroke_;  // what the cached picture was drawn with
};

// TkoRoundRect: a capsule, its corner radius always half the height of the shape
// rectangle, so the ends are semicircles whatever the width. Corners chooses which ends'
// corners are round. Buttons and track bars use it.
class TkoRoundRect : public TkoShape {
 public:
  static const TkoClassInfo ClassInfo;
  const TkoClassInfo& GetClassInfo() const override { return ClassInfo; }

  explicit TkoRoundRect(TkoComponent* Owner);

  TkoCorners GetCorners() const { return Corners_; }
  // --- virtual operations, in the order the class introduces them ---
  virtual void SetCorners(TkoCorners Value);

  void Paint() override;

 private:
  TkoCorners Corners_ = AllCorners;
};

// TkoBlurRoundRect: the blurred capsule, drawn from a cached picture as TkoBlurRectangle
// is. It owns the cached bitmap.
class TkoBlurRoundRect : public TkoRoundRect {
 public:
  static const TkoClassInfo ClassInfo;
  const TkoClassInfo& GetClassInfo() const override { return ClassInfo; }

  explicit TkoBlurRoundRect(TkoComponent* Owner);
  ~TkoBlurRoundRect() override;

  float GetSoftness() const { return Softness_; }
  void SetSoftness(float Value);
  TkoBitmap* GetBlurBitmap() const { return BlurBitmap_.get(); }
  bool GetBlurBitmapDirty() const { return BlurBitmapDirty_; }

  // Every change of the look redraws the cached picture too.
  void LookChanged(TkoVisualDirtySet Marks) override;
  void Paint() override;

 private:
  TkoOwned<TkoBitmap> BlurBitmap_;
  float Softness_ = 0.3f;
  bool BlurBitmapDirty_ = true;
  TkoBlurStrokeSettings CachedStroke_;
};

}  // namespace ko
