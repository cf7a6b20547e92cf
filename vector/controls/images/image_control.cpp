// SPDX-License-Identifier: MIT
#include "vector/controls/images/image_control.h"

#include <cmath>
#include <exception>
#include <filesystem>
#include <optional>
#include <vector>

#include "vector/controls/lists/picture_files.h"
#include "vector/core/base/geometry.h"
#include "vector/core/base/unicode.h"
#include "vector/core/objects/object_refs.h"
#include "vector/core/objects/variant_text.h"
#include "vector/core/values/bitmap.h"
#include "vector/core/values/canvas.h"
#include "vector/core/values/image_filter.h"
#include "vector/host/scene/platform_services.h"
#include "vector/host/shapes/image_shape.h"

namespace ko {

// Focusable by default, matching the constructor's SetCanFocused(true).
const TkoClassInfo TkoImageControl::ClassInfo = DefineClass<TkoImageControl, TkoControl>(
    "TkoImageControl", {
                           Redeclared(BoolProp("CanFocused", &TkoVisualObject::GetCanFocused,
                                               &TkoVisualObject::SetCanFocused, std::optional<bool>(true))),
                           Redeclared(BoolProp("DisableFocusEffect", &TkoVisualObject::GetNoFocusTrigger,
                                               &TkoVisualObject::SetNoFocusTrigger, std::optional<bool>(false))),
                           ObjectProp("Bitmap", &TkoImageControl::GetBitmap),
                           EventProp("OnChange", &TkoImageControl::GetOnChange, &TkoImageControl::SetOnChange),
                       });

TkoImageControl::TkoImageControl(TkoComponent* Owner) : TkoControl(Owner), Bitmap_(new TkoBitmap(1, 1)) {
  // Every change to the picture goes through BitmapChanged, which re-renders the style's image
  // part and fires OnChange.
  Bitmap_->SetOnChange(TkoNotifyEvent::Bind<&TkoImageControl::BitmapChanged>(this));
  SetCanFocused(true);
}

TkoImageControl::~TkoImageControl() = default;

void TkoImageControl::SetBitmap(const TkoBitmap& Value) { Bitmap_->Assign(Value); }

bool TkoImageControl::UpdateImagePart() {
  TkoImage* Part = ImagePart_.get();
  // Without an image part the result is false, and BitmapChanged then fires no OnChange.
  if (!Part) return false;
  // A part not yet laid out has no room to fit into; its layout applies the style again.
  if (!(Part->GetWidth() > 0 && Part->GetHeight() > 0)) return true;
  // The size fitted to is recorded, so Realign re-renders only when the part's size changes.
  FittedTo_ = {Part->GetWidth(), Part->GetHeight()};
  TkoBitmap& Copy = *Part->GetBitmap();
  const TkoRect Source{0, 0, static_cast<float>(Bitmap_->GetWidth()), static_cast<float>(Bitmap_->GetHeight())};
  TkoRect Fitted = Source;
  FitRect(Fitted, {0, 0, Part->GetWidth(), Part->GetHeight()});
  // The fitted size is rounded to whole pixels: a fitted 49.6 by 24.8 makes a 50 by 25 copy.
  const auto W = static_cast<std::int32_t>(std::lround(RectWidth(Fitted)));
  const auto H = static_cast<std::int32_t>(std::lround(RectHeight(Fitted)));
  Copy.SetSize(W, H);
  if (!Bitmap_->IsEmpty() && !Copy.IsEmpty()) {
    // The copy is cleared and redrawn with an identity matrix, so no earlier transform on its
    // canvas scales the picture twice.
    Copy.Clear(0);
    if (TkoCanvas* Canvas = Copy.GetCanvas()) {
      Canvas->BeginScene();
      Canvas->SetMatrix(IdentityMatrix);
      Canvas->DrawBitmap(*Bitmap_, Source, {0, 0, static_cast<float>(W), static_cast<float>(H)}, 1, false);
      Canvas->EndScene();
    }
    Copy.SetNeedUpdate(true);
  }
  Part->Repaint();
  return true;
}

void TkoImageControl::BitmapChanged(TkoPersistent*) {
  // OnChange fires only when the style has an image part; a part with no size yet still counts.
  if (!UpdateImagePart()) return;
  FireEvent(OnChange_, this);
}

void TkoImageControl::ApplyStyle() {
  const TkoAliveGuard Alive(this);
  TkoControl::ApplyStyle();
  if (!Alive) return;
  ImagePart_ = dynamic_cast<TkoImage*>(FindResource("image"));
  // A new part shows the picture at once; the picture itself has not changed.
  UpdateImagePart();
}

void TkoImageControl::Realign() {
  const TkoAliveGuard Alive(this);
  TkoControl::Realign();
  if (!Alive) return;
  const TkoImage* Part = ImagePart_.get();
  // Layout passes that leave the part's size unchanged skip re-rendering.
  if (Part && (Part->GetWidth() != FittedTo_.X || Part->GetHeight() != FittedTo_.Y)) UpdateImagePart();
}

void TkoImageControl::FreeStyle() {
  ImagePart_ = nullptr;
  TkoControl::FreeStyle();
}

// The data is a textual reference to the picture object, which SetData accepts back.
TkoVariant TkoImageControl::GetData() { return ObjectRefToText(Bitmap_.get()); }

TkoBitmap* PictureFromObjectRef(const TkoVariant& Value) {
  TkoPersistent* Source = nullptr;
  try {
    // A reference to an image part yields its picture; a bitmap yields itself; anything else
    // yields nullptr.
    Source = ObjectRefFromText(Value);
  } catch (const std::exception&) {
    return nullptr;  // a malformed handle names nothing
  }
  if (auto* Image = dynamic_cast<TkoImage*>(Source)) return Image->GetBitmap();
  return dynamic_cast<TkoBitmap*>(Source);
}

void TkoImageControl::SetData(const TkoVariant& Value) {
  // A reference that names no picture changes nothing; any other value is taken as a file name.
  if (IsObjectRefText(Value)) {
    if (TkoBitmap* Picture = PictureFromObjectRef(Value)) Bitmap_->Assign(*Picture);
    return;
  }
  LoadPicture(WideToUtf8(VariantToWide(Value)));
}

void TkoImageControl::LoadPicture(const std::string& FileName) {
  // A failed load keeps the picture and fires nothing.
  Bitmap_->LoadFromFile(FileName, 0);
}

void TkoImageControl::Click() {
  const TkoAliveGuard Alive(this);
  TkoControl::Click();
  if (!Alive) return;
  TkoPlatformServices* Services = GetPlatformServices();
  const std::unique_ptr<TkoFilter> Filter = CreateDefaultFilter();
  if (!Services || !Filter) return;
  const std::string Types = Filter->GetFileTypes();
  TkoFileDialogOptions Options;
  // The filter's file types are given as both halves of the filter string.
  Options.Filter = Types + "|" + Types;
  std::vector<std::string> Files;
  // The dialog may outlast the control, so the guard is checked before loading; only the first
  // chosen file is loaded.
  if (!Services->OpenDialog(Options, Files) || !Alive || Files.empty()) return;
  LoadPicture(Files.front());
}

namespace {

// A picture file by its whole extension, any case, that exists and is no folder.
bool IsPictureFile(const std::u16string& Name) {
  const std::string File = WideToFileName(Name);
  if (!TkoPictureFileTypes().Accepts(File)) return false;
  // The error_code overload makes a missing or unreadable path return false instead of throwing.
  std::error_code Error;
  return std::filesystem::is_regular_file(std::filesystem::path(File), Error);
}

}  // namespace

void TkoImageControl::DragOver(const TkoDragObject& Data, const TkoPoint& Point, bool& Accept) {
  const TkoAliveGuard Alive(this);
  TkoControl::DragOver(Data, Point, Accept);
  if (!Alive) return;
  // The base handler's answer is replaced; only the first dropped file is checked.
  Accept = (!Data.Files.empty() && IsPictureFile(Data.Files.front())) || dynamic_cast<TkoImage*>(Data.Source);
}

void TkoImageControl::DragDrop(const TkoDragObject& Data, const TkoPoint& Point) {
  const TkoAliveGuard Alive(this);
  TkoControl::DragDrop(Data, Point);
  if (!Alive) return;
  // A dragged image part wins over dropped files; of the files, only the first is loaded.
  if (auto* Image = dynamic_cast<TkoImage*>(Data.Source))
    Bitmap_->Assign(*Image->GetBitmap());
  else if (!Data.Files.empty() && IsPictureFile(Data.Files.front()))
    LoadPicture(WideToFileName(Data.Files.front()));
}

}  // namespace ko
