// SPDX-License-Identifier: MIT
// Gradients: the colour stops (TkoGradientPoint, collected in TkoGradientPoints) and
// TkoGradient, which owns its stops, its linear end points and its radial transform.
// Brushes own a gradient; the canvas back ends read it to build their gradient fills.
#pragma once

#include <array>
#include <span>
#include <string>
#include <string_view>

#include "vector/core/objects/class_info.h"
#include "vector/core/objects/collection.h"
#include "vector/core/base/color.h"
#include "vector/core/objects/events.h"
#include "vector/core/values/position.h"

namespace ko {

enum class TkoGradientStyle : uint8_t { muLinearGradient, muRadialGradient };
inline constexpr std::array<std::string_view, 2> TkoGradientStyleNames = {"muLinearGradient", "muRadialGradient"};
constexpr std::span<const std::string_view> EnumNames(TkoGradientStyle) { return TkoGradientStyleNames; }

// One colour stop. Changes of a point notify nobody: whoever changes points calls the
// gradient's Changed.
class TkoGradientPoint : public TkoCollectionItem {
 public:
  static const TkoClassInfo ClassInfo;
  const TkoClassInfo& GetClassInfo() const override { return ClassInfo; }

  using TkoCollectionItem::TkoCollectionItem;

  // From another point: its colour and offset.
  void Assign(const TkoPersistent& Source) override;

  // The colour as text ("#AARRGGBB"); any text TextToColor reads is accepted.
  std::string GetColor() const { return ColorToText(Color_); }
  void SetColor(const std::string& Value) { Color_ = TextToColor(Value); }
  TkoColor GetIntColor() const { return Color_; }
  void SetIntColor(TkoColor Value) { Color_ = Value; }
  float GetOffset() const { return Offset_; }
  void SetOffset(float Value) { Offset_ = Value; }

 private:
  TkoColor Color_ = 0;
  float Offset_ = 0;
};

// The stops of a gradient, in increasing Offset order; the order is the collection's
// (nothing sorts it).
class TkoGradientPoints : public TkoCollection {
 public:
  static const TkoClassInfo ClassInfo;
  const TkoClassInfo& GetClassInfo() const override { return ClassInfo; }

  TkoGradientPoints();

  // The point at Index; nullptr for an index outside the collection.
  TkoGradientPoint* GetPoint(int Index) const;
  TkoGradientPoint* AddPoint() { return static_cast<TkoGradientPoint*>(Add()); }
};

// A gradient. A new one runs from opaque black at offset 0 to opaque white at offset 1,
// top to bottom. Changes of StartPosition, StopPosition and RadialTransform fire OnChange;
// changes of the points do not (call Changed).
class TkoGradient : public TkoPersistent {
 public:
  static const TkoClassInfo ClassInfo;
  const TkoClassInfo& GetClassInfo() const override { return ClassInfo; }

  TkoGradient();
  ~TkoGradient() override;

  // From another gradient: points, style, and the part that style uses; OnChange fires
  // once at the end.
  void Assign(const TkoPersistent& Source) override;

  TkoGradientPoints* GetPoints() const { return Points_.get(); }
  TkoGradientStyle GetStyle() const { return Style_; }
  void SetStyle(TkoGradientStyle Value);
  // In units of the filled rectangle; streamed only for linear gradients.
  TkoPosition* GetStartPosition() const { return StartPosition_.get(); }
  TkoPosition* GetStopPosition() const { return StopPosition_.get(); }
  // Streamed only for radial gradients.
  TkoTransform* GetRadialTransform() const { return RadialTransform_.get(); }
  // Each copies Value into the owned object (Assign).
  void SetStartPosition(const TkoPosition* Value);
  void SetStopPosition(const TkoPosition* Value);
  void SetRadialTransform(const TkoTransform* Value);

  // The colour at Offset (clamped to 0..1) between the stops; 0 with fewer than two stops.
  TkoColor GetColorAt(float Offset) const;
  // Fires OnChange; for whoever changed the points.
  void Changed();
  // Gives the first point a colour text; nothing when there are no points.
  void SetFirstPointColor(const std::string& Value);

  TkoNotifyEvent OnChange;

 private:
  void PartChanged(TkoPersistent*) { Changed(); }

  TkoOwned<TkoGradientPoints> Points_;
  TkoOwned<TkoPosition> StartPosition_, StopPosition_;
  TkoGradientStyle Style_ = TkoGradientStyle::muLinearGradient;
  TkoOwned<TkoTransform> RadialTransform_;
};

}  // namespace ko
