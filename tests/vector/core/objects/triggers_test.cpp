// SPDX-License-Identifier: MIT
#include "vector/core/objects/triggers.h"

#include <gtest/gtest.h>

#include "tests/vector/core/objects/object_test_classes.h"

namespace ko {
namespace {

using test::TTestAnimation;
using test::TTestEffect;
using test::TTestShape;

TEST(TriggerTexts, AnimationsStartWhenEveryConditionHoldsAndEffectsFollowTheLast) {
  struct Case {
    const char* Trigger;
    bool MouseOver, Pressed;
    const char* Changed;
    bool Starts;
    std::optional<bool> EffectEnabled;
  };
  const Case Cases[] = {
      {"IsMouseOver=true", true, false, "IsMouseOver", true, true},
      {"IsMouseOver=true", true, false, "IsFocused", false, std::nullopt},  // another property changed
      {"IsMouseOver=true", false, false, "IsMouseOver", false, false},
      {"ismouseover = TRUE ", true, false, "IsMouseOver", true, true},  // blanks and case
      {"IsMouseOver=false", false, false, "IsMouseOver", true, true},
      {"IsMouseOver=true;IsPressed=true", true, false, "IsMouseOver", false, false},
      {"IsMouseOver=true;IsPressed=true", true, true, "IsPressed", true, true},
      {"IsMouseOver=true;IsPressed=true", false, true, "IsPressed", false, true},  // effect: the last decides
      {"IsMouseOver=1", true, false, "IsMouseOver", false, false},                 // neither true nor false
      {"IsNothing=true", true, false, "IsNothing", false, false},                  // not a property of it
      {"IsNothing=true;IsPressed=true", false, true, "IsPressed", true, true},     // unknown tokens are skipped
      {"", true, false, "IsMouseOver", false, std::nullopt},
      // Empty conditions are skipped; the ones after them still count.
      {"IsMouseOver=true;;IsPressed=true", true, false, "IsPressed", false, false},
      {";IsPressed=true", false, true, "IsPressed", true, true},
      {"IsMouseOver=true; ;IsPressed=false;", true, true, "IsMouseOver", false, false},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(std::string(C.Trigger) + " / " + C.Changed);
    TkoOwned<TTestShape> Shape(new TTestShape(nullptr));
    Shape->IsMouseOver = C.MouseOver;
    Shape->IsPressed = C.Pressed;
    EXPECT_EQ(TriggerStartsAnimation(C.Trigger, Shape.get(), C.Changed), C.Starts);
    EXPECT_EQ(EffectTriggerState(C.Trigger, Shape.get(), C.Changed), C.EffectEnabled);
  }
  EXPECT_FALSE(TriggerStartsAnimation("IsMouseOver=true", nullptr, "IsMouseOver"));
}

TEST(TriggerTexts, TheTreeDispatchesToAnimationsEffectsAndStyleParts) {
  TkoOwned<TTestShape> Control(new TTestShape(nullptr));
  auto* Hover = new TTestAnimation(nullptr);
  auto* Named = new TTestAnimation(nullptr);
  auto* Glow = new TTestEffect(nullptr);
  Hover->SetTrigger("IsMouseOver=true");
  Named->SetName("Intro");
  Glow->SetTrigger("IsMouseOver=true");
  for (TkoObject* C : std::initializer_list<TkoObject*>{Hover, Named, Glow}) C->SetParent(Control.get());

  // 1. Hovering starts the triggered animation (after stopping triggered ones) and the effect.
  Control->IsMouseOver = true;
  Control->StartTriggerAnimation(Control.get(), "IsMouseOver");
  Control->ApplyTriggerEffect(Control.get(), "IsMouseOver");
  EXPECT_EQ(Hover->Starts, 1);
  EXPECT_EQ(Hover->Stops, 1);
  EXPECT_EQ(Named->Starts, 0);
  EXPECT_EQ(Named->Stops, 0);  // no trigger: not stopped by trigger dispatch
  EXPECT_TRUE(Glow->GetEnabled());
  // 2. Leaving switches the effect off and starts nothing.
  Control->IsMouseOver = false;
  Control->StartTriggerAnimation(Control.get(), "IsMouseOver");
  Control->ApplyTriggerEffect(Control.get(), "IsMouseOver");
  EXPECT_EQ(Hover->Starts, 1);
  EXPECT_FALSE(Glow->GetEnabled());
  // 3. By name: only direct children with that name, without regard to case.
  Control->StartAnimation("INTRO");
  EXPECT_EQ(Named->Starts, 1);
}

}  // namespace
}  // namespace ko
