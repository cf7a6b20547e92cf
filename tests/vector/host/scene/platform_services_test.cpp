// SPDX-License-Identifier: MIT
// The services seam: filters of file dialogs, the name a save dialog's answer is written
// under and the one question before it is replaced, and the fake that tests install.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "tests/support/fake_platform_services.h"
#include "tests/support/temp_folder.h"
#include "vector/core/base/unicode.h"

namespace ko {
namespace {

// ParseDialogFilter reads alternating name and pattern fields split on '|'. A name with no pattern
// after it yields no pair, and a pair with an empty pattern is dropped, so "Empty||Pictures|*.png"
// keeps only the Pictures entry.
TEST(DialogFilterTest, SplitsNamesAndPatterns) {
  using TPairs = std::vector<std::pair<std::string, std::string>>;
  EXPECT_EQ(ParseDialogFilter("Morvell|*.mrvl"), (TPairs{{"Morvell", "*.mrvl"}}));
  EXPECT_EQ(ParseDialogFilter("Mirrox Files|*.mirrox;*.mu|All|*"),
            (TPairs{{"Mirrox Files", "*.mirrox;*.mu"}, {"All", "*"}}));
  EXPECT_EQ(ParseDialogFilter(""), TPairs{});
  EXPECT_EQ(ParseDialogFilter("Name only"), TPairs{});
  EXPECT_EQ(ParseDialogFilter("Empty||Pictures|*.png"), (TPairs{{"Pictures", "*.png"}}));
}

TEST(SaveDialogTargetTest, AddsTheDefaultExtensionOnlyWhenTheFileNameHasNone) {
  // Only the last path component decides whether there is an extension: the dot in "my.folder"
  // does not count, a leading dot as in ".hidden" is not an extension, and "look." ends as
  // "look.mrvl", not "look..mrvl".
  const std::pair<const char*, const char*> Names[] = {
      {"/tmp/look", "/tmp/look.mrvl"},
      {"/tmp/look.mrvl", "/tmp/look.mrvl"},
      {"/tmp/look.txt", "/tmp/look.txt"},
      {"/tmp/my.folder/look", "/tmp/my.folder/look.mrvl"},
      {"/tmp/.hidden", "/tmp/.hidden.mrvl"},
      {"/tmp/look.", "/tmp/look.mrvl"},
      {"look", "look.mrvl"},
  };
  TkoFileDialogOptions Options;
  Options.DefaultExt = "mrvl";
  for (const auto& [Chosen, Saved] : Names) EXPECT_EQ(SaveDialogTarget(Options, Chosen), Saved) << Chosen;
  // With no DefaultExt the chosen name comes back unchanged.
  EXPECT_EQ(SaveDialogTarget({}, "/tmp/look"), "/tmp/look");
  // A TargetName callback decides the name even when it already has an extension: "look.bmp"
  // becomes "look.bmp.png".
  Options.TargetName = [](const std::string& Chosen) { return Chosen + ".png"; };
  EXPECT_EQ(SaveDialogTarget(Options, "/tmp/look.bmp"), "/tmp/look.bmp.png");
}

// The question before a file is replaced is asked once, about the name that will be
// written; "no" goes back to the chooser, where the user left it.
class SaveDialogTest : public TkoTempFolder {
 protected:
  TkoFakePlatformServices Services;
  TkoFileDialogOptions Options = [] {
    TkoFileDialogOptions Made;
    Made.DefaultExt = "mrvl";
    return Made;
  }();
  std::string File;
};

TEST_F(SaveDialogTest, AsksOnceAboutTheNameReallyWritten) {
  std::ofstream(Path("keep.mrvl")) << "kept";
  // "fifo" exists without extension, but the name written is fifo.mrvl, which does not exist, so
  // no question is asked; "keep" is asked about because keep.mrvl exists.
  std::ofstream(Path("fifo")) << "a file without extension";
  struct TCase {
    const char* Typed;
    const char* Written;
    bool Asked;
  } const Cases[] = {
      {"keep", "keep.mrvl", true},
      {"keep.mrvl", "keep.mrvl", true},
      {"fifo", "fifo.mrvl", false},
      {"new", "new.mrvl", false},
  };
  // Answering yes accepts each replacement, so every case finishes on the chooser's first pass.
  Services.MessageAnswer = mrYes;
  for (const TCase& Case : Cases) {
    Services.Messages.clear();
    Services.SaveFile = Path(Case.Typed);
    ASSERT_TRUE(Services.SaveDialog(Options, File)) << Case.Typed;
    EXPECT_EQ(File, Path(Case.Written));
    // The question names the full path that will be written, converted to UTF-16.
    const std::vector<std::u16string> Asked{Utf8ToWide(std::string(Case.Written)) +
                                            u" already exists. Do you want to replace it?"};
    EXPECT_EQ(Services.Messages, Case.Asked ? Asked : std::vector<std::u16string>{}) << Case.Typed;
  }
}

TEST_F(SaveDialogTest, NoGoesBackToTheChooserWithTheNameTyped) {
  std::ofstream(Path("keep.mrvl")) << "kept";
  Services.MessageAnswer = mrNo;
  Services.SaveFile = Path("keep");
  // Cancelled the second time.
  EXPECT_FALSE(Services.SaveDialog(Options, File));
  // The second chooser reopens in the folder of the typed name, prefilled with the name as typed,
  // without the added extension.
  ASSERT_EQ(Services.FileDialogs.size(), 2u);
  EXPECT_EQ(Services.FileDialogs[1].InitialDir, std::filesystem::path(Path("keep")).parent_path().string());
  EXPECT_EQ(Services.FileDialogs[1].FileName, "keep");
  // Another name the second time.
  Services.SaveFileAfterNo = Path("other");
  ASSERT_TRUE(Services.SaveDialog(Options, File));
  // The new name still gets the default extension.
  EXPECT_EQ(File, Path("other.mrvl"));
}

// Constructing the fake makes it the global services object, and destroying it at the end of the
// scope resets the global to null.
TEST(FakePlatformServicesTest, InstallsItselfWhileItLives) {
  {
    TkoFakePlatformServices Services;
    ASSERT_EQ(GetPlatformServices(), &Services);
    GetPlatformServices()->SetClipboardText(u"x");
    EXPECT_EQ(Services.ClipboardText, u"x");
    std::vector<std::string> Files;
    TkoFileDialogOptions Options;
    Options.Title = "Add";
    Options.Filter = "Pictures|*.png";
    Options.MultiSelect = true;
    // The fake records each file dialog's options, so MultiSelect can be checked even though the
    // call returns false.
    EXPECT_FALSE(GetPlatformServices()->OpenDialog(Options, Files));
    ASSERT_EQ(Services.FileDialogs.size(), 1u);
    EXPECT_TRUE(Services.FileDialogs[0].MultiSelect);
  }
  EXPECT_EQ(GetPlatformServices(), nullptr);
}

}  // namespace
}  // namespace ko
