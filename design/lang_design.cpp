// SPDX-License-Identifier: MIT
#include "design/lang_design.h"

#include <any>
#include <filesystem>
#include <sstream>
#include <system_error>
#include <utility>

#include "platform/form.h"
#include "vector/controls/boxes/popup_box.h"
#include "vector/controls/edit/text_box.h"
#include "vector/controls/lists/list_box.h"
#include "vector/controls/text/label.h"
#include "vector/core/base/atomic_file.h"
#include "vector/core/base/errors.h"
#include "vector/core/base/unicode.h"
#include "vector/core/objects/lang.h"
#include "vector/core/objects/translation.h"
#include "vector/core/objects/wide_strings.h"
#include "vector/core/streams/stream_value.h"
#include "vector/host/scene/platform_services.h"
#include "vector/host/scene/scene.h"

namespace ko::embedded {
// The stored form's bytes, which the constructor reads.
extern const unsigned char LangDesignForm[];
extern const std::size_t LangDesignFormSize;
}  // namespace ko::embedded

namespace ko::design {

const TkoClassInfo TkoLangDesigner::ClassInfo = DefineClass<TkoLangDesigner, TkoDesignForm>("TkoLangDesigner", {});

namespace {

// The height of each list row and the width of the source-text column beside the translation box.
constexpr float RowHeight = 22;
constexpr float SourceColumnWidth = 204;
// Each filter is a "description|pattern" pair for the file dialog.
const char* const TemplateFilter = "Text files|*.txt";
const char* const TranslatedFilter = "Text Files|*.txt";
const char* const LangFilter = "Lang file|*.lng";

// Records the designer ShowLangDesigner is running. It is cleared there or by the destructor.
TkoLangDesigner*& OpenDesigner() {
  static TkoLangDesigner* Open = nullptr;
  return Open;
}

// The name of a file dialog's answer; empty when it was cancelled or there are no dialogs.
std::string AskOpen(const char* Filter, const std::string& Start) {
  TkoPlatformServices* Services = GetPlatformServices();
  // Having no services reads as a cancel: callers treat an empty name as nothing to do.
  if (!Services) return {};
  TkoFileDialogOptions Options;
  Options.Filter = Filter;
  Options.FileName = Start;
  std::vector<std::string> Files;
  // Only the first of the chosen files is used.
  if (!Services->OpenDialog(Options, Files) || Files.empty()) return {};
  return Files.front();
}

std::string AskSave(const char* Filter, const char* DefaultExt, const std::string& Start) {
  TkoPlatformServices* Services = GetPlatformServices();
  if (!Services) return {};
  TkoFileDialogOptions Options;
  Options.Filter = Filter;
  Options.DefaultExt = DefaultExt;
  Options.FileName = Start;
  std::string File;
  if (!Services->SaveDialog(Options, File)) return {};
  return File;
}

}  // namespace

// Bytes is taken by value, so the swap works on a copy. For example, FE FF 00 41 becomes FE FF 41
// 00, and a trailing odd byte is left as it is.
void ReadTranslatedLines(std::string Bytes, TkoWideStringList& Lines) {
  if (Bytes.starts_with("\xFE\xFF")) {
    // Big-endian: the list reads little-endian units after either mark.
    for (size_t I = 2; I + 1 < Bytes.size(); I += 2) std::swap(Bytes[I], Bytes[I + 1]);
  } else if (Bytes.starts_with("\xEF\xBB\xBF")) {
    // Drops the UTF-8 mark so the list starts at the text.
    Bytes.erase(0, 3);
  }
  std::istringstream Stream(std::move(Bytes));
  Lines.LoadFromStream(Stream);
}

// Each line is "source=translation". For "Open=Ouvrir", Name is "Open" and substr(Name.size() + 1)
// gives "Ouvrir". A new name is added as the whole line; an existing name has only its value
// replaced.
void MergeTranslatedLines(const TkoWideStringList& Lines, TkoWideStringList& Words) {
  for (int I = 0; I < Lines.GetCount(); ++I) {
    const std::u16string Line = Lines.Get(I);
    const std::u16string Name = Lines.GetName(I);
    // A line without a source text translates nothing.
    if (Name.empty()) continue;
    if (Words.IndexOfName(Name) < 0)
      Words.Add(Line);
    else
      Words.SetValue(Name, Line.substr(Name.size() + 1));
  }
}

TkoLangDesigner::TkoLangDesigner(TkoComponent* Owner) : TkoDesignForm(Owner) {
  // The handler table is filled first; RefreshList later finds "TranslationChange" in it by name.
  AddHandlers();
  ReadStoredForm(embedded::LangDesignForm, embedded::LangDesignFormSize);
  // Each control is looked up by its name in the stored form, spelled as stored.
  muScene1 = Find<TkoScene>("muScene1");
  layoutSelect = Find<TkoVisualObject>("layoutSelect");
  layoutAdd = Find<TkoVisualObject>("layoutAdd");
  layoutAddText = Find<TkoVisualObject>("layoutAddText");
  langList = Find<TkoPopupBox>("langList");
  inputLang = Find<TkoTextBox>("inputLang");
  inputAddText = Find<TkoTextBox>("inputAddText");
  btnCancalAdd = Find<TkoVisualObject>("btnCancalAdd");
  OriginalList = Find<TkoListBox>("OriginalList");
  // The designer never translates itself, so its own captions are never collected.
  for (TkoComponent* Component : GetComponents())
    if (auto* Control = dynamic_cast<TkoTextControl*>(Component)) Control->SetAutoTranslate(false);
  // Lang_ is still empty here, so the add-language bar shows.
  ShowLangBar();
  Created_ = true;
}

TkoLangDesigner::~TkoLangDesigner() {
  // Clears the record only when it points at this designer.
  if (OpenDesigner() == this) OpenDesigner() = nullptr;
}

void TkoLangDesigner::AddHandlers() {
  using D = TkoLangDesigner;
  AddHandler<&D::TranslationChange, TkoPersistent*>("TranslationChange");
  AddHandler<&D::btnAddLangClick, TkoPersistent*>("btnAddLangClick");
  AddHandler<&D::btnAddNewLangClick, TkoPersistent*>("btnAddNewLangClick");
  AddHandler<&D::btnCancalAddClick, TkoPersistent*>("btnCancalAddClick");
  AddHandler<&D::langListChange, TkoPersistent*>("langListChange");
  AddHandler<&D::btnAddItemClick, TkoPersistent*>("btnAddItemClick");
  AddHandler<&D::btnRemoveItemClick, TkoPersistent*>("btnRemoveItemClick");
  AddHandler<&D::btnAddTextClick, TkoPersistent*>("btnAddTextClick");
  AddHandler<&D::btnCancelAddTextClick, TkoPersistent*>("btnCancelAddTextClick");
  AddHandler<&D::btnCollectClick, TkoPersistent*>("btnCollectClick");
  AddHandler<&D::btnCreateTemplateClick, TkoPersistent*>("btnCreateTemplateClick");
  AddHandler<&D::btnLoadTxtClick, TkoPersistent*>("btnLoadTxtClick");
  AddHandler<&D::btnLoadLngClick, TkoPersistent*>("btnLoadLngClick");
  AddHandler<&D::btnSaveLngClick, TkoPersistent*>("btnSaveLngClick");
  AddHandler<&D::btnOKClick, TkoPersistent*>("btnOKClick");
}

int TkoLangDesigner::ShowModal() { return RunModal(*muScene1); }

void TkoLangDesigner::SetLangComponent(TkoLang* Value) {
  // Lang_ is set first, since FillLangList, ShowLangBar and RefreshList all read it.
  Lang_ = Value;
  FillLangList(Value ? Utf8ToWide(Value->GetLang()) : std::u16string());
  ShowLangBar();
  layoutAddText->SetVisible(false);
  RefreshList();
  // The baseline for GetUnsaved is taken last. Scene texts that RefreshList added to an empty
  // source list therefore don't count as unsaved.
  Kept_ = Value ? Value->SaveToBytes() : std::string();
}

bool TkoLangDesigner::GetUnsaved() {
  TkoLang* Lang = Lang_.get();
  if (!Lang) return false;
  // A box commits when it loses the focus, which closing the window need not take.
  if (const TkoWideStringList* Words = SelectedWords())
    for (size_t I = 0; I < Rows_.size(); ++I) {
      TkoTextBox* Box = Rows_[I].Box;
      const std::u16string Source = Lang->GetSourceTexts()->Get(static_cast<int>(I));
      // Only boxes bound to TranslationChange are compared. Any whose text differs from the stored
      // translation is committed first, and then the serialised bytes are compared with Kept_.
      if (Box->GetOnChange() && Box->GetText() != UnescapeLangText(Words->GetValue(EscapeLangText(Source))))
        TranslationChange(Box);
    }
  return Lang->SaveToBytes() != Kept_;
}

bool TkoLangDesigner::HasLanguages() const {
  const TkoLang* Lang = Lang_.get();
  return Lang && Lang->GetLangTable()->GetCount() > 0;
}

void TkoLangDesigner::ShowLangBar() {
  // Exactly one of the two bars is visible: add when the table is empty, select otherwise.
  layoutAdd->SetVisible(!HasLanguages());
  layoutSelect->SetVisible(HasLanguages());
}

void TkoLangDesigner::FillLangList(const std::u16string& Chosen) {
  TkoWideStringList Names;
  if (const TkoLang* Lang = Lang_.get())
    for (int I = 0; I < Lang->GetLangTable()->GetCount(); ++I) Names.Add(Lang->GetLangTable()->Get(I));
  langList->SetItems(Names);
  langList->SetText(Chosen);
}

TkoWideStringList* TkoLangDesigner::SelectedWords() const {
  const TkoLang* Lang = Lang_.get();
  // With no language chosen there are no words, and the callers skip translating.
  if (!Lang || langList->GetItemIndex() < 0) return nullptr;
  return Lang->GetLangStrings(WideToUtf8(langList->GetText()));
}

std::vector<std::u16string> TkoLangDesigner::CollectSceneTexts() {
  BeginStringCollection();
  // The destructor ends the collection even when RefreshSceneTexts throws.
  struct TEnd {
    ~TEnd() { EndStringCollection(); }
  } End;
  RefreshSceneTexts();
  std::vector<std::u16string> Texts;
  if (const TkoWideStringList* Collected = CollectedStrings())
    for (int I = 0; I < Collected->GetCount(); ++I) Texts.push_back(Collected->Get(I));
  return Texts;
}

void TkoLangDesigner::RefreshList() {
  // Rows_[I] matches source I, which TranslationChange and GetUnsaved rely on.
  Rows_.clear();
  OriginalList->Clear();
  TkoLang* Lang = Lang_.get();
  if (!Lang) return;
  TkoWideStringList* Sources = Lang->GetSourceTexts();
  // Sources come from the scene only while the list is empty, as on the first opening of a new
  // component.
  if (Sources->GetCount() == 0)
    for (const std::u16string& Text : CollectSceneTexts()) Sources->Add(Text);
  // With no language chosen the boxes are hidden. With one chosen but no words found, they show
  // empty and stay unbound.
  const bool Chosen = HasLanguages() && langList->GetItemIndex() >= 0;
  const TkoWideStringList* Words = SelectedWords();
  // The handler is fetched by name, so each box's OnChange calls TranslationChange with that box
  // as its Sender.
  const auto* Found = GetHandlerTable()->Find("TranslationChange");
  const TkoNotifyEvent Changed = Found ? std::any_cast<TkoNotifyEvent>(*Found) : TkoNotifyEvent();
  OriginalList->BeginUpdate();
  for (int I = 0; I < Sources->GetCount(); ++I) {
    const std::u16string Source = Sources->Get(I);
    auto* Row = new TkoListBoxItem(this);
    Row->SetAutoTranslate(false);
    Row->SetHeight(RowHeight);
    Row->SetParent(OriginalList);
    // The source text beside its translation; the row itself shows nothing, so it keeps
    // taking the clicks that select it.
    auto* Label = new TkoLabel(this);
    Label->SetAutoTranslate(false);
    Label->SetParent(Row);
    Label->SetAlign(TkoAlign::maLeft);
    Label->SetWidth(SourceColumnWidth);
    Label->SetHitTest(false);
    Label->SetTextAlign(TkoTextAlign::muTextAlignNear);
    Label->GetPadding()->SetLeft(4);
    Label->SetText(Source);
    auto* Box = new TkoHudTextBox(this);
    Box->SetBindingName("translate");
    Box->SetParent(Row);
    Box->SetAlign(TkoAlign::maClient);
    Box->GetPadding()->SetLeft(6);
    Box->GetPadding()->SetTop(1);
    Box->GetPadding()->SetBottom(1);
    if (!Chosen) {
      Box->SetVisible(false);
    } else if (Words) {
      // Keys and values are stored escaped: the source is escaped for the lookup and the value
      // unescaped for display.
      Box->SetText(UnescapeLangText(Words->GetValue(EscapeLangText(Source))));
      Box->SetOnChange(Changed);
    }
    Rows_.push_back({Row, Box});
  }
  OriginalList->EndUpdate();
}

TkoTextBox* TkoLangDesigner::TranslationBox(int Row) const {
  // Returns nullptr for a row outside the list, including -1.
  return Row >= 0 && static_cast<size_t>(Row) < Rows_.size() ? Rows_[static_cast<size_t>(Row)].Box : nullptr;
}

void TkoLangDesigner::TranslationChange(TkoPersistent* Sender) {
  // The row whose box changed, not the selected one: a box commits when it loses the
  // focus, which may be to another row.
  TkoWideStringList* Words = SelectedWords();
  TkoLang* Lang = Lang_.get();
  if (!Words || !Lang) return;
  for (size_t I = 0; I < Rows_.size(); ++I) {
    if (Rows_[I].Box != Sender) continue;
    const std::u16string Source = Lang->GetSourceTexts()->Get(static_cast<int>(I));
    // Stores the escaped source as the key and the escaped text as its value.
    Words->SetValue(EscapeLangText(Source), EscapeLangText(Rows_[I].Box->GetText()));
    return;
  }
}

void TkoLangDesigner::btnAddNewLangClick(TkoPersistent*) {
  layoutAdd->SetVisible(true);
  layoutSelect->SetVisible(false);
  // Cancel is offered only when there is a language bar to return to.
  btnCancalAdd->SetVisible(HasLanguages());
  inputLang->SetText(u"");
  inputLang->SetFocus();
}

void TkoLangDesigner::btnCancalAddClick(TkoPersistent*) {
  // With no languages the add bar stays, since there is nothing to select.
  if (HasLanguages()) ShowLangBar();
}

void TkoLangDesigner::btnAddLangClick(TkoPersistent*) {
  TkoLang* Lang = Lang_.get();
  const std::u16string Code = inputLang->GetText();
  // An empty code adds nothing.
  if (!Lang || Code.empty()) return;
  Lang->AddLang(WideToUtf8(Code));
  FillLangList(Code);
  RefreshList();
  ShowLangBar();
}

void TkoLangDesigner::langListChange(TkoPersistent*) { RefreshList(); }

void TkoLangDesigner::btnAddItemClick(TkoPersistent*) {
  layoutAdd->SetVisible(false);
  layoutSelect->SetVisible(false);
  layoutAddText->SetVisible(true);
  inputAddText->SetText(u"");
  inputAddText->SetFocus();
  // Both bars are hidden while the text is typed.
  RefreshList();
}

void TkoLangDesigner::btnCancelAddTextClick(TkoPersistent*) {
  ShowLangBar();
  layoutAddText->SetVisible(false);
}

void TkoLangDesigner::btnAddTextClick(TkoPersistent* Sender) {
  // The bars come back first, even when there is no component.
  btnCancelAddTextClick(Sender);
  TkoLang* Lang = Lang_.get();
  if (!Lang) return;
  Lang->GetSourceTexts()->Add(inputAddText->GetText());
  RefreshList();
  // Selects the last row, which is the text just added.
  OriginalList->SetItemIndex(static_cast<int32_t>(Rows_.size()) - 1);
}

void TkoLangDesigner::btnRemoveItemClick(TkoPersistent*) {
  TkoLang* Lang = Lang_.get();
  const int32_t Row = OriginalList->GetItemIndex();
  // Checks the row against the source count before deleting.
  if (!Lang || Row < 0 || Row >= Lang->GetSourceTexts()->GetCount()) return;
  Lang->GetSourceTexts()->Delete(Row);
  RefreshList();
}

void TkoLangDesigner::btnCollectClick(TkoPersistent*) {
  TkoLang* Lang = Lang_.get();
  if (!Lang) return;
  TkoWideStringList* Sources = Lang->GetSourceTexts();
  for (const std::u16string& Text : CollectSceneTexts())
    if (Sources->IndexOf(Text) < 0) Sources->Add(Text);
  RefreshList();
}

void TkoLangDesigner::CreateTemplate(const std::string& FileName) const {
  const TkoLang* Lang = Lang_.get();
  if (!Lang) return;
  TkoWideStringList Lines;
  for (int I = 0; I < Lang->GetSourceTexts()->GetCount(); ++I)
    Lines.Add(EscapeLangText(Lang->GetSourceTexts()->Get(I)) + u"=");
  Lines.SaveToFile(FileName);
}

void TkoLangDesigner::LoadTxtFile(const std::string& FileName) {
  TkoLang* Lang = Lang_.get();
  if (!Lang) return;
  // The file first: one that cannot be read adds no language. It is no larger than a
  // language file's texts may be, so that what is imported loads again.
  TkoWideStringList Lines;
  ReadTranslatedLines(ReadFileBytes(FileName, kMaxStreamBytes), Lines);
  const std::u16string Code = inputLang->GetText();
  // Checked only after the file is read, so a read error comes first.
  if (Code.empty()) throw EKoError("Type the two letters of the language the file translates to first");
  Lang->AddLang(WideToUtf8(Code));
  FillLangList(Code);
  ShowLangBar();
  // The lines merge into the language just added and chosen.
  if (TkoWideStringList* Words = SelectedWords()) MergeTranslatedLines(Lines, *Words);
  RefreshList();
}

void TkoLangDesigner::LoadLngFile(const std::string& FileName) {
  TkoLang* Lang = Lang_.get();
  if (!Lang) return;
  // A missing file would leave the table as it is and say nothing.
  std::error_code Error;
  // When the check itself fails, Error is set, nothing is thrown, and LoadFromFile goes ahead.
  if (!std::filesystem::exists(FileName, Error) && !Error)
    throw EFileError("The language file " + FileName + " does not exist");
  // The choice is taken before the load, which changes the table.
  const std::u16string Chosen = langList->GetText();
  Lang->LoadFromFile(FileName);
  FileName_ = FileName;
  // The file's languages join those the table had: what was read is kept only when the
  // table now holds exactly the file.
  {
    // A fresh component reads the file on its own; it is freed at the end of this block.
    const TkoOwned<TkoLang> Read(new TkoLang(nullptr));
    Read->LoadFromFile(FileName);
    Kept_ = Read->SaveToBytes();
  }
  // The file's languages become choices; the chosen one stays chosen when the file has it.
  FillLangList(Lang->GetLangStrings(WideToUtf8(Chosen)) ? Chosen : Utf8ToWide(Lang->GetLang()));
  // If nothing is chosen yet, the first language is chosen.
  if (HasLanguages() && langList->GetItemIndex() < 0) langList->SetText(Lang->GetLangTable()->Get(0));
  ShowLangBar();
  layoutAddText->SetVisible(false);
  RefreshList();
}

void TkoLangDesigner::SaveLngFile(const std::string& FileName) {
  const TkoLang* Lang = Lang_.get();
  if (!Lang) return;
  Lang->SaveToFile(FileName);
  FileName_ = FileName;
  // The new baseline, so that GetUnsaved is false right after a save.
  Kept_ = Lang->SaveToBytes();
}

bool TkoLangDesigner::SaveWork() {
  // The dialog starts at the last file; a cancel returns false.
  const std::string File = AskSave(LangFilter, "lng", FileName_);
  if (File.empty()) return false;
  SaveLngFile(File);
  return true;
}

void TkoLangDesigner::btnCreateTemplateClick(TkoPersistent*) {
  if (const std::string File = AskSave(TemplateFilter, "txt", {}); !File.empty()) CreateTemplate(File);
}

void TkoLangDesigner::btnLoadTxtClick(TkoPersistent*) {
  if (const std::string File = AskOpen(TranslatedFilter, {}); !File.empty()) LoadTxtFile(File);
}

void TkoLangDesigner::btnLoadLngClick(TkoPersistent*) {
  if (const std::string File = AskOpen(LangFilter, FileName_); !File.empty()) LoadLngFile(File);
}

// Whether the save happened is not used here.
void TkoLangDesigner::btnSaveLngClick(TkoPersistent*) { SaveWork(); }

// CloseWith asks about unsaved work first when the designer owns it.
void TkoLangDesigner::btnOKClick(TkoPersistent*) { CloseWith(mrOk); }

namespace {

int ShowLangDesigner(TkoLang* Lang, const std::string& FileName, bool OwnsWork) {
  const TkoOwned<TkoLangDesigner> Designer(new TkoLangDesigner(nullptr));
  Designer->SetFileName(FileName);
  Designer->SetOwnsWork(OwnsWork);
  Designer->SetLangComponent(Lang);
  // TForget clears the record after the modal run, also when ShowModal throws.
  OpenDesigner() = Designer.get();
  struct TForget {
    ~TForget() { OpenDesigner() = nullptr; }
  } Forget;
  const int Result = Designer->ShowModal();
  // The edits are in the component already; OK also installs the chosen language.
  if (Result == mrOk && Lang && Designer->langList->GetItemIndex() >= 0)
    Lang->SetLang(WideToUtf8(Designer->langList->GetText()));
  return Result;
}

}  // namespace

// The component is the caller's, so closing never asks about saving.
int OpenLangDesigner(TkoLang* Lang, const std::string& FileName) { return ShowLangDesigner(Lang, FileName, false); }

// The designer owns the file's work, so closing asks about unsaved changes.
int EditLangFile(TkoLang& Lang, const std::string& FileName) { return ShowLangDesigner(&Lang, FileName, true); }

// nullptr while no designer is being shown.
TkoLangDesigner* OpenedLangDesigner() { return OpenDesigner(); }

}  // namespace ko::design
