// SPDX-License-Identifier: MIT
// What the particle and material designers share about the named bitmaps (the 3D
// library's named-bitmap list) they offer: the list of names shown, and "Add...", which
// turns a picture from the bitmap editor into a new bitmap object of a scene.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "design/design_form.h"

namespace ko {
class TkoCompoundPopupBox;
class TkoComponent;
class TkoWideStrings;
class TqeScene;
}  // namespace ko

namespace ko::design {

// The first entry of a bitmap list, which chooses no bitmap.
inline constexpr char16_t NoBitmapEntry[] = u"(empty)";

// Items := "(empty)", then every named bitmap whose provider belongs to Scene (nullptr:
// to no scene) or to a bitmap list, in the named-bitmap list's order.
void FillBitmapNames(TkoWideStrings& Items, const TkoComponent* Scene);
// The position of Name among Items after the first entry (exact comparison); -1 when
// none has it.
int FindBitmapName(const TkoWideStrings& Items, const std::string& Name);
// Shows the bitmap editor modally; on OK a new bitmap object owned by Scene's owner and
// placed under Scene's root holds the picture, named after the file the editor loaded.
// Returns that name ("" for a picture that came from no file), nothing when cancelled,
// when Scene went meanwhile or when it has no root to take the object.
std::optional<std::string> AddBitmapObject(TqeScene& Scene);

// A designer offering the named bitmaps of a scene it holds weakly: when the scene goes,
// its bitmaps are offered no more and "Add..." does nothing.
class TkoBitmapDesignForm : public TkoDesignForm {
 public:
  // The scene whose bitmaps are offered; nullptr when none was given or once it went.
  TqeScene* GetBitmapScene() const { return BitmapScene_.get(); }
  // Also rebuilds the bitmap list.
  void SetScene(TqeScene* Value);
  virtual void FillBitmapList() = 0;

  void Notification(TkoComponent* Component, TkoOperation Operation) override;

 protected:
  using TkoDesignForm::TkoDesignForm;
  // "Add..." (AddBitmapObject on the scene); the list rebuilt, the new name chosen in
  // Popup with the handlers held off, then Chosen runs.
  void AddBitmap(TkoCompoundPopupBox& Popup, const std::function<void()>& Chosen);
  // Also not while the designer sets its own controls.
  bool HandlersMayRun() const override { return Created_ && !Updating_; }

  int Updating_ = 0;  // the designer sets its own controls: their handlers wait

 private:
  TkoWeakPtr<TqeScene> BitmapScene_;
  const TkoComponent* BitmapSceneKey_ = nullptr;  // only compared, in its free notification
};

}  // namespace ko::design
