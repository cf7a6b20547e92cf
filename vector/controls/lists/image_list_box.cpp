// SPDX-License-Identifier: MIT
#include "vector/controls/lists/image_list_box.h"

#include <cmath>
#include <filesystem>
#include <utility>

#include "vector/controls/control_props_p.h"
#include "vector/core/base/geometry.h"
#include "vector/core/base/unicode.h"
#include "vector/core/objects/scene_interface.h"
#include "vector/host/shapes/image_shape.h"
#include "vector/host/shapes/text_shape.h"

namespace ko {

// --- TkoImageListBoxItem ---

const TkoClassInfo TkoImageListBoxItem::ClassInfo =
    DefineClass<TkoImageListBoxItem, TkoListBoxItem>("TkoImageListBoxItem", {});

TkoImage* TkoImageListBoxItem::GetImage() const {
  if (ImageMade_ || IsDestroying()) return Image_.get();
  auto* Self = const_cast<TkoImageListBoxItem*>(this);
  auto* Image = new TkoImage(nullptr);
  try {
    TkoBounds& Pad = *Image->GetPadding();
    Pad.SetLeft(4);
    Pad.SetTop(4);
    Pad.SetRight(4);
    Pad.SetBottom(ImageBottom_);
    Image->SetAlign(TkoAlign::maClient);
    Image->SetStored(false);
    Image->SetLocked(true);
    Image->SetHitTest(false);
    Self->AddObject(Image);
  } catch (...) {
    if (Image->GetParent() != Self) TkoPersistent::Free(Image);
    throw;
  }
  Self->SetImage(Image);
  return Image;
}

void TkoImageListBoxItem::SetImage(TkoImage* Value) {
  Image_ = Value;
  ImageMade_ = true;
}

void TkoImageListBoxItem::ApplyStyle() {
  const TkoAliveGuard Alive(this);
  TkoListBoxItem::ApplyStyle();
  if (!Alive) return;
  // Styled in or about the viewport: soon shown, so the thumbnail's image is made now,
  // outside painting.
  GetImage();
  if (!Alive) return;
  auto* List = dynamic_cast<TkoImageListBox*>(ListBox());
  TkoVisualObject* Style = AppliedStyle();
  if (!List || !Style) return;
  if (auto* Border = dynamic_cast<TkoVisualObject*>(Style->FindResource("textborder")))
    Border->SetVisible(List->GetShowFileName());
  if (auto* Text = dynamic_cast<TkoText*>(Style->FindResource("text")))
    Text->SetText(Utf8ToWide(std::filesystem::path(FileName_).filename().string()));
}

void TkoImageListBoxItem::AfterPaint() {
  TkoListBoxItem::AfterPaint();
  if (auto* List = dynamic_cast<TkoImageListBox*>(ListBox())) List->ItemPainted(*this);
}

// --- TkoImageListBox ---

const TkoClassInfo TkoImageListBox::ClassInfo = DefineClass<TkoImageListBox, TkoListBox>(
    "TkoImageListBox", {
                           ResourceDefault("listboxstyle"),
                           BoolProp("ShowFileName", &TkoImageListBox::GetShowFileName,
                                    &TkoImageListBox::SetShowFileName, std::optional<bool>()),
                           Redeclared(FloatProp("ItemHeight", &TkoImageListBox::GetImageItemHeight,
                                                &TkoImageListBox::SetImageItemHeight, std::optional<float>())),
                       });

TkoImageListBox::TkoImageListBox(TkoComponent* Owner)
    : TkoListBox(Owner), Loader_(std::make_unique<TkoThumbnailLoader>()) {
  ItemHeight_ = std::trunc(GetWidth());
  SetResource("listboxstyle");
}

// The loader goes first, so no thumbnail is decoded for items about to die.
TkoImageListBox::~TkoImageListBox() { Loader_.reset(); }

void TkoImageListBox::SetImageItemHeight(float Value) {
  if (Value == ItemHeight_) return;
  ItemHeight_ = Value;
  const TkoAliveGuard Alive(this);
  BeginUpdate();
  try {
    for (int32_t I = 0, Count = GetCount(); I < Count; ++I)
      if (TkoListBoxItem* Item = GetItem(I)) Item->SetHeight(Value);
  } catch (...) {
    if (Alive) EndUpdate();
    throw;
  }
  if (!Alive) return;
  EndUpdate();
  if (Alive) Realign();
}

void TkoImageListBox::AddFile(const std::string& FileName) {
  if (FileTypes_.Accepts(FileName)) AddPicture(FileName);
}

void TkoImageListBox::AddPicture(std::string FileName) {
  const TkoAliveGuard Alive(this);
  // The item is made whole before it joins the list, so the list lays it out once.
  auto* Item = new TkoImageListBoxItem(nullptr);
  try {
    Item->SetHeight(ItemHeight_);
    Item->SetStored(false);
    Item->ImageBottom_ = ShowFileName_ ? 20 : 4;
    Item->SetTag(1);
    Item->SetFileName(std::move(FileName));
  } catch (...) {
    TkoPersistent::Free(Item);
    throw;
  }
  AddObject(Item);
  // A new list's first picture is selected, and OnChange tells, even when the index
  // already read 0 before there was an item to select.
  if (Alive && GetCount() == 1) Select(0);
}

void TkoImageListBox::AddFolder(const std::string& Folder) {
  if (Folder.empty()) return;
  const TkoAliveGuard Alive(this);
  const bool WasEmpty = GetCount() == 0;
  // Neither the scene repaints nor the list lays out for each file: the list's update
  // lays everything out once at its end.
  ImuScene* Scene = GetScene();
  if (Scene) Scene->BeginUpdate();
  BeginUpdate();
  const auto End = [&] {
    if (Alive) EndUpdate();
    if (Scene) Scene->CancelUpdate();
  };
  try {
    for (std::string& Name : FileTypes_.ListFolder(Folder)) {
      AddPicture(std::move(Name));
      if (!Alive) break;
    }
  } catch (...) {
    End();
    throw;
  }
  End();
  if (!Alive || GetCount() == 0) return;
  // The first picture of a new list is selected and OnChange tells, as AddFile does.
  if (WasEmpty)
    Select(0);
  else
    SetItemIndex(0);
}

std::string TkoImageListBox::GetSelectedFileName() const {
  auto* Item = dynamic_cast<TkoImageListBoxItem*>(GetSelected());
  return Item ? Item->GetFileName() : std::string();
}

void TkoImageListBox::Clear() {
  for (int32_t I = 0, Count = GetCount(); I < Count; ++I)
    if (TkoListBoxItem* Item = GetItem(I)) Item->SetTag(0);
  Loader_->Clear();
  Asked_.clear();
  TkoListBox::Clear();
}

bool TkoImageListBox::IsShown(TkoVisualObject& Item) {
  TkoVisualObject* Viewport = GetViewport();
  return !Viewport || RectsOverlap(Item.GetAbsoluteRect(), Viewport->GetAbsoluteRect());
}

void TkoImageListBox::AfterPaint() {
  TkoListBox::AfterPaint();
  std::erase_if(Asked_, [this](const TkoWeakPtr<TkoImageListBoxItem>& Weak) {
    TkoImageListBoxItem* Item = Weak.get();
    TkoImage* Image = Item ? Item->GetImage() : nullptr;
    if (!Image || !Loader_->IsRequested(Image)) return true;
    if (IsShown(*Item)) return false;
    // Scrolled away before its thumbnail came: the workers take what is shown instead, and
    // the item asks again when it is painted in view.
    Loader_->Cancel(Image);
    Item->SetTag(1);
    return true;
  });
}

void TkoImageListBox::ItemPainted(TkoImageListBoxItem& Item) {
  // Items are painted wherever the scene repaints, inside the viewport or not; only those
  // the user can see ask for a thumbnail.
  if (Item.GetTag() != 1 || Item.GetFileName().empty() || !IsShown(Item)) return;
  Item.SetTag(0);
  TkoImage* Image = Item.GetImage();
  if (!Image) return;
  Asked_.push_back(&Item);
  Loader_->Request(*Image, Item.GetFileName());
}

// --- TkoHorzImageListBox ---

const TkoClassInfo TkoHorzImageListBox::ClassInfo = DefineClass<TkoHorzImageListBox, TkoImageListBox>(
    "TkoHorzImageListBox", {
                               Redeclared(EnumProp("ListStyle", &TkoListBox::GetListStyle, &TkoListBox::SetListStyle,
                                                   std::optional(TkoListStyle::muListHorizontal))),
                           });

TkoHorzImageListBox::TkoHorzImageListBox(TkoComponent* Owner) : TkoImageListBox(Owner) {
  SetImageItemHeight(0);
  SetItemWidth(10 + std::trunc(GetHeight()));
  SetListStyle(TkoListStyle::muListHorizontal);
  SetResource("listboxstyle");
}

// --- the HUD kinds ---

const TkoClassInfo TkoHudImageListBox::ClassInfo =
    DefineClass<TkoHudImageListBox, TkoImageListBox>("TkoHudImageListBox", {ResourceDefault("hudlistboxstyle")});

TkoHudImageListBox::TkoHudImageListBox(TkoComponent* Owner) : TkoImageListBox(Owner) { SetResource("hudlistboxstyle"); }

const TkoClassInfo TkoHudHorzImageListBox::ClassInfo = DefineClass<TkoHudHorzImageListBox, TkoHorzImageListBox>(
    "TkoHudHorzImageListBox", {ResourceDefault("hudlistboxstyle")});

TkoHudHorzImageListBox::TkoHudHorzImageListBox(TkoComponent* Owner) : TkoHorzImageListBox(Owner) {
  SetResource("hudlistboxstyle");
}

}  // namespace ko
