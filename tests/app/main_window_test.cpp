// SPDX-License-Identifier: MIT
// The main window: the stored form read whole, started and shown at its size with its
// caption, the tool bar and the preview drawn, the curved mesh built, and closed cleanly.
#include <gtk/gtk.h>
#include <sys/wait.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <tuple>

#include "platform/form.h"
#include "scene3d/host/qe_scene.h"
#include "scene3d/objects/layers/qe_object_layer.h"
#include "tests/app/main_window_fixture.h"
#include "tests/support/fake_scene.h"
#include "tests/support/recording_canvas.h"
#include "vector/controls/boxes/expander.h"
#include "vector/controls/buttons/color_button.h"
#include "vector/controls/compound/compound_bars.h"
#include "vector/controls/lists/image_list_box.h"
#include "vector/core/values/bitmap.h"
#include "vector/core/values/canvas.h"
#include "vector/host/shapes/image_shape.h"

namespace ko::app_test {
namespace {

using window_test::PumpUntil;
using window_test::TScreenshot;

// Without a display the program says so in one line, naming the way to run without a
// screen, and ends with a failure.
TEST(ZentaroProgram, WithoutADisplaySaysSoInOneLineAndFails) {
  FILE* Run = popen("env -u DISPLAY " ZENTARO_BINARY_DIR "/app/zentaro 2>&1", "r");
  ASSERT_NE(Run, nullptr);
  std::string Output;
  char Buffer[256];
  while (fgets(Buffer, sizeof Buffer, Run)) Output += Buffer;
  const int Status = pclose(Run);
  EXPECT_TRUE(WIFEXITED(Status) && WEXITSTATUS(Status) != 0) << Status;
  EXPECT_EQ(std::count(Output.begin(), Output.end(), '\n'), 1) << Output;
  EXPECT_NE(Output.find("xvfb-run"), std::string::npos) << Output;
  EXPECT_NE(Output.find("DISPLAY is not set"), std::string::npos) << Output;
}

TEST_F(MainWindowTest, TheStoredFormReadsWithoutAnError) {
  EXPECT_TRUE(Main->GetFormErrors().empty()) << Main->GetFormErrors().front();
}

TEST_F(MainWindowTest, StartsShownAtItsSizeWithItsCaptionTheToolBarAndThePreview) {
  EXPECT_EQ(gtk_window_get_title(GTK_WINDOW(Main->GetForm().GetHandle())), std::string("Zentaro"));
  const TkoIntRect Bounds = Main->GetForm().GetBounds();
  EXPECT_EQ(Bounds.Right - Bounds.Left, 1033);
  EXPECT_EQ(Bounds.Bottom - Bounds.Top, 642);
  const TScreenshot Shot("app/started", Bounds);
  // The tool bar's background at its left end, between the first buttons and the drop
  // zone's dashed frame in the middle of the preview: neither is the black of an
  // undrawn window.
  EXPECT_NE(Shot.Pixel(ScreenX(4), ScreenY(4)) & 0xFFFFFFu, 0u);
  EXPECT_NE(Shot.Pixel(ScreenX(516), ScreenY(330)) & 0xFFFFFFu, 0u);
}

TEST_F(MainWindowTest, ThePreviewLayerIsACurvedGridOfFortyByFortyVertices) {
  const TqeMeshData& Mesh = *Part<TqeCustomObjectLayer>("PreviewLayer")->GetCameraMesh();
  ASSERT_EQ(Mesh.Vertices.size(), 1600u);
  ASSERT_EQ(Mesh.Indices.size(), 9600u);
  const TqeTexVertexNormal& First = Mesh.Vertices[0];
  EXPECT_FLOAT_EQ(First.X, -0.5f);
  EXPECT_FLOAT_EQ(First.Y, -0.5f);
  EXPECT_FLOAT_EQ(First.Z, -0.5f);
  EXPECT_FLOAT_EQ(First.U, 0);
  EXPECT_FLOAT_EQ(First.V, 1);
  const TqeTexVertexNormal& Last = Mesh.Vertices[39 * 40 + 39];
  EXPECT_FLOAT_EQ(Last.X, 0.5f);
  EXPECT_NEAR(Last.Y, -0.5f, 1e-6);
  EXPECT_FLOAT_EQ(Last.Z, 0.5f);
  EXPECT_FLOAT_EQ(Last.U, 0.999f);
  EXPECT_NEAR(Last.V, 0.001f, 1e-6);
  EXPECT_NEAR(Mesh.Vertices[19].Y, 0.4992f, 1e-4);
  int Triangles = 0;
  for (size_t I = 0; I < Mesh.Indices.size(); I += 3)
    if (Mesh.Indices[I] || Mesh.Indices[I + 1] || Mesh.Indices[I + 2]) ++Triangles;
  EXPECT_EQ(Triangles * 3, 9126);
}

TEST_F(MainWindowTest, TheGlowRectangleLiesBehindThePicture) {
  auto* Layout = Part<TkoVisualObject>("PreviewLayout");
  ASSERT_EQ(Layout->GetChildrenCount(), 2);
  auto* Glow = dynamic_cast<app::TkoGlowRect*>(Layout->GetChild(0));
  ASSERT_NE(Glow, nullptr);
  EXPECT_EQ(Layout->GetChild(1), Part<TkoObject>("Preview"));
}

// What the rectangle paints, on the host's canvas and through PaintTo.
TEST_F(MainWindowTest, TheGlowRectanglePaintsOnlyThroughPaintToAndTheFrameOnlyOnScreenRepaintingAroundItsGrips) {
  TkoOwned<TkoFakeScene> Host(new TkoFakeScene(nullptr));
  TkoRecordingCanvas Screen(100, 100);
  Host->Canvas = &Screen;
  auto* Glow = new app::TkoGlowRect(Host.get());
  Glow->SetBounds(10, 10, 50, 40);
  Host->AddObject(Glow);
  const auto Fills = [](const TkoRecordingCanvas& Canvas) {
    return std::count_if(Canvas.Calls.begin(), Canvas.Calls.end(),
                         [](const TkoRecordedCall& Call) { return Call.Name.starts_with("Fill"); });
  };
  Glow->Paint();
  EXPECT_EQ(Fills(Screen), 0);
  TkoRecordingCanvas Target(100, 100);
  Glow->PaintTo(Target, {0, 0, 100, 100});
  EXPECT_GT(Fills(Target), 0);

  auto* Plain = new TkoSelection(Host.get());
  auto* Frame = new app::TkoNewSelection(Host.get());
  for (TkoSelection* S : {Plain, static_cast<TkoSelection*>(Frame)}) {
    S->SetBounds(20, 30, 60, 40);
    Host->AddObject(S);
  }
  const TkoRect P = Plain->GetUpdateRect(), F = Frame->GetUpdateRect();
  EXPECT_FLOAT_EQ(F.Left, P.Left - 20);
  EXPECT_FLOAT_EQ(F.Top, P.Top - 20);
  EXPECT_FLOAT_EQ(F.Right, P.Right + 20);
  EXPECT_FLOAT_EQ(F.Bottom, P.Bottom + 20);
  // The comments' frame is drawn on screen, but never into an effect's picture of what it
  // frames (the reflection showed the frame and its grips).
  TkoRecordingCanvas FrameScreen(100, 100);
  Host->Canvas = &FrameScreen;
  Frame->Paint();
  EXPECT_GT(Fills(FrameScreen), 0);
  TkoRecordingCanvas FrameTarget(100, 100);
  Frame->PaintTo(FrameTarget, {0, 0, 100, 100});
  EXPECT_EQ(Fills(FrameTarget), 0);
}

TEST_F(MainWindowTest, ClosingTheWindowEndsTheLoop) {
  bool Closed = false;
  Main->OnClosed = [&] { Closed = true; };
  Main->GetForm().Close();
  EXPECT_TRUE(PumpUntil([&] { return Closed; }));
  EXPECT_FALSE(Main->GetForm().GetVisible());
}

// An exception in a handler is shown and the window goes on: the next click works.
TEST_F(MainWindowTest, AHandlerThatThrowsIsReportedAndTheWindowStaysUsable) {
  std::vector<std::string> Reported;
  SetUnhandledExceptionHandler([&](const std::string& Message) { Reported.push_back(Message); });
  Services.OpenFiles = {Path("missing.png")};
  Services.OpenDialogError = true;
  auto* Add = Part<TkoVisualObject>("btnAddImage");
  const TkoRect R = Add->GetAbsoluteRect();
  const auto Click = [&] {
    ASSERT_TRUE(window_test::Xdotool({"mousemove", std::to_string(ScreenX((R.Left + R.Right) / 2)),
                                      std::to_string(ScreenY((R.Top + R.Bottom) / 2)), "click", "1"}));
  };
  Click();
  EXPECT_TRUE(PumpUntil([&] { return !Reported.empty(); }));
  Services.OpenDialogError = false;
  Services.OpenFiles = {WritePicture("a.png", 40, 30)};
  Click();
  EXPECT_TRUE(PumpUntil([&] { return Part<TkoImageListBox>("ImageList")->GetCount() == 1; }));
  SetUnhandledExceptionHandler(nullptr);
}

TEST_F(MainWindowTest, RendersThePreviewAtTheSizeAskedAndRestoresTheDropZone) {
  Part<TkoColorButton>("backColorButton")->SetColor("#FFFF0000");
  for (const bool Transparent : {true, false}) {
    SCOPED_TRACE(Transparent);
    TkoBitmap Picture(5, 5);
    ASSERT_TRUE(Main->RenderToBitmap(300, 200, Picture, Transparent));
    ASSERT_EQ(Picture.GetWidth(), 300);
    ASSERT_EQ(Picture.GetHeight(), 200);
    // The picture's rounded top-right corner lies outside it: the clear colour shows.
    const uint32_t Corner = Picture.GetScanline(0)[299];
    if (Transparent)
      EXPECT_EQ(Corner >> 24, 0u);
    else
      EXPECT_EQ(Corner, 0xFFFF0000u);
    EXPECT_TRUE(Part<TkoVisualObject>("clickRect")->GetVisible());
  }
}

TEST_F(MainWindowTest, ARenderThatCannotBeMadeFailsAndLeavesTheBitmap) {
  for (const auto& [Width, Height] : {std::pair{0, 100}, {100, -1}, {100000, 100}}) {
    SCOPED_TRACE(std::to_string(Width) + " x " + std::to_string(Height));
    TkoBitmap Picture(5, 5);
    EXPECT_FALSE(Main->RenderToBitmap(Width, Height, Picture, true));
    EXPECT_EQ(Picture.GetWidth(), 5);
    EXPECT_EQ(Picture.GetHeight(), 5);
  }
  EXPECT_TRUE(Part<TkoVisualObject>("clickRect")->GetVisible());
}

TEST_F(MainWindowTest, StylingControlsReachThePreviewObjects) {
  auto* Layer = Part<TqeCustomObjectLayer>("PreviewLayer");
  auto* Curving = Part<TkoCompoundTrackBar>("trackCurving");
  for (const auto& [Value, ScaleY] : {std::pair{5.f, -100.f}, {-100.f, 2000.f}, {0.f, 0.1f}}) {
    Curving->SetValue(Value);
    EXPECT_FLOAT_EQ(Layer->GetScale()->GetY(), ScaleY) << Value;
  }
  // Switching the 3D section off levels the picture again.
  Part<TkoCompoundTrackBar>("trackRotate")->SetValue(30);
  Curving->SetValue(40);
  Part<TkoCompoundTrackBar>("trackScaleX")->SetValue(120);
  Part<TkoExpander>("check3D")->SetIsChecked(false);
  EXPECT_FLOAT_EQ(Layer->GetRotateAngle()->GetZ(), 0);
  EXPECT_FLOAT_EQ(Layer->GetScale()->GetY(), 0.1f);
  EXPECT_FLOAT_EQ(Layer->GetScale()->GetX(), 1);
  // The glow rectangle's radii follow the picture's, 3 larger while rounded.
  auto* Glow = dynamic_cast<app::TkoGlowRect*>(Part<TkoVisualObject>("PreviewLayout")->GetChild(0));
  ASSERT_NE(Glow, nullptr);
  for (const auto& [Radius, GlowRadius] : {std::pair{0.f, 0.f}, {1.f, 4.f}}) {
    Part<TkoCompoundTrackBar>("trackRadius")->SetValue(Radius);
    EXPECT_FLOAT_EQ(Glow->GetXRadius(), GlowRadius) << Radius;
  }
  // The reflection off moves the picture down to where the reflection was.
  Part<TkoExpander>("checkReflection")->SetIsChecked(false);
  EXPECT_FLOAT_EQ(Part<TkoVisualObject>("PreviewLayout")->GetPadding()->GetTop(), 200);
  Part<TkoExpander>("checkReflection")->SetIsChecked(true);
  EXPECT_FLOAT_EQ(Part<TkoVisualObject>("PreviewLayout")->GetPadding()->GetTop(), 50);
  // The shadow's light turns with its track.
  Part<TkoCompoundTrackBar>("shadowRotate")->SetValue(-15);
  EXPECT_FLOAT_EQ(Part<TqeVisualObject>("lightz")->GetRotateAngle()->GetZ(), -15);
}

// Pictures of the window to look at: empty with its drop zone, and with three pictures
// and every styling section on.
TEST_F(MainWindowTest, Screenshots) {
  ASSERT_TRUE(WaitForFrame());
  TScreenshot("app/main_window_empty", Main->GetForm().GetBounds());
  std::vector<std::string> Files;
  for (const auto& [Name, Width, Height] :
       {std::tuple{"landscape.png", 1200, 800}, {"portrait.png", 600, 900}, {"square.png", 500, 500}})
    Files.push_back(WritePicture(Name, Width, Height));
  Services.OpenFiles = Files;
  Main->Open1Click(nullptr);
  ASSERT_TRUE(window_test::PumpUntil([&] { return !Main->GetPictureLoading(); }));
  // The first picture is selected and shown; the picture is taken once every thumbnail is in.
  auto* List = Part<TkoImageListBox>("ImageList");
  EXPECT_EQ(List->GetItemIndex(), 0);
  EXPECT_EQ(List->GetSelectedFileName(), Files[0]);
  EXPECT_TRUE(window_test::PumpUntil([&] {
    for (int I = 0; I < List->GetCount(); ++I) {
      auto* Item = static_cast<TkoImageListBoxItem*>(List->GetItem(I));
      if (!Item->GetImage() || Item->GetImage()->GetBitmap()->GetWidth() <= 1) return false;
    }
    return true;
  }));
  ASSERT_TRUE(WaitForFrame());
  TScreenshot("app/main_window_pictures", Main->GetForm().GetBounds());
}

// Made as small as it goes, the window keeps every group of controls apart: the tool
// bar's three groups, the status bar's controls, and the layers beside each other.
TEST_F(MainWindowTest, AtItsMinimumSizeNoControlsOverlap) {
  Main->GetForm().SetBounds(60, 40, 300, 200);
  const int W = Main->MinClientWidth(), H = Main->MinClientHeight();
  ASSERT_TRUE(PumpUntil([&] { return Main->GetScene().GetWidth() == W && Main->GetScene().GetHeight() == H; }));
  EXPECT_LE(W, 1033);
  EXPECT_LE(H, 642);
  const TkoIntRect Bounds = Main->GetForm().GetBounds();
  EXPECT_EQ(Bounds.Right - Bounds.Left, W);
  EXPECT_EQ(Bounds.Bottom - Bounds.Top, H);
  // The rectangle of a layer, or of a control of a layer, in window pixels.
  const auto LayerRect = [](TqeCustomObjectLayer* Layer) {
    const float L = Layer->GetPosition()->GetX() - Layer->GetWidth() / 2;
    const float T = Layer->GetPosition()->GetY() - Layer->GetHeight() / 2;
    return TkoRect{L, T, L + Layer->GetWidth(), T + Layer->GetHeight()};
  };
  const auto ControlRect = [&](const char* LayerName, const char* Name) {
    const TkoRect L = LayerRect(Part<TqeCustomObjectLayer>(LayerName));
    const TkoRect R = Part<TkoVisualObject>(Name)->GetAbsoluteRect();
    return TkoRect{L.Left + R.Left, L.Top + R.Top, L.Left + R.Right, L.Top + R.Bottom};
  };
  const auto Apart = [](const TkoRect& A, const TkoRect& B) {
    return A.Right <= B.Left || B.Right <= A.Left || A.Bottom <= B.Top || B.Bottom <= A.Top;
  };
  const auto Inside = [&](const TkoRect& R) {
    return R.Left >= 0 && R.Top >= 0 && R.Right <= static_cast<float>(W) && R.Bottom <= static_cast<float>(H);
  };
  const std::vector<std::pair<const char*, std::vector<const char*>>> Groups = {
      {"ToolLayer", {"btnAddImage", "btnClear", "btnCrop", "btnExport", "btnLoad", "btnSave", "btnAbout"}},
      {"StatusLayer",
       {"btnAddText", "btnAddImageComment", "btnDelete", "btnResetCamera", "labelCamera", "labelMessage", "SizeGrip"}},
  };
  for (const auto& [LayerName, Names] : Groups)
    for (size_t I = 0; I < Names.size(); ++I) {
      SCOPED_TRACE(Names[I]);
      EXPECT_TRUE(Inside(ControlRect(LayerName, Names[I])));
      for (size_t J = I + 1; J < Names.size(); ++J)
        EXPECT_TRUE(Apart(ControlRect(LayerName, Names[I]), ControlRect(LayerName, Names[J]))) << Names[J];
    }
  // The picture list, the property editor and the styling panel side by side between the bars.
  Part<TqeCustomObjectLayer>("PropEdit")->SetVisible(true);
  ASSERT_TRUE(WaitForFrame());
  const char* Layers[] = {"ToolLayer", "ImageLayer", "PropEdit", "SetupLayer", "StatusLayer"};
  for (size_t I = 0; I < std::size(Layers); ++I) {
    SCOPED_TRACE(Layers[I]);
    EXPECT_TRUE(Inside(LayerRect(Part<TqeCustomObjectLayer>(Layers[I]))));
    for (size_t J = I + 1; J < std::size(Layers); ++J)
      EXPECT_TRUE(
          Apart(LayerRect(Part<TqeCustomObjectLayer>(Layers[I])), LayerRect(Part<TqeCustomObjectLayer>(Layers[J]))))
          << Layers[J];
  }
  // Every control of the property editor inside its layer.
  for (const char* Name : {"textFontColor", "propImageList"}) {
    SCOPED_TRACE(Name);
    const TkoRect R = ControlRect("PropEdit", Name), L = LayerRect(Part<TqeCustomObjectLayer>("PropEdit"));
    EXPECT_LE(R.Right, L.Right);
  }
  TScreenshot("app/minimum_size", Main->GetForm().GetBounds());
}

// A real drag on an empty part of the status bar, or of the styling panel, moves the
// window; the layers stay where the window lays them out.
TEST_F(MainWindowTest, DraggingTheStatusBarOrTheStylingPanelMovesTheWindow) {
  struct TCase {
    const char* Layer;
    float X, Y;  // the empty spot, in the layer's pixels
  };
  for (const TCase& C : {TCase{"StatusLayer", 100, 19}, TCase{"SetupLayer", 2, 300}}) {
    SCOPED_TRACE(C.Layer);
    auto* Layer = Part<TqeCustomObjectLayer>(C.Layer);
    ASSERT_EQ(Layer->ObjectAtPoint({C.X, C.Y}), nullptr) << "the spot is empty";
    const TqePoint Placed = Layer->GetPosition()->GetPoint();
    const TkoIntRect Before = Main->GetForm().GetBounds();
    const int X = ScreenX(Placed.X - Layer->GetWidth() / 2 + C.X), Y = ScreenY(Placed.Y - Layer->GetHeight() / 2 + C.Y);
    ASSERT_TRUE(window_test::Xdotool({"mousemove", std::to_string(X), std::to_string(Y), "mousedown", "1"}));
    for (int Step = 1; Step <= 5; ++Step)
      ASSERT_TRUE(window_test::Xdotool({"mousemove", std::to_string(X + 8 * Step), std::to_string(Y - 6 * Step)}));
    ASSERT_TRUE(window_test::Xdotool({"mouseup", "1"}));
    EXPECT_TRUE(PumpUntil([&] {
      const TkoIntRect B = Main->GetForm().GetBounds();
      return B.Left == Before.Left + 40 && B.Top == Before.Top - 30;
    })) << Main->GetForm().GetBounds().Left
        << "," << Main->GetForm().GetBounds().Top;
    ASSERT_TRUE(WaitForFrame());
    EXPECT_EQ(Layer->GetPosition()->GetPoint(), Placed);
    Main->GetForm().SetBounds(Before.Left, Before.Top, 0, 0);
    ASSERT_TRUE(PumpUntil([&] { return Main->GetForm().GetBounds().Left == Before.Left; }));
  }
}

}  // namespace
}  // namespace ko::app_test
