// SPDX-License-Identifier: MIT
#include "vector/core/objects/persistent.h"

#include <string>

#include "vector/core/objects/class_info.h"
#include "vector/core/objects/tree_move.h"
#include "vector/core/base/errors.h"

namespace ko {

// The base info carries only its name. Derived classes declare their own ClassInfo and override
// GetClassInfo.
const TkoClassInfo TkoPersistent::ClassInfo = [] {
  TkoClassInfo Info;
  Info.Name = "TkoPersistent";
  return Info;
}();

const TkoClassInfo& TkoPersistent::GetClassInfo() const { return ClassInfo; }

std::string_view TkoPersistent::ClassName() const { return GetClassInfo().Name; }

// Deleting without Free still makes weak references read nullptr.
TkoPersistent::~TkoPersistent() { MarkDead(); }

void TkoPersistent::MarkDead() {
  Dying_ = true;
  if (Alive_) *Alive_ = false;
}

void TkoPersistent::Free(TkoPersistent* Object) {
  if (!Object) return;
  // The TkoTreeMove scope spans the marking, the unlinking and the delete.
  const TkoTreeMove Move;
  // Marked dead before BeforeDestruction, so weak references already read nullptr while the object
  // unlinks itself.
  Object->MarkDead();
  Object->BeforeDestruction();
  delete Object;
}

std::shared_ptr<const bool> TkoPersistent::AliveToken() const {
  if (!Alive_) Alive_ = std::make_shared<bool>(true);
  return Alive_;
}

void TkoPersistent::Assign(const TkoPersistent& Source) { Source.AssignTo(*this); }

void TkoPersistent::AssignTo(TkoPersistent& Target) const {
  // The fallback when no class handles the pair, for example "Cannot assign a TkoPersistent to a
  // TkoPopupMenu".
  throw EConvertError("Cannot assign a " + std::string(ClassName()) + " to a " + std::string(Target.ClassName()));
}

void TkoPersistent::DefineProperties(TkoFiler&) {}

}  // namespace ko
