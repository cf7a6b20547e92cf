// SPDX-License-Identifier: MIT
// TkoStringListBox and TkoStringComboBox: the list and combo boxes driven by a list of
// wide strings. Items holds the texts (streamed); the boxes make their list items from it
// (never streamed) whenever it changes or their style is applied. A vertical list without
// sorting or check boxes makes items only for the rows it shows (TkoListBox::SetRows), so
// a list of any length fills and scrolls at the cost of a viewport; otherwise an item
// for every string.
#pragma once

#include <string>

#include "vector/controls/lists/combo_box.h"
#include "vector/controls/lists/list_box.h"
#include "vector/core/objects/wide_strings.h"

namespace ko {

class TkoStringListBox : public TkoListBox, private TkoListRowSource {
 public:
  static const TkoClassInfo ClassInfo;
  const TkoClassInfo& GetClassInfo() const override { return ClassInfo; }

  explicit TkoStringListBox(TkoComponent* Owner);
  ~TkoStringListBox() override;

  bool GetAutoTranslate() const { return AutoTranslate_; }
  void SetAutoTranslate(bool Value) { AutoTranslate_ = Value; }
  TkoTextAlign GetTextAlign() const { return TextAlign_; }
  // Stored and streamed; the items keep their own alignment.
  void SetTextAlign(TkoTextAlign Value);
  TkoWideStringList* GetItems() const { return Items_.get(); }
  void SetItems(const TkoWideStringList& Value) { Items_->Assign(Value); }

  // Makes the items (or rows) afresh from Items, keeping the selection (lowered to the
  // last item when the list got shorter) and the scroll offsets; nothing is told.
  // Skipped inside an update, while loading or being freed.
  void RebuildItems();

  void ApplyStyle() override;
  // Rebuilds when the options read took the rows out of fit, or back.
  void Loaded() override;
  // The last one rebuilds, so changes made inside an update rebuild once.
  void EndUpdate() override;
  // Items[ItemIndex], or the empty text when nothing is selected.
  TkoVariant GetData() override;
  // Replaces Items[ItemIndex]; without a selection nothing changes.
  void SetData(const TkoVariant& Value) override;

 protected:
  // Items of every string where rows no longer fit, and back.
  void ItemOptionsChanged() override;

  std::string ItemStyle_ = "listboxitemstyle";

 private:
  void ItemsChanged(TkoPersistent*) { RebuildItems(); }
  TkoListBoxItem* NewRowItem() override;
  void FillRowItem(TkoListBoxItem& Item, int32_t Index) override;
  std::u16string RowText(int32_t Index) override;

  TkoOwned<TkoWideStringList> Items_;
  bool AutoTranslate_ = true;
  TkoTextAlign TextAlign_ = TkoTextAlign::muTextAlignCenter;
  bool Rebuilding_ = false;
};

class TkoStringComboBox : public TkoComboBox, private TkoListRowSource {
 public:
  static const TkoClassInfo ClassInfo;
  const TkoClassInfo& GetClassInfo() const override { return ClassInfo; }

  explicit TkoStringComboBox(TkoComponent* Owner);
  ~TkoStringComboBox() override;

  bool GetAutoTranslate() const { return AutoTranslate_; }
  void SetAutoTranslate(bool Value) { AutoTranslate_ = Value; }
  TkoTextAlign GetTextAlign() const { return TextAlign_; }
  void SetTextAlign(TkoTextAlign Value);
  float GetItemHeight() const { return ItemHeight_; }
  void SetItemHeight(float Value);
  TkoWideStringList* GetItems() const { return Items_.get(); }
  void SetItems(const TkoWideStringList& Value) { Items_->Assign(Value); }

  // As the list box's, the selection lowered to the last item when it no longer fits.
  void RebuildItems();

  void ApplyStyle() override;
  TkoVariant GetData() override;
  void SetData(const TkoVariant& Value) override;

 protected:
  std::string ItemStyle_ = "listboxitemstyle";

 private:
  void ItemsChanged(TkoPersistent*) { RebuildItems(); }
  TkoListBoxItem* NewRowItem() override;
  void FillRowItem(TkoListBoxItem& Item, int32_t Index) override;
  std::u16string RowText(int32_t Index) override;

  float ItemHeight_ = 19;
  TkoOwned<TkoWideStringList> Items_;
  bool AutoTranslate_ = true;
  TkoTextAlign TextAlign_ = TkoTextAlign::muTextAlignCenter;
  bool Rebuilding_ = false;
};

// Differ only in their styles.
class TkoHudStringListBox : public TkoStringListBox {
 public:
  static const TkoClassInfo ClassInfo;
  const TkoClassInfo& GetClassInfo() const override { return ClassInfo; }
  explicit TkoHudStringListBox(TkoComponent* Owner);
};

class TkoHudStringComboBox : public TkoStringComboBox {
 public:
  static const TkoClassInfo ClassInfo;
  const TkoClassInfo& GetClassInfo() const override { return ClassInfo; }
  explicit TkoHudStringComboBox(TkoComponent* Owner);
};

}  // namespace ko
