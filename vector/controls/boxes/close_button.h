// SPDX-License-Identifier: MIT
// TkoCloseButton: the small button that window and panel styles embed to close the form
// their scene is shown in. A left press and a release inside it fire OnClick; after the
// handler has returned, with CloseForm set, the form runs its close step through the
// scene's form window (FindFormWindow). It holds the mouse from the press to the release.
#pragma once

#include "vector/core/controls/control.h"

namespace ko {

class TkoCloseButton : public TkoControl {
 public:
  static const TkoClassInfo ClassInfo;
  const TkoClassInfo& GetClassInfo() const override { return ClassInfo; }

  explicit TkoCloseButton(TkoComponent* Owner);

  bool GetCloseForm() const { return CloseForm_; }
  void SetCloseForm(bool Value) { CloseForm_ = Value; }

  // OnClick, then the form closes (when CloseForm is set and the scene is on a form).
  void Click() override;

 private:
  bool CloseForm_ = true;
};

class TkoHudCloseButton : public TkoCloseButton {
 public:
  static const TkoClassInfo ClassInfo;
  const TkoClassInfo& GetClassInfo() const override { return ClassInfo; }
  using TkoCloseButton::TkoCloseButton;
};

}  // namespace ko
