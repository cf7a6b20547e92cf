// SPDX-License-Identifier: MIT
// TkoTreeMove: the scope of a change of place in an object tree of either library: an
// object put under another parent, among a host's roots or out of every tree, or freed
// (TkoPersistent::Free opens one). A host hears of an object leaving its tree halfway
// through such a change, while the trees are in pieces; what it then has to tell the
// object (KillFocus for the focus it took back, MouseLeave for the hover) waits here until
// the outermost change is over, so that the object's handlers may free or move anything.
// An object freed by then is told nothing. An operation that makes several changes, or
// goes on with its own state after one (closing a popup, clearing a list), opens one
// scope around all of it, so that the handlers run once it is whole.
#pragma once

#include "vector/core/objects/persistent.h"

namespace ko {

class TkoTreeMove {
 public:
  TkoTreeMove() noexcept;
  // The outermost scope tells the objects what waits for them, unless an exception is
  // passing: then it waits for the next change. A handler's exception passes on.
  ~TkoTreeMove() noexcept(false);
  TkoTreeMove(const TkoTreeMove&) = delete;
  TkoTreeMove& operator=(const TkoTreeMove&) = delete;

  // Object is to hear Notice once the change is over (inside a TkoTreeMove).
  static void Defer(TkoPersistent& Object, void (*Notice)(TkoPersistent&));

 private:
  int Unwinding_;  // exceptions passing when the scope began
};

}  // namespace ko
