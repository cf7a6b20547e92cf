// SPDX-License-Identifier: MIT
// The data-aware controls that show one field of the current record: TkoDBLabel its
// display text, TkoDBImage a picture held as PNG in a blob field, TkoDBTextBox its text
// for editing. Each owns a field data link, which tells it when the value changed and
// asks it for its value when the record is posted. Text travels as UTF-8.
#pragma once

#include <string>

#include "vector/controls/data/data_set.h"
#include "vector/controls/edit/text_box.h"
#include "vector/controls/text/label.h"
#include "vector/host/shapes/image_shape.h"

namespace ko {

class TkoDBLabel : public TkoLabel {
 public:
  static const TkoClassInfo ClassInfo;
  const TkoClassInfo& GetClassInfo() const override { return ClassInfo; }

  explicit TkoDBLabel(TkoComponent* Owner);

  const std::string& GetDataField() const { return DataLink_.GetFieldName(); }
  void SetDataField(const std::string& Value) { DataLink_.SetFieldName(Value); }
  TDatasource* GetDataSource() const { return DataLink_.GetDataSource(); }
  void SetDataSource(TDatasource* Value);
  const TFieldDataLink& GetDataLink() const { return DataLink_; }

  void Notification(TkoComponent* Component, TkoOperation Operation) override;

 private:
  void DataChange();

  TFieldDataLink DataLink_;
};

class TkoDBImage : public TkoImage {
 public:
  static const TkoClassInfo ClassInfo;
  const TkoClassInfo& GetClassInfo() const override { return ClassInfo; }

  explicit TkoDBImage(TkoComponent* Owner);

  const std::string& GetDataField() const { return DataLink_.GetFieldName(); }
  void SetDataField(const std::string& Value) { DataLink_.SetFieldName(Value); }
  TDatasource* GetDataSource() const { return DataLink_.GetDataSource(); }
  void SetDataSource(TDatasource* Value);
  const TFieldDataLink& GetDataLink() const { return DataLink_; }
  // Why the field's blob shows nothing (it holds no picture we can read); empty when it
  // showed, or was empty.
  const std::string& GetPictureError() const { return PictureError_; }

  void Notification(TkoComponent* Component, TkoOperation Operation) override;
  // A changed picture is written to a bound blob field, when the data set can be edited;
  // otherwise the field's picture is shown again.
  void BitmapChanged(TkoPersistent* Sender) override;
  // While the scene designs, the bound field's name ("[Picture]") is drawn over the image.
  void Paint() override;

 private:
  TField* BlobField() const;
  void DataChange();
  void UpdateData();

  TFieldDataLink DataLink_;
  std::string PictureError_;
  bool ShowingField_ = false;  // the bitmap is being set from the field
};

class TkoDBTextBox : public TkoTextBox {
 public:
  static const TkoClassInfo ClassInfo;
  const TkoClassInfo& GetClassInfo() const override { return ClassInfo; }

  explicit TkoDBTextBox(TkoComponent* Owner);

  const std::string& GetDataField() const { return DataLink_.GetFieldName(); }
  void SetDataField(const std::string& Value) { DataLink_.SetFieldName(Value); }
  TDatasource* GetDataSource() const { return DataLink_.GetDataSource(); }
  void SetDataSource(TDatasource* Value);
  const TFieldDataLink& GetDataLink() const { return DataLink_; }

  void Notification(TkoComponent* Component, TkoOperation Operation) override;
  // A character the field refuses is dropped. Escape shows the field's text again.
  void KeyDown(uint16_t& Key, char16_t& KeyChar, TkoShiftState Shift) override;
  // Escape while the box holds text the record lacks takes that text back (and goes no
  // further, so a modal form stays open); otherwise it goes on to the form.
  void DialogKey(uint16_t& Key, TkoShiftState Shift) override;
  // The box shows text that its field does not hold.
  bool HasPendingTyping() const;
  // The commit (Enter, leaving the box) writes typed text to the field.
  void Change() override;
  void EnterFocus() override;
  void KillFocus() override;

 protected:
  // Every change the user makes to the text, by key or by menu, starts editing the
  // record first; it is dropped when it inserts a character the field does not take,
  // and refused with the data set's own error when the record cannot be edited. Once
  // made, it is posted with the record. The field's own text, shown on a move or a
  // reset, is no edit.
  bool BeginUserEdit(const std::u16string& Inserted) override;
  void UserEdited() override;
  // Only while the data set can be modified.
  bool CanUserEdit() const override;

 private:
  // The one check of a character, typed or inserted: whether the field takes it (any
  // character without a field).
  bool TakesCharacter(char16_t C) const;
  void DataChange();
  void UpdateData();
  void TakeBackTyping();

  TFieldDataLink DataLink_;
};

}  // namespace ko
