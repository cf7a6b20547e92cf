// SPDX-License-Identifier: MIT
// zentaro_comment_pictures: draws the pictures offered for image comments and writes them
// as PNG files into a folder, made when missing (the build's "imgs" beside the program).
//   zentaro_comment_pictures FOLDER
// Each file is saved atomically (the codec's SaveToFile), so an interrupted run leaves no
// half-written picture. Exits non-zero with a message on any error.
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>
#include <system_error>

#include "app/app_art.h"
#include "vector/controls/library_startup.h"
#include "vector/core/values/bitmap.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: zentaro_comment_pictures FOLDER\n");
    return 2;
  }
  const std::filesystem::path Folder = argv[1];
  try {
    ko::StartVectorLibrary();
    std::filesystem::create_directories(Folder);
    for (std::size_t I = 0; I < ko::app::CommentPictureCount; ++I) {
      const std::filesystem::path File = Folder / std::string(ko::app::CommentPictureFileName(I));
      if (!ko::app::DrawCommentPicture(I)->SaveToFile(File.string())) {
        std::fprintf(stderr, "zentaro_comment_pictures: cannot write %s\n", File.string().c_str());
        return 1;
      }
    }
    ko::StopVectorLibrary();
  } catch (const std::exception& E) {
    std::fprintf(stderr, "zentaro_comment_pictures: %s\n", E.what());
    return 1;
  }
  return 0;
}
