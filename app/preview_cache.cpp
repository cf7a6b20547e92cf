// SPDX-License-Identifier: MIT
#include "app/preview_cache.h"

#include <sys/stat.h>

#include <algorithm>
#include <utility>

#include "vector/core/values/bitmap.h"

namespace ko::app {

// Size, modification time in nanoseconds (seconds times 10^9 plus the nanosecond part, so 2 s and
// 5 ns give 2000000005), device and inode together; none when stat fails.
std::optional<TFileStamp> StampFile(const std::string& FileName) {
  struct stat Status {};
  if (stat(FileName.c_str(), &Status) != 0) return std::nullopt;
  return TFileStamp{static_cast<std::uint64_t>(Status.st_size),
                    static_cast<std::int64_t>(Status.st_mtim.tv_sec) * 1'000'000'000 + Status.st_mtim.tv_nsec,
                    static_cast<std::uint64_t>(Status.st_dev), static_cast<std::uint64_t>(Status.st_ino)};
}

TPreviewCache::TPreviewCache(std::size_t MaxPictures, std::size_t MaxBytes)
    : MaxPictures_(MaxPictures), MaxBytes_(MaxBytes) {}

TPreviewCache::~TPreviewCache() = default;

const TkoBitmap* TPreviewCache::Find(const std::string& FileName, std::int32_t Width, std::int32_t Height,
                                     const std::optional<TFileStamp>& Now) {
  for (std::size_t I = 0; I < Entries_.size(); ++I) {
    if (Entries_[I].FileName != FileName || Entries_[I].Width != Width || Entries_[I].Height != Height) continue;
    // An empty Now never equals a stored stamp, so an unreadable file drops its picture just as a
    // changed one does.
    if (Now != Entries_[I].Stamp) {
      Erase(I);
      return nullptr;
    }
    std::rotate(Entries_.begin(), Entries_.begin() + static_cast<std::ptrdiff_t>(I),
                Entries_.begin() + static_cast<std::ptrdiff_t>(I) + 1);
    return Entries_.front().Picture.get();
  }
  return nullptr;
}

void TPreviewCache::Put(const std::string& FileName, std::int32_t Width, std::int32_t Height, const TFileStamp& Stamp,
                        TkoOwned<TkoBitmap> Picture) {
  if (!Picture) return;
  // A picture already held for the same name and size is dropped first, with its bytes, so no key
  // is held twice.
  for (std::size_t I = 0; I < Entries_.size(); ++I)
    if (Entries_[I].FileName == FileName && Entries_[I].Width == Width && Entries_[I].Height == Height) {
      Erase(I);
      break;
    }
  // Four bytes a pixel: 100 x 50 counts 20000.
  const std::size_t Bytes =
      static_cast<std::size_t>(Picture->GetWidth()) * static_cast<std::size_t>(Picture->GetHeight()) * 4;
  // The older picture for this key is already gone here, so refusing leaves none.
  if (MaxPictures_ == 0 || Bytes > MaxBytes_) return;
  // Drops from the back, the least recently used, until one more picture fits both limits.
  while (!Entries_.empty() && (Entries_.size() >= MaxPictures_ || Bytes_ + Bytes > MaxBytes_))
    Erase(Entries_.size() - 1);
  Entries_.insert(Entries_.begin(), TEntry{FileName, Width, Height, Stamp, std::move(Picture), Bytes});
  Bytes_ += Bytes;
}

void TPreviewCache::Clear() {
  Entries_.clear();
  Bytes_ = 0;
}

void TPreviewCache::Erase(std::size_t Index) {
  Bytes_ -= Entries_[Index].Bytes;
  Entries_.erase(Entries_.begin() + static_cast<std::ptrdiff_t>(Index));
}

}  // namespace ko::app
