// SPDX-License-Identifier: MIT
// TkoEffect: the base of the bitmap effects (shadow, blur, glow, bevel, reflection), a
// child object of the visual object whose picture it changes. It holds whether it is on
// and the trigger text that switches it with the object's state; its parent's painting
// asks it for its area, its offset and its pixel work. Whenever its settings change it
// tells the parent to rebuild the cached effect picture. Each effect owns the picture it
// made of its object at the last rebuild, which its parent draws until something changes.
#pragma once

#include <cstdint>
#include <string>

#include "vector/core/base/geometry.h"
#include "vector/core/objects/object.h"

namespace ko {

class TkoBitmap;
class TkoCanvas;

class TkoEffect : public TkoObject {
 public:
  static const TkoClassInfo ClassInfo;
  const TkoClassInfo& GetClassInfo() const override { return ClassInfo; }

  explicit TkoEffect(TkoComponent* Owner);
  ~TkoEffect() override;

  bool GetEnabled() const { return Enabled_; }
  // Repaints the parent, covering the effect's area also when it was just switched off.
  void SetEnabled(bool Value);
  const std::string& GetTrigger() const { return Trigger_; }
  void SetTrigger(const std::string& Value) { Trigger_ = Value; }
  // The object itself is not painted while such an effect is enabled (blur, bevel).
  bool GetDisablePaint() const { return DisablePaint_; }
  // The effect picture goes over the object instead of under it (inner glow).
  bool GetAfterPaint() const { return AfterPaint_; }

  // The area the effect picture covers for the object's local rectangle Rect, in local
  // coordinates. The base covers Rect.
  virtual TkoRect GetRect(const TkoRect& Rect) const;
  // Where the object's own picture lies inside the effect picture (local units).
  virtual TkoPoint GetOffset() const;
  // The pixel work: Bitmap holds the object's picture, Canvas is Bitmap's canvas, Scale
  // the object's absolute horizontal scale. The base leaves the picture as it is.
  virtual void ProcessEffect(TkoCanvas* Canvas, TkoBitmap* Bitmap, float Scale);
  // Switches Enabled by the trigger's last condition on a boolean property of Instance,
  // when the trigger names TriggerName.
  virtual void ApplyTrigger(TkoObject* Instance, const std::string& TriggerName);

  // Marks the parent's effect picture and update rectangle and repaints it. Concrete
  // effects call it from their setters after storing a changed value.
  void UpdateParentEffects();

  // The picture of the last rebuild; nullptr before the first or when it had no pixels.
  TkoBitmap* GetPicture() const { return Picture_.get(); }
  // The picture at W x H, cleared to transparent; the one it has is reused.
  TkoBitmap& ClearedPicture(std::int32_t W, std::int32_t H);
  // The object had no picture to make: nothing is drawn until the next rebuild.
  void DropPicture();

 protected:
  // Set once by the constructors of the effects that need them; never streamed.
  bool DisablePaint_ = false;
  bool AfterPaint_ = false;

 private:
  bool Enabled_ = true;
  std::string Trigger_;
  TkoOwned<TkoBitmap> Picture_;
};

}  // namespace ko
