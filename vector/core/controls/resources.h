// SPDX-License-Identifier: MIT
// TkoResources: a style book, a tree of styles and named brushes that the hosts consult
// before the default style when controls look up their look. Its Resource lines are the
// tree as a text component stream (for editing); forms store the tree as the binary
// "ResourcesBin" data. TkoBrushObject: a brush published under a resource name, which
// brushes of style muBrushResource find.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "vector/core/objects/component.h"
#include "vector/core/objects/object.h"
#include "vector/core/objects/object_stream.h"
#include "vector/core/values/brush.h"

namespace ko {

class TkoWideStringList;

class TkoResources : public TkoComponent {
 public:
  static const TkoClassInfo ClassInfo;
  const TkoClassInfo& GetClassInfo() const override { return ClassInfo; }

  explicit TkoResources(TkoComponent* Owner);
  ~TkoResources() override;

  TkoWideStringList* GetResource() const { return Resource_.get(); }
  // Copies the lines, which rebuilds the tree.
  void SetResource(const TkoWideStringList& Lines);
  // The root of the tree (normally a TkoBackground, owned); nullptr when empty.
  TkoObject* GetResourceRoot() const { return ResourceRoot_; }
  // Takes Root (owned from now on; nullptr empties the book), frees the old tree and
  // tells the hosts. The lines are not touched: UpdateResourceText writes them.
  void SetResourceRoot(TkoObject* Root);
  // What the read that made the tree (from the lines or the "ResourcesBin" data) left out:
  // objects of classes not registered, for the style designer to say. Replaced by each
  // read, emptied when another tree is set; never streamed.
  const TkoObjectsLeftOut& GetLeftOut() const { return LeftOut_; }

  void AddScene(ImuScene* Scene);
  void RemoveScene(ImuScene* Scene);
  // Moves a host from its book Current to Value: the old book forgets the host and its
  // free notification, the new one records both, and Current becomes Value. The host
  // re-applies its styles itself.
  static void SwitchSceneBook(TkoResources*& Current, TkoResources* Value, ImuScene& Host, TkoComponent& HostComponent);
  const std::vector<ImuScene*>& GetSceneList() const { return SceneList_; }
  // Every registered host re-applies its styles.
  void UpdateScenes();
  // The Resource lines := the tree as a text component stream (the tree stays).
  void UpdateResourceText();

  // The tree as a binary component stream. Damaged data is refused with EStreamError
  // (counts and lengths checked against the data, no bytes after the tree, a registered
  // object class at the root) and the current tree stays.
  void ReadResourcesBin(std::string_view Data);
  std::string WriteResourcesBin() const;

  void DefineProperties(TkoFiler& Filer) override;

 protected:
  void BeforeDestruction() override;

 private:
  void ResourceChanged(TkoPersistent* Sender);
  // Takes Root, read from a stream that left out what LeftOut holds.
  void TakeReadTree(TkoObject* Root, TkoObjectsLeftOut LeftOut);

  std::unique_ptr<TkoWideStringList> Resource_;
  TkoObject* ResourceRoot_ = nullptr;  // owned
  std::vector<ImuScene*> SceneList_;
  TkoObjectsLeftOut LeftOut_;
  bool WritingText_ = false;  // UpdateResourceText: the lines follow the tree, not the reverse
};

class TkoBrushObject : public TkoObject, public TkoBrushSource {
 public:
  static const TkoClassInfo ClassInfo;
  const TkoClassInfo& GetClassInfo() const override { return ClassInfo; }

  explicit TkoBrushObject(TkoComponent* Owner);
  ~TkoBrushObject() override;

  TkoBrush* GetBrush() const override { return Brush_.get(); }
  void SetBrush(const TkoBrush& Value);
  // An empty ResourceName takes the new name.
  void SetName(const std::string& Value) override;

 private:
  std::unique_ptr<TkoBrush> Brush_;
};

}  // namespace ko
