// SPDX-License-Identifier: MIT
// The shapes' registration (palette order, the bases by name only) and their streams: a
// shape's material, a grid's always written settings and a user mesh come back as they
// were written; a primitive's fixed table is not written at all.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "scene3d/core/objects/qe_library.h"
#include "scene3d/core/objects/qe_scene_objects.h"
#include "scene3d/objects/shapes/qe_grid.h"
#include "scene3d/objects/shapes/qe_mesh_objects.h"
#include "scene3d/objects/shapes/qe_shape_registration.h"
#include "tests/scene3d/core/scene3d_test_setup.h"
#include "vector/core/objects/class_registry.h"

namespace ko {
namespace {

class ShapeStreams : public testing::Test {
 public:
  void SetUp() override {
    RegisterScene3DTestClasses();
    RegisterShapeObjects();
  }
  // Written as text and read back.
  static TkoOwned<TqeObject> Copy(TqeObject& Object, std::string* Text = nullptr) {
    std::ostringstream Out;
    Object.SaveToStream(Out);
    if (Text) *Text = Out.str();
    std::istringstream In(Out.str());
    return TkoOwned<TqeObject>(ReadObject3DFromTextStream(nullptr, In));
  }
};

TEST_F(ShapeStreams, RegistersTheShapesInMenuOrder) {
  std::vector<std::string> Shapes;
  // Keeps only entries in the "Shapes" category whose class name begins with "Tqe" (rfind at 0 is
  // a prefix test) and contains no "Layer". The vector keeps registry order, so the equality below
  // checks the palette order as well as the set.
  for (const auto& [Category, Class] : qeObjectRegistry())
    if (Category == "Shapes" && std::string(Class->Name).rfind("Tqe", 0) == 0 &&
        std::string(Class->Name).find("Layer") == std::string::npos)
      Shapes.emplace_back(Class->Name);
  EXPECT_EQ(Shapes,
            (std::vector<std::string>{"TqePlane", "TqeCube", "TqeMesh", "TqeSphere", "TqeCylinder", "TqeRoundCube",
                                      "TqeCone", "TqeText", "TqeImage", "TqeGrid", "TqeStrokeCube"}));
  // TqeShape can be found by name, but the loop below checks that no registry entry offers it.
  EXPECT_NE(FindClass("TqeShape"), nullptr);
  for (const auto& [Category, Class] : qeObjectRegistry()) EXPECT_NE(std::string(Class->Name), "TqeShape");
}

TEST_F(ShapeStreams, MaterialAndSizeComeBack) {
  TkoOwned<TqeSphere> Sphere(new TqeSphere(nullptr));
  Sphere->GetMaterial()->SetDiffuseColor(0xFF123456u);
  Sphere->GetMaterial()->SetBitmap("wood");
  Sphere->SetWidth(3);
  std::string Text;
  const TkoOwned<TqeObject> Read = Copy(*Sphere, &Text);
  // The fixed table is the class's, never the stream's.
  EXPECT_EQ(Text.find("Mesh"), std::string::npos) << Text;
  auto* Loaded = dynamic_cast<TqeSphere*>(Read.get());
  ASSERT_NE(Loaded, nullptr);
  EXPECT_EQ(Loaded->GetMaterial()->GetDiffuseColor(), 0xFF123456u);
  EXPECT_EQ(Loaded->GetMaterial()->GetBitmap(), "wood");
  EXPECT_FLOAT_EQ(Loaded->GetWidth(), 3);
  EXPECT_EQ(Loaded->GetMesh().Vertices, Sphere->GetMesh().Vertices);
  // Both spheres hand out the very same mesh object, which is why the text needs no copy of it and
  // the loaded vertices equal the original's.
  EXPECT_EQ(&Loaded->GetMesh(), &Sphere->GetMesh()) << "one mesh for the class";
}

TEST_F(ShapeStreams, GridWritesItsSettingsAlways) {
  TkoOwned<TqeGrid> Grid(new TqeGrid(nullptr));
  std::string Text;
  Copy(*Grid, &Text);
  // These are the defaults of a freshly made grid, which was never changed, so finding them shows
  // they are written even when left as they are.
  for (const char* Line : {"LineColor = '#50505050'", "Frequency = 1", "Marks = 4"})
    EXPECT_NE(Text.find(Line), std::string::npos) << Line << " in " << Text;
  // Its depth is fixed: nothing to write.
  EXPECT_EQ(Text.find("Depth"), std::string::npos) << Text;
  // Non-default values, including zero marks, must survive the next round trip.
  Grid->SetFrequency(0.5f);
  Grid->SetMarks(0);
  Grid->SetLineColor("#FF00FF00");
  const TkoOwned<TqeObject> Read = Copy(*Grid);
  auto* Loaded = dynamic_cast<TqeGrid*>(Read.get());
  ASSERT_NE(Loaded, nullptr);
  EXPECT_FLOAT_EQ(Loaded->GetFrequency(), 0.5f);
  EXPECT_FLOAT_EQ(Loaded->GetMarks(), 0);
  EXPECT_EQ(Loaded->GetLineColor(), "#FF00FF00");
  // Depth was never written, so the loaded grid must still report its fixed 0.01.
  EXPECT_FLOAT_EQ(Loaded->GetDepth(), 0.01f);
}

TEST_F(ShapeStreams, UserMeshKeepsItsData) {
  TkoOwned<TqeMesh> Mesh(new TqeMesh(nullptr));
  TqeMeshData Data;
  Data.Vertices = {qeTexVertexNormal(0, 0, 0, 0, 0, 1, 0, 0), qeTexVertexNormal(0.5f, 0, 0, 0, 0, 1, 1, 0),
                   qeTexVertexNormal(0, 0.5f, 0, 0, 0, 1, 0, 1)};
  // Indices 0, 2, 1 are not in ascending order, so equality after loading shows the order is kept
  // as written, not rebuilt.
  Data.Indices = {0, 2, 1};
  Mesh->SetData(&Data);
  const TkoOwned<TqeObject> Read = Copy(*Mesh);
  auto* Loaded = dynamic_cast<TqeMesh*>(Read.get());
  ASSERT_NE(Loaded, nullptr);
  EXPECT_EQ(Loaded->GetData()->Vertices, Data.Vertices);
  EXPECT_EQ(Loaded->GetData()->Indices, Data.Indices);
}

}  // namespace
}  // namespace ko
