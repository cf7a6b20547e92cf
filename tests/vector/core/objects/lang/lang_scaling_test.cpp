// SPDX-License-Identifier: MIT
// Language files at scale: many source lines, many languages and a language listed twice
// with many words each load in about linear time and memory (tests/support/scaling.h);
// and what the merge of a language listed twice keeps, case by case.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "tests/support/lang_bytes.h"
#include "tests/support/scaling.h"
#include "vector/core/objects/lang.h"
#include "vector/core/objects/wide_strings.h"

namespace ko::lang_test {
namespace {

using test::LangBytes;

// Prefix followed by the digits of I ("w12").
std::u16string Numbered(char16_t Prefix, int I) {
  std::u16string Name(1, Prefix);
  for (const char Digit : std::to_string(I)) Name.push_back(static_cast<char16_t>(Digit));
  return Name;
}

// A table loaded from Bytes and freed within the run.
void LoadAndEmpty(const std::string& Bytes) {
  TkoOwned<TkoLang> Lang(new TkoLang(nullptr));
  Lang->LoadFromBytes(Bytes);
}

constexpr test::TScalingBudget Budget{10.0, std::int64_t{128} << 20};

TEST(LangScaling, LoadingIsLinearInSourceLines) {
  test::ExpectLinearScaling(
      "empty source lines",
      [](int Lines) {
        std::u16string Sources;
        for (int I = 0; I < Lines; ++I) Sources += u"\r\n";
        LoadAndEmpty(LangBytes(Sources, {}));
      },
      20000, Budget);
}

TEST(LangScaling, LoadingIsLinearInLanguages) {
  test::ExpectLinearScaling(
      "distinct languages",
      [](int Languages) {
        std::vector<std::pair<std::u16string, std::u16string>> List;
        for (int I = 0; I < Languages; ++I) List.emplace_back(Numbered(u'l', I), u"");
        LoadAndEmpty(LangBytes(u"", List));
      },
      5000, Budget);
}

TEST(LangScaling, LoadingALanguageListedTwiceIsLinearInWords) {
  test::ExpectLinearScaling(
      "one language listed twice",
      [](int Words) {
        std::u16string First, Second;
        for (int I = 0; I < Words; ++I) {
          First.append(Numbered(u'w', I)).append(u"=a\r\n");
          Second.append(Numbered(u'w', I)).append(u"=b\r\n");
        }
        LoadAndEmpty(LangBytes(u"", {{u"de", First}, {u"de", Second}}));
      },
      2500, Budget);
}

// An empty source line is no text: a file of a million of them would cost the designer a
// row each.
TEST(LangScaling, EmptySourceLinesAreNoTexts) {
  TkoOwned<TkoLang> Lang(new TkoLang(nullptr));
  Lang->LoadFromBytes(LangBytes(u"\r\n\r\nOpen\r\n\r\nSave\r\n\r\n", {}));
  EXPECT_EQ(Lang->GetSourceTexts()->GetTextStr(), u"Open\r\nSave\r\n");
}

// A language listed again: each later entry replaces the first entry of its source text in
// the sorted list and joins it; a text the list holds already is not added twice.
TEST(LangScaling, ALanguageListedAgainMergesEntryByEntry) {
  struct TCase {
    const char* What;
    std::vector<std::u16string> Lists;  // the word lists of "de", in file order
    std::u16string Merged;
  };
  const TCase Cases[] = {
      {"replaced and added",
       {u"Open=Auf\r\nSave=Sichern\r\n", u"Open=Öffnen\r\nQuit=Ende\r\n"},
       u"Open=Öffnen\r\nQuit=Ende\r\nSave=Sichern\r\n"},
      {"three lists", {u"A=1\r\n", u"A=2\r\n", u"A=3\r\nB=1\r\n"}, u"A=3\r\nB=1\r\n"},
      {"the same entry again", {u"A=1\r\nB=2\r\n", u"A=1\r\n"}, u"A=1\r\nB=2\r\n"},
      {"a name twice in the first list: the first in order goes", {u"A=2\r\nA=1\r\n", u"A=3\r\n"}, u"A=2\r\nA=3\r\n"},
      {"a name twice in the later list", {u"A=1\r\n", u"A=2\r\nA=3\r\n"}, u"A=3\r\n"},
      {"lines without a source text stay", {u"plain\r\n=x\r\n", u"plain\r\nother\r\n"}, u"other\r\nplain\r\n"},
      {"names compare by case", {u"a=1\r\nA=1\r\n", u"A=2\r\n"}, u"A=2\r\na=1\r\n"},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.What);
    std::vector<std::pair<std::u16string, std::u16string>> Languages;
    for (const std::u16string& List : C.Lists) Languages.emplace_back(u"de", List);
    TkoOwned<TkoLang> Lang(new TkoLang(nullptr));
    Lang->LoadFromBytes(LangBytes(u"", Languages));
    ASSERT_EQ(Lang->GetLangTable()->GetCount(), 1);
    EXPECT_EQ(Lang->GetLangStrings("de")->GetTextStr(), C.Merged);
  }
}

}  // namespace
}  // namespace ko::lang_test
