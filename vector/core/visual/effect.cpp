// SPDX-License-Identifier: MIT
#include "vector/core/visual/effect.h"

#include "vector/core/objects/triggers.h"
#include "vector/core/values/bitmap.h"
#include "vector/core/visual/visual_object.h"

namespace ko {

const TkoClassInfo TkoEffect::ClassInfo = DefineClass<TkoEffect, TkoObject>(
    "TkoEffect", {
                     BoolProp("Enabled", &TkoEffect::GetEnabled, &TkoEffect::SetEnabled, true),
                     StringProp("Trigger", &TkoEffect::GetTrigger, &TkoEffect::SetTrigger),
                 });

TkoEffect::TkoEffect(TkoComponent* Owner) : TkoObject(Owner) {}

TkoEffect::~TkoEffect() = default;

// Covers three cases: no picture yet, a new size, or the same size, which is reused after clearing
// to 0. The reference stays owned by the effect until DropPicture.
TkoBitmap& TkoEffect::ClearedPicture(std::int32_t W, std::int32_t H) {
  // A new or resized picture is cleared already: its memory is touched once.
  if (!Picture_)
    Picture_.reset(new TkoBitmap(W, H));
  else if (Picture_->GetWidth() != W || Picture_->GetHeight() != H)
    Picture_->SetSize(W, H);
  else
    Picture_->Clear(0);
  return *Picture_;
}

void TkoEffect::DropPicture() { Picture_.reset(); }

// The base effect keeps the rect, adds no offset and draws nothing; effects that do more override
// these.
TkoRect TkoEffect::GetRect(const TkoRect& Rect) const { return Rect; }

TkoPoint TkoEffect::GetOffset() const { return {0, 0}; }

void TkoEffect::ProcessEffect(TkoCanvas*, TkoBitmap*, float) {}

void TkoEffect::ApplyTrigger(TkoObject* Instance, const std::string& TriggerName) {
  // An empty optional means the trigger does not concern this change, so Enabled stays as it is.
  if (const std::optional<bool> State = EffectTriggerState(Trigger_, Instance, TriggerName)) SetEnabled(*State);
}

void TkoEffect::SetEnabled(bool Value) {
  if (Value == Enabled_) return;
  Enabled_ = Value;
  TkoObject* Parent = GetParent();
  // Only switching on marks the parent's effects as changed; both directions refresh the parent.
  if (Value && Parent && Parent->IsVisual()) Parent->AsVisualObject()->MarkEffectsChanged();
  UpdateParentEffects();
}

void TkoEffect::UpdateParentEffects() {
  // Skipped while loading and for a parent that is not visual.
  if (IsLoading()) return;
  TkoObject* Parent = GetParent();
  TkoVisualObject* Visual = Parent ? Parent->AsVisualObject() : nullptr;
  if (!Visual) return;
  Visual->InvalidateEffectBitmap();
  Visual->RecalcUpdateRect();
  // The repainted area includes this effect's, also when it was just switched off.
  struct THoldEnabled {
    TkoEffect& Effect;
    bool Saved;
    ~THoldEnabled() { Effect.Enabled_ = Saved; }
  } Hold{*this, Enabled_};
  Enabled_ = true;
  Visual->Repaint();
}

}  // namespace ko
