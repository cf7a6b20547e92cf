// SPDX-License-Identifier: MIT
// The 2D core's classes and the 3D library started afresh for each test, stopped after
// it, with the fake event loop current.
#pragma once

#include <gtest/gtest.h>

#include "scene3d/core/objects/qe_library.h"
#include "scene3d/host/qe_library_startup.h"
#include "tests/support/fake_event_loop.h"
#include "vector/core/objects/core_registration.h"

namespace ko {

class Scene3DStartup : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterVectorCoreClasses();
    FinalizeScene3DLibrary();
    StartScene3DLibrary();
  }
  void TearDown() override { StopScene3DLibrary(); }
  TkoFakeEventLoop Loop;
  TkoScopedEventLoop Current{Loop};
};

}  // namespace ko
