// SPDX-License-Identifier: MIT
#include "vector/core/base/atomic_file.h"

#include <fcntl.h>
#include <limits.h>
#include <linux/magic.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <istream>
#include <random>
#include <system_error>

#include "vector/core/base/errors.h"
#include "vector/core/base/unicode.h"

namespace ko {
namespace {

// A file error that keeps the system's error number, for TryWriteFileAtomically.
class ESystemFileError : public EFileError {
 public:
  ESystemFileError(const std::string& Message, int Errno)
      : EFileError(Message, FileErrorCodeOf(Errno)), Errno_(Errno) {}
  int GetErrno() const { return Errno_; }

 private:
  int Errno_;
};

// generic_category().message is the strerror text without strerror's shared buffer.
[[noreturn]] void ThrowFileError(const std::string& What, const std::string& FileName, int Code) {
  throw ESystemFileError(What + " " + QuotedExcerpt(FileName, PATH_MAX) + ": " + std::generic_category().message(Code),
                         Code);
}

std::string FolderOf(const std::string& FileName) {
  const size_t Slash = FileName.rfind('/');
  if (Slash == std::string::npos) return ".";
  if (Slash == 0) return "/";
  return FileName.substr(0, Slash);
}

std::string BaseOf(const std::string& FileName) {
  const size_t Slash = FileName.rfind('/');
  return Slash == std::string::npos ? FileName : FileName.substr(Slash + 1);
}

bool AllDigits(std::string_view Text) {
  return !Text.empty() && std::all_of(Text.begin(), Text.end(), [](char C) { return C >= '0' && C <= '9'; });
}

// Whether Folder, resolved, is this process's descriptor folder: /proc/PID/fd, or the
// same of one of its threads, /proc/PID/task/TID/fd.
bool IsOwnDescriptorFolder(const std::string& Folder) {
  const std::string Own = "/proc/" + std::to_string(getpid());
  if (Folder == Own + "/fd") return true;
  const std::string Tasks = Own + "/task/";
  if (Folder.size() <= Tasks.size() + 3 || Folder.compare(0, Tasks.size(), Tasks) != 0 ||
      Folder.compare(Folder.size() - 3, 3, "/fd") != 0)
    return false;
  return AllDigits(std::string_view(Folder).substr(Tasks.size(), Folder.size() - Tasks.size() - 3));
}

// A name that stands for an open descriptor is an entry of a /proc/PID/fd folder, reached
// by that name, through /dev/fd, /dev/stdout or /dev/stderr, or through any other link or
// linked folder. Its link leads to whatever the descriptor has open, and a rename over that
// would replace the file behind a shell's "> out" or ">> log". So the save goes through
// the descriptor itself with plain writes, as its opener set it up: appended where it was
// opened to append, else at its offset. This answers that descriptor of this process, or
// -1 when Path is no such entry. Another process's descriptor, or one not open for
// writing, cannot be written so and is refused.
int DescriptorNamed(const std::string& Path, const std::string& FileName) {
  char Resolved[PATH_MAX];
  struct statfs Mount;
  if (!realpath(FolderOf(Path).c_str(), Resolved) || statfs(Resolved, &Mount) != 0 ||
      Mount.f_type != PROC_SUPER_MAGIC || BaseOf(Resolved) != "fd")
    return -1;
  const std::string Entry = BaseOf(Path);
  if (!IsOwnDescriptorFolder(Resolved))
    throw ESystemFileError(
        "Cannot write file " + QuotedExcerpt(FileName, PATH_MAX) + ": it is an open file of another process", EPERM);
  // Entries are descriptor numbers; past nine digits none is open.
  if (!AllDigits(Entry) || Entry.size() > 9) ThrowFileError("Cannot write file", FileName, ENOENT);
  const int Fd = std::stoi(Entry);
  const int Flags = fcntl(Fd, F_GETFL);
  if (Flags < 0 || (Flags & O_ACCMODE) == O_RDONLY) ThrowFileError("Cannot write file", FileName, EBADF);
  return Fd;
}

// Where a save goes: the file to replace, or the open descriptor the name stands for.
struct TSaveTarget {
  std::string File;
  int Descriptor = -1;
};

// The file that FileName names once every symbolic link in its last part is followed
// (it may not exist yet: a link may point to a file still to be made). Replacing that
// file, not the link, keeps the link. A descriptor's entry met on the way ends the walk.
TSaveTarget FollowLinks(const std::string& FileName) {
  std::string Path = FileName;
  for (int Hop = 0; Hop < 40; ++Hop) {  // as many as the kernel follows
    if (const int Fd = DescriptorNamed(Path, FileName); Fd >= 0) return {std::move(Path), Fd};
    struct stat Info;
    if (lstat(Path.c_str(), &Info) != 0 || !S_ISLNK(Info.st_mode)) return {std::move(Path)};
    char Target[PATH_MAX];
    const ssize_t Length = readlink(Path.c_str(), Target, sizeof(Target));
    if (Length < 0) ThrowFileError("Cannot write file", FileName, errno);
    if (static_cast<size_t>(Length) == sizeof(Target)) ThrowFileError("Cannot write file", FileName, ENAMETOOLONG);
    std::string Next(Target, static_cast<size_t>(Length));
    if (Next.front() != '/') Next = FolderOf(Path) + "/" + Next;
    Path = std::move(Next);
  }
  ThrowFileError("Cannot write file", FileName, ELOOP);
}

// Six random letters, as mkstemp would pick. Creating with O_EXCL (not mkstemp itself)
// lets the umask set the new file's mode as for any other created file.
std::string RandomSuffix() {
  static constexpr char Letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  thread_local std::mt19937_64 Generator{std::random_device{}()};
  std::uniform_int_distribution<size_t> Pick(0, sizeof(Letters) - 2);
  std::string Suffix(6, 'x');
  for (char& C : Suffix) C = Letters[Pick(Generator)];
  return Suffix;
}

// "." + name + ".tmp" + six letters: with the name cut (at a character boundary) where
// the whole would pass the folder's limit, so any name that fits has a temporary name.
std::string TempPrefix(const std::string& Target) {
  constexpr size_t Extra = 11;
  const std::string Folder = FolderOf(Target);
  const std::string Base = BaseOf(Target);
  const long Limit = pathconf(Folder.c_str(), _PC_NAME_MAX);
  const size_t NameMax = Limit > 0 ? static_cast<size_t>(Limit) : 255;
  size_t Keep = Base.size();
  if (Keep + Extra > NameMax) Keep = NameMax > Extra ? NameMax - Extra : 0;
  while (Keep > 0 && Keep < Base.size() && (static_cast<unsigned char>(Base[Keep]) & 0xC0) == 0x80) --Keep;
  return Folder + "/." + Base.substr(0, Keep) + ".tmp";
}

// The temporary file of one save, removed when it goes out of scope unless it was renamed.
// It is ".name.tmp" beside the target, held under an exclusive lock from its opening to its
// rename. A save killed midway (SIGKILL, a crash, a power cut) leaves it behind, and the
// lock goes with the process: the next save of the same file finds it unlocked and takes it
// over, so leftovers never pile up. While another save of the same file holds it, a save
// writes a temporary of its own, the name followed by six random letters.
class TempFile {
 public:
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;

  // Fd() is negative and errno says why when it could not be created.
  explicit TempFile(const std::string& Target) {
    const std::string Name = TempPrefix(Target);
    if (TakeOver(Name)) return;
    for (int Attempt = 0; Attempt < 100; ++Attempt) {
      Name_ = Name + RandomSuffix();
      Fd_ = open(Name_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
      if (Fd_ >= 0) return;
      if (errno != EEXIST) break;
    }
    const int Code = errno;
    Name_.clear();
    errno = Code;
  }
  ~TempFile() {
    // Removed while still locked, so no other save takes it over in between.
    if (!Name_.empty()) unlink(Name_.c_str());
    if (Fd_ >= 0) close(Fd_);
  }

  int Fd() const { return Fd_; }
  // Renames the file over Target, still holding it, then closes it. fsync has put the data
  // on disk before, so the close has nothing left to report.
  bool RenameTo(const std::string& Target) {
    if (rename(Name_.c_str(), Target.c_str()) != 0) return false;
    Name_.clear();
    close(Fd_);
    Fd_ = -1;
    return true;
  }
  // Gives the file the name Target unless something has it (then false, errno EEXIST):
  // renamed without replacing where the file system can, else linked and the temporary
  // name removed; still held until then, and closed as RenameTo closes it.
  bool LinkTo(const std::string& Target) {
    if (renameat2(AT_FDCWD, Name_.c_str(), AT_FDCWD, Target.c_str(), RENAME_NOREPLACE) != 0) {
      if (errno != EINVAL && errno != ENOSYS) return false;
      if (link(Name_.c_str(), Target.c_str()) != 0) return false;
      unlink(Name_.c_str());
    }
    Name_.clear();
    close(Fd_);
    Fd_ = -1;
    return true;
  }

 private:
  // Opens Name, made now or left by an earlier save, locked and emptied; false when another
  // save holds it or something else than a plain file of one link stands there.
  bool TakeOver(const std::string& Name) {
    for (int Attempt = 0; Attempt < 8; ++Attempt) {
      // Not blocking: a pipe put in its place opens without waiting, or fails.
      const int Fd = open(Name.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
      if (Fd < 0) return false;
      struct stat Held, Named;
      if (flock(Fd, LOCK_EX | LOCK_NB) != 0 || fstat(Fd, &Held) != 0 || !S_ISREG(Held.st_mode) || Held.st_nlink != 1) {
        close(Fd);
        return false;
      }
      // Opened just before another save renamed it: the name now stands for another file,
      // or none, and the next attempt makes a new one.
      if (lstat(Name.c_str(), &Named) != 0 || Named.st_dev != Held.st_dev || Named.st_ino != Held.st_ino) {
        close(Fd);
        continue;
      }
      if (ftruncate(Fd, 0) != 0 || fcntl(Fd, F_SETFL, fcntl(Fd, F_GETFL) & ~O_NONBLOCK) != 0) {
        close(Fd);
        return false;
      }
      Fd_ = Fd;
      Name_ = Name;
      return true;
    }
    return false;
  }

  std::string Name_;
  int Fd_ = -1;
};

// Holds back the signals that end a process (and the file size signal, which a write
// past the limit raises) in this thread while it lives; they arrive when it ends, after
// the temporary file is gone. Signals are blocked, not handled: no handler of the
// program is replaced.
class TerminationSignalsHeld {
 public:
  TerminationSignalsHeld() {
    sigset_t Set;
    sigemptyset(&Set);
    for (const int Signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGXFSZ}) sigaddset(&Set, Signal);
    pthread_sigmask(SIG_BLOCK, &Set, &Old_);
  }
  ~TerminationSignalsHeld() { pthread_sigmask(SIG_SETMASK, &Old_, nullptr); }
  TerminationSignalsHeld(const TerminationSignalsHeld&) = delete;
  TerminationSignalsHeld& operator=(const TerminationSignalsHeld&) = delete;

 private:
  sigset_t Old_;
};

bool WriteAll(int Fd, std::string_view Bytes) {
  while (!Bytes.empty()) {
    const ssize_t Written = write(Fd, Bytes.data(), Bytes.size());
    if (Written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    Bytes.remove_prefix(static_cast<size_t>(Written));
  }
  return true;
}

// Makes the rename itself durable; a folder that cannot be synced is no reason to fail.
void SyncFolder(const std::string& Folder) {
  const int Fd = open(Folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (Fd < 0) return;
  fsync(Fd);
  close(Fd);
}

std::string ByteCountText(size_t Bytes) {
  if (Bytes >= (size_t{1} << 20) && Bytes % (size_t{1} << 20) == 0) return std::to_string(Bytes >> 20) + " MiB";
  return std::to_string(Bytes) + " bytes";
}

[[noreturn]] void ThrowTooLarge(const std::string& What, size_t MaxBytes) {
  throw EFileError(What + " is larger than " + ByteCountText(MaxBytes) + ", the most that is read",
                   TkoFileErrorCode::TooLarge);
}

// Appends Size bytes, refusing to pass MaxBytes; grows at most to MaxBytes.
void AppendBounded(std::string& Bytes, const char* Data, size_t Size, size_t MaxBytes, const std::string& What) {
  if (Size > MaxBytes - Bytes.size()) ThrowTooLarge(What, MaxBytes);
  if (Bytes.size() + Size > Bytes.capacity())
    Bytes.reserve(std::min(MaxBytes, std::max(Bytes.size() + Size, 2 * Bytes.capacity())));
  Bytes.append(Data, Size);
}

// What a name that is no regular file names, for the message that refuses it.
const char* KindOfFile(mode_t Mode) {
  // A name in the file system or a descriptor's pipe: both are pipes.
  if (S_ISFIFO(Mode)) return "a pipe, ";
  if (S_ISCHR(Mode)) return "a character device, ";
  if (S_ISBLK(Mode)) return "a block device, ";
  if (S_ISSOCK(Mode)) return "a socket, ";
  return "";
}

[[noreturn]] void ThrowNotRegular(const std::string& What, const std::string& FileName, mode_t Mode) {
  throw EFileError(
      What + " " + QuotedExcerpt(FileName, PATH_MAX) + ": it is " + KindOfFile(Mode) + "not a regular file",
      TkoFileErrorCode::NotRegular);
}

}  // namespace

void WriteFileAtomically(const std::string& FileName, std::string_view Bytes) {
  // What cannot be replaced by a rename would be written in place: a pipe without a reader
  // would hang the save for good, and a failure halfway would leave a device or a pipe's
  // reader with half the data.
  struct stat Info;
  if (stat(FileName.c_str(), &Info) == 0 && !S_ISREG(Info.st_mode)) {
    if (S_ISDIR(Info.st_mode))
      throw EFileError("Cannot write file " + QuotedExcerpt(FileName, PATH_MAX) + ": it is a folder",
                       TkoFileErrorCode::IsFolder);
    ThrowNotRegular("Cannot write file", FileName, Info.st_mode);
  }
  const TSaveTarget Save = FollowLinks(FileName);
  const TerminationSignalsHeld Held;
  if (Save.Descriptor >= 0) {
    // Not atomic: the descriptor's file is the one its opener chose, written as it is.
    if (fstat(Save.Descriptor, &Info) != 0) ThrowFileError("Cannot write file", FileName, errno);
    if (!S_ISREG(Info.st_mode)) ThrowNotRegular("Cannot write file", FileName, Info.st_mode);
    if (!WriteAll(Save.Descriptor, Bytes) || fsync(Save.Descriptor) != 0)
      ThrowFileError("Cannot write file", FileName, errno);
    return;
  }
  const std::string& Target = Save.File;
  TempFile Temp(Target);
  if (Temp.Fd() < 0) ThrowFileError("Cannot create file", FileName, errno);
  if (stat(Target.c_str(), &Info) == 0 && fchmod(Temp.Fd(), Info.st_mode & 07777) != 0)
    ThrowFileError("Cannot write file", FileName, errno);
  if (!WriteAll(Temp.Fd(), Bytes) || fsync(Temp.Fd()) != 0) ThrowFileError("Cannot write file", FileName, errno);
  if (!Temp.RenameTo(Target)) ThrowFileError("Cannot replace file", FileName, errno);
  SyncFolder(FolderOf(Target));
}

int TryWriteFileAtomically(const std::string& FileName, std::string_view Bytes) {
  try {
    WriteFileAtomically(FileName, Bytes);
    return 0;
  } catch (const ESystemFileError& E) {
    return E.GetErrno();
  } catch (const EFileError& E) {
    // Refused before anything was written: a folder, or what no rename can replace.
    if (E.GetCode() == TkoFileErrorCode::IsFolder) return EISDIR;
    if (E.GetCode() == TkoFileErrorCode::NotRegular) return ESPIPE;
    throw;
  }
}

bool NameTaken(const std::string& Name) {
  struct stat Info;
  return lstat(Name.c_str(), &Info) == 0;
}

TkoNewFile WriteNewFile(std::string_view Bytes, const std::function<std::string(std::int32_t)>& NameFor) {
  const std::string First = NameFor(0);
  const TerminationSignalsHeld Held;
  TempFile Temp(First);
  if (Temp.Fd() < 0) return {{}, errno};
  if (!WriteAll(Temp.Fd(), Bytes) || fsync(Temp.Fd()) != 0) return {{}, errno};
  for (std::int32_t Number = 0;; ++Number) {
    std::string Name = Number == 0 ? First : NameFor(Number);
    if (NameTaken(Name)) continue;
    if (Temp.LinkTo(Name)) {
      SyncFolder(FolderOf(Name));
      return {std::move(Name), 0};
    }
    if (errno != EEXIST) return {{}, errno};
  }
}

int OpenRegularFile(const std::string& FileName) {
  // The check before opening gives the reason; the open itself does not wait (a FIFO
  // opens at once without a writer), and the check of what was opened closes the race
  // with a file replaced in between.
  struct stat Info;
  if (stat(FileName.c_str(), &Info) != 0) ThrowFileError("Cannot open file", FileName, errno);
  if (S_ISDIR(Info.st_mode)) ThrowFileError("Cannot open file", FileName, EISDIR);
  if (!S_ISREG(Info.st_mode)) ThrowNotRegular("Cannot open file", FileName, Info.st_mode);
  const int Fd = open(FileName.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (Fd < 0) ThrowFileError("Cannot open file", FileName, errno);
  if (fstat(Fd, &Info) != 0 || !S_ISREG(Info.st_mode)) {
    const mode_t Mode = Info.st_mode;
    close(Fd);
    if (S_ISDIR(Mode)) ThrowFileError("Cannot open file", FileName, EISDIR);
    ThrowNotRegular("Cannot open file", FileName, Mode);
  }
  // Reads of a regular file never wait on a writer; clearing the flag keeps them plain.
  fcntl(Fd, F_SETFL, fcntl(Fd, F_GETFL) & ~O_NONBLOCK);
  return Fd;
}

std::string ReadFileBytes(const std::string& FileName, size_t MaxBytes) {
  const int Fd = OpenRegularFile(FileName);
  struct FdCloser {
    int Fd;
    ~FdCloser() { close(Fd); }
  } Closer{Fd};
  const std::string What = "File " + QuotedExcerpt(FileName, PATH_MAX);
  std::string Bytes;
  struct stat Info;
  if (fstat(Fd, &Info) == 0) {
    if (static_cast<uint64_t>(Info.st_size) > MaxBytes) ThrowTooLarge(What, MaxBytes);
    Bytes.reserve(static_cast<size_t>(Info.st_size));
  }
  char Buffer[65536];
  for (;;) {
    const ssize_t Read = read(Fd, Buffer, sizeof(Buffer));
    if (Read == 0) break;
    if (Read < 0) {
      if (errno == EINTR) continue;
      ThrowFileError("Cannot read file", FileName, errno);
    }
    // A file that grows while it is read stays within the bound all the same.
    AppendBounded(Bytes, Buffer, static_cast<size_t>(Read), MaxBytes, What);
  }
  return Bytes;
}

std::string ReadStreamBytes(std::istream& Stream, size_t MaxBytes) {
  std::string Bytes;
  char Buffer[65536];
  while (Stream) {
    Stream.read(Buffer, sizeof(Buffer));
    AppendBounded(Bytes, Buffer, static_cast<size_t>(Stream.gcount()), MaxBytes, "The stream");
  }
  if (Stream.bad()) throw EFileError("Stream read error");
  return Bytes;
}

}  // namespace ko
