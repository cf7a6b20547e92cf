// SPDX-License-Identifier: MIT
// The 2D core's classes and the 3D library started afresh for each test, stopped after
// it, with the fake event loop current; forms are read from their text.
#pragma once

#include <gtest/gtest.h>

#include "scene3d/core/objects/qe_library.h"
#include "scene3d/host/qe_library_startup.h"
#include "scene3d/host/qe_scene.h"
#include "tests/support/fake_event_loop.h"
#include "vector/core/objects/core_registration.h"
#include "vector/core/objects/object_stream.h"
#include "vector/core/streams/stream_text.h"

namespace ko {

class Scene3DStartup : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterVectorCoreClasses();
    FinalizeScene3DLibrary();
    StartScene3DLibrary();
  }
  void TearDown() override { StopScene3DLibrary(); }
  // Reads the text of a form into Root; its scene Scene1, or nullptr.
  static TqeScene* ReadForm(TkoComponent& Root, const char* Form) {
    TkoObjectReader Reader({});
    Reader.ReadRoot(Root, ReadTextComponentStream(Form));
    return dynamic_cast<TqeScene*>(Root.FindComponent("Scene1"));
  }
  TkoFakeEventLoop Loop;
  TkoScopedEventLoop Current{Loop};
};

}  // namespace ko
