// SPDX-License-Identifier: MIT
// Running out of memory on request: operator new of the faults program (every form,
// nothrow and aligned ones included) fails the Nth allocation of this thread, or every
// one, while a TFailAllocation lives. Only this thread's allocations count.
#pragma once

namespace ko {

class TFailAllocation {
 public:
  // N >= 1: the Nth allocation from now fails; N = 0: every one does.
  explicit TFailAllocation(long N);
  ~TFailAllocation();
  TFailAllocation(const TFailAllocation&) = delete;
  TFailAllocation& operator=(const TFailAllocation&) = delete;

  // Whether an allocation has failed since the construction.
  bool Fired() const;
};

}  // namespace ko
