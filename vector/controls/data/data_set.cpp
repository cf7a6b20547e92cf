// SPDX-License-Identifier: MIT
#include "vector/controls/data/data_set.h"

#include <algorithm>
#include <cassert>

#include "vector/core/base/unicode.h"

namespace ko {

namespace {
// ValueOf returns this by reference when no record is shown, so it must outlive every call.
const std::string NoValue;

// In both states the edit buffer is the record being shown and written.
bool IsEditState(TDataSetState State) { return State == TDataSetState::dsEdit || State == TDataSetState::dsInsert; }
}  // namespace

// --- TField ---

const std::string& TField::GetText() const { return DataSet_.ValueOf(Index_); }
// The data set throws unless it is in edit or insert state.
void TField::SetText(std::string Value) { DataSet_.SetValueOf(Index_, std::move(Value)); }

std::string TField::GetDisplayText() const {
  // A blob never shows its raw bytes: only "(BLOB)", or empty text when it has none.
  if (IsBlob()) return GetText().empty() ? std::string() : std::string("(BLOB)");
  return GetText();
}

bool TField::IsValidChar(char16_t C) const {
  return Def_.ValidChars.empty() || Def_.ValidChars.find(C) != std::u16string::npos;
}

// --- TDataSet ---

TDataSet::TDataSet(std::vector<TFieldDef> Fields) {
  for (TFieldDef& Def : Fields) {
    // FindField compares with SameText, so "Name" and "NAME" also count as duplicates; only fields
    // already added are searched.
    if (FindField(Def.Name)) throw EDatabaseError("Duplicate field name '" + Def.Name + "'");
    // Fields_.size() before the push is the new field's index.
    Fields_.push_back(std::make_unique<TField>(*this, Fields_.size(), std::move(Def)));
  }
}

// The loop walks a copy because SetDataSet(nullptr) calls RemoveSource, which erases from
// Sources_.
TDataSet::~TDataSet() {
  // The sources stay alive without their data set.
  for (TDatasource* Source : std::vector(Sources_)) Source->SetDataSet(nullptr);
}

void TDataSet::Open() {
  if (GetActive()) return;
  Records_ = DoLoad();
  Current_ = 0;
  State_ = TDataSetState::dsBrowse;
  Notify(TEvent::ActiveChange);
}

// An edit in progress is discarded here, not posted.
void TDataSet::Close() {
  if (!GetActive()) return;
  State_ = TDataSetState::dsInactive;
  Records_.clear();
  Buffer_ = {};
  ForgetReadValues();
  Notify(TEvent::ActiveChange);
}

void TDataSet::CheckActive() const {
  if (!GetActive()) throw EDatabaseError("Cannot perform this operation on a closed dataset");
}

// Every move and Insert passes through here, so a pending edit is posted before the cursor
// changes.
void TDataSet::CheckBrowseMode() {
  CheckActive();
  if (IsEditState(State_)) Post();
}

void TDataSet::MoveTo(size_t Index) {
  CheckBrowseMode();
  if (Records_.empty()) return;
  // Clamps past the end: with 3 records, Next at index 2 asks for 3, gets 2, equals Current_ and
  // notifies nothing.
  Index = std::min(Index, Records_.size() - 1);
  if (Index == Current_) return;
  Current_ = Index;
  Notify(TEvent::DataSetChange);
}

void TDataSet::First() { MoveTo(0); }
// Staying at 0 keeps the size_t from wrapping below zero.
void TDataSet::Prior() { MoveTo(Current_ == 0 ? 0 : Current_ - 1); }
void TDataSet::Next() { MoveTo(Current_ + 1); }
void TDataSet::Last() { MoveTo(Records_.empty() ? 0 : Records_.size() - 1); }

void TDataSet::Insert() {
  CheckBrowseMode();
  if (!GetCanModify()) throw EDatabaseError("Cannot modify a read-only dataset");
  Buffer_ = {};
  // One empty value per field, with key 0 until DoInsert stores it.
  Buffer_.Values.resize(Fields_.size());
  SetState(TDataSetState::dsInsert);
  Notify(TEvent::DataSetChange);
}

void TDataSet::Edit() {
  CheckActive();
  if (IsEditState(State_)) return;
  if (!GetCanModify()) throw EDatabaseError("Cannot modify a read-only dataset");
  // Editing an empty data set starts an insert instead.
  if (Records_.empty()) return Insert();
  // The buffer is a copy, so Records_ is untouched until Post and Cancel simply drops it.
  Buffer_ = Records_[Current_];
  SetState(TDataSetState::dsEdit);
}

void TDataSet::Post() {
  CheckActive();
  if (!IsEditState(State_)) return;
  // The links write their modified values into the buffer before it is stored.
  Notify(TEvent::UpdateRecord);
  if (State_ == TDataSetState::dsInsert) {
    // Stored records follow their keys, which grow: the new one goes last, as a refresh
    // will find it.
    DoInsert(Buffer_);
    // Called before the move, while Buffer_ still holds the stored record.
    DoForgetValues(Buffer_);
    Records_.push_back(std::move(Buffer_));
    Current_ = Records_.size() - 1;
  } else {
    DoUpdate(Buffer_);
    DoForgetValues(Buffer_);
    Records_[Current_] = std::move(Buffer_);
  }
  // Resets the moved-from buffer to a defined empty record.
  Buffer_ = {};
  ForgetReadValues();
  SetState(TDataSetState::dsBrowse);
  Notify(TEvent::DataSetChange);
}

void TDataSet::Cancel() {
  CheckActive();
  if (!IsEditState(State_)) return;
  const bool Inserting = State_ == TDataSetState::dsInsert;
  Buffer_ = {};
  ForgetReadValues();
  SetState(TDataSetState::dsBrowse);
  // Dropping an insert changes which record is shown; dropping an edit only restores the current
  // record's values.
  Notify(Inserting ? TEvent::DataSetChange : TEvent::RecordChange);
}

void TDataSet::Refresh() {
  CheckBrowseMode();
  // Remembers the current record's key so it can be found again after the reload.
  const int64_t Key = Records_.empty() ? 0 : Records_[Current_].Key;
  Records_ = DoLoad();
  ForgetReadValues();
  const auto Found =
      std::find_if(Records_.begin(), Records_.end(), [Key](const TDataRecord& R) { return R.Key == Key; });
  // When the key is gone, the position is clamped: Current_ 5 with 3 reloaded records becomes 2,
  // and an empty result gives 0.
  Current_ = Found != Records_.end() ? static_cast<size_t>(Found - Records_.begin())
                                     : std::min(Current_, Records_.empty() ? 0 : Records_.size() - 1);
  Notify(TEvent::DataSetChange);
}

void TDataSet::Delete() {
  CheckActive();
  // An unposted insert never reached the storage, so deleting it only cancels.
  if (State_ == TDataSetState::dsInsert) return Cancel();
  if (!GetCanModify()) throw EDatabaseError("Cannot modify a read-only dataset");
  if (Records_.empty()) throw EDatabaseError("Cannot perform this operation on an empty dataset");
  // The pending edit is dropped, not posted, before the stored record is deleted.
  if (State_ == TDataSetState::dsEdit) Cancel();
  DoDelete(Records_[Current_]);
  Records_.erase(Records_.begin() + static_cast<std::ptrdiff_t>(Current_));
  ForgetReadValues();
  // Deleting the last record steps back one (3 records at index 2 leave Current_ at 1); deleting
  // the only one leaves 0.
  if (Current_ >= Records_.size() && Current_ > 0) --Current_;
  Notify(TEvent::DataSetChange);
}

void TDataSet::SetReadOnly(bool Value) {
  if (Value == ReadOnly_) return;
  // Becoming read-only drops a pending edit rather than posting it.
  if (Value && IsEditState(State_)) Cancel();
  ReadOnly_ = Value;
  // What may be done with the current record changed, as well as what may be edited.
  Notify(TEvent::DataSetChange);
  Notify(TEvent::StateChange);
}

TField* TDataSet::FindField(std::string_view Name) const {
  for (const auto& Field : Fields_)
    if (SameText(Field->GetFieldName(), Name)) return Field.get();
  return nullptr;
}

TField& TDataSet::FieldByName(std::string_view Name) const {
  if (TField* Field = FindField(Name)) return *Field;
  throw EDatabaseError("Field '" + std::string(Name) + "' not found");
}

const TDataRecord* TDataSet::ShownRecord() const {
  if (IsEditState(State_)) return &Buffer_;
  if (!GetActive() || Records_.empty()) return nullptr;
  return &Records_[Current_];
}

void TDataSet::ForgetReadValues() const {
  ReadKey_ = 0;
  ReadValues_.clear();
}

// Values a storage left unread are read once through DoReadValue and cached in ReadValues_, one
// slot per field, for one record key at a time; showing a record with another key empties the
// cache.
const std::string& TDataSet::ValueOf(size_t Index) const {
  const TDataRecord* Record = ShownRecord();
  if (!Record) return NoValue;
  if (!Record->IsUnread(Index)) return Record->Values[Index];
  if (Record->Key != ReadKey_ || ReadValues_.size() != Fields_.size()) {
    ForgetReadValues();
    ReadValues_.resize(Fields_.size());
    ReadKey_ = Record->Key;
  }
  std::optional<std::string>& Slot = ReadValues_[Index];
  // const_cast because DoReadValue is not const; the returned reference points into ReadValues_
  // and lasts until the cache is next cleared.
  if (!Slot) Slot = const_cast<TDataSet*>(this)->DoReadValue(*Record, Index);
  return *Slot;
}

std::string TDataSet::DoReadValue(const TDataRecord&, size_t) {
  // Reached only when a storage marks values unread without overriding this; it asserts in debug
  // builds and otherwise gives empty text.
  assert(!"a storage that leaves values unread reads them");
  return {};
}

void TDataSet::SetValueOf(size_t Index, std::string Value) {
  if (!IsEditState(State_)) throw EDatabaseError("Dataset not in edit or insert mode");
  // An unchanged value writes nothing and notifies no one; the comparison itself may read an
  // unread value.
  if (ValueOf(Index) == Value) return;
  Buffer_.Values[Index] = std::move(Value);
  // Once cleared, ValueOf returns the buffer's value instead of the cache.
  if (Index < Buffer_.Unread.size()) Buffer_.Unread[Index] = false;
  // Passing the field lets a field link following another field ignore the change.
  Notify(TEvent::RecordChange, Fields_[Index].get());
}

void TDataSet::SetState(TDataSetState Value) {
  if (Value == State_) return;
  State_ = Value;
  Notify(TEvent::StateChange);
}

void TDataSet::AddSource(TDatasource* Source) {
  // A source added twice stays listed once.
  if (std::find(Sources_.begin(), Sources_.end(), Source) == Sources_.end()) Sources_.push_back(Source);
}

void TDataSet::RemoveSource(TDatasource* Source) { std::erase(Sources_, Source); }

void TDataSet::Notify(TEvent Event, TField* Field) {
  // A handler may unlink itself or others: walk copies.
  for (TDatasource* Source : std::vector(Sources_)) {
    // The copies let a handler unlink itself or others without upsetting the walk.
    for (TDatalink* Link : std::vector(Source->GetLinks())) {
      switch (Event) {
        case TEvent::ActiveChange:
          Link->ActiveChanged();
          break;
        case TEvent::DataSetChange:
          Link->DataSetChanged();
          break;
        case TEvent::RecordChange:
          Link->RecordChanged(Field);
          break;
        case TEvent::StateChange:
          Link->EditingChanged();
          break;
        case TEvent::UpdateRecord:
          Link->UpdateData();
          break;
      }
    }
  }
}

// --- TDatasource ---

const TkoClassInfo TDatasource::ClassInfo = DefineClass<TDatasource, TkoComponent>("TDatasource", {});

// Each link is detached, so none keeps a pointer to this source.
TDatasource::~TDatasource() {
  if (DataSet_) DataSet_->RemoveSource(this);
  for (TDatalink* Link : std::vector(Links_)) Link->SetDataSource(nullptr);
}

void TDatasource::SetDataSet(TDataSet* Value) {
  if (Value == DataSet_) return;
  if (DataSet_) DataSet_->RemoveSource(this);
  DataSet_ = Value;
  if (DataSet_) DataSet_->AddSource(this);
  // Links hear ActiveChanged because the data they follow changed with the data set.
  for (TDatalink* Link : std::vector(Links_)) Link->ActiveChanged();
}

// No duplicate check here; SetDataSource returns early for the same source, which keeps each link
// listed once.
void TDatasource::AddLink(TDatalink* Link) { Links_.push_back(Link); }
void TDatasource::RemoveLink(TDatalink* Link) { std::erase(Links_, Link); }

// --- TDatalink ---

TDatalink::~TDatalink() {
  if (DataSource_) DataSource_->RemoveLink(this);
}

void TDatalink::SetDataSource(TDatasource* Value) {
  if (Value == DataSource_) return;
  if (DataSource_) DataSource_->RemoveLink(this);
  DataSource_ = Value;
  if (DataSource_) DataSource_->AddLink(this);
  ActiveChanged();
}

bool TDatalink::GetEditing() const { return GetActive() && IsEditState(GetDataSet()->GetState()); }

bool TDatalink::Edit() {
  // Asks the data set to edit only when it is active and modifiable, then reports the state that
  // results.
  if (!GetEditing() && GetActive() && GetDataSet()->GetCanModify()) GetDataSet()->Edit();
  return GetEditing();
}

void TDatalink::UpdateRecord() { UpdateData(); }

// --- TFieldDataLink ---

void TFieldDataLink::SetFieldName(const std::string& Value) {
  if (Value == FieldName_) return;
  FieldName_ = Value;
  ActiveChanged();
}

void TFieldDataLink::UpdateField() {
  // Looked up again by name each time, so a field declared under that name is found again after
  // the data set changes.
  Field_ = GetActive() && !FieldName_.empty() ? GetDataSet()->FindField(FieldName_) : nullptr;
}

void TFieldDataLink::ActiveChanged() {
  UpdateField();
  RecordChanged(nullptr);
}

void TFieldDataLink::RecordChanged(TField* Changed) {
  // A change to another field is ignored; nullptr stands for any field.
  if (Changed && Changed != Field_) return;
  UpdateField();
  // The control shows the stored value again, so its unwritten modification is forgotten.
  Modified_ = false;
  if (OnDataChange) OnDataChange();
}

void TFieldDataLink::EditingChanged() {
  if (OnEditingChange) OnEditingChange();
}

void TFieldDataLink::UpdateData() {
  // Only a modified link writes; the flag is cleared even when there is no field or handler.
  if (!Modified_) return;
  if (Field_ && OnUpdateData) OnUpdateData();
  Modified_ = false;
}

}  // namespace ko
