// SPDX-License-Identifier: MIT
// The small database layer the data-aware controls stand on. TDataSet is a cursor over
// the records of one table with a one-record edit buffer (browse, edit, insert); its
// storage is a subclass's (TMemDataSet in memory, TSqliteDataSet in an SQLite table).
// TDatasource is the component that controls name; it joins one data set to its data
// links. TDatalink hears of the data set's changes; TFieldDataLink follows one field of
// the current record for a control. Text fields hold UTF-8, blob fields raw bytes, both
// as byte strings, so NUL bytes and any size pass through unchanged.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "vector/core/base/errors.h"
#include "vector/core/objects/component.h"

namespace ko {

class TDatasource;
class TDatalink;

// A data-set operation that its state or declaration does not allow.
class EDatabaseError : public EKoError {
 public:
  using EKoError::EKoError;
};

enum class TDataSetState : uint8_t { dsInactive, dsBrowse, dsEdit, dsInsert };
enum class TFieldType : uint8_t { ftString, ftBlob };

// A column as the program declares it. ValidChars empty: every character is accepted.
struct TFieldDef {
  std::string Name;
  TFieldType DataType = TFieldType::ftString;
  std::u16string ValidChars;
};

class TDataSet;

// One column of a data set, read and written through the current record.
class TField {
 public:
  TField(TDataSet& DataSet, size_t Index, TFieldDef Def) : DataSet_(DataSet), Index_(Index), Def_(std::move(Def)) {}

  const std::string& GetFieldName() const { return Def_.Name; }
  TFieldType GetDataType() const { return Def_.DataType; }
  bool IsBlob() const { return Def_.DataType == TFieldType::ftBlob; }
  TDataSet& GetDataSet() const { return DataSet_; }
  // The current record's value: UTF-8 text or the blob's bytes; empty without a record.
  const std::string& GetText() const;
  // Needs the data set in edit or insert state (EDatabaseError otherwise).
  void SetText(std::string Value);
  // What a control shows: the text, or "(BLOB)" for a non-empty blob.
  std::string GetDisplayText() const;
  bool IsValidChar(char16_t C) const;

 private:
  TDataSet& DataSet_;
  size_t Index_;
  TFieldDef Def_;
};

// A record: the storage's key (0 until stored) and one value per field. A storage may
// leave large values unread (Unread[I] true, Values[I] empty) until the record needs them.
struct TDataRecord {
  int64_t Key = 0;
  std::vector<std::string> Values;
  std::vector<bool> Unread;

  bool IsUnread(size_t Index) const { return Index < Unread.size() && Unread[Index]; }
};

class TDataSet {
 public:
  explicit TDataSet(std::vector<TFieldDef> Fields);
  virtual ~TDataSet();
  TDataSet(const TDataSet&) = delete;
  TDataSet& operator=(const TDataSet&) = delete;

  void Open();
  void Close();
  bool GetActive() const { return State_ != TDataSetState::dsInactive; }
  TDataSetState GetState() const { return State_; }

  // Bof: on the first record (or none); Eof: on the last record (or none).
  bool GetBof() const { return Empty() || Current_ == 0; }
  bool GetEof() const { return Empty() || Current_ + 1 >= Records_.size(); }
  bool IsEmpty() const { return Empty(); }
  size_t GetRecordCount() const { return Records_.size(); }
  // 0-based position of the current record; meaningless while empty.
  size_t GetRecNo() const { return Current_; }

  // Moving posts a pending edit first.
  void First();
  void Prior();
  void Next();
  void Last();
  // A new empty record in insert state; posted, it becomes the last record.
  void Insert();
  void Edit();
  // Writes the edit buffer (after asking the links for their values) to the storage.
  void Post();
  void Cancel();
  // Reads the storage again, keeping the current record where it still exists.
  void Refresh();
  // Deletes the current record (an inserted one is only dropped).
  void Delete();

  // False also while the storage itself cannot be written (a read-only file).
  bool GetCanModify() const { return GetActive() && !ReadOnly_ && !StorageReadOnly_; }
  void SetReadOnly(bool Value);

  const std::vector<std::unique_ptr<TField>>& GetFields() const { return Fields_; }
  // nullptr for a name the program did not declare.
  TField* FindField(std::string_view Name) const;
  TField& FieldByName(std::string_view Name) const;

  // What the links hear (internal to the layer).
  void AddSource(TDatasource* Source);
  void RemoveSource(TDatasource* Source);
  const std::string& ValueOf(size_t Index) const;
  void SetValueOf(size_t Index, std::string Value);

 protected:
  // The storage. Load returns every record in order; Insert stores a new one and sets
  // its key; Update and Delete act on the record with the given key.
  virtual std::vector<TDataRecord> DoLoad() = 0;
  virtual void DoInsert(TDataRecord& Record) = 0;
  virtual void DoUpdate(const TDataRecord& Record) = 0;
  virtual void DoDelete(const TDataRecord& Record) = 0;
  // The value Load left unread; empty when the record is no longer stored.
  virtual std::string DoReadValue(const TDataRecord& Record, size_t Index);
  // After a record was stored: a storage that reads values when needed lets them go again.
  virtual void DoForgetValues(TDataRecord&) {}
  // The storage refuses writes: nothing may be inserted, edited or deleted.
  void SetStorageReadOnly(bool Value) { StorageReadOnly_ = Value; }

 private:
  enum class TEvent : uint8_t { ActiveChange, DataSetChange, RecordChange, StateChange, UpdateRecord };
  bool Empty() const { return Records_.empty() && State_ != TDataSetState::dsInsert; }
  void CheckActive() const;
  void CheckBrowseMode();
  void MoveTo(size_t Index);
  void SetState(TDataSetState Value);
  void Notify(TEvent Event, TField* Field = nullptr);
  // The record whose values the fields show: the edit buffer while editing.
  const TDataRecord* ShownRecord() const;
  void ForgetReadValues() const;

  std::vector<std::unique_ptr<TField>> Fields_;
  std::vector<TDataRecord> Records_;
  TDataRecord Buffer_;  // the record being edited or inserted
  size_t Current_ = 0;
  TDataSetState State_ = TDataSetState::dsInactive;
  bool ReadOnly_ = false;
  bool StorageReadOnly_ = false;
  std::vector<TDatasource*> Sources_;
  // The values read for the shown record (ReadKey_), one slot per field: only one
  // record's unread values are held at a time.
  mutable int64_t ReadKey_ = 0;
  mutable std::vector<std::optional<std::string>> ReadValues_;
};

// The component controls name as their data source. It does not own its data set.
class TDatasource : public TkoComponent {
 public:
  static const TkoClassInfo ClassInfo;
  const TkoClassInfo& GetClassInfo() const override { return ClassInfo; }

  explicit TDatasource(TkoComponent* Owner) : TkoComponent(Owner) {}

  TDataSet* GetDataSet() const { return DataSet_; }
  void SetDataSet(TDataSet* Value);
  // The data set's state; inactive without one.
  TDataSetState GetState() const { return DataSet_ ? DataSet_->GetState() : TDataSetState::dsInactive; }

  // Internal to the layer.
  void AddLink(TDatalink* Link);
  void RemoveLink(TDatalink* Link);
  const std::vector<TDatalink*>& GetLinks() const { return Links_; }

 protected:
  ~TDatasource() override;

 private:
  TDataSet* DataSet_ = nullptr;
  std::vector<TDatalink*> Links_;
};

// Hears of one data source's data set. The notifications are virtual; each base one
// does nothing.
class TDatalink {
 public:
  TDatalink() = default;
  virtual ~TDatalink();
  TDatalink(const TDatalink&) = delete;
  TDatalink& operator=(const TDatalink&) = delete;

  TDatasource* GetDataSource() const { return DataSource_; }
  void SetDataSource(TDatasource* Value);
  TDataSet* GetDataSet() const { return DataSource_ ? DataSource_->GetDataSet() : nullptr; }
  bool GetActive() const { return GetDataSet() && GetDataSet()->GetActive(); }
  // The data set is in edit or insert state.
  bool GetEditing() const;
  // Puts the data set into edit mode when it can; the resulting Editing.
  bool Edit();
  // Asks this link for its value (UpdateData), as Post does for all.
  void UpdateRecord();

  virtual void ActiveChanged() {}
  virtual void DataSetChanged() {}
  virtual void RecordChanged(TField*) {}
  virtual void EditingChanged() {}
  virtual void UpdateData() {}

 private:
  TDatasource* DataSource_ = nullptr;
};

// Follows one field of the current record for a control: OnDataChange when its value
// may have changed (or on Reset), OnUpdateData when a modified value is to be written.
class TFieldDataLink : public TDatalink {
 public:
  const std::string& GetFieldName() const { return FieldName_; }
  void SetFieldName(const std::string& Value);
  // nullptr while inactive or when the data set declares no such field.
  TField* GetField() const { return Field_; }
  bool GetModified() const { return Modified_; }
  void Modified() { Modified_ = true; }
  // Shows the field's value again, forgetting a modification.
  void Reset() { RecordChanged(nullptr); }

  std::function<void()> OnDataChange;
  std::function<void()> OnUpdateData;
  std::function<void()> OnEditingChange;

  void ActiveChanged() override;
  void DataSetChanged() override { RecordChanged(nullptr); }
  void RecordChanged(TField* Changed) override;
  void EditingChanged() override;
  void UpdateData() override;

 private:
  void UpdateField();

  std::string FieldName_;
  TField* Field_ = nullptr;
  bool Modified_ = false;
};

}  // namespace ko
