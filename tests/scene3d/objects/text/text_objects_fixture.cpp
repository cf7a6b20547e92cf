// SPDX-License-Identifier: MIT
#include "tests/scene3d/objects/text/text_objects_fixture.h"

#include <filesystem>

#include "tests/support/drawing_backend_environment.h"

namespace ko {

namespace {

// The outlines of 3D text come from the 2D canvas.
[[maybe_unused]] testing::Environment* const DrawingBackend =
    testing::AddGlobalTestEnvironment(new TDrawingBackendEnvironment);

}  // namespace

// Registers the scene test classes, then the shape objects, before each recording-canvas test, so
// that Make can create the text objects.
void TextObjectsTest::SetUp() {
  RegisterScene3DTestClasses();
  RegisterShapeObjects();
}

void TextObjectsTest::RenderOnce(TqeVisualObject& Object) {
  TqeRecordingCanvas& C = Canvas();
  // Resetting the frame state and clearing Calls first leaves Calls holding only the calls of this
  // one Render.
  C.ResetFrameState();
  C.Calls.clear();
  // The paint canvas is set only for the length of the paint steps and cleared after them, so the
  // object keeps no pointer to the fixture's canvas.
  Object.SetPaintCanvas(&C);
  // The canvas takes the object's absolute matrix, as the scene's own drawing would set it.
  C.SetMatrix(Object.GetAbsoluteMatrix());
  Object.BeforePaint();
  Object.Render();
  Object.AfterPaint();
  Object.SetPaintCanvas(nullptr);
}

void TextObjectsGL::SetUp() {
  GLTest::SetUp();
  RegisterScene3DTestClasses();
  RegisterShapeObjects();
}

void TextObjectsGL::Draw(TqeBitmap& Target, float Distance, TqeColor Background) {
  TqeCanvas& Canvas = CanvasOf(Target);
  // The camera is owned here and lives only for this frame, placed on -Y at the given distance.
  TkoOwned<TqeCamera> Camera(new TqeCamera(nullptr));
  Camera->GetPosition()->SetPoint({0, -Distance, 0});
  Canvas.ResetFrameState();
  Canvas.SetLighting(false);
  Canvas.SetCamera(Camera.get());
  // A failed BeginScene ends Draw through the assertion, before anything is drawn.
  ASSERT_TRUE(Canvas.BeginScene());
  using RS = TqeRenderState;
  // The same render states are set every frame after BeginScene, so each test starts from one
  // known state.
  for (RS Entry : {RS::qeRsGouraud, RS::qeRsCameraProjection, RS::qeRsZWriteOn, RS::qeRsZTestOn, RS::qeRsLightingOff,
                   RS::qeRsFilterLinear, RS::qeRsCullCCW, RS::qeRsBlendAlpha, RS::qeRsTextureOff})
    Canvas.SetRenderState(Entry);
  Canvas.Clear(Background);
  // Root's paint canvas is set only while its children render.
  Root->SetPaintCanvas(&Canvas);
  Root->RenderChildren();
  Root->SetPaintCanvas(nullptr);
  Canvas.EndScene();
}

void TextObjectsGL::Save(const TqeBitmap& Bitmap, const std::string& Name) {
  // The folder is made under the binary directory; create_directories does nothing if it already
  // exists.
  const std::filesystem::path Folder = std::filesystem::path(ZENTARO_BINARY_DIR) / "screenshots" / "shapes3d";
  std::filesystem::create_directories(Folder);
  EXPECT_TRUE(Bitmap.Pixels().SaveToFile((Folder / (Name + ".png")).string()));
}

}  // namespace ko
