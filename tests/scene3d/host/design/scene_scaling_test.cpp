// SPDX-License-Identifier: MIT
// Many sibling 3D objects at N and 4N: building them, reading them from a scene file,
// pasting them and freeing them, whether their parent or their owner goes, each cost about
// linear processor time and memory (tests/support/scaling.h).
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "scene3d/objects/shapes/qe_mesh_objects.h"
#include "tests/scene3d/host/design/scene_edit_fixture.h"
#include "tests/support/scaling.h"

namespace ko {
namespace {

constexpr int Count = 2500;
constexpr test::TScalingBudget Budget{10.0, std::int64_t{256} << 20};

// A scene file of one dummy holding Siblings cubes.
std::string SiblingCubesText(int Siblings) {
  std::string Text = "object TqeDummy\n";
  for (int I = 0; I < Siblings; ++I)
    Text += "  object TqeCube\n    Position.Point = '(" + std::to_string(I % 100) + ",0,0)'\n  end\n";
  return Text + "end\n";
}

using SceneScaling = SceneEdit;

TEST_F(SceneScaling, BuildingAndFreeingSiblingsIsLinear) {
  test::ExpectLinearScaling(
      "built under one parent, the parent freed",
      [&](int Siblings) {
        auto* Parent = Make<TqeDummy>("");
        for (int I = 0; I < Siblings; ++I) (new TqeCube(Scene.get()))->SetParent(Parent);
        ASSERT_EQ(Parent->GetChildrenCount(), Siblings);
        TkoPersistent::Free(Parent);
      },
      Count, Budget);
}

TEST_F(SceneScaling, ReadingPastingAndFreeingSiblingsIsLinear) {
  Scene->SetSelected(Box);
  test::ExpectLinearScaling(
      "read from a scene file, then freed",
      [&](int Siblings) {
        WriteFile("cubes.quenzel", SiblingCubesText(Siblings));
        TqeObject* Read = LoadSceneFile(*Scene, FilePath("cubes.quenzel"));
        ASSERT_EQ(Read->GetChildrenCount(), Siblings);
        TkoPersistent::Free(Read);
        Scene->SetSelected(Box);
      },
      Count, Budget);
  test::ExpectLinearScaling(
      "pasted, then freed",
      [&](int Siblings) {
        Services.ClipboardText = Utf8ToWide(SiblingCubesText(Siblings));
        TqeObject* Pasted = PasteFromClipboard(*Scene);
        ASSERT_NE(Pasted, nullptr) << LastMessage();
        ASSERT_EQ(Pasted->GetChildrenCount(), Siblings);
        TkoPersistent::Free(Pasted);
        Scene->SetSelected(Box);
      },
      Count, Budget);
}

// A form frees what it owns newest first: each child leaves its parent from the end.
TEST_F(SceneScaling, FreeingTheOwnerOfSiblingsIsLinear) {
  test::ExpectLinearScaling(
      "read into a form, the form freed",
      [&](int Siblings) {
        TkoOwned<TkoComponent> Form(new TkoComponent(nullptr));
        std::istringstream Text(SiblingCubesText(Siblings));
        TqeObject* Read = ReadObject3DFromTextStream(Form.get(), Text);
        ASSERT_EQ(Read->GetChildrenCount(), Siblings);
        Form.reset();
      },
      Count, Budget);
}

}  // namespace
}  // namespace ko
