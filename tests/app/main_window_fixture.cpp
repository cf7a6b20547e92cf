// SPDX-License-Identifier: MIT
#include "tests/app/main_window_fixture.h"

#include <filesystem>

#include "platform/form.h"
#include "platform/scene_control.h"
#include "scene3d/host/qe_library_startup.h"
#include "scene3d/host/qe_scene.h"
#include "vector/controls/library_startup.h"
#include "vector/core/values/bitmap.h"

namespace ko::app_test {

using window_test::PumpUntil;

namespace {

// Both libraries run from the first main window of the program to its end, and stop then
// in reverse order, as the program stops them.
class TLibraries : public ::testing::Environment {
 public:
  // Starts the libraries on the first call only, and remembers whether the 3D library started, so
  // every later test gets the same answer without starting anything again.
  bool Start() {
    if (!Started_) {
      window_test::Application();
      StartVectorLibrary();
      HasGL_ = StartScene3DLibrary();
      Started_ = true;
    }
    return HasGL_;
  }
  // Runs once after all tests; stops the 3D library only if it started, then the vector library,
  // in reverse order of starting.
  void TearDown() override {
    if (!Started_) return;
    if (HasGL_) StopScene3DLibrary();
    StopVectorLibrary();
  }

 private:
  bool Started_ = false, HasGL_ = false;
};

// The environment is handed to the test framework, which runs its TearDown; the pointer is kept so
// SetUp can call Start.
TLibraries* const Libraries = static_cast<TLibraries*>(::testing::AddGlobalTestEnvironment(new TLibraries));

}  // namespace

void MainWindowTest::SetUp() {
  if (!TkoApplication::DisplayAvailable()) GTEST_SKIP() << "no X display";
  if (!Libraries->Start()) GTEST_SKIP() << "no OpenGL context";
  TkoTempFolder::SetUp();
  std::filesystem::create_directories(std::filesystem::path(ZENTARO_BINARY_DIR) / "screenshots" / "app");
  // The faked services are set before the window is made, so the window sees them from the start.
  SetPlatformServices(&Services);
  Main.reset(new app::TfrmMain);
  Main->GetForm().SetBounds(60, 40, 0, 0);
  Main->GetForm().Show();
  // The scene's width matching the client width shows the shown window has been laid out.
  ASSERT_TRUE(PumpUntil([&] { return Main->GetScene().GetWidth() == Main->GetClientWidth(); }, 10000));
  ASSERT_TRUE(WaitForFrame());
}

void MainWindowTest::TearDown() {
  // The window is freed before the temp folder is torn down.
  Main.reset();
  // What the freed window left for the loop runs before the next test.
  if (TkoApplication::DisplayAvailable()) window_test::Application()->ProcessMessages();
  TkoTempFolder::TearDown();
}

std::string MainWindowTest::WritePicture(const std::string& Name, int Width, int Height) {
  TkoBitmap Picture(Width, Height);
  for (int Y = 0; Y < Height; ++Y) {
    uint32_t* Row = Picture.GetScanline(Y);
    // For a 40-pixel width, X 0..19 is red and 20..39 blue, and row 0 is green over its whole
    // width.
    for (int X = 0; X < Width; ++X) Row[X] = Y == 0 ? 0xFF00FF00u : X < Width / 2 ? 0xFFFF0000u : 0xFF0000FFu;
  }
  const std::string File = Path(Name);
  EXPECT_TRUE(Picture.SaveToFile(File)) << File;
  return File;
}

// The cast cuts off the fraction: X 4.7 adds 4 to the window's left edge.
int MainWindowTest::ScreenX(float X) const { return Main->GetForm().GetBounds().Left + static_cast<int>(X); }
int MainWindowTest::ScreenY(float Y) const { return Main->GetForm().GetBounds().Top + static_cast<int>(Y); }

bool MainWindowTest::WaitForFrame() {
  // The paint count is read before invalidating, so only a paint after this call ends the wait.
  const int64_t Before = Main->GetControl().GetPaintCount();
  Main->GetScene().InvalidateScene();
  return PumpUntil([&] { return Main->GetControl().GetPaintCount() > Before; }, 10000);
}

}  // namespace ko::app_test
