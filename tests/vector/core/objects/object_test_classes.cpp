// SPDX-License-Identifier: MIT
#include "tests/vector/core/objects/object_test_classes.h"

#include <gtest/gtest.h>

#include "vector/core/objects/class_registry.h"
#include "vector/core/objects/core_registration.h"

namespace ko::test {

// Shared by every TTestShape; each destructor run adds one.
int TTestShape::Destroyed = 0;

// Brush defaults are Color 0xFF000000 and Kind tkSolid, so only changes from these are written.
const TkoClassInfo TTestBrush::ClassInfo = DefineClass<TTestBrush, TkoPersistent>(
    "TTestBrush",
    {
        IntProp("Color", &TTestBrush::GetColor, &TTestBrush::SetColor, std::optional<uint32_t>(0xFF000000u)),
        EnumProp("Kind", &TTestBrush::GetKind, &TTestBrush::SetKind, std::optional(TTestKind::tkSolid)),
    });

// Adds Rect as a data property with its own read and write functions. The stored flag is computed
// when DefineProperties runs, so it reflects Rect at that moment.
void TTestBrush::DefineProperties(TkoFiler& Filer) {
  Filer.DefineProperty(
      "Rect",
      [this](const TkoStreamValue& V) {
        // A value of any non-string kind is refused with a BadValue stream error; a string's bytes
        // are taken unchanged.
        if (!V.IsString()) throw EStreamError(TkoStreamErrorCode::BadValue, "Rect is no text", -1, 0);
        Rect = V.Bytes;
      },
      [this] { return TkoStreamValue::String(Rect); }, !Rect.empty());
}

const TkoClassInfo TTestPoint::ClassInfo = DefineClass<TTestPoint, TkoCollectionItem>(
    "TTestPoint", {FloatProp("Offset", &TTestPoint::GetOffset, &TTestPoint::SetOffset, std::optional(0.f))});

// The order of this list is the order in which the writer emits properties. Visible defaults to
// true, Sides to {sdLeft, sdTop}, Opacity and Scale to 1, and Width to 0. Caption and Text have no
// default given.
const TkoClassInfo TTestShape::ClassInfo = DefineClass<TTestShape, TkoObject>(
    "TTestShape", {
                      BoolProp("Visible", &TTestShape::GetVisible, &TTestShape::SetVisible, true),
                      BoolProp("IsMouseOver", &TTestShape::GetIsMouseOver, &TTestShape::SetIsMouseOver, false),
                      BoolProp("IsPressed", &TTestShape::GetIsPressed, &TTestShape::SetIsPressed, false),
                      IntProp("Count", &TTestShape::GetCount, &TTestShape::SetCount, std::optional<int32_t>(0)),
                      EnumProp("Kind", &TTestShape::GetKind, &TTestShape::SetKind, std::optional(TTestKind::tkNone)),
                      SetProp("Sides", &TTestShape::GetSides, &TTestShape::SetSides,
                              std::optional(TkoSet<TTestSide>{TTestSide::sdLeft, TTestSide::sdTop})),
                      FloatProp("Opacity", &TTestShape::GetOpacity, &TTestShape::SetOpacity, std::optional(1.f)),
                      FloatProp("Width", &TTestShape::GetWidth, &TTestShape::SetWidth, std::optional(0.f)),
                      FloatProp("Scale", &TTestShape::GetScale, &TTestShape::SetScale, std::optional(1.0)),
                      StringProp("Caption", &TTestShape::GetCaption, &TTestShape::SetCaption),
                      WideStringProp("Text", &TTestShape::GetText, &TTestShape::SetText),
                      ObjectProp("Fill", &TTestShape::GetFill),
                      ObjectProp("Points", &TTestShape::GetPoints),
                      ComponentProp("Buddy", &TTestShape::GetBuddy, &TTestShape::SetBuddy),
                      EventProp("OnClick", &TTestShape::GetOnClick, &TTestShape::SetOnClick),
                  });

// The collection's factory creates TTestPoint items that belong to the collection, so Add yields
// points.
TTestShape::TTestShape(TkoComponent* Owner)
    : TkoObject(Owner),
      Points(std::make_unique<TkoCollection>([](TkoCollection& C) { return std::make_unique<TTestPoint>(&C); })) {}

TTestShape::~TTestShape() { ++Destroyed; }

// Adds no properties and inherits all of TTestShape's.
const TkoClassInfo TTestPart::ClassInfo = DefineClass<TTestPart, TTestShape>("TTestPart", {});

// Counts each call before running the base class's Loaded.
void TTestPart::Loaded() {
  ++LoadedCalls;
  TTestShape::Loaded();
}

// Part is published as a subcomponent, so its properties are written under the "Part." prefix.
const TkoClassInfo TTestRow::ClassInfo =
    DefineClass<TTestRow, TkoObject>("TTestRow", {SubComponentProp("Part", &TTestRow::GetPart)});

// The row creates and owns its part. Count 5 and Rect set here are the baseline that the writer
// compares the part with.
TTestRow::TTestRow(TkoComponent* Owner) : TkoObject(Owner) {
  Part = new TTestPart(this);
  Part->Count = 5;
  Part->Fill->Rect = "(0,0,1,1)";
}

const TkoClassInfo TTestAnimation::ClassInfo = DefineClass<TTestAnimation, TkoAnimation>("TTestAnimation", {});

// Counts each start, then runs OnStart only if one is set.
void TTestAnimation::Start() {
  ++Starts;
  if (OnStart) OnStart();
}

void TTestAnimation::Stop() { ++Stops; }

const TkoClassInfo TTestEffect::ClassInfo = DefineClass<TTestEffect, TkoEffect>("TTestEffect", {});

// Core classes are registered first. Only three test classes are registered by name; the others
// here are not in that list.
void RegisterTestClasses() {
  RegisterVectorCoreClasses();
  RegisterObjectClasses("Test", {&TTestShape::ClassInfo, &TTestAnimation::ClassInfo, &TTestEffect::ClassInfo});
}

}  // namespace ko::test

namespace {
// Registered once for the whole test program, as the library's start-up would.
class TestClassesEnvironment : public testing::Environment {
 public:
  // Runs once, before the first test.
  void SetUp() override { ko::test::RegisterTestClasses(); }
};
// The pointer exists only so that the environment is added during static initialisation; gtest
// then owns the object and deletes it.
[[maybe_unused]] testing::Environment* const Registered = testing::AddGlobalTestEnvironment(new TestClassesEnvironment);
}  // namespace
