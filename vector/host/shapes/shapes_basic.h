// SPDX-License-Identifier: MIT
// The simplest shapes: lines, ellipses, circles, pies and arcs.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "vector/host/shapes/shape.h"

namespace ko {

class TkoPathData;

// Which diagonal or edge of its rectangle a line follows.
enum class TkoLineType : uint8_t { muLineNormal, muLineHorizontal, muLineVertical };
inline constexpr std::array<std::string_view, 3> TkoLineTypeNames = {"muLineNormal", "muLineHorizontal",
                                                                     "muLineVertical"};
constexpr std::span<const std::string_view> EnumNames(TkoLineType) { return TkoLineTypeNames; }

// TkoLine: a straight stroke along the inset edge or diagonal of the object's rectangle.
// It keeps the Fill brush of every shape but never fills. Scenes and styles create it;
// hit testing is the visual object's (inside the local rectangle).
class TkoLine : public TkoShape {
 public:
  static const TkoClassInfo ClassInfo;
  const TkoClassInfo& GetClassInfo() const override { return ClassInfo; }

  explicit TkoLine(TkoComponent* Owner);

  TkoLineType GetLineType() const { return LineType_; }
  void SetLineType(TkoLineType Value);

  void Paint() override;

 private:
  TkoLineType LineType_ = TkoLineType::muLineNormal;
};

// TkoEllipse: the ellipse inscribed in the shape rectangle, filled then stroked. Its hit
// test is the ellipse inscribed in the whole local rectangle, boundary included. Base of
// the circle, pie and arc.
class TkoEllipse : public TkoShape {
 public:
  static const TkoClassInfo ClassInfo;
  const TkoClassInfo& GetClassInfo() const override { return ClassInfo; }

  explicit TkoEllipse(TkoComponent* Owner);

  void Paint() override;
  // X, Y: a scene point.
  bool PointInObject(float X, float Y) override;

 protected:
  // The ellipse of the local rectangle contains the scene point (X, Y); false without area.
  bool PointInLocalEllipse(float X, float Y);
};

// TkoCircle: the largest circle centred in the shape rectangle, its diameter a whole
// number of units. Hit testing is the ellipse of the whole object.
class TkoCircle : public TkoEllipse {
 public:
  static const TkoClassInfo ClassInfo;
  const TkoClassInfo& GetClassInfo() const override { return ClassInfo; }

  explicit TkoCircle(TkoComponent* Owner);

  void Paint() override;
};

// TkoPie: the slice of the ellipse from StartAngle to EndAngle (degrees, clockwise on the
// screen from 3 o'clock), closed through the centre. Hit testing follows the slice when a
// canvas is there to ask, else the whole ellipse.
class TkoPie : public TkoEllipse {
 public:
  static const TkoClassInfo ClassInfo;
  const TkoClassInfo& GetClassInfo() const override { return ClassInfo; }

  explicit TkoPie(TkoComponent* Owner);

  float GetStartAngle() const { return StartAngle_; }
  void SetStartAngle(float Value);
  float GetEndAngle() const { return EndAngle_; }
  void SetEndAngle(float Value);

  void Paint() override;
  bool PointInObject(float X, float Y) override;

 private:
  // The slice in local coordinates: centre, arc, back to the centre, closed.
  void BuildPath(TkoPathData& Path);

  float StartAngle_ = 0;
  float EndAngle_ = -90;
};

// TkoArc: an elliptic arc from StartAngle sweeping EndAngle degrees (the value itself is
// the sweep). Not filled unless a fill style is chosen; hit testing is the whole ellipse.
class TkoArc : public TkoEllipse {
 public:
  static const TkoClassInfo ClassInfo;
  const TkoClassInfo& GetClassInfo() const override { return ClassInfo; }

  explicit TkoArc(TkoComponent* Owner);

  float GetStartAngle() const { return StartAngle_; }
  void SetStartAngle(float Value);
  float GetEndAngle() const { return EndAngle_; }
  void SetEndAngle(float Value);

  void Paint() override;
  bool PointInObject(float X, float Y) override;

 private:
  float StartAngle_ = 0;
  float EndAngle_ = -90;
};

}  // namespace ko
