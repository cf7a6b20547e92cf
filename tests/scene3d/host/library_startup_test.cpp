// SPDX-License-Identifier: MIT
// The 3D library's start-up: every class a form or a scene file may name is known by
// name, and the design menu lists its categories in start-up order.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "scene3d/core/objects/qe_library.h"
#include "scene3d/host/qe_library_startup.h"
#include "scene3d/host/qe_scene.h"
#include "scene3d/objects/layers/qe_buffer_layer.h"
#include "tests/scene3d/host/library_startup_fixture.h"
#include "vector/core/objects/class_registry.h"

namespace ko {
namespace {

// Each name is looked up in the class registry after the fixture's start-up, and the entry found
// must carry exactly the name that was asked for.
TEST_F(Scene3DStartup, TheSceneAndTheLayerBasesAreKnownByName) {
  for (const char* Name :
       {"TqeScene", "TqeCustomLayer", "TqeCustomBufferLayer", "TqeBufferLayer", "TqeObject", "TqeBitmapList"}) {
    const TkoClassInfo* Class = FindClass(Name);
    ASSERT_NE(Class, nullptr) << Name;
    EXPECT_EQ(Class->Name, Name);
  }
}

TEST_F(Scene3DStartup, TheDesignMenuListsItsCategoriesInStartupOrder) {
  std::vector<std::string> Categories;
  // The registry yields (category, class) pairs in registration order. A category is added only
  // when it differs from the one before, so a run such as Scene, Scene, Objects collapses to
  // Scene, Objects.
  for (const auto& [Category, Class] : qeObjectRegistry())
    if (Categories.empty() || Categories.back() != Category) Categories.push_back(Category);
  const std::vector<std::string> First = {"Scene", "Objects", "Shapes"};
  ASSERT_GE(Categories.size(), First.size());
  // Only the first three categories are fixed; any number of others may follow them.
  EXPECT_EQ(std::vector<std::string>(Categories.begin(), Categories.begin() + 3), First);
  // The first entry whose category is Shapes must be the buffer layer's class.
  const auto Shape = std::find_if(qeObjectRegistry().begin(), qeObjectRegistry().end(),
                                  [](const auto& Entry) { return Entry.first == "Shapes"; });
  ASSERT_NE(Shape, qeObjectRegistry().end());
  EXPECT_EQ(Shape->second, &TqeBufferLayer::ClassInfo) << "the buffer layer opens the shapes";
}

TEST_F(Scene3DStartup, AFormWithASceneAndLayersLoads) {
  const char* Form =
      "object Form1: TkoComponent\n"
      "  object Scene1: TqeScene\n"
      "    Lighting = False\n"
      "    object Buffer: TqeBufferLayer\n"
      "      Width = 3\n"
      "    end\n"
      "    object Plain: TqeCustomLayer\n"
      "    end\n"
      "    object Custom: TqeCustomBufferLayer\n"
      "    end\n"
      "  end\n"
      "end\n";
  // Root owns every component the reader creates from the form, so freeing Root frees the scene
  // and its three layers.
  TkoOwned<TkoComponent> Root(new TkoComponent(nullptr));
  auto* Scene = ReadForm(*Root, Form);
  ASSERT_NE(Scene, nullptr);
  // Lighting = False in the form text must reach the scene's property.
  EXPECT_FALSE(Scene->GetLighting());
  for (const char* Name : {"Buffer", "Plain", "Custom"}) {
    // Each layer, whatever its own class, must be a TqeCustomLayer that was linked to the scene it
    // was nested in.
    auto* Layer = dynamic_cast<TqeCustomLayer*>(Root->FindComponent(Name));
    ASSERT_NE(Layer, nullptr) << Name;
    EXPECT_EQ(Layer->GetScene(), static_cast<ImuScene3D*>(Scene)) << Name;
  }
  EXPECT_FLOAT_EQ(static_cast<TqeVisualObject*>(Root->FindComponent("Buffer"))->GetWidth(), 3);
}

TEST_F(Scene3DStartup, ASceneFileNamingALayerLoads) {
  TkoOwned<TkoComponent> Owner(new TkoComponent(nullptr));
  std::istringstream Text(
      "object TqeDummy\n"
      "  object TqeBufferLayer\n"
      "    Height = 2\n"
      "  end\n"
      "end\n");
  // In the scene-file form, objects name only a class and no instance. The reader returns the
  // outer TqeDummy, owned by Owner, with the buffer layer as its single child.
  TqeObject* Read = ReadObject3DFromTextStream(Owner.get(), Text);
  ASSERT_NE(Read, nullptr);
  ASSERT_EQ(Read->GetChildrenCount(), 1);
  auto* Layer = dynamic_cast<TqeBufferLayer*>(Read->GetChild(0));
  ASSERT_NE(Layer, nullptr);
  EXPECT_FLOAT_EQ(Layer->GetHeight(), 2);
}

}  // namespace
}  // namespace ko
