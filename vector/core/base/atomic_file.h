// SPDX-License-Identifier: MIT
// Whole-file reads and atomic whole-file writes. Every save of the libraries goes
// through WriteFileAtomically, so a failed save leaves the previous file as it was.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <string>
#include <string_view>

namespace ko {

// Writes Bytes to a temporary file in the folder of the file FileName names (hidden:
// ".name.tmp"), flushes it to disk, then renames it over that file (an existing file keeps
// its permission bits). A symbolic link is followed: its target is replaced and the link
// stays. What is not a regular file (a folder, a pipe, a terminal, a device) cannot be
// replaced and is refused at once (EFileError with IsFolder or NotRegular). A name that
// stands for an open descriptor of this process (/dev/stdout, /dev/stderr, /dev/fd/N,
// /proc/self/fd/N, or a link to one) is written through that descriptor as it was opened,
// appending where it appends, and the file behind it is never replaced; another process's
// descriptor, or one not open for writing, is refused. On failure the
// temporary file is removed, the file is untouched and EFileError names the file and the
// cause. The termination signals (interrupt, hang-up, quit, terminate, file size limit)
// wait in the calling thread until the temporary file is renamed or removed, so an
// interrupted save leaves nothing behind; what a killed save left, the next save of the
// same file takes over and removes.
void WriteFileAtomically(const std::string& FileName, std::string_view Bytes);
// The same, answering the system's error number (errno) that stopped it instead of
// raising (EISDIR for a folder, ESPIPE for a pipe or a device); 0 when written.
int TryWriteFileAtomically(const std::string& FileName, std::string_view Bytes);

// Whether anything (a file, a folder, a link even to nothing) has that name.
bool NameTaken(const std::string& Name);

// Where WriteNewFile put its bytes, or the system's error number (errno) that stopped it.
struct TkoNewFile {
  std::string Name;
  int Error = 0;
};

// Writes Bytes to a hidden file beside NameFor(0), flushed to disk, and gives it the
// first of the names NameFor(0), NameFor(1), ... that nothing has (all in one folder),
// never replacing anything, not even what took a name meanwhile. The hidden name is
// never longer than the folder allows, so every name that fits the folder works. On
// failure nothing is left behind. The termination signals wait as in WriteFileAtomically.
TkoNewFile WriteNewFile(std::string_view Bytes, const std::function<std::string(std::int32_t)>& NameFor);

// Input is read whole; this is the most a read takes unless its caller says otherwise.
inline constexpr size_t kMaxReadBytes = size_t{1} << 30;

// A descriptor open for reading on FileName, which must be a regular file (or a link to
// one); the caller closes it. A pipe, a device or a socket is refused without waiting
// (EFileError with NotRegular): opening one could block for good or read without end. A
// file that cannot be reached raises EFileError with the system's reason (a link loop
// says so).
int OpenRegularFile(const std::string& FileName);

// The whole content of the regular file FileName (OpenRegularFile); EFileError when it
// cannot be opened or read, or holds more than MaxBytes (refused before it is read).
std::string ReadFileBytes(const std::string& FileName, size_t MaxBytes = kMaxReadBytes);
// The bytes from Stream's position to its end, with the same bound; EFileError when
// there are more.
std::string ReadStreamBytes(std::istream& Stream, size_t MaxBytes = kMaxReadBytes);

}  // namespace ko
