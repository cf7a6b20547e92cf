// SPDX-License-Identifier: MIT
// TkoCollection: an owned, ordered list of items that all publish the same properties
// (gradient points, key frames). It is a sub-object of the object that publishes it,
// streamed as one collection value; it owns its items.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "vector/core/objects/class_info.h"
#include "vector/core/objects/persistent.h"

namespace ko {

class TkoCollection;

class TkoCollectionItem : public TkoPersistent {
 public:
  static const TkoClassInfo ClassInfo;
  const TkoClassInfo& GetClassInfo() const override { return ClassInfo; }

  explicit TkoCollectionItem(TkoCollection* Collection) : Collection_(Collection) {}
  TkoCollection* GetCollection() const { return Collection_; }
  int GetIndex() const;

 protected:
  // Tells the collection that this item changed.
  void Changed();

 private:
  TkoCollection* Collection_;
};

class TkoCollection : public TkoPersistent {
 public:
  static const TkoClassInfo ClassInfo;
  const TkoClassInfo& GetClassInfo() const override { return ClassInfo; }

  using ItemFactory = std::function<std::unique_ptr<TkoCollectionItem>(TkoCollection&)>;
  explicit TkoCollection(ItemFactory MakeItem) : MakeItem_(std::move(MakeItem)) {}

  int Count() const { return static_cast<int>(Items_.size()); }
  TkoCollectionItem* GetItem(int Index) const { return Items_.at(static_cast<size_t>(Index)).get(); }
  TkoCollectionItem* Add();
  void Delete(int Index);
  void Clear();
  // Copies the items of another collection (each item assigns from its counterpart).
  void Assign(const TkoPersistent& Source) override;

  // Fired after items were added, removed or changed.
  TkoNotifyEvent OnChange;

 protected:
  virtual void Update(TkoCollectionItem* Item);

 private:
  friend class TkoCollectionItem;
  ItemFactory MakeItem_;
  std::vector<std::unique_ptr<TkoCollectionItem>> Items_;
};

}  // namespace ko
