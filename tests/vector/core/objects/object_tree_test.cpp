// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <functional>

#include "tests/vector/core/objects/object_test_classes.h"
#include "tests/support/fake_scene.h"
#include "vector/core/objects/class_registry.h"
#include "vector/core/objects/object_refs.h"

namespace ko {
namespace {

using test::TTestAnimation;
using test::TTestShape;

TkoOwned<TTestShape> MakeShape(TkoComponent* Owner = nullptr) { return TkoOwned<TTestShape>(new TTestShape(Owner)); }

std::vector<TkoObject*> ChildrenOf(const TkoObject& O) {
  std::vector<TkoObject*> R;
  for (int I = 0; I < O.GetChildrenCount(); ++I) R.push_back(O.GetChild(I));
  return R;
}

TEST(TkoObjectTree, ReparentingMovesTheChildAndKeepsOrder) {
  auto A = MakeShape(), B = MakeShape();
  auto* X = new TTestShape(nullptr);
  auto* Y = new TTestShape(nullptr);
  // 1. A new object has no children; GetChild past the end is nil.
  EXPECT_EQ(A->GetChildrenCount(), 0);
  EXPECT_EQ(A->GetChild(0), nullptr);
  // 2. Children append in paint order.
  X->SetParent(A.get());
  Y->SetParent(A.get());
  EXPECT_EQ(ChildrenOf(*A), (std::vector<TkoObject*>{X, Y}));
  EXPECT_EQ(A->GetChild(2), nullptr);
  // 3. Front and back.
  X->BringToFront();
  EXPECT_EQ(ChildrenOf(*A), (std::vector<TkoObject*>{Y, X}));
  X->SendToBack();
  EXPECT_EQ(ChildrenOf(*A), (std::vector<TkoObject*>{X, Y}));
  // 4. Moving to another parent leaves the first.
  X->SetParent(B.get());
  EXPECT_EQ(ChildrenOf(*A), (std::vector<TkoObject*>{Y}));
  EXPECT_EQ(X->GetParent(), B.get());
  // 5. Setting the same parent again changes nothing.
  X->SetParent(B.get());
  EXPECT_EQ(B->GetChildrenCount(), 1);
}

TEST(TkoObjectTree, RefusesToPlaceAnObjectUnderItselfOrItsDescendants) {
  // Root > A > B. Each move would close a loop; each throws and changes nothing.
  auto Root = MakeShape();
  auto* A = new TTestShape(nullptr);
  auto* B = new TTestShape(nullptr);
  A->SetParent(Root.get());
  B->SetParent(A);
  struct Case {
    const char* What;
    std::function<void()> Move;
  };
  const Case Cases[] = {
      {"A->SetParent(A)", [&] { A->SetParent(A); }},       {"A->SetParent(B)", [&] { A->SetParent(B); }},
      {"Root->SetParent(B)", [&] { Root->SetParent(B); }}, {"A->AddObject(A)", [&] { A->AddObject(A); }},
      {"B->AddObject(A)", [&] { B->AddObject(A); }},       {"B->AddObject(Root)", [&] { B->AddObject(Root.get()); }},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.What);
    EXPECT_THROW(C.Move(), EComponentError);
    EXPECT_EQ(Root->GetParent(), nullptr);
    EXPECT_EQ(ChildrenOf(*Root), (std::vector<TkoObject*>{A}));
    EXPECT_EQ(ChildrenOf(*A), (std::vector<TkoObject*>{B}));
    EXPECT_EQ(B->GetChildrenCount(), 0);
  }
}

TEST(TkoObjectTree, AddObjectTakesTheChildFromItsOldPlace) {
  TTestShape::Destroyed = 0;
  auto* A = new TTestShape(nullptr);
  auto* B = new TTestShape(nullptr);
  auto* X = new TTestShape(nullptr);
  auto* Y = new TTestShape(nullptr);
  A->AddObject(X);
  A->AddObject(Y);
  // Added again to the same parent: once, at the end.
  A->AddObject(X);
  EXPECT_EQ(ChildrenOf(*A), (std::vector<TkoObject*>{Y, X}));
  // Added to another parent: it leaves the first.
  B->AddObject(X);
  EXPECT_EQ(ChildrenOf(*A), (std::vector<TkoObject*>{Y}));
  EXPECT_EQ(ChildrenOf(*B), (std::vector<TkoObject*>{X}));
  EXPECT_EQ(X->GetParent(), B);
  // A host's root leaves the host's roots.
  auto Form = TkoOwned<TkoComponent>(new TkoComponent(nullptr));
  auto* Host = new TkoFakeScene(Form.get());
  Host->AddObject(Y);
  EXPECT_EQ(A->GetChildrenCount(), 0);
  B->AddObject(Y);
  EXPECT_TRUE(Host->Roots.empty());
  EXPECT_EQ(ChildrenOf(*B), (std::vector<TkoObject*>{X, Y}));
  // Each is freed once, whichever parent goes first.
  TkoPersistent::Free(A);
  TkoPersistent::Free(B);
  EXPECT_EQ(TTestShape::Destroyed, 4);
}

TEST(TkoObjectTree, ParentAndOwnerFreeEveryObjectExactlyOnce) {
  TTestShape::Destroyed = 0;
  auto Form = TkoOwned<TkoComponent>(new TkoComponent(nullptr));
  auto* Root = new TTestShape(Form.get());
  auto* Child = new TTestShape(Form.get());
  auto* Grandchild = new TTestShape(Form.get());
  Child->SetParent(Root);
  Grandchild->SetParent(Child);
  // Freeing a child frees its subtree and leaves the owner's list.
  TkoPersistent::Free(Child);
  EXPECT_EQ(TTestShape::Destroyed, 2);
  EXPECT_EQ(Root->GetChildrenCount(), 0);
  EXPECT_EQ(Form->GetComponentCount(), 1);
  // The owner frees the rest, even what is still in a tree.
  new TTestShape(Form.get());
  Form.reset();
  EXPECT_EQ(TTestShape::Destroyed, 4);
}

TEST(TkoObjectTree, HostLinksFollowTheWholeSubtree) {
  auto Form = TkoOwned<TkoComponent>(new TkoComponent(nullptr));
  auto* Host1 = new TkoFakeScene(Form.get());
  auto* Host2 = new TkoFakeScene(Form.get());
  auto Root1 = MakeShape(), Root2 = MakeShape();
  Host1->AddObject(Root1.get());
  Host2->AddObject(Root2.get());
  auto* Sub = new TTestShape(nullptr);
  auto* Leaf = new TTestShape(nullptr);
  Leaf->SetParent(Sub);
  Sub->SetParent(Root1.get());
  EXPECT_EQ(Leaf->GetScene(), Host1);
  // Moved to another host, every descendant follows; detached, none keeps a host.
  Sub->SetParent(Root2.get());
  EXPECT_EQ(Sub->GetScene(), Host2);
  EXPECT_EQ(Leaf->GetScene(), Host2);
  Sub->SetParent(nullptr);
  EXPECT_EQ(Leaf->GetScene(), nullptr);
  TkoPersistent::Free(Sub);
  // A root given a parent leaves the host's roots; a freed root tells its host.
  Root2->SetParent(Root1.get());
  EXPECT_EQ(Host2->Roots.size(), 0u);
  TkoObject* Gone = Root1.get();
  Root1.reset();
  EXPECT_EQ(Host1->Roots.size(), 0u);
  EXPECT_NE(std::find(Host1->Removed.begin(), Host1->Removed.end(), Gone), Host1->Removed.end());
  Root2.release();  // freed with Root1
}

TEST(TkoObjectTree, FindsResourcesAndBindingsWithoutRegardToCase) {
  auto Root = MakeShape();
  auto* A = new TTestShape(nullptr);
  auto* B = new TTestShape(nullptr);
  A->SetParent(Root.get());
  B->SetParent(A);
  A->SetResourceName("Panel");
  B->SetResourceName("Text");
  B->SetBindingName("Caption");
  B->SetName("Label1");
  Root->SetResourceName("Root");
  EXPECT_EQ(Root->FindResource("TEXT"), B);
  EXPECT_EQ(Root->FindResource("Root"), nullptr);  // the object's own name is not compared
  EXPECT_EQ(Root->FindResource(""), nullptr);
  EXPECT_EQ(Root->FindBinding("caption"), B);
  EXPECT_EQ(Root->GetBinding("Caption"), TkoVariant(std::u16string(u"Label1")));
  EXPECT_EQ(Root->GetBinding("Missing"), TkoVariant(std::u16string()));
}

TEST(TkoObjectTree, FindResourceObjectFindsTheNewestStoredObject) {
  auto Older = MakeShape(), Newer = MakeShape(), Clone = MakeShape();
  Older->SetResourceName("buttonstyle");
  Newer->SetResourceName("ButtonStyle");
  Clone->SetResourceName("buttonstyle");
  Clone->SetStored(false);  // inserted copies are never found
  EXPECT_EQ(FindResourceObject("BUTTONSTYLE"), Newer.get());
  Newer.reset();
  EXPECT_EQ(FindResourceObject("buttonstyle"), Older.get());
}

TEST(TkoObjectTree, FreeNotificationsReachTheirTargetsOnce) {
  struct Target : TkoPersistent, TkoFreeNotifyTarget {
    std::vector<TkoObject*> Freed;
    void ObjectFreed(TkoObject* O) override { Freed.push_back(O); }
  };
  Target T;
  auto Watched = MakeShape();
  Watched->AddFreeNotify(&T);
  Watched->AddFreeNotify(&T);
  TkoObject* Gone = Watched.get();
  Watched.reset();
  EXPECT_EQ(T.Freed, (std::vector<TkoObject*>{Gone}));
  // A target freed first is skipped, not called.
  auto Other = MakeShape();
  {
    Target Short;
    Other->AddFreeNotify(&Short);
  }
  Other.reset();
}

TEST(TkoObjectTree, ObjectFreedByItsOwnAnimationStopsTheDispatch) {
  auto* Shape = new TTestShape(nullptr);
  auto* First = new TTestAnimation(nullptr);
  auto* Second = new TTestAnimation(nullptr);
  First->SetParent(Shape);
  Second->SetParent(Shape);
  First->SetName("Fade");
  Second->SetName("Fade");
  First->OnStart = [&] { TkoPersistent::Free(Shape); };
  Shape->StartAnimation("fade");  // frees Shape, First and Second inside the loop
  SUCCEED();
}

TEST(TkoObjectTree, ReferenceTextsAreHandlesNotAddresses) {
  auto Shape = MakeShape();
  const TkoVariant Text = ObjectRefToText(Shape.get());
  EXPECT_TRUE(IsObjectRefText(Text));
  EXPECT_EQ(ObjectRefFromText(Text), Shape.get());
  EXPECT_EQ(ObjectRefToText(Shape.get()), Text);
  Shape.reset();
  EXPECT_EQ(ObjectRefFromText(Text), nullptr);  // gone, not dangling
  EXPECT_EQ(ObjectRefFromText(TkoVariant(std::u16string(u"hello"))), nullptr);
  EXPECT_THROW(ObjectRefFromText(TkoVariant(std::u16string(u"muobjxyz"))), EConvertError);

  int Calls = 0;
  const TkoVariant Method = MethodRefToText(std::any(TkoNotifyEvent([&](TkoPersistent*) { ++Calls; })));
  const std::string MethodText = WideToUtf8(std::get<std::u16string>(Method));
  ASSERT_EQ(MethodText.size(), 21u);
  EXPECT_EQ(MethodText.substr(0, 5), "mumet");
  EXPECT_EQ(MethodText.find_first_not_of("0123456789ABCDEF", 5), std::string::npos);
  std::any_cast<TkoNotifyEvent>(MethodRefFromText(Method))(nullptr);
  EXPECT_EQ(Calls, 1);
  EXPECT_FALSE(MethodRefFromText(TkoVariant(std::u16string(u"other"))).has_value());
}

}  // namespace
}  // namespace ko

namespace ko {
namespace {

TEST(TkoClassRegistry, FindsClassesByNameAndSortsCategories) {
  EXPECT_EQ(FindClass("ttestshape"), &test::TTestShape::ClassInfo);
  EXPECT_EQ(FindClass("TNoSuchClass"), nullptr);
  const auto& Categories = CategoryRegistry();
  ASSERT_FALSE(Categories.empty());
  for (size_t I = 1; I < Categories.size(); ++I)
    EXPECT_FALSE(TkoTextLess()(Categories[I].first, Categories[I - 1].first)) << I;
  const auto InTest =
      std::count_if(Categories.begin(), Categories.end(), [](const auto& P) { return P.first == "Test"; });
  EXPECT_EQ(InTest, 3);
  // Registering again keeps one pair per class.
  RegisterObjectClasses("Test", {&test::TTestShape::ClassInfo});
  EXPECT_EQ(std::count_if(Categories.begin(), Categories.end(), [](const auto& P) { return P.first == "Test"; }), 3);
}

}  // namespace
}  // namespace ko
