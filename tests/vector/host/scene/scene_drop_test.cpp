// SPDX-License-Identifier: MIT
// Drops from other programs and drags of objects over the scene host.
#include <gtest/gtest.h>

#include "tests/vector/host/scene/scene_test_objects.h"

namespace ko::scene_test {
namespace {

using DropTest = SceneFixture;

// The first path is 600 characters longer than the others; all three must arrive whole and in
// order.
TEST_F(DropTest, DroppedFilesOfAnyLengthReachTheObjectUnderThePointerWhole) {
  TLoggingObject* A = Add("a", 10, 10, 50, 50);
  A->AcceptDrops = true;
  const std::u16string Long = u"/tmp/" + std::u16string(600, u'x') + u".png";
  ASSERT_TRUE(Scene->DragEnter(TkoDropData{{Long, u"/tmp/b.png", u"/tmp/c.png"}, {}}));
  // The point (100, 80) is outside A, so the drag is not accepted there and A gets no DragEnter.
  EXPECT_FALSE(Scene->DragOver({100, 80}));
  EXPECT_TRUE(Scene->DragOver({20, 20}));
  Scene->Drop({20, 20});
  EXPECT_EQ(TakeLog(), (std::vector<std::string>{"a.DragEnter", "a.DragDrop"}));
  ASSERT_EQ(A->LastDrop.Files.size(), 3u);
  EXPECT_EQ(A->LastDrop.Files[0], Long);
  // When files are dropped, Data holds the first path.
  EXPECT_EQ(std::get<std::u16string>(A->LastDrop.Data), Long);
  // A drop from outside the program has no source object.
  EXPECT_EQ(A->LastDrop.Source, nullptr);
  // Once the drop is delivered the scene no longer records a target.
  EXPECT_EQ(TkoCustomScene::GetDropTargetObject(), nullptr);
}

TEST_F(DropTest, DroppedTextArrivesAsData) {
  TLoggingObject* A = Add("a", 10, 10, 50, 50);
  A->AcceptDrops = true;
  Scene->DragEnter(TkoDropData{{}, u"hello"});
  Scene->DragOver({20, 20});
  Scene->Drop({20, 20});
  EXPECT_TRUE(A->LastDrop.Files.empty());
  EXPECT_EQ(std::get<std::u16string>(A->LastDrop.Data), u"hello");
}

TEST_F(DropTest, MovingFromOneTargetToAnotherLeavesBeforeEntering) {
  Add("a", 10, 10, 50, 50)->AcceptDrops = true;
  Add("b", 100, 10, 50, 50)->AcceptDrops = true;
  Scene->DragEnter(TkoDropData{{u"/f"}, {}});
  Scene->DragOver({20, 20});
  Scene->DragOver({120, 20});
  Scene->DragLeave();
  // a's DragLeave comes before b's DragEnter, and the final DragLeave reaches b, which is then the
  // target.
  EXPECT_EQ(TakeLog(), (std::vector<std::string>{"a.DragEnter", "a.DragLeave", "b.DragEnter", "b.DragLeave"}));
}

TEST_F(DropTest, TheTargetIsForgottenWhenItsObjectIsFreed) {
  TLoggingObject* A = Add("a", 10, 10, 50, 50);
  A->AcceptDrops = true;
  Scene->DragEnter(TkoDropData{{u"/f"}, {}});
  Scene->DragOver({20, 20});
  TkoPersistent::Free(A);
  EXPECT_EQ(TkoCustomScene::GetDropTargetObject(), nullptr);
  // The object is already freed; the later drag calls must not reach it.
  Scene->DragOver({20, 20});
  Scene->Drop({20, 20});
  Scene->DragLeave();
}

TEST(DropRefusalTest, AHostWithoutAVisualRootRefusesTheDrag) {
  TkoOwned<TkoScene> Scene(new TkoScene(nullptr));
  // The scene has no roots, so there is nothing to drop onto.
  EXPECT_FALSE(Scene->DragEnter(TkoDropData{{u"/f"}, {}}));
}

// With automatic drag mode, the press on A starts an object drag once instead of a normal click.
TEST_F(DropTest, AnObjectIsNotDroppedOntoItselfButOntoAnother) {
  TLoggingObject* A = Add("a", 10, 10, 50, 50);
  TLoggingObject* B = Add("b", 100, 10, 50, 50);
  A->AcceptDrops = B->AcceptDrops = true;
  A->SetDragMode(TkoDragMode::muDragAutomatic);
  Scene->MouseDown(TkoMouseButton::mbLeft, {}, 20, 20);
  EXPECT_EQ(Window->ObjectDrags, 1);
  EXPECT_EQ(TkoCustomScene::GetDraggedObject(), A);
  // Over A itself the drag is refused; the move to (120, 20) enters B, and the next move over B is
  // accepted.
  EXPECT_FALSE(Scene->SceneDragOver({20, 20}));
  Scene->SceneDragOver({120, 20});
  EXPECT_TRUE(Scene->SceneDragOver({125, 20}));
  Scene->SceneDragDrop({125, 20});
  // A drag inside the scene carries the dragged object as the source, and the drop clears the
  // dragged object.
  EXPECT_EQ(B->LastDrop.Source, A);
  EXPECT_EQ(TkoCustomScene::GetDraggedObject(), nullptr);
}

}  // namespace
}  // namespace ko::scene_test
