// SPDX-License-Identifier: MIT
// The plain styled controls without text: TkoPanel (a framed area), TkoToolBar (a band
// across the top), TkoStatusBar (a band across the bottom whose "sizegrip" part resizes
// the form at run time), TkoSelectionItem (the highlight that list, combo and tree
// controls move over the selected item; invisible at design time), and the HUD panel and
// status bar, which differ only by the style they find.
#pragma once

#include "vector/core/controls/control.h"

namespace ko {

class TkoPanel : public TkoControl {
 public:
  static const TkoClassInfo ClassInfo;
  const TkoClassInfo& GetClassInfo() const override { return ClassInfo; }

  explicit TkoPanel(TkoComponent* Owner);
};

class TkoHudPanel : public TkoPanel {
 public:
  static const TkoClassInfo ClassInfo;
  const TkoClassInfo& GetClassInfo() const override { return ClassInfo; }

  explicit TkoHudPanel(TkoComponent* Owner) : TkoPanel(Owner) {}
};

class TkoToolBar : public TkoControl {
 public:
  static const TkoClassInfo ClassInfo;
  const TkoClassInfo& GetClassInfo() const override { return ClassInfo; }

  explicit TkoToolBar(TkoComponent* Owner);
};

class TkoStatusBar : public TkoControl {
 public:
  static const TkoClassInfo ClassInfo;
  const TkoClassInfo& GetClassInfo() const override { return ClassInfo; }

  explicit TkoStatusBar(TkoComponent* Owner);

  bool GetShowSizeGrip() const { return ShowSizeGrip_; }
  // A change loads and applies the style again; the grip part stays, hidden or shown.
  void SetShowSizeGrip(bool Value);

  void ApplyStyle() override;

 private:
  bool ShowSizeGrip_ = true;
};

class TkoHudStatusBar : public TkoStatusBar {
 public:
  static const TkoClassInfo ClassInfo;
  const TkoClassInfo& GetClassInfo() const override { return ClassInfo; }

  explicit TkoHudStatusBar(TkoComponent* Owner) : TkoStatusBar(Owner) {}
};

class TkoSelectionItem : public TkoControl {
 public:
  static const TkoClassInfo ClassInfo;
  const TkoClassInfo& GetClassInfo() const override { return ClassInfo; }

  explicit TkoSelectionItem(TkoComponent* Owner);

  // Nothing while the item's owner is being designed.
  void PaintChildren() override;
};

}  // namespace ko
