// SPDX-License-Identifier: MIT
#include "vector/controls/lists/picture_files.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "vector/core/base/text_forms.h"
#include "vector/core/base/unicode.h"
#include "vector/core/values/image_filter.h"

namespace ko {

namespace {

// The name's last component.
std::string_view NameOf(std::string_view FileName) {
  const size_t Slash = FileName.rfind('/');
  return Slash == std::string_view::npos ? FileName : FileName.substr(Slash + 1);
}

// The extension of the name's last component, from its last "." on; empty without one.
std::string_view ExtensionOf(std::string_view FileName) {
  const std::string_view Name = NameOf(FileName);
  const size_t Dot = Name.rfind('.');
  return Dot == std::string_view::npos ? std::string_view{} : Name.substr(Dot);
}

}  // namespace

TkoPictureFileTypes::TkoPictureFileTypes() {
  if (const auto Filter = CreateDefaultFilter()) *this = TkoPictureFileTypes(Filter->GetFileTypes());
}

TkoPictureFileTypes::TkoPictureFileTypes(std::string_view FileTypes) {
  std::string Rest(FileTypes);
  while (!Rest.empty()) {
    const std::string Pattern = GetToken(Rest, ";");
    // Only "*.ext": a pattern with more wildcards or no dot names no single extension.
    if (Pattern.size() < 3 || Pattern[0] != '*' || Pattern[1] != '.' ||
        Pattern.find_first_of("*?", 1) != std::string::npos)
      continue;
    std::string Extension = Pattern.substr(1);
    if (!Accepts(Extension)) Extensions_.push_back(std::move(Extension));
  }
}

bool TkoPictureFileTypes::Accepts(std::string_view FileName) const {
  const std::string_view Extension = ExtensionOf(FileName);
  if (Extension.size() < 2) return false;
  return std::any_of(Extensions_.begin(), Extensions_.end(),
                     [&](const std::string& Known) { return SameText(Known, Extension); });
}

std::vector<std::string> TkoPictureFileTypes::ListFolder(std::string_view Folder) const {
  std::vector<std::string> Files;
  // An empty name would list the working folder.
  if (Folder.empty()) return Files;
  std::error_code Error;
  std::filesystem::directory_iterator It(std::filesystem::path(Folder), Error);
  // Every full name is the same folder part followed by the file's own name, so the
  // names alone decide the order: comparing the long shared part for each of the
  // n log n comparisons would cost more than the rest of a big folder's listing.
  size_t FolderPart = 0;
  for (const std::filesystem::directory_iterator End; !Error && It != End; It.increment(Error)) {
    // Only regular files (or links to them): a pipe or a device named like a picture
    // would block or never end the read of its thumbnail.
    std::error_code TypeError;
    if (!It->is_regular_file(TypeError)) continue;
    const std::string& Path = It->path().native();
    const std::string_view Name = NameOf(Path);
    if (!Accepts(Name)) continue;
    FolderPart = Path.size() - Name.size();
    Files.push_back(Path);
  }
  std::sort(Files.begin(), Files.end(), [FolderPart](const std::string& A, const std::string& B) {
    const std::string_view X = std::string_view(A).substr(FolderPart), Y = std::string_view(B).substr(FolderPart);
    const TkoTextLess Less;
    return Less(X, Y) || (!Less(Y, X) && X < Y);
  });
  return Files;
}

}  // namespace ko
