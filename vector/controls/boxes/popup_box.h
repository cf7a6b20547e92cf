// SPDX-License-Identifier: MIT
// TkoPopupBox: a button that shows one string of Items (or nothing) and lets the user
// pick another from a pop-up menu centred on the box, or, when there are more items than
// a menu holds, from a list of rows dropped down below it. Text only ever names one of
// the items; the stream keeps Items and ItemIndex.
#pragma once

#include "vector/controls/buttons/custom_button.h"

namespace ko {

class TkoPopupMenu;
class TkoStringComboBox;
class TkoWideStringList;

class TkoPopupBox : public TkoCustomButton {
 public:
  static const TkoClassInfo ClassInfo;
  const TkoClassInfo& GetClassInfo() const override { return ClassInfo; }

  explicit TkoPopupBox(TkoComponent* Owner);
  ~TkoPopupBox() override;

  TkoWideStringList* GetItems() const { return Items_.get(); }
  void SetItems(const TkoWideStringList& Value);
  int32_t GetItemIndex() const { return ItemIndex_; }
  // Below 0 selects nothing; an index past the last item is refused. A change fires
  // OnChange.
  void SetItemIndex(int32_t Value);
  const TkoNotifyEvent& GetOnChange() const { return OnChange_; }
  void SetOnChange(TkoNotifyEvent Value) { OnChange_ = std::move(Value); }
  // The menu of the last DoPopup; nullptr before.
  TkoPopupMenu* GetMenu() const { return Menu_.get(); }

  // --- virtual operations the box introduces ---
  // Items' change handler: repaint.
  virtual void ItemsChanged(TkoPersistent* Sender);
  // Fills the menu with Items (the chosen one checked) and shows it centred on the box;
  // more items than MaxMenuItems drop down in the list of rows instead.
  virtual void DoPopup();

  // The most items a menu offers: the desktop's menu makes a widget of every entry and
  // takes time growing with the square of their number.
  static constexpr int32_t MaxMenuItems = 50;
  // The list of rows the last long choice dropped down in; nullptr before.
  TkoStringComboBox* GetDropDown() const { return DropDown_.get(); }

  TkoVariant GetData() override { return GetText(); }
  // A method reference text becomes OnChange; any other value selects the item of that text.
  void SetData(const TkoVariant& Value) override;
  void Click() override;
  // Selects the item of that text, or nothing when there is none; OnChange stays quiet.
  void SetText(const std::u16string& Value) override;

 protected:
  // The combo box whose list drops the long choices down, of the box's look.
  virtual TkoStringComboBox* NewDropDown();

 private:
  void ShowItem(int32_t Index);
  // Drops Items down in the list of rows below the box, the chosen one selected.
  void DropDownList();
  // The list's choice becomes the box's.
  void DropDownChanged(TkoPersistent* Sender);

  TkoOwned<TkoWideStringList> Items_;
  int32_t ItemIndex_ = -1;
  TkoOwned<TkoPopupMenu> Menu_;
  TkoWeakPtr<TkoStringComboBox> DropDown_;  // owned as a component, a hidden child
  TkoNotifyEvent OnChange_;
};

class TkoHudPopupBox : public TkoPopupBox {
 public:
  static const TkoClassInfo ClassInfo;
  const TkoClassInfo& GetClassInfo() const override { return ClassInfo; }
  using TkoPopupBox::TkoPopupBox;

 protected:
  TkoStringComboBox* NewDropDown() override;
};

}  // namespace ko
