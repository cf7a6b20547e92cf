// SPDX-License-Identifier: MIT
#include "vector/core/animation/path_animation.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "vector/core/base/errors.h"
#include "vector/core/objects/scene_interface.h"

namespace ko {
namespace {

// The visual object is reached through its published properties, so this class needs
// nothing of the visual class itself.
std::optional<float> ReadFloatPath(TkoObject& Object, std::string_view Path) {
  // ResolvePropertyPath follows the dotted path from Object. A missing target or a property of
  // another kind gives nullopt, and every caller here turns that into 0.
  const TkoPropertyPath Found = ResolvePropertyPath(Object, Path);
  if (!Found.Target || Found.Prop->Kind != TkoPropKind::Float) return std::nullopt;
  return static_cast<float>(Found.Prop->GetFloat(*Found.Target));
}

// Writes only when the path resolves to a float property that has a setter; otherwise the call
// does nothing.
void WriteFloatPath(TkoObject& Object, std::string_view Path, float Value) {
  const TkoPropertyPath Found = ResolvePropertyPath(Object, Path);
  if (Found.Target && Found.Prop->Kind == TkoPropKind::Float && Found.Prop->Set)
    Found.Prop->Set(*Found.Target, static_cast<double>(Value));
}

// Start compares each polygon point after the first with this value to find the breaks between
// figures.
constexpr TkoPoint FigureSeparator{65535, 65535};

}  // namespace

// --- TkoPathAnimation ---

const TkoClassInfo TkoPathAnimation::ClassInfo = DefineClass<TkoPathAnimation, TkoAnimation>(
    "TkoPathAnimation", {
                            ObjectProp("Path", &TkoPathAnimation::GetPath),
                            BoolProp("Rotate", &TkoPathAnimation::GetRotate, &TkoPathAnimation::SetRotate, false),
                        });

TkoPathAnimation::TkoPathAnimation(TkoComponent* Owner) : TkoAnimation(Owner), Path_(new TkoPathData) {}

TkoPathAnimation::~TkoPathAnimation() = default;

// A null Value leaves the path untouched. Otherwise its content is copied into the owned path, so
// GetPath keeps returning the same object.
void TkoPathAnimation::SetPath(const TkoPathData* Value) {
  if (Value) Path_->Assign(*Value);
}

void TkoPathAnimation::Start() {
  // The inherited start may free this animation, so the guard lets Start return before it touches
  // any member.
  const TkoAliveGuard Alive(this);
  TkoAnimation::Start();
  if (!Alive) return;
  // Cleared before the canvas check, so a start without a canvas leaves the polygon empty and
  // ProcessAnimation does nothing.
  Spline_.reset();
  Polygon_.clear();
  if (GetScene() && GetScene()->GetCanvas()) {
    TkoPoint Size;
    try {
      Path_->FlattenToPolygon(Polygon_, Size, 0.25f);
    } catch (const EOutOfResources&) {
      return;  // a path of too many points has nothing to follow
    }
    // A spline has no use for figure breaks: each stands still on the point before it.
    for (size_t I = 1; I < Polygon_.size(); ++I)
      if (Polygon_[I] == FigureSeparator) Polygon_[I] = Polygon_[I - 1];
    Spline_ = std::make_unique<TkoSpline>(Polygon_);
  }
  TkoObject* Parent = GetParent();
  // A parent that is not visual leaves no target, and ProcessAnimation then returns at once.
  TargetObject_ = Parent && Parent->IsVisual() ? Parent : nullptr;
  // Read once per start. Every step adds the spline point to it, so path coordinates are relative
  // to where the parent stood; an unreadable position counts as 0.
  if (Parent && Parent->IsVisual())
    StartPosition_ = {ReadFloatPath(*Parent, "Position.X").value_or(0),
                      ReadFloatPath(*Parent, "Position.Y").value_or(0)};
}

void TkoPathAnimation::ProcessAnimation() {
  TkoObject* Target = TargetObject_.get();
  if (Polygon_.empty() || !Spline_ || !Target) return;
  const float Progress = NormalizedTime();
  // The position before this step's write is kept, because Rotate needs it for the direction of
  // the movement.
  const TkoPoint Old{ReadFloatPath(*Target, "Position.X").value_or(0),
                     ReadFloatPath(*Target, "Position.Y").value_or(0)};
  // Progress 1 is the last point (parameter N - 1), so the object ends on its path.
  float X, Y;
  // Example: with 5 points and progress 0.5, the parameter is 2, which is the third point.
  Spline_->SplineXY(static_cast<double>(Progress) * static_cast<double>(Polygon_.size() - 1), X, Y);
  const TkoPoint New{X + StartPosition_.X, Y + StartPosition_.Y};
  // Writing a property can run code that frees this animation or clears the target, so each write
  // is followed by a check.
  const TkoAliveGuard Alive(this);
  WriteFloatPath(*Target, "Position.X", New.X);
  if (!Alive || !TargetObject_) return;
  WriteFloatPath(*Target, "Position.Y", New.Y);
  if (!Alive || !TargetObject_) return;
  // Rotation is skipped at both ends, and whenever X or Y did not change, so purely horizontal or
  // vertical steps keep the last angle.
  if (!Rotate_ || Progress == 0 || Progress == 1 || New.X == Old.X || New.Y == Old.Y) return;
  // The angle between the movement and straight down.
  const TkoVector Move = MakeVector(New.X - Old.X, New.Y - Old.Y, 0);
  // The clamp keeps rounding from pushing the cosine outside acos's domain.
  const float Cosine = std::clamp(VectorAngleCosine(Move, MakeVector(0, 1, 0)), -1.f, 1.f);
  const float Phi = RadToDeg(std::acos(Cosine));
  float Angle;
  // Example: a move of (1, 1) gives cosine 0.707 and Phi 45, so the angle is -45, or 135 with
  // Inverse.
  if (!GetInverse())
    Angle = Move.X < 0 ? Phi : -Phi;
  else
    Angle = Move.X < 0 ? Phi + 180 : 180 - Phi;
  WriteFloatPath(*Target, "RotateAngle", Angle);
}

// --- TkoPathSwitcher ---

const TkoClassInfo TkoPathSwitcher::ClassInfo = DefineClass<TkoPathSwitcher, TkoAnimation>(
    "TkoPathSwitcher",
    {
        StringProp("PathTrue", &TkoPathSwitcher::GetPathTrue, &TkoPathSwitcher::SetPathTrue),
        StringProp("PathFalse", &TkoPathSwitcher::GetPathFalse, &TkoPathSwitcher::SetPathFalse),
        StringProp("PropertyName", &TkoPathSwitcher::GetPropertyName, &TkoPathSwitcher::SetPropertyName),
    });

// Matches DefaultDuration, so the duration starts out at that value.
TkoPathSwitcher::TkoPathSwitcher(TkoComponent* Owner) : TkoAnimation(Owner) { SetDuration(0.001f); }

}  // namespace ko
