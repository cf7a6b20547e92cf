// SPDX-License-Identifier: MIT
// The emitter's simulation: emission over time at its rate whatever the tick, the life
// time and the end key, the keys' colours, scales and spins (extrapolated past the last
// key), the forces, following the emitter, the driver on the animation clock (hidden,
// shown again, in a real-time scene) and handlers that free the emitter.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

#include "tests/scene3d/objects/particles/particle_fixture.h"

namespace ko::test {
namespace {

float Length(const TqeVector& V) { return std::sqrt(V.X * V.X + V.Y * V.Y + V.Z * V.Z); }

using ParticleEmitter = ParticleFixture;

TEST_F(ParticleEmitter, NewEmitterHasItsKeysDriverAndSize) {
  auto* E = Add();
  ASSERT_EQ(E->GetKeys()->Count(), 2);
  EXPECT_EQ(E->GetKeys()->GetKey(0)->GetKey(), 0u);
  EXPECT_EQ(E->GetColorBegin(), "#FFFFFFFF");
  EXPECT_EQ(E->GetScaleBegin(), 1.f);
  // Key 1 stays at frame 10 until LifeTime is set through its setter.
  EXPECT_EQ(E->GetKeys()->GetKey(1)->GetKey(), 10u);
  EXPECT_EQ(E->GetColorEnd(), "#00000000");
  EXPECT_EQ(E->GetScaleEnd(), 0.1f);
  EXPECT_EQ(E->GetLifeTime(), 2.f);
  EXPECT_EQ(E->GetWidth(), 0.3f);
  EXPECT_FALSE(E->GetDesignSizeHandles());
  EXPECT_FALSE(E->GetDesignRotateHandles());
  EXPECT_TRUE(E->GetTwoSide());
  EXPECT_FALSE(E->GetZWrite());
  ASSERT_NE(E->GetAnimation(), nullptr);
  EXPECT_TRUE(E->GetAnimation()->GetRunning());
  EXPECT_FALSE(E->GetAnimation()->GetStored());
  EXPECT_EQ(E->GetAnimation()->GetParent(), E);
  ASSERT_NE(GetAniThread3D(), nullptr);
  EXPECT_TRUE(GetAniThread3D()->Contains(E->GetAnimation()));
}

TEST_F(ParticleEmitter, LifeTimeMovesTheEndKeyToWholeFrames) {
  struct Case {
    float Value;
    std::uint32_t Frame;
    float LifeTime;
  };
  const Case Cases[] = {
      {2, 60, 2},
      {1.01f, 30, 1},
      {0.5f, 15, 0.5f},
      {0, 0, 0},
      {-3, 0, 0},
      {std::numeric_limits<float>::quiet_NaN(), 0, 0},
      {1e30f, 4294967295u, 4294967295.f / 30},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Value);
    auto* E = Add();
    E->SetLifeTime(C.Value);
    EXPECT_EQ(E->GetKeys()->GetKey(1)->GetKey(), C.Frame);
    EXPECT_FLOAT_EQ(E->GetLifeTime(), C.LifeTime);
  }
  // With other than two keys the end key stays where it is.
  auto* E = Add();
  E->GetKeys()->AddKey()->SetKey(90);
  E->SetLifeTime(1);
  EXPECT_EQ(E->GetKeys()->GetKey(1)->GetKey(), 10u);
  EXPECT_EQ(E->GetLifeTime(), 1.f);
}

TEST_F(ParticleEmitter, ParticlePerSecondSetter) {
  auto* E = Add();
  E->SetParticlePerSecond(40);
  EXPECT_FLOAT_EQ(E->GetEmissionInterval(), 0.025f);
  // 0 keeps the previous rate.
  E->SetParticlePerSecond(0);
  EXPECT_FLOAT_EQ(E->GetParticlePerSecond(), 40);
  // A negative rate stops emission and reads back as 1.
  E->SetParticlePerSecond(-5);
  EXPECT_EQ(E->GetEmissionInterval(), 0.f);
  EXPECT_EQ(E->GetParticlePerSecond(), 1.f);
  E->SetParticlePerSecond(std::numeric_limits<float>::quiet_NaN());
  EXPECT_EQ(E->GetEmissionInterval(), 0.f);
  Run(*E, 40);
  EXPECT_EQ(E->GetParticles()->Count(), 0);
}

TEST_F(ParticleEmitter, EmitsAtItsRateWhateverTheTick) {
  struct Case {
    float Rate, Tick;
    int Steps, Expected;
  };
  // One second each: the remainder of every tick carries over to the next.
  const Case Cases[] = {
      {20, 0.025f, 40, 20}, {500, 0.025f, 40, 500}, {500, 0.01f, 100, 500}, {3, 0.1f, 10, 3}, {1000, 0.5f, 2, 1000}};
  for (const Case& C : Cases) {
    SCOPED_TRACE(testing::Message() << C.Rate << " per second, ticks of " << C.Tick);
    auto* E = Add();
    E->SetParticlePerSecond(C.Rate);
    Run(*E, C.Steps, C.Tick);
    EXPECT_NEAR(E->GetParticles()->Count(), C.Expected, 1);
    EXPECT_NEAR(E->GetElapsedTime(), 1.f, 1e-4f);
  }
}

TEST_F(ParticleEmitter, ParticleDiesWithinOneStepOfItsLifeTimeBeforeMoving) {
  auto* E = Add(1);
  E->SetLifeTime(0.1f);
  E->EmitParticles(1, 0);
  // Ages 0.025, 0.05, 0.075 after three steps; the fourth finds 0.075 >= 0.1 - 0.025.
  Run(*E, 3);
  ASSERT_EQ(E->GetParticles()->Count(), 1);
  EXPECT_NEAR(Particle(*E, 0).Age, 0.075f, 1e-6f);
  const int Repaints = Scene->Invalidations;
  Run(*E, 1);
  EXPECT_EQ(E->GetParticles()->Count(), 0);
  EXPECT_GT(Scene->Invalidations, Repaints);
}

TEST_F(ParticleEmitter, KeysGiveColourScaleAndSpinOverTheLife) {
  auto* E = Add();
  E->SetLifeTime(2);
  E->SetSpinEnd(90);
  bool Spins = false;
  struct Case {
    float Age;
    TqeColor Color;
    float Scale, Spin;
  };
  const Case Cases[] = {
      {0, 0xFFFFFFFFu, 1, 0},
      {2, 0x00000000u, 0.1f, 90},
      // Past the end: extrapolated; the colour saturates and the scale stays at 0.
      {3, 0x00000000u, 0, 135},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Age);
    EXPECT_EQ(E->ParticleColorAt(C.Age), C.Color);
    EXPECT_NEAR(E->ParticleScaleAt(C.Age), C.Scale, 1e-5f);
    EXPECT_NEAR(E->ParticleSpinAt(C.Age, Spins), C.Spin, 1e-4f);
    EXPECT_EQ(Spins, C.Spin != 0);
  }
  // Half way every channel is half way.
  const TqeColor Half = E->ParticleColorAt(1);
  for (int Shift : {0, 8, 16, 24}) EXPECT_NEAR(static_cast<int>((Half >> Shift) & 0xFF), 128, 1) << Shift;
}

TEST_F(ParticleEmitter, NewEmitterExtrapolatesPastItsEarlyEndKeyWithinRange) {
  // Key 1 at 1/3 s while particles live 2 s: at 1 s the fade has run three times over.
  auto* E = Add();
  E->SetColorBegin("#FF804020");
  E->SetColorEnd("#00FFFFFF");
  EXPECT_EQ(E->ParticleColorAt(1), 0x00FFFFFFu);
  EXPECT_EQ(E->ParticleScaleAt(1), 0.f);
}

TEST_F(ParticleEmitter, KeysWithoutAPairGiveNothing) {
  auto* E = Add();
  TqeParticleKey *K1 = nullptr, *K2 = nullptr;
  float T = 0;
  // Before the first key.
  E->GetKeys()->GetKey(0)->SetKey(15);
  E->GetKeys()->GetKey(1)->SetKey(30);
  EXPECT_FALSE(E->FindParticleKeys(0.1f, K1, K2, T));
  EXPECT_EQ(E->ParticleColorAt(0.1f), 0u);
  EXPECT_EQ(E->ParticleScaleAt(0.1f), 0.f);
  // Two keys at one frame: the later one holds from there.
  E->GetKeys()->GetKey(0)->SetKey(30);
  ASSERT_TRUE(E->FindParticleKeys(1, K1, K2, T));
  EXPECT_EQ(T, 1.f);
  EXPECT_NEAR(E->ParticleScaleAt(2), 0.1f, 1e-6f);
  // One key: none.
  E->GetKeys()->Delete(1);
  EXPECT_FALSE(E->FindParticleKeys(1, K1, K2, T));
}

TEST_F(ParticleEmitter, ForcesMoveTheParticles) {
  struct Case {
    const char* Name;
    float Speed, Friction, Gravity;
    float Seconds;
    float ExpectedSpeed;
  };
  const Case Cases[] = {
      {"friction 0.5 halves the speed in a second", 1, 0.5f, 0, 1, 0.5f},
      {"friction 1 keeps it", 1, 1, 0, 1, 1},
      {"gravity adds its pull each second", 0, 1, -2, 1, 2},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    auto* E = Add(C.Speed);
    E->SetFriction(C.Friction);
    E->GetGravity()->SetZ(C.Gravity);
    E->EmitParticles(1, 0);
    Run(*E, static_cast<int>(std::lround(C.Seconds / 0.025f)));
    ASSERT_EQ(E->GetParticles()->Count(), 1);
    // The jitter adds at most 0.001 per axis and step.
    EXPECT_NEAR(Length(Particle(*E, 0).Velocity), C.ExpectedSpeed, 0.05f);
  }
}

TEST_F(ParticleEmitter, CentrifugalSpeedPushesAwayFromTheCentre) {
  auto* E = Add();
  E->SetCentrifugalVelMin(4);
  E->SetCentrifugalVelMax(4);
  E->EmitParticles(1, 0);
  TqeParticle& P = Particle(*E, 0);
  P.Position = {0.5f, 0, 0, 1};
  Run(*E, 10);
  // 4 units/s² along +X for 0.25 s.
  EXPECT_NEAR(P.Velocity.X, 1, 0.02f);
  EXPECT_NEAR(P.Velocity.Z, 0, 0.02f);
  EXPECT_GT(P.Position.X, 0.5f);
}

TEST_F(ParticleEmitter, TangentSpeedTurnsAboutTheEmitterAndKeepsTheSpeed) {
  // The emitter away from the origin: the turn is about its own origin, and the velocity
  // turns as a direction (its length stays).
  auto* E = Add();
  E->GetPosition()->SetPoint({5, 0, 0});
  E->SetTangentVelMin(90);
  E->SetTangentVelMax(90);
  E->EmitParticles(1, 0);
  TqeParticle& P = Particle(*E, 0);
  P.Position = {6, 0, 0, 1};
  P.Velocity = {0, 0, 1, 1};
  Run(*E, 1);
  // A quarter turn about the view direction (+Y): (6, 0, 0) goes to (5, 0, ±1).
  EXPECT_NEAR(P.Position.X, 5, 0.03f);
  EXPECT_NEAR(std::fabs(P.Position.Z), 1, 0.03f);
  EXPECT_NEAR(Length(P.Velocity), 1, 0.01f);
  EXPECT_NEAR(P.Velocity.Z, 0, 0.01f);
}

TEST_F(ParticleEmitter, ParticlesLeaveAtRightAnglesToTheViewFannedBySpread) {
  // Spread 0, direction 90: along the camera's up axis (Z) or its opposite.
  auto* E = Add(1);
  E->SetSpreadAngle(0);
  E->SetDirectionAngle(90);
  E->EmitParticles(5, 0);
  for (int I = 0; I < 5; ++I) {
    const TqeVector& V = Particle(*E, I).Velocity;
    EXPECT_NEAR(std::fabs(V.Z), 1, 1e-5f);
    EXPECT_NEAR(V.X, 0, 1e-5f);
    EXPECT_NEAR(V.Y, 0, 1e-5f);
    EXPECT_EQ(V.W, 1.f);
  }
  // The default spread of 360: all directions, all across the view.
  auto* All = Add(1);
  All->EmitParticles(200, 0);
  bool Left = false, Right = false, Up = false, Down = false;
  for (int I = 0; I < 200; ++I) {
    const TqeVector& V = Particle(*All, I).Velocity;
    EXPECT_NEAR(V.Y, 0, 1e-5f);
    EXPECT_NEAR(Length(V), 1, 1e-5f);
    Left |= V.X<-0.7f, Right |= V.X> 0.7f, Up |= V.Z > 0.7f, Down |= V.Z < -0.7f;
  }
  EXPECT_TRUE(Left && Right && Up && Down);
}

TEST_F(ParticleEmitter, WithoutACameraParticlesLeaveAcrossY) {
  Scene->Canvas().SetCamera(nullptr);
  auto* E = Add(1);
  E->SetSpreadAngle(0);
  E->EmitParticles(1, 0);
  const TqeVector& V = Particle(*E, 0).Velocity;
  EXPECT_NEAR(V.X, 1, 1e-5f);
  EXPECT_NEAR(V.Y, 0, 1e-5f);
}

TEST_F(ParticleEmitter, PositionDispersionSpreadsTheBirthPlaces) {
  auto* E = Add();
  E->GetPosition()->SetPoint({1, 2, 3});
  E->GetPositionDispersion()->SetPoint({0.5f, 0, 2});
  E->EmitParticles(100, 0);
  for (int I = 0; I < 100; ++I) {
    const TqeParticle& P = Particle(*E, I);
    EXPECT_LE(std::fabs(P.Position.X - 1), 0.5f);
    EXPECT_EQ(P.Position.Y, 2.f);
    EXPECT_LE(std::fabs(P.Position.Z - 3), 2.f);
    EXPECT_EQ(P.Centre, P.Position);
    EXPECT_EQ(P.Emitter, E);
  }
}

TEST_F(ParticleEmitter, FollowToOwnerMovesEveryParticleWithTheEmitter) {
  auto* E = Add();
  E->SetFollowToOwner(true);
  E->SetParticlePerSecond(40);
  Run(*E, 4);
  const int Before = E->GetParticles()->Count();
  ASSERT_EQ(Before, 4);
  TqeVector Old[4];
  for (int I = 0; I < 4; ++I) Old[I] = Particle(*E, I).Position;
  E->GetPosition()->SetPoint({1, 0, 0});
  Run(*E, 1);
  ASSERT_EQ(E->GetParticles()->Count(), 5);
  for (int I = 0; I < 4; ++I) {
    EXPECT_NEAR(Particle(*E, I).Position.X - Old[I].X, 1, 0.001f) << I;
    EXPECT_NEAR(Particle(*E, I).Position.Z - Old[I].Z, 0, 0.001f) << I;
  }
  // The one born in this step stands at the emitter's new place, not a step beyond it.
  EXPECT_NEAR(Particle(*E, 4).Position.X, 1, 0.001f);
}

TEST_F(ParticleEmitter, DriverStepsOnTheClockAndStopsWhileHidden) {
  double Ms = 0;
  EnsureAniThread3D()->SetClock([&Ms] { return Ms; });
  const auto Tick = [&] {
    Ms += 25;
    Loop.Advance(25);
  };
  auto* E = Add();
  E->SetParticlePerSecond(40);
  for (int I = 0; I < 4; ++I) Tick();
  EXPECT_EQ(E->GetParticles()->Count(), 4);
  // Hidden: the driver stops at the next tick and the particles freeze.
  E->SetVisible(false);
  Tick();
  EXPECT_FALSE(E->GetAnimation()->GetRunning());
  const TqeVector Frozen = Particle(*E, 0).Position;
  Tick();
  EXPECT_EQ(Particle(*E, 0).Position, Frozen);
  EXPECT_EQ(E->GetParticles()->Count(), 4);
  // Shown again, it goes on.
  E->SetVisible(true);
  EXPECT_TRUE(E->GetAnimation()->GetRunning());
  Tick();
  Tick();
  EXPECT_EQ(E->GetParticles()->Count(), 6);
}

TEST_F(ParticleEmitter, RealTimeSceneStepsTheDriverOnce) {
  double Ms = 0;
  EnsureAniThread3D()->SetClock([&Ms] { return Ms; });
  auto* E = Add();
  Scene->RealTime = true;
  const auto Tick = [&] {
    Ms += 25;
    Loop.Advance(25);
    Root->ProcessTick(0, 0.025f);
  };
  for (int I = 0; I < 8; ++I) Tick();
  // Only the scene's steps count: the clock's first tick finds the driver and lets it go.
  EXPECT_NEAR(E->GetElapsedTime(), 0.025f * 8, 1e-5f);
  EXPECT_FALSE(GetAniThread3D() && GetAniThread3D()->Contains(E->GetAnimation()));
}

TEST_F(ParticleEmitter, HandlerMayFreeTheEmitter) {
  auto* E = Add();
  int Created = 0;
  E->SetOnCreateParticle(TqeCreateParticleEvent([&](TkoPersistent* Sender, TqeParticle* P) {
    ++Created;
    EXPECT_EQ(Sender, E);
    EXPECT_EQ(P->List, E->GetParticles());
    EXPECT_EQ(P->Emitter, nullptr);  // set once the handler has run
    if (Created == 3) TkoPersistent::Free(E);
  }));
  E->SetParticlePerSecond(1000);
  Run(*E, 1);
  EXPECT_EQ(Created, 3);
  EXPECT_EQ(Root->GetChildrenCount(), 1);  // the camera alone
}

TEST_F(ParticleEmitter, FreeingTheEmitterFreesItsParticlesAndDriver) {
  auto* E = Add();
  E->EmitParticles(3, 0);
  const TkoWeakPtr<TqeParticle> First(&Particle(*E, 0));
  const TkoWeakPtr<TqeParticleAnimation> Driver(E->GetAnimation());
  TkoPersistent::Free(E);
  EXPECT_FALSE(First);
  EXPECT_FALSE(Driver);
  // The clock has nothing left to step.
  Loop.Advance(25);
}

TEST_F(ParticleEmitter, CreateParticleAloneHasNoEmitterAndFeelsNoGravity) {
  auto* E = Add();
  E->GetGravity()->SetZ(-10);
  TqeParticle* P = E->CreateParticle();
  ASSERT_NE(P, nullptr);
  EXPECT_EQ(P->Emitter, nullptr);
  Run(*E, 4);
  EXPECT_NEAR(P->Velocity.Z, 0, 0.005f);
}

}  // namespace
}  // namespace ko::test
