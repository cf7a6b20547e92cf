// SPDX-License-Identifier: MIT
#include "vector/controls/dock/drop_target.h"

#include "vector/controls/control_props_p.h"

namespace ko {

// The streamed defaults, DragDisableHighlight true and a size of 120 by 120, match what the
// constructor sets, so an unstreamed control keeps the same values.
const TkoClassInfo TkoDropTarget::ClassInfo = DefineClass<TkoDropTarget, TkoTextControl>(
    "TkoDropTarget", {
                         Redeclared(BoolProp("DragDisableHighlight", &TkoVisualObject::GetDragDisableHighlight,
                                             &TkoVisualObject::SetDragDisableHighlight, true)),
                         WidthDefault(120),
                         HeightDefault(120),
                         EventProp("OnDroped", &TkoDropTarget::GetOnDroped, &TkoDropTarget::SetOnDroped),
                         StringProp("Filter", &TkoDropTarget::GetFilter, &TkoDropTarget::SetFilter),
                     });

TkoDropTarget::TkoDropTarget(TkoComponent* Owner) : TkoTextControl(Owner) {
  SetDragDisableHighlight(true);
  SetSizeNoUpdate(120, 120);
}

// The guard covers a base handler that frees the control.
void TkoDropTarget::DragOver(const TkoDragObject& Data, const TkoPoint& Point, bool& Accept) {
  const TkoAliveGuard Alive(this);
  TkoTextControl::DragOver(Data, Point, Accept);
  // Accept is forced true after the base handler runs, so a handler that refused the drag is
  // overruled.
  if (Alive) Accept = true;
}

void TkoDropTarget::DragDrop(const TkoDragObject& Data, const TkoPoint& Point) {
  const TkoAliveGuard Alive(this);
  TkoTextControl::DragDrop(Data, Point);
  // OnDragDrop may have freed the control.
  if (Alive) FireEvent(OnDroped_, this, Data, Point);
}

}  // namespace ko
