// SPDX-License-Identifier: MIT
#include "tests/vector/core/animation/animation_test_target.h"

#include "vector/core/base/text_forms.h"

namespace ko::test {

// The property table lets the loader and the animations find each property by name. Float, bool
// and integer defaults match the field initializers, and the object properties expose only
// getters.
const TkoClassInfo TTestTarget::ClassInfo = DefineClass<TTestTarget, TkoObject>(
    "TTestTarget",
    {
        FloatProp("Opacity", &TTestTarget::GetOpacity, &TTestTarget::SetOpacity, std::optional(1.f)),
        BoolProp("Visible", &TTestTarget::GetVisible, &TTestTarget::SetVisible, true),
        BoolProp("IsMouseOver", &TTestTarget::GetIsMouseOver, &TTestTarget::SetIsMouseOver, false),
        BoolProp("IsPressed", &TTestTarget::GetIsPressed, &TTestTarget::SetIsPressed, false),
        FloatProp("RotateAngle", &TTestTarget::GetRotateAngle, &TTestTarget::SetRotateAngle, std::optional(0.f)),
        StringProp("Color", &TTestTarget::GetColor, &TTestTarget::SetColor),
        WideStringProp("WideColor", &TTestTarget::GetWideColor, &TTestTarget::SetWideColor),
        IntProp("IntColor", &TTestTarget::GetIntColor, &TTestTarget::SetIntColor, std::optional<uint32_t>(0xFF000000u)),
        ObjectProp("Position", &TTestTarget::GetPosition),
        ObjectProp("Margins", &TTestTarget::GetMargins),
        ObjectProp("Fill", &TTestTarget::GetFill),
        ObjectProp("Stroke", &TTestTarget::GetStroke),
        ObjectProp("Picture", &TTestTarget::GetPicture),
    });

// Every sub-object except Stroke is allocated here; GetStroke returns null, so animations see a
// missing sub-object.
TTestTarget::TTestTarget(TkoComponent* Owner)
    : TkoObject(Owner),
      Position(new TkoPosition),
      Margins(new TkoBounds),
      Fill(new TkoBrush(TkoBrushStyle::muBrushSolid, 0xFFFFFFFFu)),
      Picture(new TkoBitmap(1, 1)) {
  // Counting OnChange calls lets tests see how often an animation changed the margins.
  Margins->OnChange = TkoNotifyEvent::Bind<&TTestTarget::MarginsChanged>(this);
}

TTestTarget::~TTestTarget() = default;

// Registered with no properties of its own.
const TkoClassInfo TLoggingAnimation::ClassInfo = DefineClass<TLoggingAnimation, TkoAnimation>("TLoggingAnimation", {});

void TLoggingAnimation::ProcessAnimation() {
  // Logs the name and NormalizedTime in dot-decimal text, for example "Third:0.165"; with a null
  // log it records nothing.
  if (Log_) Log_->push_back(GetName() + ":" + FloatToDotText(NormalizedTime()));
}

}  // namespace ko::test
