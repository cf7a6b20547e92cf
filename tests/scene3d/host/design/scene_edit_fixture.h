// SPDX-License-Identifier: MIT
// A 3D scene in design editing (the host fixture) with the shape and layer classes
// registered, a designer hook that names objects and records what it is told, the fake
// platform services (messages, clipboard, open dialog) and a folder for scene files.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

#include "scene3d/host/design/qe_scene_edit.h"
#include "scene3d/objects/layers/qe_layer_registration.h"
#include "scene3d/objects/shapes/qe_shape_registration.h"
#include "tests/scene3d/host/scene_host_fixture.h"
#include "tests/support/fake_platform_services.h"
#include "vector/core/base/unicode.h"

namespace ko {

// Names objects after their class without prefix and a count, and records what it is told.
struct TRecordingDesigner : TqeDesigner {
  bool IsSelected(TkoComponent*, TqeVisualObject*) override { return false; }
  void SelectObject(TkoComponent*, TqeObject* Object) override {
    if (FailOnSelect) throw std::runtime_error("designer refused");
    Selected = Object;
  }
  void Modified(TkoComponent*) override {
    if (FailOnModified) throw std::runtime_error("designer refused");
    ++ModifiedCount;
  }
  std::string UniqueName(TkoComponent*, const std::string& ClassName) override {
    return ClassName.substr(3) + std::to_string(++Names);
  }
  TqeObject* Selected = nullptr;
  int ModifiedCount = 0, Names = 0;
  bool FailOnSelect = false, FailOnModified = false;
};

class SceneEdit : public Scene3DHost {
 protected:
  void SetUp() override {
    Scene3DHost::SetUp();
    RegisterShapeObjects();
    RegisterScene3DLayerClasses();
    Scene3DContext().Designer = &Designer;
    Folder = std::filesystem::temp_directory_path() / ("qe_scene_edit_" + std::to_string(::getpid()) + "_" +
                                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(Folder);
  }
  void TearDown() override {
    Scene3DContext().Designer = nullptr;
    std::filesystem::remove_all(Folder);
    Scene3DHost::TearDown();
  }
  std::string FilePath(const std::string& Name) const { return (Folder / Name).string(); }
  void WriteFile(const std::string& Name, const std::string& Bytes) const {
    std::ofstream(FilePath(Name), std::ios::binary) << Bytes;
  }
  static std::string TextOf(TqeObject& Object) {
    std::ostringstream Text;
    Object.SaveToStream(Text);
    return Text.str();
  }
  std::string LastMessage() const {
    return Services.Messages.empty() ? std::string() : WideToUtf8(Services.Messages.back());
  }

  TkoFakePlatformServices Services;
  TRecordingDesigner Designer;
  std::filesystem::path Folder;
};

}  // namespace ko
