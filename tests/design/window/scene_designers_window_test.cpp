// SPDX-License-Identifier: MIT
// The particle and material designers in a real window on the X server, their 3D scenes
// drawn through OpenGL, driven with xdotool: a slider dragged and a colour typed or
// picked reach the emitter or material; the particle dialog hands its copy back on OK
// only; a scene or material freed while the window is open is let go of.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <string>

#include "design/material_design.h"
#include "design/particle_design.h"
#include "design/property_editors.h"
#include "platform/form.h"
#include "scene3d/core/objects/qe_scene_objects.h"
#include "scene3d/core/values/qe_bitmap.h"
#include "scene3d/core/values/qe_material.h"
#include "scene3d/host/qe_library_startup.h"
#include "scene3d/host/qe_scene.h"
#include "scene3d/objects/particles/qe_dynamics.h"
#include "scene3d/objects/shapes/qe_mesh_objects.h"
#include "tests/platform/window/window_test_support.h"
#include "tests/support/test_fonts.h"
#include "vector/controls/colors/color_box.h"
#include "vector/controls/colors/color_quad.h"
#include "vector/controls/compound/compound_bars.h"
#include "vector/controls/edit/text_box.h"
#include "vector/controls/library_startup.h"
#include "vector/controls/lists/list_box.h"
#include "vector/controls/lists/string_lists.h"
#include "vector/controls/tracks/custom_track.h"
#include "vector/controls/tracks/scroll_bar.h"
#include "vector/core/base/color.h"
#include "vector/core/base/event_loop.h"

namespace ko::window_test {
namespace {

using design::TfrmMaterialDesign;
using design::TfrmParticleDesign;
using design::TkoDesignForm;
using design::TqeParticleDialog;

class SceneDesignersWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!TkoApplication::DisplayAvailable()) GTEST_SKIP() << "no X display";
    std::filesystem::create_directories(std::filesystem::path(ZENTARO_BINARY_DIR) / "screenshots" / "design");
    Application();
    UseTestFonts();
    StartVectorLibrary();
    ASSERT_TRUE(StartScene3DLibrary()) << "no OpenGL context";
    Started = true;
  }
  void TearDown() override {
    if (!Started) return;
    // What the closed windows left for the loop runs before the libraries stop.
    Application()->ProcessMessages();
    StopScene3DLibrary();
    StopVectorLibrary();
  }
  // Screen point of the 2D point P of Object, which lies on the screen layer Layer.
  static std::pair<int, int> ScreenPoint(TkoDesignForm& Designer, TqeVisualObject& Layer, TkoVisualObject& Object,
                                         float FX, float FY) {
    const TkoRect R = Object.GetAbsoluteRect();
    const TkoRect L = Layer.GetScreenBounds();
    const TkoIntRect Window = Designer.GetForm()->GetBounds();
    return {Window.Left + static_cast<int>(L.Left + R.Left + (R.Right - R.Left) * FX),
            Window.Top + static_cast<int>(L.Top + R.Top + (R.Bottom - R.Top) * FY)};
  }
  static bool ClickAt(std::pair<int, int> P) {
    return Xdotool({"mousemove", std::to_string(P.first), std::to_string(P.second), "click", "1"});
  }
  // Drags the thumb of Track from its place to beyond the track's right end.
  static bool DragToRightEnd(TkoDesignForm& Designer, TqeVisualObject& Layer, TkoCompoundTrackBar& Track) {
    TkoTrackBar& Bar = *Track.GetTrackBar();
    const float F = (Bar.GetValue() - Bar.GetMin()) / (Bar.GetMax() - Bar.GetMin());
    const auto From = ScreenPoint(Designer, Layer, Bar, F, 0.5f);
    const auto To = ScreenPoint(Designer, Layer, Bar, 1.2f, 0.5f);
    return Xdotool({"mousemove", std::to_string(From.first), std::to_string(From.second), "mousedown", "1", "mousemove",
                    std::to_string((From.first + To.first) / 2), std::to_string(To.second), "mousemove",
                    std::to_string(To.first), std::to_string(To.second), "mouseup", "1"});
  }
  // Runs Steps from within Designer's modal loop once its window shows; the loop ends
  // whatever the steps did.
  static void WhenShown(std::function<TkoDesignForm*()> Designer, std::function<void()> Steps) {
    GetEventLoop()->Idle([Designer = std::move(Designer), Steps = std::move(Steps)] {
      if (PumpUntil([&] { return Designer() && Designer()->GetForm(); }) &&
          WaitUntilShown(*Designer()->GetForm(), *Designer()->GetControl())) {
        Steps();
      }
      if (TkoDesignForm* Shown = Designer(); Shown && Shown->GetForm() && Shown->GetForm()->GetVisible())
        Shown->GetForm()->Close();
    });
  }
  bool Started = false;
};

TEST_F(SceneDesignersWindowTest, TheParticleDialogHandsItsEditsBackOnOk) {
  const TkoOwned<TqeParticleEmitter> Edited(new TqeParticleEmitter(nullptr));
  Edited->SetParticlePerSecond(20);
  const TkoOwned<TqeParticleDialog> Dialog(new TqeParticleDialog(nullptr));
  Dialog->SetEmitter(Edited.get());
  WhenShown([&]() -> TkoDesignForm* { return Dialog->GetDesigner(); },
            [&] {
              TfrmParticleDesign& D = *Dialog->GetDesigner();
              ASSERT_TRUE(D.modalLayout->GetVisible());
              ASSERT_TRUE(DragToRightEnd(D, *D.PropertiesLeft, *D.trackParticleCount));
              ASSERT_TRUE(PumpUntil([&] { return D.Emitter->GetParticlePerSecond() > 400; }))
                  << D.Emitter->GetParticlePerSecond();
              ASSERT_TRUE(ClickAt(ScreenPoint(D, *D.PropertiesRight, *D.textRGBA2, 0.5f, 0.5f)));
              ASSERT_TRUE(Xdotool({"key", "ctrl+a", "type", "--delay", "40", "#FF00FF00"}));
              ASSERT_TRUE(Xdotool({"key", "Return"}));
              ASSERT_TRUE(PumpUntil([&] { return D.Emitter->GetColorEnd() == "#FF00FF00"; }))
                  << D.Emitter->GetColorEnd();
              // The preview has emitted a fair cloud for the screenshot.
              ASSERT_TRUE(PumpUntil([&] { return D.Emitter->GetParticles()->Count() > 100; }));
              ASSERT_TRUE(WaitForFrame(*D.GetControl()));
              { TScreenshot("design/particle_design", D.GetForm()->GetBounds()); }
              ASSERT_TRUE(ClickAt(ScreenPoint(D, *D.PropertiesRight, *D.btnOK, 0.5f, 0.5f)));
            });
  ASSERT_TRUE(Dialog->Execute());
  EXPECT_GT(Dialog->GetEmitter()->GetParticlePerSecond(), 400);
  EXPECT_EQ(Dialog->GetEmitter()->GetColorEnd(), "#FF00FF00");
  // The caller's emitter changes only when the caller copies the dialog's back.
  EXPECT_FLOAT_EQ(Edited->GetParticlePerSecond(), 20);
  Edited->Assign(*Dialog->GetEmitter());
  EXPECT_EQ(Edited->GetColorEnd(), "#FF00FF00");
}

TEST_F(SceneDesignersWindowTest, CancelKeepsTheEmitterAndAFreedSceneIsLetGo) {
  TkoOwned<TqeScene> Host(new TqeScene(nullptr));
  auto* Root = new TqeDummy(Host.get());
  Host->AddObject(Root);
  const TkoOwned<TqeParticleDialog> Dialog(new TqeParticleDialog(nullptr));
  TkoOwned<TqeParticleEmitter> Given(new TqeParticleEmitter(nullptr));
  Given->SetParticlePerSecond(40);
  Dialog->SetEmitter(Given.get());
  WhenShown(
      [&]() -> TkoDesignForm* { return Dialog->GetDesigner(); },
      [&] {
        TfrmParticleDesign& D = *Dialog->GetDesigner();
        // The emitter given goes while the window is open: the dialog edits its own copy.
        Given.reset();
        ASSERT_EQ(D.GetBitmapScene(), Host.get());
        Host.reset();
        ASSERT_EQ(D.GetBitmapScene(), nullptr);
        // "Add..." without the scene shows no bitmap editor: the next click still reaches
        // this window.
        ASSERT_TRUE(ClickAt(ScreenPoint(D, *D.PropertiesRight, *D.btnAddBitmap, 0.5f, 0.5f)));
        ASSERT_TRUE(DragToRightEnd(D, *D.PropertiesLeft, *D.trackParticleCount));
        ASSERT_TRUE(PumpUntil([&] { return D.Emitter->GetParticlePerSecond() > 400; }));
        // A drag over the plane carries the emitter along; released, it glides back.
        const TkoIntRect Window = D.GetForm()->GetBounds();
        const int X = Window.Left + 454, Y = Window.Top + 281;
        ASSERT_TRUE(Xdotool({"mousemove", std::to_string(X), std::to_string(Y), "mousedown", "1", "mousemove",
                             std::to_string(X + 40), std::to_string(Y), "mousemove", std::to_string(X + 80),
                             std::to_string(Y)}));
        ASSERT_TRUE(PumpUntil([&] { return D.GetDragging() && D.Emitter->GetPosition()->GetX() > 0.5f; }))
            << D.GetDragging() << " " << D.Emitter->GetPosition()->GetX();
        ASSERT_TRUE(Xdotool({"mouseup", "1"}));
        ASSERT_TRUE(PumpUntil([&] { return !D.GetDragging() && std::fabs(D.Emitter->GetPosition()->GetX()) < 1e-3f; }))
            << D.Emitter->GetPosition()->GetX();
        ASSERT_TRUE(ClickAt(ScreenPoint(D, *D.PropertiesRight, *D.btnCancel, 0.5f, 0.5f)));
      });
  EXPECT_FALSE(Dialog->Execute(Host.get()));
  EXPECT_FLOAT_EQ(Dialog->GetEmitter()->GetParticlePerSecond(), 40);
}

TEST_F(SceneDesignersWindowTest, TheMaterialDesignerWritesPickedColoursAtOnce) {
  TkoOwned<TqeScene> Host(new TqeScene(nullptr));
  auto* Root = new TqeDummy(Host.get());
  Host->AddObject(Root);
  auto* Edited = new TqeCube(Host.get());
  Edited->SetParent(Root);
  const TkoOwned<TfrmMaterialDesign> Designer(new TfrmMaterialDesign(nullptr));
  Designer->SetMaterial(Edited->GetMaterial());
  Designer->SetScene(Host.get());
  Designer->Show();
  ASSERT_TRUE(WaitUntilShown(*Designer->GetForm(), *Designer->GetControl()));
  TfrmMaterialDesign& D = *Designer;
  ASSERT_TRUE(DragToRightEnd(D, *D.GUIObjectLayer1, *D.trackTileX));
  ASSERT_TRUE(PumpUntil([&] { return Edited->GetMaterial()->GetBitmapTileX() == 10; }))
      << Edited->GetMaterial()->GetBitmapTileX();
  // A click into the colour square picks the diffuse colour the swatch shows.
  ASSERT_TRUE(ClickAt(ScreenPoint(D, *D.GUIObjectLayer1, *D.ColorQuad1, 0.8f, 0.3f)));
  ASSERT_TRUE(PumpUntil([&] { return Edited->GetMaterial()->GetDiffuseColor() == D.ColorBox1->GetColor(); }));
  EXPECT_NE(Edited->GetMaterial()->GetDiffuse(), "#FF707070");
  ASSERT_TRUE(WaitForFrame(*D.GetControl()));
  { TScreenshot("design/material_design", D.GetForm()->GetBounds()); }
  // The material going while the window is open: the window edits its preview only.
  TkoPersistent::Free(Edited);
  EXPECT_EQ(D.GetMaterial(), nullptr);
  const auto Picked = D.ColorBox1->GetColor();
  ASSERT_TRUE(ClickAt(ScreenPoint(D, *D.GUIObjectLayer1, *D.ColorQuad1, 0.2f, 0.7f)));
  EXPECT_TRUE(PumpUntil([&] { return D.ColorBox1->GetColor() != Picked; }));
  EXPECT_EQ(D.Cube1->GetMaterial()->GetDiffuseColor(), D.ColorBox1->GetColor());
  Designer->Close();
  EXPECT_FALSE(Designer->GetForm()->GetVisible());
}

// The colour list shows "Ambient" and "Diffuse" side by side in its one row, with no
// scroll bar over them, and a real click on either chooses it.
TEST_F(SceneDesignersWindowTest, TheMaterialDesignersColourListShowsAmbientAndDiffuseSideBySide) {
  TqeMaterial Edited;
  Edited.SetAmbient("#FF102030");
  const TkoOwned<TfrmMaterialDesign> Designer(new TfrmMaterialDesign(nullptr));
  Designer->SetMaterial(&Edited);
  Designer->Show();
  ASSERT_TRUE(WaitUntilShown(*Designer->GetForm(), *Designer->GetControl()));
  TfrmMaterialDesign& D = *Designer;
  TkoListBox& List = *D.colorList;
  ASSERT_EQ(List.GetCount(), 2);
  const TkoRect View = List.GetViewport()->GetAbsoluteRect();
  const TkoRect Ambient = List.GetItem(0)->GetAbsoluteRect(), Diffuse = List.GetItem(1)->GetAbsoluteRect();
  EXPECT_FLOAT_EQ(Ambient.Top, Diffuse.Top);
  EXPECT_LE(Ambient.Right, Diffuse.Left + 0.5f);
  for (const TkoRect& R : {Ambient, Diffuse}) {
    EXPECT_GE(R.Left, View.Left - 0.5f);
    EXPECT_LE(R.Right, View.Right + 0.5f);
    EXPECT_GE(R.Top, View.Top - 0.5f);
    EXPECT_LE(R.Bottom, View.Bottom + 0.5f);
  }
  EXPECT_FALSE(List.GetVScrollBar() && List.GetVScrollBar()->GetVisible());
  { TScreenshot("design/material_designer", D.GetForm()->GetBounds()); }
  ASSERT_TRUE(ClickAt(ScreenPoint(D, *D.GUIObjectLayer1, *List.GetItem(0), 0.5f, 0.5f)));
  ASSERT_TRUE(PumpUntil([&] { return List.GetItemIndex() == 0; }));
  EXPECT_EQ(D.ColorBox1->GetColor(), TextToColor("#FF102030"));
  Designer->Close();
}

// The property editor of materials shows one shared designer, whatever material it is
// given, and that designer edits the last one given.
TEST_F(SceneDesignersWindowTest, MaterialsAreEditedInOneSharedDesigner) {
  struct THost : design::ImuPropertyEditorHost {
    TkoPersistent* GetObjectValue() const override { return Value; }
    TkoPersistent* GetInstance() const override { return nullptr; }
    std::string GetStrValue() const override { return {}; }
    void SetStrValue(const std::string&) override {}
    void Modified() override {}
    TkoPersistent* Value = nullptr;
  } Host;
  TqeMaterial First, Second;
  design::TqeMaterialProperty Editor(Host);
  Host.Value = &First;
  Editor.Edit();
  auto* Shared = dynamic_cast<TfrmMaterialDesign*>(design::SharedMaterialDesigner());
  ASSERT_NE(Shared, nullptr);
  ASSERT_TRUE(PumpUntil([&] { return Shared->GetForm() && Shared->GetForm()->GetVisible(); }));
  Host.Value = &Second;
  Editor.Edit();
  EXPECT_EQ(design::SharedMaterialDesigner(), Shared);
  EXPECT_EQ(Shared->GetMaterial(), &Second);
  design::FreeSharedMaterialDesigner();
  EXPECT_EQ(design::SharedMaterialDesigner(), nullptr);
}

}  // namespace
}  // namespace ko::window_test
