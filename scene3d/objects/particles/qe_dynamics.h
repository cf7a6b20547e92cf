// SPDX-License-Identifier: MIT
// The particle system of the 3D library. A TqeParticleEmitter is an invisible scene
// object (a dummy) that emits particles at its place, moves them under gravity,
// centrifugal, tangential and friction forces, gives each a colour, scale and spin that
// follow two keys over its life, and draws them as camera-facing quads in one indexed
// triangle list per batch. A hidden TqeParticleAnimation child, ticked by the 3D
// animation clock (or a real-time scene's step), drives it. The emitter owns its keys,
// its particles and the vertex and index buffers it reuses from frame to frame.
#pragma once

#include <array>
#include <cstdint>
#include <random>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "scene3d/core/animation/qe_animation.h"
#include "scene3d/core/objects/qe_scene_objects.h"
#include "scene3d/core/values/qe_values.h"
#include "vector/core/objects/collection.h"
#include "vector/core/values/bounds.h"

namespace ko {

enum class TqeBlendingMode : uint8_t { qeBlendAdditive, qeBlendBlend };
inline constexpr std::array<std::string_view, 2> TqeBlendingModeNames = {"qeBlendAdditive", "qeBlendBlend"};
constexpr std::span<const std::string_view> EnumNames(TqeBlendingMode) { return TqeBlendingModeNames; }

enum class TqeParticleVelocityMode : uint8_t { svmAbsolute, svmRelative };
inline constexpr std::array<std::string_view, 2> TqeParticleVelocityModeNames = {"svmAbsolute", "svmRelative"};
constexpr std::span<const std::string_view> EnumNames(TqeParticleVelocityMode) { return TqeParticleVelocityModeNames; }

// Kept for streams: neither value changes how particles are emitted.
enum class TqeParticleDispersionMode : uint8_t { sdmFast, sdmIsotropic };
inline constexpr std::array<std::string_view, 2> TqeParticleDispersionModeNames = {"sdmFast", "sdmIsotropic"};
constexpr std::span<const std::string_view> EnumNames(TqeParticleDispersionMode) {
  return TqeParticleDispersionModeNames;
}

class TqeParticleEmitter;
class TqeParticleList;

// One live particle: a plain record in world space that the emitter's step moves.
class TqeParticle : public TkoPersistent {
 public:
  static const TkoClassInfo ClassInfo;
  const TkoClassInfo& GetClassInfo() const override { return ClassInfo; }

  TqeParticle() = default;

  TqeVector Position{0, 0, 0, 1};
  TqeVector Velocity{0, 0, 0, 1};  // world units per second
  float TangentSpeed = 0;          // degrees per tick
  float CentrifugalSpeed = 0;      // world units per second squared; negative pulls inwards
  float BirthTime = 0;             // the emitter's elapsed time at emission, seconds
  float Age = 0;                   // seconds
  TqeVector Centre{0, 0, 0, 1};    // where the particle was emitted
  TqeParticleList* List = nullptr;
  TqeParticleEmitter* Emitter = nullptr;  // nullptr for one made by CreateParticle alone
};

// The live particles of an emitter, in emission order; it owns and frees them.
class TqeParticleList : public TkoPersistent {
 public:
  static const TkoClassInfo ClassInfo;
  const TkoClassInfo& GetClassInfo() const override { return ClassInfo; }

  TqeParticleList() = default;
  ~TqeParticleList() override;

  std::int32_t Count() const { return static_cast<std::int32_t>(Items_.size()); }
  // No range check; nullptr for a slot freed since the last Pack.
  TqeParticle* GetItem(std::int32_t Index) const { return Items_[static_cast<std::size_t>(Index)]; }
  // Takes ownership; sets the particle's list.
  void Add(TqeParticle* Particle);
  // Frees the particle at Index and leaves its slot nullptr until the next Pack.
  void FreeItem(std::int32_t Index);
  // Drops the nullptr slots, keeping the order of the rest (and the capacity).
  void Pack();
  void Clear();
  TqeParticleEmitter* GetEmitter() const { return Emitter_; }
  void SetEmitter(TqeParticleEmitter* Value) { Emitter_ = Value; }

 private:
  std::vector<TqeParticle*> Items_;
  TqeParticleEmitter* Emitter_ = nullptr;
};

// A key of the particles' life: at Key frames (of 1/30 s) after emission a particle has
// this colour, scale and spin (degrees).
class TqeParticleKey : public TkoCollectionItem {
 public:
  static const TkoClassInfo ClassInfo;
  const TkoClassInfo& GetClassInfo() const override { return ClassInfo; }

  using TkoCollectionItem::TkoCollectionItem;

  void Assign(const TkoPersistent& Source) override;
  std::uint32_t GetKey() const { return Key_; }
  void SetKey(std::uint32_t Value) { Key_ = Value; }
  // The key's time in seconds.
  float GetTime() const { return static_cast<float>(Key_) / 30.f; }
  // "#AARRGGBB".
  std::string GetColor() const { return qeColorToText(ColorValue_); }
  void SetColor(const std::string& Value) { ColorValue_ = qeTextToColor(Value); }
  TqeColor GetColorValue() const { return ColorValue_; }
  void SetColorValue(TqeColor Value) { ColorValue_ = Value; }
  float GetScale() const { return Scale_; }
  void SetScale(float Value) { Scale_ = Value; }
  float GetSpin() const { return Spin_; }
  void SetSpin(float Value) { Spin_ = Value; }

 private:
  std::uint32_t Key_ = 0;
  TqeColor ColorValue_ = 0;
  float Scale_ = 0;
  float Spin_ = 0;
};

class TqeParticleKeys : public TkoCollection {
 public:
  static const TkoClassInfo ClassInfo;
  const TkoClassInfo& GetClassInfo() const override { return ClassInfo; }

  explicit TqeParticleKeys(TqeParticleEmitter* Emitter);

  TqeParticleKey* GetKey(int Index) const { return static_cast<TqeParticleKey*>(GetItem(Index)); }
  TqeParticleKey* AddKey() { return static_cast<TqeParticleKey*>(Add()); }
  TqeParticleEmitter* GetEmitter() const { return Emitter_; }

 private:
  TqeParticleEmitter* Emitter_;
};

// The emitter's hidden driver: each tick of a running animation is one simulation step.
class TqeParticleAnimation : public TqeAnimation {
 public:
  static const TkoClassInfo ClassInfo;
  const TkoClassInfo& GetClassInfo() const override { return ClassInfo; }

  explicit TqeParticleAnimation(TkoComponent* Owner);

  TqeParticleEmitter* GetEmitter() const { return Emitter_.get(); }
  void SetEmitter(TqeParticleEmitter* Value) { Emitter_ = Value; }
  void ProcessTick(float Time, float DeltaTime) override;

 private:
  TkoWeakPtr<TqeParticleEmitter> Emitter_;
};

using TqeCreateParticleEvent = TkoEvent<TkoPersistent*, TqeParticle*>;

class TqeParticleEmitter : public TqeDummy {
 public:
  static const TkoClassInfo ClassInfo;
  const TkoClassInfo& GetClassInfo() const override { return ClassInfo; }

  // The largest number of live particles: emission pauses while an emitter holds them,
  // so no rate or time step can exhaust memory.
  static constexpr std::int32_t MaxParticles = 1 << 20;
  // Quads per draw: their vertices must be addressable by 16-bit indices and fit the
  // canvas's vertex stream (65,535 vertices).
  static constexpr std::int32_t MaxQuadsPerDraw = 16383;

  explicit TqeParticleEmitter(TkoComponent* Owner);
  ~TqeParticleEmitter() override;

  // --- published properties ---
  std::int32_t GetEditor() const { return Editor_; }
  void SetEditor(std::int32_t Value) { Editor_ = Value; }
  const std::string& GetBitmap() const { return Bitmap_; }
  void SetBitmap(const std::string& Value);
  TqeBlendingMode GetBlendingMode() const { return BlendingMode_; }
  void SetBlendingMode(TqeBlendingMode Value) { BlendingMode_ = Value; }
  TqePosition* GetGravity() const { return Gravity_.get(); }
  void SetGravity(const TqePosition* Value);
  TqePosition* GetPositionDispersion() const { return PositionDispersion_.get(); }
  void SetPositionDispersion(const TqePosition* Value);
  // 1 while emission is stopped.
  float GetParticlePerSecond() const;
  // 0 is ignored; a negative rate stops emission.
  void SetParticlePerSecond(float Value);
  TqeParticleVelocityMode GetVelocityMode() const { return VelocityMode_; }
  void SetVelocityMode(TqeParticleVelocityMode Value) { VelocityMode_ = Value; }
  bool GetFollowToOwner() const { return FollowToOwner_; }
  void SetFollowToOwner(bool Value) { FollowToOwner_ = Value; }
  TqeParticleDispersionMode GetDispersionMode() const { return DispersionMode_; }
  void SetDispersionMode(TqeParticleDispersionMode Value) { DispersionMode_ = Value; }
  float GetDirectionAngle() const { return DirectionAngle_; }
  void SetDirectionAngle(float Value) { DirectionAngle_ = Value; }
  float GetSpreadAngle() const { return SpreadAngle_; }
  void SetSpreadAngle(float Value) { SpreadAngle_ = Value; }
  float GetFriction() const { return Friction_; }
  void SetFriction(float Value) { Friction_ = Value; }
  // The texture rectangle of every quad, in 0..1.
  TkoBounds* GetRect() const { return Rect_.get(); }
  void SetRect(const TkoBounds* Value);
  float GetLifeTime() const { return LifeTime_; }
  // With two keys, the end key moves to the life's end, rounded to whole frames.
  void SetLifeTime(float Value);
  float GetCentrifugalVelMin() const { return CentrifugalVelMin_; }
  void SetCentrifugalVelMin(float Value) { CentrifugalVelMin_ = Value; }
  float GetCentrifugalVelMax() const { return CentrifugalVelMax_; }
  void SetCentrifugalVelMax(float Value) { CentrifugalVelMax_ = Value; }
  float GetTangentVelMin() const { return TangentVelMin_; }
  void SetTangentVelMin(float Value) { TangentVelMin_ = Value; }
  float GetTangentVelMax() const { return TangentVelMax_; }
  void SetTangentVelMax(float Value) { TangentVelMax_ = Value; }
  float GetVelocityMin() const { return VelocityMin_; }
  void SetVelocityMin(float Value) { VelocityMin_ = Value; }
  float GetVelocityMax() const { return VelocityMax_; }
  void SetVelocityMax(float Value) { VelocityMax_ = Value; }
  // Begin is key 0, end key 1.
  std::string GetColorBegin() const { return Keys_->GetKey(0)->GetColor(); }
  void SetColorBegin(const std::string& Value) { Keys_->GetKey(0)->SetColor(Value); }
  float GetScaleBegin() const { return Keys_->GetKey(0)->GetScale(); }
  void SetScaleBegin(float Value) { Keys_->GetKey(0)->SetScale(Value); }
  float GetSpinBegin() const { return Keys_->GetKey(0)->GetSpin(); }
  void SetSpinBegin(float Value) { Keys_->GetKey(0)->SetSpin(Value); }
  std::string GetColorEnd() const { return Keys_->GetKey(1)->GetColor(); }
  void SetColorEnd(const std::string& Value) { Keys_->GetKey(1)->SetColor(Value); }
  float GetScaleEnd() const { return Keys_->GetKey(1)->GetScale(); }
  void SetScaleEnd(float Value) { Keys_->GetKey(1)->SetScale(Value); }
  float GetSpinEnd() const { return Keys_->GetKey(1)->GetSpin(); }
  void SetSpinEnd(float Value) { Keys_->GetKey(1)->SetSpin(Value); }
  // The handler may free the emitter: emission then ends.
  const TqeCreateParticleEvent& GetOnCreateParticle() const { return OnCreateParticle_; }
  void SetOnCreateParticle(TqeCreateParticleEvent Value) { OnCreateParticle_ = std::move(Value); }

  // --- state ---
  TqeParticleAnimation* GetAnimation() const { return Animation_.get(); }
  TqeParticleKeys* GetKeys() const { return Keys_.get(); }
  TqeParticleList* GetParticles() const { return Particles_.get(); }
  // Seconds of all steps so far.
  float GetElapsedTime() const { return ElapsedTime_; }
  // Seconds between two emissions; 0 while emission is stopped.
  float GetEmissionInterval() const { return Interval_; }
  // Reseeds the emitter's own random numbers, so a run can be repeated.
  void SetRandomSeed(std::uint32_t Seed) { Random_.seed(Seed); }

  // --- operations ---
  // Assigns from another emitter its settings (not its particles, events or placement).
  void Assign(const TkoPersistent& Source) override;
  // Showing a hidden emitter starts its driver again: hiding stopped it.
  void SetVisible(bool Value) override;
  // One simulation step of DeltaTime seconds; Time is not used.
  void UpdateParticles(float DeltaTime, float Time);
  // Emits Count particles at the emitter's place; Time is not used.
  void EmitParticles(std::int32_t Count, float Time);
  // A new particle in the list (born now, age 0), announced by OnCreateParticle; nullptr
  // when the handler freed the emitter.
  virtual TqeParticle* CreateParticle();
  // Each of X, Y, Z is (Random - 0.5) x 2 x Scale x Box's component (1 without a box).
  TqeVector RandomBoxOffset(float Scale, const TqePosition* Box);
  // The keys around Time (seconds); false with fewer than two keys or before the first.
  bool FindParticleKeys(float Time, TqeParticleKey*& Key1, TqeParticleKey*& Key2, float& T) const;
  // Past the last key the values are extrapolated from the last two keys; colour
  // channels saturate and the scale stays at 0 or above.
  TqeColor ParticleColorAt(float Time) const;
  float ParticleScaleAt(float Time) const;
  // Degrees; NonZero tells whether the spin differs from 0.
  float ParticleSpinAt(float Time, bool& NonZero) const;
  void Render() override;

  // The quads' vertices of the last frame drawn, four per particle.
  std::span<const TqeColorTexVertexNormal> GetVertices() const { return Vertices_; }

 protected:
  void BeforeDestruction() override;

 private:
  // What the keys give at one time of a particle's life.
  struct TKeyValues {
    TqeColor Color = 0;
    float Scale = 0, Spin = 0;
  };
  // What every quad of a frame shares: the way into the emitter's space, the camera's
  // axes there, the opacity and the texture rectangle.
  struct TQuadFrame {
    TqeMatrix ToLocal;
    TqeVector Direction, Right, Up;
    float Opacity;
    TkoRect Tex;
  };

  float Random01();
  // The frame's camera axes in world space (view direction, right, up); false without a
  // camera on the canvas.
  bool CameraAxes(TqeVector& Direction, TqeVector& Right, TqeVector& Up) const;
  TKeyValues KeyValuesAt(float Time) const;
  void RenderParticleQuad(std::int32_t Index, const TqeParticle& Particle, const TQuadFrame& Frame);

  std::int32_t Editor_ = 0;
  std::string Bitmap_;
  TqeBlendingMode BlendingMode_ = TqeBlendingMode::qeBlendAdditive;
  TkoOwned<TqePosition> Gravity_, PositionDispersion_;
  float Interval_ = 1.f / 20;
  float Accumulator_ = 0;
  TqeParticleVelocityMode VelocityMode_ = TqeParticleVelocityMode::svmAbsolute;
  bool FollowToOwner_ = false;
  TqeParticleDispersionMode DispersionMode_ = TqeParticleDispersionMode::sdmFast;
  float DirectionAngle_ = 0;
  float SpreadAngle_ = 360;
  float Friction_ = 1;
  TkoOwned<TkoBounds> Rect_;
  float LifeTime_ = 2;
  float CentrifugalVelMin_ = 0, CentrifugalVelMax_ = 0;
  float TangentVelMin_ = 0, TangentVelMax_ = 0;
  float VelocityMin_ = 0.5f, VelocityMax_ = 0.8f;
  TqeCreateParticleEvent OnCreateParticle_;

  TkoWeakPtr<TqeParticleAnimation> Animation_;  // a child of the emitter, freed first
  TkoOwned<TqeParticleKeys> Keys_;
  TkoOwned<TqeParticleList> Particles_;
  float ElapsedTime_ = 0;
  TqeVector LastPosition_{0, 0, 0, 1};
  bool HasLastPosition_ = false;
  std::minstd_rand Random_{1};
  std::vector<TqeColorTexVertexNormal> Vertices_;
  std::vector<std::uint16_t> Indices_;
};

// Registers the emitter under the palette category "Dynamics".
void RegisterDynamicsObjects();

}  // namespace ko
