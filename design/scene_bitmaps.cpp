// SPDX-License-Identifier: MIT
#include "design/scene_bitmaps.h"

#include <filesystem>

#include "design/bitmap_editor.h"
#include "platform/form.h"
#include "scene3d/core/objects/qe_scene_objects.h"
#include "scene3d/core/values/qe_bitmap.h"
#include "scene3d/core/values/qe_bitmap_list.h"
#include "scene3d/host/qe_scene.h"
#include "vector/controls/boxes/popup_box.h"
#include "vector/controls/compound/compound_editors.h"
#include "vector/core/base/unicode.h"
#include "vector/core/objects/wide_strings.h"
#include "vector/core/values/bitmap.h"

namespace ko::design {

void FillBitmapNames(TkoWideStrings& Items, const TkoComponent* Scene) {
  // Index 0 always holds NoBitmapEntry. A resource name follows only if the given scene owns it or
  // a TqeBitmapList does, so bitmaps of other scenes are left out. BeginUpdate and EndUpdate frame
  // the clear and the adds as one change.
  Items.BeginUpdate();
  Items.Clear();
  Items.Add(NoBitmapEntry);
  for (int I = 0; I < qeBitmapResourceCount(); ++I) {
    const std::string Name = qeBitmapResourceName(I);
    const TkoComponent* Owner = qeFindBitmapResourceOwner(Name);
    if (Owner == Scene || dynamic_cast<const TqeBitmapList*>(Owner)) Items.Add(Utf8ToWide(Name));
  }
  Items.EndUpdate();
}

int FindBitmapName(const TkoWideStrings& Items, const std::string& Name) {
  // The search starts at 1 to skip the NoBitmapEntry slot; -1 means the name is not listed.
  const std::u16string Wide = Utf8ToWide(Name);
  for (int I = 1; I < Items.GetCount(); ++I)
    if (Items.Get(I) == Wide) return I;
  return -1;
}

std::optional<std::string> AddBitmapObject(TqeScene& Scene) {
  // The modal dialog runs while the scene may be freed, so the weak pointer is checked before
  // Scene is used again.
  const TkoWeakPtr<TqeScene> Alive(&Scene);
  const TkoOwned<TkoBitmapEditor> Editor(new TkoBitmapEditor(nullptr));
  if (Editor->ShowModal() != mrOk || !Alive) return std::nullopt;
  TqeVisualObject* Root = Scene.GetRoot();
  if (!Root) return std::nullopt;
  TkoBitmap Picture;
  Editor->AssignToBitmap(&Picture);
  auto* Object = new TqeBitmapObject(Scene.GetOwner());
  Object->SetParent(Root);
  Object->GetBitmap()->Assign(Picture);
  std::string Name;
  // Only the file name part names the resource, so textures/stone.png gives stone.png. With no
  // file, the name stays empty and that empty name is still returned.
  if (!Editor->GetFileName().empty()) Name = std::filesystem::path(Editor->GetFileName()).filename().string();
  Object->SetResourceName(Name);
  return Name;
}

void TkoBitmapDesignForm::SetScene(TqeScene* Value) {
  // Only a different previous scene loses the free notification, so setting the same scene again
  // keeps it registered.
  if (TqeScene* Old = BitmapScene_.get(); Old && Old != Value) RemoveFreeNotification(Old);
  BitmapScene_ = Value;
  BitmapSceneKey_ = Value;
  if (Value) FreeNotification(Value);
  FillBitmapList();
}

void TkoBitmapDesignForm::Notification(TkoComponent* Component, TkoOperation Operation) {
  TkoDesignForm::Notification(Component, Operation);
  if (Operation != TkoOperation::opRemove || !Created_ || !Component || Component != BitmapSceneKey_) return;
  // The weak reference already reads "gone": the component is known by its address.
  BitmapScene_ = nullptr;
  BitmapSceneKey_ = nullptr;
  FillBitmapList();
}

void TkoBitmapDesignForm::AddBitmap(TkoCompoundPopupBox& Popup, const std::function<void()>& Chosen) {
  TqeScene* Scene = BitmapScene_.get();
  if (!Scene) return;
  // The modal dialog may free this form, so Alive is checked before any member is used again.
  const TkoAliveGuard Alive(this);
  const std::optional<std::string> Name = AddBitmapObject(*Scene);
  if (!Alive || !Name) return;
  FillBitmapList();
  {
    // Handlers are held while the popup takes the new index, so the choice is reported only by the
    // explicit Chosen call below.
    const TkoHoldHandlers Holding(Updating_);
    Popup.SetValue(FindBitmapName(*Popup.GetPopupBox()->GetItems(), *Name));
  }
  Chosen();
}

}  // namespace ko::design
