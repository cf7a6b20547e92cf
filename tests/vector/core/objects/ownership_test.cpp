// SPDX-License-Identifier: MIT
// Owners, free notification, the global lists and the object list at scale: what each
// operation does, and that none of them tells or searches every sibling.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "tests/vector/core/objects/object_test_classes.h"
#include "vector/core/objects/library_context.h"
#include "vector/core/objects/object_refs.h"

namespace ko {
namespace {

using test::TTestShape;

TkoOwned<TTestShape> MakeShape(TkoComponent* Owner = nullptr) { return TkoOwned<TTestShape>(new TTestShape(Owner)); }

// Counts the notifications a component hears.
template <class Base>
class THearing : public Base {
 public:
  using Base::Base;
  void Notification(TkoComponent* Component, TkoOperation Operation) override {
    ++Heard;
    Base::Notification(Component, Operation);
  }
  int Heard = 0;
};

TEST(TkoComponentOwnership, ObjectsAreNotToldOfEachSiblingButComponentsAre) {
  constexpr int Count = 100;
  auto Form = TkoOwned<TkoComponent>(new TkoComponent(nullptr));
  auto* Listener = new THearing<TkoComponent>(Form.get());
  std::vector<THearing<TTestShape>*> Shapes;
  for (int I = 0; I < Count; ++I) Shapes.push_back(new THearing<TTestShape>(Form.get()));
  // The plain component hears every insertion and removal in its owner, as ever.
  EXPECT_EQ(Listener->Heard, Count);
  TkoPersistent::Free(Shapes[Count / 2]);
  EXPECT_EQ(Listener->Heard, Count + 1);
  // Objects of the tree hear none: telling each of every sibling is quadratic.
  for (int I = 0; I < Count; ++I) {
    if (I != Count / 2) {
      EXPECT_EQ(Shapes[I]->Heard, 0) << I;
    }
  }
  // Free notification still reaches an object that asked for it.
  auto* Menu = new TkoComponent(Form.get());
  Menu->FreeNotification(Shapes[0]);
  TkoPersistent::Free(Menu);
  EXPECT_EQ(Shapes[0]->Heard, 1);
}

TEST(TkoComponentOwnership, KeepsInsertionOrderAndNamesAcrossRemovals) {
  auto Form = TkoOwned<TkoComponent>(new TkoComponent(nullptr));
  std::vector<TkoComponent*> All;
  for (int I = 0; I < 50; ++I) {
    All.push_back(new TkoComponent(Form.get()));
    All.back()->SetName("C" + std::to_string(I));
  }
  // Every odd one goes, from the middle out: the rest keep their order.
  std::vector<TkoComponent*> Kept;
  for (int I = 0; I < 50; ++I) (I % 2 ? TkoPersistent::Free(All[I]) : Kept.push_back(All[I]));
  EXPECT_EQ(Form->GetComponents(), Kept);
  EXPECT_EQ(Form->GetComponentCount(), 25);
  auto* Newest = new TkoComponent(Form.get());
  Kept.push_back(Newest);
  EXPECT_EQ(Form->GetComponents(), Kept);
  // Names are found without regard to case, and follow renames and removals.
  EXPECT_EQ(Form->FindComponent("c2"), All[2]);
  EXPECT_EQ(Form->FindComponent("C3"), nullptr);
  All[2]->SetName("Renamed");
  EXPECT_EQ(Form->FindComponent("C2"), nullptr);
  EXPECT_EQ(Form->FindComponent("RENAMED"), All[2]);
  EXPECT_THROW(All[4]->SetName("renamed"), EComponentError);
  EXPECT_EQ(Form->FindComponent("C4"), All[4]);
  // A component whose name the new owner has taken stays where it was.
  auto Other = TkoOwned<TkoComponent>(new TkoComponent(nullptr));
  (new TkoComponent(Other.get()))->SetName("C0");
  EXPECT_THROW(Other->InsertComponent(All[0]), EComponentError);
  EXPECT_EQ(All[0]->GetOwner(), Form.get());
  EXPECT_EQ(Form->FindComponent("C0"), All[0]);
}

// Records the order in which the objects of a tree are freed.
class TLoggingShape : public TTestShape {
 public:
  TLoggingShape(TkoObject* Parent, std::vector<std::pair<int, int>>& Log)
      : TTestShape(nullptr), Log_(Log), Parent_(Parent) {
    SetParent(Parent);
  }
  ~TLoggingShape() override { Log_.emplace_back(GetTag(), Parent_->GetChildrenCount()); }

 private:
  std::vector<std::pair<int, int>>& Log_;
  TkoObject* Parent_;
};

// A component whose constructor fails after taking a name, an owned part and a pairing.
class TFailingComponent : public TkoComponent {
 public:
  TFailingComponent(TkoComponent* Owner, TkoComponent* Partner, TkoWeakPtr<TkoComponent>& Part) : TkoComponent(Owner) {
    SetName("Failing");
    Part = new TkoComponent(this);
    FreeNotification(Partner);
    throw std::runtime_error("construction failed");
  }
};

// An object whose constructor fails after taking a resource name, a parent and a child.
class TFailingShape : public TTestShape {
 public:
  TFailingShape(TkoComponent* Owner, TkoObject* Parent, TkoWeakPtr<TkoObject>& Child) : TTestShape(Owner) {
    SetName("FailingShape");
    SetResourceName("FailingShape");
    SetParent(Parent);
    Child = new TTestShape(nullptr);
    Child->SetParent(this);
    throw std::runtime_error("construction failed");
  }
};

TEST(TkoComponentOwnership, AFailedConstructionLeavesItsOwnerAsItWas) {
  auto Form = TkoOwned<TkoComponent>(new TkoComponent(nullptr));
  auto* Partner = new THearing<TkoComponent>(Form.get());
  const int Before = Form->GetComponentCount();
  TkoWeakPtr<TkoComponent> Part;
  EXPECT_THROW(new TFailingComponent(Form.get(), Partner, Part), std::runtime_error);
  EXPECT_EQ(Form->GetComponentCount(), Before);
  EXPECT_EQ(Form->FindComponent("Failing"), nullptr);
  EXPECT_FALSE(Part);  // the part it had made is freed with it
  // The partner forgot the pairing: freeing it now tells nobody that is gone.
  TkoPersistent::Free(Partner);
  EXPECT_EQ(Form->GetComponentCount(), Before - 1);
}

TEST(TkoObjectTree, AFailedConstructionLeavesItsParentAndTheGlobalListsAsTheyWere) {
  auto Form = TkoOwned<TkoComponent>(new TkoComponent(nullptr));
  auto Parent = MakeShape();
  const size_t Objects = LibraryContext().GlobalObjects.Count();
  TkoWeakPtr<TkoObject> Child;
  EXPECT_THROW(new TFailingShape(Form.get(), Parent.get(), Child), std::runtime_error);
  EXPECT_EQ(Form->GetComponentCount(), 0);
  EXPECT_EQ(Parent->GetChildrenCount(), 0);
  EXPECT_EQ(FindResourceObject("FailingShape"), nullptr);
  EXPECT_EQ(LibraryContext().GlobalObjects.Count(), Objects);
  EXPECT_FALSE(Child);
  // The owner and the parent go as ever, without reaching the failed object.
  Parent.reset();
  Form.reset();
}

TEST(TkoObjectTree, DeleteChildrenFreesTheFirstChildFirstWhileTheOthersStay) {
  std::vector<std::pair<int, int>> Log;  // (tag, children the parent still has)
  auto Parent = MakeShape();
  for (int I = 0; I < 4; ++I) (new TLoggingShape(Parent.get(), Log))->SetTag(I);
  Parent->DeleteChildren();
  EXPECT_EQ(Log, (std::vector<std::pair<int, int>>{{0, 3}, {1, 2}, {2, 1}, {3, 0}}));
  EXPECT_EQ(Parent->GetChildrenCount(), 0);
}

TEST(TkoObjectTree, FindResourceObjectFollowsRenamesAndTheStoredFlag) {
  auto Older = MakeShape(), Newer = MakeShape();
  Older->SetResourceName("Style");
  Newer->SetResourceName("Style");
  EXPECT_EQ(FindResourceObject("style"), Newer.get());
  Newer->SetResourceName("Other");
  EXPECT_EQ(FindResourceObject("Style"), Older.get());
  EXPECT_EQ(FindResourceObject("other"), Newer.get());
  Newer->SetStored(false);
  EXPECT_EQ(FindResourceObject("Other"), nullptr);
  Newer->SetStored(true);
  EXPECT_EQ(FindResourceObject("Other"), Newer.get());
  // Stored is set on the whole subtree.
  auto* Inner = new TTestShape(nullptr);
  Inner->SetParent(Older.get());
  Inner->SetResourceName("Inner");
  Older->SetStored(false);
  EXPECT_EQ(FindResourceObject("Inner"), nullptr);
  EXPECT_EQ(FindResourceObject("Style"), nullptr);
  Older->SetStored(true);
  EXPECT_EQ(FindResourceObject("Inner"), Inner);
  Older.reset();
  EXPECT_EQ(FindResourceObject("Inner"), nullptr);
  EXPECT_EQ(FindResourceObject(""), nullptr);
}

TEST(TkoObjectRefs, HandlesOfFreedObjectsDoNotPileUp) {
  for (int I = 0; I < 1000; ++I) {
    auto Shape = MakeShape();
    EXPECT_EQ(ObjectRefFromText(ObjectRefToText(Shape.get())), Shape.get());
  }
  EXPECT_LT(LibraryContext().ObjectRefs.size(), 200u);
  EXPECT_LT(LibraryContext().ObjectRefHandles.size(), 200u);
}

TEST(TkoObjectList, FreeItemsFreesAReferenceStoredTwiceOnce) {
  struct Case {
    const char* What;
    std::vector<int> Entries;  // indexes into the objects made
    int Objects;
  };
  const Case Cases[] = {
      {"A A", {0, 0}, 1},
      {"A B A", {0, 1, 0}, 2},
      {"B A B A", {1, 0, 1, 0}, 2},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.What);
    TTestShape::Destroyed = 0;
    std::vector<TTestShape*> Made;
    for (int I = 0; I < C.Objects; ++I) Made.push_back(new TTestShape(nullptr));
    TkoObjectList List;
    for (int E : C.Entries) List.Add(Made[E]);
    List.FreeItems();
    EXPECT_EQ(TTestShape::Destroyed, C.Objects);
    ASSERT_EQ(List.Count(), static_cast<int32_t>(C.Entries.size()));
    for (int32_t I = 0; I < List.Count(); ++I) EXPECT_EQ(List.GetItem(I), nullptr) << I;
  }
}

}  // namespace
}  // namespace ko
