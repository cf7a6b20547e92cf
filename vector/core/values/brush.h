// SPDX-License-Identifier: MIT
// Brushes: TkoBrush and the parts it owns for each kind of content (TkoGradient,
// TkoBrushBitmap, TkoBrushResource, TkoVisual). Shapes, backgrounds and the canvas own
// brushes; the canvas back ends read them to fill and stroke.
#pragma once

#include <array>
#include <span>
#include <string>
#include <string_view>

#include "vector/core/objects/class_info.h"
#include "vector/core/base/color.h"
#include "vector/core/objects/events.h"
#include "vector/core/values/gradient.h"
#include "vector/core/objects/object.h"
#include "vector/core/objects/persistent.h"

namespace ko {

class TkoBitmap;
class TkoBrush;

enum class TkoBrushStyle : uint8_t {
  muBrushNone,      // paints nothing
  muBrushSolid,     // the solid colour
  muBrushGradient,  // the gradient
  muBrushBitmap,    // the bitmap with its wrap mode
  muBrushResource,  // the brush of a named brush object
  muBrushVisual,    // a visual object, painted by the back end
};
inline constexpr std::array<std::string_view, 6> TkoBrushStyleNames = {
    "muBrushNone", "muBrushSolid", "muBrushGradient", "muBrushBitmap", "muBrushResource", "muBrushVisual"};
constexpr std::span<const std::string_view> EnumNames(TkoBrushStyle) { return TkoBrushStyleNames; }

enum class TkoWrapMode : uint8_t { muWrapTile, muWrapTileOriginal, muWrapTileStretch };
inline constexpr std::array<std::string_view, 3> TkoWrapModeNames = {"muWrapTile", "muWrapTileOriginal",
                                                                     "muWrapTileStretch"};
constexpr std::span<const std::string_view> EnumNames(TkoWrapMode) { return TkoWrapModeNames; }

// What a resource brush refers to: a 2D object that publishes one brush under its
// ResourceName (TkoBrushObject). Brush objects implement it, so brushes need not know
// the classes of the object tree.
class TkoBrushSource {
 public:
  virtual TkoBrush* GetBrush() const = 0;

 protected:
  ~TkoBrushSource() = default;
};

// The visual-object content of a brush: a reference, not owned, to the object whose look
// the back end paints. The reference is dropped (without OnChange) when the object is
// freed. Accepts any TkoObject; only visual objects have anything to paint.
class TkoVisual : public TkoPersistent, public TkoFreeNotifyTarget {
 public:
  static const TkoClassInfo ClassInfo;
  const TkoClassInfo& GetClassInfo() const override { return ClassInfo; }

  TkoVisual() = default;
  ~TkoVisual() override;

  // From another TkoVisual: SetVisualObject with its object.
  void Assign(const TkoPersistent& Source) override;

  TkoObject* GetVisualObject() const { return VisualObject_.get(); }
  // Moves the free notification to the new object and fires OnChange; nothing when unchanged.
  void SetVisualObject(TkoObject* Value);

  void ObjectFreed(TkoObject* Object) override;

  TkoNotifyEvent OnChange;

 private:
  TkoWeakPtr<TkoObject> VisualObject_;
};

// A brush's reference to a named brush object. Resource is linked on demand from
// ResourceName (GetBrush) and dropped when that object is freed; the name stays.
// Neither change fires OnChange.
class TkoBrushResource : public TkoPersistent, public TkoFreeNotifyTarget {
 public:
  static const TkoClassInfo ClassInfo;
  const TkoClassInfo& GetClassInfo() const override { return ClassInfo; }

  TkoBrushResource() = default;
  ~TkoBrushResource() override;

  // From another TkoBrushResource: its Resource, then its ResourceName.
  void Assign(const TkoPersistent& Source) override;

  TkoObject* GetResource() const { return Resource_.get(); }
  // Links a brush object and takes over its ResourceName. An object that publishes no
  // brush (no TkoBrushSource) links nothing.
  void SetResource(TkoObject* Value);
  const std::string& GetResourceName() const { return ResourceName_; }
  void SetResourceName(const std::string& Value) { ResourceName_ = Value; }

  // The linked object's brush, linking the object named ResourceName first when none is
  // linked; nullptr when there is none.
  TkoBrush* GetBrush() const;

  void ObjectFreed(TkoObject* Object) override;

  TkoNotifyEvent OnChange;

 private:
  TkoWeakPtr<TkoObject> Resource_;
  std::string ResourceName_;
};

// The bitmap content of a brush: an owned bitmap (1 x 1 at first) and how it is tiled.
// Changes of the bitmap's pixels do not reach the brush.
class TkoBrushBitmap : public TkoPersistent {
 public:
  static const TkoClassInfo ClassInfo;
  const TkoClassInfo& GetClassInfo() const override { return ClassInfo; }

  TkoBrushBitmap();
  ~TkoBrushBitmap() override;

  // From another TkoBrushBitmap: WrapMode and the bitmap, then OnChange.
  void Assign(const TkoPersistent& Source) override;

  TkoBitmap* GetBitmap() const { return Bitmap_.get(); }
  TkoWrapMode GetWrapMode() const { return WrapMode_; }
  void SetWrapMode(TkoWrapMode Value);

  TkoNotifyEvent OnChange;

 private:
  TkoOwned<TkoBitmap> Bitmap_;
  TkoWrapMode WrapMode_ = TkoWrapMode::muWrapTile;
};

// A brush: a style and the content each style paints: a solid colour, a gradient, a
// bitmap, a named brush resource or a visual object. It owns one part of each kind, made
// on first use (most brushes are solid and never need one) and kept for its whole life;
// streaming and Assign copy into them. Changes of a part fire the brush's OnChange (with
// the brush as sender). Only the part its style uses is streamed.
class TkoBrush : public TkoPersistent {
 public:
  static const TkoClassInfo ClassInfo;
  const TkoClassInfo& GetClassInfo() const override { return ClassInfo; }

  // Style and Color are the initial values and the defaults the stream leaves out.
  TkoBrush(TkoBrushStyle Style, TkoColor Color);
  ~TkoBrush() override;

  // From another brush: defaults, the resolved solid colour, the style and the part that
  // style uses; OnChange fires once at the end. Otherwise the base behaviour.
  void Assign(const TkoPersistent& Source) override;

  TkoBrushStyle GetStyle() const { return Style_; }
  void SetStyle(TkoBrushStyle Value);
  // The own solid colour as text.
  std::string GetColor() const { return ColorToText(SolidColor_); }
  // The solid colour from text; a gradient brush gives its first point the same colour.
  void SetColor(const std::string& Value);
  // The colour to paint with: for a resource brush the colour of the brush it refers to,
  // followed along the chain; otherwise the own solid colour.
  TkoColor GetSolidColor() const;
  void SetSolidColor(TkoColor Value);
  TkoBrushStyle GetDefaultStyle() const { return DefaultStyle_; }
  TkoColor GetDefaultColor() const { return DefaultColor_; }

  // The parts; each is made by the first call, in its default state.
  TkoGradient* GetGradient() const { return Part(Gradient_); }
  TkoBrushBitmap* GetBitmap() const { return Part(Bitmap_); }
  TkoBrushResource* GetResource() const { return Part(Resource_); }
  TkoVisual* GetVisual() const { return Part(Visual_); }

  // The brush that paints for this one: for a resource brush the end of its chain of
  // referenced brushes (a chain that comes back to a brush already seen ends before it),
  // otherwise this brush.
  const TkoBrush* ResolveBrush() const;

  TkoNotifyEvent OnChange;

 private:
  void PartChanged(TkoPersistent*) { OnChange(this); }
  template <class T>
  T* Part(TkoOwned<T>& Slot) const {
    if (!Slot) {
      Slot.reset(new T);
      Slot->OnChange = TkoNotifyEvent::Bind<&TkoBrush::PartChanged>(const_cast<TkoBrush*>(this));
    }
    return Slot.get();
  }

  TkoColor SolidColor_;
  TkoBrushStyle Style_;
  TkoBrushStyle DefaultStyle_;
  TkoColor DefaultColor_;
  // Made on first use: reading a part is no change of the brush.
  mutable TkoOwned<TkoGradient> Gradient_;
  mutable TkoOwned<TkoVisual> Visual_;
  mutable TkoOwned<TkoBrushResource> Resource_;
  mutable TkoOwned<TkoBrushBitmap> Bitmap_;
};

}  // namespace ko
