// SPDX-License-Identifier: MIT
// TkoDropTarget: a captioned area that takes whatever is dragged onto it, whatever its
// OnDragOver handler says, and reports each drop through OnDroped after OnDragDrop.
// Filter is kept for the user to read; the control itself does not apply it.
#pragma once

#include <string>

#include "vector/controls/text/text_control.h"

namespace ko {

class TkoDropTarget : public TkoTextControl {
 public:
  static const TkoClassInfo ClassInfo;
  const TkoClassInfo& GetClassInfo() const override { return ClassInfo; }

  explicit TkoDropTarget(TkoComponent* Owner);

  const std::string& GetFilter() const { return Filter_; }
  void SetFilter(const std::string& Value) { Filter_ = Value; }
  const TkoDragDropEvent& GetOnDroped() const { return OnDroped_; }
  void SetOnDroped(TkoDragDropEvent Value) { OnDroped_ = std::move(Value); }

  void DragOver(const TkoDragObject& Data, const TkoPoint& Point, bool& Accept) override;
  void DragDrop(const TkoDragObject& Data, const TkoPoint& Point) override;

 private:
  TkoDragDropEvent OnDroped_;
  std::string Filter_;
};

}  // namespace ko
