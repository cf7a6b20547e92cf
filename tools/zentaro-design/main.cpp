// SPDX-License-Identifier: MIT
// zentaro-design: opens one of the designer windows on its own, for example
// `zentaro-design language [FILE]` for the language designer on a language file (or on a
// new table). The designer saves through its own commands. A designer joins by adding a
// row to Commands.
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#include <vector>

#include "design/lang_design.h"
#include "platform/application.h"
#include "vector/controls/library_startup.h"
#include "vector/core/objects/lang.h"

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
  design::OpenLangDesigner(Lang.get(), FileName);
  return 0;
}

const TCommand Commands[] = {
    {"language", "[FILE]", 1, RunLanguage},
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
