// SPDX-License-Identifier: MIT
// TkoAnimation: the base of the property animations, a child object that animates a
// property of its parent. The tree starts and stops animations by name and by trigger;
// the clock, easing and the property kinds come with the animation classes.
#pragma once

#include <string>

#include "vector/core/object.h"

namespace ko {

class TkoAnimation : public TkoObject {
 public:
  static const TkoClassInfo ClassInfo;
  const TkoClassInfo& GetClassInfo() const override { return ClassInfo; }

  explicit TkoAnimation(TkoComponent* Owner) : TkoObject(Owner) {}

  const std::string& GetTrigger() const { return Trigger_; }
  void SetTrigger(const std::string& Value) { Trigger_ = Value; }
  bool GetRunning() const { return Running_; }

  virtual void Start() {}
  virtual void Stop() {}
  // Starts the animation when its trigger names PropertyName and its conditions hold on Instance.
  virtual void StartTrigger(TkoObject* Instance, const std::string& PropertyName);
  // Returns once the animation no longer runs, letting the event loop work meanwhile.
  void WaitUntilStopped();

 protected:
  bool Running_ = false;

 private:
  std::string Trigger_;
};

}  // namespace ko
