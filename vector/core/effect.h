// SPDX-License-Identifier: MIT
// TkoEffect: the base of the bitmap effects, a child object whose look is drawn around
// or over its parent. The tree switches effects on and off by trigger; what each draws
// comes with the effect classes.
#pragma once

#include <string>

#include "vector/core/object.h"

namespace ko {

class TkoEffect : public TkoObject {
 public:
  static const TkoClassInfo ClassInfo;
  const TkoClassInfo& GetClassInfo() const override { return ClassInfo; }

  explicit TkoEffect(TkoComponent* Owner) : TkoObject(Owner) {}

  const std::string& GetTrigger() const { return Trigger_; }
  void SetTrigger(const std::string& Value) { Trigger_ = Value; }
  bool GetEnabled() const { return Enabled_; }
  virtual void SetEnabled(bool Value) { Enabled_ = Value; }

  // Switches the effect on or off by its trigger when the trigger names PropertyName.
  virtual void ApplyTrigger(TkoObject* Instance, const std::string& PropertyName);

 private:
  std::string Trigger_;
  bool Enabled_ = true;
};

}  // namespace ko
