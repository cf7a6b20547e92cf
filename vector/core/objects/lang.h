// SPDX-License-Identifier: MIT
// TkoLang: the translation table a form carries: the collected source texts and, for
// each language, a word list of source=translation lines. Installing one language makes
// every text holder of every host show its translation (translation.h).
//
// The language file format (".lng" files and the "ResourcesBin" data), little-endian; a
// wide string is a 32-bit count of UTF-16 units followed by that many units:
//   wide string   the source texts as one text, each escaped (EscapeLangText) and ended
//                 by CR LF
//   int32         N, the number of languages
//   N times       wide string: the language code ("de"), then wide string: its word list
// Word list entries hold escaped texts in memory too, so the lists are written as they
// stand; a language named twice in the data is read as one, and empty source lines are
// skipped.
// Reading checks every count against the bytes that are left before it takes anything,
// and builds the new table aside: damaged data throws EStreamError and changes nothing.
#pragma once

#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "vector/core/objects/component.h"

namespace ko {

class TkoWideStringList;

class TkoLang : public TkoComponent {
 public:
  static const TkoClassInfo ClassInfo;
  const TkoClassInfo& GetClassInfo() const override { return ClassInfo; }

  explicit TkoLang(TkoComponent* Owner);
  ~TkoLang() override;

  const std::string& GetLang() const { return Lang_; }
  // Stores Code; unless loading, installs that language's word list ("en" removes any
  // installed translation). A code not in the table installs nothing and removes nothing.
  void SetLang(const std::string& Code);
  // The language codes; each entry's object is that language's word list, owned here.
  TkoWideStringList* GetLangTable() const { return LangTable_.get(); }
  TkoWideStringList* GetSourceTexts() const { return SourceTexts_.get(); }
  bool GetAutoSelect() const { return AutoSelect_; }
  void SetAutoSelect(bool Value) { AutoSelect_ = Value; }
  // The language file read when loaded, relative to the program's folder.
  const std::string& GetFileName() const { return FileName_; }
  void SetFileName(const std::string& Value) { FileName_ = Value; }
  bool GetStoreInForm() const { return StoreInForm_; }
  void SetStoreInForm(bool Value) { StoreInForm_ = Value; }

  // Reads the table from FileName when the file exists; EFileError when it cannot be
  // read, EStreamError when it is damaged (the table stays as it was either way).
  void LoadFromFile(const std::string& FileName);
  // Writes the table atomically; EFileError on failure.
  void SaveToFile(const std::string& FileName) const;
  // The table from the stream's position to its end (at most kMaxStreamBytes).
  void LoadFromStream(std::istream& Stream);
  void SaveToStream(std::ostream& Stream) const;
  void LoadFromBytes(std::string_view Bytes);
  std::string SaveToBytes() const;

  // Adds Code with an empty word list unless the table has it.
  void AddLang(const std::string& Code);
  // Code's word list; nullptr when the table has no such language.
  TkoWideStringList* GetLangStrings(const std::string& Code) const;

  // Reads the language file, takes the user's language when AutoSelect is set (unless
  // the locale names none), and installs the current language's word list. A damaged or unreadable file is skipped,
  // as a missing one is: the table read with the form stays.
  void Loaded() override;
  // "ResourcesBin": the table in the file format, when StoreInForm and the table has a
  // language.
  void DefineProperties(TkoFiler& Filer) override;

 private:
  TkoWideStringList* AppendLang(const std::string& Code, TkoOwned<TkoWideStringList> Words);

  std::string Lang_;
  TkoOwned<TkoWideStringList> LangTable_;
  TkoOwned<TkoWideStringList> SourceTexts_;
  bool AutoSelect_ = true;
  std::string FileName_;
  bool StoreInForm_ = true;
  // The word lists LangTable_'s entries point to.
  std::vector<TkoOwned<TkoWideStringList>> WordLists_;
};

// The user's language: Locale becomes "language_COUNTRY" ("de_DE") and LangName the
// two-letter lower-case language code ("de"), from the first set of LC_ALL, LC_MESSAGES
// and LANG. A part that cannot be found stays empty; "C" and "POSIX" name no language.
void GetUserLocaleNames(std::string& Locale, std::string& LangName);
// The same from a POSIX locale name such as "pt_BR.UTF-8@euro".
void ParseLocaleName(std::string_view Name, std::string& Locale, std::string& LangName);
// The folder of the running program, without a trailing separator; empty when unknown.
std::string ProgramFolder();

}  // namespace ko
