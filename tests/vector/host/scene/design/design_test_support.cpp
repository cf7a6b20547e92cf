// SPDX-License-Identifier: MIT
#include "tests/vector/host/scene/design/design_test_support.h"

#include <cctype>

#include "vector/core/controls/control_registration.h"
#include "vector/core/objects/core_registration.h"
#include "vector/host/shapes/shape_registration.h"

namespace ko::scene_test {

// Registers the core, control and shape classes so the menu and the streams can find them by name,
// installs the recording hook as the designer and puts the scene into design mode.
DesignFixture::DesignFixture() {
  RegisterVectorCoreClasses();
  RegisterVectorControlClasses();
  RegisterShapeClasses();
  SetDesigner(Hook.get());
  Scene->SetDesigningFlag(true);
}

// Clears the designer before the Hook member is destroyed.
DesignFixture::~DesignFixture() { SetDesigner(nullptr); }

void DesignFixture::Press(float X, float Y, TkoShiftState Shift, TkoMouseButton Button) {
  Scene->MouseDown(Button, Shift, X, Y);
}

void DesignFixture::DragTo(float X, float Y, TkoShiftState Shift) {
  // Every drag holds the left button, on top of any other keys in Shift.
  Shift.Include(TkoShift::ssLeft);
  Scene->MouseMove(Shift, X, Y);
}

// Release always lets go of the left button with no keys held.
void DesignFixture::Release(float X, float Y) { Scene->MouseUp(TkoMouseButton::mbLeft, {}, X, Y); }

// Keeps only letters and digits, since gtest parameter names allow no spaces or dashes: "top-left"
// becomes "topleft".
std::string GripDragName(const testing::TestParamInfo<TGripDrag>& Info) {
  std::string Name;
  for (const char* C = Info.param.Name; *C; ++C)
    if (std::isalnum(static_cast<unsigned char>(*C))) Name += *C;
  return Name;
}

// Each edge is compared on its own within Tolerance, so a failure names the edge that is off.
void ExpectRect(const TkoRect& Actual, const TkoRect& Expected, float Tolerance) {
  EXPECT_NEAR(Actual.Left, Expected.Left, Tolerance);
  EXPECT_NEAR(Actual.Top, Expected.Top, Tolerance);
  EXPECT_NEAR(Actual.Right, Expected.Right, Tolerance);
  EXPECT_NEAR(Actual.Bottom, Expected.Bottom, Tolerance);
}

std::vector<std::string> Captions(const TkoDesignMenu& Menu) {
  std::vector<std::string> Result;
  for (const TkoDesignMenuItem& Item : Menu) Result.push_back(Item.Caption);
  return Result;
}

}  // namespace ko::scene_test
