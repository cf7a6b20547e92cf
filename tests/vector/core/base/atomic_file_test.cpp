// SPDX-License-Identifier: MIT
#include "vector/core/base/atomic_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/temp_folder.h"
#include "vector/core/base/errors.h"

namespace ko {
namespace {

using AtomicFile = TkoTempFolder;

TEST_F(AtomicFile, WritesTheExactBytesAndLeavesOnlyTheFile) {
  const std::string Bytes("a\0b\r\n\xFF", 6);
  WriteFileAtomically(Path("out.bin"), Bytes);

  EXPECT_EQ(ReadFileBytes(Path("out.bin")), Bytes);
  EXPECT_EQ(Entries(), std::vector<std::string>{"out.bin"});
}

TEST_F(AtomicFile, ReplacesAnExistingFileAndKeepsItsPermissions) {
  WriteFileAtomically(Path("out.txt"), "old content");
  ASSERT_EQ(chmod(Path("out.txt").c_str(), 0640), 0);

  WriteFileAtomically(Path("out.txt"), "new");

  EXPECT_EQ(ReadFileBytes(Path("out.txt")), "new");
  struct stat Info;
  ASSERT_EQ(stat(Path("out.txt").c_str(), &Info), 0);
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
  EXPECT_TRUE(Entries().empty());
}

// Restores the file size limit and SIGXFSZ handling of the test process.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t Bytes) {
    getrlimit(RLIMIT_FSIZE, &Old_);
    OldHandler_ = signal(SIGXFSZ, SIG_IGN);
    rlimit Limit = Old_;
    Limit.rlim_cur = Bytes;
    setrlimit(RLIMIT_FSIZE, &Limit);
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &Old_);
    signal(SIGXFSZ, OldHandler_);
  }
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
    EXPECT_NE(Message.find("File too large"), std::string::npos) << Message;
  }
  EXPECT_EQ(ReadFileBytes(Path("keep.txt")), "old content");
  EXPECT_EQ(Entries(), std::vector<std::string>{"keep.txt"});
}

// A new file under the first free name of a numbered series: nothing replaced, nothing
// left behind, and names as long as the folder allows.
TEST_F(AtomicFile, ANewFileTakesTheFirstFreeNameWhateverItsLength) {
  const auto Longest = static_cast<size_t>(pathconf(Folder_.c_str(), _PC_NAME_MAX));
  ASSERT_GT(Longest, 20u);
  const std::string Long(Longest - 1, 'n');
  const auto Series = [this](std::string Base) {
    return [this, Base](std::int32_t Number) { return Path(Base + (Number == 0 ? "" : std::to_string(Number))); };
  };
  WriteFileAtomically(Path("a"), "taken");
  ASSERT_EQ(mkdir(Path("a1").c_str(), 0755), 0);
  ASSERT_EQ(symlink("nowhere", Path("a2").c_str()), 0);
  struct Case {
    const char* Name;
    std::function<std::string(std::int32_t)> NameFor;
    std::string Expected;
    int Error;
  };
  const Case Cases[] = {
      {"past a file, a folder and a dangling link", Series("a"), Path("a3"), 0},
      {"a free name as long as a name may be", Series(Long + "x"), Path(Long + "x"), 0},
      {"numbered past that length", Series(Long + "x"), "", ENAMETOOLONG},
      {"into a missing folder", Series("missing/b"), "", ENOENT},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    const TkoNewFile Written = WriteNewFile("new", C.NameFor);
    EXPECT_EQ(Written.Name, C.Expected);
    EXPECT_EQ(Written.Error, C.Error);
    if (C.Error == 0) {
      EXPECT_EQ(ReadFileBytes(C.Expected), "new");
    }
  }
  EXPECT_EQ(ReadFileBytes(Path("a")), "taken");
  std::vector<std::string> Left = Entries();
  std::sort(Left.begin(), Left.end());
  EXPECT_EQ(Left, (std::vector<std::string>{"a", "a1", "a2", "a3", Long + "x"})) << "no temporary file left";
}

TEST_F(AtomicFile, TheTryingWriteAnswersTheSystemsReason) {
  EXPECT_EQ(TryWriteFileAtomically(Path("out.txt"), "x"), 0);
  EXPECT_EQ(TryWriteFileAtomically(Path("missing/out.txt"), "x"), ENOENT);
  EXPECT_EQ(TryWriteFileAtomically(Folder_, "x"), EISDIR);
  EXPECT_EQ(Entries(), std::vector<std::string>{"out.txt"});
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

TEST_F(AtomicFile, ReadingAFolderFails) { EXPECT_THROW(ReadFileBytes(Folder_), EFileError); }

// Names that are no regular file are refused at once with their own reason: a pipe
// without a writer would block the open for good, a device would be read without end.
TEST_F(AtomicFile, ReadingOpensOnlyRegularFilesAndSaysWhyNot) {
  ASSERT_EQ(mkfifo(Path("pipe.png").c_str(), 0600), 0);
  ASSERT_EQ(symlink("/dev/zero", Path("zero.png").c_str()), 0);
  ASSERT_EQ(symlink("loop.png", Path("loop.png").c_str()), 0);
  WriteFileAtomically(Path("real.png"), "real");
  ASSERT_EQ(symlink("real.png", Path("link.png").c_str()), 0);
  struct Case {
    std::string Name;
    TkoFileErrorCode Code;
    const char* Reason;
  };
  const Case Cases[] = {
      {Path("pipe.png"), TkoFileErrorCode::NotRegular, "a pipe, not a regular file"},
      {Path("zero.png"), TkoFileErrorCode::NotRegular, "a character device, not a regular file"},
      {Path("loop.png"), TkoFileErrorCode::Other, "Too many levels of symbolic links"},
      {Path("absent.png"), TkoFileErrorCode::NotFound, "No such file or directory"},
      {Folder_, TkoFileErrorCode::IsFolder, "Is a directory"},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    try {
      ReadFileBytes(C.Name);
      ADD_FAILURE() << "no EFileError";
    } catch (const EFileError& E) {
      EXPECT_EQ(E.GetCode(), C.Code) << E.what();
      EXPECT_NE(std::string(E.what()).find(C.Reason), std::string::npos) << E.what();
    }
  }
  EXPECT_EQ(ReadFileBytes(Path("link.png")), "real") << "a link to a regular file reads";
}

TEST_F(AtomicFile, ReadingRefusesMoreThanItsBoundWithAClearError) {
  WriteFileAtomically(Path("big.bin"), std::string(5000, 'x'));
  EXPECT_EQ(ReadFileBytes(Path("big.bin"), 5000).size(), 5000u);
  // A regular file, told by its size before it is read.
  try {
    ReadFileBytes(Path("big.bin"), 4096);
    ADD_FAILURE() << "no EFileError";
  } catch (const EFileError& E) {
    EXPECT_EQ(E.GetCode(), TkoFileErrorCode::TooLarge) << E.what();
    EXPECT_NE(std::string(E.what()).find("is larger than 4096 bytes"), std::string::npos) << E.what();
  }
  std::istringstream Stream(std::string(5000, 'y'));
  try {
    ReadStreamBytes(Stream, 4096);
    ADD_FAILURE() << "no EFileError";
  } catch (const EFileError& E) {
    EXPECT_EQ(E.GetCode(), TkoFileErrorCode::TooLarge) << E.what();
  }
  std::istringstream Fits(std::string(4096, 'y'));
  EXPECT_EQ(ReadStreamBytes(Fits, 4096).size(), 4096u);
}

std::string LinkTarget(const std::string& Link) {
  char Buffer[4096];
  const ssize_t Length = readlink(Link.c_str(), Buffer, sizeof(Buffer));
  return Length < 0 ? std::string() : std::string(Buffer, static_cast<size_t>(Length));
}

TEST_F(AtomicFile, SavingThroughASymbolicLinkReplacesItsTargetAndKeepsTheLink) {
  ASSERT_EQ(mkdir(Path("real").c_str(), 0755), 0);
  WriteFileAtomically(Path("real/file.txt"), "old");
  ASSERT_EQ(symlink("real/file.txt", Path("link.txt").c_str()), 0);  // relative, as users make them
  ASSERT_EQ(symlink("link.txt", Path("link2.txt").c_str()), 0);      // a link to a link
  ASSERT_EQ(symlink("real/new.txt", Path("dangling.txt").c_str()), 0);

  WriteFileAtomically(Path("link2.txt"), "new");
  WriteFileAtomically(Path("dangling.txt"), "made");

  EXPECT_EQ(LinkTarget(Path("link.txt")), "real/file.txt");
  EXPECT_EQ(LinkTarget(Path("link2.txt")), "link.txt");
  EXPECT_EQ(LinkTarget(Path("dangling.txt")), "real/new.txt");
  EXPECT_EQ(ReadFileBytes(Path("real/file.txt")), "new");
  EXPECT_EQ(ReadFileBytes(Path("real/new.txt")), "made");
  std::vector<std::string> Names = Entries();
  std::sort(Names.begin(), Names.end());
  EXPECT_EQ(Names, (std::vector<std::string>{"dangling.txt", "link.txt", "link2.txt", "real"}));

  ASSERT_EQ(symlink("loop.txt", Path("loop.txt").c_str()), 0);
  EXPECT_THROW(WriteFileAtomically(Path("loop.txt"), "x"), EFileError);
}

// A pipe, a device or a folder cannot be replaced by a rename: written in place, a pipe
// without a reader would hang the save for good. Each is refused at once with its reason,
// and stays as it was.
TEST_F(AtomicFile, WhatIsNoRegularFileIsRefusedAtOnce) {
  ASSERT_EQ(mkfifo(Path("pipe").c_str(), 0600), 0);
  ASSERT_EQ(symlink("/dev/null", Path("null").c_str()), 0);  // a device reached through a link
  ASSERT_EQ(mkdir(Path("folder").c_str(), 0700), 0);
  struct TCase {
    std::string Name;
    TkoFileErrorCode Code;
    const char* Reason;
  };
  for (const TCase& C : {TCase{"pipe", TkoFileErrorCode::NotRegular, "a pipe, not a regular file"},
                         TCase{"null", TkoFileErrorCode::NotRegular, "a character device, not a regular file"},
                         TCase{"folder", TkoFileErrorCode::IsFolder, "it is a folder"}}) {
    SCOPED_TRACE(C.Name);
    try {
      WriteFileAtomically(Path(C.Name), "never written");
      ADD_FAILURE() << "written";
    } catch (const EFileError& E) {
      EXPECT_EQ(E.GetCode(), C.Code) << E.what();
      EXPECT_NE(std::string(E.what()).find(Path(C.Name)), std::string::npos) << E.what();
      EXPECT_NE(std::string(E.what()).find(C.Reason), std::string::npos) << E.what();
    }
  }
  struct stat Info;
  ASSERT_EQ(lstat(Path("pipe").c_str(), &Info), 0);
  EXPECT_TRUE(S_ISFIFO(Info.st_mode));
  EXPECT_EQ(LinkTarget(Path("null")), "/dev/null");
  std::vector<std::string> Names = Entries();
  std::sort(Names.begin(), Names.end());
  EXPECT_EQ(Names, (std::vector<std::string>{"folder", "null", "pipe"})) << "no temporary file is left";
}

// A name that stands for an open descriptor of this process is written through it, as
// it was opened: appended to, or at its offset. The file behind it is not replaced.
class AtomicFileDescriptor : public TkoTempFolder {
 protected:
  // Opens the folder's file "log" holding Content, for writing with Flags.
  int OpenLog(const std::string& Content, int Flags) {
    WriteFileAtomically(Path("log"), Content);
    const int Fd = open(Path("log").c_str(), Flags | O_CLOEXEC);
    EXPECT_GE(Fd, 0);
    return Fd;
  }
  ino_t LogInode() const {
    struct stat Info;
    return stat(Path("log").c_str(), &Info) == 0 ? Info.st_ino : 0;
  }
};

TEST_F(AtomicFileDescriptor, IsWrittenThroughHoweverItIsNamed) {
  const int Fd = OpenLog("before\n", O_WRONLY | O_APPEND);
  const std::string Number = std::to_string(Fd);
  ASSERT_EQ(symlink(("/dev/fd/" + Number).c_str(), Path("link").c_str()), 0);
  ASSERT_EQ(symlink("/proc/self/fd", Path("fds").c_str()), 0);
  const ino_t Inode = LogInode();
  std::string Expected = "before\n";
  for (const std::string& Name :
       {"/dev/fd/" + Number, "/proc/self/fd/" + Number, "/proc/" + std::to_string(getpid()) + "/fd/" + Number,
        "/proc/thread-self/fd/" + Number, Path("link"), Path("fds/" + Number), "/dev/fd/../fd/" + Number}) {
    SCOPED_TRACE(Name);
    WriteFileAtomically(Name, Name + "\n");
    Expected += Name + "\n";
    EXPECT_EQ(ReadFileBytes(Path("log")), Expected);
    EXPECT_EQ(LogInode(), Inode) << "the file was replaced";
  }
  close(Fd);
  std::vector<std::string> Names = Entries();
  std::sort(Names.begin(), Names.end());
  EXPECT_EQ(Names, (std::vector<std::string>{"fds", "link", "log"})) << "no temporary file is left";
}

TEST_F(AtomicFileDescriptor, OpenedWithoutAppendIsWrittenAtItsOffset) {
  const int Fd = OpenLog("0123456789", O_RDWR);
  ASSERT_EQ(lseek(Fd, 4, SEEK_SET), 4);
  WriteFileAtomically("/dev/fd/" + std::to_string(Fd), "ab");
  EXPECT_EQ(lseek(Fd, 0, SEEK_CUR), 6);
  close(Fd);
  EXPECT_EQ(ReadFileBytes(Path("log")), "0123ab6789");
}

// What cannot be written through as it was opened is refused with its reason, and the
// file behind it stays as it was.
TEST_F(AtomicFileDescriptor, ThatCannotBeWrittenThroughIsRefused) {
  const int ReadOnly = OpenLog("kept", O_RDONLY);
  const int Writable = open(Path("log").c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
  ASSERT_GE(Writable, 0);
  int Ready[2];
  ASSERT_EQ(pipe(Ready), 0);
  const pid_t Other = fork();  // another process with the file open for writing
  ASSERT_GE(Other, 0);
  if (Other == 0) {
    if (write(Ready[1], "x", 1) != 1) _exit(1);
    pause();
    _exit(0);
  }
  char Byte;
  ASSERT_EQ(read(Ready[0], &Byte, 1), 1);
  const int Closed = dup(Writable);
  close(Closed);
  const ino_t Inode = LogInode();
  const struct {
    std::string Name;
    int Errno;
  } Cases[] = {{"/dev/fd/" + std::to_string(ReadOnly), EBADF},
               {"/proc/self/fd/" + std::to_string(Closed), EBADF},
               {"/proc/" + std::to_string(Other) + "/fd/" + std::to_string(Writable), EPERM}};
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    EXPECT_EQ(TryWriteFileAtomically(C.Name, "never written"), C.Errno);
    try {
      WriteFileAtomically(C.Name, "never written");
      ADD_FAILURE() << "written";
    } catch (const EFileError& E) {
      EXPECT_NE(std::string(E.what()).find(C.Name), std::string::npos) << E.what();
    }
  }
  kill(Other, SIGKILL);
  int Status = 0;
  waitpid(Other, &Status, 0);
  close(Ready[0]);
  close(Ready[1]);
  close(Writable);
  close(ReadOnly);
  EXPECT_EQ(ReadFileBytes(Path("log")), "kept");
  EXPECT_EQ(LogInode(), Inode);
  EXPECT_EQ(Entries(), std::vector<std::string>{"log"});
}

// A save killed where no signal can be held back (SIGKILL) leaves its hidden temporary file;
// the next save of the same file takes it over. While a save runs, its temporary file is
// locked, and another save of the same file writes one of its own beside it.
TEST_F(AtomicFile, TheNextSaveClearsWhatAKilledSaveLeft) {
  WriteFileAtomically(Path("out.txt"), "old");
  const std::string Leftover = Path(".out.txt.tmp");
  int Ready[2];
  ASSERT_EQ(pipe(Ready), 0);
  const pid_t Saver = fork();
  ASSERT_GE(Saver, 0);
  if (Saver == 0) {
    // A save caught halfway: its temporary file open, locked and half written.
    const int Fd = open(Leftover.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
    if (Fd < 0 || flock(Fd, LOCK_EX) != 0 || write(Fd, "half", 4) != 4 || write(Ready[1], "x", 1) != 1) _exit(1);
    pause();
    _exit(0);
  }
  close(Ready[1]);
  char Byte;
  ASSERT_EQ(read(Ready[0], &Byte, 1), 1);
  close(Ready[0]);

  WriteFileAtomically(Path("out.txt"), "while another saves");
  EXPECT_EQ(ReadFileBytes(Path("out.txt")), "while another saves");
  EXPECT_EQ(ReadFileBytes(Leftover), "half") << "the running save's file is not touched";
  std::vector<std::string> Names = Entries();
  std::sort(Names.begin(), Names.end());
  EXPECT_EQ(Names, (std::vector<std::string>{".out.txt.tmp", "out.txt"}));

  ASSERT_EQ(kill(Saver, SIGKILL), 0);
  int Status = 0;
  ASSERT_EQ(waitpid(Saver, &Status, 0), Saver);
  WriteFileAtomically(Path("out.txt"), "after the kill");
  EXPECT_EQ(ReadFileBytes(Path("out.txt")), "after the kill");
  EXPECT_EQ(Entries(), std::vector<std::string>{"out.txt"});

  // A leftover with a link of its own, or a pipe in its place, is left alone: the save
  // writes beside it.
  ASSERT_EQ(mkfifo(Leftover.c_str(), 0600), 0);
  WriteFileAtomically(Path("out.txt"), "beside a pipe");
  EXPECT_EQ(ReadFileBytes(Path("out.txt")), "beside a pipe");
  Names = Entries();
  std::sort(Names.begin(), Names.end());
  EXPECT_EQ(Names, (std::vector<std::string>{".out.txt.tmp", "out.txt"}));
}

TEST_F(AtomicFile, NamesUpToTheLongestAFolderTakesCanBeSaved) {
  for (size_t Length : {240u, 245u, 250u, 255u}) {
    SCOPED_TRACE(Length);
    const std::string Name(Length, 'n');
    WriteFileAtomically(Path(Name), "first");
    WriteFileAtomically(Path(Name), "second");
    EXPECT_EQ(ReadFileBytes(Path(Name)), "second");
    EXPECT_EQ(Entries(), std::vector<std::string>{Name});
    unlink(Path(Name).c_str());
  }
  // Cut on a character boundary: a name of two-byte letters.
  std::string Wide;
  while (Wide.size() < 254) Wide += "\xC3\xA9";
  WriteFileAtomically(Path(Wide), "x");
  EXPECT_EQ(Entries(), std::vector<std::string>{Wide});
}

TEST_F(AtomicFile, ASaveEndedByASignalLeavesNoTemporaryFile) {
  // A write past the file size limit raises SIGXFSZ, which ends the process; the save
  // holds it back until its temporary file is gone.
  WriteFileAtomically(Path("keep.txt"), "old content");
  const pid_t Child = fork();
  ASSERT_GE(Child, 0);
  if (Child == 0) {
    signal(SIGXFSZ, SIG_DFL);
    const rlimit NoCore{0, 0};
    setrlimit(RLIMIT_CORE, &NoCore);
    rlimit Limit{};
    getrlimit(RLIMIT_FSIZE, &Limit);
    Limit.rlim_cur = 4;
    setrlimit(RLIMIT_FSIZE, &Limit);
    try {
      WriteFileAtomically(Path("keep.txt"), "new content that does not fit");
    } catch (const EFileError&) {
    }
    _exit(0);
  }
  int Status = 0;
  ASSERT_EQ(waitpid(Child, &Status, 0), Child);
  ASSERT_TRUE(WIFSIGNALED(Status));
  EXPECT_EQ(WTERMSIG(Status), SIGXFSZ);
  EXPECT_EQ(ReadFileBytes(Path("keep.txt")), "old content");
  EXPECT_EQ(Entries(), std::vector<std::string>{"keep.txt"});
}

}  // namespace
}  // namespace ko
