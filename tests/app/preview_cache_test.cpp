// SPDX-License-Identifier: MIT
// The preview's cache of decoded pictures without a window: found by file and size while
// the file is as it was, dropped once it changed, and bounded in pictures and in bytes,
// the least recently used going first.
#include "app/preview_cache.h"

#include <chrono>
#include <filesystem>
#include <fstream>

#include "tests/support/temp_folder.h"
#include "vector/core/values/bitmap.h"

namespace ko::app_test {
namespace {

using app::StampFile;
using app::TFileStamp;
using app::TPreviewCache;

class PreviewCache : public TkoTempFolder {
 protected:
  // A file named Name holding Text, and its stamp.
  TFileStamp Write(const std::string& Name, const std::string& Text = "picture") {
    std::ofstream(Path(Name), std::ios::binary) << Text;
    const std::optional<TFileStamp> Stamp = StampFile(Path(Name));
    EXPECT_TRUE(Stamp.has_value());
    return Stamp.value_or(TFileStamp{});
  }
  static TkoOwned<TkoBitmap> Picture(int Width, int Height) {
    return TkoOwned<TkoBitmap>(new TkoBitmap(Width, Height));
  }
};

TEST_F(PreviewCache, APictureIsFoundByFileAndSizeUntilTheFileChanges) {
  TPreviewCache Cache(4, 1 << 20);
  const TFileStamp Stamp = Write("a.jpg");
  Cache.Put(Path("a.jpg"), 40, 30, Stamp, Picture(40, 30));
  const TkoBitmap* Found = Cache.Find(Path("a.jpg"), 40, 30, StampFile(Path("a.jpg")));
  ASSERT_NE(Found, nullptr);
  EXPECT_EQ(Found->GetWidth(), 40);
  EXPECT_EQ(Cache.Find(Path("a.jpg"), 20, 15, StampFile(Path("a.jpg"))), nullptr);
  EXPECT_EQ(Cache.Find(Path("b.jpg"), 40, 30, StampFile(Path("b.jpg"))), nullptr);

  // Rewritten with the same length: the modification time tells it apart.
  Write("a.jpg", "PICTURE");
  std::filesystem::last_write_time(Path("a.jpg"),
                                   std::filesystem::last_write_time(Path("a.jpg")) + std::chrono::seconds(1));
  EXPECT_EQ(Cache.Find(Path("a.jpg"), 40, 30, StampFile(Path("a.jpg"))), nullptr);
  EXPECT_EQ(Cache.GetCount(), 0u);
  EXPECT_EQ(Cache.GetBytes(), 0u);

  // Replaced by another file of the same name and length and time: another inode.
  const TFileStamp Old = Write("b.jpg");
  Cache.Put(Path("b.jpg"), 40, 30, Old, Picture(40, 30));
  std::filesystem::copy_file(Path("b.jpg"), Path("c.jpg"));
  std::filesystem::last_write_time(Path("c.jpg"), std::filesystem::last_write_time(Path("b.jpg")));
  std::filesystem::rename(Path("c.jpg"), Path("b.jpg"));
  EXPECT_EQ(Cache.Find(Path("b.jpg"), 40, 30, StampFile(Path("b.jpg"))), nullptr);
  // And a file gone is found no more.
  Cache.Put(Path("b.jpg"), 40, 30, *StampFile(Path("b.jpg")), Picture(40, 30));
  std::filesystem::remove(Path("b.jpg"));
  EXPECT_EQ(Cache.Find(Path("b.jpg"), 40, 30, StampFile(Path("b.jpg"))), nullptr);
}

TEST_F(PreviewCache, TheLeastRecentlyUsedGoFirstWithinPicturesAndBytes) {
  // Room for three pictures, or for 3 x 10 x 10 pixels.
  TPreviewCache Cache(3, 3 * 10 * 10 * 4);
  for (const char* Name : {"a", "b", "c", "d"}) Write(Name);
  const auto Put = [&](const char* Name, int Size) {
    Cache.Put(Path(Name), Size, Size, *StampFile(Path(Name)), Picture(Size, Size));
  };
  const auto Held = [&](const char* Name, int Size) {
    return Cache.Find(Path(Name), Size, Size, StampFile(Path(Name))) != nullptr;
  };
  Put("a", 10);
  Put("b", 10);
  Put("c", 10);
  ASSERT_TRUE(Held("a", 10));  // used: b is now the least recent
  Put("d", 10);
  EXPECT_FALSE(Held("b", 10));
  EXPECT_TRUE(Held("a", 10));
  EXPECT_TRUE(Held("c", 10));
  EXPECT_TRUE(Held("d", 10));
  EXPECT_EQ(Cache.GetBytes(), 3u * 10 * 10 * 4);

  // Used last: d, then c, then a. A larger picture makes room by bytes: a and c go.
  Put("b", 14);
  EXPECT_EQ(Cache.GetCount(), 2u);
  EXPECT_TRUE(Held("d", 10));
  EXPECT_TRUE(Held("b", 14));
  EXPECT_EQ(Cache.GetBytes(), (10u * 10 + 14 * 14) * 4);

  // The same file at the same size replaces its picture; one larger than the room is not
  // kept and takes nothing out.
  Put("d", 10);
  EXPECT_EQ(Cache.GetCount(), 2u);
  Put("c", 20);
  EXPECT_FALSE(Held("c", 20));
  EXPECT_EQ(Cache.GetCount(), 2u);
  Cache.Clear();
  EXPECT_EQ(Cache.GetCount(), 0u);
  EXPECT_EQ(Cache.GetBytes(), 0u);
}

}  // namespace
}  // namespace ko::app_test
