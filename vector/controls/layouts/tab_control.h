// SPDX-License-Identifier: MIT
// TkoTabControl: its TkoTabItem children stand in a row along its top edge; below them
// its style is the page frame, and the page (Layout) of the selected tab is the only one
// shown. The selected tab is drawn over its neighbours and the frame.
#pragma once

#include "vector/controls/text/text_control.h"

namespace ko {

class TkoTabControl;

class TkoTabItem : public TkoTextControl {
 public:
  static const TkoClassInfo ClassInfo;
  const TkoClassInfo& GetClassInfo() const override { return ClassInfo; }

  explicit TkoTabItem(TkoComponent* Owner);

  // Its place among the visible tabs, given by every realign of the tab control.
  int32_t GetIndex() const { return Index_; }
  void SetIndex(int32_t Value) { Index_ = Value; }
  TkoVisualObject* GetLayout() const { return Layout_.get(); }
  void SetLayout(TkoVisualObject* Value) { Layout_ = Value; }
  bool GetIsSelected() const { return IsSelected_; }
  // The style shows the selected look through its "IsSelected" triggers.
  void SetIsSelected(bool Value);

  void ApplyStyle() override;
  // A left release selects the tab.
  void MouseUp(TkoMouseButton Button, TkoShiftState Shift, float X, float Y) override;
  void DesignSelect() override;
  // A tab inserted in the designer gets a page of its own.
  void DesignInsert() override;
  // Places its page below the tab row, inside the control's margins.
  void Realign() override;

 private:
  TkoTabControl* TabControl() const;

  int32_t Index_ = 0;
  TkoWeakPtr<TkoVisualObject> Layout_;
  bool IsSelected_ = false;
  bool Realigning_ = false;
};

class TkoTabControl : public TkoControl {
 public:
  static const TkoClassInfo ClassInfo;
  const TkoClassInfo& GetClassInfo() const override { return ClassInfo; }

  explicit TkoTabControl(TkoComponent* Owner);

  int32_t GetItemIndex() const { return ItemIndex_; }
  // When different: the old tab is deselected, the pages follow, the new tab is
  // selected and OnChange tells.
  void SetItemIndex(int32_t Value);
  const TkoNotifyEvent& GetOnChange() const { return OnChange_; }
  void SetOnChange(TkoNotifyEvent Value) { OnChange_ = std::move(Value); }
  // The first tab numbered Index; nullptr when none is.
  TkoTabItem* GetTab(int32_t Index) const;

  std::string ItemClassName() const override { return "TkoTabItem"; }
  void ApplyStyle() override;
  void PaintChildren() override;
  void Realign() override;
  void MouseDown(TkoMouseButton Button, TkoShiftState Shift, float X, float Y) override;

 private:
  int32_t ItemIndex_ = -1;
  TkoNotifyEvent OnChange_;
  bool Realigning_ = false;
};

// Differ only in their styles.
class TkoHudTabControl : public TkoTabControl {
 public:
  static const TkoClassInfo ClassInfo;
  const TkoClassInfo& GetClassInfo() const override { return ClassInfo; }
  using TkoTabControl::TkoTabControl;
  std::string ItemClassName() const override { return "TkoHudTabItem"; }
};

class TkoHudTabItem : public TkoTabItem {
 public:
  static const TkoClassInfo ClassInfo;
  const TkoClassInfo& GetClassInfo() const override { return ClassInfo; }
  using TkoTabItem::TkoTabItem;
};

}  // namespace ko
