// SPDX-License-Identifier: MIT
// A form with a navigator over an SQLite table of pictures, painted with the Cairo
// canvas: the picture of the current record, its name, and the ten glyph buttons. The
// frame is kept in build/screenshots/data/ to look at.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <sstream>
#include <string>

#include "tests/support/fake_event_loop.h"
#include "tests/support/fake_platform_services.h"
#include "tests/vector/controls/buttons/controls_test_support.h"
#include "vector/controls/data/db_controls.h"
#include "vector/controls/data/db_navigator.h"
#include "vector/controls/data/sqlite_data_set.h"
#include "vector/core/values/bitmap.h"
#include "vector/core/values/brush.h"
#include "vector/host/codec/image_codec.h"
#include "vector/host/shapes/rectangles.h"

namespace ko::controls_test {
namespace {

// A 160 x 100 picture: a horizontal ramp of Color over black.
std::string RampPng(TkoColor Color) {
  TkoBitmap B;
  B.SetSize(160, 100);
  for (int32_t Y = 0; Y < 100; ++Y)
    for (int32_t X = 0; X < 160; ++X) {
      const uint32_t Level = static_cast<uint32_t>(X * 255 / 159);
      const uint32_t R = ((Color >> 16) & 0xFF) * Level / 255;
      const uint32_t G = ((Color >> 8) & 0xFF) * Level / 255;
      const uint32_t Bl = (Color & 0xFF) * Level / 255;
      B.GetScanline(Y)[X] = 0xFF000000u | R << 16 | G << 8 | Bl;
    }
  std::ostringstream Png;
  EXPECT_TRUE(TkoImageCodec::Create()->SaveToStream(Png, B, "png", ""));
  return Png.str();
}

class DBForm : public ControlsTest {
 protected:
  DBForm() : ScopedLoop(Loop) {}
  TkoFakeEventLoop Loop;
  TkoScopedEventLoop ScopedLoop;
  TkoFakePlatformServices Services;
};

TEST_F(DBForm, PaintsANavigatorOverATableOfPictures) {
  TSqliteDatabase Database(":memory:");
  TSqliteDataSet Pictures(Database, "Pictures",
                          {{"Title", TFieldType::ftString, {}}, {"Picture", TFieldType::ftBlob, {}}});
  Pictures.CreateTable();
  Pictures.Open();
  const std::pair<const char*, TkoColor> Rows[] = {
      {"Sunset · Закат", 0xFFFF8020}, {"Sea · 海", 0xFF2080FF}, {"Forest", 0xFF20C040}};
  for (const auto& [Title, Color] : Rows) {
    Pictures.Insert();
    Pictures.FieldByName("Title").SetText(Title);
    Pictures.FieldByName("Picture").SetText(RampPng(Color));
    Pictures.Post();
  }
  Pictures.First();
  Pictures.Next();  // the middle record: every move button is enabled
  auto* Source = new TDatasource(nullptr);
  Source->SetDataSet(&Pictures);

  Scene->SetBounds(260, 200);
  // The default style's one look is dark: the form's ground is too.
  auto* Ground = Add<TkoRectangle>(0, 0, 260, 200);
  Ground->GetFill()->SetColor("#FF2B2C30");
  Ground->GetStroke()->SetStyle(TkoBrushStyle::muBrushNone);
  auto* Image = Add<TkoDBImage>(10, 10, 240, 110);
  Image->SetWrapMode(TkoImageWrap::muImageFit);
  Image->SetDataField("Picture");
  Image->SetDataSource(Source);
  auto* Title = Add<TkoDBLabel>(10, 126, 120, 22);
  Title->SetDataField("Title");
  Title->SetDataSource(Source);
  auto* Box = Add<TkoDBTextBox>(134, 126, 116, 22);
  Box->SetDataField("Title");
  Box->SetDataSource(Source);
  auto* Nav = Add<TkoDBNavigator>(10, 160, 240, 25);
  Nav->SetDataSource(Source);
  // The buttons enabled once the source came fade in through their style's animations.
  Loop.Advance(2000);
  Window->Paint();

  const TkoBitmap& Frame = Scene->GetBackBuffer();
  const std::filesystem::path Folder = std::filesystem::path(ZENTARO_BINARY_DIR) / "screenshots" / "data";
  std::filesystem::create_directories(Folder);
  EXPECT_TRUE(Frame.SaveToFile((Folder / "navigator_form.png").string()));

  EXPECT_EQ(Title->GetText(), u"Sea · 海");
  // The right of the picture is the record's full blue.
  const uint32_t PictureRight = Frame.GetScanline(65)[200];
  EXPECT_GT(PictureRight & 0xFF, 0xC0u);
  EXPECT_LT((PictureRight >> 16) & 0xFF, 0x40u);
  // Every button shows a glyph: its centre column holds two different colours.
  for (int I = 0; I < 10; ++I) {
    SCOPED_TRACE(I);
    const int X = 10 + 24 * I + 12;
    bool TwoColours = false;
    for (int Y = 163; Y < 183 && !TwoColours; ++Y)
      for (int Dx = -4; Dx <= 4; ++Dx) TwoColours |= Frame.GetScanline(Y)[X + Dx] != Frame.GetScanline(163)[X];
    EXPECT_TRUE(TwoColours);
  }
  TkoPersistent::Free(Nav);
  TkoPersistent::Free(Source);
}

TEST_F(DBForm, AnImageBeingDesignedShowsItsFieldsName) {
  Scene->SetDesigningFlag(true);
  auto* Image = Add<TkoDBImage>(10, 10, 120, 40);
  Image->SetDataField("Picture");
  Window->Paint();
  const TkoBitmap& Frame = Scene->GetBackBuffer();
  const std::filesystem::path Folder = std::filesystem::path(ZENTARO_BINARY_DIR) / "screenshots" / "data";
  std::filesystem::create_directories(Folder);
  EXPECT_TRUE(Frame.SaveToFile((Folder / "image_designing.png").string()));
  // Unbound, the caption "[TkoDBImage]" is drawn in grey across the middle.
  int Grey = 0;
  for (int Y = 20; Y < 40; ++Y)
    for (int X = 20; X < 120; ++X) {
      const uint32_t P = Frame.GetScanline(Y)[X];
      const uint32_t R = (P >> 16) & 0xFF, G = (P >> 8) & 0xFF, B = P & 0xFF;
      Grey += R == G && G == B && R > 0x60 && R < 0xA0 ? 1 : 0;
    }
  EXPECT_GT(Grey, 20);
}

}  // namespace
}  // namespace ko::controls_test
