// SPDX-License-Identifier: MIT
// TkoShape, the base of every visual object drawn as a filled and stroked figure, and the
// published-property rows its descendants share.
#pragma once

#include <cstdint>

#include "vector/core/base/geometry.h"
#include "vector/core/objects/class_info.h"
#include "vector/core/values/brush.h"
#include "vector/core/values/canvas.h"
#include "vector/core/visual/visual_object.h"

namespace ko {

// TkoShape: a visual object with a fill brush, a stroke brush and stroke settings. It owns
// both brushes; BeforePaint hands them and the stroke settings to the canvas so Paint only
// names the figure, and GetShapeRect insets the figure so a thick outline stays inside the
// bounds. Lines, ellipses, rectangles, text, images and paths derive from it. It publishes
// nothing itself: descendants list the rows they publish with ShapeProperty. Every change
// of how it looks goes through SetAndRepaint or LookChanged, which mark the effect
// pictures that show it.
class TkoShape : public TkoVisualObject {
 public:
  static const TkoClassInfo ClassInfo;
  const TkoClassInfo& GetClassInfo() const override { return ClassInfo; }

  explicit TkoShape(TkoComponent* Owner);
  // Frees Stroke, then Fill.
  ~TkoShape() override;

  TkoBrush* GetFill() const { return Fill_.get(); }
  // Copies Value into the own brush; the brush's OnChange does the rest.
  void SetFill(const TkoBrush& Value);
  float GetStrokeThickness() const { return StrokeThickness_; }
  void SetStrokeThickness(float Value);
  TkoBrush* GetStroke() const { return Stroke_.get(); }
  void SetStroke(const TkoBrush& Value);
  TkoStrokeCap GetStrokeCap() const { return StrokeCap_; }
  void SetStrokeCap(TkoStrokeCap Value);
  TkoStrokeJoin GetStrokeJoin() const { return StrokeJoin_; }
  void SetStrokeJoin(TkoStrokeJoin Value);
  TkoStrokeDash GetStrokeDash() const { return StrokeDash_; }
  void SetStrokeDash(TkoStrokeDash Value);

  // The local rectangle, shrunk by half the stroke thickness on every side unless the
  // stroke paints nothing.
  TkoRect GetShapeRect();

  // --- virtual operations, in the order the class introduces them ---
  // The OnChange handlers of Fill and Stroke: LookChanged.
  virtual void FillChanged(TkoPersistent* Sender);
  virtual void StrokeChanged(TkoPersistent* Sender);

  // Hands the brushes and stroke settings to the canvas.
  void BeforePaint() override;
  // Leaves the canvas with a solid stroke one unit wide for the next object.
  void AfterPaint() override;

 protected:
  // Replace Fill or Stroke by a brush whose initial and default style is Style (same
  // default colour), for shapes that are not filled or stroked unless asked (arcs, the
  // blurred rectangles). Constructors only.
  void ResetFillDefaultStyle(TkoBrushStyle Style);
  void ResetStrokeDefaultStyle(TkoBrushStyle Style);

 private:
  TkoOwned<TkoBrush> Fill_;
  float StrokeThickness_ = 1;
  TkoOwned<TkoBrush> Stroke_;
  TkoStrokeCap StrokeCap_ = TkoStrokeCap::muCapFlat;
  TkoStrokeJoin StrokeJoin_ = TkoStrokeJoin::muJoinMiter;
  TkoStrokeDash StrokeDash_ = TkoStrokeDash::muDashSolid;
};

// The shape properties TkoShape's descendants publish, each under its own name.
enum class TkoShapeRow : uint8_t { Fill, Stroke, StrokeCap, StrokeDash, StrokeJoin, StrokeThickness };

// The published row of a shape property, with its declared default, for the class tables
// of TkoShape's descendants.
TkoPropInfo ShapeProperty(TkoShapeRow Row);

}  // namespace ko
