// SPDX-License-Identifier: MIT
#include "vector/controls/data/db_controls.h"

#include <algorithm>
#include <sstream>

#include "vector/core/base/unicode.h"
#include "vector/core/objects/scene_interface.h"
#include "vector/core/values/bitmap.h"
#include "vector/core/values/brush.h"
#include "vector/core/values/canvas.h"
#include "vector/host/codec/image_codec.h"

namespace ko {

namespace {

// Joins a control to a data source, hearing when that source is freed.
void LinkDataSource(TkoComponent& Control, TFieldDataLink& Link, TDatasource* Value) {
  if (TDatasource* Old = Link.GetDataSource(); Old && Old != Value) Old->RemoveFreeNotification(&Control);
  Link.SetDataSource(Value);
  if (Value) Value->FreeNotification(&Control);
}

void ForgetRemovedSource(TkoComponent& Control, TFieldDataLink& Link, TkoComponent* Component, TkoOperation Operation) {
  if (Operation == TkoOperation::opRemove && Component && Component == Link.GetDataSource())
    LinkDataSource(Control, Link, nullptr);
}

// The field's display text; the component's name at design time without a field.
std::u16string FieldText(const TFieldDataLink& Link, const TkoComponent& Control) {
  if (TField* Field = Link.GetField()) return Utf8ToWide(Field->GetDisplayText());
  return Control.IsDesigning() ? Utf8ToWide(Control.GetName()) : std::u16string();
}

}  // namespace

// --- TkoDBLabel ---

const TkoClassInfo TkoDBLabel::ClassInfo = DefineClass<TkoDBLabel, TkoLabel>(
    "TkoDBLabel", {
                      StringProp("DataField", &TkoDBLabel::GetDataField, &TkoDBLabel::SetDataField),
                      ComponentProp("DataSource", &TkoDBLabel::GetDataSource, &TkoDBLabel::SetDataSource),
                      Redeclared(EnumProp("TextAlign", &TkoTextControl::GetTextAlign, &TkoTextControl::SetTextAlign,
                                          std::optional(TkoTextAlign::muTextAlignNear))),
                  });

TkoDBLabel::TkoDBLabel(TkoComponent* Owner) : TkoLabel(Owner) {
  SetTextAlign(TkoTextAlign::muTextAlignNear);
  SetResource("labelstyle");
  DataLink_.OnDataChange = [this] { DataChange(); };
}

void TkoDBLabel::SetDataSource(TDatasource* Value) { LinkDataSource(*this, DataLink_, Value); }

void TkoDBLabel::Notification(TkoComponent* Component, TkoOperation Operation) {
  TkoLabel::Notification(Component, Operation);
  ForgetRemovedSource(*this, DataLink_, Component, Operation);
}

void TkoDBLabel::DataChange() { SetText(FieldText(DataLink_, *this)); }

// --- TkoDBImage ---

const TkoClassInfo TkoDBImage::ClassInfo = DefineClass<TkoDBImage, TkoImage>(
    "TkoDBImage", {
                      StringProp("DataField", &TkoDBImage::GetDataField, &TkoDBImage::SetDataField),
                      ComponentProp("DataSource", &TkoDBImage::GetDataSource, &TkoDBImage::SetDataSource),
                  });

TkoDBImage::TkoDBImage(TkoComponent* Owner) : TkoImage(Owner) {
  DataLink_.OnDataChange = [this] { DataChange(); };
  DataLink_.OnUpdateData = [this] { UpdateData(); };
}

void TkoDBImage::SetDataSource(TDatasource* Value) { LinkDataSource(*this, DataLink_, Value); }

void TkoDBImage::Notification(TkoComponent* Component, TkoOperation Operation) {
  TkoImage::Notification(Component, Operation);
  ForgetRemovedSource(*this, DataLink_, Component, Operation);
}

TField* TkoDBImage::BlobField() const {
  TField* Field = DataLink_.GetField();
  return Field && Field->IsBlob() ? Field : nullptr;
}

void TkoDBImage::DataChange() {
  PictureError_.clear();
  ShowingField_ = true;
  try {
    TField* Field = BlobField();
    if (Field && !Field->GetText().empty()) {
      TkoBitmap Picture;
      std::istringstream Stream(Field->GetText());
      auto Codec = TkoImageCodec::Create();
      if (Codec->LoadFromStream(Stream, Picture)) {
        GetBitmap()->Assign(Picture);
      } else {
        // Not a picture: show nothing rather than what the last record showed.
        PictureError_ = "The field '" + Field->GetFieldName() + "' holds no readable picture";
        GetBitmap()->SetSize(0, 0);
      }
    } else {
      GetBitmap()->SetSize(0, 0);
    }
  } catch (...) {
    ShowingField_ = false;
    throw;
  }
  ShowingField_ = false;
  TkoImage::BitmapChanged(this);
}

void TkoDBImage::BitmapChanged(TkoPersistent* Sender) {
  if (ShowingField_) return;
  TField* Field = DataLink_.GetField();
  if (Field && !Field->IsBlob()) return;
  if (Field && !IsLoading()) {
    if (!DataLink_.Edit()) {
      // The data set cannot take the picture: show the field's own again.
      DataChange();
      return;
    }
    auto Keep = std::move(DataLink_.OnDataChange);
    try {
      DataLink_.Modified();
      DataLink_.UpdateRecord();
    } catch (...) {
      DataLink_.OnDataChange = std::move(Keep);
      throw;
    }
    DataLink_.OnDataChange = std::move(Keep);
  }
  TkoImage::BitmapChanged(Sender);
}

void TkoDBImage::Paint() {
  TkoImage::Paint();
  ImuScene* Scene = GetScene();
  TkoCanvas* Canvas = GetCanvas();
  if (!Scene || !Scene->GetDesigning() || !Canvas) return;
  const std::string Caption = DataLink_.GetField() ? DataLink_.GetFieldName() : std::string("TkoDBImage");
  Canvas->GetFill()->SetStyle(TkoBrushStyle::muBrushSolid);
  Canvas->GetFill()->SetSolidColor(0xFF808080);
  const TkoRect R{0, 0, GetWidth(), GetHeight()};
  Canvas->FillText(R, R, u"[" + Utf8ToWide(Caption) + u"]", false, GetAbsoluteOpacity(),
                   TkoTextAlign::muTextAlignCenter, TkoTextAlign::muTextAlignCenter);
}

void TkoDBImage::UpdateData() {
  TField* Field = BlobField();
  if (!Field) return;
  std::string Png;
  if (!GetBitmap()->IsEmpty()) {
    std::ostringstream Stream;
    if (!TkoImageCodec::Create()->SaveToStream(Stream, *GetBitmap(), "png", ""))
      throw EDatabaseError("The picture cannot be encoded as PNG");
    Png = std::move(Stream).str();
  }
  Field->SetText(std::move(Png));
}

// --- TkoDBTextBox ---

const TkoClassInfo TkoDBTextBox::ClassInfo = DefineClass<TkoDBTextBox, TkoTextBox>(
    "TkoDBTextBox", {
                        StringProp("DataField", &TkoDBTextBox::GetDataField, &TkoDBTextBox::SetDataField),
                        ComponentProp("DataSource", &TkoDBTextBox::GetDataSource, &TkoDBTextBox::SetDataSource),
                    });

TkoDBTextBox::TkoDBTextBox(TkoComponent* Owner) : TkoTextBox(Owner) {
  SetResource("textboxstyle");
  DataLink_.OnDataChange = [this] { DataChange(); };
  DataLink_.OnUpdateData = [this] { UpdateData(); };
}

void TkoDBTextBox::SetDataSource(TDatasource* Value) { LinkDataSource(*this, DataLink_, Value); }

void TkoDBTextBox::Notification(TkoComponent* Component, TkoOperation Operation) {
  TkoTextBox::Notification(Component, Operation);
  ForgetRemovedSource(*this, DataLink_, Component, Operation);
}

void TkoDBTextBox::DataChange() {
  // The field's text is shown, not typed: a later commit must not write it back.
  StoreText(FieldText(DataLink_, *this));
  SetTextChanged(false);
}

void TkoDBTextBox::UpdateData() {
  if (TField* Field = DataLink_.GetField()) Field->SetText(WideToUtf8(GetText()));
}

void TkoDBTextBox::KeyDown(uint16_t& Key, char16_t& KeyChar, TkoShiftState Shift) {
  // Ctrl with a letter (Ctrl+V arrives as "v") is a command, not a character for the field.
  if (KeyChar >= 32 && Shift != TkoShiftState{TkoShift::ssCtrl} && !TakesCharacter(KeyChar)) KeyChar = 0;
  if (KeyChar == 27) {
    TakeBackTyping();
    KeyChar = 0;
  }
  TkoTextBox::KeyDown(Key, KeyChar, Shift);
}

bool TkoDBTextBox::TakesCharacter(char16_t C) const {
  const TField* Field = DataLink_.GetField();
  return !Field || Field->IsValidChar(C);
}

bool TkoDBTextBox::BeginUserEdit(const std::u16string& Inserted) {
  // A paste is refused as a key would be for any character of it.
  if (!std::all_of(Inserted.begin(), Inserted.end(), [this](char16_t C) { return TakesCharacter(C); })) return false;
  // Asked itself, a data set that cannot be modified raises why, and the user is told as
  // of any error in an event; the link would only refuse, in silence.
  if (TDataSet* DataSet = DataLink_.GetDataSet(); DataSet && DataSet->GetActive()) DataSet->Edit();
  return DataLink_.GetEditing();
}

bool TkoDBTextBox::CanUserEdit() const {
  const TDataSet* DataSet = DataLink_.GetDataSet();
  return TkoTextBox::CanUserEdit() && DataSet && DataSet->GetCanModify();
}

void TkoDBTextBox::UserEdited() {
  // The text is written at the commit, but whatever posts the record before it (the
  // navigator's buttons never take the focus) asks the link, so it must know of the edit.
  DataLink_.Modified();
}

bool TkoDBTextBox::HasPendingTyping() const { return DataLink_.GetField() && GetText() != FieldText(DataLink_, *this); }

void TkoDBTextBox::TakeBackTyping() {
  DataLink_.Reset();
  SelectAll();
}

void TkoDBTextBox::DialogKey(uint16_t& Key, TkoShiftState Shift) {
  // The scene offers Escape here before anything else sees it (and before a modal form
  // takes it for Cancel): typing that is not yet in the record is taken back first.
  if (Key == VK_ESCAPE && GetIsFocused() && HasPendingTyping()) {
    TakeBackTyping();
    Key = 0;
    return;
  }
  TkoTextBox::DialogKey(Key, Shift);
}

void TkoDBTextBox::Change() {
  const bool Typed = GetTextChanged();
  const TkoAliveGuard Alive(this);
  TkoTextBox::Change();
  if (!Alive || !Typed || !DataLink_.GetEditing()) return;
  DataLink_.Modified();
  DataLink_.UpdateRecord();
}

void TkoDBTextBox::EnterFocus() {
  const TkoAliveGuard Alive(this);
  TkoTextBox::EnterFocus();
  if (Alive) DataLink_.Reset();
}

void TkoDBTextBox::KillFocus() {
  const TkoAliveGuard Alive(this);
  TkoTextBox::KillFocus();
  if (Alive) DataLink_.Reset();
}

}  // namespace ko
