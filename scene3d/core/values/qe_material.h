// SPDX-License-Identifier: MIT
// TqeMaterial: the look of a 3D object: diffuse and ambient colours, lighting, a texture
// (a named bitmap, or a bitmap set in code), texture mode, tiling and rectangle, fill and
// shade modes. Objects copy theirs into the canvas's current material before drawing.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "scene3d/core/math/qe_math.h"
#include "scene3d/core/values/qe_values.h"
#include "vector/core/objects/class_info.h"
#include "vector/core/objects/events.h"
#include "vector/core/objects/persistent.h"

namespace ko {

class TqeBitmap;

enum class TqeTexMode : uint8_t { qeTexModulate, qeTexReplace };
inline constexpr std::array<std::string_view, 2> TqeTexModeNames = {"qeTexModulate", "qeTexReplace"};
constexpr std::span<const std::string_view> EnumNames(TqeTexMode) { return TqeTexModeNames; }

enum class TqeFillMode : uint8_t { qeSolid, qeWireframe };
inline constexpr std::array<std::string_view, 2> TqeFillModeNames = {"qeSolid", "qeWireframe"};
constexpr std::span<const std::string_view> EnumNames(TqeFillMode) { return TqeFillModeNames; }

enum class TqeShadeMode : uint8_t { qeFlat, qeGouraud };
inline constexpr std::array<std::string_view, 2> TqeShadeModeNames = {"qeFlat", "qeGouraud"};
constexpr std::span<const std::string_view> EnumNames(TqeShadeMode) { return TqeShadeModeNames; }

inline constexpr TqeColor DefaultDiffuseColor = 0xFF707070u;
inline constexpr TqeColor DefaultAmbientColor = 0xFF303030u;

class TqeMaterial : public TkoPersistent {
 public:
  static const TkoClassInfo ClassInfo;
  const TkoClassInfo& GetClassInfo() const override { return ClassInfo; }

  TqeMaterial();
  ~TqeMaterial() override;

  // From another material: everything but Texture, then one OnChange.
  void Assign(const TkoPersistent& Source) override;

  std::string GetDiffuse() const { return qeColorToText(DiffuseColor_); }
  void SetDiffuse(const std::string& Text) { SetDiffuseColor(qeTextToColor(Text)); }
  std::string GetAmbient() const { return qeColorToText(AmbientColor_); }
  void SetAmbient(const std::string& Text) { SetAmbientColor(qeTextToColor(Text)); }
  TqeColor GetDiffuseColor() const { return DiffuseColor_; }
  void SetDiffuseColor(TqeColor Value);
  TqeColor GetAmbientColor() const { return AmbientColor_; }
  void SetAmbientColor(TqeColor Value);
  bool GetLighting() const { return Lighting_; }
  void SetLighting(bool Value);
  const std::string& GetBitmap() const { return Bitmap_; }
  void SetBitmap(const std::string& Value);
  TqeTexMode GetBitmapMode() const { return BitmapMode_; }
  void SetBitmapMode(TqeTexMode Value);
  float GetBitmapTileX() const { return BitmapTileX_; }
  float GetBitmapTileY() const { return BitmapTileY_; }
  // Clamped to 0.01..10.
  void SetBitmapTileX(float Value);
  void SetBitmapTileY(float Value);
  TqeBitmapRect* GetBitmapRect() const { return BitmapRect_.get(); }
  void SetBitmapRect(const TqeBitmapRect* Value);
  TqeFillMode GetFillMode() const { return FillMode_; }
  void SetFillMode(TqeFillMode Value);
  TqeShadeMode GetShadeMode() const { return ShadeMode_; }
  void SetShadeMode(TqeShadeMode Value);
  TqeBitmap* GetTexture() const { return Texture_.get(); }
  void SetTexture(TqeBitmap* Value);
  // No named bitmap, no tiling, no part of a picture chosen: how a draw that brings its
  // own texture leaves the bitmap settings before it sets the texture.
  void ClearBitmapSettings();

  // The bitmap to draw with: Texture when set, else the named bitmap Bitmap names.
  TqeBitmap* ResolveBitmap() const;

  // Without OnChange: the frame reset of the canvas clears the colours and the name so
  // that the first real value of a frame reaches the device.
  void ResetQuietly();

  TkoNotifyEvent OnChange;

 private:
  void Changed() { OnChange(this); }
  void TileChanged(float& Field, float Value);

  TqeColor AmbientColor_ = DefaultAmbientColor;
  std::string Bitmap_;
  TqeTexMode BitmapMode_ = TqeTexMode::qeTexModulate;
  bool Lighting_ = true;
  TkoWeakPtr<TqeBitmap> Texture_;  // not owned; reads nullptr once the bitmap is freed
  TqeShadeMode ShadeMode_ = TqeShadeMode::qeGouraud;
  TqeFillMode FillMode_ = TqeFillMode::qeSolid;
  float BitmapTileX_ = 1, BitmapTileY_ = 1;
  TkoOwned<TqeBitmapRect> BitmapRect_;
  TqeColor DiffuseColor_ = DefaultDiffuseColor;
};

}  // namespace ko
