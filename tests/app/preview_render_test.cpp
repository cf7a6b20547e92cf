// SPDX-License-Identifier: MIT
// The preview rendered into a bitmap of the size asked, headless on the OpenGL canvas:
// trimmed to what is drawn and fitted, or refused with the bitmap left as it was.
#include "app/preview_render.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "tests/app/preview_scene.h"

namespace ko::app {
namespace {

using PreviewRender = PreviewScene;

constexpr TqeColor Red = 0xFFFF0000u;

// Reads the pixel at column X of row Y without bounds checks, so callers keep both inside the
// bitmap.
std::uint32_t At(const TkoBitmap& Bitmap, std::int32_t X, std::int32_t Y) { return Bitmap.GetScanline(Y)[X]; }

TEST_F(PreviewRender, GivesExactlyTheSizeAskedWithAndWithoutShadow) {
  struct TCase {
    std::int32_t Width, Height;
  };
  // Each size is rendered with the fixture's Shadow set and again with it reset.
  for (const bool WithShadow : {false, true}) {
    if (WithShadow)
      Shadow = TShadowLook{0xFF202020u, 50, 8};
    else
      Shadow.reset();
    for (const TCase& Case : {TCase{640, 480}, TCase{300, 900}, TCase{512, 512}, TCase{7, 5}}) {
      SCOPED_TRACE(std::to_string(Case.Width) + " x " + std::to_string(Case.Height) +
                   (WithShadow ? " with shadow" : ""));
      // Out starts at 3 x 3, so the size checks show the render resizes the bitmap to the size
      // asked, down to 7 x 5.
      TkoBitmap Out(3, 3);
      ASSERT_TRUE(RenderPreviewObject(*PreviewDummy, Out, Case.Width, Case.Height, 0));
      EXPECT_EQ(Out.GetWidth(), Case.Width);
      EXPECT_EQ(Out.GetHeight(), Case.Height);
    }
  }
}

TEST_F(PreviewRender, TheClearColourFillsWhatThePictureLeaves) {
  Shadow = TShadowLook{0xFF202020u, 50, 8};
  TkoBitmap Solid;
  ASSERT_TRUE(RenderPreviewObject(*PreviewDummy, Solid, 600, 600, Red));
  SaveScreenshot(Solid, "shadow_render_red");
  TkoBitmap Transparent;
  ASSERT_TRUE(RenderPreviewObject(*PreviewDummy, Transparent, 600, 600, 0));
  SaveScreenshot(Transparent, "shadow_render_transparent");
  // Corners lie outside the fitted picture, so they hold the clear colour: Red in one render, 0 in
  // the other.
  for (const auto& [X, Y] : {std::pair{0, 0}, std::pair{599, 0}, std::pair{0, 599}, std::pair{599, 599}}) {
    EXPECT_EQ(At(Solid, X, Y), Red) << X << ", " << Y;
    EXPECT_EQ(At(Transparent, X, Y), 0u) << X << ", " << Y;
  }
  // The picture, wider than high, is fitted to the whole width, in the middle.
  EXPECT_EQ(At(Solid, 300, 300), At(Transparent, 300, 300));
  // An opaque centre pixel that matches in both renders shows the picture, not the clear colour,
  // covers the middle.
  EXPECT_EQ(Alpha(At(Transparent, 300, 300)), 255);
  int Opaque = 0;
  // More than 500 of the 600 pixels in the middle row are opaque, which shows the picture is
  // fitted to the width.
  for (std::int32_t X = 0; X < 600; ++X) Opaque += Alpha(At(Transparent, X, 300)) == 255;
  EXPECT_GT(Opaque, 500);
}

TEST_F(PreviewRender, RefusesWhatItCannotDrawAndLeavesTheBitmapAsItWas) {
  struct TCase {
    std::string Why;
    std::int32_t Width, Height;
  };
  // A refused render must keep the 5 x 5 size and the green fill, shown here by its centre pixel.
  const auto Refused = [&](const TCase& Case) {
    TkoBitmap Out(5, 5);
    Out.Clear(0xFF00FF00u);
    EXPECT_FALSE(RenderPreviewObject(*PreviewDummy, Out, Case.Width, Case.Height, Red)) << Case.Why;
    EXPECT_EQ(Out.GetWidth(), 5) << Case.Why;
    EXPECT_EQ(Out.GetHeight(), 5) << Case.Why;
    EXPECT_EQ(At(Out, 2, 2), 0xFF00FF00u) << Case.Why;
  };
  for (const TCase& Case :
       {TCase{"no size", 0, 0}, TCase{"a negative width", -1, 100}, TCase{"a negative height", 100, -100},
        TCase{"wider than the device", MaxTextureSize + 1, 10},
        TCase{"higher than the device", 10, MaxTextureSize + 1}})
    Refused(Case);
  // With the picture hidden nothing is drawn; it is shown again so the later cases still draw it.
  Picture->SetVisible(false);
  Refused({"fully transparent content", 400, 300});
  Picture->SetVisible(true);
  // Moving the object to X = 100 puts it out of view; X is set back to 0 afterwards.
  PreviewDummy->GetPosition()->SetX(100);
  Refused({"off screen", 400, 300});
  PreviewDummy->GetPosition()->SetX(0);

  // A dummy without a parent has no 3D canvas to render with.
  TkoOwned<TqeDummy> Alone(new TqeDummy(nullptr));
  TkoBitmap Out(5, 5);
  EXPECT_FALSE(RenderPreviewObject(*Alone, Out, 400, 300, Red)) << "no 3D canvas";
  EXPECT_EQ(Out.GetWidth(), 5);
}

}  // namespace
}  // namespace ko::app
