// SPDX-License-Identifier: MIT
// The picture list: TkoImageListBox is a list box whose items show thumbnails of picture
// files, added one at a time or a folder at once. An item asks for its thumbnail when it is
// painted within the viewport; the list's TkoThumbnailLoader decodes it off the
// user-interface thread and hands it back to the item's image while the image lives. An
// item scrolled away before its thumbnail came drops its request and asks again when shown.
// TkoHorzImageListBox lays the thumbnails out in a row.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "vector/controls/lists/list_box.h"
#include "vector/controls/lists/picture_files.h"
#include "vector/controls/lists/thumbnail_loader.h"
#include "vector/host/shapes/image_shape.h"

namespace ko {

class TkoImage;

// One picture: its file name, and its thumbnail image as a child, made when the item is
// first styled (about the viewport) or asked for it: a folder's items far from the view
// hold no image. Tag is 1 while the thumbnail is still to be asked for, 0 once it is asked
// for (or came).
class TkoImageListBoxItem : public TkoListBoxItem {
 public:
  static const TkoClassInfo ClassInfo;
  const TkoClassInfo& GetClassInfo() const override { return ClassInfo; }
  using TkoListBoxItem::TkoListBoxItem;

  const std::string& GetFileName() const { return FileName_; }
  void SetFileName(std::string Value) { FileName_ = std::move(Value); }
  // Made by the first call; nullptr once the image made or set is freed.
  TkoImage* GetImage() const;
  void SetImage(TkoImage* Value);

  // The style's "textborder" follows the list's ShowFileName; its "text" shows the file
  // name without its folder.
  void ApplyStyle() override;
  // Painted: the list asks for the thumbnail when the item is in view (a virtual, not an
  // OnPaint handler, so an item carries no event table).
  void AfterPaint() override;

 private:
  friend class TkoImageListBox;

  std::string FileName_;
  mutable TkoWeakPtr<TkoImage> Image_;
  mutable bool ImageMade_ = false;  // made or set: a freed image is not made again
  // The image's bottom padding: room for the file name, as the list said when the item
  // was added.
  float ImageBottom_ = 4;
};

class TkoImageListBox : public TkoListBox {
 public:
  static const TkoClassInfo ClassInfo;
  const TkoClassInfo& GetClassInfo() const override { return ClassInfo; }

  // The thumbnails come back through the event loop current now.
  explicit TkoImageListBox(TkoComponent* Owner);
  ~TkoImageListBox() override;

  // --- published ---
  bool GetShowFileName() const { return ShowFileName_; }
  // Items made later leave room for the name; made ones follow at their next styling.
  void SetShowFileName(bool Value) { ShowFileName_ = Value; }
  // The height of every item (the list box's own ItemHeight stays as it is).
  float GetImageItemHeight() const { return ItemHeight_; }
  void SetImageItemHeight(float Value);

  // Adds an item for FileName when it is a picture file, laid out with the other items
  // added before the next paint, and the first item of a list is selected (OnChange
  // tells). Constant time (amortised).
  void AddFile(const std::string& FileName);
  // Adds the picture files directly in Folder inside one update of the list and of the
  // scene (laid out and painted once), and selects the first item. An empty folder name
  // adds nothing.
  void AddFolder(const std::string& Folder);
  // The selected item's file name; empty when nothing is selected.
  std::string GetSelectedFileName() const;
  // Stops every thumbnail asked for or in flight, then frees the items.
  void Clear() override;

  // Drops the thumbnail requests of items no longer in the viewport.
  void AfterPaint() override;

  std::string ItemClassName() const override { return "TkoImageListBoxItem"; }
  TkoThumbnailLoader& GetLoader() { return *Loader_; }
  const TkoPictureFileTypes& GetFileTypes() const { return FileTypes_; }

 private:
  friend class TkoImageListBoxItem;
  // AddFile's work for a name already taken as a picture's.
  void AddPicture(std::string FileName);
  void ItemPainted(TkoImageListBoxItem& Item);
  // Whether any of Item lies within the viewport.
  bool IsShown(TkoVisualObject& Item);

  bool ShowFileName_ = false;
  float ItemHeight_ = 0;
  TkoPictureFileTypes FileTypes_;
  std::unique_ptr<TkoThumbnailLoader> Loader_;
  // The items whose thumbnail is asked for and not yet handed back (as many as were shown).
  std::vector<TkoWeakPtr<TkoImageListBoxItem>> Asked_;
};

class TkoHorzImageListBox : public TkoImageListBox {
 public:
  static const TkoClassInfo ClassInfo;
  const TkoClassInfo& GetClassInfo() const override { return ClassInfo; }
  explicit TkoHorzImageListBox(TkoComponent* Owner);
};

// The HUD kinds differ only in their style, "hudlistboxstyle".
class TkoHudImageListBox : public TkoImageListBox {
 public:
  static const TkoClassInfo ClassInfo;
  const TkoClassInfo& GetClassInfo() const override { return ClassInfo; }
  explicit TkoHudImageListBox(TkoComponent* Owner);
};

class TkoHudHorzImageListBox : public TkoHorzImageListBox {
 public:
  static const TkoClassInfo ClassInfo;
  const TkoClassInfo& GetClassInfo() const override { return ClassInfo; }
  explicit TkoHudHorzImageListBox(TkoComponent* Owner);
};

}  // namespace ko
