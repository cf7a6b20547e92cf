// SPDX-License-Identifier: MIT
// The 3D library's image codec over the 2D one.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <sstream>

#include "scene3d/core/values/qe_bitmap.h"
#include "scene3d/core/values/qe_image_codec.h"
#include "tests/scene3d/gl/gl_test_support.h"

namespace ko {

// The fixture adds a scratch folder to each test, made in SetUp and deleted with its contents in
// TearDown.
class ImageCodec3D : public GLTest {
 protected:
  void SetUp() override {
    GLTest::SetUp();
    // The folder is named after the running test, so no two tests share files.
    Folder_ = std::filesystem::path(testing::TempDir()) /
              ("codec3d_" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
    std::filesystem::create_directories(Folder_);
  }
  // TearDown also runs after a failed test, so no picture is left behind.
  void TearDown() override { std::filesystem::remove_all(Folder_); }
  std::string Path(const std::string& Name) const { return (Folder_ / Name).string(); }

  std::filesystem::path Folder_;
};

TEST_F(ImageCodec3D, StartUpInstallsItAndItListsTheFileTypes) {
  // ASSERT stops the test here, because the line below creates the codec through the default
  // class.
  ASSERT_EQ(Default3DFilterClass, &ImageCodec3DClass);
  EXPECT_EQ(CreateDefault3DFilter()->GetFileTypes(), "*.bmp;*.jpg;*.jpeg;*.png;*.tif;*.tiff;*.gif");
}

TEST_F(ImageCodec3D, PixelsPassUnchangedBothWays) {
  const std::string File = Path("picture.png");
  TkoBitmap Picture(3, 2);
  // The values mix opaque, half-alpha, quarter-alpha and fully transparent pixels. The memcmp
  // below requires each of them to come back bit for bit.
  const std::uint32_t Pixels[6] = {0xFF102030u, 0x80402010u, 0u, 0xFFFFFFFFu, 0x40404040u, 0xFF00FF00u};
  std::memcpy(Picture.GetBits(), Pixels, sizeof Pixels);
  ASSERT_TRUE(Picture.SaveToFile(File));
  auto Codec = CreateDefault3DFilter();
  EXPECT_EQ(Codec->GetImageSize(File), (TqePoint{3, 2, 0}));
  TqeBitmap Bitmap;
  int Changes = 0;
  // Loading must fire the bitmap's change notification exactly once.
  Bitmap.OnChange = TkoNotifyEvent([&](TkoPersistent*) { ++Changes; });
  ASSERT_TRUE(Codec->LoadFromFile(File, Bitmap, 0));
  EXPECT_EQ(Changes, 1);
  EXPECT_TRUE(Bitmap.GetTextureChanged());
  ASSERT_EQ(Bitmap.GetWidth(), 3);
  EXPECT_EQ(std::memcmp(Bitmap.GetBits(), Pixels, sizeof Pixels), 0);
  // Saved as "png", the same bytes as the 2D bitmap's.
  std::ostringstream Ours, Theirs;
  ASSERT_TRUE(Codec->SaveToStream(Ours, Bitmap, "png", ""));
  ASSERT_TRUE(Picture.SaveToStream(Theirs));
  EXPECT_EQ(Ours.str(), Theirs.str());
}

TEST_F(ImageCodec3D, AMissingOrBrokenPictureIsReportedAndLeavesTheBitmapAlone) {
  auto Codec = CreateDefault3DFilter();
  TqeBitmap Bitmap(2, 2);
  Bitmap.GetBits()[0] = 0xFF123456u;
  EXPECT_FALSE(Codec->LoadFromFile(Path("missing.png"), Bitmap, 0));
  // The stream starts like a PNG but is not one.
  std::istringstream Broken("\x89PNG broken");
  EXPECT_FALSE(Codec->LoadFromStream(Broken, Bitmap));
  // Both failed loads must leave the size and the first pixel as they were set above.
  EXPECT_EQ(Bitmap.GetWidth(), 2);
  EXPECT_EQ(Bitmap.GetBits()[0], 0xFF123456u);
}

}  // namespace ko
