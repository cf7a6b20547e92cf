// SPDX-License-Identifier: MIT
// TkoGroupBox: a captioned frame around other controls; its style shows Text on the
// frame's top edge.
#pragma once

#include "vector/controls/text/text_control.h"

namespace ko {

class TkoGroupBox : public TkoTextControl {
 public:
  static const TkoClassInfo ClassInfo;
  const TkoClassInfo& GetClassInfo() const override { return ClassInfo; }
  explicit TkoGroupBox(TkoComponent* Owner);
};

class TkoHudGroupBox : public TkoGroupBox {
 public:
  static const TkoClassInfo ClassInfo;
  const TkoClassInfo& GetClassInfo() const override { return ClassInfo; }
  using TkoGroupBox::TkoGroupBox;
};

}  // namespace ko
