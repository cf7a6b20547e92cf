// SPDX-License-Identifier: MIT
// The thumbnail tool run as a process, as a script or the benchmark runs it.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>

#include "tests/vector/host/codec/picture_bytes.h"
#include "tests/support/temp_folder.h"
#include "vector/core/values/bitmap.h"
#include "vector/host/codec/image_codec.h"

namespace ko {
namespace {

class ThumbnailTool : public TkoTempFolder {
 protected:
  void SetUp() override {
    TkoTempFolder::SetUp();
    // An ASSERT in SetUp stops the test before its body runs, so a tool that was never built gives
    // one clear failure rather than a failed run per case.
    ASSERT_TRUE(std::filesystem::exists(Tool)) << Tool << " is missing: build the thumbnail target";
  }

  // Runs the tool with the arguments (each quoted); its exit code, stderr in Errors.
  int Run(const std::vector<std::string>& Arguments) {
    // The whole line goes through the shell. Single quotes keep spaces, the escape byte of the
    // "12\x1B[2J" case and the 100000-byte argument as literal words.
    std::string Command = "'" + Tool + "'";
    for (const std::string& A : Arguments) Command += " '" + A + "'";
    // Stderr goes to a file in the temporary folder. It is read and then removed, so after a run
    // the folder holds only what the tool itself wrote.
    Command += " 2>'" + Path("stderr.txt") + "'";
    // std::system returns a wait status, not the exit code. WIFEXITED is false when a signal ended
    // the tool, and Run then returns -1.
    const int Status = std::system(Command.c_str());
    Errors = test::ReadFileBytes(Path("stderr.txt"));
    std::filesystem::remove(Path("stderr.txt"));
    return WIFEXITED(Status) ? WEXITSTATUS(Status) : -1;
  }

  // Writes a solid-colour picture in the format chosen by the extension of Name, and returns its
  // full path.
  std::string Picture(std::int32_t Width, std::int32_t Height, const std::string& Name) {
    TkoBitmap Bitmap(Width, Height);
    Bitmap.Clear(0xFF336699);
    TkoImageCodec Codec;
    EXPECT_TRUE(Codec.SaveToFile(Path(Name), Bitmap, {}));
    return Path(Name);
  }

  const std::string Tool = ZENTARO_BINARY_DIR "/tools/thumbnail/thumbnail";
  std::string Errors;
};

// MAXSIZE 100 bounds the longer side: 300 x 200 scales by 100 / 300, giving 100 x 67.
TEST_F(ThumbnailTool, FitsThePictureIntoTheSquareInTheFormatOfTheExtension) {
  const std::string In = Picture(300, 200, "in.png");
  ASSERT_EQ(Run({In, Path("out.jpg"), "100"}), 0) << Errors;
  EXPECT_EQ(Errors, "");
  TkoImageCodec Codec;
  // 200 / 3 = 66.7, rounded by the fit.
  EXPECT_EQ(Codec.GetImageSize(Path("out.jpg")), (TkoPoint{100, 67}));
  // Every JPEG file starts with the bytes FF D8 FF, so the extension chose the format even though
  // the input was PNG.
  EXPECT_EQ(test::ReadFileBytes(Path("out.jpg")).substr(0, 3), "\xFF\xD8\xFF");
}

// A 30 x 20 picture under MAXSIZE 400 keeps its size.
TEST_F(ThumbnailTool, NeverEnlarges) {
  const std::string In = Picture(30, 20, "in.png");
  ASSERT_EQ(Run({In, Path("out.png"), "400"}), 0) << Errors;
  TkoImageCodec Codec;
  EXPECT_EQ(Codec.GetImageSize(Path("out.png")), (TkoPoint{30, 20}));
}

TEST_F(ThumbnailTool, FailsWithAMessageAndWritesNothing) {
  const std::string In = Picture(30, 20, "in.png");
  const std::string Broken = test::PictureData("malformed") / "png_truncated.png";
  struct Case {
    std::vector<std::string> Arguments;
    int Exit;
    std::string Errors;
  };
  // In these cases, exit 1 follows a failure to read or write a file, and exit 2 follows bad
  // arguments.
  const Case Cases[] = {
      {{Path("missing.png"), Path("out.png"), "10"},
       1,
       "thumbnail: Cannot open file \"" + Path("missing.png") + "\": "},
      {{Broken, Path("out.png"), "10"}, 1, "thumbnail: " + Broken + ": PNG: "},
      {{In, Path("out.jpe"), "10"},
       1,
       "thumbnail: " + Path("out.jpe") + ": no picture format is written for this extension\n"},
      {{In, Path("no/such/folder.png"), "10"}, 1, ""},  // message checked below
      {{In, Path("out.png"), "0"}, 2, "thumbnail: MAXSIZE must be a whole number above 0, not \"0\"\n"},
      {{In, Path("out.png"), "12px"}, 2, "thumbnail: MAXSIZE must be a whole number above 0, not \"12px\"\n"},
      {{In, Path("out.png"), "99999999999"},
       2,
       "thumbnail: MAXSIZE \"99999999999\" is too large; the most is 2147483647\n"},
      {{In, Path("out.png"), std::string(100000, '7')},
       2,
       "thumbnail: MAXSIZE \"7777777777777777777777777777777777777777\"... (100000 bytes) is too large; the most is "
       "2147483647\n"},
      {{In, Path("out.png"), "12\x1B[2J"},
       2,
       "thumbnail: MAXSIZE must be a whole number above 0, not \"12\\x1B[2J\"\n"},
      {{In, Path("out.png")}, 2, "usage: thumbnail IN OUT MAXSIZE\n"},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Arguments[1]);
    EXPECT_EQ(Run(C.Arguments), C.Exit);
    // A message without its line end is a prefix: the words after it are the system's or
    // the image library's, not compared.
    if (!C.Errors.empty() && C.Errors.back() == '\n')
      EXPECT_EQ(Errors, C.Errors);
    else if (!C.Errors.empty())
      EXPECT_EQ(Errors.substr(0, C.Errors.size()), C.Errors) << Errors;
    else
      EXPECT_NE(Errors.find("Cannot create file"), std::string::npos) << Errors;
    // Whatever the failure, no output file and no stderr.txt remain beside the input.
    EXPECT_EQ(Entries(), std::vector<std::string>{"in.png"});
  }
}

}  // namespace
}  // namespace ko
