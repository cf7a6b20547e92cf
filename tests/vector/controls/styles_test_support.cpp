// SPDX-License-Identifier: MIT
#include "tests/vector/controls/styles_test_support.h"

#include "vector/controls/controls_registration.h"
#include "vector/core/animation/animation_registration.h"
#include "vector/core/controls/control_registration.h"
#include "vector/core/objects/class_registry.h"
#include "vector/core/objects/core_registration.h"
#include "vector/core/objects/library_context.h"
#include "vector/host/effects/effect_registration.h"
#include "vector/host/shapes/rectangles.h"
#include "vector/host/shapes/shape_registration.h"

namespace ko::styles_test {

// Registered under the name "TkoButton" with TkoControl as parent, so a class-name style lookup
// resolves exactly as it would for a button, while SetUp passes only TTestPlainButton to
// RegisterClass.
const TkoClassInfo TTestButton::ClassInfo = DefineClass<TTestButton, TkoControl>("TkoButton", {});
const TkoClassInfo TTestPlainButton::ClassInfo = DefineClass<TTestPlainButton, TTestButton>("TkoPlainButton", {});

// The count goes up only after the base ApplyStyle returns, so tests can tell how many times a
// style was actually (re)applied.
void TTestButton::ApplyStyle() {
  TkoControl::ApplyStyle();
  ++StylesApplied;
}

// The registry is rebuilt for every test because TearDown finalises the library, so each test
// starts from the same set of classes.
void StylesTest::SetUp() {
  RegisterVectorCoreClasses();
  RegisterVectorControlClasses();
  RegisterAnimationClasses();
  RegisterEffectClasses();
  RegisterShapeClasses();
  RegisterStyledControlClasses();
  // Streams make the styled controls' own TkoButton; this one is made by hand.
  RegisterClass(TTestPlainButton::ClassInfo);
}

void StylesTest::TearDown() { FinalizeVectorLibrary(); }

// Book and root are made with no owner and the caller gets the book. An empty list gives a root
// with no children. Each pair becomes a rectangle named by its first member and given its second
// as XRadius, so a test can tell from the radius which named style was picked.
TkoResources* NewStyleBook(std::initializer_list<std::pair<const char*, float>> Styles) {
  auto* Book = new TkoResources(nullptr);
  auto* Root = new TkoBackground(nullptr);
  for (const auto& [Name, Radius] : Styles) {
    auto* Style = new TkoRectangle(nullptr);
    Style->SetResourceName(Name);
    Style->SetXRadius(Radius);
    Root->AddObject(Style);
  }
  Book->SetResourceRoot(Root);
  return Book;
}

}  // namespace ko::styles_test
