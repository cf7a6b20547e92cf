// SPDX-License-Identifier: MIT
#include "vector/core/persistent.h"

#include <string>

#include "vector/core/errors.h"

namespace ko {

// BeforeDestruction runs while the object is still whole, so overrides are still reached through
// the virtual call; after the delete the caller's pointer dangles and must not be used again.
void TkoPersistent::Free(TkoPersistent* Object) {
  if (!Object) return;
  Object->BeforeDestruction();
  delete Object;
}

// Assign hands the work to Source, so a class that knows how to copy itself out only has to
// override AssignTo.
void TkoPersistent::Assign(const TkoPersistent& Source) { Source.AssignTo(*this); }

void TkoPersistent::AssignTo(TkoPersistent& Target) const {
  throw EConvertError("Cannot assign a " + std::string(ClassName()) + " to a " + std::string(Target.ClassName()));
}

}  // namespace ko
