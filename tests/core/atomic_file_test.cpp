// SPDX-License-Identifier: MIT
#include "vector/core/base/atomic_file.h"

#include <dirent.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "tests/support/temp_folder.h"
#include "vector/core/base/errors.h"

namespace ko {
namespace {

using AtomicFile = TkoTempFolder;

TEST_F(AtomicFile, WritesTheExactBytesAndLeavesOnlyTheFile) {
  // The length is given explicitly because the literal holds a NUL byte; without it the string
  // would end at the first byte. The CR LF and 0xFF bytes must also come back unchanged.
  const std::string Bytes("a\0b\r\n\xFF", 6);
  WriteFileAtomically(Path("out.bin"), Bytes);

  EXPECT_EQ(ReadFileBytes(Path("out.bin")), Bytes);
  // Only the target is listed, so no temporary file is left beside it.
  EXPECT_EQ(Entries(), std::vector<std::string>{"out.bin"});
}

TEST_F(AtomicFile, ReplacesAnExistingFileAndKeepsItsPermissions) {
  WriteFileAtomically(Path("out.txt"), "old content");
  // The replacement must carry the mode that was set on the file it replaces.
  ASSERT_EQ(chmod(Path("out.txt").c_str(), 0640), 0);

  WriteFileAtomically(Path("out.txt"), "new");

  EXPECT_EQ(ReadFileBytes(Path("out.txt")), "new");
  struct stat Info;
  ASSERT_EQ(stat(Path("out.txt").c_str(), &Info), 0);
  // The 07777 mask keeps the permission, setuid, setgid and sticky bits and drops the file type
  // bits.
  EXPECT_EQ(Info.st_mode & 07777, 0640u);
  EXPECT_EQ(Entries(), std::vector<std::string>{"out.txt"});
}

TEST_F(AtomicFile, WritingIntoAMissingFolderNamesTheFileAndTheCause) {
  const std::string Target = Path("missing/out.txt");
  try {
    WriteFileAtomically(Target, "x");
    FAIL() << "no EFileError";
  } catch (const EFileError& E) {
    const std::string Message = E.what();
    EXPECT_NE(Message.find(Target), std::string::npos) << Message;
    EXPECT_EQ(E.GetCode(), TkoFileErrorCode::NotFound) << Message;
  }
  // A failed write creates nothing in the folder.
  EXPECT_TRUE(Entries().empty());
}

// Restores the file size limit and SIGXFSZ handling of the test process.
class FileSizeLimit {
 public:
  // Only the soft limit is lowered, and the hard limit stays as it was, so the destructor can
  // raise the limit back. SIGXFSZ is ignored so that exceeding the limit fails the write with
  // EFBIG instead of ending the test process.
  explicit FileSizeLimit(rlim_t Bytes) {
    getrlimit(RLIMIT_FSIZE, &Old_);
    OldHandler_ = signal(SIGXFSZ, SIG_IGN);
    rlimit Limit = Old_;
    Limit.rlim_cur = Bytes;
    setrlimit(RLIMIT_FSIZE, &Limit);
  }
  // The old limit and handler are put back.
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &Old_);
    signal(SIGXFSZ, OldHandler_);
  }
  // Copying is deleted so the old limit is restored exactly once.
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit Old_{};
  sighandler_t OldHandler_;
};

TEST_F(AtomicFile, AWriteThatFailsHalfwayLeavesTheOldFileUntouched) {
  WriteFileAtomically(Path("keep.txt"), "old content");
  try {
    // The kernel stops the write after 4 bytes (works as root too).
    FileSizeLimit Limit(4);
    WriteFileAtomically(Path("keep.txt"), "new content that does not fit");
    FAIL() << "no EFileError";
  } catch (const EFileError& E) {
    const std::string Message = E.what();
    EXPECT_NE(Message.find(Path("keep.txt")), std::string::npos) << Message;
    // "File too large" is the system message for EFBIG, so the error text carries the cause as
    // well as the path.
    EXPECT_NE(Message.find("File too large"), std::string::npos) << Message;
  }
  EXPECT_EQ(ReadFileBytes(Path("keep.txt")), "old content");
  EXPECT_EQ(Entries(), std::vector<std::string>{"keep.txt"});
}

TEST_F(AtomicFile, ReadingAMissingFileNamesIt) {
  try {
    ReadFileBytes(Path("absent.txt"));
    FAIL() << "no EFileError";
  } catch (const EFileError& E) {
    const std::string Message = E.what();
    EXPECT_NE(Message.find(Path("absent.txt")), std::string::npos) << Message;
    EXPECT_EQ(E.GetCode(), TkoFileErrorCode::NotFound) << Message;
  }
}

// Folder_ is the fixture's own folder, which exists but is not a regular file.
TEST_F(AtomicFile, ReadingAFolderFails) { EXPECT_THROW(ReadFileBytes(Folder_), EFileError); }

}  // namespace
}  // namespace ko
