// SPDX-License-Identifier: MIT
// TkoLangDesigner: the modal window that edits one TkoLang in place: its source texts
// (collected from the running scenes, added and removed by hand), its languages, the
// translation of every source text in the chosen language row by row, a text template
// for translators and its translated return, and the language file. OK installs the chosen
// language; closing the window keeps every edit but installs nothing. Its component tree is
// the stored form resources/forms/lang_design.txt, compiled and embedded; its window is
// made when first shown, so the designer also works without a display.
//
// Word lists hold source texts and translations escaped (EscapeLangText), so texts holding
// "=" or line breaks keep their rows; the template and the translated text files carry
// them the same way.
#pragma once

#include <string>
#include <vector>

#include "design/design_form.h"
#include "vector/core/objects/component.h"

namespace ko {
class TkoLang;
class TkoListBox;
class TkoListBoxItem;
class TkoPopupBox;
class TkoScene;
class TkoTextBox;
class TkoVisualObject;
class TkoWideStringList;
}  // namespace ko

namespace ko::design {

class TkoLangDesigner : public TkoDesignForm {
 public:
  static const TkoClassInfo ClassInfo;
  const TkoClassInfo& GetClassInfo() const override { return ClassInfo; }

  // Reads the stored form. Throws what stopped the read.
  explicit TkoLangDesigner(TkoComponent* Owner);

  // Edits Value (not owned; nullptr: nothing): lists its languages with its Lang chosen,
  // shows the bar that fits and fills the rows.
  void SetLangComponent(TkoLang* Value);
  TkoLang* GetLangComponent() const { return Lang_.get(); }
  // The language file the file dialogs start with.
  void SetFileName(const std::string& Value) { FileName_ = Value; }
  const std::string& GetFileName() const { return FileName_; }

  // Centred on the screen; returns the modal result when it closes.
  int ShowModal();

  // The rows again from the component; fills empty source texts from the running scenes.
  void RefreshList();
  // The translation box of the row of Row's source text; nullptr when there is none.
  TkoTextBox* TranslationBox(int Row) const;
  // The chosen language's word list; nullptr when none is chosen or it has none.
  TkoWideStringList* SelectedWords() const;

  // The file commands, as the buttons run them once their dialogs are accepted.
  void CreateTemplate(const std::string& FileName) const;
  // Adds the language typed in inputLang (an empty code is refused) and reads the
  // translated lines of FileName into it.
  void LoadTxtFile(const std::string& FileName);
  void LoadLngFile(const std::string& FileName);
  void SaveLngFile(const std::string& FileName);
  // Whether the table differs from what was read, begun or saved last; a translation typed
  // and not yet committed by leaving its box counts, and is committed now.
  bool GetUnsaved() override;

  // --- handlers (public so tests may drive them) ---
  void TranslationChange(TkoPersistent* Sender);
  void btnAddLangClick(TkoPersistent* Sender);
  void btnAddNewLangClick(TkoPersistent* Sender);
  void btnCancalAddClick(TkoPersistent* Sender);
  void langListChange(TkoPersistent* Sender);
  void btnAddItemClick(TkoPersistent* Sender);
  void btnRemoveItemClick(TkoPersistent* Sender);
  void btnAddTextClick(TkoPersistent* Sender);
  void btnCancelAddTextClick(TkoPersistent* Sender);
  void btnCollectClick(TkoPersistent* Sender);
  void btnCreateTemplateClick(TkoPersistent* Sender);
  void btnLoadTxtClick(TkoPersistent* Sender);
  void btnLoadLngClick(TkoPersistent* Sender);
  void btnSaveLngClick(TkoPersistent* Sender);
  void btnOKClick(TkoPersistent* Sender);

  // The form's controls, found once after reading it.
  TkoScene* muScene1 = nullptr;
  TkoVisualObject* layoutSelect = nullptr;
  TkoVisualObject* layoutAdd = nullptr;
  TkoVisualObject* layoutAddText = nullptr;
  TkoPopupBox* langList = nullptr;
  TkoTextBox* inputLang = nullptr;
  TkoTextBox* inputAddText = nullptr;
  TkoVisualObject* btnCancalAdd = nullptr;
  TkoListBox* OriginalList = nullptr;

 protected:
  ~TkoLangDesigner() override;
  // "Save lng-file...": the save dialog, then the file.
  bool SaveWork() override;

 private:
  void AddHandlers();
  // langList's items from the component's languages, Chosen selected when it is one.
  void FillLangList(const std::u16string& Chosen);
  bool HasLanguages() const;
  // The add-language bar without languages, the choice with them.
  void ShowLangBar();
  // The texts the running scenes show now, each once.
  static std::vector<std::u16string> CollectSceneTexts();
  // Row Index's source text changes only through the list, so a row keeps its position.
  struct TRow {
    TkoListBoxItem* Item;
    TkoTextBox* Box;
  };
  std::vector<TRow> Rows_;
  TkoWeakPtr<TkoLang> Lang_;
  std::string FileName_;
  std::string Kept_;  // the table as a language file when read, begun or saved last
};

// The lines of a translated text file's bytes as translators send it back: UTF-16 after a
// byte-order mark in either order, else UTF-8 (its mark no part of the first line).
void ReadTranslatedLines(std::string Bytes, TkoWideStringList& Lines);
// Puts each "source=translation" line of Lines into the word list Words: a source text it
// has takes the new translation, a new one joins it; lines without a source text are left.
void MergeTranslatedLines(const TkoWideStringList& Lines, TkoWideStringList& Words);

// Shows a designer for Lang modally (the unit's open designer meanwhile); on OK Lang's
// language becomes the chosen one. FileName is where the file dialogs start. Returns the
// modal result.
int OpenLangDesigner(TkoLang* Lang, const std::string& FileName = {});
// Shows a designer for Lang, a table of its own read from FileName or begun new (empty
// FileName), which only the designer's "Save lng-file..." keeps: closing it over unsaved
// work asks first. Returns the modal result.
int EditLangFile(TkoLang& Lang, const std::string& FileName);
// The designer OpenLangDesigner or EditLangFile shows; nullptr when none is open.
TkoLangDesigner* OpenedLangDesigner();

}  // namespace ko::design
