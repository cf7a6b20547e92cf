// SPDX-License-Identifier: MIT
// TkoPosition, a point-valued property (positions, scales, rotation centres, gradient end
// points), and TkoTransform, the transform of a radial gradient built from three of them
// and an angle. Both are owned by the object that publishes them, which connects OnChange
// right after creating them.
#pragma once

#include "vector/core/objects/class_info.h"
#include "vector/core/objects/events.h"
#include "vector/core/base/geometry.h"
#include "vector/core/objects/persistent.h"

namespace ko {

// A point-valued property. Streamed as the one text property "Point", only when it
// differs from the default its owner gave it.
class TkoPosition : public TkoPersistent {
 public:
  static const TkoClassInfo ClassInfo;
  const TkoClassInfo& GetClassInfo() const override { return ClassInfo; }

  // X and Y start at Default, which is also what the stream leaves out.
  explicit TkoPosition(const TkoPoint& Default = {});

  // From another TkoPosition: SetPoint with its point. Otherwise the base behaviour.
  void Assign(const TkoPersistent& Source) override;
  // "Point": PointToText of (X, Y); unreadable text reads as (0, 0).
  void DefineProperties(TkoFiler& Filer) override;

  float GetX() const { return X_; }
  float GetY() const { return Y_; }
  void SetX(float Value);
  void SetY(float Value);
  // Stores X and Y and always fires OnChange, also when nothing changed.
  void SetPoint(const TkoPoint& Value);
  TkoPoint GetPoint() const { return {X_, Y_}; }
  const TkoPoint& GetDefaultValue() const { return DefaultValue_; }

  TkoNotifyEvent OnChange;

 private:
  float Y_ = 0, X_ = 0;
  TkoPoint DefaultValue_;
};

// The transform of a radial gradient: Position, Scale, RotateCenter (owned positions) and
// RotateAngle in degrees. Matrix is rebuilt whenever one of them changes; RotateCenter
// takes part in streaming and notification but not in the matrix.
class TkoTransform : public TkoPersistent {
 public:
  static const TkoClassInfo ClassInfo;
  const TkoClassInfo& GetClassInfo() const override { return ClassInfo; }

  TkoTransform();
  ~TkoTransform() override;

  // From another TkoTransform: the three points and the angle, then one MatrixChanged.
  void Assign(const TkoPersistent& Source) override;

  TkoPosition* GetPosition() const { return Position_.get(); }
  TkoPosition* GetScale() const { return Scale_.get(); }
  TkoPosition* GetRotateCenter() const { return RotateCenter_.get(); }
  // Each copies Value into the owned position (Assign).
  void SetPosition(const TkoPosition* Value);
  void SetScale(const TkoPosition* Value);
  void SetRotateCenter(const TkoPosition* Value);
  float GetRotateAngle() const { return RotateAngle_; }
  void SetRotateAngle(float Value);
  const TkoMatrix& GetMatrix() const { return Matrix_; }

  // Rebuilds Matrix: scale and translation, preceded by the rotation when RotateAngle is
  // not 0; then fires OnChange.
  void MatrixChanged();

  TkoNotifyEvent OnChange;

 private:
  void PartChanged(TkoPersistent*) { MatrixChanged(); }

  TkoMatrix Matrix_ = IdentityMatrix;
  float RotateAngle_ = 0;
  TkoOwned<TkoPosition> Position_, Scale_, RotateCenter_;
};

}  // namespace ko
