// SPDX-License-Identifier: MIT
#include "tests/app/preview_scene.h"

#include <algorithm>
#include <filesystem>

#include "scene3d/gl/gl_context.h"
#include "scene3d/host/qe_library_startup.h"
#include "vector/controls/library_startup.h"

namespace ko::app {

void PreviewScene::SetUp() {
  static const bool Ready = [] {
    StartVectorLibrary();
    return StartScene3DLibrary();
  }();
  // A missing display must fail loudly, never skip.
  ASSERT_TRUE(Ready) << "no OpenGL context: " << qeGLContextErrorMessage();

  // Every object below is created on Scene and the top ones are added as its roots, so the 800 x
  // 600 scene must exist before any of them.
  Scene.reset(new TqeFakeScene(800, 600));
  const auto Root = [&](TqeObject* Object) { Scene->AddRoot(Object); };
  CameraX = new TqeDummy(Scene.get());
  Root(CameraX);
  Camera = new TqeCamera(Scene.get());
  Camera->SetParent(CameraX);
  // The camera sits 10 units along negative Y from its rig at the origin, so any turn of CameraX
  // swings it about the scene centre at that distance.
  Camera->GetPosition()->SetPoint({0, -10, 0});
  // Seen from a little above, as the camera rig turned about X shows it.
  CameraX->GetRotateAngle()->SetX(20);

  LightZ = new TqeDummy(Scene.get());
  Root(LightZ);
  Light = new TqeLight(Scene.get());
  Light->SetParent(LightZ);
  Light->SetLightType(TqeLightType::qeLightDirectional);
  // Light hangs off LightZ in the same way, so turning LightZ about Z moves the light's absolute
  // position, which the shadow below reads.
  Light->GetPosition()->SetPoint({0, -8, 12});

  PreviewDummy = new TqeDummy(Scene.get());
  Root(PreviewDummy);
  PreviewDummy->SetWidth(7);
  PreviewDummy->SetHeight(7);
  PreviewDummy->SetDepth(7);
  // A layer 5 units wide and 7 deep at 200 pixels a unit gives the 1000 x 1400 pixel canvas that
  // PictureRoot spans; its 0.001 height makes a flat sheet.
  Layer = new TqeObjectLayer(Scene.get());
  Layer->SetParent(PreviewDummy);
  Layer->SetWidth(5);
  Layer->SetHeight(0.001f);
  Layer->SetDepth(7);
  Layer->SetResolution(200);
  Layer->SetTwoSide(true);
  TkoBrush NoFill(TkoBrushStyle::muBrushNone, 0);
  Layer->SetFill(&NoFill);

  // PictureRoot covers the whole layer with no fill or stroke, so Picture's bounds are plain layer
  // pixels: PictureRect 80, 80, 920, 758 gives an 840 x 678 rectangle.
  auto* PictureRoot = new TkoRectangle(nullptr);
  PictureRoot->SetBounds(0, 0, 1000, 1400);
  PictureRoot->GetFill()->SetStyle(TkoBrushStyle::muBrushNone);
  PictureRoot->GetStroke()->SetStyle(TkoBrushStyle::muBrushNone);
  Picture = new TkoRectangle(nullptr);
  Picture->SetParent(PictureRoot);
  Picture->SetBounds(PictureRect.Left, PictureRect.Top, PictureRect.Right - PictureRect.Left,
                     PictureRect.Bottom - PictureRect.Top);
  Picture->GetFill()->SetStyle(TkoBrushStyle::muBrushSolid);
  Picture->GetFill()->SetSolidColor(PictureColor);
  Picture->GetStroke()->SetStyle(TkoBrushStyle::muBrushNone);
  Picture->SetXRadius(120);
  Picture->SetYRadius(120);
  // Only the top-left and bottom-right corners are rounded, each with a radius of 120 pixels.
  Picture->SetCorners(TkoCorners{TkoCorner::muCornerTopLeft, TkoCorner::muCornerBottomRight});
  Layer->AddObject(PictureRoot);

  // The shadow's baseline is the picture's bottom edge, 758, and its direction comes from the
  // light's absolute position; a null canvas or an empty Shadow paints nothing.
  Layer->SetOnBeforePaint(TqePaintEvent([this](TkoPersistent*, TqeCanvas* Canvas) {
    if (Shadow && Canvas)
      PaintProjectedShadow(*Canvas, *Layer, PictureRect.Bottom, Light->GetAbsolutePosition(), *Shadow);
  }));
  Scene->Canvas().SetCamera(Camera);
}

TkoOwned<TkoBitmap> PreviewScene::Frame(TqeColor ClearColor, std::int32_t Size) {
  TkoOwned<TkoBitmap> Out(new TkoBitmap);
  // A failed paint is recorded as a test failure, but the bitmap is still returned so the caller
  // can go on.
  EXPECT_TRUE(PreviewDummy->PaintToBitmap(*Out, Size, Size, ClearColor, false));
  return Out;
}

void SaveScreenshot(const TkoBitmap& Bitmap, const std::string& Name) {
  // The folder is created on demand under the build directory, so the first screenshot of a run
  // needs no prepared folder.
  const std::filesystem::path Folder = std::filesystem::path(ZENTARO_BINARY_DIR) / "screenshots" / "app";
  std::filesystem::create_directories(Folder);
  EXPECT_TRUE(Bitmap.SaveToFile((Folder / (Name + ".png")).string()));
}

// A size mismatch returns false before any scanline is read; rows are compared for Width pixels
// each, so nothing past a row's pixels takes part.
bool SamePixels(const TkoBitmap& A, const TkoBitmap& B) {
  if (A.GetWidth() != B.GetWidth() || A.GetHeight() != B.GetHeight()) return false;
  for (int Y = 0; Y < A.GetHeight(); ++Y)
    if (!std::equal(A.GetScanline(Y), A.GetScanline(Y) + A.GetWidth(), B.GetScanline(Y))) return false;
  return true;
}

}  // namespace ko::app
