// SPDX-License-Identifier: MIT
// TkoBounds: a rectangle-valued property (margins, paddings, a popup's placement
// rectangle). Its owner creates it with a default rectangle, connects OnChange right
// after, and relayouts or repaints on it. Streamed as the one text property "Rect",
// only when it differs from that default.
#pragma once

#include "vector/core/objects/class_info.h"
#include "vector/core/objects/events.h"
#include "vector/core/base/geometry.h"
#include "vector/core/objects/persistent.h"

namespace ko {

class TkoBounds : public TkoPersistent {
 public:
  static const TkoClassInfo ClassInfo;
  const TkoClassInfo& GetClassInfo() const override { return ClassInfo; }

  // The four values start at Default, which is also what the stream leaves out.
  explicit TkoBounds(const TkoRect& Default = {});

  // From another TkoBounds: SetRect with its rectangle. Otherwise the base behaviour.
  void Assign(const TkoPersistent& Source) override;
  // "Rect": RectToText of the four values; unreadable text reads as (0, 0, 0, 0).
  void DefineProperties(TkoFiler& Filer) override;

  float GetLeft() const { return Left_; }
  float GetTop() const { return Top_; }
  float GetRight() const { return Right_; }
  float GetBottom() const { return Bottom_; }
  void SetLeft(float Value);
  void SetTop(float Value);
  void SetRight(float Value);
  void SetBottom(float Value);
  // Stores all four and fires OnChange once; nothing when all four are unchanged.
  void SetRect(const TkoRect& Value);
  TkoRect GetRect() const { return {Left_, Top_, Right_, Bottom_}; }
  const TkoRect& GetDefaultValue() const { return DefaultValue_; }

  // R shrunk by the four values: (R.Left + Left, R.Top + Top, R.Right - Right, R.Bottom - Bottom).
  TkoRect PaddingRect(const TkoRect& R) const;
  // All four values are 0.
  bool IsEmpty() const;
  // The rectangle (Left, Top, Right, Bottom) has no area.
  bool IsRectEmpty() const { return IsEmptyRect(GetRect()); }

  TkoNotifyEvent OnChange;

 private:
  void SetValue(float& Field, float Value);

  float Right_ = 0, Bottom_ = 0, Top_ = 0, Left_ = 0;
  TkoRect DefaultValue_;
};

}  // namespace ko
