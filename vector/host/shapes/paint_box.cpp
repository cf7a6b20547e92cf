// SPDX-License-Identifier: MIT
#include "vector/host/shapes/paint_box.h"

namespace ko {

const TkoClassInfo TkoPaintBox::ClassInfo = DefineClass<TkoPaintBox, TkoVisualObject>(
    "TkoPaintBox", {
                       EventProp("OnPaint", &TkoPaintBox::GetOnPaint, &TkoPaintBox::SetOnPaint),
                   });

void TkoPaintBox::Paint() {
  if (!OnPaint_) return;
  // A copy: the handler may replace itself or free the box.
  const TkoPaintEvent Handler = OnPaint_;
  Handler(this, GetCanvas());
}

}  // namespace ko
