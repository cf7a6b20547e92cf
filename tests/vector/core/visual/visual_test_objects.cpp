// SPDX-License-Identifier: MIT
#include "tests/vector/core/visual/visual_test_objects.h"

#include <cmath>

#include "vector/core/values/canvas.h"
#include "vector/core/base/text_forms.h"

namespace ko::test {

const TkoClassInfo TPaintedObject::ClassInfo = DefineClass<TPaintedObject, TkoVisualObject>("TPaintedObject", {});

// Both the owner and the paint log may be null; a null log makes Record do nothing.
TPaintedObject::TPaintedObject(const std::string& Name, std::vector<std::string>* PaintLog)
    : TkoVisualObject(nullptr), Tag(Name), Log(PaintLog) {}

void TPaintedObject::Record(const char* Hook) {
  // Each entry reads Tag, a dot, then the hook, e.g. "A.Paint", or "A.Paint (PaintTo)" while
  // GetInPaintTo is true.
  if (Log) Log->push_back(Tag + "." + Hook + (GetInPaintTo() ? " (PaintTo)" : ""));
}

void TPaintedObject::BeforePaint() { Record("BeforePaint"); }

void TPaintedObject::Paint() {
  Record("Paint");
  // The object paints only while it has a canvas; radii 0 with every corner fills its local
  // rectangle at its absolute opacity.
  if (TkoCanvas* Canvas = GetCanvas())
    Canvas->FillRect(GetLocalRect(), 0, 0, AllCorners, GetAbsoluteOpacity(), TkoCornerType::muCornerRound);
}

void TPaintedObject::AfterPaint() { Record("AfterPaint"); }

const TkoClassInfo TGrowEffect::ClassInfo = DefineClass<TGrowEffect, TkoEffect>(
    "TGrowEffect", {FloatProp("Grow", &TGrowEffect::GetGrow, &TGrowEffect::SetGrow, std::optional(0.f))});

TGrowEffect::TGrowEffect(float Grow, bool DisablePaint, bool AfterPaint) : TkoEffect(nullptr), Grow_(Grow) {
  DisablePaint_ = DisablePaint;
  AfterPaint_ = AfterPaint;
}

void TGrowEffect::SetGrow(float Value) {
  // An unchanged value returns early, so the parent is not told of a change that did not happen.
  if (Value == Grow_) return;
  Grow_ = Value;
  UpdateParentEffects();
}

TkoRect TGrowEffect::GetRect(const TkoRect& Rect) const {
  // Grows every side by Grow_, e.g. Grow 2 turns (0, 0, 10, 10) into (-2, -2, 12, 12).
  return {Rect.Left - Grow_, Rect.Top - Grow_, Rect.Right + Grow_, Rect.Bottom + Grow_};
}

void TGrowEffect::ProcessEffect(TkoCanvas*, TkoBitmap*, float Scale) {
  // It does no pixel work; it only counts the calls and keeps the last scale.
  ++Processed;
  LastScale = Scale;
}

::testing::AssertionResult MatrixNear(const TkoMatrix& A, const TkoMatrix& E, float Tolerance) {
  const float Actual[] = {A.m11, A.m12, A.m13, A.m21, A.m22, A.m23, A.m31, A.m32, A.m33};
  const float Expected[] = {E.m11, E.m12, E.m13, E.m21, E.m22, E.m23, E.m31, E.m32, E.m33};
  for (int I = 0; I < 9; ++I)
    if (!(std::fabs(Actual[I] - Expected[I]) <= Tolerance)) {
      std::string Text;
      // Row by row: "[" opens, "," separates entries in a row and ";" separates rows, giving
      // "[a,b,c;d,e,f;g,h,i".
      for (int J = 0; J < 9; ++J) Text += (J ? (J % 3 ? "," : ";") : "[") + FloatToDotText(Actual[J]);
      return ::testing::AssertionFailure() << "entry " << I << " differs; the matrix is " << Text << "]";
    }
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult RectNear(const TkoRect& A, const TkoRect& E, float Tolerance) {
  if (std::fabs(A.Left - E.Left) <= Tolerance && std::fabs(A.Top - E.Top) <= Tolerance &&
      std::fabs(A.Right - E.Right) <= Tolerance && std::fabs(A.Bottom - E.Bottom) <= Tolerance)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "the rectangle is " << RectToText(A);
}

std::vector<std::string> TakeUpdateRects(TkoFakeScene& Host) {
  std::vector<std::string> Texts;
  for (const TkoRect& R : Host.UpdateRects) Texts.push_back(RectToText(R));
  // Clearing makes the next call return only the rectangles reported after this one.
  Host.UpdateRects.clear();
  return Texts;
}

}  // namespace ko::test
