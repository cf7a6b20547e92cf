// SPDX-License-Identifier: MIT
// The small value objects of the 3D library: TqePosition (a point: position, scale,
// rotation angles, velocity), TqeBounds (margins and padding), TqeBitmapRect (a texture
// rectangle) and TqeFont (3D text). Each is owned by the object that makes it, which
// connects the change handlers right after; setters store only a changed value and then
// fire them.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "scene3d/core/math/qe_math.h"
#include "vector/core/objects/class_info.h"
#include "vector/core/objects/events.h"
#include "vector/core/objects/persistent.h"

namespace ko {

// A point-valued property, streamed as the one text property "Point" when it differs
// from the default its owner gave it.
class TqePosition : public TkoPersistent {
 public:
  static const TkoClassInfo ClassInfo;
  const TkoClassInfo& GetClassInfo() const override { return ClassInfo; }

  explicit TqePosition(const TqePoint& Default = {});

  // From another TqePosition: SetPoint with its point; Previous becomes the new value.
  void Assign(const TkoPersistent& Source) override;
  void DefineProperties(TkoFiler& Filer) override;

  float GetX() const { return X_; }
  float GetY() const { return Y_; }
  float GetZ() const { return Z_; }
  // When changed: Previous keeps the old coordinate, then the per-axis handler fires, or
  // OnChange when that handler is not assigned.
  void SetX(float Value);
  void SetY(float Value);
  void SetZ(float Value);
  TqePoint GetPoint() const { return {X_, Y_, Z_}; }
  TqeVector GetVector() const { return {X_, Y_, Z_, 1}; }
  // Stores the point and fires OnChange only, also when nothing changed.
  void SetPoint(const TqePoint& P);
  void SetVector(const TqeVector& V) { SetPoint({V.X, V.Y, V.Z}); }
  // Stores without any handler.
  void SetVectorNoChange(const TqeVector& V);
  bool IsZero() const { return X_ == 0 && Y_ == 0 && Z_ == 0; }
  const TqeVector& GetPrevious() const { return Previous_; }
  void SetPrevious(const TqeVector& V) { Previous_ = V; }
  const TqePoint& GetDefaultPoint() const { return DefaultPoint_; }
  // For owners whose objects start elsewhere (a camera stands at (0, -10, 0)).
  void SetDefaultPoint(const TqePoint& P) { DefaultPoint_ = P; }

  TkoNotifyEvent OnChange;
  TkoNotifyEvent OnChangeX, OnChangeY, OnChangeZ;

 private:
  TqeVector Previous_;
  float Y_ = 0, X_ = 0, Z_ = 0;
  TqePoint DefaultPoint_;
};

// Margins and padding: left, top, right, bottom travel in the text property "Rect" when
// they differ from the default; znear and zfar are never stored.
class TqeBounds : public TkoPersistent {
 public:
  static const TkoClassInfo ClassInfo;
  const TkoClassInfo& GetClassInfo() const override { return ClassInfo; }

  explicit TqeBounds(const TkoRect& Default = {});

  // From another TqeBounds: SetRect with its rectangle (znear and zfar are not copied).
  void Assign(const TkoPersistent& Source) override;
  void DefineProperties(TkoFiler& Filer) override;

  float GetLeft() const { return Left_; }
  float GetTop() const { return Top_; }
  float GetRight() const { return Right_; }
  float GetBottom() const { return Bottom_; }
  float GetZNear() const { return ZNear_; }
  float GetZFar() const { return ZFar_; }
  void SetLeft(float Value) { SetValue(Left_, Value); }
  void SetTop(float Value) { SetValue(Top_, Value); }
  void SetRight(float Value) { SetValue(Right_, Value); }
  void SetBottom(float Value) { SetValue(Bottom_, Value); }
  void SetZNear(float Value) { SetValue(ZNear_, Value); }
  void SetZFar(float Value) { SetValue(ZFar_, Value); }
  TkoRect GetRect() const { return {Left_, Top_, Right_, Bottom_}; }
  // Fires OnChange once when any of the four differs.
  void SetRect(const TkoRect& R);
  bool IsZero() const;
  bool IsEmpty() const { return IsEmptyRect(GetRect()); }

  TkoNotifyEvent OnChange;

 private:
  void SetValue(float& Field, float Value);

  float Right_ = 0, Bottom_ = 0, Top_ = 0, Left_ = 0;
  TkoRect DefaultRect_;
  float ZNear_ = 0, ZFar_ = 0;
};

// A texture rectangle; written through its own four properties.
class TqeBitmapRect : public TkoPersistent {
 public:
  static const TkoClassInfo ClassInfo;
  const TkoClassInfo& GetClassInfo() const override { return ClassInfo; }

  // From another TqeBitmapRect: the four values, then OnChange even when nothing changed.
  void Assign(const TkoPersistent& Source) override;

  float GetLeft() const { return Left_; }
  float GetTop() const { return Top_; }
  float GetRight() const { return Right_; }
  float GetBottom() const { return Bottom_; }
  void SetLeft(float Value) { SetValue(Left_, Value); }
  void SetTop(float Value) { SetValue(Top_, Value); }
  void SetRight(float Value) { SetValue(Right_, Value); }
  void SetBottom(float Value) { SetValue(Bottom_, Value); }
  bool IsZero() const { return Left_ == 0 && Top_ == 0 && Right_ == 0 && Bottom_ == 0; }

  TkoNotifyEvent OnChange;

 private:
  void SetValue(float& Field, float Value);

  float Right_ = 0, Bottom_ = 0, Top_ = 0, Left_ = 0;
};

enum class TqeFontStyle : uint8_t { qeFontRegular, qeFontBold, qeFontItalic, qeFontBoldItalic };
inline constexpr std::array<std::string_view, 4> TqeFontStyleNames = {"qeFontRegular", "qeFontBold", "qeFontItalic",
                                                                      "qeFontBoldItalic"};
constexpr std::span<const std::string_view> EnumNames(TqeFontStyle) { return TqeFontStyleNames; }

// The font of 3D text: "Tahoma", 12, regular when new.
class TqeFont : public TkoPersistent {
 public:
  static const TkoClassInfo ClassInfo;
  const TkoClassInfo& GetClassInfo() const override { return ClassInfo; }

  // From a TqeFont or a 2D TkoFont: family, size and style ordinal, then OnChange.
  void Assign(const TkoPersistent& Source) override;

  const std::string& GetFamily() const { return Family_; }
  void SetFamily(const std::string& Value);
  float GetSize() const { return Size_; }
  void SetSize(float Value);
  TqeFontStyle GetStyle() const { return Style_; }
  void SetStyle(TqeFontStyle Value);

  TkoNotifyEvent OnChange;

 protected:
  // Into a 2D TkoFont: its family, size and the style of the same ordinal.
  void AssignTo(TkoPersistent& Target) const override;

 private:
  float Size_ = 12;
  std::string Family_ = "Tahoma";
  TqeFontStyle Style_ = TqeFontStyle::qeFontRegular;
};

}  // namespace ko
