// SPDX-License-Identifier: MIT
#include "vector/host/scene/platform_services.h"

#include <clocale>
#include <filesystem>

#include "vector/core/base/atomic_file.h"
#include "vector/core/base/unicode.h"

namespace ko {

namespace {
TkoPlatformServices* Installed = nullptr;
}

TkoPlatformServices* GetPlatformServices() { return Installed; }
void SetPlatformServices(TkoPlatformServices* Services) { Installed = Services; }

// Reads the decimal point of the C library's current numeric locale and converts it from UTF-8.
// Only a separator that becomes exactly one UTF-16 unit is used; a null, empty or longer one gives
// '.', so a "," locale answers u',' and an empty string answers u'.'.
char16_t TkoPlatformServices::GetDecimalSeparator() {
  const std::lconv* Conventions = std::localeconv();
  const std::u16string Point = Conventions && Conventions->decimal_point ? Utf8ToWide(Conventions->decimal_point) : u"";
  return Point.size() == 1 ? Point[0] : u'.';
}

std::string WithDefaultExtension(const std::string& FileName, std::string_view Extension) {
  if (Extension.empty()) return FileName;
  // Only the part after the last '/' is examined, so a dot in a folder name never counts:
  // "dir.v/a" with "mrvl" becomes "dir.v/a.mrvl".
  const size_t Slash = FileName.rfind('/');
  const std::string_view Base = std::string_view(FileName).substr(Slash == std::string::npos ? 0 : Slash + 1);
  const size_t Dot = Base.rfind('.');
  // A dot at index 0 (".hidden") or at the very end ("a.") is not an extension. A name like
  // "a.txt" is returned unchanged.
  if (Dot != std::string_view::npos && Dot > 0 && Dot + 1 < Base.size()) return FileName;
  // A name that already ends with '.' gets no second dot: "a." with "mrvl" becomes "a.mrvl", and
  // ".hidden" becomes ".hidden.mrvl".
  return FileName + (Base.ends_with('.') ? "" : ".") + std::string(Extension);
}

std::string SaveDialogTarget(const TkoFileDialogOptions& Options, const std::string& Chosen) {
  return Options.TargetName ? Options.TargetName(Chosen) : WithDefaultExtension(Chosen, Options.DefaultExt);
}

bool TkoPlatformServices::SaveDialog(const TkoFileDialogOptions& Options, std::string& File) {
  // Showing is a copy, so a retry can move the chooser without touching the caller's options.
  // Those options still supply TargetName and DefaultExt for every answer.
  TkoFileDialogOptions Showing = Options;
  std::string Chosen;
  while (ChooseSaveName(Showing, Chosen)) {
    const std::string Target = SaveDialogTarget(Options, Chosen);
    // A folder is not replaced: the caller's write says why it cannot be.
    std::error_code Error;
    // A free name or a directory is accepted without asking. An error from is_directory leaves it
    // counted as no directory, so the user is asked.
    if (!NameTaken(Target) || std::filesystem::is_directory(Target, Error) ||
        ConfirmReplace(Target, Utf8ToWide(Options.Title))) {
      File = Target;
      return true;
    }
    // Back to the chooser, where the user left it.
    const std::filesystem::path Path(Chosen);
    Showing.InitialDir = Path.parent_path().string();
    Showing.FileName = Path.filename().string();
  }
  return false;
}

bool TkoPlatformServices::ConfirmReplace(const std::string& Name, const std::u16string& Caption) {
  return MessageBox(FileNameToWide(std::filesystem::path(Name).filename().string()) +
                        u" already exists. Do you want to replace it?",
                    Caption, TkoMessageButtons::mbYesNo) == mrYes;
}

int32_t DragThreshold() {
  TkoPlatformServices* Services = GetPlatformServices();
  return Services ? Services->GetDragThreshold() : TkoPlatformServices::DefaultDragThreshold;
}

std::vector<std::pair<std::string, std::string>> ParseDialogFilter(const std::string& Filter) {
  std::vector<std::string> Parts;
  size_t Start = 0;
  // Using <= lets a trailing '|' yield a final empty part. An empty Filter yields one empty part
  // and so an empty result.
  while (Start <= Filter.size()) {
    const size_t Bar = Filter.find('|', Start);
    Parts.push_back(Filter.substr(Start, Bar == std::string::npos ? std::string::npos : Bar - Start));
    if (Bar == std::string::npos) break;
    Start = Bar + 1;
  }
  std::vector<std::pair<std::string, std::string>> Result;
  // A name without patterns is left out.
  for (size_t I = 0; I + 1 < Parts.size(); I += 2)
    if (!Parts[I + 1].empty()) Result.emplace_back(Parts[I], Parts[I + 1]);
  return Result;
}

}  // namespace ko
