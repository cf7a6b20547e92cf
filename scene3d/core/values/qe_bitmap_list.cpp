// SPDX-License-Identifier: MIT
#include "scene3d/core/values/qe_bitmap_list.h"

namespace ko {

// Bitmap has only a getter: streaming works on the item's own bitmap object rather than replacing
// it.
const TkoClassInfo TqeBitmapStream::ClassInfo = DefineClass<TqeBitmapStream, TkoCollectionItem>(
    "TqeBitmapStream", {
                           ObjectProp("Bitmap", &TqeBitmapStream::GetBitmap),
                           StringProp("Name", &TqeBitmapStream::GetName, &TqeBitmapStream::SetName),
                       });

TqeBitmapStream::TqeBitmapStream(TkoCollection* Collection) : TkoCollectionItem(Collection), Bitmap_(new TqeBitmap) {
  // The item counts in qeBitmapResourceCount from now on but is not found by name until SetName
  // gives it one.
  qeAddBitmapResource("", this);
}

// Removes every entry of this item, so lookups do not reach it after it is gone.
TqeBitmapStream::~TqeBitmapStream() { qeRemoveBitmapResource(this); }

void TqeBitmapStream::SetBitmap(const TqeBitmap* Value) {
  if (Value) Bitmap_->Assign(*Value);
}

void TqeBitmapStream::SetName(const std::string& Value) {
  // An unchanged name skips the rename scan of the named-bitmap list.
  if (Value == Name_) return;
  Name_ = Value;
  qeRenameBitmapResource(this, Value);
}

void TqeBitmapStream::Assign(const TkoPersistent& Source) {
  const auto* Other = dynamic_cast<const TqeBitmapStream*>(&Source);
  if (!Other) return TkoCollectionItem::Assign(Source);
  // The picture is copied before the name, so the entry is renamed to an item that already holds
  // the copied pixels.
  SetBitmap(Other->GetBitmap());
  SetName(Other->GetName());
}

TkoComponent* TqeBitmapStream::GetProvidedOwner() {
  // nullptr when the item sits in another kind of collection or the collection has no owner list.
  auto* Collection = dynamic_cast<TqeBitmapCollection*>(GetCollection());
  return Collection ? static_cast<TkoComponent*>(Collection->GetOwnerComponent()) : nullptr;
}

const TkoClassInfo TqeBitmapCollection::ClassInfo =
    DefineClass<TqeBitmapCollection, TkoCollection>("TqeBitmapCollection", {});

TqeBitmapCollection::TqeBitmapCollection(TqeBitmapList* Owner)
    : TkoCollection([](TkoCollection& C) { return std::make_unique<TqeBitmapStream>(&C); }), Owner_(Owner) {}

const TkoClassInfo TqeBitmapList::ClassInfo =
    DefineClass<TqeBitmapList, TkoComponent>("TqeBitmapList", {
                                                                  ObjectProp("Bitmaps", &TqeBitmapList::GetBitmaps),
                                                              });

TqeBitmapList::TqeBitmapList(TkoComponent* Owner) : TkoComponent(Owner), Bitmaps_(new TqeBitmapCollection(this)) {}

TqeBitmapList::~TqeBitmapList() = default;

void TqeBitmapList::BeforeDestruction() {
  // The items leave the named-bitmap list while the list is whole.
  Bitmaps_.reset();
  TkoComponent::BeforeDestruction();
}

}  // namespace ko
