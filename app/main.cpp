// SPDX-License-Identifier: MIT
// The zentaro program: starts the 2D and 3D libraries, shows the main window and runs the
// loop until the window is closed, then stops the libraries in reverse order. It takes no
// command line.
#include <cstdio>
#include <cstdlib>
#include <exception>

#include "app/main_form.h"
#include "app/warm_heap.h"
#include "design/design_startup.h"
#include "design/ide_designer.h"
#include "platform/application.h"
#include "scene3d/host/qe_library_startup.h"
#include "vector/controls/library_startup.h"

int main() {
  using namespace ko;
  if (!TkoApplication::DisplayAvailable()) {
    const char* Display = std::getenv("DISPLAY");
    std::fprintf(stderr, "zentaro: no display to show the window on (%s); to run without a screen use xvfb-run\n",
                 Display && *Display ? "the display in DISPLAY cannot be opened" : "DISPLAY is not set");
    return 1;
  }
  int Result = 0;
  try {
    TkoApplication Application;
    Application.SetTitle("Zentaro");
    app::KeepHeapWarm();
    StartVectorLibrary();
    design::StartDesigners();
    if (!StartScene3DLibrary()) {
      std::fprintf(stderr, "zentaro: no OpenGL context could be made (EGL with Mesa is needed for the 3D preview)\n");
      Result = 1;
    } else {
      // The designer hooks exist in every run; with no form under design they keep the
      // list of scenes and open the style designer when a style is edited.
      InstallIDEDesigners();
      {
        TkoOwned<app::TfrmMain> Main(new app::TfrmMain);
        Main->OnClosed = [&Application] { Application.Terminate(); };
        Main->Show();
        Application.Run();
      }
      RemoveIDEDesigners();
      StopScene3DLibrary();
    }
    StopVectorLibrary();
  } catch (const std::exception& E) {
    std::fprintf(stderr, "zentaro: %s\n", E.what());
    return 1;
  }
  return Result;
}
