// SPDX-License-Identifier: MIT
// TkoSizeGrip: the corner part of status bar, window and scroll box styles. It has no
// behaviour of its own: the scene host starts a window resize when it is pressed at run
// time, because it carries the size grip marker.
#pragma once

#include "vector/core/controls/control.h"
#include "vector/core/visual/size_grip.h"

namespace ko {

class TkoSizeGrip : public TkoControl, public ImuSizeGrip {
 public:
  static const TkoClassInfo ClassInfo;
  const TkoClassInfo& GetClassInfo() const override { return ClassInfo; }
  explicit TkoSizeGrip(TkoComponent* Owner) : TkoControl(Owner) {}
};

class TkoHudSizeGrip : public TkoSizeGrip {
 public:
  static const TkoClassInfo ClassInfo;
  const TkoClassInfo& GetClassInfo() const override { return ClassInfo; }
  using TkoSizeGrip::TkoSizeGrip;
};

}  // namespace ko
