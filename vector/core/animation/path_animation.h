// SPDX-License-Identifier: MIT
// TkoPathAnimation moves its parent (a visual object) along a vector path: at every
// start it flattens the path, lays a natural cubic spline through the points and moves
// the parent's Position along it from where the parent stood, optionally turning it
// along the way. It owns the path, the polygon and the spline. TkoPathSwitcher keeps two
// path texts for styles and animates nothing.
#pragma once

#include <memory>
#include <string>

#include "vector/core/animation/animation.h"
#include "vector/core/base/geometry.h"
#include "vector/core/values/path_data.h"
#include "vector/core/animation/spline.h"

namespace ko {

// Moves (and optionally turns) its visual parent along Path; owns the path, the polygon
// and the spline of the last start.
class TkoPathAnimation : public TkoAnimation {
 public:
  static const TkoClassInfo ClassInfo;
  const TkoClassInfo& GetClassInfo() const override { return ClassInfo; }

  explicit TkoPathAnimation(TkoComponent* Owner);
  ~TkoPathAnimation() override;

  TkoPathData* GetPath() const { return Path_.get(); }
  // Copies Value into the owned path.
  void SetPath(const TkoPathData* Value);
  // Turns the parent in the direction of the movement.
  bool GetRotate() const { return Rotate_; }
  void SetRotate(bool Value) { Rotate_ = Value; }

  // What the last start built; kept until the next start.
  const TkoPolygon& GetPolygon() const { return Polygon_; }
  const TkoSpline* GetSpline() const { return Spline_.get(); }
  TkoObject* GetTargetObject() const { return TargetObject_.get(); }
  TkoPoint GetStartPosition() const { return StartPosition_; }

  // The inherited start first (with what the previous start built), then the polygon,
  // spline, target and start position anew. The polygon is built only in a scene that
  // has a canvas.
  void Start() override;

 protected:
  // Places the parent at the spline point of the progress, the first point at 0 and the
  // last at 1, offset by the start position.
  void ProcessAnimation() override;

 private:
  TkoOwned<TkoPathData> Path_;
  TkoPolygon Polygon_;
  TkoWeakPtr<TkoObject> TargetObject_;  // the parent as a visual object
  TkoPoint StartPosition_;
  bool Rotate_ = false;
  std::unique_ptr<TkoSpline> Spline_;
};

// Two path texts and a property name for styles; it applies no value. Started in a
// scene it runs for one clock step and fires OnFinish.
class TkoPathSwitcher : public TkoAnimation {
 public:
  static const TkoClassInfo ClassInfo;
  const TkoClassInfo& GetClassInfo() const override { return ClassInfo; }

  // Duration 0.001: started in a scene it runs for one clock step and finishes.
  explicit TkoPathSwitcher(TkoComponent* Owner);
  float DefaultDuration() const override { return 0.001f; }

  const std::string& GetPathTrue() const { return PathTrue_; }
  void SetPathTrue(const std::string& Value) { PathTrue_ = Value; }
  const std::string& GetPathFalse() const { return PathFalse_; }
  void SetPathFalse(const std::string& Value) { PathFalse_ = Value; }
  const std::string& GetPropertyName() const { return PropertyName_; }
  void SetPropertyName(const std::string& Value) { PropertyName_ = Value; }

 private:
  std::string PropertyName_;
  std::string PathTrue_;
  std::string PathFalse_;
};

}  // namespace ko
