// SPDX-License-Identifier: MIT
// Drops from other programs and drags of 3D objects within the program, on the 3D scene
// in a fake window.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/scene3d/host/scene_host_fixture.h"

namespace ko {
namespace {

// The fixture adds a second box, Other, and routes every drag event of both boxes into one shared
// log.
class Scene3DDrop : public Scene3DHost {
 protected:
  void SetUp() override {
    Scene3DHost::SetUp();
    // Other is made a child of Box, placed 3 along X from it.
    Other = Make<TqeTestBox>("Other", Box);
    Other->GetPosition()->SetX(3);
    Window->Paint();
    for (TqeTestBox* B : {Box, Other}) {
      B->SetOnDragOver(TqeDragOverEvent(
          [this, B](TkoPersistent*, const TqeDragObject&, const TqePoint&, bool& Accept) { Accept = B != Refusing; }));
      B->SetOnDragEnter(TqeDragEnterEvent([this, B](TkoPersistent*, const TqeDragObject&, const TqePoint&) {
        Log.push_back("enter " + B->GetName());
      }));
      B->SetOnDragLeave(TqeDragLeaveEvent([this, B](TkoPersistent*) { Log.push_back("leave " + B->GetName()); }));
      B->SetOnDragDrop(TqeDragDropEvent([this, B](TkoPersistent*, const TqeDragObject& Data, const TqePoint& P) {
        Log.push_back("drop " + B->GetName());
        // The last drop's data and point are kept here for the test to check.
        Dropped = Data;
        DropPoint = P;
      }));
    }
  }
  // Project gives a TqePoint, but the scene's drag calls take a TkoPoint of the same X and Y.
  TkoPoint At(TqeVisualObject& Object) {
    const TqePoint S = Project(Object);
    return {S.X, S.Y};
  }

  TqeTestBox* Other = nullptr;
  TqeTestBox* Refusing = nullptr;
  std::vector<std::string> Log;
  TqeDragObject Dropped;
  TqePoint DropPoint;
};

TEST_F(Scene3DDrop, FilesDroppedFromAnotherProgramReachTheObjectUnderTheMouse) {
  const std::u16string Long(600, u'x');
  // Three file names arrive, the second 601 characters long ("/" plus 600 x), and there is no text
  // payload.
  ASSERT_TRUE(Scene->DragEnter({{u"/a.png", u"/" + Long, u"/c.jpg"}, std::nullopt}));
  EXPECT_TRUE(Scene->DragOver(At(*Box)));
  EXPECT_TRUE(Box->GetIsDragOver());
  EXPECT_TRUE(Scene->DragOver(At(*Other)));
  Scene->Drop(At(*Other));
  // Moving from Box to Other sends leave to Box before enter to Other. The drop goes to the target
  // under the last point.
  EXPECT_EQ(Log, (std::vector<std::string>{"enter Box", "leave Box", "enter Other", "drop Other"}));
  ASSERT_EQ(Dropped.Files.size(), 3u);
  EXPECT_EQ(Dropped.Files[1].size(), 601u) << "names of any length arrive whole";
  // When files are dropped, Data holds the first file name.
  EXPECT_EQ(Dropped.Data, TkoVariant(std::u16string(u"/a.png")));
  const TqePoint Local = Other->AbsoluteToLocal({At(*Other).X, At(*Other).Y, 0});
  EXPECT_FLOAT_EQ(DropPoint.X, Local.X) << "the point arrives in the object's own coordinates";
  EXPECT_FALSE(Other->GetIsDragOver());
  EXPECT_EQ(TqeScene::GetDropTargetObject(), nullptr) << "the next drag starts with no target";
}

TEST_F(Scene3DDrop, TextArrivesAsDataAndLeavingTheWindowSendsDragLeave) {
  ASSERT_TRUE(Scene->DragEnter({{}, std::u16string(u"hello")}));
  EXPECT_TRUE(Scene->DragOver(At(*Box)));
  Scene->DragLeave();
  EXPECT_EQ(Log, (std::vector<std::string>{"enter Box", "leave Box"}));
  ASSERT_TRUE(Scene->DragEnter({{}, std::u16string(u"hello")}));
  Scene->DragOver(At(*Box));
  Scene->Drop(At(*Box));
  EXPECT_EQ(Dropped.Data, TkoVariant(std::u16string(u"hello")));
  EXPECT_TRUE(Dropped.Files.empty());
}

// Box is hit at its own centre and refuses, so the scene answers false and no enter is ever sent.
TEST_F(Scene3DDrop, ANearerObjectThatRefusesHidesTheOnesBehindIt) {
  Refusing = Box;
  ASSERT_TRUE(Scene->DragEnter({{u"/a.png"}, std::nullopt}));
  EXPECT_FALSE(Scene->DragOver(At(*Box)));
  EXPECT_TRUE(Log.empty());
}

// The new scene has no root for a drop to reach, so DragEnter refuses at once.
TEST_F(Scene3DDrop, ASceneWithoutARootRefusesDrops) {
  TkoOwned<TqeScene> Empty(new TqeScene(nullptr));
  EXPECT_FALSE(Empty->DragEnter({{u"/a.png"}, std::nullopt}));
}

TEST_F(Scene3DDrop, AFreedDropTargetIsForgotten) {
  ASSERT_TRUE(Scene->DragEnter({{u"/a.png"}, std::nullopt}));
  Scene->DragOver(At(*Other));
  ASSERT_EQ(TqeScene::GetDropTargetObject(), Other);
  // Freeing the target clears the static drop target. The later DragLeave therefore sends no leave
  // to the freed box.
  TkoPersistent::Free(Other);
  EXPECT_EQ(TqeScene::GetDropTargetObject(), nullptr);
  Scene->DragLeave();
  EXPECT_EQ(Log, (std::vector<std::string>{"enter Other"}));
}

TEST_F(Scene3DDrop, AnObjectDraggedWithinTheSceneIsNeverDroppedOnItself) {
  Other->SetDragMode(TqeDragMode::qeDragAutomatic);
  bool Pressed = false;
  Other->SetOnMouseDown(TqeMouseEvent([&](TkoPersistent*, TkoMouseButton, TkoShiftState, float, float, const TqeVector&,
                                          const TqeVector&) { Pressed = true; }));
  const TkoPoint P = At(*Other);
  // In automatic drag mode, a left press on Other starts an object drag through the window instead
  // of reaching OnMouseDown.
  Scene->MouseDown(TkoMouseButton::mbLeft, {}, P.X, P.Y);
  EXPECT_FALSE(Pressed) << "a drag starts instead of the press";
  EXPECT_EQ(Window->ObjectDrags, 1);
  EXPECT_EQ(TqeScene::GetDraggedObject(), Other);
  // Over the dragged object itself, SceneDragOver answers false and sends nothing.
  EXPECT_FALSE(Scene->SceneDragOver(P));
  EXPECT_TRUE(Log.empty());
  // Over the box: its DragOver answers once it is the target.
  EXPECT_FALSE(Scene->SceneDragOver(At(*Box)));
  // On the second pass Box is already the target, so its OnDragOver answer (accept) comes back.
  EXPECT_TRUE(Scene->SceneDragOver(At(*Box)));
  Scene->SceneDragDrop(At(*Box));
  EXPECT_EQ(Log, (std::vector<std::string>{"enter Box", "drop Box"}));
  // Source names the dragged object, and the drop ends the object drag.
  EXPECT_EQ(Dropped.Source, Other);
  EXPECT_EQ(TqeScene::GetDraggedObject(), nullptr);
}

}  // namespace
}  // namespace ko
