// SPDX-License-Identifier: MIT
#include "vector/core/objects/translation.h"

#include <algorithm>
#include <vector>

#include "vector/core/objects/library_context.h"
#include "vector/core/objects/object.h"
#include "vector/core/objects/wide_strings.h"

namespace ko {

namespace {

// Sorted is switched on only after Fill, so the entries go in unsorted and are ordered in one
// pass, by the case-sensitive order set first. Sorting this way keeps any duplicates, whatever the
// list's duplicate rule.
template <class F>
TkoOwned<TkoWideStringList> SortedAfterFilling(F&& Fill) {
  TkoOwned<TkoWideStringList> List(new TkoWideStringList);
  List->SetCaseSensitive(true);
  Fill(*List);
  List->SetSorted(true);
  return List;
}

constexpr std::u16string_view EqualsEscape = u"\\x3D";

}  // namespace

std::u16string EscapeLangText(std::u16string_view Text) {
  std::u16string Out;
  Out.reserve(Text.size());
  // For example "a=b" becomes "a\x3Db", and a line break becomes a backslash followed by "n", so
  // the result holds no "=" and no line break.
  for (const char16_t C : Text) {
    switch (C) {
      case u'\\':
        Out += u"\\\\";
        break;
      case u'=':
        Out += EqualsEscape;
        break;
      case u'\n':
        Out += u"\\n";
        break;
      case u'\r':
        Out += u"\\r";
        break;
      default:
        Out.push_back(C);
    }
  }
  return Out;
}

std::u16string UnescapeLangText(std::u16string_view Text) {
  std::u16string Out;
  Out.reserve(Text.size());
  for (size_t I = 0; I < Text.size(); ++I) {
    // A lone trailing backslash and any unknown sequence such as "\t" fall through and are copied
    // unit by unit, unchanged.
    if (Text[I] == u'\\' && I + 1 < Text.size()) {
      const char16_t Next = Text[I + 1];
      if (Next == u'\\' || Next == u'n' || Next == u'r') {
        Out.push_back(Next == u'n' ? u'\n' : Next == u'r' ? u'\r' : u'\\');
        ++I;
        continue;
      }
      if (Text.substr(I, EqualsEscape.size()) == EqualsEscape) {
        Out.push_back(u'=');
        I += EqualsEscape.size() - 1;
        continue;
      }
    }
    Out.push_back(Text[I]);
  }
  return Out;
}

TkoOwned<TkoWideStringList> MakeWordList(const TkoWideStrings& Source) {
  return SortedAfterFilling([&](TkoWideStringList& List) { List.AddWideStrings(Source); });
}

TkoOwned<TkoWideStringList> MakeWordList(const std::u16string& Text) {
  return SortedAfterFilling([&](TkoWideStringList& List) { List.SetTextStr(Text); });
}

std::u16string TranslateText(const std::u16string& Text) {
  // Returns before recording, so a collection never gains an empty entry.
  if (Text.empty()) return {};
  TkoLibraryContext& Context = LibraryContext();
  // Every non-empty text is recorded here, whether or not a translation turns up for it.
  if (Context.CollectedStrings) Context.CollectedStrings->Add(Text);
  const TkoWideStringList* Translation = Context.Translation.get();
  if (!Translation) return Text;
  std::u16string Result;
  // Reverse lookup: Text is a shown translation, found among the values by a scan. Its source is
  // the name. Both sides are compared in escaped form, as the table stores them.
  if (Context.RemovingTranslation) {
    if (const int Index = Translation->IndexOfValue(EscapeLangText(Text)); Index >= 0)
      Result = UnescapeLangText(Translation->GetName(Index));
  } else {
    Result = UnescapeLangText(Translation->GetValue(EscapeLangText(Text)));
  }
  // An entry with an empty translation, such as "Hello=", also falls back to Text.
  return Result.empty() ? Text : Result;
}

std::u16string ShownText(const std::u16string& Source) {
  std::u16string Translated = TranslateText(Source);
  // TranslateText runs even when its result is dropped, so Source is still recorded while texts
  // are collected.
  return LibraryContext().RemovingTranslation ? Source : Translated;
}

void BeginStringCollection() {
  ClearTranslation();
  TkoLibraryContext& Context = LibraryContext();
  // An existing collection is kept as it is, not emptied.
  if (!Context.CollectedStrings) Context.CollectedStrings = MakeWordList(std::u16string());
}

void EndStringCollection() { LibraryContext().CollectedStrings.reset(); }

TkoWideStringList* CollectedStrings() { return LibraryContext().CollectedStrings.get(); }

void LoadTranslation(const TkoWideStrings* List) {
  if (!List) return;
  // Copied first: List may be the installed translation that is about to go.
  TkoOwned<TkoWideStringList> Copy = MakeWordList(*List);
  // The old table goes first, so hosts fall back to source texts before the new table is installed
  // and they are refreshed again.
  ClearTranslation();
  LibraryContext().Translation = std::move(Copy);
  RefreshSceneTexts();
}

void ClearTranslation() {
  TkoLibraryContext& Context = LibraryContext();
  if (!Context.Translation) return;
  // The old table stays installed during the refresh, so reverse lookups still work. Finally
  // clears the flag even when a host's UpdateStyles throws.
  Context.RemovingTranslation = true;
  struct TFinally {
    TkoLibraryContext& Context;
    ~TFinally() { Context.RemovingTranslation = false; }
  } Finally{Context};
  RefreshSceneTexts();
  Context.Translation.reset();
}

const TkoWideStringList* InstalledTranslation() { return LibraryContext().Translation.get(); }

void RefreshSceneTexts() {
  // A host may go while another refreshes: each is asked only while it is still listed.
  const std::vector<ImuScene*> Hosts = SceneInstances();
  for (ImuScene* Host : Hosts) {
    const std::vector<ImuScene*>& Live = SceneInstances();
    if (std::find(Live.begin(), Live.end(), Host) != Live.end()) Host->UpdateStyles();
  }
}

}  // namespace ko
