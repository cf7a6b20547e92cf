// SPDX-License-Identifier: MIT
// zentaro-design: opens one of the designer windows on its own: `zentaro-design language
// [FILE]` the language designer on a language file (or on a new table), `zentaro-design
// style [FILE]` the style designer on a style file (or on an empty book), `zentaro-design
// particle` and `zentaro-design material` the particle and material designers on a new
// emitter or material. Each designer saves through its own commands. A designer joins by
// adding a row to Commands.
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "design/design_startup.h"
#include "design/lang_design.h"
#include "design/material_design.h"
#include "design/particle_design.h"
#include "design/style_design.h"
#include "platform/application.h"
#include "scene3d/host/qe_library_startup.h"
#include "vector/controls/library_startup.h"
#include "vector/core/base/atomic_file.h"
#include "vector/core/controls/control.h"
#include "vector/core/controls/resources.h"
#include "vector/core/objects/lang.h"
#include "vector/core/objects/wide_strings.h"

namespace {

using namespace ko;

struct TCommand {
  const char* Name;
  const char* Arguments;  // as the usage line shows them
  size_t MaxArguments;
  // Runs the designer once the application and the libraries are started; the exit status.
  int (*Run)(const std::vector<std::string>& Arguments);
};

int RunLanguage(const std::vector<std::string>& Arguments) {
  const std::string FileName = Arguments.empty() ? std::string() : Arguments.front();
  const TkoOwned<TkoLang> Lang(new TkoLang(nullptr));
  if (!FileName.empty()) Lang->LoadFromFile(FileName);
  design::EditLangFile(*Lang, FileName);
  return 0;
}

int RunStyle(const std::vector<std::string>& Arguments) {
  const TkoOwned<TkoResources> Book(new TkoResources(nullptr));
  // The whole file is read first: one that cannot be read opens nothing. The designer reads
  // its lines itself, so that it says what it leaves out.
  TkoWideStringList Lines;
  if (!Arguments.empty()) design::ReadStyleFile(Arguments.front(), Lines);
  LoadDefaultStyle();  // what "Load Default" offers
  design::EditStyleBook(*Book, Arguments.empty() ? nullptr : &Lines);
  return 0;
}

// Runs a designer of 3D objects with the 3D library started around it.
int With3D(int (*Designer)()) {
  if (!StartScene3DLibrary()) {
    StopScene3DLibrary();
    throw std::runtime_error("no OpenGL context could be made (EGL with Mesa is needed for the 3D preview)");
  }
  int Result = 0;
  try {
    Result = Designer();
  } catch (...) {
    StopScene3DLibrary();
    throw;
  }
  StopScene3DLibrary();
  return Result;
}

int RunParticle(const std::vector<std::string>&) { return With3D(design::RunParticleDesigner); }

int RunMaterial(const std::vector<std::string>&) { return With3D(design::RunMaterialDesigner); }

const TCommand Commands[] = {
    {"language", "[FILE]", 1, RunLanguage},
    {"style", "[FILE]", 1, RunStyle},
    {"particle", "", 0, RunParticle},
    {"material", "", 0, RunMaterial},
};

int Usage() {
  std::string Forms;
  for (const TCommand& Command : Commands) {
    if (!Forms.empty()) Forms += " | ";
    Forms += std::string("zentaro-design ") + Command.Name;
    if (*Command.Arguments) Forms += std::string(" ") + Command.Arguments;
  }
  std::fprintf(stderr, "usage: %s\n", Forms.c_str());
  return 2;
}

}  // namespace

int main(int Count, char** Values) {
  if (Count < 2) return Usage();
  const std::string Name = Values[1];
  const std::vector<std::string> Arguments(Values + 2, Values + Count);
  const TCommand* Chosen = nullptr;
  for (const TCommand& Command : Commands)
    if (Name == Command.Name) Chosen = &Command;
  if (!Chosen || Arguments.size() > Chosen->MaxArguments) return Usage();
  if (!TkoApplication::DisplayAvailable()) {
    const char* Display = std::getenv("DISPLAY");
    std::fprintf(stderr,
                 "zentaro-design: no display to show the window on (%s); to run without a screen use xvfb-run\n",
                 Display && *Display ? "the display in DISPLAY cannot be opened" : "DISPLAY is not set");
    return 1;
  }
  int Result = 0;
  try {
    TkoApplication Application;
    Application.SetTitle("Zentaro Design");
    StartVectorLibrary();
    design::StartDesigners();
    try {
      Result = Chosen->Run(Arguments);
    } catch (...) {
      StopVectorLibrary();
      throw;
    }
    StopVectorLibrary();
  } catch (const std::exception& E) {
    std::fprintf(stderr, "zentaro-design: %s\n", E.what());
    return 1;
  }
  return Result;
}
