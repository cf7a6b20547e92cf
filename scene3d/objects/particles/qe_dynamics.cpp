// SPDX-License-Identifier: MIT
#include "scene3d/objects/particles/qe_dynamics.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "scene3d/core/animation/qe_animation_clock.h"
#include "scene3d/core/objects/qe_library.h"
#include "vector/core/base/color.h"

namespace ko {

namespace {

// The key frames count in 1/30 s.
constexpr float FramesPerSecond = 30;
// The driver runs for ever in practice.
constexpr float DriverDuration = 3.4e38f;

// Copies X, Y and Z with a W of 0, which marks a direction: a 4×4 transform then applies no
// translation to it, so only rotation and scale reach the vector.
TqeVector Direction(const TqeVector& V) { return {V.X, V.Y, V.Z, 0}; }

// Compares X, Y and Z exactly and ignores W. The update loop uses this to avoid normalizing a
// zero-length offset when a particle still stands on its Centre.
bool SamePoint(const TqeVector& A, const TqeVector& B) { return A.X == B.X && A.Y == B.Y && A.Z == B.Z; }

}  // namespace

// --- TqeParticle, TqeParticleList ---

const TkoClassInfo TqeParticle::ClassInfo = DefineClass<TqeParticle, TkoPersistent>("TqeParticle", {});

const TkoClassInfo TqeParticleList::ClassInfo = DefineClass<TqeParticleList, TkoPersistent>("TqeParticleList", {});

// The list owns its particles, so destroying it frees every one still held.
TqeParticleList::~TqeParticleList() { Clear(); }

// Sets the particle's back-pointer before storing it. From here the list owns the particle and
// frees it in FreeItem or Clear.
void TqeParticleList::Add(TqeParticle* Particle) {
  Particle->List = this;
  Items_.push_back(Particle);
}

// Frees the particle but leaves a null slot, so the indices of later particles stay put while
// UpdateParticles walks the list. Index must lie in 0..Count-1. Pack closes the gaps afterwards.
void TqeParticleList::FreeItem(std::int32_t Index) {
  TqeParticle*& Slot = Items_[static_cast<std::size_t>(Index)];
  Free(Slot);
  Slot = nullptr;
}

// Removes every null slot and shifts later particles down. Call it only after an index-based loop
// has finished, or that loop's indices go stale.
void TqeParticleList::Pack() { std::erase(Items_, nullptr); }

void TqeParticleList::Clear() {
  for (TqeParticle* Particle : Items_) Free(Particle);
  Items_.clear();
}

// --- TqeParticleKey, TqeParticleKeys ---

const TkoClassInfo TqeParticleKey::ClassInfo = DefineClass<TqeParticleKey, TkoCollectionItem>(
    "TqeParticleKey", {IntProp("Key", &TqeParticleKey::GetKey, &TqeParticleKey::SetKey, std::optional<std::uint32_t>()),
                       StringProp("Color", &TqeParticleKey::GetColor, &TqeParticleKey::SetColor),
                       FloatProp("Scale", &TqeParticleKey::GetScale, &TqeParticleKey::SetScale, std::optional<float>()),
                       FloatProp("Spin", &TqeParticleKey::GetSpin, &TqeParticleKey::SetSpin, std::optional<float>())});

// Copies the key's frame, colour, scale and spin only when Source is also a particle key. Any
// other source goes to the collection item's own Assign.
void TqeParticleKey::Assign(const TkoPersistent& Source) {
  const auto* Other = dynamic_cast<const TqeParticleKey*>(&Source);
  if (!Other) return TkoCollectionItem::Assign(Source);
  Key_ = Other->Key_;
  ColorValue_ = Other->ColorValue_;
  Scale_ = Other->Scale_;
  Spin_ = Other->Spin_;
}

const TkoClassInfo TqeParticleKeys::ClassInfo = DefineClass<TqeParticleKeys, TkoCollection>("TqeParticleKeys", {});

// The collection's factory makes each new key as a TqeParticleKey owned by this collection.
// Emitter_ keeps a back-pointer to the emitter that holds the keys.
TqeParticleKeys::TqeParticleKeys(TqeParticleEmitter* Emitter)
    : TkoCollection([](TkoCollection& Keys) { return std::make_unique<TqeParticleKey>(&Keys); }), Emitter_(Emitter) {}

// --- TqeParticleAnimation ---

const TkoClassInfo TqeParticleAnimation::ClassInfo =
    DefineClass<TqeParticleAnimation, TqeAnimation>("TqeParticleAnimation", {});

TqeParticleAnimation::TqeParticleAnimation(TkoComponent* Owner) : TqeAnimation(Owner) {}

void TqeParticleAnimation::ProcessTick(float Time, float DeltaTime) {
  // The driver joined the clock when its emitter was made, before it had a scene; a
  // real-time scene steps it through the tree, so it leaves the clock rather than
  // being stepped twice.
  if (ImuScene3D* Scene = GetScene(); Scene && Scene->GetRealTime()) {
    if (TqeAniThread* Clock = GetAniThread3D(); Clock && Clock->Contains(this)) {
      Clock->RemoveAnimation(this);
      return;
    }
  }
  // The base tick can call out to other code that may free this driver. The guard lets the method
  // stop before it touches a destroyed object.
  const TkoAliveGuard Alive(this);
  TqeAnimation::ProcessTick(Time, DeltaTime);
  if (!Alive || !GetRunning()) return;
  // Note the argument order: the step length comes first and the clock time second, the reverse of
  // ProcessTick's parameters.
  if (TqeParticleEmitter* Emitter = Emitter_.get()) Emitter->UpdateParticles(DeltaTime, Time);
}

// --- TqeParticleEmitter ---

const TkoClassInfo TqeParticleEmitter::ClassInfo = DefineClass<TqeParticleEmitter, TqeDummy>(
    "TqeParticleEmitter",
    {
        NotStored(IntProp("Editor", &TqeParticleEmitter::GetEditor, &TqeParticleEmitter::SetEditor,
                          std::optional<std::int32_t>(0))),
        StringProp("Bitmap", &TqeParticleEmitter::GetBitmap, &TqeParticleEmitter::SetBitmap),
        EnumProp("BlendingMode", &TqeParticleEmitter::GetBlendingMode, &TqeParticleEmitter::SetBlendingMode,
                 std::optional(TqeBlendingMode::qeBlendAdditive)),
        ObjectProp("Gravity", &TqeParticleEmitter::GetGravity),
        ObjectProp("PositionDispersion", &TqeParticleEmitter::GetPositionDispersion),
        FloatProp("ParticlePerSecond", &TqeParticleEmitter::GetParticlePerSecond,
                  &TqeParticleEmitter::SetParticlePerSecond, std::optional<float>()),
        EnumProp("VelocityMode", &TqeParticleEmitter::GetVelocityMode, &TqeParticleEmitter::SetVelocityMode,
                 std::optional(TqeParticleVelocityMode::svmAbsolute)),
        BoolProp("FollowToOwner", &TqeParticleEmitter::GetFollowToOwner, &TqeParticleEmitter::SetFollowToOwner, {}),
        EnumProp("DispersionMode", &TqeParticleEmitter::GetDispersionMode, &TqeParticleEmitter::SetDispersionMode,
                 std::optional(TqeParticleDispersionMode::sdmFast)),
        FloatProp("DirectionAngle", &TqeParticleEmitter::GetDirectionAngle, &TqeParticleEmitter::SetDirectionAngle,
                  std::optional<float>()),
        FloatProp("SpreadAngle", &TqeParticleEmitter::GetSpreadAngle, &TqeParticleEmitter::SetSpreadAngle,
                  std::optional<float>()),
        FloatProp("Friction", &TqeParticleEmitter::GetFriction, &TqeParticleEmitter::SetFriction,
                  std::optional<float>()),
        ObjectProp("Rect", &TqeParticleEmitter::GetRect),
        FloatProp("LifeTime", &TqeParticleEmitter::GetLifeTime, &TqeParticleEmitter::SetLifeTime,
                  std::optional<float>()),
        FloatProp("CentrifugalVelMin", &TqeParticleEmitter::GetCentrifugalVelMin,
                  &TqeParticleEmitter::SetCentrifugalVelMin, std::optional<float>()),
        FloatProp("CentrifugalVelMax", &TqeParticleEmitter::GetCentrifugalVelMax,
                  &TqeParticleEmitter::SetCentrifugalVelMax, std::optional<float>()),
        FloatProp("TangentVelMin", &TqeParticleEmitter::GetTangentVelMin, &TqeParticleEmitter::SetTangentVelMin,
                  std::optional<float>()),
        FloatProp("TangentVelMax", &TqeParticleEmitter::GetTangentVelMax, &TqeParticleEmitter::SetTangentVelMax,
                  std::optional<float>()),
        FloatProp("VelocityMin", &TqeParticleEmitter::GetVelocityMin, &TqeParticleEmitter::SetVelocityMin,
                  std::optional<float>()),
        FloatProp("VelocityMax", &TqeParticleEmitter::GetVelocityMax, &TqeParticleEmitter::SetVelocityMax,
                  std::optional<float>()),
        StringProp("ColorBegin", &TqeParticleEmitter::GetColorBegin, &TqeParticleEmitter::SetColorBegin),
        FloatProp("ScaleBegin", &TqeParticleEmitter::GetScaleBegin, &TqeParticleEmitter::SetScaleBegin,
                  std::optional<float>()),
        FloatProp("SpinBegin", &TqeParticleEmitter::GetSpinBegin, &TqeParticleEmitter::SetSpinBegin,
                  std::optional<float>()),
        StringProp("ColorEnd", &TqeParticleEmitter::GetColorEnd, &TqeParticleEmitter::SetColorEnd),
        FloatProp("ScaleEnd", &TqeParticleEmitter::GetScaleEnd, &TqeParticleEmitter::SetScaleEnd,
                  std::optional<float>()),
        FloatProp("SpinEnd", &TqeParticleEmitter::GetSpinEnd, &TqeParticleEmitter::SetSpinEnd, std::optional<float>()),
        EventProp("OnCreateParticle", &TqeParticleEmitter::GetOnCreateParticle,
                  &TqeParticleEmitter::SetOnCreateParticle),
        Redeclared(BoolProp("TwoSide", &TqeVisualObject::GetTwoSide, &TqeVisualObject::SetTwoSide, true)),
        Redeclared(BoolProp("ZWrite", &TqeVisualObject::GetZWrite, &TqeVisualObject::SetZWrite, false)),
    });

// Starts with two keys. The first is white at scale 1 at the default frame. The second sits at
// frame 10, which is a third of a second at 30 frames a second, with scale 0.1. The emitter also
// gets a 0.3 box, no design handles, and a driver animation that is not stored and runs without
// end.
TqeParticleEmitter::TqeParticleEmitter(TkoComponent* Owner)
    : TqeDummy(Owner),
      Gravity_(new TqePosition),
      PositionDispersion_(new TqePosition),
      Rect_(new TkoBounds(TkoRect{0, 0, 1, 1})),
      Keys_(new TqeParticleKeys(this)),
      Particles_(new TqeParticleList) {
  Particles_->SetEmitter(this);
  TqeParticleKey* Begin = Keys_->AddKey();
  Begin->SetColorValue(0xFFFFFFFFu);
  Begin->SetScale(1);
  TqeParticleKey* End = Keys_->AddKey();
  End->SetKey(10);
  End->SetScale(0.1f);
  SetWidth(0.3f);
  SetHeight(0.3f);
  SetDepth(0.3f);
  SetDesignSizeHandles(false);
  SetDesignRotateHandles(false);
  SetTwoSide(true);
  SetZWrite(false);
  // The driver is enabled only after its emitter, parent, storage and duration are set. Turning it
  // on is what starts ticks that reach UpdateParticles.
  auto* Driver = new TqeParticleAnimation(this);
  Driver->SetEmitter(this);
  Driver->SetParent(this);
  Driver->SetStored(false);
  Driver->SetDuration(DriverDuration);
  Animation_ = Driver;
  Driver->SetEnabled(true);
}

TqeParticleEmitter::~TqeParticleEmitter() = default;

void TqeParticleEmitter::BeforeDestruction() {
  // The driver goes first, so no tick reaches an emitter being taken apart.
  Free(Animation_.get());
  // Particles are freed after the driver is gone and before the base class tears down the rest of
  // the object.
  Particles_->Clear();
  TqeDummy::BeforeDestruction();
}

// Repaints only when the bitmap name really changes.
void TqeParticleEmitter::SetBitmap(const std::string& Value) {
  if (Value == Bitmap_) return;
  Bitmap_ = Value;
  Repaint();
}

// A null value is ignored. The emitter keeps its own position object and Assign copies the values
// into it. The same holds for SetPositionDispersion and SetRect below.
void TqeParticleEmitter::SetGravity(const TqePosition* Value) {
  if (Value) Gravity_->Assign(*Value);
}

void TqeParticleEmitter::SetPositionDispersion(const TqePosition* Value) {
  if (Value) PositionDispersion_->Assign(*Value);
}

void TqeParticleEmitter::SetRect(const TkoBounds* Value) {
  if (Value) Rect_->Assign(*Value);
}

// The rate is the reciprocal of the interval, so 0.05 s reports 20 a second. A stopped emitter
// (interval 0) reports 1.
float TqeParticleEmitter::GetParticlePerSecond() const { return Interval_ > 0 ? 1 / Interval_ : 1; }

void TqeParticleEmitter::SetParticlePerSecond(float Value) {
  if (Value == 0) return;
  Interval_ = 1 / Value;
  // Negative rates, NaN and an infinite rate stop emission.
  if (!(Interval_ > 0)) Interval_ = 0;
  Accumulator_ = std::min(Accumulator_, Interval_);
}

// With exactly two keys the end key snaps to whole frames. For example, 0.51 s gives 15.3, which
// rounds to frame 15. LifeTime_ then takes that key's time, so the lifetime and the last key
// agree. With any other key count only LifeTime_ is stored.
void TqeParticleEmitter::SetLifeTime(float Value) {
  LifeTime_ = Value;
  if (Keys_->Count() != 2) return;
  // Whole frames, ties to even, within the key's range.
  double Frames = std::rint(static_cast<double>(Value) * FramesPerSecond);
  // A negative result or NaN becomes frame 0.
  if (!(Frames > 0)) Frames = 0;
  // Clamping to the largest uint32 keeps the cast below defined for huge lifetimes.
  Frames = std::min(Frames, static_cast<double>(std::numeric_limits<std::uint32_t>::max()));
  TqeParticleKey* End = Keys_->GetKey(1);
  End->SetKey(static_cast<std::uint32_t>(Frames));
  LifeTime_ = End->GetTime();
}

void TqeParticleEmitter::SetVisible(bool Value) {
  TqeDummy::SetVisible(Value);
  TqeParticleAnimation* Driver = Animation_.get();
  if (Value && Driver && !Driver->GetRunning()) {
    // Hiding stopped the driver (and cleared Enabled): start it again.
    Driver->SetEnabled(false);
    Driver->SetEnabled(true);
  }
}

// Copies every setting from another emitter. Some values go through setters so their side effects
// happen: SetBitmap repaints and SetLifeTime snaps the end key. A source of another type goes to
// the base class's Assign.
void TqeParticleEmitter::Assign(const TkoPersistent& Source) {
  const auto* Other = dynamic_cast<const TqeParticleEmitter*>(&Source);
  if (!Other) return TqeDummy::Assign(Source);
  SetBitmap(Other->Bitmap_);
  BlendingMode_ = Other->BlendingMode_;
  Gravity_->Assign(*Other->Gravity_);
  PositionDispersion_->Assign(*Other->PositionDispersion_);
  Interval_ = Other->Interval_;
  // The carried time is capped at the copied interval, as in SetParticlePerSecond.
  Accumulator_ = std::min(Accumulator_, Interval_);
  VelocityMode_ = Other->VelocityMode_;
  FollowToOwner_ = Other->FollowToOwner_;
  DispersionMode_ = Other->DispersionMode_;
  DirectionAngle_ = Other->DirectionAngle_;
  SpreadAngle_ = Other->SpreadAngle_;
  Friction_ = Other->Friction_;
  Rect_->Assign(*Other->Rect_);
  CentrifugalVelMin_ = Other->CentrifugalVelMin_;
  CentrifugalVelMax_ = Other->CentrifugalVelMax_;
  TangentVelMin_ = Other->TangentVelMin_;
  TangentVelMax_ = Other->TangentVelMax_;
  VelocityMin_ = Other->VelocityMin_;
  VelocityMax_ = Other->VelocityMax_;
  SetLifeTime(Other->LifeTime_);
  SetColorBegin(Other->GetColorBegin());
  SetScaleBegin(Other->GetScaleBegin());
  SetSpinBegin(Other->GetSpinBegin());
  SetColorEnd(Other->GetColorEnd());
  SetScaleEnd(Other->GetScaleEnd());
  SetSpinEnd(Other->GetSpinEnd());
}

// Range is [0, 1). Every integer below 2^24 is exact in a float, so the largest result is
// (2^24−1)/2^24.
float TqeParticleEmitter::Random01() {
  // 24 random bits: every value is a float below 1.
  return static_cast<float>(Random_() >> 7) * 0x1p-24f;
}

// Each axis is uniform in [−Scale·Size, Scale·Size). For example, with Size.X 2, Scale 1 and a
// draw of 0.75, X is 0.25·2·1·2 = 1. Without a box the size is 1 on every axis. The result is a
// point with W = 1.
TqeVector TqeParticleEmitter::RandomBoxOffset(float Scale, const TqePosition* Box) {
  const TqePoint Size = Box ? Box->GetPoint() : TqePoint{1, 1, 1};
  const float X = (Random01() - 0.5f) * 2 * Scale * Size.X;
  const float Y = (Random01() - 0.5f) * 2 * Scale * Size.Y;
  const float Z = (Random01() - 0.5f) * 2 * Scale * Size.Z;
  return {X, Y, Z, 1};
}

// Returns false and leaves all three outputs untouched when there is no canvas or camera.
// EmitParticles relies on this to keep its default axes.
bool TqeParticleEmitter::CameraAxes(TqeVector& Direction, TqeVector& Right, TqeVector& Up) const {
  TqeCanvas* Canvas = GetCanvas();
  if (!Canvas || !Canvas->GetCamera()) return false;
  // The view the canvas set from the camera, which also turns a camera towards its
  // target: its rows are right, up and backwards (right-handed).
  const TqeMatrix& View = Canvas->GetInvViewMatrix();
  Right = qeVectorNormalize(View.Row(0));
  Up = qeVectorNormalize(View.Row(1));
  // Forward is the negated third row. W is zeroed so the result stays a direction whatever W the
  // row carried.
  Direction = qeVectorScale(qeVectorNormalize(View.Row(2)), -1);
  Direction.W = 0;
  return true;
}

// The particle is already in the list when the handler runs, so the handler can see it. The
// handler is copied before the call so it stays callable even if it replaces OnCreateParticle_.
// Returns nullptr when the handler destroyed the emitter.
TqeParticle* TqeParticleEmitter::CreateParticle() {
  auto* Particle = new TqeParticle;
  Particle->BirthTime = ElapsedTime_;
  Particle->Age = 0;
  Particles_->Add(Particle);
  if (!OnCreateParticle_) return Particle;
  const TkoAliveGuard Alive(this);
  const TqeCreateParticleEvent Handler = OnCreateParticle_;
  Handler(this, Particle);
  return Alive ? Particle : nullptr;
}

// Emits no more than the room left under MaxParticles. The second parameter is unused. Without a
// camera, headings turn about Y starting from the X axis, in the XZ plane. With a camera they turn
// about the view direction, starting from screen-right.
void TqeParticleEmitter::EmitParticles(std::int32_t Count, float) {
  Count = std::min(Count, MaxParticles - Particles_->Count());
  if (Count <= 0) return;
  TqeVector Axis{0, 1, 0, 0}, Across{1, 0, 0, 0}, Up;
  if (CameraAxes(Axis, Across, Up)) Across = qeVectorNormalize(Across);
  const TqeVector Origin = GetAbsolutePosition();
  for (std::int32_t N = 0; N < Count; ++N) {
    TqeParticle* P = CreateParticle();
    if (!P) return;  // the handler freed the emitter
    P->Emitter = this;
    // Adding two points gives W = 2, so the next line resets W.
    P->Position = qeVectorAdd(Origin, RandomBoxOffset(1, PositionDispersion_.get()));
    P->Position.W = 1;
    // Centre keeps the birth position. The centrifugal push is measured from it.
    P->Centre = P->Position;
    // The angle is uniform in [DirectionAngle − SpreadAngle/2, DirectionAngle + SpreadAngle/2).
    // For example, 90 and 30 give 75 to 105 degrees.
    const float Angle = Random01() * SpreadAngle_ + (DirectionAngle_ - SpreadAngle_ / 2);
    TqeVector Heading = Across;
    qeVectorRotateInPlace(Heading, Axis, qeDegToRad(Angle));
    const float Speed = Random01() * (VelocityMax_ - VelocityMin_) + VelocityMin_;
    TqeVector Velocity = qeVectorScale(Heading, Speed);
    // In relative mode the velocity is read in the emitter's own axes and turned into world space
    // as a direction, so the emitter's translation is not added.
    if (VelocityMode_ == TqeParticleVelocityMode::svmRelative) Velocity = LocalToAbsoluteVector(Direction(Velocity));
    Velocity.W = 1;
    P->Velocity = Velocity;
    P->CentrifugalSpeed = Random01() * (CentrifugalVelMax_ - CentrifugalVelMin_) + CentrifugalVelMin_;
    P->TangentSpeed = Random01() * (TangentVelMax_ - TangentVelMin_) + TangentVelMin_;
    // The handler ran inside CreateParticle before these fields were set, so anything it wrote to
    // them is overwritten here.
    P->BirthTime = ElapsedTime_;
    P->Age = 0;
  }
}

// Each step advances time, measures the emitter's movement, emits what is due, then moves and ages
// every particle. It frees expired particles, packs the list and repaints.
void TqeParticleEmitter::UpdateParticles(float DeltaTime, float Time) {
  ElapsedTime_ += DeltaTime;
  const TkoAliveGuard Alive(this);
  // The emitter's movement since the last step, for particles that follow it.
  const TqeVector Now = GetAbsolutePosition();
  // On the first step there is no earlier position, so followers do not move.
  const TqeVector Move = HasLastPosition_ ? qeVectorSubtract(Now, LastPosition_) : TqeVector{};
  LastPosition_ = Now;
  HasLastPosition_ = true;
  // Particles added by this step's emission are appended past this count.
  const std::int32_t Earlier = Particles_->Count();
  if (Interval_ > 0) {
    // Whole intervals emit and the rest carries over, so the rate holds whatever the tick.
    const double Accumulated = static_cast<double>(Accumulator_) + DeltaTime;
    // For example, with an interval of 0.1, carry 0.05 and delta 0.27, the total is 0.32: three
    // particles are due and 0.02 carries over. When more are due than there is room, only the room
    // is filled and the backlog is dropped.
    const double Due = std::floor(Accumulated / Interval_);
    if (Due >= 1) {
      const double Room = MaxParticles - Earlier;
      Accumulator_ = Due > Room ? 0 : static_cast<float>(std::max(0.0, Accumulated - Due * Interval_));
      EmitParticles(static_cast<std::int32_t>(std::min(Due, Room)), Time);
      // The create handler may have destroyed the emitter.
      if (!Alive) return;
    } else {
      // Less than one interval has built up, so it all carries to the next step.
      Accumulator_ = static_cast<float>(std::max(0.0, Accumulated));
    }
  }

  // Raising the friction to the step length keeps the damping per second fixed. For example, a
  // friction of 0.5 over two 0.5 s steps multiplies by about 0.707 each step, which is 0.5 over
  // the second.
  const float Friction = Friction_ != 1 ? qePower(Friction_, DeltaTime) : 1;
  const TqeVector Gravity = Gravity_->GetVector();
  const bool Visible = GetVisible();
  // A particle is freed when this step would carry it to its lifetime. For example, with a
  // lifetime of 1 and a delta of 0.1, it is freed once its age reaches 0.9.
  const float LastAge = LifeTime_ - DeltaTime;
  // The tangent turn's axis through the emitter's origin, in its own space.
  const TqeMatrix ToWorld = GetAbsoluteMatrix();
  const TqeMatrix ToLocal = GetInverseAbsoluteMatrix();
  // By default the turn is about local Z. Under camera projection it is the view direction brought
  // into local space. If there is no camera, no particle turns.
  TqeVector Axis{0, 0, 1, 0}, Right, Up;
  bool HasAxis = true;
  if (GetProjection() == TqeProjection::qeProjectionCamera) {
    HasAxis = CameraAxes(Axis, Right, Up);
    if (HasAxis) Axis = qeVectorTransform(Axis, ToLocal);
  }

  // Processed is set by any particle that has an emitter. Freed means the list needs Pack after
  // the loop.
  bool Processed = false, Freed = false;
  const std::int32_t Count = Particles_->Count();
  for (std::int32_t I = 0; I < Count; ++I) {
    TqeParticle* P = Particles_->GetItem(I);
    // Slots nulled by FreeItem earlier in this loop are skipped.
    if (!P) continue;
    if (P->Emitter) {
      Processed = true;
      // Followers shift by the emitter's movement. While the emitter is hidden, they are freed at
      // once.
      if (FollowToOwner_) {
        // Particles emitted in this step already stand at the emitter's new place.
        if (I < Earlier) P->Position = qeVectorAdd(P->Position, Move);
        if (!Visible) {
          Particles_->FreeItem(I);
          Freed = true;
          continue;
        }
      }
    }
    if (P->Age >= LastAge) {
      Particles_->FreeItem(I);
      Freed = true;
      continue;
    }
    // A small random nudge in [−0.001, 0.001) on each axis, added every step.
    P->Velocity.X += Random01() * 0.002f - 0.001f;
    P->Velocity.Y += Random01() * 0.002f - 0.001f;
    P->Velocity.Z += Random01() * 0.002f - 0.001f;
    // Gravity adds Gravity·DeltaTime, but only to particles that have an emitter.
    if (P->Emitter) qeVectorAddScaledInPlace(P->Velocity, Gravity, DeltaTime);
    // The push points away from the birth point. It is skipped when the particle stands on that
    // point, because the offset would have no direction.
    if (P->CentrifugalSpeed != 0 && !SamePoint(P->Position, P->Centre)) {
      const TqeVector Out = qeVectorNormalize(qeVectorSubtract(P->Position, P->Centre));
      qeVectorAddScaledInPlace(P->Velocity, Out, P->CentrifugalSpeed * DeltaTime);
    }
    // Position advances by the updated velocity over the step.
    qeVectorAddScaledInPlace(P->Position, P->Velocity, DeltaTime);
    // TangentSpeed is an angle in degrees applied once per step. It is not scaled by DeltaTime.
    if (P->TangentSpeed != 0 && HasAxis && !SamePoint(P->Position, P->Centre)) {
      const TqeMatrix Turn = qeRotationMatrix(Axis, qeDegToRad(P->TangentSpeed));
      // The velocity turns as a direction; the position about the emitter's origin.
      TqeVector V = qeVectorTransform(qeVectorTransform(Direction(P->Velocity), ToLocal), Turn);
      V = qeVectorTransform(Direction(V), ToWorld);
      P->Velocity = {V.X, V.Y, V.Z, 1};
      // The position is a point: it turns about the emitter's local origin, then returns to world
      // space.
      const TqeVector Local = qeVectorTransform(qeVectorTransform(P->Position, ToLocal), Turn);
      P->Position = qeVectorTransform({Local.X, Local.Y, Local.Z, 1}, ToWorld);
    }
    P->Velocity.X *= Friction;
    P->Velocity.Y *= Friction;
    P->Velocity.Z *= Friction;
    P->Age += DeltaTime;
  }
  // Packing waits until the loop ends so indices stay valid during it.
  if (Freed) Particles_->Pack();
  if (Processed || Freed) Repaint();
}

// Expects keys ordered by time. For example, with keys at 0 and 1/3 s, a time of 0.1 gives T =
// 0.3. Past the last key the last two keys are used and T exceeds 1. Before the first key no pair
// matches and the method returns false.
bool TqeParticleEmitter::FindParticleKeys(float Time, TqeParticleKey*& Key1, TqeParticleKey*& Key2, float& T) const {
  const int Count = Keys_->Count();
  if (Count < 2) return false;
  Key1 = Key2 = nullptr;
  if (Time > Keys_->GetKey(Count - 1)->GetTime()) {
    Key1 = Keys_->GetKey(Count - 2);
    Key2 = Keys_->GetKey(Count - 1);
  } else {
    for (int I = 0; I + 1 < Count; ++I) {
      TqeParticleKey* A = Keys_->GetKey(I);
      TqeParticleKey* B = Keys_->GetKey(I + 1);
      if (A->GetTime() <= Time && Time <= B->GetTime()) {
        Key1 = A;
        Key2 = B;
        break;
      }
    }
    if (!Key1) return false;
  }
  const float Span = Key2->GetTime() - Key1->GetTime();
  // Two keys at one frame: the later key holds from that frame on.
  T = Span > 0 ? (Time - Key1->GetTime()) / Span : 1;
  return true;
}

// Returns default values when there are fewer than two keys or the time precedes the first key.
// Scale is kept from going below zero.
TqeParticleEmitter::TKeyValues TqeParticleEmitter::KeyValuesAt(float Time) const {
  TqeParticleKey *K1, *K2;
  float T;
  if (!FindParticleKeys(Time, K1, K2, T)) return {};
  return {InterpolateColorClamped(K1->GetColorValue(), K2->GetColorValue(), T),
          std::max(0.f, qeInterpolateFloat(K1->GetScale(), K2->GetScale(), T)),
          qeInterpolateFloat(K1->GetSpin(), K2->GetSpin(), T)};
}

TqeColor TqeParticleEmitter::ParticleColorAt(float Time) const { return KeyValuesAt(Time).Color; }

float TqeParticleEmitter::ParticleScaleAt(float Time) const { return KeyValuesAt(Time).Scale; }

// NonZero tells the caller whether any spin applies.
float TqeParticleEmitter::ParticleSpinAt(float Time, bool& NonZero) const {
  const float Spin = KeyValuesAt(Time).Spin;
  NonZero = Spin != 0;
  return Spin;
}

void TqeParticleEmitter::RenderParticleQuad(std::int32_t Index, const TqeParticle& Particle, const TQuadFrame& Frame) {
  const TKeyValues Key = KeyValuesAt(Particle.Age);
  const TqeColor Color = qeColorWithOpacity(Key.Color, Frame.Opacity);
  const TqeVector P = qeVectorTransform(Particle.Position, Frame.ToLocal);
  const float H = Key.Scale / 2;
  // The corners' offsets from P, turned about the view direction by the spin.
  float RX = Frame.Right.X * H, RY = Frame.Right.Y * H, RZ = Frame.Right.Z * H;
  float UX = Frame.Up.X * H, UY = Frame.Up.Y * H, UZ = Frame.Up.Z * H;
  if (Key.Spin != 0) {
    const TqeMatrix M = qeRotationMatrix(Frame.Direction, qeDegToRad(Key.Spin));
    const TqeVector TR = qeVectorTransform({RX, RY, RZ, 0}, M), TU = qeVectorTransform({UX, UY, UZ, 0}, M);
    RX = TR.X, RY = TR.Y, RZ = TR.Z, UX = TU.X, UY = TU.Y, UZ = TU.Z;
  }
  const float Across[4] = {-1, 1, 1, -1}, Upward[4] = {-1, -1, 1, 1};
  const TkoRect& Tex = Frame.Tex;
  const float Us[4] = {Tex.Left, Tex.Right, Tex.Right, Tex.Left};
  const float Vs[4] = {Tex.Top, Tex.Top, Tex.Bottom, Tex.Bottom};
  // Vertices_ must already hold at least (Index + 1)·4 vertices; Render sizes it before calling.
  TqeColorTexVertexNormal* V = &Vertices_[static_cast<std::size_t>(Index) * 4];
  for (int K = 0; K < 4; ++K)
    V[K] = {P.X + Across[K] * RX + Upward[K] * UX,
            P.Y + Across[K] * RY + Upward[K] * UY,
            P.Z + Across[K] * RZ + Upward[K] * UZ,
            0,
            0,
            0,
            Color,
            Us[K],
            Vs[K]};
}

// Draws nothing while designing, without a canvas, or with no particles.
void TqeParticleEmitter::Render() {
  TqeDummy::Render();
  ImuScene3D* Scene = GetScene();
  TqeCanvas* Canvas = GetCanvas();
  if (!Scene || Scene->GetDesigning() || !Canvas || Particles_->Count() == 0) return;
  // Without a camera no quad can face it: nothing is drawn.
  TqeVector Direction, Right, Up;
  if (!CameraAxes(Direction, Right, Up)) return;
  TqeMaterial& Material = *Canvas->GetMaterial();
  Material.SetTexture(nullptr);
  Material.SetLighting(false);
  Material.SetDiffuseColor(0xFFFFFFFFu);
  Material.SetBitmapMode(TqeTexMode::qeTexModulate);
  Material.SetBitmap(Bitmap_);

  // Axes and positions all go into the emitter's local space, so each quad is built in one space.
  TQuadFrame Frame{GetInverseAbsoluteMatrix(), {}, {}, {}, GetAbsoluteOpacity(), Rect_->GetRect()};
  const auto Local = [&Frame](const TqeVector& V) {
    return qeVectorNormalize(qeVectorTransform({V.X, V.Y, V.Z, 0}, Frame.ToLocal));
  };
  Frame.Direction = Local(Direction);
  Frame.Right = Local(Right);
  Frame.Up = Local(Up);
  const std::int32_t Count = Particles_->Count();
  // Sized for every slot. Only the first Quads·4 vertices are filled and drawn.
  Vertices_.resize(static_cast<std::size_t>(Count) * 4);
  std::int32_t Quads = 0;
  for (std::int32_t I = 0; I < Count; ++I)
    if (const TqeParticle* P = Particles_->GetItem(I)) RenderParticleQuad(Quads++, *P, Frame);
  // Every batch starts at its own first vertex, so one run of indices serves them all.
  const std::size_t IndexCount = static_cast<std::size_t>(std::min(Quads, MaxQuadsPerDraw)) * 6;
  for (std::size_t K = Indices_.size(); K < IndexCount; K += 6) {
    const auto Base = static_cast<std::uint16_t>(K / 6 * 4);
    Indices_.insert(Indices_.end(), {Base, static_cast<std::uint16_t>(Base + 1), static_cast<std::uint16_t>(Base + 2),
                                     Base, static_cast<std::uint16_t>(Base + 2), static_cast<std::uint16_t>(Base + 3)});
  }

  using RS = TqeRenderState;
  // Depth testing is off while particles draw. Afterwards it is set on again and blending set to
  // alpha, fixed values rather than whatever state came before.
  Canvas->SetRenderState(BlendingMode_ == TqeBlendingMode::qeBlendAdditive ? RS::qeRsBlendAdditive
                                                                           : RS::qeRsBlendAlpha);
  Canvas->SetRenderState(RS::qeRsZTestOff);
  const std::span<const TqeColorTexVertexNormal> All(Vertices_.data(), static_cast<std::size_t>(Quads) * 4);
  // For example, with MaxQuadsPerDraw + 5 quads there are two draws: the second draws 5 quads
  // starting at vertex MaxQuadsPerDraw·4, and it reuses the same first indices.
  for (std::int32_t First = 0; First < Quads; First += MaxQuadsPerDraw) {
    const auto Batch = static_cast<std::size_t>(std::min(MaxQuadsPerDraw, Quads - First));
    Canvas->DrawTrianglesList(All.subspan(static_cast<std::size_t>(First) * 4, Batch * 4),
                              std::span<const std::uint16_t>(Indices_.data(), Batch * 6), Frame.Opacity);
  }
  Canvas->SetRenderState(RS::qeRsZTestOn);
  Canvas->SetRenderState(RS::qeRsBlendAlpha);
}

// Registers the emitter class under the "Dynamics" group.
void RegisterDynamicsObjects() { RegisterObjects("Dynamics", {&TqeParticleEmitter::ClassInfo}); }

}  // namespace ko
