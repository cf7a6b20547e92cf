// SPDX-License-Identifier: MIT
#include "vector/core/animation/property_animation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <string>
#include <vector>

#include "tests/vector/core/animation/animation_test_target.h"
#include "tests/support/class_round_trip.h"
#include "tests/support/fake_event_loop.h"
#include "vector/core/animation/animation_clock.h"
#include "vector/core/animation/animation_registration.h"
#include "vector/core/animation/bitmap_animation.h"
#include "vector/core/animation/color_animation.h"
#include "vector/core/animation/float_animation.h"
#include "vector/core/animation/key_animation.h"
#include "vector/core/animation/path_animation.h"
#include "vector/core/animation/spline.h"
#include "vector/core/objects/class_registry.h"
#include "vector/core/objects/object_stream.h"

namespace ko {
namespace {

using test::TTestScene;
using test::TTestTarget;

// A fake clock and a host with a canvas; targets join the host.
class PropertyFixture : public testing::Test {
 public:
  // Resetting the scene first frees its targets and their child animations while the animation
  // clock still exists; the clock is freed last so the next test starts without one.
  void TearDown() override {
    Scene.reset();
    FreeAnimationClock();
  }

  // The target is created without an owner and handed to the scene, which holds it; the returned
  // pointer stays usable until the scene is reset or the test frees the target itself.
  TTestTarget* AddTarget() {
    auto* Target = new TTestTarget(nullptr);
    Scene->AddObject(Target);
    return Target;
  }

  // A linear animation of Duration 1 under Parent, counting its finishes.
  template <class T>
  T* Make(TkoObject* Parent, const std::string& PropertyName = {}) {
    // Each animation is created without an owner and attached to Parent with SetParent, so it
    // belongs to that object rather than to the fixture.
    auto* A = new T(nullptr);
    A->SetParent(Parent);
    // The requires check lets Make compile for animation types that have no SetPropertyName, such
    // as the path animation; for those, PropertyName is ignored.
    if constexpr (requires { A->SetPropertyName(PropertyName); }) A->SetPropertyName(PropertyName);
    // With a Duration of 1, each ProcessTick delta reads directly as a share of the run: 0.25 is a
    // quarter and 0.5 is halfway.
    A->SetDuration(1);
    // Every animation made here adds to Finished when it ends, so a test can count how many of its
    // animations ran to the end.
    A->SetOnFinish(TkoNotifyEvent([this](TkoPersistent*) { ++Finished; }));
    return A;
  }

  // Loop is declared before Current, so it is built first and destroyed last, and Current can make
  // it the running loop for the whole test. Scene is declared after both, so it is destroyed
  // before them.
  TkoFakeEventLoop Loop;
  TkoScopedEventLoop Current{Loop};
  TkoOwned<TTestScene> Scene{new TTestScene(nullptr)};
  int Finished = 0;
};

using ColorAnimation = PropertyFixture;
using GradientAnimation = PropertyFixture;
using FloatAnimation = PropertyFixture;
using RectAnimation = PropertyFixture;
using BitmapAnimation = PropertyFixture;
using KeyAnimation = PropertyFixture;
using PathAnimation = PropertyFixture;
using AnimateFloat = PropertyFixture;
using AnimationTarget = PropertyFixture;

// Keys.Add returns the collection's base key type; the cast assumes the collection makes float
// keys. The overload is picked by the value's type, which is why callers write 0.f or 1.f.
void AddKey(TkoKeys& Keys, float Key, float Value) {
  auto* K = static_cast<TkoFloatKey*>(Keys.Add());
  K->SetKey(Key);
  K->SetValue(Value);
}

// The colour overload casts to TkoColorKey and stores the colour as text, so it is only meant for
// key collections that make colour keys.
void AddKey(TkoKeys& Keys, float Key, const std::string& Value) {
  auto* K = static_cast<TkoColorKey*>(Keys.Add());
  K->SetKey(Key);
  K->SetValue(Value);
}

// "Fill.Color" is split at the dot: the part before it leads to the Fill sub-object, and "Color"
// is the property written on that object. Inside a scene, Start resolves the target and writes the
// start value at once.
TEST_F(ColorAnimation, FadesAColourTextReachedThroughASubObject) {
  TTestTarget* Target = AddTarget();
  auto* A = Make<TkoColorAnimation>(Target, "Fill.Color");
  A->SetStartValue("#FF808080");
  A->SetStopValue("#FFCCCCCC");
  A->Start();
  EXPECT_EQ(A->GetTargetObject(), Target->Fill.get());
  EXPECT_EQ(A->GetTargetPropertyName(), "Color");
  EXPECT_EQ(Target->Fill->GetColor(), "#FF808080");
  A->ProcessTick(0, 0.5);
  // The start is 0x80 = 128 and the stop is 0xCC = 204, so halfway is 166, which is 0xA6 in each
  // channel.
  EXPECT_EQ(Target->Fill->GetColor(), "#FFA6A6A6");  // 128 + (204 - 128) / 2 = 166
}

// Back and Elastic overshoot their ends; a channel wrapped past 255 or below 0 would
// flash the opposite colour.
TEST_F(ColorAnimation, ChannelsSaturateWhenTheEasingOvershoots) {
  // The loop runs two easings times two animation types. Calling Stop and then Start before each
  // pass puts the animation back to progress 0 on the same target.
  TTestTarget* Target = AddTarget();
  auto* A = Make<TkoColorAnimation>(Target, "Fill.Color");
  A->SetStartValue("#FF000000");
  A->SetStopValue("#FFFFFFFF");
  for (const TkoInterpolationType Easing :
       {TkoInterpolationType::muInterpolationBack, TkoInterpolationType::muInterpolationElastic})
    for (const TkoAnimationType Type : {TkoAnimationType::muAnimationIn, TkoAnimationType::muAnimationOut}) {
      A->SetInterpolation(Easing);
      A->SetAnimationType(Type);
      A->Stop();
      A->Start();
      // Back from black to white only ever brightens once its overshoot is held at the ends.
      std::uint32_t Previous = 0;
      // Twenty-five steps of 0.05 add up to 1.25, more than the Duration of 1, so each pass is
      // sure to reach the end.
      for (int Step = 0; Step < 25; ++Step) {
        A->ProcessTick(0, 0.05);  // through the whole second the animation lasts
        // For a grey the three colour channels are equal, so the lowest byte stands for all of
        // them.
        const std::uint32_t Grey = TextToColor(Target->Fill->GetColor()) & 0xFF;
        if (Easing == TkoInterpolationType::muInterpolationBack) {
          EXPECT_GE(Grey, Previous) << Step;
        }
        // The first In step is at progress 0.05, where these easings can go below black. A channel
        // clamped to 0 stays under 0x80, while one that wrapped round would land near 0xFF.
        if (Step == 0 && Type == TkoAnimationType::muAnimationIn) {
          EXPECT_LT(Grey, 0x80u);  // dipped below black, never wrapped round to light
        }
        Previous = Grey;
      }
      // Whatever the easing overshot on the way, the colour left at the end is exactly the stop
      // value.
      EXPECT_EQ(Target->Fill->GetColor(), "#FFFFFFFF");
    }
}

// Only the stop colour is set. The same text is written into a narrow string, a wide string and a
// 32-bit integer property, and each must get that colour in its own form.
TEST_F(ColorAnimation, WritesTextWideTextAndIntegerColourProperties) {
  // Outside a scene the start is immediate: the stop colour at once.
  TkoOwned<TTestTarget> Target(new TTestTarget(nullptr));
  for (const char* Property : {"Color", "WideColor", "IntColor"}) {
    // Each pass makes a separate animation under the same target, one for each property name.
    auto* A = Make<TkoColorAnimation>(Target.get(), Property);
    A->SetStopValue("#FF102030");
    A->Start();
  }
  EXPECT_EQ(Target->Color, "#FF102030");
  EXPECT_EQ(Target->WideColor, u"#FF102030");
  EXPECT_EQ(Target->IntColor, 0xFF102030u);
  // A new animation runs from opaque white to opaque white.
  auto* Fresh = Make<TkoColorAnimation>(Target.get(), "Color");
  Fresh->Start();
  EXPECT_EQ(Target->Color, "#FFFFFFFF");
}

// With StartFromCurrent, Start reads the property's current value into StartValue. An integer
// property is turned into the same #AARRGGBB text a text property would give.
TEST_F(ColorAnimation, StartFromCurrentTakesTheTargetsColourAtEveryStart) {
  TTestTarget* Target = AddTarget();
  Target->Color = "#FF204060";
  Target->IntColor = 0xFF6080A0u;
  auto* Text = Make<TkoColorAnimation>(Target, "Color");
  auto* Integer = Make<TkoColorAnimation>(Target, "IntColor");
  for (TkoColorAnimation* A : {Text, Integer}) {
    A->SetStopValue("#FF000000");
    A->SetStartFromCurrent(true);
    A->Start();
  }
  EXPECT_EQ(Text->GetStartValue(), "#FF204060");
  EXPECT_EQ(Integer->GetStartValue(), "#FF6080A0");
  Text->ProcessTick(0, 0.5);
  // Halfway from 0x20, 0x40, 0x60 towards black gives 0x10, 0x20, 0x30.
  EXPECT_EQ(Target->Color, "#FF102030");
  Text->Stop();
  Target->Color = "#FF808080";
  // The current colour is read again on every Start, not only the first time: after the target
  // changes to grey, the next Start takes the grey.
  Text->Start();
  EXPECT_EQ(Text->GetStartValue(), "#FF808080");
}

// The target gradient has three points, the start gradient three and the stop gradient two. Only
// points 0 and 1, which all three share, are faded. The third target point keeps its colour and
// offset.
TEST_F(GradientAnimation, FadesOnlyThePointsAllThreeGradientsHave) {
  TTestTarget* Target = AddTarget();
  TkoGradient& Gradient = *Target->Fill->GetGradient();
  TkoGradientPoints& Points = *Gradient.GetPoints();
  Points.GetPoint(0)->SetColor("#FF112233");
  Points.GetPoint(1)->SetColor("#FF445566");
  TkoGradientPoint* Third = Points.AddPoint();
  Third->SetColor("#FF00FF00");
  Third->SetOffset(0.5f);
  int Changes = 0;
  // OnChange on the Fill counts notifications. The test expects exactly one for the whole tick,
  // not one for each point changed.
  Target->Fill->OnChange = TkoNotifyEvent([&](TkoPersistent*) { ++Changes; });

  auto* A = Make<TkoGradientAnimation>(Target, "Fill.Gradient");
  TkoGradientPoints& From = *A->GetStartValue()->GetPoints();  // three points, all black
  From.GetPoint(1)->SetColor("#FF000000");
  From.AddPoint()->SetColor("#FF000000");
  TkoGradientPoints& To = *A->GetStopValue()->GetPoints();  // two points
  To.GetPoint(0)->SetColor("#FFFFFFFF");
  To.GetPoint(1)->SetColor("#FF0000FF");
  A->Start();
  // Start has already written the start gradient once, so the counter is cleared to count only the
  // tick.
  Changes = 0;
  A->ProcessTick(0, 0.5);
  EXPECT_EQ(Points.GetPoint(0)->GetColor(), "#FF7F7F7F");  // 255 / 2, truncated
  EXPECT_EQ(Points.GetPoint(1)->GetColor(), "#FF00007F");
  EXPECT_EQ(Points.GetPoint(2)->GetColor(), "#FF00FF00");  // beyond the stop gradient
  EXPECT_FLOAT_EQ(Points.GetPoint(2)->GetOffset(), 0.5f);
  EXPECT_EQ(Changes, 1);
}

// StartFromCurrent copies the target's gradient points into the animation's own start gradient
// when Start runs.
TEST_F(GradientAnimation, StartFromCurrentCopiesTheTargetGradient) {
  TTestTarget* Target = AddTarget();
  Target->Fill->GetGradient()->GetPoints()->GetPoint(0)->SetColor("#FF123456");
  auto* A = Make<TkoGradientAnimation>(Target, "Fill.Gradient");
  A->SetStartFromCurrent(true);
  A->Start();
  EXPECT_EQ(A->GetStartValue()->GetPoints()->GetPoint(0)->GetColor(), "#FF123456");
}

// The start value of -99 is replaced by the current Y of 10 when Start runs, and replaced again on
// each later Start.
TEST_F(FloatAnimation, StartFromCurrentBeginsEachStartAtTheCurrentValue) {
  TTestTarget* Target = AddTarget();
  Target->Position->SetY(10);
  auto* A = Make<TkoFloatAnimation>(Target, "Position.Y");
  A->SetStartValue(-99);
  A->SetStopValue(50);
  A->SetStartFromCurrent(true);
  A->Start();
  EXPECT_FLOAT_EQ(A->GetStartValue(), 10);
  A->ProcessTick(0, 1);
  EXPECT_FLOAT_EQ(Target->Position->GetY(), 50);
  Target->Position->SetY(7);
  A->Start();
  // The second Start reads the current 7 and writes it back at once as the new start value.
  EXPECT_FLOAT_EQ(Target->Position->GetY(), 7);
  A->ProcessTick(0, 0.5);
  // Halfway from 7 to 50: 7 + 43 / 2 = 28.5.
  EXPECT_FLOAT_EQ(Target->Position->GetY(), 28.5f);
}

// The start rectangle is left at its default. Halfway to (10, 20, 30, 40), every side is at half:
// (5, 10, 15, 20).
TEST_F(RectAnimation, MovesAllFourSidesAndTheTargetCopiesThemOnce) {
  TTestTarget* Target = AddTarget();
  auto* A = Make<TkoRectAnimation>(Target, "Margins");
  A->GetStopValue()->SetRect({10, 20, 30, 40});
  A->Start();
  // Start has already written once, so the change counter is cleared. One tick moves all four
  // sides but must give only one change.
  Target->MarginChanges = 0;
  A->ProcessTick(0, 0.5);
  EXPECT_EQ(Target->Margins->GetRect(), (TkoRect{5, 10, 15, 20}));
  EXPECT_EQ(Target->MarginChanges, 1);
  // StartFromCurrent copies the target's rectangle.
  Target->Margins->SetRect({1, 2, 3, 4});
  A->SetStartFromCurrent(true);
  A->Start();
  EXPECT_EQ(A->GetStartValue()->GetRect(), (TkoRect{1, 2, 3, 4}));
}

// Fill holds an object that is not a rectangle. Even with StartFromCurrent set, the fill's colour
// stays as it was, and the animation still runs to its end and calls OnFinish.
TEST_F(RectAnimation, APropertyThatHoldsNoRectangleIsLeftAlone) {
  TTestTarget* Target = AddTarget();
  auto* A = Make<TkoRectAnimation>(Target, "Fill");
  A->GetStopValue()->SetRect({10, 20, 30, 40});
  A->SetStartFromCurrent(true);
  A->Start();
  A->ProcessTick(0, 1);
  EXPECT_EQ(Target->Fill->GetColor(), "#FFFFFFFF");
  EXPECT_EQ(Finished, 1);
}

// Inside a scene, Start writes the start picture, and each tick draws the stop picture over it
// with an opacity equal to the progress.
TEST_F(BitmapAnimation, DrawsTheStopPictureOverTheStartOneWithTheProgressAsOpacity) {
  TkoRecordingCanvasScope Recording;
  TTestTarget* Target = AddTarget();
  auto* A = Make<TkoBitmapAnimation>(Target, "Picture");
  A->GetStartValue()->SetSize(2, 2);
  A->GetStartValue()->Clear(0xFFFF0000u);
  A->GetStopValue()->SetSize(3, 3);
  A->Start();
  A->ProcessTick(0, 0.5);
  // The blended picture's canvas is expected to be a recording one, so the draw calls can be read
  // back instead of looked at as pixels.
  auto* Canvas = dynamic_cast<TkoRecordingCanvas*>(A->GetCurrentValue()->GetCanvas());
  ASSERT_NE(Canvas, nullptr);
  ASSERT_FALSE(Canvas->Calls.empty());
  const TkoRecordedCall& Draw = Canvas->Calls.back();
  EXPECT_EQ(Draw.Name, "DrawBitmap");
  // The arguments must hold the stop picture's 3 × 3 bounds and the 2 × 2 bounds of the
  // start-sized picture it is drawn onto.
  EXPECT_NE(Draw.Args.find("(0,0,3,3),(0,0,2,2)"), std::string::npos) << Draw.Args;
  EXPECT_EQ(Draw.Opacity, 0.5f);
  // The target copies the blend (here the start picture: the recording canvas paints nothing).
  ASSERT_EQ(Target->Picture->GetWidth(), 2);
  ASSERT_EQ(Target->Picture->GetHeight(), 2);
  // Index 3 is the last pixel of the 2 × 2 picture. It is still the red that Clear painted into
  // the start picture.
  EXPECT_EQ(Target->Picture->GetBits()[3], 0xFFFF0000u);
}

// Without a recording scope, Start still copies the 2 × 1 start picture into the target. An
// animation aimed at Margins, which is no bitmap, changes nothing and still finishes; only that
// one is ticked, so Finished is 1.
TEST_F(BitmapAnimation, WithoutABackEndOrABitmapTargetNothingFails) {
  TTestTarget* Target = AddTarget();
  auto* A = Make<TkoBitmapAnimation>(Target, "Picture");
  A->GetStartValue()->SetSize(2, 1);
  A->Start();
  EXPECT_EQ(Target->Picture->GetWidth(), 2);  // the start picture as it is
  auto* Wrong = Make<TkoBitmapAnimation>(Target, "Margins");
  Wrong->Start();
  Wrong->ProcessTick(0, 1);
  EXPECT_TRUE(Target->Margins->IsEmpty());
  EXPECT_EQ(Finished, 1);
}

// Each case starts Top at 99 and adds keys in the order given. The values are checked after each
// quarter step of the Duration of 1.
TEST_F(KeyAnimation, FloatKeysInterpolateBetweenTheBracketingPair) {
  struct Case {
    const char* Name;
    std::vector<std::pair<float, float>> Keys;
    std::vector<float> Values;  // after each quarter step
  };
  // In order, 0.25 lies between (0, 0) and (0.5, -20), giving -10; 0.5 gives -20 and 0.75 gives
  // -10. In the second case nothing brackets 0.25, so Top stays at 99.
  const Case Cases[] = {
      {"in order", {{0, 0}, {0.5f, -20}, {1, 0}}, {-10, -20, -10, 0}},
      // Out of order only the pair (0.5, 1) brackets anything.
      {"out of order", {{0.5f, -20}, {1, 0}, {0, 0}}, {99, -20, -10, 0}},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    TTestTarget* Target = AddTarget();
    Target->Margins->SetTop(99);
    auto* A = Make<TkoFloatKeyAnimation>(Target, "Margins.Top");
    for (const auto& [Key, Value] : C.Keys) AddKey(*A->GetKeys(), Key, Value);
    A->Start();
    for (size_t Step = 0; Step < C.Values.size(); ++Step) {
      A->ProcessTick(0, 0.25);
      EXPECT_FLOAT_EQ(Target->Margins->GetTop(), C.Values[Step]) << "step " << Step + 1;
    }
    // Each case frees its own target so that the next case starts on a new one.
    TkoPersistent::Free(Target);
  }
}

TEST_F(KeyAnimation, FindKeysTakesTheFirstBracketingPairAndKeysAreClamped) {
  // The collection's factory makes float keys, which is what the float AddKey overload casts to.
  TkoKeys Keys([](TkoCollection& C) { return std::make_unique<TkoFloatKey>(&C); });
  TkoKey *Key1 = nullptr, *Key2 = nullptr;
  AddKey(Keys, 0, 0.f);
  EXPECT_FALSE(TkoKeys::FindKeys(Keys, 0, Key1, Key2));  // one key is no pair
  AddKey(Keys, 0.5f, 1.f);
  AddKey(Keys, 1, 2.f);
  // At 0.5, both (0, 0.5) and (0.5, 1) contain the progress. The first pair in list order is the
  // one returned.
  ASSERT_TRUE(TkoKeys::FindKeys(Keys, 0.5f, Key1, Key2));
  EXPECT_EQ(Key1, Keys.GetKey(0));
  EXPECT_EQ(Key2, Keys.GetKey(1));
  // 1.1 lies past the last key, so no pair brackets it.
  EXPECT_FALSE(TkoKeys::FindKeys(Keys, 1.1f, Key1, Key2));
  // Keys are clamped into 0..1 when set: -0.5 becomes 0 and 1.5 becomes 1.
  Keys.GetKey(0)->SetKey(-0.5f);
  Keys.GetKey(2)->SetKey(1.5f);
  EXPECT_FLOAT_EQ(Keys.GetKey(0)->GetKey(), 0);
  EXPECT_FLOAT_EQ(Keys.GetKey(2)->GetKey(), 1);
}

// Halfway between black and white gives 0xFF / 2 = 0x7F in each channel.
TEST_F(KeyAnimation, ColourKeysFadeAndStartFromCurrentRewritesTheFirstKey) {
  TTestTarget* Target = AddTarget();
  auto* A = Make<TkoColorKeyAnimation>(Target, "Color");
  AddKey(*A->GetKeys(), 0, "#FF000000");
  AddKey(*A->GetKeys(), 1, "#FFFFFFFF");
  A->Start();
  A->ProcessTick(0, 0.5);
  EXPECT_EQ(Target->Color, "#FF7F7F7F");
  A->Stop();
  Target->IntColor = 0xFF204060u;
  auto* FromInteger = Make<TkoColorKeyAnimation>(Target, "IntColor");
  AddKey(*FromInteger->GetKeys(), 0, "#FF000000");
  AddKey(*FromInteger->GetKeys(), 1, "#FF000000");
  FromInteger->SetStartFromCurrent(true);
  FromInteger->Start();
  // StartFromCurrent overwrites the value of key 0 with the target's current colour. The integer
  // property becomes #AARRGGBB text.
  EXPECT_EQ(static_cast<TkoColorKey*>(FromInteger->GetKeys()->GetKey(0))->GetValue(), "#FF204060");
}

// With StartFromCurrent, the first key's value becomes the current opacity of 0.25. Halfway to the
// second key's 1 that gives 0.25 + 0.75 / 2 = 0.625.
TEST_F(KeyAnimation, StartFromCurrentGivesTheFirstFloatKeyTheCurrentValue) {
  TTestTarget* Target = AddTarget();
  Target->Opacity = 0.25f;
  auto* A = Make<TkoFloatKeyAnimation>(Target, "Opacity");
  AddKey(*A->GetKeys(), 0, 1.f);
  AddKey(*A->GetKeys(), 1, 1.f);
  A->SetStartFromCurrent(true);
  A->Start();
  EXPECT_FLOAT_EQ(static_cast<TkoFloatKey*>(A->GetKeys()->GetKey(0))->GetValue(), 0.25f);
  A->ProcessTick(0, 0.5);
  EXPECT_FLOAT_EQ(Target->Opacity, 0.625f);
}

// Three path problems are tried on one target. Each must leave the animation able to start, tick
// and finish without failing.
TEST_F(AnimationTarget, PathsDropUnknownPartsAndStopAtObjectsThatAreMissing) {
  TTestTarget* Target = AddTarget();
  // 1. A part that names no object property is dropped.
  auto* Dropped = Make<TkoFloatAnimation>(Target, "Nonsense.Opacity");
  Dropped->SetStopValue(0.5f);
  Dropped->Start();
  Dropped->ProcessTick(0, 1);
  EXPECT_FLOAT_EQ(Target->Opacity, 0.5f);
  // 2. A sub-object that is missing leaves no target: the animation runs and finishes.
  auto* Missing = Make<TkoColorAnimation>(Target, "Stroke.Color");
  Missing->Start();
  EXPECT_EQ(Missing->GetTargetObject(), nullptr);
  Missing->ProcessTick(0, 1);
  // Finished counts both Dropped, which ran out in step 1, and Missing.
  EXPECT_EQ(Finished, 2);
  // 3. A property of another kind changes nothing.
  auto* WrongKind = Make<TkoFloatAnimation>(Target, "Color");
  WrongKind->Start();
  WrongKind->ProcessTick(0, 1);
  // A float animation aimed at a colour text property leaves the text as it was.
  EXPECT_EQ(Target->Color, "#FF000000");
}

// Neither target is in a scene, so each Start applies the stop colour at once.
TEST_F(AnimationTarget, TheTargetIsKeptUntilItGoesAway) {
  TkoOwned<TTestTarget> First(new TTestTarget(nullptr));
  TkoOwned<TTestTarget> Second(new TTestTarget(nullptr));
  auto* A = Make<TkoColorAnimation>(First.get(), "Fill.Color");
  A->SetStopValue("#FF0000FF");
  A->Start();  // immediate: no scene
  EXPECT_EQ(First->Fill->GetColor(), "#FF0000FF");
  // Moved to another parent it still drives the first one's fill.
  A->SetParent(Second.get());
  First->Fill->SetColor("#FF000000");
  A->Start();
  EXPECT_EQ(First->Fill->GetColor(), "#FF0000FF");
  EXPECT_EQ(Second->Fill->GetColor(), "#FFFFFFFF");
  // Once that is gone, the next start finds its target anew.
  First.reset();
  A->Start();
  EXPECT_EQ(Second->Fill->GetColor(), "#FF0000FF");
}

// All seven named property animations are made through their class info, so the path and the
// target come from the shared TkoPropertyAnimation base.
TEST_F(AnimationTarget, TheNamedPropertyAnimationsShareOnePathAndTarget) {
  const TkoClassInfo* const Classes[] = {
      &TkoColorAnimation::ClassInfo,    &TkoGradientAnimation::ClassInfo, &TkoFloatAnimation::ClassInfo,
      &TkoRectAnimation::ClassInfo,     &TkoBitmapAnimation::ClassInfo,   &TkoColorKeyAnimation::ClassInfo,
      &TkoFloatKeyAnimation::ClassInfo,
  };
  for (const TkoClassInfo* Class : Classes) {
    SCOPED_TRACE(Class->Name);
    TkoOwned<TTestTarget> Target(new TTestTarget(nullptr));
    TkoOwned<TkoComponent> Made(Class->Create(nullptr));
    auto* A = dynamic_cast<TkoPropertyAnimation*>(Made.get());
    ASSERT_NE(A, nullptr);
    A->SetParent(Target.get());
    A->SetPropertyName("Nonsense.Fill.Color");
    // The path is resolved only by Start. Before that, no target object exists even though a
    // parent and a name are set.
    EXPECT_EQ(A->GetTargetObject(), nullptr) << "found only when started";
    A->Start();  // immediate: no scene
    EXPECT_EQ(A->GetTargetObject(), Target->Fill.get());
    EXPECT_EQ(A->GetTargetPropertyName(), "Color");
    EXPECT_EQ(A->GetPropertyName(), "Nonsense.Fill.Color") << "the path keeps its text";
    // What the base holds is what the class streams.
    const TkoStreamComponent Record = WriteComponentRecord(*A);
    const auto Path = std::find_if(Record.Properties.begin(), Record.Properties.end(),
                                   [](const TkoStreamProperty& P) { return P.Name == "PropertyName"; });
    ASSERT_NE(Path, Record.Properties.end());
    EXPECT_EQ(Path->Value, TkoStreamValue::String("Nonsense.Fill.Color"));
    A->SetParent(nullptr);
  }
}

// The curve is taken over the point index as its parameter, and X and Y each get their own natural
// cubic spline. The X values are evenly spaced, so X = 100 × parameter.
TEST(TkoSpline, PassesThroughItsPointsWithNaturalEnds) {
  // Through (0,0), (100,100), (200,0): slopes 150, 0, -150 in Y; X is linear.
  const TkoSpline Spline({{0, 0}, {100, 100}, {200, 0}});
  EXPECT_EQ(Spline.GetPointCount(), 3);
  struct Case {
    float Parameter, X, Y;
  };
  // On the first segment y = 150s - 50s³, so at s = 0.5 that is 75 - 6.25 = 68.75. The second
  // segment mirrors it. At -1 the first cubic gives -150 + 50 = -100.
  const Case Cases[] = {
      {0, 0, 0},           {0.5f, 50, 68.75f}, {1, 100, 100},
      {1.5f, 150, 68.75f}, {2, 200, 0},        {3, 300, -100},  // past the end the last cubic goes on
      {-1, -100, -100},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Parameter);
    float X, Y;
    Spline.SplineXY(C.Parameter, X, Y);
    EXPECT_NEAR(X, C.X, 1e-3);
    EXPECT_NEAR(Y, C.Y, 1e-3);
  }
  // The second segment 100 + 0 s - 150 s² + 50 s³ (s = x - 1) in the global x.
  const TkoSplineVector& Second = Spline.GetYMatrix().at(1);
  // Expanding 100 - 150s² + 50s³ with s = x - 1 gives -100 + 450x - 300x² + 50x³. The coefficients
  // are stored with the constant first.
  EXPECT_NEAR(Second[0], -100, 1e-3);
  EXPECT_NEAR(Second[1], 450, 1e-3);
  EXPECT_NEAR(Second[2], -300, 1e-3);
  EXPECT_NEAR(Second[3], 50, 1e-3);
}

TEST(TkoSpline, SolvesLongerSystems) {
  // Y values 0, 0, 0, 120: slopes 8, -16, 56, 152 (120 × 1/15, -2/15, 7/15, 19/15).
  const TkoSpline Spline({{0, 0}, {1, 0}, {2, 0}, {3, 120}});
  // At the middle of a segment, a cubic through the values y0 and y1 with slopes m0 and m1 gives
  // (y0 + y1) / 2 + (m0 - m1) / 8. For example, (8 + 16) / 8 = 3 and 60 + (56 - 152) / 8 = 48.
  const float Expected[][2] = {{0.5f, 3}, {1.5f, -9}, {2.5f, 48}};
  for (const auto& [Parameter, Y] : Expected) {
    float X, Value;
    Spline.SplineXY(Parameter, X, Value);
    EXPECT_NEAR(X, Parameter, 1e-5);
    EXPECT_NEAR(Value, Y, 1e-3) << Parameter;
  }
  // An empty system is solved to an empty result.
  EXPECT_EQ(SolveNaturalSpline({}).size(), 0u);
}

// With no point or just one, no matrices are built. SplineXY then writes 0 into both outputs,
// replacing the 1s they held.
TEST(TkoSpline, FewerThanTwoPointsGiveZeroEverywhere) {
  for (const TkoPolygon& Polygon : {TkoPolygon{}, TkoPolygon{{5, 7}}}) {
    const TkoSpline Spline(Polygon);
    EXPECT_TRUE(Spline.GetXMatrix().empty());
    float X = 1, Y = 1;
    Spline.SplineXY(0.5f, X, Y);
    EXPECT_EQ(X, 0);
    EXPECT_EQ(Y, 0);
  }
  // Two points make a straight segment.
  const TkoSpline Line({{0, 0}, {10, 20}});
  float X, Y;
  Line.SplineXY(0.25f, X, Y);
  EXPECT_NEAR(X, 2.5f, 1e-5);
  EXPECT_NEAR(Y, 5, 1e-5);
}

// The path animation moves its parent. The target is marked visual because a target that is not
// visual is refused, as a later test shows.
TEST_F(PathAnimation, MovesAndTurnsTheParentAlongThePathAndEndsOnIt) {
  TTestTarget* Target = AddTarget();
  Target->MarkVisual();
  Target->Position->SetPoint({10, 20});
  auto* A = Make<TkoPathAnimation>(Target);
  A->GetPath()->SetData("M 0,0 L 100,100");
  A->SetRotate(true);
  // 1. The first start has no polygon yet when it applies its first value.
  A->Start();
  // The polygon is built only after the first value is written, so the first Start leaves the
  // position where it was. Afterwards the polygon holds the flattened line, and the start position
  // is (10, 20).
  EXPECT_EQ(Target->Position->GetPoint(), (TkoPoint{10, 20}));
  EXPECT_EQ(A->GetPolygon(), (TkoPolygon{{0, 0}, {100, 100}}));
  EXPECT_EQ(A->GetStartPosition(), (TkoPoint{10, 20}));
  EXPECT_EQ(A->GetTargetObject(), Target);
  // 2. Quarter steps along the diagonal, turned to -45 degrees; the last step (progress
  // 1) stands on the path's end and keeps the angle.
  const TkoPoint Expected[] = {{35, 45}, {60, 70}, {85, 95}, {110, 120}};
  for (const TkoPoint& P : Expected) {
    A->ProcessTick(0, 0.25);
    EXPECT_NEAR(Target->Position->GetX(), P.X, 1e-3);
    EXPECT_NEAR(Target->Position->GetY(), P.Y, 1e-3);
    EXPECT_NEAR(Target->RotateAngle, -45, 1e-4);
  }
  EXPECT_EQ(Finished, 1);
  // 3. Starting again first replays the previous start's value: back to (10, 20).
  A->Start();
  EXPECT_NEAR(Target->Position->GetX(), 10, 1e-3);
  EXPECT_NEAR(Target->Position->GetY(), 20, 1e-3);
  EXPECT_EQ(A->GetStartPosition(), (TkoPoint{10, 20}));
}

// Each case starts with a rotation of 30. A horizontal path never changes it, because a turn needs
// movement in both X and Y.
TEST_F(PathAnimation, TurnsOnlyWhenBothCoordinatesMove) {
  struct Case {
    const char* Name;
    const char* Path;
    bool Inverse;
    std::vector<float> Angles;  // after each quarter step
  };
  const Case Cases[] = {
      {"horizontal", "M 0,0 L 100,0", false, {30, 30, 30, 30}},
      // Backwards the first step comes from where the target stood; then the movement
      // (-25, -25) is 135 degrees from straight down: 135 + 180.
      {"diagonal, inverse", "M 0,0 L 100,100", true, {135, 315, 315, 315}},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    TTestTarget* Target = AddTarget();
    Target->MarkVisual();
    Target->RotateAngle = 30;
    auto* A = Make<TkoPathAnimation>(Target);
    A->GetPath()->SetData(C.Path);
    A->SetRotate(true);
    A->SetInverse(C.Inverse);
    A->Start();
    for (size_t Step = 0; Step < C.Angles.size(); ++Step) {
      A->ProcessTick(0, 0.25);
      EXPECT_NEAR(Target->RotateAngle, C.Angles[Step], 1e-4) << "step " << Step + 1;
    }
    // Each case frees its target so the next case's animation gets a new one.
    TkoPersistent::Free(Target);
  }
}

TEST_F(PathAnimation, DegeneratePathsAndMissingPrerequisites) {
  // 1. One point: the target stands at its start position in every step.
  TTestTarget* Target = AddTarget();
  Target->MarkVisual();
  Target->Position->SetPoint({10, 20});
  auto* Single = Make<TkoPathAnimation>(Target);
  Single->GetPath()->SetData("M 5,5");
  Single->Start();
  Target->Position->SetPoint({99, 99});
  Single->ProcessTick(0, 0.5);
  EXPECT_EQ(Target->Position->GetPoint(), (TkoPoint{10, 20}));
  // 2. A figure break stands still on the point before it.
  auto* Closed = Make<TkoPathAnimation>(Target);
  Closed->GetPath()->SetData("M 0,0 L 10,0 Z");
  Closed->Start();
  // The figure break repeats the point before it, so the polygon holds (0, 0) twice after the
  // closing point.
  EXPECT_EQ(Closed->GetPolygon(), (TkoPolygon{{0, 0}, {10, 0}, {0, 0}, {0, 0}}));
  Closed->Stop();
  // 3. Without a canvas, or under a parent that is not visual, nothing moves.
  Scene->WithCanvas = false;
  auto* NoCanvas = Make<TkoPathAnimation>(Target);
  NoCanvas->GetPath()->SetData("M 0,0 L 100,100");
  NoCanvas->Start();
  EXPECT_TRUE(NoCanvas->GetPolygon().empty());
  Scene->WithCanvas = true;
  TTestTarget* Plain = AddTarget();
  auto* NotVisual = Make<TkoPathAnimation>(Plain);
  NotVisual->GetPath()->SetData("M 0,0 L 100,100");
  NotVisual->Start();
  NotVisual->ProcessTick(0, 0.5);
  // Under a parent that is not visual, no target is found and the position stays at the origin.
  EXPECT_EQ(NotVisual->GetTargetObject(), nullptr);
  EXPECT_EQ(Plain->Position->GetPoint(), (TkoPoint{0, 0}));
}

// The distance from P to the nearest segment of Polygon.
double DistanceToPolygon(const TkoPoint& P, const TkoPolygon& Polygon) {
  // Each segment projects P onto itself, with the projection clamped to the segment. A zero-length
  // segment uses its first point. For example, P = (5, 5) against (0, 0)–(10, 0) gives T = 0.5 and
  // a distance of 5. With fewer than two points the result stays INFINITY.
  double Best = INFINITY;
  for (size_t I = 1; I < Polygon.size(); ++I) {
    const double AX = Polygon[I - 1].X, AY = Polygon[I - 1].Y;
    const double DX = Polygon[I].X - AX, DY = Polygon[I].Y - AY;
    const double Length2 = DX * DX + DY * DY;
    const double T = Length2 > 0 ? std::clamp(((P.X - AX) * DX + (P.Y - AY) * DY) / Length2, 0.0, 1.0) : 0;
    Best = std::min(Best, std::hypot(P.X - (AX + T * DX), P.Y - (AY + T * DY)));
  }
  return Best;
}

TEST_F(PathAnimation, StaysOnALongPath) {
  // A 300 x 300 ellipse flattens to about a thousand points: the far segments' cubics
  // must not lose the path.
  TTestTarget* Target = AddTarget();
  Target->MarkVisual();
  auto* A = Make<TkoPathAnimation>(Target);
  // The target stays at the origin, so its positions can be compared directly with the polygon's
  // points.
  A->GetPath()->AddEllipse({0, 0, 300, 300});
  A->Start();
  const TkoPolygon& Polygon = A->GetPolygon();
  ASSERT_GT(Polygon.size(), 500u);
  constexpr int Ticks = 400;
  // Four hundred ticks of 1/400 cover the Duration of 1. The first tick only brings the target
  // onto the path, so measuring starts after it.
  A->ProcessTick(0, 1.0 / Ticks);  // onto the path
  TkoPoint Previous = Target->Position->GetPoint();
  double FarthestOff = 0, LongestStep = 0;
  for (int I = 1; I < Ticks; ++I) {
    A->ProcessTick(0, 1.0 / Ticks);
    const TkoPoint P = Target->Position->GetPoint();
    // The target must stay within one unit of the flattened path and move no more than five units
    // in any tick.
    FarthestOff = std::max(FarthestOff, DistanceToPolygon(P, Polygon));
    LongestStep = std::max(LongestStep, std::hypot(double{P.X} - Previous.X, double{P.Y} - Previous.Y));
    Previous = P;
  }
  EXPECT_LT(FarthestOff, 1.0);
  // The circumference is about 942: some 2.4 units a tick.
  EXPECT_LT(LongestStep, 5.0);
}

TEST_F(PathAnimation, APathSwitcherRunsOneClockStep) {
  TTestTarget* Target = AddTarget();
  auto* Switcher = new TkoPathSwitcher(nullptr);
  Switcher->SetParent(Target);
  Switcher->SetOnFinish(TkoNotifyEvent([this](TkoPersistent*) { ++Finished; }));
  // The switcher's own default Duration is 0.001, far shorter than one clock step.
  EXPECT_FLOAT_EQ(Switcher->GetDuration(), 0.001f);
  Switcher->Start();
  EXPECT_TRUE(Switcher->GetRunning());
  // One step of 33 on the fake loop goes past the whole Duration, so the switcher stops and calls
  // OnFinish within that single step.
  Loop.Advance(33);
  EXPECT_FALSE(Switcher->GetRunning());
  EXPECT_EQ(Finished, 1);
}

TEST_F(AnimateFloat, AnimatesFromTheCurrentValueAndFreesItself) {
  TTestTarget* Target = AddTarget();
  Target->Position->SetY(10);
  // AnimateFloat starts from the current value of 10 and adds one child animation to the target.
  Target->AnimateFloat("Position.Y", 76, 0.06f, TkoAnimationType::muAnimationIn,
                       TkoInterpolationType::muInterpolationQuadratic);
  ASSERT_EQ(Target->GetChildrenCount(), 1);
  EXPECT_FLOAT_EQ(Target->Position->GetY(), 10);
  // A step of 33 against a Duration of 0.06 is 33 / 60 = 0.55 of the run. Quadratic In gives 0.55²
  // = 0.3025.
  Loop.Advance(33);
  EXPECT_NEAR(Target->Position->GetY(), 29.965, 1e-3);  // quadratic in at 0.55: 10 + 66 × 0.3025
  // The second step reaches 66, past the end. The value lands exactly on 76, and the child
  // animation is removed.
  Loop.Advance(33);
  EXPECT_FLOAT_EQ(Target->Position->GetY(), 76);
  EXPECT_EQ(Target->GetChildrenCount(), 0);
  // With Duration 0 the value is set and the animation gone within the call.
  Target->AnimateFloat("Opacity", 0.5f, 0);
  EXPECT_FLOAT_EQ(Target->Opacity, 0.5f);
  EXPECT_EQ(Target->GetChildrenCount(), 0);
}

TEST_F(AnimateFloat, WaitReturnsWhenFinished) {
  TTestTarget* Target = AddTarget();
  Target->Position->SetY(10);
  // The wait drives the fake loop itself until the animation ends, so it returns at time 66, after
  // two steps of 33.
  Target->AnimateFloatWait("Position.Y", 76, 0.06f);
  EXPECT_FLOAT_EQ(Target->Position->GetY(), 76);
  EXPECT_EQ(Target->GetChildrenCount(), 0);
  EXPECT_DOUBLE_EQ(Loop.Now(), 66);
  // Outside a scene it is immediate.
  TkoOwned<TTestTarget> Detached(new TTestTarget(nullptr));
  // Detached is in no scene, so the value is set at once and the wait returns without advancing
  // the loop.
  Detached->AnimateFloatWait("Opacity", 0.25f, 1);
  EXPECT_FLOAT_EQ(Detached->Opacity, 0.25f);
  EXPECT_EQ(Detached->GetChildrenCount(), 0);
}

TEST_F(AnimateFloat, WaitSurvivesTheObjectBeingFreedMeanwhile) {
  TTestTarget* Target = AddTarget();
  const TkoWeakPtr<TTestTarget> Alive(Target);
  // The timer fires at 50, while the wait is still running, and frees the target the animation
  // works on.
  Loop.AddTimer(50, [&](uint32_t Id) {
    Loop.RemoveTimer(Id);
    TkoPersistent::Free(Target);
  });
  Target->AnimateFloatWait("Opacity", 0, 1);
  // The weak pointer is empty, so the target was freed during the wait. The animation thread has
  // nothing left running.
  EXPECT_FALSE(Alive);
  EXPECT_EQ(GetAniThread()->GetRunningAnimations().size(), 0u);
}

TEST(AnimationRegistration, OffersTheAnimationsUnderTheirCategory) {
  RegisterAnimationClasses();
  const TkoClassInfo* const Expected[] = {
      &TkoColorAnimation::ClassInfo,    &TkoGradientAnimation::ClassInfo, &TkoFloatAnimation::ClassInfo,
      &TkoRectAnimation::ClassInfo,     &TkoBitmapAnimation::ClassInfo,   &TkoColorKeyAnimation::ClassInfo,
      &TkoFloatKeyAnimation::ClassInfo, &TkoPathAnimation::ClassInfo,     &TkoPathSwitcher::ClassInfo,
  };
  std::vector<const TkoClassInfo*> Listed;
  // The category registry can list a class more than once, so duplicates are filtered before the
  // count is compared with the nine expected classes.
  for (const auto& [Category, Class] : CategoryRegistry())
    if (Category == "Animations" && std::find(Listed.begin(), Listed.end(), Class) == Listed.end())
      Listed.push_back(Class);
  EXPECT_EQ(Listed.size(), std::size(Expected));
  for (const TkoClassInfo* Class : Expected) {
    SCOPED_TRACE(Class->Name);
    EXPECT_NE(std::find(Listed.begin(), Listed.end(), Class), Listed.end());
    // Each class must also be found by name and stream all of its published properties back and
    // forth unchanged.
    EXPECT_EQ(FindClass(Class->Name), Class);
    ExpectPublishedPropertiesRoundTrip(*Class);
  }
}

TEST(AnimationStreaming, DurationIsWrittenWhenItDiffersFromTheClassDefault) {
  // Writes reports whether the streamed record of a component contains a Duration property.
  const auto Writes = [](TkoComponent& C) {
    for (const TkoStreamProperty& P : WriteComponentRecord(C).Properties)
      if (P.Name == "Duration") return true;
    return false;
  };
  TkoOwned<TkoPathSwitcher> Switcher(new TkoPathSwitcher(nullptr));
  TkoOwned<TkoFloatAnimation> Float(new TkoFloatAnimation(nullptr));
  // Each class compares against its own default: 0.001 for the switcher and 0.2 for the float
  // animation.
  EXPECT_FALSE(Writes(*Switcher));  // 0.001, its own default
  EXPECT_FALSE(Writes(*Float));     // 0.2
  Switcher->SetDuration(0.2f);
  Float->SetDuration(0);
  EXPECT_TRUE(Writes(*Switcher));
  // Zero differs from the default of 0.2, so it is written; if it were left out, reading the
  // record back would give 0.2 again.
  EXPECT_TRUE(Writes(*Float));  // 0 survives a round trip
}

TEST(AnimationStreaming, HideOnFinishAndTheKeyAnimationsStartFromCurrentAreWrittenWhenFalse) {
  // Written collects, in record order, which of the two properties appear in a component's
  // streamed record.
  const auto Written = [](TkoComponent& C) {
    std::vector<std::string> Names;
    for (const TkoStreamProperty& P : WriteComponentRecord(C).Properties)
      if (P.Name == "HideOnFinish" || P.Name == "StartFromCurrent") Names.push_back(P.Name);
    return Names;
  };
  using Names = std::vector<std::string>;
  TkoOwned<TkoFloatAnimation> Float(new TkoFloatAnimation(nullptr));
  TkoOwned<TkoColorKeyAnimation> ColorKeys(new TkoColorKeyAnimation(nullptr));
  TkoOwned<TkoFloatKeyAnimation> FloatKeys(new TkoFloatKeyAnimation(nullptr));
  // Freshly made, all three write HideOnFinish. Only the key animations also write
  // StartFromCurrent.
  EXPECT_EQ(Written(*Float), Names{"HideOnFinish"});  // the plain animations' StartFromCurrent keeps its default
  EXPECT_EQ(Written(*ColorKeys), (Names{"HideOnFinish", "StartFromCurrent"}));
  EXPECT_EQ(Written(*FloatKeys), (Names{"HideOnFinish", "StartFromCurrent"}));
}

}  // namespace
}  // namespace ko
