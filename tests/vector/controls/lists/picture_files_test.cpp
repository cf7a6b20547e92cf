// SPDX-License-Identifier: MIT
// TkoPictureFileTypes: which names the picture list takes, and the picture files of a
// folder.
#include "vector/controls/lists/picture_files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/temp_folder.h"
#include "vector/host/codec/image_codec.h"

namespace ko {
namespace {

using Names = std::vector<std::string>;

TEST(TkoPictureFileTypes, TakesAFileByItsWholeExtensionWithoutRegardToCase) {
  const TkoPictureFileTypes Types(TkoImageCodec().GetFileTypes());
  struct Case {
    const char* FileName;
    bool Taken;
  };
  const Case Cases[] = {
      {"/p/a.jpg", true},
      {"/p/a.JPG", true},
      {"/p/a.jpeg", true},
      {"/p/A.JpEg", true},
      {"/p/a.ico", true},
      {"/p/scan.TIFF", true},
      {"/p/.jpg", true},             // a name that is only an extension
      {"/p/archive.tar.jpg", true},  // only the last extension counts
      {"/p/x.pngx", false},
      {"/p/a.jp", false},  // a piece of ".jpg" or ".jpeg"
      {"/p/a.pn", false},
      {"/p/jpg", false},  // no dot at all
      {"/p/photo.jpg.gz", false},
      {"/p/a.tar.gz", false},
      {"/p/a.", false},
      {"/p/a.txt", false},
      {"/p/pictures.jpg/notes", false},  // the dot of a folder is no extension
      {"", false},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.FileName);
    EXPECT_EQ(Types.Accepts(C.FileName), C.Taken);
  }
}

TEST(TkoPictureFileTypes, ReadsTheExtensionsOfAFileTypeMask) {
  EXPECT_EQ(TkoPictureFileTypes("*.bmp; *.JPG ;*.png;*.*;*.j?g;readme;*.Jpg;;").GetExtensions(),
            (Names{".bmp", ".JPG", ".png"}));
  EXPECT_TRUE(TkoPictureFileTypes("").GetExtensions().empty());
  EXPECT_FALSE(TkoPictureFileTypes("").Accepts("a.jpg"));
}

class TkoPictureFolder : public TkoTempFolder {
 protected:
  void Touch(const std::string& Name) { std::ofstream(Path(Name)) << "x"; }
};

TEST_F(TkoPictureFolder, ListsThePictureFilesOfAFolderByName) {
  // Three pictures, two text files and a folder named like a picture.
  for (const char* Name : {"b.png", "notes.txt", "A.jpg", "jpg", "c.TIF"}) Touch(Name);
  std::filesystem::create_directory(Path("sub.jpg"));
  std::filesystem::create_directory(Path("sub"));
  std::ofstream(Path("sub/d.jpg")) << "x";

  const TkoPictureFileTypes Types(TkoImageCodec().GetFileTypes());
  const Names Expected = {Path("A.jpg"), Path("b.png"), Path("c.TIF")};
  EXPECT_EQ(Types.ListFolder(Folder_), Expected);
  // A trailing separator changes nothing.
  EXPECT_EQ(Types.ListFolder(Folder_ + "/"), Expected);
}

// A pipe or a device named like a picture would block or never end the read of its
// thumbnail: only regular files, and links to them, are listed.
TEST_F(TkoPictureFolder, ListsOnlyRegularFilesAndLinksToThem) {
  Touch("b.png");
  ASSERT_EQ(mkfifo(Path("pipe.jpg").c_str(), 0600), 0);
  ASSERT_EQ(symlink("/dev/zero", Path("zero.png").c_str()), 0);
  ASSERT_EQ(symlink("loop.gif", Path("loop.gif").c_str()), 0);
  ASSERT_EQ(symlink("missing.png", Path("dangling.png").c_str()), 0);
  ASSERT_EQ(symlink("b.png", Path("a.png").c_str()), 0);
  const TkoPictureFileTypes Types(TkoImageCodec().GetFileTypes());
  EXPECT_EQ(Types.ListFolder(Folder_), (Names{Path("a.png"), Path("b.png")}));
}

TEST_F(TkoPictureFolder, AnEmptyOrMissingFolderListsNothing) {
  const TkoPictureFileTypes Types(TkoImageCodec().GetFileTypes());
  // The working folder holds pictures: an empty name must not list it.
  const std::filesystem::path Previous = std::filesystem::current_path();
  Touch("here.jpg");
  std::filesystem::current_path(Folder_);
  EXPECT_TRUE(Types.ListFolder("").empty());
  std::filesystem::current_path(Previous);
  EXPECT_TRUE(Types.ListFolder(Path("missing")).empty());
  EXPECT_TRUE(Types.ListFolder(Path("here.jpg")).empty());
}

}  // namespace
}  // namespace ko
