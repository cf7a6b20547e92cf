// SPDX-License-Identifier: MIT
#include "vector/core/objects/collection.h"

namespace ko {

const TkoClassInfo TkoCollectionItem::ClassInfo =
    DefineClass<TkoCollectionItem, TkoPersistent>("TkoCollectionItem", {});
const TkoClassInfo TkoCollection::ClassInfo = DefineClass<TkoCollection, TkoPersistent>("TkoCollection", {});

// The search is linear in the item count; a detached item, or one not in the list, gives -1.
int TkoCollectionItem::GetIndex() const {
  if (!Collection_) return -1;
  for (int I = 0; I < Collection_->Count(); ++I)
    if (Collection_->GetItem(I) == this) return I;
  return -1;
}

void TkoCollectionItem::Changed() {
  if (Collection_) Collection_->Update(this);
}

// Items come from this collection's factory, which sets the item's collection. The returned
// pointer stays owned by Items_.
TkoCollectionItem* TkoCollection::Add() {
  Items_.push_back(MakeItem_(*this));
  Update(nullptr);
  return Items_.back().get();
}

void TkoCollection::Delete(int Index) {
  // An out-of-range index is ignored and fires no OnChange.
  if (Index < 0 || Index >= Count()) return;
  Items_.erase(Items_.begin() + Index);
  Update(nullptr);
}

void TkoCollection::Clear() {
  // Clearing an empty collection fires no OnChange.
  if (Items_.empty()) return;
  Items_.clear();
  Update(nullptr);
}

void TkoCollection::Assign(const TkoPersistent& Source) {
  const auto* Other = dynamic_cast<const TkoCollection*>(&Source);
  if (!Other) return TkoPersistent::Assign(Source);
  // Self-assignment has to return here, since clearing Items_ first would destroy the items being
  // copied.
  if (Other == this) return;
  Items_.clear();
  for (const auto& Item : Other->Items_) {
    // New items come from this collection's own factory, and OnChange fires once after the copy
    // rather than once per item.
    Items_.push_back(MakeItem_(*this));
    Items_.back()->Assign(*Item);
  }
  Update(nullptr);
}

// The changed item is ignored here; Add, Delete, Clear and Assign pass null for a change to the
// whole list.
void TkoCollection::Update(TkoCollectionItem*) { OnChange(this); }

}  // namespace ko
