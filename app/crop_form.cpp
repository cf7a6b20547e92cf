// SPDX-License-Identifier: MIT
#include "app/crop_form.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "app/crop_rect.h"
#include "app/main_form.h"
#include "platform/form.h"
#include "platform/scene_control.h"
#include "vector/controls/boxes/window.h"
#include "vector/controls/lists/image_list_box.h"
#include "vector/core/base/text_forms.h"
#include "vector/core/base/unicode.h"
#include "vector/core/values/bitmap.h"
#include "vector/core/values/image_filter.h"
#include "vector/host/scene/scene.h"
#include "vector/host/shapes/image_shape.h"
#include "vector/host/shapes/selection.h"
#include "vector/host/shapes/text_shape.h"

namespace ko::embedded {
extern const unsigned char CropForm[];
extern const std::size_t CropFormSize;
}  // namespace ko::embedded

namespace ko::app {

// The scene's control, which fits the picture and its frame again whenever the window
// gets a new size.
class TfrmCrop::TCropSceneControl : public TkoSceneControl {
 public:
  TCropSceneControl(TfrmCrop& Form, TkoScene* Scene) : TkoSceneControl(Scene), Form_(Form) {}

 protected:
  void Resized(int32_t Width, int32_t Height) override {
    TkoSceneControl::Resized(Width, Height);
    if (Form_.GetVisible()) Form_.InitCropRect();
  }

 private:
  TfrmCrop& Form_;
};

const TkoClassInfo TfrmCrop::ClassInfo = DefineClass<TfrmCrop, TkoStoredForm>("TfrmCrop", {});

namespace {

// Without per-pixel alpha the panel stands on this ground: its own look composed over
// nothing, so the window shows one even panel rather than black around it.
constexpr TkoColor OpaquePanelColor = 0xFF262626u;

}  // namespace

TfrmCrop::TfrmCrop(TfrmMain& Main) : TkoStoredForm(nullptr), Main_(Main) {
  ImageList_ = Main.Find<TkoImageListBox>("ImageList");
  AddHandler<&TfrmCrop::cropRectChange, TkoPersistent*>("cropRectChange");
  ReadStoredForm(embedded::CropForm, embedded::CropFormSize);
  muScene1 = Find<TkoScene>("muScene1");
  cropWindow = Find<TkoHudWindow>("cropWindow");
  imageOriginal = Find<TkoImage>("imageOriginal");
  cropRect = Find<TkoSelection>("cropRect");
  textCropMessage = Find<TkoText>("textCropMessage");
  MakeForm();
  Form_->SetBorderStyle(TkoBorderStyle::bsNone);
  Form_->SetMinimumSize(MinWidth, MinHeight);
  Form_->SetMaximumSize(MaxWidth, MaxHeight);
  ShowOpaqueWhereNotLayered();
  Control_ = std::make_unique<TCropSceneControl>(*this, muScene1);
  Form_->SetControl(Control_.get());
  Created_ = true;
}

TfrmCrop::~TfrmCrop() = default;

void TfrmCrop::ShowOpaqueWhereNotLayered() {
  // Per-pixel alpha is chosen before the window is made; without a compositing manager
  // the translucent panel would be shown over black. It then stands on an opaque ground
  // of the panel's own colour instead.
  Layered_ = Form_->SetTransparent(true);
  if (Layered_) return;
  muScene1->SetTransparency(false);
  TkoBrush Ground(TkoBrushStyle::muBrushSolid, OpaquePanelColor);
  muScene1->SetFill(&Ground);
}

bool TfrmCrop::GetVisible() const { return Form_ && Form_->GetVisible(); }

std::u16string TfrmCrop::GetMessage() const {
  return textCropMessage->GetVisible() ? textCropMessage->GetText() : std::u16string();
}

int32_t TfrmCrop::ShownIndex() const {
  if (const TkoListBoxItem* Item = FItem.get())
    for (int32_t I = 0; I < ImageList_->GetCount(); ++I)
      if (ImageList_->GetItem(I) == Item) return I;
  return -1;
}

TkoListBoxItem* TfrmCrop::ShownItem() const { return ShownIndex() < 0 ? nullptr : FItem.get(); }

TkoRect TfrmCrop::ContentArea() const {
  const TkoRect Area = cropWindow->GetLocalRect();
  const TkoRect M = cropWindow->GetMarginsRect();
  return {Area.Left + M.Left, Area.Top + M.Top, Area.Right - M.Right, Area.Bottom - M.Bottom};
}

void TfrmCrop::SayCannotShow(const std::u16string& Text) {
  textCropMessage->SetText(Text);
  textCropMessage->SetVisible(!Text.empty());
  imageOriginal->SetVisible(Text.empty());
}

void TfrmCrop::ShowOrHide() {
  if (GetVisible()) {
    Form_->Hide();
    return;
  }
  TkoListBoxItem* Item = ImageList_->GetSelected();
  const std::string Name = ImageList_->GetSelectedFileName();
  if (!Item || Name.empty()) return;
  FItem = Item;
  FileName_ = Name;
  const std::unique_ptr<TkoFilter> Codec = CreateDefaultFilter();
  FPictureSize = Codec ? Codec->GetImageSize(Name) : TkoPoint{};
  if (FPictureSize.X < 1 || FPictureSize.Y < 1) FPictureSize = {};
  InitCropRect();
  if (FPictureSize.X >= 1) {
    // Decoded at the size it shows; a later resize stretches it.
    TkoBitmap Thumbnail;
    const int32_t Width = std::max(1, static_cast<int32_t>(std::lround(imageOriginal->GetWidth())));
    const int32_t Height = std::max(1, static_cast<int32_t>(std::lround(imageOriginal->GetHeight())));
    if (Thumbnail.LoadThumbnailFromFile(Name, false, Width, Height)) {
      imageOriginal->SetBitmap(&Thumbnail);
    } else {
      FPictureSize = {};
      InitCropRect();
    }
  }
  if (!Form_->GetVisible()) CenterForm();
  Form_->Show();
}

void TfrmCrop::InitCropRect() {
  TkoListBoxItem* Item = ShownItem();
  if (!Item || FPictureSize.X < 1 || FPictureSize.Y < 1) {
    SayCannotShow(FileName_.empty() ? u""
                                    : u"Cannot show the picture " +
                                          FileNameToWide(std::filesystem::path(FileName_).filename().string()));
    return;
  }
  SayCannotShow(u"");
  const TkoRect Content = ContentArea();
  const TkoRect Shown = CropImageRect(FPictureSize, Content);
  imageOriginal->SetBounds(Shown.Left, Shown.Top, RectWidth(Shown), RectHeight(Shown));
  if (Item->GetBindingName().empty()) Item->SetBindingName(RectToText({0, 0, FPictureSize.X, FPictureSize.Y}));
  const float Scale = CropDisplayScale(FPictureSize, Content);
  const TkoRect Frame = CropFrame(TextToRect(Item->GetBindingName()), FPictureSize, Scale);
  cropRect->SetBounds(Frame.Left, Frame.Top, RectWidth(Frame), RectHeight(Frame));
}

void TfrmCrop::cropRectChange(TkoPersistent*) {
  TkoListBoxItem* Item = ShownItem();
  if (!Item || FPictureSize.X < 1 || FPictureSize.Y < 1) return;
  const TkoRect Content = ContentArea();
  const float Scale = CropDisplayScale(FPictureSize, Content);
  Item->SetBindingName(RectToText(FrameCrop(cropRect->GetParentedRect(), FPictureSize, Scale)));
  // The frame marks the crop as stored: whole pixels of the picture.
  InitCropRect();
  // The main window shows the picture this window crops, selected again when another
  // one was selected meanwhile.
  if (ImageList_->GetSelected() != Item) ImageList_->SetItemIndex(ShownIndex());
  if (ImageList_->GetSelected() == Item) Main_.ShowSelectedPicture();
}

}  // namespace ko::app
