// SPDX-License-Identifier: MIT
// TkoPopupMenu: the pop-up menu of the component library as objects use it. An object's
// PopupMenu refers to one (not owned); ContextMenu makes the object the menu's popup
// component and shows the menu at a screen point. The platform layer implements Popup
// with a native menu; tests record the calls.
#pragma once

#include <cstdint>

#include "vector/core/objects/component.h"

namespace ko {

class TkoPopupMenu : public TkoComponent {
 public:
  static const TkoClassInfo ClassInfo;
  const TkoClassInfo& GetClassInfo() const override { return ClassInfo; }

  explicit TkoPopupMenu(TkoComponent* Owner) : TkoComponent(Owner) {}

  // The component the menu was last shown for; reads nullptr once that one is freed.
  TkoComponent* GetPopupComponent() const { return PopupComponent_.get(); }
  void SetPopupComponent(TkoComponent* Value) { PopupComponent_ = Value; }

  // Shows the menu with its corner at the screen point (X, Y).
  virtual void Popup(int32_t X, int32_t Y) = 0;

 protected:
  ~TkoPopupMenu() override = default;

 private:
  TkoWeakPtr<TkoComponent> PopupComponent_;
};

}  // namespace ko
