// SPDX-License-Identifier: MIT
#include "vector/core/objects/lang.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <istream>
#include <limits>
#include <ostream>
#include <set>
#include <system_error>
#include <unordered_map>
#include <unordered_set>

#include "vector/core/base/atomic_file.h"
#include "vector/core/base/errors.h"
#include "vector/core/base/unicode.h"
#include "vector/core/objects/translation.h"
#include "vector/core/objects/wide_strings.h"
#include "vector/core/streams/filer.h"
#include "vector/core/streams/stream_value.h"

namespace ko {

const TkoClassInfo TkoLang::ClassInfo = DefineClass<TkoLang, TkoComponent>(
    "TkoLang", {
                   StringProp("Lang", &TkoLang::GetLang, &TkoLang::SetLang),
                   BoolProp("AutoSelect", &TkoLang::GetAutoSelect, &TkoLang::SetAutoSelect, true),
                   StringProp("FileName", &TkoLang::GetFileName, &TkoLang::SetFileName),
                   BoolProp("StoreInForm", &TkoLang::GetStoreInForm, &TkoLang::SetStoreInForm, true),
               });

namespace {

// The language file's reader: every count is checked against what is left first.
class TLangReader {
 public:
  explicit TLangReader(std::string_view Data) : Data_(Data) {}

  int32_t ReadInt32(const char* What) {
    if (Data_.size() - Pos_ < 4) Fail(TkoStreamErrorCode::Truncated, std::string("no room for ") + What);
    uint32_t Value = 0;
    for (int I = 3; I >= 0; --I) Value = (Value << 8) | static_cast<uint8_t>(Data_[Pos_ + static_cast<size_t>(I)]);
    Pos_ += 4;
    return static_cast<int32_t>(Value);
  }

  std::u16string ReadWideString(const char* What) {
    const int32_t Count = ReadInt32(What);
    if (Count < 0) Fail(TkoStreamErrorCode::BadValue, std::string("negative length of ") + What);
    const size_t Bytes = static_cast<size_t>(Count) * 2;
    if (Bytes > Data_.size() - Pos_) Fail(TkoStreamErrorCode::CountBeyondInput, std::string(What) + " beyond the data");
    std::u16string Text(static_cast<size_t>(Count), u'\0');
    for (size_t I = 0; I < Text.size(); ++I)
      Text[I] = static_cast<char16_t>(static_cast<uint8_t>(Data_[Pos_ + 2 * I]) |
                                      (static_cast<uint8_t>(Data_[Pos_ + 2 * I + 1]) << 8));
    Pos_ += Bytes;
    return Text;
  }

  size_t Remaining() const { return Data_.size() - Pos_; }

  [[noreturn]] void Fail(TkoStreamErrorCode Code, const std::string& What) const {
    throw EStreamError(Code, "Damaged language data: " + What, static_cast<int64_t>(Pos_), 0);
  }

 private:
  std::string_view Data_;
  size_t Pos_ = 0;
};

void AppendInt32(std::string& Out, uint32_t Value) {
  for (int I = 0; I < 4; ++I) Out.push_back(static_cast<char>((Value >> (8 * I)) & 0xFF));
}

void AppendWideString(std::string& Out, const std::u16string& Text) {
  if (Text.size() > static_cast<size_t>(std::numeric_limits<int32_t>::max()))
    throw EStreamError(TkoStreamErrorCode::BadValue, "Language text too long to write", -1, 0);
  AppendInt32(Out, static_cast<uint32_t>(Text.size()));
  for (const char16_t Unit : Text) {
    Out.push_back(static_cast<char>(Unit & 0xFF));
    Out.push_back(static_cast<char>(Unit >> 8));
  }
}

TkoOwned<TkoWideStringList> NewList() { return TkoOwned<TkoWideStringList>(new TkoWideStringList); }

}  // namespace

TkoLang::TkoLang(TkoComponent* Owner) : TkoComponent(Owner), LangTable_(NewList()), SourceTexts_(NewList()) {}

TkoLang::~TkoLang() = default;

TkoWideStringList* TkoLang::AppendLang(const std::string& Code, TkoOwned<TkoWideStringList> Words) {
  TkoWideStringList* List = Words.get();
  WordLists_.push_back(std::move(Words));
  LangTable_->AddObject(Utf8ToWide(Code), List);
  return List;
}

void TkoLang::SetLang(const std::string& Code) {
  Lang_ = Code;
  if (IsLoading()) return;
  if (Code == "en")
    ClearTranslation();
  else
    LoadTranslation(GetLangStrings(Code));
}

void TkoLang::AddLang(const std::string& Code) {
  if (LangTable_->IndexOf(Utf8ToWide(Code)) < 0) AppendLang(Code, MakeWordList(std::u16string()));
}

TkoWideStringList* TkoLang::GetLangStrings(const std::string& Code) const {
  const int Index = LangTable_->IndexOf(Utf8ToWide(Code));
  return Index < 0 ? nullptr : static_cast<TkoWideStringList*>(LangTable_->GetObject(Index));
}

// --- the file format ---

namespace {

// The word lists of a language named more than once, joined in linear time: each entry of a
// later list replaces the first entry (in the sorted list's order) of the same source text,
// as IndexOfName finds it, and joins the list; the joined list is sorted once at the end.
class TWordListMerge {
 public:
  explicit TWordListMerge(const TkoWideStringList& First) {
    for (int I = 0; I < First.GetCount(); ++I) Add(First.Get(I));
  }
  // The sets' order points into the object: it stays where it was made.
  TWordListMerge(const TWordListMerge&) = delete;
  TWordListMerge& operator=(const TWordListMerge&) = delete;

  void Merge(const TkoWideStringList& Later) {
    for (int I = 0; I < Later.GetCount(); ++I) {
      const std::u16string Entry = Later.Get(I);
      const size_t Equal = Entry.find(u'=');
      const std::u16string Name = Equal == std::u16string::npos ? std::u16string() : Entry.substr(0, Equal);
      if (const auto Named = ByName_.find(Name); Named != ByName_.end() && !Named->second.empty())
        Named->second.erase(Named->second.begin());
      // A sorted list ignores a text it holds already.
      if (!Holds(Entry)) Add(Entry);
    }
  }

  // The joined entries as one text, a line each (entries hold no line breaks).
  std::u16string Text() const {
    std::u16string Out;
    for (const auto& [Name, Entries] : ByName_)
      for (const std::u16string& Entry : Entries) Out.append(Entry).append(u"\r\n");
    for (const std::u16string& Entry : Unnamed_) Out.append(Entry).append(u"\r\n");
    return Out;
  }

 private:
  // The order of the sorted word lists (case-sensitive).
  struct TListLess {
    bool operator()(const std::u16string& A, const std::u16string& B) const { return Order->CompareStrings(A, B) < 0; }
    const TkoWideStringList* Order;
  };

  bool Holds(const std::u16string& Entry) const {
    const size_t Equal = Entry.find(u'=');
    if (Equal == std::u16string::npos) return UnnamedSet_.contains(Entry);
    const auto Named = ByName_.find(Entry.substr(0, Equal));
    return Named != ByName_.end() && Named->second.contains(Entry);
  }

  void Add(const std::u16string& Entry) {
    const size_t Equal = Entry.find(u'=');
    if (Equal == std::u16string::npos) {
      Unnamed_.push_back(Entry);  // no source text: no later entry replaces it
      UnnamedSet_.insert(Entry);
      return;
    }
    ByName_.try_emplace(Entry.substr(0, Equal), TListLess{Order_.get()}).first->second.insert(Entry);
  }

  TkoOwned<TkoWideStringList> Order_ = MakeWordList(std::u16string());
  std::unordered_map<std::u16string, std::multiset<std::u16string, TListLess>> ByName_;
  std::vector<std::u16string> Unnamed_;
  std::unordered_set<std::u16string> UnnamedSet_;
};

}  // namespace

void TkoLang::LoadFromBytes(std::string_view Bytes) {
  TLangReader Reader(Bytes);
  const std::u16string Sources = Reader.ReadWideString("the source texts");
  const int32_t Count = Reader.ReadInt32("the number of languages");
  if (Count < 0) Reader.Fail(TkoStreamErrorCode::BadValue, "negative number of languages");
  // Each language takes at least its two counts.
  if (static_cast<uint64_t>(Count) * 8 > Reader.Remaining())
    Reader.Fail(TkoStreamErrorCode::CountBeyondInput, "number of languages beyond the data");
  // A language named twice is one: the later list's entries join the earlier one's,
  // replacing those of the same source text.
  std::vector<std::string> Codes;
  std::vector<TkoOwned<TkoWideStringList>> Lists;
  std::unordered_map<std::string, size_t> IndexOfCode;
  std::unordered_map<size_t, TWordListMerge> Merges;  // by index, the languages named again
  for (int32_t I = 0; I < Count; ++I) {
    std::string Code = WideToUtf8(Reader.ReadWideString("a language code"));
    TkoOwned<TkoWideStringList> Words = MakeWordList(Reader.ReadWideString("a word list"));
    const auto [Earlier, IsNew] = IndexOfCode.try_emplace(Code, Codes.size());
    if (IsNew) {
      Codes.push_back(std::move(Code));
      Lists.push_back(std::move(Words));
      continue;
    }
    auto Merge = Merges.find(Earlier->second);
    if (Merge == Merges.end()) Merge = Merges.try_emplace(Earlier->second, *Lists[Earlier->second]).first;
    Merge->second.Merge(*Words);
  }
  for (auto& [Index, Merge] : Merges) Lists[Index] = MakeWordList(Merge.Text());
  // One source text a line. An empty line is no text: it translates nothing, and kept it
  // would cost a row of the designer each (a small file of empty lines, gigabytes).
  TkoOwned<TkoWideStringList> Lines = NewList();
  Lines->SetTextStr(Sources);
  TkoOwned<TkoWideStringList> Texts = NewList();
  for (int I = 0; I < Lines->GetCount(); ++I)
    if (std::u16string Text = Lines->Get(I); !Text.empty()) Texts->Add(UnescapeLangText(Text));
  Lines.reset();
  // The new table is built aside in full, so memory running out anywhere before the swaps
  // leaves the old one as it was; the swaps themselves cannot fail.
  TkoOwned<TkoWideStringList> Table = NewList();
  std::vector<TkoOwned<TkoWideStringList>> WordLists;
  WordLists.reserve(Codes.size());
  Table->SetCapacity(static_cast<int>(Codes.size()));
  for (size_t I = 0; I < Codes.size(); ++I) {
    Table->AddObject(Utf8ToWide(Codes[I]), Lists[I].get());
    WordLists.push_back(std::move(Lists[I]));
  }
  SourceTexts_->SwapEntries(*Texts);
  LangTable_->SwapEntries(*Table);
  WordLists_.swap(WordLists);
}

std::string TkoLang::SaveToBytes() const {
  std::string Out;
  // One source text a line, whatever line breaks it holds.
  std::u16string Sources;
  for (int I = 0; I < SourceTexts_->GetCount(); ++I) Sources += EscapeLangText(SourceTexts_->Get(I)) + u"\r\n";
  AppendWideString(Out, Sources);
  const int Count = LangTable_->GetCount();
  AppendInt32(Out, static_cast<uint32_t>(Count));
  for (int I = 0; I < Count; ++I) {
    AppendWideString(Out, LangTable_->Get(I));
    const auto* Words = static_cast<const TkoWideStringList*>(LangTable_->GetObject(I));
    AppendWideString(Out, Words ? Words->GetTextStr() : std::u16string());
  }
  return Out;
}

void TkoLang::LoadFromStream(std::istream& Stream) { LoadFromBytes(ReadStreamBytes(Stream, kMaxStreamBytes)); }

void TkoLang::SaveToStream(std::ostream& Stream) const {
  const std::string Bytes = SaveToBytes();
  Stream.write(Bytes.data(), static_cast<std::streamsize>(Bytes.size()));
  if (!Stream) throw EFileError("Stream write error");
}

void TkoLang::LoadFromFile(const std::string& FileName) {
  // A missing file is no error; one that cannot be reached (a link loop) or is no regular
  // file (a pipe that would block, a device) raises EFileError with its reason.
  std::error_code Error;
  if (!std::filesystem::exists(FileName, Error) && !Error) return;
  LoadFromBytes(ReadFileBytes(FileName, kMaxStreamBytes));
}

void TkoLang::SaveToFile(const std::string& FileName) const { WriteFileAtomically(FileName, SaveToBytes()); }

void TkoLang::DefineProperties(TkoFiler& Filer) {
  TkoComponent::DefineProperties(Filer);
  Filer.DefineBinaryProperty(
      "ResourcesBin", [this](std::string_view Bytes) { LoadFromBytes(Bytes); }, [this] { return SaveToBytes(); },
      StoreInForm_ && LangTable_->GetCount() > 0);
}

void TkoLang::Loaded() {
  TkoComponent::Loaded();
  if (!FileName_.empty()) {
    const std::filesystem::path Folder = ProgramFolder();
    try {
      LoadFromFile((Folder / FileName_).string());
    } catch (const EKoError&) {
      // The program starts with the table its form holds.
    }
  }
  if (AutoSelect_) {
    // A locale that names no language ("C", as in many services) keeps the form's choice.
    std::string Locale, UserLang;
    GetUserLocaleNames(Locale, UserLang);
    if (!UserLang.empty()) Lang_ = UserLang;
  }
  if (!Lang_.empty()) LoadTranslation(GetLangStrings(Lang_));
}

// --- the user's locale ---

void ParseLocaleName(std::string_view Name, std::string& Locale, std::string& LangName) {
  Locale.clear();
  LangName.clear();
  const size_t End = std::min(Name.find('.'), Name.find('@'));
  Name = Name.substr(0, std::min(End, Name.size()));
  const size_t Underscore = Name.find('_');
  const std::string_view Language = Name.substr(0, Underscore);
  const std::string_view Country =
      Underscore == std::string_view::npos ? std::string_view() : Name.substr(Underscore + 1);
  const auto IsLetter = [](char C) { return (C >= 'a' && C <= 'z') || (C >= 'A' && C <= 'Z'); };
  if (Language.size() < 2 || !IsLetter(Language[0]) || !IsLetter(Language[1]) || Language == "C" || Language == "POSIX")
    return;
  for (size_t I = 0; I < 2; ++I) LangName.push_back(static_cast<char>(Language[I] | 0x20));
  std::string CountryCode;
  if (Country.size() >= 2 && IsLetter(Country[0]) && IsLetter(Country[1]))
    for (size_t I = 0; I < 2; ++I) CountryCode.push_back(static_cast<char>(Country[I] & ~0x20));
  Locale = CountryCode.empty() ? LangName : LangName + "_" + CountryCode;
}

void GetUserLocaleNames(std::string& Locale, std::string& LangName) {
  Locale.clear();
  LangName.clear();
  for (const char* Variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* Value = std::getenv(Variable);
    if (Value && *Value) {
      ParseLocaleName(Value, Locale, LangName);
      return;
    }
  }
}

std::string ProgramFolder() {
  std::error_code Error;
  const std::filesystem::path Program = std::filesystem::read_symlink("/proc/self/exe", Error);
  return Error ? std::string() : Program.parent_path().string();
}

}  // namespace ko
