// SPDX-License-Identifier: MIT
#include "vector/core/objects/tree_move.h"

#include <cassert>
#include <deque>
#include <exception>

namespace ko {

namespace {

struct TNotice {
  TkoWeakPtr<TkoPersistent> Object;
  void (*Notice)(TkoPersistent&);
};

// Trees belong to the thread that made them. Every change of place in a tree counts the
// depth, so these stay plain values; the notices are made on first use.
thread_local int Depth = 0;
thread_local bool Telling = false;
thread_local bool Waiting = false;  // whether Notices() holds any

std::deque<TNotice>& Notices() {
  thread_local std::deque<TNotice> List;
  return List;
}

}  // namespace

TkoTreeMove::TkoTreeMove() noexcept : Unwinding_(std::uncaught_exceptions()) { ++Depth; }

TkoTreeMove::~TkoTreeMove() noexcept(false) {
  if (--Depth > 0 || Telling || !Waiting || std::uncaught_exceptions() > Unwinding_) return;
  // A handler's own changes end inside this loop, which tells what they leave waiting too.
  std::deque<TNotice>& List = Notices();
  Telling = true;
  struct TDone {
    std::deque<TNotice>& List;
    ~TDone() {
      Telling = false;
      Waiting = !List.empty();
    }
  } Done{List};
  while (!List.empty()) {
    const TNotice Next = std::move(List.front());
    List.pop_front();
    if (TkoPersistent* Object = Next.Object.get()) Next.Notice(*Object);
  }
}

void TkoTreeMove::Defer(TkoPersistent& Object, void (*Notice)(TkoPersistent&)) {
  assert(Depth > 0 && "a notice deferred outside a change of place waits for the next");
  Notices().push_back({TkoWeakPtr<TkoPersistent>(&Object), Notice});
  Waiting = true;
}

}  // namespace ko
