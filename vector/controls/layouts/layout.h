// SPDX-License-Identifier: MIT
// Invisible containers that only arrange their children: TkoLayout (a plain group, the
// usual root and filler of style trees and forms), TkoGridLayout (children in equal cells,
// row by row or column by column) and TkoScaledLayout (children drawn scaled by the ratio
// of its size to a reference size). None draws anything at run time; while the host
// designs, each outlines itself with a dashed frame so that it can be found.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "vector/core/visual/visual_object.h"

namespace ko {

enum class TkoOrientation : uint8_t { muHorizontal, muVertical };
inline constexpr std::array<std::string_view, 2> TkoOrientationNames = {"muHorizontal", "muVertical"};
constexpr std::span<const std::string_view> EnumNames(TkoOrientation) { return TkoOrientationNames; }

class TkoLayout : public TkoVisualObject {
 public:
  static const TkoClassInfo ClassInfo;
  const TkoClassInfo& GetClassInfo() const override { return ClassInfo; }

  // Not hit-testable: clicks reach what lies behind a layout's empty parts.
  explicit TkoLayout(TkoComponent* Owner);

  void Paint() override;
};

class TkoGridLayout : public TkoVisualObject {
 public:
  static const TkoClassInfo ClassInfo;
  const TkoClassInfo& GetClassInfo() const override { return ClassInfo; }

  explicit TkoGridLayout(TkoComponent* Owner) : TkoVisualObject(Owner) {}

  float GetItemWidth() const { return ItemWidth_; }
  void SetItemWidth(float Value);
  float GetItemHeight() const { return ItemHeight_; }
  void SetItemHeight(float Value);
  TkoOrientation GetOrientation() const { return Orientation_; }
  void SetOrientation(TkoOrientation Value);

  // Every visual child, visible or not, gets the next cell (less its Padding), in child
  // order; the children's Align is ignored.
  void Realign() override;

 private:
  float ItemWidth_ = 64;
  float ItemHeight_ = 64;
  TkoOrientation Orientation_ = TkoOrientation::muHorizontal;
  bool Realigning_ = false;
};

class TkoScaledLayout : public TkoVisualObject {
 public:
  static const TkoClassInfo ClassInfo;
  const TkoClassInfo& GetClassInfo() const override { return ClassInfo; }

  explicit TkoScaledLayout(TkoComponent* Owner);

  float GetOriginalWidth() const { return OriginalWidth_; }
  // Values below 1 are stored as 1; the children rescale.
  void SetOriginalWidth(float Value);
  float GetOriginalHeight() const { return OriginalHeight_; }
  void SetOriginalHeight(float Value);

  // While the host designs, resizing changes the reference size (the children keep
  // scale 1); otherwise the children scale with the new size.
  void SetWidth(float Value) override;
  void SetHeight(float Value) override;
  // Scales by Width / OriginalWidth and Height / OriginalHeight.
  TkoMatrix GetChildrenMatrix() override;
  void Paint() override;
  void Realign() override;

 private:
  bool Designing() const;

  float OriginalWidth_;
  float OriginalHeight_;
};

}  // namespace ko
