// SPDX-License-Identifier: MIT
// TkoAnimationTarget: the property that a named-property animation drives, found once
// from the animation's parent by a dotted path ("Fill.Color", "Margins.Top", "Opacity")
// and then kept. It holds the object weakly, so an animation whose target went away
// changes nothing. The colour, gradient, float, rectangle, bitmap and key animations own one.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "vector/core/base/color.h"
#include "vector/core/objects/class_info.h"
#include "vector/core/objects/persistent.h"

namespace ko {

class TkoAnimationTarget {
 public:
  // Only while no live target is held, and only with a parent and a path: every part
  // before the last "." that names an object property of the current object moves to
  // the object it holds (other parts are dropped); a part holding nothing ends without
  // a target. The last part is the property name.
  // The parent may be of either tree (a 2D or a 3D object).
  void Resolve(TkoPersistent* Parent, const std::string& Path);

  TkoPersistent* GetObject() const { return Object_.get(); }
  // True when a target was found and has been freed since (until a resolve finds another).
  bool Lost() const { return Resolved_ && !Object_; }
  const std::string& GetPropertyName() const { return PropertyName_; }

  // Each reads or writes the target property when it is of that kind (a text property is
  // 8-bit or wide); nullopt or false when there is no target or the kind differs.
  std::optional<std::string> ReadText() const;
  bool WriteText(const std::string& Value) const;
  std::optional<int64_t> ReadInteger() const;
  bool WriteInteger(int64_t Value) const;
  std::optional<float> ReadFloat() const;
  bool WriteFloat(float Value) const;
  // A colour property: a colour text ("#AARRGGBB") or an integer holding the colour.
  std::optional<TkoColor> ReadColor() const;
  bool WriteColor(TkoColor Value) const;
  // The object an object property holds; nullptr when it holds none or the kind differs.
  TkoPersistent* ReadObject() const;

 private:
  // The target property when it has one of the kinds accepted by Accept.
  template <class F>
  const TkoPropInfo* Find(F&& Accept) const;

  TkoWeakPtr<TkoPersistent> Object_;
  std::string PropertyName_;
  bool Resolved_ = false;
};

}  // namespace ko
