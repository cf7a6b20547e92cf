// SPDX-License-Identifier: MIT
// TkoPopupBox: a button that shows one string of Items (or nothing) and lets the user
// pick another from a pop-up menu centred on the box. Text only ever names one of the
// items; the stream keeps Items and ItemIndex.
#pragma once

#include "vector/controls/buttons/custom_button.h"

namespace ko {

class TkoPopupMenu;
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
  // Fills the menu with Items (the chosen one checked) and shows it centred on the box.
  virtual void DoPopup();

  TkoVariant GetData() override { return GetText(); }
  // A method reference text becomes OnChange; any other value selects the item of that text.
  void SetData(const TkoVariant& Value) override;
  void Click() override;
  // Selects the item of that text, or nothing when there is none; OnChange stays quiet.
  void SetText(const std::u16string& Value) override;

 private:
  void ShowItem(int32_t Index);

  TkoOwned<TkoWideStringList> Items_;
  int32_t ItemIndex_ = -1;
  TkoOwned<TkoPopupMenu> Menu_;
  TkoNotifyEvent OnChange_;
};

class TkoHudPopupBox : public TkoPopupBox {
 public:
  static const TkoClassInfo ClassInfo;
  const TkoClassInfo& GetClassInfo() const override { return ClassInfo; }
  using TkoPopupBox::TkoPopupBox;
};

}  // namespace ko
