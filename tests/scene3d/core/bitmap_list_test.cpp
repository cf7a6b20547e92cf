// SPDX-License-Identifier: MIT
// The bitmap list and the designer's scene list.
#include <gtest/gtest.h>

#include "scene3d/core/objects/qe_library.h"
#include "scene3d/core/values/qe_bitmap_list.h"

namespace ko {
namespace {

TEST(TqeBitmapList, ItemsPublishTheirBitmapsByNameWhileTheyLive) {
  const int Before = qeBitmapResourceCount();
  TkoOwned<TqeBitmapList> List(new TqeBitmapList(nullptr));
  auto* First = static_cast<TqeBitmapStream*>(List->GetBitmaps()->Add());
  auto* Second = static_cast<TqeBitmapStream*>(List->GetBitmaps()->Add());
  // 1. New items are listed under the empty name, with empty bitmaps.
  EXPECT_EQ(qeBitmapResourceCount(), Before + 2);
  EXPECT_EQ(First->GetBitmap()->GetWidth(), 0);
  EXPECT_EQ(First->GetDisplayName(), "(Bitmap)");
  // 2. Named, the second is found by its name, with the list as its owner.
  First->SetName("wood");
  Second->SetName("stone");
  TqeBitmap Picture(3, 2);
  Second->SetBitmap(&Picture);
  EXPECT_EQ(qeFindBitmapResource("stone"), Second->GetBitmap());
  EXPECT_EQ(qeFindBitmapResource("stone")->GetWidth(), 3);
  EXPECT_EQ(qeFindBitmapResourceOwner("stone"), List.get());
  // 3. Renaming renames the entry; nullptr keeps the bitmap.
  Second->SetName("marble");
  Second->SetBitmap(nullptr);
  EXPECT_EQ(qeFindBitmapResource("stone"), nullptr);
  EXPECT_EQ(qeFindBitmapResource("marble")->GetWidth(), 3);
  // 4. Freeing the list removes both entries.
  List.reset();
  EXPECT_EQ(qeBitmapResourceCount(), Before);
  EXPECT_EQ(qeFindBitmapResource("wood"), nullptr);
}

TEST(TqeDesigner, KeepsEachSceneOnceAndForgetsTheLast) {
  struct TDesigner : TqeDesigner {
    bool IsSelected(TkoComponent*, TqeVisualObject*) override { return false; }
  } Designer;
  auto* Scene = reinterpret_cast<TqeScene*>(&Designer);  // only its identity is used
  Designer.RegisterScene(Scene);
  Designer.RegisterScene(Scene);
  EXPECT_EQ(Designer.GetScenes().size(), 1u);
  Designer.UnregisterScene(Scene);
  EXPECT_TRUE(Designer.GetScenes().empty());
  Designer.UnregisterScene(Scene);
  EXPECT_TRUE(Designer.GetScenes().empty());
}

}  // namespace
}  // namespace ko
