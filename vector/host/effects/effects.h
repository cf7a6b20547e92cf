// SPDX-License-Identifier: MIT
// The six bitmap effects: drop shadow, blur, glow, inner glow, bevel and reflection. Each
// answers how far its picture reaches beyond the object, where the object lies in it and
// what it does to the picture's pixels; the visual object's painting (effect.h) asks them.
// Their setters clamp where a value has a range and ignore values that are not numbers, so
// the blur radii they compute stay within what StackBlur takes.
#pragma once

#include <cstdint>
#include <string>

#include "vector/core/base/color.h"
#include "vector/core/visual/effect.h"

namespace ko {

// TkoShadowEffect: a soft silhouette of the object in ShadowColor, shifted by Distance
// along Direction (degrees; 45 falls right and down) and drawn under the object. Owns only
// its settings; the object's painting asks it for its area and its pixels.
class TkoShadowEffect : public TkoEffect {
 public:
  static const TkoClassInfo ClassInfo;
  const TkoClassInfo& GetClassInfo() const override { return ClassInfo; }

  explicit TkoShadowEffect(TkoComponent* Owner);

  float GetDistance() const { return Distance_; }
  void SetDistance(float Value);
  float GetSoftness() const { return Softness_; }
  // Clamped to 0..3.
  void SetSoftness(float Value);
  std::string GetShadowColor() const { return ColorToText(ShadowColor_); }
  void SetShadowColor(const std::string& Value);
  float GetOpacity() const { return Opacity_; }
  // Clamped to 0..1.
  void SetOpacity(float Value);
  float GetDirection() const { return Direction_; }
  void SetDirection(float Value);

  TkoRect GetRect(const TkoRect& Rect) const override;
  TkoPoint GetOffset() const override;
  void ProcessEffect(TkoCanvas* Canvas, TkoBitmap* Bitmap, float Scale) override;

 private:
  float Distance_ = 3;
  float Softness_ = 0.3f;
  TkoColor ShadowColor_ = 0xFF000000u;
  float Opacity_ = 0.6f;
  float Direction_ = 45;
};

// TkoBlurEffect: the object's picture blurred, shown in place of the object. Owns only its
// softness; the object's painting asks it for its area and its pixels.
class TkoBlurEffect : public TkoEffect {
 public:
  static const TkoClassInfo ClassInfo;
  const TkoClassInfo& GetClassInfo() const override { return ClassInfo; }

  explicit TkoBlurEffect(TkoComponent* Owner);

  float GetSoftness() const { return Softness_; }
  // Clamped to 0..9.
  void SetSoftness(float Value);

  TkoRect GetRect(const TkoRect& Rect) const override;
  TkoPoint GetOffset() const override;
  void ProcessEffect(TkoCanvas* Canvas, TkoBitmap* Bitmap, float Scale) override;

 private:
  float Softness_ = 0.3f;
};

// TkoGlowEffect: a halo in GlowColor around the object's outline, drawn under the object.
// Owns only its settings; base of the inner glow, which works on the inverted picture.
class TkoGlowEffect : public TkoEffect {
 public:
  static const TkoClassInfo ClassInfo;
  const TkoClassInfo& GetClassInfo() const override { return ClassInfo; }

  explicit TkoGlowEffect(TkoComponent* Owner);

  float GetSoftness() const { return Softness_; }
  // Clamped to 0..9.
  void SetSoftness(float Value);
  std::string GetGlowColor() const { return ColorToText(GlowColor_); }
  void SetGlowColor(const std::string& Value);
  float GetOpacity() const { return Opacity_; }
  // Clamped to 0..1.
  void SetOpacity(float Value);

  TkoRect GetRect(const TkoRect& Rect) const override;
  TkoPoint GetOffset() const override;
  // The halo where the picture is transparent; nothing is left where it is opaque.
  void ProcessEffect(TkoCanvas* Canvas, TkoBitmap* Bitmap, float Scale) override;

 private:
  float Softness_ = 0.4f;
  TkoColor GlowColor_ = 0xFFFFD700u;
  float Opacity_ = 0.9f;
};

// TkoInnerGlowEffect: the glow's colour bleeding inwards from the outline, drawn over the
// object. No state of its own beyond the glow's.
class TkoInnerGlowEffect : public TkoGlowEffect {
 public:
  static const TkoClassInfo ClassInfo;
  const TkoClassInfo& GetClassInfo() const override { return ClassInfo; }

  explicit TkoInnerGlowEffect(TkoComponent* Owner);

  void ProcessEffect(TkoCanvas* Canvas, TkoBitmap* Bitmap, float Scale) override;
};

// TkoBevelEffect: the object lit as if embossed, its edges lighter towards the light's
// Direction (degrees) and darker away from it over about Size pixels; shown in place of
// the object. Owns only its settings.
class TkoBevelEffect : public TkoEffect {
 public:
  static const TkoClassInfo ClassInfo;
  const TkoClassInfo& GetClassInfo() const override { return ClassInfo; }

  explicit TkoBevelEffect(TkoComponent* Owner);

  float GetDirection() const { return Direction_; }
  void SetDirection(float Value);
  std::int32_t GetSize() const { return Size_; }
  // Clamped to -MaxStackBlurRadius..MaxStackBlurRadius (the blur radius it becomes); a
  // negative size inverts the lighting.
  void SetSize(std::int32_t Value);

  TkoRect GetRect(const TkoRect& Rect) const override;
  TkoPoint GetOffset() const override;
  void ProcessEffect(TkoCanvas* Canvas, TkoBitmap* Bitmap, float Scale) override;

 private:
  float Direction_ = 45;
  std::int32_t Size_ = 10;
};

// TkoReflectionEffect: a mirror picture of the object's lower part below it, Offset pixels
// further down, fading from Opacity to nothing over Length (a fraction of its height).
// Owns only its settings.
class TkoReflectionEffect : public TkoEffect {
 public:
  static const TkoClassInfo ClassInfo;
  const TkoClassInfo& GetClassInfo() const override { return ClassInfo; }

  explicit TkoReflectionEffect(TkoComponent* Owner);

  // The published Offset, in pixels (GetOffset is the effect's picture offset).
  std::int32_t GetOffsetPixels() const { return Offset_; }
  void SetOffsetPixels(std::int32_t Value);
  // Not clamped; an opacity above 1 makes the reflection opaque sooner, never more than opaque.
  float GetOpacity() const { return Opacity_; }
  void SetOpacity(float Value);
  float GetLength() const { return Length_; }
  // Clamped to 0.1..1.
  void SetLength(float Value);

  TkoRect GetRect(const TkoRect& Rect) const override;
  TkoPoint GetOffset() const override;
  void ProcessEffect(TkoCanvas* Canvas, TkoBitmap* Bitmap, float Scale) override;

 private:
  std::int32_t Offset_ = 0;
  float Opacity_ = 0.5f;
  float Length_ = 0.5f;
};

}  // namespace ko
