// SPDX-License-Identifier: MIT
// What the tests of the designers over 3D scenes share: both libraries started, the
// designer TDesigner read from its stored form, and a scene of the caller's (Host) whose
// one bitmap object "wood" (64 x 32) the designer may offer.
#pragma once

#include <string>

#include "scene3d/core/objects/qe_scene_objects.h"
#include "scene3d/core/values/qe_bitmap.h"
#include "scene3d/host/qe_library_startup.h"
#include "scene3d/host/qe_scene.h"
#include "tests/vector/controls/buttons/controls_test_support.h"
#include "vector/controls/edit/text_box.h"

namespace ko::design_test {

template <class TDesigner>
class SceneDesignerTest : public controls_test::ControlsTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(StartScene3DLibrary());
    Started = true;
    Designer.reset(new TDesigner(nullptr));
    Host.reset(new TqeScene(nullptr));
    HostRoot = new TqeDummy(Host.get());
    Host->AddObject(HostRoot);
    Wood = new TqeBitmapObject(Host.get());
    Wood->SetParent(HostRoot);
    Wood->GetBitmap()->SetSize(64, 32);
    Wood->SetResourceName("wood");
  }
  void TearDown() override {
    Designer.reset();
    Host.reset();
    if (Started) StopScene3DLibrary();
  }
  // Text typed into Box and confirmed, as Return does.
  static void Type(TkoTextBox* Box, const std::u16string& Text) {
    Box->SetText(Text);
    Box->Change();
  }

  bool Started = false;
  TkoOwned<TDesigner> Designer;
  TkoOwned<TqeScene> Host;
  TqeDummy* HostRoot = nullptr;
  TqeBitmapObject* Wood = nullptr;
};

}  // namespace ko::design_test
