// SPDX-License-Identifier: MIT
// TkoFont, the font of texts and of the canvas, and TkoPlatformFont, the font description
// of the platform's drawing layer that it converts from and to. Owners (text shapes,
// controls, the canvas) connect OnChange and rebuild their layout or font on it.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "vector/core/objects/class_info.h"
#include "vector/core/objects/events.h"
#include "vector/core/base/flag_set.h"
#include "vector/core/objects/persistent.h"

namespace ko {

// One value, not a set: underline and strike-out are never combined with bold or italic.
enum class TkoFontStyle : uint8_t {
  muFontRegular,
  muFontBold,
  muFontItalic,
  muFontBoldItalic,
  muFontUnderline,
  muFontStrikeout,
};
inline constexpr std::array<std::string_view, 6> TkoFontStyleNames = {
    "muFontRegular", "muFontBold", "muFontItalic", "muFontBoldItalic", "muFontUnderline", "muFontStrikeout"};
constexpr std::span<const std::string_view> EnumNames(TkoFontStyle) { return TkoFontStyleNames; }

enum class TkoPlatformFontStyle : uint8_t { fsBold, fsItalic, fsUnderline, fsStrikeOut };
using TkoPlatformFontStyles = TkoSet<TkoPlatformFontStyle>;

// The platform drawing layer's font description: a family name, a height in pixels
// (negative: the character height without internal leading) and style flags. The GTK
// layer maps it to a Pango font description; dialogs and controls exchange it.
class TkoPlatformFont : public TkoPersistent {
 public:
  static const TkoClassInfo ClassInfo;
  const TkoClassInfo& GetClassInfo() const override { return ClassInfo; }

  std::string Name;
  int32_t Height = 0;
  TkoPlatformFontStyles Style;
};

// A font: family, size in pixels and style. A new font is "Tahoma", 11, regular.
class TkoFont : public TkoPersistent {
 public:
  static const TkoClassInfo ClassInfo;
  const TkoClassInfo& GetClassInfo() const override { return ClassInfo; }

  TkoFont() = default;

  // From another TkoFont, or from a TkoPlatformFont (its plain styles only); then OnChange.
  void Assign(const TkoPersistent& Source) override;

  const std::string& GetFamily() const { return Family_; }
  void SetFamily(const std::string& Value);
  float GetSize() const { return Size_; }
  void SetSize(float Value);
  TkoFontStyle GetStyle() const { return Style_; }
  void SetStyle(TkoFontStyle Value);

  TkoNotifyEvent OnChange;

 protected:
  // To a TkoPlatformFont: name, height -Size (rounded half to even) and the plain styles.
  void AssignTo(TkoPersistent& Target) const override;

 private:
  float Size_ = 11;
  std::string Family_ = "Tahoma";
  TkoFontStyle Style_ = TkoFontStyle::muFontRegular;
};

}  // namespace ko
