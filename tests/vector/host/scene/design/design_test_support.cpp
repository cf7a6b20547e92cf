// SPDX-License-Identifier: MIT
#include "tests/vector/host/scene/design/design_test_support.h"

#include "vector/core/controls/control_registration.h"
#include "vector/core/objects/core_registration.h"
#include "vector/host/shapes/shape_registration.h"

namespace ko::scene_test {

DesignFixture::DesignFixture() {
  RegisterVectorCoreClasses();
  RegisterVectorControlClasses();
  RegisterShapeClasses();
  SetDesigner(Hook.get());
  Scene->SetDesigningFlag(true);
}

DesignFixture::~DesignFixture() { SetDesigner(nullptr); }

void DesignFixture::Press(float X, float Y, TkoShiftState Shift, TkoMouseButton Button) {
  Scene->MouseDown(Button, Shift, X, Y);
}

void DesignFixture::DragTo(float X, float Y, TkoShiftState Shift) {
  Shift.Include(TkoShift::ssLeft);
  Scene->MouseMove(Shift, X, Y);
}

void DesignFixture::Release(float X, float Y) { Scene->MouseUp(TkoMouseButton::mbLeft, {}, X, Y); }

}  // namespace ko::scene_test
