// SPDX-License-Identifier: MIT
// The export window's file names without a window: the single save's extension, the
// batch's names from their rules, sanitised parts, numbering past taken names (folders
// too) and the save that never replaces a file.
#include "app/export_names.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "tests/support/temp_folder.h"
#include "vector/controls/library_startup.h"
#include "vector/core/objects/library_context.h"
#include "vector/core/values/bitmap.h"

namespace ko::app_test {
namespace {

using app::BatchTargetName;
using app::TBatchNamePart;
using app::TBatchNaming;

// Adds Touch to the temporary-folder fixture; Path joins a name to the test folder and Entries
// lists what that folder holds.
class ExportNames : public TkoTempFolder {
 protected:
  // The single byte "x" is what the save test reads back later to prove that a taken file was kept
  // as it was.
  void Touch(const std::string& Name) { std::ofstream(Path(Name)) << "x"; }
};

// Only the extension of the last path component is replaced, and the format is written in lower
// case. "/a.b/c" gets ".png" appended because its dot belongs to a folder. "c.d.gif" loses only
// ".gif". ".PNG" becomes ".png". JPEG gives ".jpeg" here, while the batch uses ".jpg" below.
TEST_F(ExportNames, SingleSaveReplacesTheExtensionOfTheFileNameOnly) {
  const struct {
    const char* Chosen;
    const char* Format;
    const char* Expected;
  } Cases[] = {
      {"/p/a.bmp", "JPEG", "/p/a.jpeg"},       {"/p/a", "PNG", "/p/a.png"},     {"/a.b/c", "PNG", "/a.b/c.png"},
      {"/a.b/c.d.gif", "BMP", "/a.b/c.d.bmp"}, {"/p/a.PNG", "PNG", "/p/a.png"},
  };
  // Streaming Case.Chosen names the failing case in the test output.
  for (const auto& Case : Cases) EXPECT_EQ(app::SingleSaveName(Case.Chosen, Case.Format), Case.Expected) << Case.Chosen;
}

TEST_F(ExportNames, PartsNameNeitherAnotherFolderNorAPlaceOutsideTheirOwn) {
  // Slashes, backslashes, both quotes and commas each become one hyphen.
  EXPECT_EQ(app::SanitizeFileName("a/b\\c\"d'e,f"), "a-b-c-d-e-f");
  // Built with an explicit length of 3 so the embedded NUL stays in the string; a plain char
  // pointer would end at it.
  EXPECT_EQ(app::SanitizeFileName(std::string("x\0y", 3)), "x-y");
  // "../up" gives "--up" and never a parent-folder step, yet dots inside a name survive, as the
  // next case shows.
  EXPECT_EQ(app::SanitizeFileName("../up"), "--up");
  EXPECT_EQ(app::SanitizeFileName("v1.2_ok"), "v1.2_ok");
  // Prefix and suffix are sanitised before they are joined to the source stem. "../../" becomes
  // "----", "/etc/x" becomes "-etc-x" and the stem "a" sits between them, so the target stays
  // directly inside Folder.
  TBatchNaming Naming;
  Naming.Folder = Path("out");
  Naming.Prefix = "../../";
  Naming.Suffix = "/etc/x";
  const std::filesystem::path Target = BatchTargetName(Naming, "/src/a.jpg", 0);
  EXPECT_EQ(Target.parent_path(), Path("out"));
  EXPECT_EQ(Target.filename(), "----a-etc-x.png");
}

// The default part is the source stem without its last extension ("a.b.jpg" gives "a.b"), and the
// default extension is ".png". The index 3 does not show up with this part.
TEST_F(ExportNames, NamesFollowTheRules) {
  TBatchNaming Naming;
  Naming.Folder = Path("out");
  Naming.Prefix = "t_";
  EXPECT_EQ(BatchTargetName(Naming, "/src/a.b.jpg", 3), Path("out/t_a.b.png"));
  Naming.Prefix = "";
  Naming.Suffix = "x";
  Naming.Part = TBatchNamePart::ImageIndex;
  // With ImageIndex the index takes the stem's place, so index 0 plus suffix "x" gives "0x.gif".
  Naming.Extension = app::BatchExtension("GIF");
  EXPECT_EQ(BatchTargetName(Naming, "/src/a.jpg", 0), Path("out/0x.gif"));
  EXPECT_EQ(BatchTargetName(Naming, "/src/b.jpg", 1), Path("out/1x.gif"));
  // No folder: the source's own.
  Naming.Folder = "";
  EXPECT_EQ(BatchTargetName(Naming, "/src/b.jpg", 1), "/src/1x.gif");
  // The batch writes ".jpg" for JPEG, unlike SingleSaveName's ".jpeg" above.
  EXPECT_EQ(app::BatchExtension("JPEG"), ".jpg");
  EXPECT_EQ(app::BatchExtension("BMP"), ".bmp");
  EXPECT_EQ(app::BatchExtension("PNG"), ".png");
  // Of these three extensions only ".png" counts as keeping transparency.
  EXPECT_TRUE(app::KeepsTransparency(".png"));
  EXPECT_FALSE(app::KeepsTransparency(".jpg"));
  EXPECT_FALSE(app::KeepsTransparency(".gif"));
}

TEST_F(ExportNames, DatesAreTheSourcesModificationTimeInTheChosenForm) {
  // UTC is set so that FormatFileDate's local time cannot move the date across midnight. The
  // setting stays in force for the rest of the process.
  setenv("TZ", "UTC", 1);
  tzset();
  const std::time_t May31 = 1275264000 + 12 * 3600;  // 2010-05-31 12:00 UTC
  EXPECT_EQ(app::FormatFileDate(May31, "YYYY-MM-DD"), "2010-05-31");
  // "MMMM" gives the month's full name and "YY" the year's last two digits.
  EXPECT_EQ(app::FormatFileDate(May31, "DD MMMM YY"), "31 May 10");
  Touch("a.jpg");
  // Sets both the access and the modification time, so the Date part reads May31 from the file.
  const struct timespec Times[2] = {{May31, 0}, {May31, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, Path("a.jpg").c_str(), Times, 0), 0);
  TBatchNaming Naming;
  // Path("") is the test folder itself, so the target lands beside the source.
  Naming.Folder = Path("");
  Naming.Part = TBatchNamePart::Date;
  EXPECT_EQ(BatchTargetName(Naming, Path("a.jpg"), 0), Path("2010-05-31.png"));
  // A missing source has no modification time, so a Date name throws instead of yielding a name.
  EXPECT_THROW(BatchTargetName(Naming, Path("missing.jpg"), 0), std::runtime_error);
}

// A free name comes back unchanged. A taken one gets "-N" before its extension, with N counting up
// from 1. A folder and a symlink to nowhere both count as taken, and the dangling link is missed
// by any check that follows links.
TEST_F(ExportNames, TakenNamesAreNumberedAndAFolderCountsAsTaken) {
  EXPECT_EQ(app::FreeTargetName(Path("a.png")), Path("a.png"));
  Touch("a.png");
  EXPECT_EQ(app::FreeTargetName(Path("a.png")), Path("a-1.png"));
  std::filesystem::create_directory(Path("a-1.png"));
  EXPECT_EQ(app::FreeTargetName(Path("a.png")), Path("a-2.png"));
  std::filesystem::create_symlink(Path("nowhere"), Path("a-2.png"));
  EXPECT_EQ(app::FreeTargetName(Path("a.png")), Path("a-3.png"));
}

// TkoBitmap saving and loading in these tests runs between StartVectorLibrary and
// FinalizeVectorLibrary. TearDown undoes SetUp in reverse order.
class ExportSave : public ExportNames {
 protected:
  void SetUp() override {
    ExportNames::SetUp();
    StartVectorLibrary();
  }
  void TearDown() override {
    FinalizeVectorLibrary();
    ExportNames::TearDown();
  }
};

TEST_F(ExportSave, NeverReplacesAFileAndLeavesNothingHalfWritten) {
  TkoBitmap Picture(4, 3);
  Picture.Clear(0xFF336699u);
  Touch("a.png");
  std::filesystem::create_directory(Path("a-1.png"));
  // a.png and a-1.png are taken, the second by a folder, so the picture is written as a-2.png.
  EXPECT_EQ(app::SaveUnderFreeName(Picture, Path("a.png")), Path("a-2.png"));
  TkoBitmap Read;
  ASSERT_TRUE(Read.LoadFromFile(Path("a-2.png")));
  EXPECT_EQ(Read.GetWidth(), 4);
  // Checks pixel (1,1) of the read-back picture against the clear colour.
  EXPECT_EQ(Read.GetScanline(1)[1], 0xFF336699u);
  std::string Kept;
  std::getline(std::ifstream(Path("a.png")), Kept);
  // a.png still holds the "x" Touch wrote, so it was not replaced.
  EXPECT_EQ(Kept, "x");
  // A destination under a regular file cannot be written: an error, and nothing left.
  EXPECT_THROW(app::SaveUnderFreeName(Picture, Path("a.png/b.png")), std::runtime_error);
  // After the failed save, the sorted listing shows exactly the three earlier entries and no
  // leftover partial file.
  std::vector<std::string> Left = Entries();
  std::sort(Left.begin(), Left.end());
  const std::vector<std::string> Expected{"a-1.png", "a-2.png", "a.png"};
  EXPECT_EQ(Left, Expected);
}

TEST_F(ExportSave, ANameAsLongAsTheFolderAllowsIsWrittenAndALongerOneSaysWhy) {
  TkoBitmap Picture(4, 3);
  Picture.Clear(0xFF336699u);
  // pathconf with _PC_NAME_MAX gives the longest name, in bytes, that this folder accepts. Name
  // fills it exactly, ".png" included; for example 255 gives 251 "n"s plus ".png".
  const auto Longest = static_cast<size_t>(pathconf(Folder_.c_str(), _PC_NAME_MAX));
  const std::string Name = std::string(Longest - 4, 'n') + ".png";
  EXPECT_EQ(app::SaveUnderFreeName(Picture, Path(Name)), Path(Name));
  // Its first numbered name is two bytes too long: the system's reason, nothing left.
  try {
    // The name is now taken, and its first numbered form adds "-1", two bytes past the limit, so
    // the save has to fail with ENAMETOOLONG.
    app::SaveUnderFreeName(Picture, Path(Name));
    FAIL() << "no error";
  } catch (const app::EPictureSaveError& E) {
    EXPECT_EQ(E.GetErrno(), ENAMETOOLONG);
    EXPECT_EQ(E.GetReason(), std::generic_category().message(ENAMETOOLONG));
    EXPECT_FALSE(E.IsFolderCause()) << "a shorter name may still be written there";
  }
  // Only the first save is left in the folder.
  EXPECT_EQ(Entries(), std::vector<std::string>{Name});
}

}  // namespace
}  // namespace ko::app_test
