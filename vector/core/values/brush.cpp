// SPDX-License-Identifier: MIT
#include "vector/core/values/brush.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "vector/core/values/bitmap.h"

namespace ko {
namespace {

// Holds an object's OnChange back while a multi-part copy runs, and puts it back even
// when the copy throws; the caller fires it once afterwards.
class TkoSuspendedEvent {
 public:
  // std::exchange moves the handler into Saved_ and leaves the event empty, so OnChange calls made
  // during the copy reach no handler.
  explicit TkoSuspendedEvent(TkoNotifyEvent& Event) : Event_(Event), Saved_(std::exchange(Event, nullptr)) {}
  // The handler is put back both on normal exit and while an exception unwinds.
  ~TkoSuspendedEvent() { Event_ = std::move(Saved_); }
  TkoSuspendedEvent(const TkoSuspendedEvent&) = delete;
  TkoSuspendedEvent& operator=(const TkoSuspendedEvent&) = delete;

 private:
  // A reference: the event must outlive the guard, which holds for a member of the brush used
  // inside one Assign call.
  TkoNotifyEvent& Event_;
  TkoNotifyEvent Saved_;
};

TkoPropInfo StoredWhen(TkoPropInfo P, bool (*Test)(const TkoBrush&)) {
  // The stored test receives the owning object cast to TkoBrush, so this wrapper fits only
  // properties registered on TkoBrush.
  P.Stored = [Test](const TkoPersistent& O) { return Test(static_cast<const TkoBrush&>(O)); };
  return P;
}

// Only the part the brush's style uses is streamed.
bool ColorStored(const TkoBrush& B) {
  // Example: a brush made solid black and set to red writes Color; the same red on a gradient
  // brush writes nothing, since its colour lives in the gradient.
  return B.GetStyle() == TkoBrushStyle::muBrushSolid && TextToColor(B.GetColor()) != B.GetDefaultColor();
}
// Compared with the brush's own DefaultStyle_, which varies per brush; that is why the Style
// property is registered with an empty default.
bool StyleStored(const TkoBrush& B) { return B.GetStyle() != B.GetDefaultStyle(); }
bool IsGradient(const TkoBrush& B) { return B.GetStyle() == TkoBrushStyle::muBrushGradient; }
bool IsBitmap(const TkoBrush& B) { return B.GetStyle() == TkoBrushStyle::muBrushBitmap; }
bool IsResource(const TkoBrush& B) { return B.GetStyle() == TkoBrushStyle::muBrushResource; }
bool IsVisual(const TkoBrush& B) { return B.GetStyle() == TkoBrushStyle::muBrushVisual; }

}  // namespace

// --- TkoVisual ---

const TkoClassInfo TkoVisual::ClassInfo = DefineClass<TkoVisual, TkoPersistent>(
    "TkoVisual", {ComponentProp("VisualObject", &TkoVisual::GetVisualObject, &TkoVisual::SetVisualObject)});

TkoVisual::~TkoVisual() {
  // Unregistering stops the object from notifying a visual that no longer exists.
  if (TkoObject* Object = VisualObject_.get()) Object->RemoveFreeNotify(this);
}

void TkoVisual::Assign(const TkoPersistent& Source) {
  if (const auto* Other = dynamic_cast<const TkoVisual*>(&Source))
    SetVisualObject(Other->GetVisualObject());
  else
    TkoPersistent::Assign(Source);
}

void TkoVisual::SetVisualObject(TkoObject* Value) {
  TkoObject* Old = VisualObject_.get();
  // Returning early also avoids registering twice with the same object.
  if (Old == Value) return;
  if (Old) Old->RemoveFreeNotify(this);
  VisualObject_ = Value;
  // Registered before OnChange, whose handler may free this visual or the object.
  if (Value) Value->AddFreeNotify(this);
  // Fires for clearing as well as for linking a new object.
  OnChange(this);
}

void TkoVisual::ObjectFreed(TkoObject* Object) {
  // A freed object already reads as gone through the weak reference.
  if (!VisualObject_ || VisualObject_ == Object) VisualObject_ = nullptr;
}

// --- TkoBrushResource ---

const TkoClassInfo TkoBrushResource::ClassInfo = DefineClass<TkoBrushResource, TkoPersistent>(
    "TkoBrushResource",
    {
        NotStored(ComponentProp("Resource", &TkoBrushResource::GetResource, &TkoBrushResource::SetResource)),
        StringProp("ResourceName", &TkoBrushResource::GetResourceName, &TkoBrushResource::SetResourceName),
    });

TkoBrushResource::~TkoBrushResource() {
  if (TkoObject* Object = Resource_.get()) Object->RemoveFreeNotify(this);
}

void TkoBrushResource::Assign(const TkoPersistent& Source) {
  const auto* Other = dynamic_cast<const TkoBrushResource*>(&Source);
  // Resource first: SetResource overwrites ResourceName_ with the linked object's name, so copying
  // the name afterwards makes the source's name win.
  if (!Other) return TkoPersistent::Assign(Source);
  SetResource(Other->GetResource());
  SetResourceName(Other->GetResourceName());
}

void TkoBrushResource::SetResource(TkoObject* Value) {
  // An object that is no TkoBrushSource is treated as nullptr, which unlinks any current resource.
  if (Value && !dynamic_cast<TkoBrushSource*>(Value)) Value = nullptr;
  TkoObject* Old = Resource_.get();
  if (Old == Value) return;
  if (Old) Old->RemoveFreeNotify(this);
  // Clearing keeps ResourceName_, so GetBrush can link again by that name later.
  Resource_ = Value;
  if (Value) {
    ResourceName_ = Value->GetResourceName();
    Value->AddFreeNotify(this);
  }
}

TkoBrush* TkoBrushResource::GetBrush() const {
  // The lookup runs only while nothing is linked and a name is set; a found object that publishes
  // no brush is not linked, so the lookup repeats on the next call.
  if (!Resource_ && !ResourceName_.empty()) {
    // Linking on demand only caches what the name already says.
    if (TkoObject* Found = FindResourceObject(ResourceName_); dynamic_cast<TkoBrushSource*>(Found))
      const_cast<TkoBrushResource*>(this)->SetResource(Found);
  }
  const auto* Source = dynamic_cast<const TkoBrushSource*>(Resource_.get());
  return Source ? Source->GetBrush() : nullptr;
}

void TkoBrushResource::ObjectFreed(TkoObject* Object) {
  // Only the link is dropped; the name stays for a later relink.
  if (!Resource_ || Resource_ == Object) Resource_ = nullptr;
}

// --- TkoBrushBitmap ---

const TkoClassInfo TkoBrushBitmap::ClassInfo = DefineClass<TkoBrushBitmap, TkoPersistent>(
    "TkoBrushBitmap", {
                          ObjectProp("Bitmap", &TkoBrushBitmap::GetBitmap),
                          EnumProp("WrapMode", &TkoBrushBitmap::GetWrapMode, &TkoBrushBitmap::SetWrapMode,
                                   std::optional(TkoWrapMode::muWrapTile)),
                      });

// The bitmap exists from construction, so Assign and GetBitmap can use Bitmap_ without a null
// check.
TkoBrushBitmap::TkoBrushBitmap() : Bitmap_(new TkoBitmap(1, 1)) {}

TkoBrushBitmap::~TkoBrushBitmap() = default;

void TkoBrushBitmap::Assign(const TkoPersistent& Source) {
  const auto* Other = dynamic_cast<const TkoBrushBitmap*>(&Source);
  if (!Other) return TkoPersistent::Assign(Source);
  // WrapMode_ is written directly rather than through SetWrapMode, so only the one OnChange after
  // the bitmap copy fires.
  WrapMode_ = Other->WrapMode_;
  Bitmap_->Assign(*Other->Bitmap_);
  OnChange(this);
}

void TkoBrushBitmap::SetWrapMode(TkoWrapMode Value) {
  if (WrapMode_ == Value) return;
  WrapMode_ = Value;
  OnChange(this);
}

// --- TkoBrush ---

const TkoClassInfo TkoBrush::ClassInfo = DefineClass<TkoBrush, TkoPersistent>(
    "TkoBrush",
    {
        StoredWhen(StringProp("Color", &TkoBrush::GetColor, &TkoBrush::SetColor), ColorStored),
        StoredWhen(ObjectProp("Bitmap", &TkoBrush::GetBitmap), IsBitmap),
        // The default is the brush's own, so the stored rule decides alone.
        StoredWhen(EnumProp("Style", &TkoBrush::GetStyle, &TkoBrush::SetStyle, std::optional<TkoBrushStyle>()),
                   StyleStored),
        StoredWhen(ObjectProp("Gradient", &TkoBrush::GetGradient), IsGradient),
        StoredWhen(ObjectProp("Resource", &TkoBrush::GetResource), IsResource),
        StoredWhen(ObjectProp("Visual", &TkoBrush::GetVisual), IsVisual),
    });

// The construction values become both the current state and the defaults that the stored tests
// compare with; no part is made yet.
TkoBrush::TkoBrush(TkoBrushStyle Style, TkoColor Color)
    : SolidColor_(Color), Style_(Style), DefaultStyle_(Style), DefaultColor_(Color) {}

TkoBrush::~TkoBrush() = default;

void TkoBrush::Assign(const TkoPersistent& Source) {
  const auto* Other = dynamic_cast<const TkoBrush*>(&Source);
  if (!Other) return TkoPersistent::Assign(Source);
  {
    // Part copies fire PartChanged, which calls the brush's OnChange; while it is held back here,
    // only the single call after the block reaches the handler.
    const TkoSuspendedEvent Suspended(OnChange);
    DefaultStyle_ = Other->DefaultStyle_;
    DefaultColor_ = Other->DefaultColor_;
    // A copy of a resource brush carries the colour it resolves to.
    SolidColor_ = Other->GetSolidColor();
    Style_ = Other->Style_;
    // Only the part of the copied style is copied, made on both brushes if missing; the other
    // parts keep their earlier contents.
    switch (Style_) {
      case TkoBrushStyle::muBrushGradient:
        GetGradient()->Assign(*Other->GetGradient());
        break;
      case TkoBrushStyle::muBrushBitmap:
        GetBitmap()->Assign(*Other->GetBitmap());
        break;
      case TkoBrushStyle::muBrushResource:
        GetResource()->Assign(*Other->GetResource());
        break;
      case TkoBrushStyle::muBrushVisual:
        GetVisual()->Assign(*Other->GetVisual());
        break;
      case TkoBrushStyle::muBrushNone:
      case TkoBrushStyle::muBrushSolid:
        break;
    }
  }
  OnChange(this);
}

void TkoBrush::SetStyle(TkoBrushStyle Value) {
  if (Style_ == Value) return;
  Style_ = Value;
  OnChange(this);
}

void TkoBrush::SetColor(const std::string& Value) {
  const TkoColor Color = TextToColor(Value);
  // Changed collects both changes below, so a gradient brush whose first stop and solid colour
  // both change fires once.
  bool Changed = false;
  // The first stop follows the colour, and its change alone must repaint too: one
  // OnChange for the whole change.
  if (Style_ == TkoBrushStyle::muBrushGradient)
    if (const TkoGradientPoint* First = GetGradient()->GetPoints()->GetPoint(0);
        First && First->GetIntColor() != Color) {
      GetGradient()->SetFirstPointColor(Value);
      Changed = true;
    }
  if (SolidColor_ != Color) {
    SolidColor_ = Color;
    Changed = true;
  }
  if (Changed) OnChange(this);
}

// For a brush of any other style ResolveBrush returns this brush, so its own colour is read.
TkoColor TkoBrush::GetSolidColor() const { return ResolveBrush()->SolidColor_; }

void TkoBrush::SetSolidColor(TkoColor Value) {
  if (SolidColor_ == Value) return;
  SolidColor_ = Value;
  OnChange(this);
}

const TkoBrush* TkoBrush::ResolveBrush() const {
  // Brush objects may name each other in a ring (or name themselves): stop before the
  // first brush seen twice instead of following the ring for ever.
  std::vector<const TkoBrush*> Seen{this};
  const TkoBrush* Current = this;
  while (Current->Style_ == TkoBrushStyle::muBrushResource) {
    // GetResource makes the part if missing, and GetBrush may link the named object on the way.
    const TkoBrush* Next = Current->GetResource()->GetBrush();
    // Example: A names B and B names A: Seen is {A}, B is added and becomes current, then A is
    // found in Seen and B is returned. A brush naming itself returns itself.
    if (!Next || std::find(Seen.begin(), Seen.end(), Next) != Seen.end()) break;
    Seen.push_back(Next);
    Current = Next;
  }
  return Current;
}

}  // namespace ko
