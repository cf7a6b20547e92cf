// SPDX-License-Identifier: MIT
#include "vector/core/objects/object_list.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "vector/core/base/errors.h"

namespace ko {
namespace {

// An entry with a sort key that logs its own destruction and, when told, acts on List
// while it is being freed: leaves it, removes or frees others, or empties it.
class TItem : public TkoPersistent {
 public:
  // Log and Key are optional: the log records the order of destruction, and Key is read only by
  // ByKey.
  explicit TItem(std::string TheName, std::vector<std::string>* Log = nullptr, int32_t TheKey = 0)
      : Name(std::move(TheName)), Key(TheKey), Log_(Log) {}

  std::string Name;
  int32_t Key;
  // List must be set before any of the OnFree flags is used, since BeforeDestruction calls into it
  // without a check.
  TkoObjectList* List = nullptr;
  bool LeaveOnFree = false;
  std::vector<TkoPersistent*> RemoveOnFree;  // taken out of List, not freed
  std::vector<TkoPersistent*> FreeOnFree;
  bool EmptyOnFree = false;

 protected:
  // The name is logged first, so an item freed from here logs after this one, giving orders such
  // as C, A, B.
  void BeforeDestruction() override {
    if (Log_) Log_->push_back(Name);
    if (LeaveOnFree) List->Remove(this);
    for (TkoPersistent* Other : RemoveOnFree) List->Remove(Other);
    for (TkoPersistent* Other : FreeOnFree) TkoPersistent::Free(Other);
    if (EmptyOnFree) List->SetCount(0);
  }

 private:
  std::vector<std::string>* Log_;
};

std::vector<TkoPersistent*> Entries(const TkoObjectList& List) {
  std::vector<TkoPersistent*> Result;
  for (int32_t I = 0; I < List.Count(); ++I) Result.push_back(List.GetItem(I));
  return Result;
}

// Subtraction is fine here, as the keys in these tests are small.
int32_t ByKey(TkoPersistent* A, TkoPersistent* B) { return static_cast<TItem*>(A)->Key - static_cast<TItem*>(B)->Key; }

TEST(TkoObjectList, GrowsByDeltaOrHalfItsCapacityWhenFull) {
  struct Case {
    int32_t Adds;
    int32_t Delta;
    int32_t Capacity;
  };
  // Examples: 17 adds with delta 16 fill 16 and grow to 32. {5, 4} grows 4 then 8. Delta 0 grows
  // one entry at a time, so 3 adds give capacity 3.
  const Case Cases[] = {
      {0, 16, 0}, {1, 16, 16}, {16, 16, 16}, {17, 16, 32}, {33, 16, 48}, {5, 4, 8}, {3, 0, 3},
      {200, 16, 243},  // past twice the step, by half the capacity: 48, 72, 108, 162, 243
  };
  TItem A("A");
  for (const Case& C : Cases) {
    SCOPED_TRACE(testing::Message() << C.Adds << " adds, delta " << C.Delta);
    TkoObjectList List;
    List.SetDelta(C.Delta);
    // Add returns the index of the new entry.
    for (int32_t I = 0; I < C.Adds; ++I) EXPECT_EQ(List.Add(&A), I);
    EXPECT_EQ(List.Count(), C.Adds);
    EXPECT_EQ(List.Capacity(), C.Capacity);
  }
}

TEST(TkoObjectList, InsertAndDeleteShiftTheFollowingEntries) {
  TItem A("A"), B("B"), C("C"), X("X");
  struct Case {
    const char* What;
    bool Insert;
    int32_t Index;
    std::vector<TkoPersistent*> Expected;
  };
  const Case Cases[] = {
      {"insert at 0", true, 0, {&X, &A, &B, &C}},     {"insert in the middle", true, 2, {&A, &B, &X, &C}},
      {"insert at Count", true, 3, {&A, &B, &C, &X}}, {"delete the first", false, 0, {&B, &C}},
      {"delete the middle", false, 1, {&A, &C}},      {"delete the last", false, 2, {&A, &B}},
  };
  for (const Case& Cs : Cases) {
    SCOPED_TRACE(Cs.What);
    TkoObjectList List;
    // Three adds fill a capacity of 3, so every insertion here has to grow the array.
    List.SetDelta(3);  // so that the insertion also has to grow the array
    List.Add(&A);
    List.Add(&B);
    List.Add(&C);
    if (Cs.Insert)
      List.Insert(Cs.Index, &X);
    else
      List.Delete(Cs.Index);
    EXPECT_EQ(Entries(List), Cs.Expected);
  }
}

TEST(TkoObjectList, IndexOfFindsTheFirstEqualEntry) {
  TItem A("A"), B("B"), C("C"), D("D"), E("E"), Absent("Absent");
  // Five and nine entries: hits inside the four-at-a-time part and in the remainder.
  const std::vector<TkoPersistent*> Five = {&A, &B, nullptr, &D, &E};
  const std::vector<TkoPersistent*> Nine = {&A, &B, &C, &D, &A, &B, &C, &D, &E};
  struct Case {
    const char* What;
    const std::vector<TkoPersistent*>* Content;
    TkoPersistent* Wanted;
    int32_t Index;
  };
  const Case Cases[] = {
      {"first entry", &Five, &A, 0},
      {"last of the first block", &Five, &D, 3},
      {"in the remainder", &Five, &E, 4},
      {"a nil entry", &Five, nullptr, 2},
      {"absent", &Five, &Absent, -1},
      {"stored twice: the lower index", &Nine, &C, 2},
      {"only in the remainder of nine", &Nine, &E, 8},
  };
  for (const Case& Cs : Cases) {
    SCOPED_TRACE(Cs.What);
    TkoObjectList List;
    for (TkoPersistent* P : *Cs.Content) List.Add(P);
    // IndexOf compares pointers only, so a nil entry can be found like any other.
    EXPECT_EQ(List.IndexOf(Cs.Wanted), Cs.Index);
  }
  TkoObjectList Empty;
  EXPECT_EQ(Empty.IndexOf(nullptr), -1);
  EXPECT_EQ(Empty.IndexOf(&A), -1);
}

TEST(TkoObjectList, RemoveTakesOutOnlyTheFirstOfTwoEqualEntries) {
  TItem A("A"), B("B"), Absent("Absent");
  TkoObjectList List;
  List.Add(&A);
  List.Add(&B);
  List.Add(&A);
  // Remove returns the index it took out, or -1 when the object is absent.
  EXPECT_EQ(List.Remove(&A), 0);
  EXPECT_EQ(Entries(List), (std::vector<TkoPersistent*>{&B, &A}));
  EXPECT_EQ(List.Remove(&Absent), -1);
  EXPECT_EQ(List.Count(), 2);
}

TEST(TkoObjectList, PackDropsNilEntriesAndKeepsTheCapacity) {
  TItem A("A"), B("B");
  TkoObjectList List;
  List.Add(&A);
  List.Add(nullptr);
  List.Add(&B);
  List.Add(nullptr);
  List.Pack();
  EXPECT_EQ(Entries(List), (std::vector<TkoPersistent*>{&A, &B}));
  // No delta is set, so the first add allocated 16 entries; Pack shortens Count but keeps that
  // storage.
  EXPECT_EQ(List.Capacity(), 16);
}

TEST(TkoObjectList, SetCapacityAndSetCountResizeExactly) {
  TItem A("A");
  struct Case {
    const char* What;
    int32_t StartCount;  // entries &A added first (capacity 16 when any)
    bool SetCapacity;
    int32_t N;
    int32_t Count;
    int32_t Capacity;
  };
  // SetCapacity below Count cuts Count. SetCount past the capacity grows to exactly the count,
  // with no delta rounding. Entries beyond StartCount read as nil.
  const Case Cases[] = {
      {"capacity below Count cuts Count", 5, true, 2, 2, 2},
      {"capacity above Count keeps the entries", 5, true, 20, 5, 20},
      {"capacity unchanged", 5, true, 16, 5, 16},
      {"capacity 0 empties", 5, true, 0, 0, 0},
      {"count on an empty list grows exactly", 0, false, 5, 5, 5},
      {"count past the capacity grows exactly", 5, false, 17, 17, 17},
      {"count within the capacity", 5, false, 9, 9, 16},
      {"smaller count keeps the capacity", 5, false, 1, 1, 16},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.What);
    TkoObjectList List;
    for (int32_t I = 0; I < C.StartCount; ++I) List.Add(&A);
    if (C.SetCapacity)
      List.SetCapacity(C.N);
    else
      List.SetCount(C.N);
    EXPECT_EQ(List.Count(), C.Count);
    EXPECT_EQ(List.Capacity(), C.Capacity);
    for (int32_t I = 0; I < List.Count(); ++I)
      EXPECT_EQ(List.GetItem(I), I < C.StartCount ? &A : nullptr) << "entry " << I;
  }
}

TEST(TkoObjectList, SetCountClearsEntriesThatComeBack) {
  TItem A("A");
  TkoObjectList List;
  for (int32_t I = 0; I < 4; ++I) List.Add(&A);
  // Entries cut off by SetCount(1) come back nil when the count grows again, not as the old
  // pointers.
  List.SetCount(1);
  List.SetCount(4);
  EXPECT_EQ(Entries(List), (std::vector<TkoPersistent*>{&A, nullptr, nullptr, nullptr}));
}

// Clear also releases the storage (capacity 0). Neither Clear nor freeing the list destroys an
// item, so the log stays empty.
TEST(TkoObjectList, ClearAndDestructionFreeNoItem) {
  std::vector<std::string> Log;
  TItem A("A", &Log);
  auto* List = new TkoObjectList;
  List->Add(&A);
  List->Clear();
  EXPECT_EQ(List->Count(), 0);
  EXPECT_EQ(List->Capacity(), 0);
  List->Add(&A);
  TkoPersistent::Free(List);
  EXPECT_TRUE(Log.empty());
}

TEST(TkoObjectList, FreeItemsFreesEachObjectOnceWhateverTheyDoToTheList) {
  // Three objects A, B, C in list order; the loop frees C first. Objects that stay in
  // the list leave nil behind, so no entry left afterwards refers to a freed object.
  enum Behaviour { Stay, Leave, LeaveAndFreeA, RemoveA, RemoveAB, Empty };
  struct Case {
    const char* What;
    Behaviour A, B, C;
    std::vector<std::string> Freed;
    int32_t CountAfter;
  };
  // FreeItems works from the last entry to the first. When C removes A, A is never freed, and B's
  // entry and C's entry stay as nils, so the count is 2. When B empties the list, A is never
  // reached.
  const Case Cases[] = {
      {"all stay", Stay, Stay, Stay, {"C", "B", "A"}, 3},
      {"all leave", Leave, Leave, Leave, {"C", "B", "A"}, 0},
      {"C leaves and frees A, who leaves", Leave, Leave, LeaveAndFreeA, {"C", "A", "B"}, 0},
      {"C stays and removes A", Stay, Stay, RemoveA, {"C", "B"}, 2},
      {"B stays and removes A", Stay, RemoveA, Stay, {"C", "B"}, 2},
      {"C stays and removes A and B", Stay, Stay, RemoveAB, {"C"}, 1},
      {"B empties the list", Stay, Empty, Stay, {"C", "B"}, 0},
  };
  for (const Case& Cs : Cases) {
    SCOPED_TRACE(Cs.What);
    std::vector<std::string> Log;
    TkoObjectList List;
    // The items are made with new because the list frees them; any item that was only removed is
    // deleted at the end of the case.
    TItem* Items[3] = {new TItem("A", &Log), new TItem("B", &Log), new TItem("C", &Log)};
    const Behaviour Behaviours[3] = {Cs.A, Cs.B, Cs.C};
    for (int I = 0; I < 3; ++I) {
      TItem& It = *Items[I];
      It.List = &List;
      It.LeaveOnFree = Behaviours[I] == Leave || Behaviours[I] == LeaveAndFreeA;
      if (Behaviours[I] == LeaveAndFreeA) It.FreeOnFree = {Items[0]};
      if (Behaviours[I] == RemoveA) It.RemoveOnFree = {Items[0]};
      if (Behaviours[I] == RemoveAB) It.RemoveOnFree = {Items[0], Items[1]};
      It.EmptyOnFree = Behaviours[I] == Empty;
      List.Add(&It);
    }
    List.FreeItems();
    EXPECT_EQ(Log, Cs.Freed);
    EXPECT_EQ(List.Count(), Cs.CountAfter);
    for (int32_t I = 0; I < List.Count(); ++I) EXPECT_EQ(List.GetItem(I), nullptr) << I;
    // Objects taken out of the list without being freed are still ours.
    const char* const Names[3] = {"A", "B", "C"};
    // Deletes the items the log never saw, such as A once another item removed it from the list.
    for (int I = 0; I < 3; ++I)
      if (std::find(Log.begin(), Log.end(), Names[I]) == Log.end()) delete Items[I];
  }
}

TEST(TkoObjectList, FreeItemsSkipsNilEntries) {
  std::vector<std::string> Log;
  TkoObjectList List;
  List.Add(new TItem("A", &Log));
  List.Add(nullptr);
  List.Add(new TItem("B", &Log));
  List.FreeItems();
  // The nil entry is passed over, and the items are still freed from last to first.
  EXPECT_EQ(Log, (std::vector<std::string>{"B", "A"}));
}

TEST(TkoObjectList, ClearAndFreeItemsFreesThenEmpties) {
  std::vector<std::string> Log;
  TkoObjectList List;
  List.Add(new TItem("A", &Log));
  List.Add(new TItem("B", &Log));
  List.ClearAndFreeItems();
  EXPECT_EQ(Log, (std::vector<std::string>{"B", "A"}));
  EXPECT_EQ(List.Count(), 0);
  EXPECT_EQ(List.Capacity(), 0);
}

// A list that logs its own destruction.
class TLoggedList : public TkoObjectList {
 public:
  explicit TLoggedList(std::vector<std::string>* Log) : Log_(Log) {}

 protected:
  void BeforeDestruction() override {
    Log_->push_back("list");
    TkoObjectList::BeforeDestruction();
  }

 private:
  std::vector<std::string>* Log_;
};

TEST(TkoObjectList, FreeWithItemsFreesTheItemsThenTheList) {
  std::vector<std::string> Log;
  TkoObjectList* List = new TLoggedList(&Log);
  List->Add(new TItem("A", &Log));
  // FreeWithItems frees the items before the list, then sets the caller's pointer to null. A
  // second call on that null pointer does nothing.
  TkoObjectList::FreeWithItems(List);
  EXPECT_EQ(Log, (std::vector<std::string>{"A", "list"}));
  EXPECT_EQ(List, nullptr);
  TkoObjectList::FreeWithItems(List);  // nil: nothing happens
  EXPECT_EQ(Log.size(), 2u);
}

TEST(TkoObjectList, SortOrdersByTheComparison) {
  struct Case {
    std::vector<int32_t> Keys;
    std::vector<int32_t> Sorted;
  };
  // The cases cover empty, sorted, reversed, repeated keys and 18 interleaved keys.
  const Case Cases[] = {
      {{}, {}},
      {{2, 1}, {1, 2}},
      {{1, 2, 3, 4, 5}, {1, 2, 3, 4, 5}},
      {{5, 4, 3, 2, 1}, {1, 2, 3, 4, 5}},
      {{3, 1, 3, 2, 1, 3}, {1, 1, 2, 3, 3, 3}},
      {{9, 0, 8, 1, 7, 2, 6, 3, 5, 4, 17, 11, 16, 12, 15, 13, 14, 10},
       {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17}},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(testing::Message() << C.Keys.size() << " keys");
    std::vector<std::unique_ptr<TItem>> Items;
    TkoObjectList List;
    for (int32_t Key : C.Keys) {
      Items.push_back(std::make_unique<TItem>("", nullptr, Key));
      List.Add(Items.back().get());
    }
    List.Sort(ByKey);
    std::vector<int32_t> Keys;
    for (TkoPersistent* P : Entries(List)) Keys.push_back(static_cast<TItem*>(P)->Key);
    EXPECT_EQ(Keys, C.Sorted);
  }
}

TEST(TkoObjectList, SortOfOneEntryDoesNotCompare) {
  TItem A("A");
  TkoObjectList List;
  List.Add(&A);
  int Calls = 0;
  // A single entry needs no comparison, so the callback must never run.
  List.Sort([&Calls](TkoPersistent*, TkoPersistent*) { return ++Calls, 0; });
  EXPECT_EQ(Calls, 0);
}

TEST(TkoObjectList, SortSurvivesAComparisonThatIsNoOrder) {
  // Always "before" or always "after": the scans must stay inside the array.
  TItem A("A"), B("B"), C("C"), D("D"), E("E");
  for (const int32_t Answer : {-1, 1}) {
    SCOPED_TRACE(Answer);
    TkoObjectList List;
    for (TItem* It : {&A, &B, &C, &D, &E}) List.Add(It);
    // Only the set of entries is checked afterwards, since a comparison that is no order defines
    // no result.
    List.Sort([Answer](TkoPersistent*, TkoPersistent*) { return Answer; });
    std::vector<std::string> Names;
    for (TkoPersistent* P : Entries(List)) Names.push_back(static_cast<TItem*>(P)->Name);
    std::sort(Names.begin(), Names.end());
    EXPECT_EQ(Names, (std::vector<std::string>{"A", "B", "C", "D", "E"}));
  }
}

TEST(TkoObjectList, ErrorRaisesListIndexError) {
  TkoObjectList List;
  try {
    List.Error();
    FAIL() << "no exception";
  } catch (const EListError& E) {
    // Error always throws EListError with the text "List index error".
    EXPECT_STREQ(E.what(), "List index error");
  }
}

TEST(TkoObjectList, IndexOutsideTheListIsCaughtInDebugAndIgnoredOtherwise) {
  TItem A("A");
  TkoObjectList List;
  List.Add(&A);
  // In debug builds each call dies on its assertion message. In other builds the call runs:
  // GetItem returns nullptr, and Delete and Insert leave the list as the check below expects.
  EXPECT_DEBUG_DEATH(EXPECT_EQ(List.GetItem(1), nullptr), "GetItem: index out of range");
  EXPECT_DEBUG_DEATH(List.Delete(-1), "Delete: index out of range");
  EXPECT_DEBUG_DEATH(List.Insert(2, &A), "Insert: index out of range");
  EXPECT_EQ(Entries(List), (std::vector<TkoPersistent*>{&A}));
}

}  // namespace
}  // namespace ko
