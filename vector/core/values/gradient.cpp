// SPDX-License-Identifier: MIT
#include "vector/core/values/gradient.h"

#include <cmath>
#include <utility>

namespace ko {
namespace {

// Wraps the property's Stored test; the cast holds because this is attached only to properties of
// TkoGradient's own class info, whose objects are TkoGradient.
TkoPropInfo StoredWhen(TkoPropInfo P, bool (*Test)(const TkoGradient&)) {
  P.Stored = [Test](const TkoPersistent& O) { return Test(static_cast<const TkoGradient&>(O)); };
  return P;
}

bool IsLinear(const TkoGradient& G) { return G.GetStyle() == TkoGradientStyle::muLinearGradient; }
bool IsRadial(const TkoGradient& G) { return G.GetStyle() == TkoGradientStyle::muRadialGradient; }

}  // namespace

// --- TkoGradientPoint ---

const TkoClassInfo TkoGradientPoint::ClassInfo = DefineClass<TkoGradientPoint, TkoCollectionItem>(
    "TkoGradientPoint",
    {
        StringProp("Color", &TkoGradientPoint::GetColor, &TkoGradientPoint::SetColor),
        FloatProp("Offset", &TkoGradientPoint::GetOffset, &TkoGradientPoint::SetOffset, std::optional(0.f)),
    });

void TkoGradientPoint::Assign(const TkoPersistent& Source) {
  const auto* Other = dynamic_cast<const TkoGradientPoint*>(&Source);
  // Copies colour and offset only; like every other point change, this notifies nobody.
  if (!Other) return TkoCollectionItem::Assign(Source);
  Color_ = Other->Color_;
  Offset_ = Other->Offset_;
}

// --- TkoGradientPoints ---

const TkoClassInfo TkoGradientPoints::ClassInfo =
    DefineClass<TkoGradientPoints, TkoCollection>("TkoGradientPoints", {});

TkoGradientPoints::TkoGradientPoints()
    : TkoCollection([](TkoCollection& C) { return std::make_unique<TkoGradientPoint>(&C); }) {}

TkoGradientPoint* TkoGradientPoints::GetPoint(int Index) const {
  if (Index < 0 || Index >= Count()) return nullptr;
  return static_cast<TkoGradientPoint*>(GetItem(Index));
}

// --- TkoGradient ---

const TkoClassInfo TkoGradient::ClassInfo = DefineClass<TkoGradient, TkoPersistent>(
    "TkoGradient", {
                       ObjectProp("Points", &TkoGradient::GetPoints),
                       EnumProp("Style", &TkoGradient::GetStyle, &TkoGradient::SetStyle,
                                std::optional(TkoGradientStyle::muLinearGradient)),
                       StoredWhen(ObjectProp("StartPosition", &TkoGradient::GetStartPosition), IsLinear),
                       StoredWhen(ObjectProp("StopPosition", &TkoGradient::GetStopPosition), IsLinear),
                       StoredWhen(ObjectProp("RadialTransform", &TkoGradient::GetRadialTransform), IsRadial),
                   });

TkoGradient::TkoGradient()
    : Points_(new TkoGradientPoints),
      StartPosition_(new TkoPosition({0, 0})),
      StopPosition_(new TkoPosition({0, 1})),
      RadialTransform_(new TkoTransform) {
  // The stops are added before the parts' OnChange is bound, and point changes notify nobody, so
  // construction fires no OnChange.
  TkoGradientPoint* Black = Points_->AddPoint();
  Black->SetIntColor(0xFF000000u);
  Black->SetOffset(0);
  TkoGradientPoint* White = Points_->AddPoint();
  White->SetIntColor(0xFFFFFFFFu);
  White->SetOffset(1);
  // A change of any part runs PartChanged, which fires this gradient's OnChange with the gradient
  // as sender.
  StartPosition_->OnChange = TkoNotifyEvent::Bind<&TkoGradient::PartChanged>(this);
  StopPosition_->OnChange = TkoNotifyEvent::Bind<&TkoGradient::PartChanged>(this);
  RadialTransform_->OnChange = TkoNotifyEvent::Bind<&TkoGradient::PartChanged>(this);
}

TkoGradient::~TkoGradient() = default;

void TkoGradient::Assign(const TkoPersistent& Source) {
  const auto* Other = dynamic_cast<const TkoGradient*>(&Source);
  if (!Other) return TkoPersistent::Assign(Source);
  // The parts' own notifications reach an empty OnChange until it is restored.
  TkoNotifyEvent Saved = std::exchange(OnChange, nullptr);
  Points_->Assign(*Other->Points_);
  Style_ = Other->Style_;
  // Only the part used by the copied style is assigned; the other part keeps this gradient's own
  // values, matching the Stored tests in the class info.
  if (Style_ == TkoGradientStyle::muRadialGradient) {
    RadialTransform_->Assign(*Other->RadialTransform_);
  } else {
    StopPosition_->Assign(*Other->StopPosition_);
    StartPosition_->Assign(*Other->StartPosition_);
  }
  // Restored before the single call, so listeners see one notification for the whole copy.
  OnChange = std::move(Saved);
  OnChange(this);
}

void TkoGradient::SetStyle(TkoGradientStyle Value) {
  if (Style_ == Value) return;
  Style_ = Value;
  OnChange(this);
}

void TkoGradient::SetStartPosition(const TkoPosition* Value) {
  // A null Value leaves the part unchanged; otherwise the part's own Assign does the copy.
  if (Value) StartPosition_->Assign(*Value);
}

void TkoGradient::SetStopPosition(const TkoPosition* Value) {
  if (Value) StopPosition_->Assign(*Value);
}

void TkoGradient::SetRadialTransform(const TkoTransform* Value) {
  if (Value) RadialTransform_->Assign(*Value);
}

TkoColor TkoGradient::GetColorAt(float Offset) const {
  const int Count = Points_->Count();
  // With no stop or one stop there is nothing to blend between, so the result is colour 0.
  if (Count < 2) return 0;
  // NaN would fall through every comparison below: read it as the start.
  if (std::isnan(Offset)) Offset = 0;
  Offset = Offset < 0 ? 0 : (Offset > 1 ? 1 : Offset);
  const TkoGradientPoint* First = Points_->GetPoint(0);
  const TkoGradientPoint* Last = Points_->GetPoint(Count - 1);
  // Offsets before the first stop or after the last take that stop's colour unchanged.
  if (Offset < First->GetOffset()) return First->GetIntColor();
  if (Offset > Last->GetOffset()) return Last->GetIntColor();
  // The last stop at or below Offset; the first one always is, as Offset is not below it.
  int I = 0;
  // J stops before the last index, so I + 1 is always a valid stop. Example: stops at 0, 0.5 and 1
  // with Offset 0.75 give I = 1, so A sits at 0.5 and B at 1.
  for (int J = 1; J <= Count - 2; ++J)
    if (Points_->GetPoint(J)->GetOffset() <= Offset) I = J;
  const TkoGradientPoint* A = Points_->GetPoint(I);
  const TkoGradientPoint* B = Points_->GetPoint(I + 1);
  // Stops at one offset (or out of order) make a hard edge, never a division by zero.
  if (B->GetOffset() <= A->GetOffset()) return A->GetIntColor();
  // T is the fraction of the way from A to B: with A at 0.5, B at 1 and Offset 0.75, T is 0.5.
  const double T = (double{Offset} - A->GetOffset()) / (double{B->GetOffset()} - A->GetOffset());
  return InterpolateColor(A->GetIntColor(), B->GetIntColor(), static_cast<float>(T));
}

void TkoGradient::Changed() { OnChange(this); }

void TkoGradient::SetFirstPointColor(const std::string& Value) {
  // The colour is set on the point, which fires nothing, so OnChange is not fired here.
  if (TkoGradientPoint* First = Points_->GetPoint(0)) First->SetColor(Value);
}

}  // namespace ko
