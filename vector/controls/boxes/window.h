// SPDX-License-Identifier: MIT
// TkoWindow: a window-like panel inside a scene. Its style's "close" part closes the form
// (or runs OnCloseClick instead) and its "sizegrip" part lets the scene resize the form;
// the empty area takes no clicks, so the scene drags the form from there.
#pragma once

#include "vector/controls/text/text_control.h"

namespace ko {

class TkoWindow : public TkoTextControl {
 public:
  static const TkoClassInfo ClassInfo;
  const TkoClassInfo& GetClassInfo() const override { return ClassInfo; }

  explicit TkoWindow(TkoComponent* Owner);

  bool GetShowCloseButton() const { return ShowCloseButton_; }
  void SetShowCloseButton(bool Value);
  bool GetShowSizeGrip() const { return ShowSizeGrip_; }
  void SetShowSizeGrip(bool Value);
  // When assigned, the close part runs this instead of closing the form.
  const TkoNotifyEvent& GetOnCloseClick() const { return OnCloseClick_; }
  void SetOnCloseClick(TkoNotifyEvent Value);

  void ApplyStyle() override;

 private:
  bool ShowCloseButton_ = true;
  bool ShowSizeGrip_ = true;
  TkoNotifyEvent OnCloseClick_;
};

}  // namespace ko
