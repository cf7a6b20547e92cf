// SPDX-License-Identifier: MIT
#include "vector/core/animation/key_animation.h"

#include <algorithm>
#include <memory>

#include "vector/core/base/color.h"

namespace ko {
namespace {

template <class K>
TkoCollection::ItemFactory MakeKeys() {
  // Each created item is a K owned by the given collection, which is what lets the animations
  // below cast their keys to TkoColorKey or TkoFloatKey.
  return [](TkoCollection& Keys) -> std::unique_ptr<TkoCollectionItem> { return std::make_unique<K>(&Keys); };
}

// The factor between the two keys around Progress; nothing when no pair brackets it or
// the pair has no width.
bool KeyFactor(const TkoKeys& Keys, float Progress, TkoKey*& Key1, TkoKey*& Key2, float& Factor) {
  // Any pair found satisfies Key1 <= Progress <= Key2.
  if (!TkoKeys::FindKeys(Keys, Progress, Key1, Key2)) return false;
  // Worked in double: keys 0.2 and 0.6 with Progress 0.5 give Width 0.4 and Factor (0.5 - 0.2) /
  // 0.4 = 0.75.
  const double Width = static_cast<double>(Key2->GetKey()) - Key1->GetKey();
  // Two keys at the same position would divide by zero, so that pair yields no factor and the step
  // writes nothing.
  if (Width == 0) return false;
  Factor = static_cast<float>((Progress - static_cast<double>(Key1->GetKey())) / Width);
  return true;
}

}  // namespace

// --- keys ---

const TkoClassInfo TkoKey::ClassInfo = DefineClass<TkoKey, TkoCollectionItem>(
    "TkoKey", {FloatProp("Key", &TkoKey::GetKey, &TkoKey::SetKey, std::optional(0.f))});

// Keys live on the 0 … 1 progress scale: 1.5 is stored as 1, -0.2 as 0.
void TkoKey::SetKey(float Value) { Key_ = std::clamp(Value, 0.f, 1.f); }

const TkoClassInfo TkoColorKey::ClassInfo = DefineClass<TkoColorKey, TkoKey>(
    "TkoColorKey", {StringProp("Value", &TkoColorKey::GetValue, &TkoColorKey::SetValue)});

void TkoColorKey::Assign(const TkoPersistent& Source) {
  const auto* Other = dynamic_cast<const TkoColorKey*>(&Source);
  // A source of another type goes to the base Assign.
  if (!Other) return TkoKey::Assign(Source);
  // Goes through SetKey, so the copied position is clamped again.
  SetKey(Other->GetKey());
  Value_ = Other->Value_;
}

const TkoClassInfo TkoFloatKey::ClassInfo = DefineClass<TkoFloatKey, TkoKey>(
    "TkoFloatKey", {FloatProp("Value", &TkoFloatKey::GetValue, &TkoFloatKey::SetValue, std::optional(0.f))});

void TkoFloatKey::Assign(const TkoPersistent& Source) {
  const auto* Other = dynamic_cast<const TkoFloatKey*>(&Source);
  if (!Other) return TkoKey::Assign(Source);
  SetKey(Other->GetKey());
  Value_ = Other->Value_;
}

const TkoClassInfo TkoKeys::ClassInfo = DefineClass<TkoKeys, TkoCollection>("TkoKeys", {});

bool TkoKeys::FindKeys(const TkoKeys& Keys, float Progress, TkoKey*& Key1, TkoKey*& Key2) {
  // Scans neighbours in collection order and takes the first pair around Progress, so the
  // collection's order decides the pair; fewer than two keys always give false. With keys 0, 0.5
  // and 1 and Progress 0.5, the pair (0, 0.5) wins with Factor 1.
  for (int I = 0; I + 1 < Keys.Count(); ++I) {
    TkoKey* A = Keys.GetKey(I);
    TkoKey* B = Keys.GetKey(I + 1);
    if (A->GetKey() <= Progress && Progress <= B->GetKey()) {
      Key1 = A;
      Key2 = B;
      return true;
    }
  }
  return false;
}

// --- TkoColorKeyAnimation ---

const TkoClassInfo TkoColorKeyAnimation::ClassInfo = DefineClass<TkoColorKeyAnimation, TkoAnimation>(
    "TkoColorKeyAnimation",
    {
        StringProp("PropertyName", &TkoColorKeyAnimation::GetPropertyName, &TkoColorKeyAnimation::SetPropertyName),
        ObjectProp("Keys", &TkoColorKeyAnimation::GetKeys),
        BoolProp("StartFromCurrent", &TkoColorKeyAnimation::GetStartFromCurrent,
                 &TkoColorKeyAnimation::SetStartFromCurrent, std::nullopt),
    });

TkoColorKeyAnimation::TkoColorKeyAnimation(TkoComponent* Owner)
    : TkoPropertyAnimation(Owner), Keys_(new TkoKeys(MakeKeys<TkoColorKey>())) {}

TkoColorKeyAnimation::~TkoColorKeyAnimation() = default;

void TkoColorKeyAnimation::Start() {
  ResolveTarget();
  // StartFromCurrent rewrites the first key's value rather than a separate start; with no keys it
  // does nothing.
  if (GetStartFromCurrent() && Keys_->Count() > 0) {
    auto* First = static_cast<TkoColorKey*>(Keys_->GetKey(0));
    // A text property is tried first; an integer one is turned into a colour text so the key keeps
    // a single form.
    if (const auto Text = Target().ReadText())
      First->SetValue(*Text);
    else if (const auto Value = Target().ReadInteger())
      First->SetValue(ColorToText(static_cast<TkoColor>(*Value)));
  }
  TkoAnimation::Start();
}

void TkoColorKeyAnimation::ProcessAnimation() {
  if (!Target().GetObject()) return;
  TkoKey *Key1 = nullptr, *Key2 = nullptr;
  float Factor = 0;
  // Outside every key pair, or on a zero-width pair, the target keeps its value for this step.
  if (!KeyFactor(*Keys_, NormalizedTime(), Key1, Key2, Factor)) return;
  const TkoColor Color = InterpolateColorClamped(TextToColor(static_cast<TkoColorKey*>(Key1)->GetValue()),
                                                 TextToColor(static_cast<TkoColorKey*>(Key2)->GetValue()), Factor);
  // WriteText is tried first; when it reports failure the same colour goes out as an integer, so
  // both text and integer colour properties can be driven.
  if (!Target().WriteText(ColorToText(Color))) Target().WriteInteger(Color);
}

// --- TkoFloatKeyAnimation ---

const TkoClassInfo TkoFloatKeyAnimation::ClassInfo = DefineClass<TkoFloatKeyAnimation, TkoAnimation>(
    "TkoFloatKeyAnimation",
    {
        StringProp("PropertyName", &TkoFloatKeyAnimation::GetPropertyName, &TkoFloatKeyAnimation::SetPropertyName),
        ObjectProp("Keys", &TkoFloatKeyAnimation::GetKeys),
        BoolProp("StartFromCurrent", &TkoFloatKeyAnimation::GetStartFromCurrent,
                 &TkoFloatKeyAnimation::SetStartFromCurrent, std::nullopt),
    });

TkoFloatKeyAnimation::TkoFloatKeyAnimation(TkoComponent* Owner)
    : TkoPropertyAnimation(Owner), Keys_(new TkoKeys(MakeKeys<TkoFloatKey>())) {}

TkoFloatKeyAnimation::~TkoFloatKeyAnimation() = default;

void TkoFloatKeyAnimation::Start() {
  ResolveTarget();
  // As in the colour version, only the first key's value is replaced, and only when the read
  // succeeds.
  if (GetStartFromCurrent() && Keys_->Count() > 0)
    if (const auto Current = Target().ReadFloat()) static_cast<TkoFloatKey*>(Keys_->GetKey(0))->SetValue(*Current);
  TkoAnimation::Start();
}

void TkoFloatKeyAnimation::ProcessAnimation() {
  if (!Target().GetObject()) return;
  TkoKey *Key1 = nullptr, *Key2 = nullptr;
  float Factor = 0;
  if (!KeyFactor(*Keys_, NormalizedTime(), Key1, Key2, Factor)) return;
  // Factor is the position between the two bracketing keys, not the overall progress, so only
  // Key1's and Key2's values are blended.
  Target().WriteFloat(InterpolateFloat(static_cast<TkoFloatKey*>(Key1)->GetValue(),
                                       static_cast<TkoFloatKey*>(Key2)->GetValue(), Factor));
}

}  // namespace ko
