// SPDX-License-Identifier: MIT
// TkoPath, the shape that fills and strokes vector path data, and TkoPathWrap, how the
// path covers the object.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "vector/host/shapes/shape.h"

namespace ko {

class TkoPathData;

enum class TkoPathWrap : uint8_t {
  muPathOriginal,  // in its own coordinates, cut at the edges
  muPathFit,       // shrunk (never enlarged) to fit the shape rectangle, centred
  muPathStretch,   // stretched over the shape rectangle
  muPathTile,      // repeated from the top-left corner, a stroke width apart
};
inline constexpr std::array<std::string_view, 4> TkoPathWrapNames = {"muPathOriginal", "muPathFit", "muPathStretch",
                                                                     "muPathTile"};
constexpr std::span<const std::string_view> EnumNames(TkoPathWrap) { return TkoPathWrapNames; }

// TkoPath: path data filled with Fill and stroked with Stroke in one of the wrap modes.
// It owns its path data. Styles draw glyphs and icons with it; path buttons hold one.
class TkoPath : public TkoShape {
 public:
  static const TkoClassInfo ClassInfo;
  const TkoClassInfo& GetClassInfo() const override { return ClassInfo; }

  explicit TkoPath(TkoComponent* Owner);
  ~TkoPath() override;

  // Published as "Data" (the name GetData has for bindings).
  TkoPathData* GetPathData() const { return Data_.get(); }
  // Copies Value into the own path data, which repaints.
  void SetPathData(const TkoPathData& Value);
  TkoPathWrap GetWrapMode() const { return WrapMode_; }
  void SetWrapMode(TkoPathWrap Value);

  void Paint() override;
  // Inside the path as muPathStretch places it, whatever the wrap mode; the local
  // rectangle test without a canvas or with fewer than two points.
  bool PointInObject(float X, float Y) override;

 private:
  void DataChanged(TkoPersistent*) { LookChanged(PictureChange); }
  void PaintTiles(TkoCanvas& Canvas, const TkoRect& S, float Opacity);

  TkoOwned<TkoPathData> Data_;
  TkoPathWrap WrapMode_ = TkoPathWrap::muPathStretch;
};

}  // namespace ko
