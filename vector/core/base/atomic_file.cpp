// SPDX-License-Identifier: MIT
#include "vector/core/base/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <random>
#include <system_error>

#include "vector/core/base/errors.h"

namespace ko {
namespace {

// generic_category().message is the strerror text without strerror's shared buffer.
[[noreturn]] void ThrowFileError(const std::string& What, const std::string& FileName, int Code) {
  throw EFileError(What + " \"" + FileName + "\": " + std::generic_category().message(Code), FileErrorCodeOf(Code));
}

std::string FolderOf(const std::string& FileName) {
  const size_t Slash = FileName.rfind('/');
  if (Slash == std::string::npos) return ".";
  if (Slash == 0) return "/";
  return FileName.substr(0, Slash);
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

int CreateUniqueFile(const std::string& FileName, std::string& TempName) {
  const std::string Folder = FolderOf(FileName);
  const size_t Slash = FileName.rfind('/');
  const std::string Base = Slash == std::string::npos ? FileName : FileName.substr(Slash + 1);
  for (int Attempt = 0; Attempt < 100; ++Attempt) {
    TempName = Folder + "/." + Base + ".tmp" + RandomSuffix();
    const int Fd = open(TempName.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (Fd >= 0 || errno != EEXIST) return Fd;
  }
  errno = EEXIST;
  return -1;
}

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

}  // namespace

void WriteFileAtomically(const std::string& FileName, std::string_view Bytes) {
  std::string TempName;
  const int Fd = CreateUniqueFile(FileName, TempName);
  if (Fd < 0) ThrowFileError("Cannot create file", FileName, errno);

  const auto Fail = [&](const char* What, int Code, bool Open) {
    if (Open) close(Fd);
    unlink(TempName.c_str());
    ThrowFileError(What, FileName, Code);
  };

  struct stat Old;
  if (stat(FileName.c_str(), &Old) == 0 && fchmod(Fd, Old.st_mode & 07777) != 0) Fail("Cannot write file", errno, true);
  if (!WriteAll(Fd, Bytes)) Fail("Cannot write file", errno, true);
  if (fsync(Fd) != 0) Fail("Cannot write file", errno, true);
  if (close(Fd) != 0) Fail("Cannot write file", errno, false);
  if (rename(TempName.c_str(), FileName.c_str()) != 0) Fail("Cannot replace file", errno, false);
  SyncFolder(FolderOf(FileName));
}

std::string ReadFileBytes(const std::string& FileName) {
  const int Fd = open(FileName.c_str(), O_RDONLY | O_CLOEXEC);
  if (Fd < 0) ThrowFileError("Cannot open file", FileName, errno);
  std::string Bytes;
  char Buffer[65536];
  for (;;) {
    const ssize_t Read = read(Fd, Buffer, sizeof(Buffer));
    if (Read == 0) break;
    if (Read < 0) {
      if (errno == EINTR) continue;
      const int Code = errno;
      close(Fd);
      ThrowFileError("Cannot read file", FileName, Code);
    }
    Bytes.append(Buffer, static_cast<size_t>(Read));
  }
  close(Fd);
  return Bytes;
}

}  // namespace ko
