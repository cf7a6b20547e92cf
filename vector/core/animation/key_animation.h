// SPDX-License-Identifier: MIT
// The key-frame animations: TkoColorKeyAnimation and TkoFloatKeyAnimation run a colour or
// float property of their parent through a list of keys, each a value at a position 0 … 1
// of the progress, interpolating linearly between the two keys around the eased progress.
// Each owns its keys (TkoKeys) and finds its target by PropertyName at its first start.
#pragma once

#include <string>

#include "vector/core/animation/property_animation.h"
#include "vector/core/objects/collection.h"

namespace ko {

// A key of a key animation: a position 0 … 1 in the animation (clamped when set). Owned
// by its TkoKeys collection; the subclasses add the value.
class TkoKey : public TkoCollectionItem {
 public:
  static const TkoClassInfo ClassInfo;
  const TkoClassInfo& GetClassInfo() const override { return ClassInfo; }

  using TkoCollectionItem::TkoCollectionItem;

  float GetKey() const { return Key_; }
  void SetKey(float Value);

 private:
  float Key_ = 0;
};

// A key of a colour key animation, with a colour text stored as given (read with
// TextToColor when used).
class TkoColorKey : public TkoKey {
 public:
  static const TkoClassInfo ClassInfo;
  const TkoClassInfo& GetClassInfo() const override { return ClassInfo; }

  using TkoKey::TkoKey;
  // From another colour key: its key and value.
  void Assign(const TkoPersistent& Source) override;

  const std::string& GetValue() const { return Value_; }
  void SetValue(const std::string& Value) { Value_ = Value; }

 private:
  std::string Value_;
};

// A key of a float key animation, with its float value.
// Owned by the keys of a TkoFloatKeyAnimation.
class TkoFloatKey : public TkoKey {
 public:
  static const TkoClassInfo ClassInfo;
  const TkoClassInfo& GetClassInfo() const override { return ClassInfo; }

  using TkoKey::TkoKey;
  // From another float key: its key and value.
  void Assign(const TkoPersistent& Source) override;

  float GetValue() const { return Value_; }
  void SetValue(float Value) { Value_ = Value; }

 private:
  float Value_ = 0;
};

// The keys of a key animation, which owns it; it owns its keys, used in collection order
// (nothing sorts them). The item class is fixed when the collection is made.
class TkoKeys : public TkoCollection {
 public:
  static const TkoClassInfo ClassInfo;
  const TkoClassInfo& GetClassInfo() const override { return ClassInfo; }

  using TkoCollection::TkoCollection;

  TkoKey* GetKey(int Index) const { return static_cast<TkoKey*>(GetItem(Index)); }

  // The first pair of neighbouring keys with Key1.Key <= Progress <= Key2.Key; false
  // with fewer than two keys or when no pair brackets Progress.
  static bool FindKeys(const TkoKeys& Keys, float Progress, TkoKey*& Key1, TkoKey*& Key2);
};

// Runs a colour property (text or integer) of its parent through its colour keys; owns
// the keys.
class TkoColorKeyAnimation : public TkoPropertyAnimation {
 public:
  static const TkoClassInfo ClassInfo;
  const TkoClassInfo& GetClassInfo() const override { return ClassInfo; }

  explicit TkoColorKeyAnimation(TkoComponent* Owner);
  ~TkoColorKeyAnimation() override;

  // TkoColorKey items; with StartFromCurrent every start gives the first key the target's
  // current colour.
  TkoKeys* GetKeys() const { return Keys_.get(); }

  void Start() override;

 protected:
  void ProcessAnimation() override;

 private:
  TkoOwned<TkoKeys> Keys_;
};

// Runs a float property of its parent through its float keys; owns the keys.
// Styles stream them ("Margins.Top" bouncing, for example).
class TkoFloatKeyAnimation : public TkoPropertyAnimation {
 public:
  static const TkoClassInfo ClassInfo;
  const TkoClassInfo& GetClassInfo() const override { return ClassInfo; }

  explicit TkoFloatKeyAnimation(TkoComponent* Owner);
  ~TkoFloatKeyAnimation() override;

  // TkoFloatKey items; with StartFromCurrent every start gives the first key the target's
  // current value.
  TkoKeys* GetKeys() const { return Keys_.get(); }

  void Start() override;

 protected:
  void ProcessAnimation() override;

 private:
  TkoOwned<TkoKeys> Keys_;
};

}  // namespace ko
