// SPDX-License-Identifier: MIT
// Whole-file reads and atomic whole-file writes. Every save of the libraries goes
// through WriteFileAtomically, so a failed save leaves the previous file as it was.
#pragma once

#include <string>
#include <string_view>

namespace ko {

// Writes Bytes to a new file in FileName's folder, flushes it to disk, then renames it
// over FileName (an existing file keeps its permission bits). On failure the temporary
// file is removed, FileName is untouched and EFileError names the file and the cause.
void WriteFileAtomically(const std::string& FileName, std::string_view Bytes);

// The whole content of FileName; EFileError when it cannot be opened or read.
std::string ReadFileBytes(const std::string& FileName);

}  // namespace ko
