// SPDX-License-Identifier: MIT
// The batch export of the zentaro window (a plain program, run by hand under an X server
// of its own; bench/export_bench.sh runs it beside an ImageMagick pipeline):
//   export_bench FOLDER OUT [WIDTH]
//     adds every .jpg of FOLDER through "Add...", turns on rounded corners, stroke, glow,
//     reflection and shadow, opens the export window and runs its batch export at WIDTH
//     pixels wide (default 1024; the height keeps the preview's proportions) as PNG into
//     OUT: the batch's time, per picture, and the peak resident memory (VmHWM).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/export_form.h"
#include "app/main_form.h"
#include "platform/application.h"
#include "platform/form.h"
#include "platform/scene_control.h"
#include "scene3d/host/qe_library_startup.h"
#include "scene3d/host/qe_scene.h"
#include "tests/support/fake_platform_services.h"
#include "vector/controls/boxes/check_box.h"
#include "vector/controls/boxes/expander.h"
#include "vector/controls/compound/compound_editors.h"
#include "vector/controls/edit/text_box.h"
#include "vector/controls/library_startup.h"
#include "vector/controls/lists/image_list_box.h"
#include "vector/core/base/unicode.h"

namespace ko {
namespace {

using TClock = std::chrono::steady_clock;

double PeakResidentMiB() {
  std::ifstream In("/proc/self/status");
  const std::string Status{std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>()};
  const std::size_t At = Status.find("VmHWM:");
  return At == std::string::npos ? 0 : std::atof(Status.c_str() + At + 6) / 1024;
}

void Check(TkoComponent* Box) {
  if (auto* Expander = dynamic_cast<TkoExpander*>(Box)) Expander->SetIsChecked(true);
  if (auto* CheckBox = dynamic_cast<TkoCheckBox*>(Box)) CheckBox->SetIsChecked(true);
}

int Run(const std::string& Folder, const std::string& Out, int Width) {
  std::vector<std::string> Files;
  for (const auto& Entry : std::filesystem::directory_iterator(Folder))
    if (Entry.path().extension() == ".jpg") Files.push_back(Entry.path().string());
  std::sort(Files.begin(), Files.end());
  TkoApplication Application;
  TkoFakePlatformServices Services;
  SetPlatformServices(&Services);
  StartVectorLibrary();
  if (!StartScene3DLibrary()) {
    std::fprintf(stderr, "no OpenGL context\n");
    return 1;
  }
  int Result = 0;
  {
    TkoOwned<app::TfrmMain> Main(new app::TfrmMain);
    Main->Show();
    Application.RunUntil([&] { return Main->GetControl().GetPaintCount() > 0; }, 20000);
    Services.OpenFiles = Files;
    Main->Open1Click(nullptr);
    for (const char* Name : {"checkStroke", "checkCorners", "checkReflection", "checkShadow"})
      Check(Main->FindComponent(Name));
    TkoOwned<app::TfrmExport> Export(new app::TfrmExport(*Main));
    Export->Show();
    Application.RunUntil([&] { return Export->GetScene().GetWidth() == Export->GetClientWidth(); }, 20000);
    Export->UpdatePreview();
    auto* Number = dynamic_cast<TkoCompoundNumberBox*>(Export->FindComponent("numberWidth"));
    Number->SetValue(static_cast<float>(Width));
    Export->numberWidthChange(nullptr);
    Export->UpdateTimerTimer(nullptr);
    dynamic_cast<TkoTextBox*>(Export->FindComponent("textDestFolder"))->SetText(FileNameToWide(Out));
    std::filesystem::create_directories(Out);
    const double PeakBefore = PeakResidentMiB();
    const TClock::time_point Began = TClock::now();
    Export->btnStartClick(nullptr);
    const double Seconds = std::chrono::duration<double>(TClock::now() - Began).count();
    std::printf("%s\n", WideToUtf8(Export->GetBatchReport()).c_str());
    std::printf("batch export of %zu photographs at %d px wide: %.1f s, %.0f ms a picture\n", Files.size(), Width,
                Seconds, Seconds * 1000 / static_cast<double>(std::max<std::size_t>(Files.size(), 1)));
    std::printf("peak resident memory %.1f MiB (%.1f MiB before the batch)\n", PeakResidentMiB(), PeakBefore);
    if (Export->GetBatchReport().find(u"failed") != std::u16string::npos) Result = 1;
  }
  StopScene3DLibrary();
  StopVectorLibrary();
  SetPlatformServices(nullptr);
  return Result;
}

}  // namespace
}  // namespace ko

int main(int argc, char** argv) {
  if (argc < 3 || argc > 4) {
    std::fprintf(stderr, "usage: export_bench FOLDER OUT [WIDTH]\n");
    return 2;
  }
  return ko::Run(argv[1], argv[2], argc == 4 ? std::atoi(argv[3]) : 1024);
}
