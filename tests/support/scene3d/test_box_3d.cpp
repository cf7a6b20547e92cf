// SPDX-License-Identifier: MIT
#include "tests/support/scene3d/test_box_3d.h"

namespace ko {

const TkoClassInfo TqeTestBox::ClassInfo = DefineClass<TqeTestBox, TqeVisualObject>("TqeTestBox", {});

// Each call adds to Renders; a Color of 0 leaves the material alone, and the cube is centred at
// the origin with the object's size and absolute opacity.
void TqeTestBox::Render() {
  ++Renders;
  TqeCanvas* Canvas = GetCanvas();
  if (Color != 0) Canvas->GetMaterial()->SetDiffuseColor(Color);
  Canvas->FillCube({0, 0, 0, 1}, {GetWidth(), GetHeight(), GetDepth(), 1}, GetAbsoluteOpacity());
}

}  // namespace ko
