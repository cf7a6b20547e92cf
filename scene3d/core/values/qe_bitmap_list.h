// SPDX-License-Identifier: MIT
// TqeBitmapList: a component holding named bitmaps (TqeBitmapStream items of a
// TqeBitmapCollection). Each item publishes its bitmap in the named-bitmap list under its
// Name for as long as it lives, so every material of the program finds it by name.
#pragma once

#include <string>

#include "scene3d/core/values/qe_bitmap.h"
#include "vector/core/objects/collection.h"
#include "vector/core/objects/component.h"

namespace ko {

class TqeBitmapList;

class TqeBitmapStream : public TkoCollectionItem, public ImuBitmapProvider {
 public:
  static const TkoClassInfo ClassInfo;
  const TkoClassInfo& GetClassInfo() const override { return ClassInfo; }

  // Enters the named-bitmap list under the empty name, with an empty (0 x 0) bitmap.
  explicit TqeBitmapStream(TkoCollection* Collection);
  ~TqeBitmapStream() override;

  TqeBitmap* GetBitmap() const { return Bitmap_.get(); }
  // Copies Value's picture; nullptr keeps the bitmap as it is.
  void SetBitmap(const TqeBitmap* Value);
  const std::string& GetName() const { return Name_; }
  // A changed name renames the entry in the named-bitmap list.
  void SetName(const std::string& Value);
  std::string GetDisplayName() const { return "(Bitmap)"; }
  void Assign(const TkoPersistent& Source) override;

  TqeBitmap* GetProvidedBitmap() override { return Bitmap_.get(); }
  // The bitmap list the item belongs to, when the collection has one.
  TkoComponent* GetProvidedOwner() override;

 private:
  TkoOwned<TqeBitmap> Bitmap_;
  std::string Name_;
};

class TqeBitmapCollection : public TkoCollection {
 public:
  static const TkoClassInfo ClassInfo;
  const TkoClassInfo& GetClassInfo() const override { return ClassInfo; }

  // The owner is the list's, not kept as a stream owner.
  explicit TqeBitmapCollection(TqeBitmapList* Owner = nullptr);
  TqeBitmapStream* GetBitmapItem(int Index) const { return static_cast<TqeBitmapStream*>(GetItem(Index)); }
  TqeBitmapList* GetOwnerComponent() const { return Owner_; }

 private:
  TqeBitmapList* Owner_;
};

class TqeBitmapList : public TkoComponent {
 public:
  static const TkoClassInfo ClassInfo;
  const TkoClassInfo& GetClassInfo() const override { return ClassInfo; }

  explicit TqeBitmapList(TkoComponent* Owner);
  ~TqeBitmapList() override;

  TqeBitmapCollection* GetBitmaps() const { return Bitmaps_.get(); }

 protected:
  void BeforeDestruction() override;

 private:
  TkoOwned<TqeBitmapCollection> Bitmaps_;
};

}  // namespace ko
