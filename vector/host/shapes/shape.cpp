// SPDX-License-Identifier: MIT
// TkoShape: the brushes and stroke settings, the shape rectangle and the drawing state
// handed to the canvas around painting.
#include "vector/host/shapes/shape.h"

#include <cassert>

namespace ko {

namespace {

// Every shape starts with these brush colours. ResetFillDefaultStyle and ResetStrokeDefaultStyle
// reuse them, so only the style changes.
constexpr TkoColor DefaultFillColor = 0xFFE0E0E0;
constexpr TkoColor DefaultStrokeColor = 0xFF000000;

}  // namespace

const TkoClassInfo TkoShape::ClassInfo = DefineClass<TkoShape, TkoVisualObject>("TkoShape", {});

// Each enumeration row and the thickness row carries a declared default. Fill and Stroke are
// object rows given by their getter alone.
TkoPropInfo ShapeProperty(TkoShapeRow Row) {
  switch (Row) {
    case TkoShapeRow::Fill:
      return ObjectProp("Fill", &TkoShape::GetFill);
    case TkoShapeRow::Stroke:
      return ObjectProp("Stroke", &TkoShape::GetStroke);
    case TkoShapeRow::StrokeCap:
      return EnumProp("StrokeCap", &TkoShape::GetStrokeCap, &TkoShape::SetStrokeCap,
                      std::optional(TkoStrokeCap::muCapFlat));
    case TkoShapeRow::StrokeDash:
      return EnumProp("StrokeDash", &TkoShape::GetStrokeDash, &TkoShape::SetStrokeDash,
                      std::optional(TkoStrokeDash::muDashSolid));
    case TkoShapeRow::StrokeJoin:
      return EnumProp("StrokeJoin", &TkoShape::GetStrokeJoin, &TkoShape::SetStrokeJoin,
                      std::optional(TkoStrokeJoin::muJoinMiter));
    case TkoShapeRow::StrokeThickness:
      // Declared with its real default, so a thickness of 0 differs from it and is written.
      return FloatProp("StrokeThickness", &TkoShape::GetStrokeThickness, &TkoShape::SetStrokeThickness,
                       std::optional(1.f));
  }
  // Reached only for a value outside TkoShapeRow; without assertions the caller gets an empty row.
  assert(false && "not a shape property");
  return {};
}

TkoShape::TkoShape(TkoComponent* Owner)
    : TkoVisualObject(Owner),
      Fill_(new TkoBrush(TkoBrushStyle::muBrushSolid, DefaultFillColor)),
      Stroke_(new TkoBrush(TkoBrushStyle::muBrushSolid, DefaultStrokeColor)) {
  // Binding both handlers makes any edit of a brush repaint the shape through LookChanged,
  // including an Assign from SetFill or SetStroke.
  Fill_->OnChange = TkoNotifyEvent::Bind<&TkoShape::FillChanged>(this);
  Stroke_->OnChange = TkoNotifyEvent::Bind<&TkoShape::StrokeChanged>(this);
}

// Both brushes are freed in the body, so before the TkoVisualObject destructor runs.
TkoShape::~TkoShape() {
  Stroke_.reset();
  Fill_.reset();
}

void TkoShape::ResetFillDefaultStyle(TkoBrushStyle Style) {
  // reset frees the previous brush together with its binding, so the handler has to be bound again
  // on the new one.
  Fill_.reset(new TkoBrush(Style, DefaultFillColor));
  Fill_->OnChange = TkoNotifyEvent::Bind<&TkoShape::FillChanged>(this);
}

void TkoShape::ResetStrokeDefaultStyle(TkoBrushStyle Style) {
  Stroke_.reset(new TkoBrush(Style, DefaultStrokeColor));
  Stroke_->OnChange = TkoNotifyEvent::Bind<&TkoShape::StrokeChanged>(this);
}

// Assign copies into the owned brush, so the pointer GetFill returns stays the same.
void TkoShape::SetFill(const TkoBrush& Value) { Fill_->Assign(Value); }

void TkoShape::SetStroke(const TkoBrush& Value) { Stroke_->Assign(Value); }

// Each stroke setter stores its value through SetAndRepaint, marking PictureChange.
void TkoShape::SetStrokeThickness(float Value) { SetAndRepaint(StrokeThickness_, Value, PictureChange); }

void TkoShape::SetStrokeCap(TkoStrokeCap Value) { SetAndRepaint(StrokeCap_, Value, PictureChange); }

void TkoShape::SetStrokeJoin(TkoStrokeJoin Value) { SetAndRepaint(StrokeJoin_, Value, PictureChange); }

void TkoShape::SetStrokeDash(TkoStrokeDash Value) { SetAndRepaint(StrokeDash_, Value, PictureChange); }

TkoRect TkoShape::GetShapeRect() {
  TkoRect R = GetLocalRect();
  // With a stroke of thickness 4 and a local rect of 0,0,100,50, the result is 2,2,98,48, so a
  // stroke centred on the edge ends at the bounds. A muBrushNone stroke keeps the full rect.
  if (Stroke_->GetStyle() != TkoBrushStyle::muBrushNone) GrowRect(R, -StrokeThickness_ / 2, -StrokeThickness_ / 2);
  return R;
}

void TkoShape::FillChanged(TkoPersistent*) { LookChanged(PictureChange); }

void TkoShape::StrokeChanged(TkoPersistent*) { LookChanged(PictureChange); }

void TkoShape::BeforePaint() {
  // The base part runs first; without a canvas nothing is handed over.
  TkoVisualObject::BeforePaint();
  TkoCanvas* Canvas = GetCanvas();
  if (!Canvas) return;
  Canvas->GetFill()->Assign(*Fill_);
  Canvas->GetStroke()->Assign(*Stroke_);
  Canvas->SetStrokeThickness(StrokeThickness_);
  Canvas->SetStrokeCap(StrokeCap_);
  Canvas->SetStrokeJoin(StrokeJoin_);
  Canvas->SetStrokeDash(StrokeDash_);
}

void TkoShape::AfterPaint() {
  TkoVisualObject::AfterPaint();
  TkoCanvas* Canvas = GetCanvas();
  if (!Canvas) return;
  // Only dash and thickness are put back here. The brushes, cap and join stay as this shape left
  // them until another BeforePaint assigns its own.
  Canvas->SetStrokeDash(TkoStrokeDash::muDashSolid);
  Canvas->SetStrokeThickness(1);
}

}  // namespace ko
