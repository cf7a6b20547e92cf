// SPDX-License-Identifier: MIT
// TPreviewCache: the last few pictures the preview showed or may show next, each decoded
// at the size it is shown at, so that going back to a picture, or on to one the window
// decoded ahead, shows it without decoding the file again. A picture is found only while
// its file is unchanged (same size, modification time and inode). User-interface thread
// only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "vector/core/objects/persistent.h"

namespace ko {
class TkoBitmap;
}

namespace ko::app {

// What tells one state of a file from another.
struct TFileStamp {
  std::uint64_t Size = 0;
  std::int64_t ModifiedNs = 0;
  std::uint64_t Device = 0;
  std::uint64_t Inode = 0;
  bool operator==(const TFileStamp&) const = default;
};

// The stamp of FileName now; none when it cannot be read.
std::optional<TFileStamp> StampFile(const std::string& FileName);

class TPreviewCache {
 public:
  // Holds at most MaxPictures pictures of at most MaxBytes of pixels in all.
  TPreviewCache(std::size_t MaxPictures, std::size_t MaxBytes);
  ~TPreviewCache();
  TPreviewCache(const TPreviewCache&) = delete;
  TPreviewCache& operator=(const TPreviewCache&) = delete;

  // The picture of FileName decoded at Width x Height when held and the file, whose stamp
  // is Now (none: it cannot be read), is as it was when the decode began; nullptr
  // otherwise (a picture of a changed file is dropped).
  const TkoBitmap* Find(const std::string& FileName, std::int32_t Width, std::int32_t Height,
                        const std::optional<TFileStamp>& Now);
  // Keeps Picture as FileName's at Width x Height, decoded from the file as Stamp says;
  // the pictures used least recently go to make room. A picture larger than the whole
  // room is not kept.
  void Put(const std::string& FileName, std::int32_t Width, std::int32_t Height, const TFileStamp& Stamp,
           TkoOwned<TkoBitmap> Picture);
  void Clear();

  std::size_t GetCount() const { return Entries_.size(); }
  std::size_t GetBytes() const { return Bytes_; }

 private:
  struct TEntry {
    std::string FileName;
    std::int32_t Width = 0;
    std::int32_t Height = 0;
    TFileStamp Stamp;
    TkoOwned<TkoBitmap> Picture;
    std::size_t Bytes = 0;
  };
  void Erase(std::size_t Index);

  std::vector<TEntry> Entries_;  // the most recently used first
  std::size_t MaxPictures_;
  std::size_t MaxBytes_;
  std::size_t Bytes_ = 0;
};

}  // namespace ko::app
