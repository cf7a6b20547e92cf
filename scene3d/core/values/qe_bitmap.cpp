// SPDX-License-Identifier: MIT
#include "scene3d/core/values/qe_bitmap.h"

#include <algorithm>
#include <sstream>
#include <utility>

#include "scene3d/core/canvas/qe_canvas.h"
#include "scene3d/core/objects/qe_library.h"
#include "vector/core/base/unicode.h"
#include "vector/core/objects/component.h"
#include "vector/core/objects/library_context.h"
#include "vector/core/streams/filer.h"
#include "vector/core/values/image_filter.h"

namespace ko {

// Registered with no published properties; the picture itself is streamed by DefineProperties as
// the binary property "PNG".
const TkoClassInfo TqeBitmap::ClassInfo = DefineClass<TqeBitmap, TkoPersistent>("TqeBitmap", {});

// Sizes the pixel store directly, without SetSize's guard against non-positive sides or its clear,
// and marks the texture changed so the pixels count as new.
TqeBitmap::TqeBitmap(std::int32_t Width, std::int32_t Height) : Pixels_(new TkoBitmap) {
  Pixels_->SetSize(Width, Height);
  TextureChanged_ = true;
}

TqeBitmap::~TqeBitmap() = default;

// Each pass takes the last canvas, so the loop ends even when DestroyBitmapHandle does not remove
// it: RemoveCanvas then erases it (and any duplicate) here.
void TqeBitmap::DropTextures() {
  // Each canvas takes itself off the list; one that does not is taken off here.
  while (!Canvases_.empty()) {
    TqeCanvas* Canvas = Canvases_.back();
    Canvas->DestroyBitmapHandle(this);
    RemoveCanvas(Canvas);
  }
}

// Textures are dropped while the registered canvases can still be told, then the bitmap's own
// canvas goes, and only then the base teardown.
void TqeBitmap::BeforeDestruction() {
  DropTextures();
  Canvas_.reset();
  TkoPersistent::BeforeDestruction();
}

// The binary property is written only for a bitmap with pixels and only while a 2D default filter
// class is installed. The loader ignores LoadFromStream's answer, so unreadable data leaves the
// bitmap as it was.
void TqeBitmap::DefineProperties(TkoFiler& Filer) {
  Filer.DefineBinaryProperty(
      "PNG",
      [this](std::string_view Bytes) {
        std::istringstream Stream{std::string(Bytes)};
        LoadFromStream(Stream);
      },
      [this] {
        std::ostringstream Stream;
        SaveToStream(Stream);
        return std::move(Stream).str();
      },
      GetWidth() > 0 && GetHeight() > 0 && LibraryContext().Hooks.DefaultFilterClass != nullptr);
}

// Any non-positive side collapses both to 0, so SetSize(100, -1) and SetSize(0, 0) both give an
// empty bitmap, and a no-op when it is already empty. Only TextureChanged is set here; OnChange
// does not fire.
void TqeBitmap::SetSize(std::int32_t Width, std::int32_t Height) {
  if (Width <= 0 || Height <= 0) Width = Height = 0;
  if (Width == GetWidth() && Height == GetHeight()) return;
  DropTextures();
  Canvas_.reset();
  Pixels_->SetSize(Width, Height);
  Pixels_->Clear(0);
  TextureChanged_ = true;
}

// Unlike SetSize and Reallocate, this fires OnChange through Changed.
void TqeBitmap::TakePixels(TkoBitmap& Picture) {
  DropTextures();
  Canvas_.reset();
  Pixels_->MovePixelsFrom(Picture);
  Changed();
}

// Sizing to 0 x 0 first makes the store give up its memory, so fresh pixels are made even at an
// unchanged size.
void TqeBitmap::Reallocate() {
  DropTextures();
  Canvas_.reset();
  const std::int32_t Width = GetWidth(), Height = GetHeight();
  Pixels_->SetSize(0, 0);
  Pixels_->SetSize(Width, Height);
  Pixels_->Clear(0);
  TextureChanged_ = true;
}

// A read lock changes no state. There is no lock count: two write locks are ended by one
// UnlockBits.
bool TqeBitmap::LockBits(std::uint32_t*& Bits, bool Write) {
  Bits = GetBits();
  if (!Bits) return false;
  if (Write) WriteLocked_ = true;
  return true;
}

void TqeBitmap::UnlockBits() {
  if (WriteLocked_) {
    WriteLocked_ = false;
    Changed();
  }
}

// The single place that pairs the texture mark with the change event.
void TqeBitmap::Changed() {
  TextureChanged_ = true;
  OnChange(this);
}

// Made once and cached until SetSize, TakePixels, Reallocate or BeforeDestruction resets it;
// without pixels or an installed CreateFromBitmap it stays nullptr and is tried again on the next
// call.
TqeCanvas* TqeBitmap::GetCanvas() {
  if (!Canvas_ && GetBits() && Default3DCanvasClass && Default3DCanvasClass->CreateFromBitmap)
    Canvas_ = Default3DCanvasClass->CreateFromBitmap(*this);
  return Canvas_.get();
}

void TqeBitmap::Assign(const TkoPersistent& Source) {
  // A canvas source is read through a const_cast because ReadPixels is not const; with an empty
  // result size nothing is read.
  if (auto* Canvas = dynamic_cast<const TqeCanvas*>(&Source)) {
    SetSize(Canvas->GetWidth(), Canvas->GetHeight());
    if (GetBits()) const_cast<TqeCanvas*>(Canvas)->ReadPixels(GetBits());
  } else if (auto* Other = dynamic_cast<const TqeBitmap*>(&Source)) {
    // Assigning a bitmap to itself copies nothing but still fires the change.
    if (Other == this) return Changed();
    SetSize(Other->GetWidth(), Other->GetHeight());
    // The count is formed in size_t: 50000 x 50000 is 2500000000 pixels, more than a 32-bit int
    // holds.
    std::copy_n(Other->GetBits(), static_cast<std::size_t>(GetWidth()) * static_cast<std::size_t>(GetHeight()),
                GetBits());
  } else if (auto* Bitmap2D = dynamic_cast<const TkoBitmap*>(&Source)) {
    SetSize(Bitmap2D->GetWidth(), Bitmap2D->GetHeight());
    std::copy_n(Bitmap2D->GetBits(), static_cast<std::size_t>(GetWidth()) * static_cast<std::size_t>(GetHeight()),
                GetBits());
  } else {
    // Other sources go to the base class, which fires no change here.
    return TkoPersistent::Assign(Source);
  }
  Changed();
}

void TqeBitmap::AssignTo(TkoPersistent& Target) const {
  auto* Bitmap2D = dynamic_cast<TkoBitmap*>(&Target);
  if (!Bitmap2D) return TkoPersistent::AssignTo(Target);
  Bitmap2D->Assign(*Pixels_);
}

// Decoding goes into a local picture, so a failed decode touches neither pixels nor textures.
bool TqeBitmap::LoadFromStream(std::istream& Stream) {
  TkoBitmap Decoded;
  if (!Decoded.LoadFromStream(Stream)) return false;
  TakePixels(Decoded);
  return true;
}

bool TqeBitmap::SaveToStream(std::ostream& Stream) const { return Pixels_->SaveToStream(Stream); }

void TqeBitmap::AddCanvas(TqeCanvas* Canvas) {
  // A canvas already on the list is not added twice.
  if (std::find(Canvases_.begin(), Canvases_.end(), Canvas) == Canvases_.end()) Canvases_.push_back(Canvas);
}

void TqeBitmap::RemoveCanvas(TqeCanvas* Canvas) { std::erase(Canvases_, Canvas); }

// --- named bitmaps ---

namespace {
// One list in the scene context, shared by every provider and lookup in the program.
auto& Resources() { return Scene3DContext().BitmapResources; }

// A linear scan in insertion order; the empty name matches nothing, so providers still named ""
// cannot be found.
ImuBitmapProvider* FindProvider(const std::string& Name) {
  if (Name.empty()) return nullptr;
  for (const auto& [EntryName, Provider] : Resources())
    if (SameText(EntryName, Name)) return Provider;
  return nullptr;
}
}  // namespace

void qeAddBitmapResource(const std::string& Name, ImuBitmapProvider* Provider) {
  // No check for duplicates: adding the same provider twice gives two entries.
  Resources().emplace_back(Name, Provider);
}

void qeRenameBitmapResource(ImuBitmapProvider* Provider, const std::string& Name) {
  // Renames every entry of Provider; an unknown provider changes nothing.
  for (auto& Entry : Resources())
    if (Entry.second == Provider) Entry.first = Name;
}

void qeRemoveBitmapResource(ImuBitmapProvider* Provider) {
  // Removes every entry of Provider, so a provider added twice leaves no trace.
  std::erase_if(Resources(), [&](const auto& Entry) { return Entry.second == Provider; });
}

int qeBitmapResourceCount() { return static_cast<int>(Resources().size()); }

std::string qeBitmapResourceName(int Index) {
  // An index out of range gives the empty string.
  if (Index < 0 || Index >= qeBitmapResourceCount()) return {};
  return Resources()[static_cast<std::size_t>(Index)].first;
}

TqeBitmap* qeFindBitmapResource(const std::string& Name) {
  ImuBitmapProvider* Provider = FindProvider(Name);
  return Provider ? Provider->GetProvidedBitmap() : nullptr;
}

TkoComponent* qeFindBitmapResourceOwner(const std::string& Name) {
  ImuBitmapProvider* Provider = FindProvider(Name);
  return Provider ? Provider->GetProvidedOwner() : nullptr;
}

}  // namespace ko
