// SPDX-License-Identifier: MIT
// TkoComboBox: a box showing the selected item of a hidden list, which a click drops
// down in a popup placed beside the box. The box owns the popup (a sibling in the box's
// parent, never streamed) and the TkoComboListBox inside it; the items live in that list
// but stream as the box's children. The selected item is painted into the style's
// "content" part.
#pragma once

#include "vector/controls/lists/list_box.h"
#include "vector/host/scene/popup.h"

namespace ko {

class TkoComboBox;

// The list a combo box drops down: takes no focus of its own choosing, keeps its
// highlight while unfocused, and hands a click on an item to its combo box.
class TkoComboListBox : public TkoListBox {
 public:
  static const TkoClassInfo ClassInfo;
  const TkoClassInfo& GetClassInfo() const override { return ClassInfo; }

  explicit TkoComboListBox(TkoComponent* Owner);

  TkoComboBox* GetComboBox() const { return ComboBox_.get(); }
  void SetComboBox(TkoComboBox* Value) { ComboBox_ = Value; }

  // Only when its own style is marked for loading: the box re-applies it on drop-down.
  void ApplyResource() override;
  // A release over an item chooses it in the combo box; any release closes the popup.
  void MouseUp(TkoMouseButton Button, TkoShiftState Shift, float X, float Y) override;
  // While open: the moving keys and a typed first letter choose in the combo box.
  void KeyDown(uint16_t& Key, char16_t& KeyChar, TkoShiftState Shift) override;
  // While open: Enter closes the list, Escape closes it and takes back the choices made
  // since it opened. They come as dialog keys, before the scene's own Escape.
  void DialogKey(uint16_t& Key, TkoShiftState Shift) override;

 private:
  // The combo box while the list is open in its popup, else null.
  TkoComboBox* OpenComboBox() const;
  // The first item after the selected one, round the end, whose text starts with Letter
  // in either case; -1 when none does.
  int32_t NextStartingWith(char16_t Letter);

  TkoWeakPtr<TkoComboBox> ComboBox_;
};

class TkoComboBox : public TkoControl {
 public:
  static const TkoClassInfo ClassInfo;
  const TkoClassInfo& GetClassInfo() const override { return ClassInfo; }

  explicit TkoComboBox(TkoComponent* Owner);

  int32_t GetDropDownCount() const { return DropDownCount_; }
  void SetDropDownCount(int32_t Value) { DropDownCount_ = Value; }
  TkoPlacement GetPlacement() const { return Placement_; }
  void SetPlacement(TkoPlacement Value) { Placement_ = Value; }
  const TkoNotifyEvent& GetOnChange() const { return OnChange_; }
  void SetOnChange(TkoNotifyEvent Value) { OnChange_ = std::move(Value); }

  // The list's selected index; -1 without a list.
  int32_t GetItemIndex() const;
  // Selects through the list, then tells the bound controls and OnChange (even when the
  // index stays) and repaints. An index past the last item is refused; below 0 selects
  // nothing. While loading, the value is kept for the items still to come.
  void SetItemIndex(int32_t Value);
  int32_t GetCount() const;
  TkoListBoxItem* GetSelected() const;
  TkoPopup* GetPopup() const { return Popup_.get(); }
  TkoComboListBox* GetListBox() const { return List_.get(); }
  // The popup's height: DropDownCount rows of the list's item height, or of the box's
  // height less 4 while the list has none.
  float DropDownHeight() const;

  // --- virtual operations the box introduces ---
  // Frees every item.
  virtual void Clear();
  // Opens the popup beside the box and focuses the list; closes it when open.
  virtual void DropDown();

  // --- overrides ---
  std::string ItemClassName() const override { return "TkoListBoxItem"; }
  void ChangeParent() override;
  void ApplyStyle() override;
  void FreeStyle() override;
  void Realign() override;
  void MouseDown(TkoMouseButton Button, TkoShiftState Shift, float X, float Y) override;
  void MouseWheel(TkoShiftState Shift, int32_t WheelDelta, bool& Handled) override;
  void KeyDown(uint16_t& Key, char16_t& KeyChar, TkoShiftState Shift) override;
  // Items and selection items go into the list; anything else is the box's own.
  void AddObject(TkoObject* Child) override;
  // Shows the popup in place in the designer, so the items can be edited.
  void DesignClick() override;
  // The box's own stored children, then the list's items.
  void GetChildren(const std::function<void(TkoComponent*)>& Proc, TkoComponent* Root) override;

 protected:
  // Closes the popup and frees it with the list before the box goes.
  void BeforeDestruction() override;

 private:
  // The content part's painter: the selected item, drawn into the part.
  void PaintContent(TkoPersistent* Sender, TkoCanvas* Canvas, const TkoRect& R);

  int32_t DropDownCount_ = 8;
  TkoWeakPtr<TkoPopup> Popup_;        // owned as a component, a child of the box's parent
  TkoWeakPtr<TkoComboListBox> List_;  // owned as a component, a child of the popup
  TkoNotifyEvent OnChange_;
  TkoPlacement Placement_ = TkoPlacement::muPlacementBottom;
  TkoWeakPtr<TkoVisualObject> Content_;  // a part of the applied style
  bool Realigning_ = false;              // guards Realign
  int32_t OpenIndex_ = -1;               // the selection when the list opened, for Escape

  friend class TkoComboListBox;
};

// Differs only in its style, "hudcomboboxstyle", and its list's, "hudcombolistboxstyle".
class TkoHudComboBox : public TkoComboBox {
 public:
  static const TkoClassInfo ClassInfo;
  const TkoClassInfo& GetClassInfo() const override { return ClassInfo; }
  explicit TkoHudComboBox(TkoComponent* Owner);
};

}  // namespace ko
