// SPDX-License-Identifier: MIT
// TkoImageControl: holds a picture (Bitmap, owned) and shows a copy of it fitted into its
// style's "image" part. A click asks for a picture file through the platform's open
// dialog; a dropped picture file (by its extension, without regard to case) or a dropped
// TkoImage replaces the picture. The fitted copy is made whenever the picture changes
// and whenever a style is applied or the part resized, so a picture set before the first
// paint, kept across a restyle or shown at a new size shows whole.
#pragma once

#include <string>

#include "vector/core/controls/control.h"
#include "vector/core/objects/events.h"

namespace ko {

class TkoBitmap;
class TkoImage;

// The picture an object reference text names: a live bitmap, or a live image's bitmap.
// nullptr for any other object, an unknown or freed handle, or a malformed text.
TkoBitmap* PictureFromObjectRef(const TkoVariant& Value);

class TkoImageControl : public TkoControl {
 public:
  static const TkoClassInfo ClassInfo;
  const TkoClassInfo& GetClassInfo() const override { return ClassInfo; }

  explicit TkoImageControl(TkoComponent* Owner);
  ~TkoImageControl() override;

  TkoBitmap* GetBitmap() const { return Bitmap_.get(); }
  // Copies Value into the own picture.
  void SetBitmap(const TkoBitmap& Value);
  const TkoNotifyEvent& GetOnChange() const { return OnChange_; }
  void SetOnChange(TkoNotifyEvent Value) { OnChange_ = std::move(Value); }
  // The style's "image" part; nullptr without one.
  TkoImage* GetImagePart() const { return ImagePart_.get(); }

  // An object reference text for Bitmap.
  TkoVariant GetData() override;
  // An object reference text naming a live bitmap or image copies its picture; an
  // unknown or malformed reference changes nothing; any other value is a file name.
  void SetData(const TkoVariant& Value) override;
  void ApplyStyle() override;
  void FreeStyle() override;
  void Click() override;
  void DragOver(const TkoDragObject& Data, const TkoPoint& Point, bool& Accept) override;
  void DragDrop(const TkoDragObject& Data, const TkoPoint& Point) override;
  // A resized image part gets a copy fitted to its new size.
  void Realign() override;

 protected:
  // Redraws the fitted copy in the image part, then fires OnChange; nothing without a part.
  virtual void BitmapChanged(TkoPersistent* Sender);

 private:
  // The fitted copy of Bitmap in the image part; false without a part.
  bool UpdateImagePart();
  void LoadPicture(const std::string& FileName);

  TkoWeakPtr<TkoImage> ImagePart_;
  TkoPoint FittedTo_{};  // the part's size when the copy was last fitted
  TkoNotifyEvent OnChange_;
  TkoOwned<TkoBitmap> Bitmap_;
};

}  // namespace ko
