// SPDX-License-Identifier: MIT
// TkoLang's table: the language file format, damaged files refused with the table and
// the language left as they were, "ResourcesBin" in component streams, the user's
// locale and the steps after loading.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "tests/support/class_round_trip.h"
#include "tests/support/temp_folder.h"
#include "tests/vector/core/objects/lang/lang_test_support.h"
#include "vector/core/base/atomic_file.h"
#include "vector/core/base/errors.h"
#include "vector/core/objects/lang.h"
#include "vector/core/objects/object_stream.h"
#include "vector/core/objects/translation.h"
#include "vector/core/objects/wide_strings.h"
#include "vector/core/streams/stream_value.h"

namespace ko::lang_test {
namespace {

// Reads a file from the test data's lang folder as raw bytes, so that a saved table can be
// compared with the stored file byte for byte.
std::string Fixture(const std::string& Name) { return ReadFileBytes(ZENTARO_TEST_DATA "/lang/" + Name); }

// Each test gets its own temporary folder (through Path and Entries) and a fresh table with no
// owner, freed together with the fixture.
class LangFileTest : public TkoTempFolder {
 protected:
  // ClearTranslation runs first because SetLang and Loaded install a library-wide translation.
  // Left installed, it would carry into the next test's TranslateText and InstalledTranslation
  // checks.
  void TearDown() override {
    ClearTranslation();
    TkoTempFolder::TearDown();
  }
  TkoOwned<TkoLang> Lang{new TkoLang(nullptr)};
};

TEST_F(LangFileTest, TwoLanguagesAreWrittenAsSourcesCountThenCodeAndListEach) {
  Lang->GetSourceTexts()->SetTextStr(u"Open\r\nSave\r\n");
  Lang->AddLang("de");
  Lang->GetLangStrings("de")->SetTextStr(u"Save=Speichern\r\nOpen=Öffnen\r\n");
  Lang->AddLang("fr");
  // "fr" gets a single Add with no line ending, while "de" is given two lines in unsorted order
  // (Save before Open) through SetTextStr.
  Lang->GetLangStrings("fr")->Add(u"Open=Ouvrir");
  Lang->AddLang("de");  // already there: nothing changes
  EXPECT_EQ(Lang->GetLangTable()->GetCount(), 2);
  // The word lists are sorted, so the "de" list comes out in order.
  EXPECT_EQ(Lang->SaveToBytes(), Fixture("two_languages.lng"));
}

TEST_F(LangFileTest, FileRoundTripKeepsSourcesCodesAndSortedWordLists) {
  Lang->LoadFromFile(ZENTARO_TEST_DATA "/lang/two_languages.lng");
  EXPECT_EQ(Lang->GetSourceTexts()->GetTextStr(), u"Open\r\nSave\r\n");
  ASSERT_NE(Lang->GetLangStrings("de"), nullptr);
  EXPECT_EQ(Lang->GetLangStrings("de")->GetValue(u"Save"), u"Speichern");
  EXPECT_TRUE(Lang->GetLangStrings("de")->GetSorted());
  EXPECT_TRUE(Lang->GetLangStrings("de")->GetCaseSensitive());
  EXPECT_EQ(Lang->GetLangStrings("fr")->GetValue(u"Open"), u"Ouvrir");
  EXPECT_EQ(Lang->GetLangStrings("it"), nullptr);

  // Entries must list only copy.lng, so saving leaves no other file behind in the folder.
  Lang->SaveToFile(Path("copy.lng"));
  EXPECT_EQ(Entries(), std::vector<std::string>{"copy.lng"});
  EXPECT_EQ(ReadFileBytes(Path("copy.lng")), Fixture("two_languages.lng"));
}

// A source text or translation holding "=", a line break or a backslash keeps its one
// line in the word list and in the file, and still translates.
TEST_F(LangFileTest, EqualsLineBreaksAndBackslashesSurviveTheFile) {
  // The texts hold the "=" separator, a line break, backslashes, a text shaped like an escape
  // sequence, a lone "=", and non-ASCII letters including a character outside the 16-bit range.
  const std::u16string Texts[] = {u"a=b", u"two\r\nlines", u"c:\\new", u"\\x3D", u"=", u"Ünïcödé 😀"};
  Lang->AddLang("de");
  for (const std::u16string& Text : Texts) {
    Lang->GetSourceTexts()->Add(Text);
    // Name and value both go through EscapeLangText because each word list entry is one name=value
    // line. The value adds "<" in front and "\n=>" behind, so it holds a line break and an "=" of
    // its own.
    Lang->GetLangStrings("de")->SetValue(EscapeLangText(Text), EscapeLangText(u"<" + Text + u"\n=>"));
  }
  Lang->SaveToFile(Path("hard.lng"));
  const TkoOwned<TkoLang> Again(new TkoLang(nullptr));
  Again->LoadFromFile(Path("hard.lng"));
  // ASSERT rather than EXPECT, so the indexed loop below never reads past the list.
  ASSERT_EQ(Again->GetSourceTexts()->GetCount(), static_cast<int>(std::size(Texts)));
  // Installs the "de" list, so TranslateText in the loop looks up the plain source texts.
  Again->SetLang("de");
  for (size_t I = 0; I < std::size(Texts); ++I) {
    SCOPED_TRACE(I);
    EXPECT_EQ(Again->GetSourceTexts()->Get(static_cast<int>(I)), Texts[I]);
    EXPECT_EQ(UnescapeLangText(EscapeLangText(Texts[I])), Texts[I]);
    EXPECT_EQ(TranslateText(Texts[I]), u"<" + Texts[I] + u"\n=>");
  }
}

// A file that is not there throws nothing, and the one language added before it is still the only
// entry.
TEST_F(LangFileTest, AMissingFileIsIgnored) {
  Lang->AddLang("de");
  Lang->LoadFromFile(Path("missing.lng"));
  EXPECT_EQ(Lang->GetLangTable()->GetCount(), 1);
}

// A pipe named like a language file would block the user-interface thread in open() for
// good, a device would be read without end: both are refused at once, as is a link loop,
// with the table left as it was.
TEST_F(LangFileTest, WhatIsNoRegularFileIsRefusedAtOnceWithItsReason) {
  // A named pipe, a link to the zero device, and a link that points to itself. Opening the
  // self-link fails on the link loop, which is why its expected code is Other and not NotRegular.
  ASSERT_EQ(mkfifo(Path("pipe.lng").c_str(), 0600), 0);
  ASSERT_EQ(symlink("/dev/zero", Path("zero.lng").c_str()), 0);
  ASSERT_EQ(symlink("loop.lng", Path("loop.lng").c_str()), 0);
  struct TCase {
    std::string File;
    TkoFileErrorCode Code;
  };
  const TCase Cases[] = {
      {"pipe.lng", TkoFileErrorCode::NotRegular},
      {"zero.lng", TkoFileErrorCode::NotRegular},
      {"loop.lng", TkoFileErrorCode::Other},
  };
  // A real table is loaded first, so Before is not empty and each refused load must keep it byte
  // for byte.
  Lang->LoadFromFile(ZENTARO_TEST_DATA "/lang/two_languages.lng");
  const std::string Before = Lang->SaveToBytes();
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.File);
    // Code stays empty when nothing is thrown, which fails the comparison below.
    std::optional<TkoFileErrorCode> Code;
    try {
      Lang->LoadFromFile(Path(Case.File));
    } catch (const EFileError& E) {
      Code = E.GetCode();
    }
    EXPECT_EQ(Code, Case.Code);
    EXPECT_EQ(Lang->SaveToBytes(), Before);
  }
}

TEST_F(LangFileTest, DamagedFilesAreRefusedAndTheTableAndLanguageStay) {
  struct TCase {
    std::string File;
    TkoStreamErrorCode Code;
  };
  // Each damaged file is paired with the EStreamError code it must raise.
  const TCase Cases[] = {
      {"empty.lng", TkoStreamErrorCode::Truncated},
      {"truncated_count.lng", TkoStreamErrorCode::Truncated},
      {"huge_language_count.lng", TkoStreamErrorCode::CountBeyondInput},
      {"text_beyond_data.lng", TkoStreamErrorCode::CountBeyondInput},
      {"odd_length.lng", TkoStreamErrorCode::CountBeyondInput},
      {"negative_count.lng", TkoStreamErrorCode::BadValue},
  };
  Lang->LoadFromFile(ZENTARO_TEST_DATA "/lang/two_languages.lng");
  // SetLang installs the "de" translation, so the checks below also prove that a failed load
  // neither removes nor replaces it.
  Lang->SetLang("de");
  const std::string Before = Lang->SaveToBytes();
  ASSERT_NE(InstalledTranslation(), nullptr);
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.File);
    std::optional<TkoStreamErrorCode> Code;
    try {
      Lang->LoadFromFile(ZENTARO_TEST_DATA "/lang/" + Case.File);
    } catch (const EStreamError& E) {
      Code = E.Code();
    }
    EXPECT_EQ(Code, Case.Code);
    EXPECT_EQ(Lang->SaveToBytes(), Before);
    EXPECT_EQ(Lang->GetLang(), "de");
    ASSERT_NE(InstalledTranslation(), nullptr);
    EXPECT_EQ(InstalledTranslation()->GetValue(u"Open"), u"Öffnen");
  }
}

// Every proper prefix of the valid file, from zero bytes up to one byte short, must throw. The
// table must stay at zero languages, so a partial table is never kept.
TEST_F(LangFileTest, EveryCutOfAValidFileIsRefusedOrReadWhole) {
  const std::string Valid = Fixture("two_languages.lng");
  for (size_t Length = 0; Length < Valid.size(); ++Length) {
    TkoLang Probe(nullptr);
    EXPECT_THROW(Probe.LoadFromBytes(std::string_view(Valid).substr(0, Length)), EStreamError) << Length;
    EXPECT_EQ(Probe.GetLangTable()->GetCount(), 0);
  }
}

TEST_F(LangFileTest, LinesNamedByDistinctLoneSurrogatesKeepTheirPlaceAndTranslation) {
  // The names in code point order: only their 16-bit units tell the lone surrogates
  // apart from one another and from the character UTF-8 would put in their place.
  const std::u16string Names[] = {u"\uFFFD", u"\xD800", u"\xD801", u"\xDBFF", u"\xDC00", u"\xDFFF"};
  // Builds the line "name=tN\r\n" with N as the digit of I; there are six names, so N is a single
  // digit from 0 to 5.
  auto Line = [&](size_t I) { return Names[I] + u"=t" + static_cast<char16_t>(u'0' + I) + u"\r\n"; };
  std::u16string Sorted, Reversed;
  for (size_t I = 0; I < std::size(Names); ++I) {
    Sorted += Line(I);
    // Sorted ends up in the order of Names and Reversed in the opposite order. SetTextStr must
    // bring Reversed back into the order of Sorted.
    Reversed = Line(I) + Reversed;
  }
  Lang->AddLang("de");
  Lang->GetLangStrings("de")->SetTextStr(Reversed);
  EXPECT_EQ(Lang->GetLangStrings("de")->GetTextStr(), Sorted);

  // Saved and read back, the lines stay where they are: a second save changes nothing.
  const std::string Saved = Lang->SaveToBytes();
  TkoOwned<TkoLang> Again(new TkoLang(nullptr));
  Again->LoadFromBytes(Saved);
  EXPECT_EQ(Again->GetLangStrings("de")->GetTextStr(), Sorted);
  // A second save giving the same bytes shows that reading did not reorder or merge any of the six
  // lines.
  EXPECT_EQ(Again->SaveToBytes(), Saved);

  Again->SetLang("de");
  for (size_t I = 0; I < std::size(Names); ++I) {
    SCOPED_TRACE(I);
    const std::u16string Expected = u"t" + std::u16string(1, static_cast<char16_t>(u'0' + I));
    EXPECT_EQ(Again->GetLangStrings("de")->GetValue(Names[I]), Expected);
    // Each name must find its own entry and not another's, as their 16-bit units differ.
    EXPECT_EQ(TranslateText(Names[I]), Expected);
  }
}

TEST_F(LangFileTest, ResourcesBinCarriesTheTableThroughAComponentStream) {
  Lang->LoadFromFile(ZENTARO_TEST_DATA "/lang/two_languages.lng");
  Lang->SetAutoSelect(false);
  // WriteComponentRecord stores the published properties in a record, and the search below expects
  // the table among them as a "ResourcesBin" property.
  const TkoStreamComponent Record = WriteComponentRecord(*Lang);
  const auto Found = std::find_if(Record.Properties.begin(), Record.Properties.end(),
                                  [](const TkoStreamProperty& P) { return P.Name == "ResourcesBin"; });
  ASSERT_NE(Found, Record.Properties.end());

  TkoLang Copy(nullptr);
  // Reading the record into an empty table must rebuild the same bytes.
  TkoObjectReader(TkoReadOptions{}).ReadRoot(Copy, Record);
  EXPECT_EQ(Copy.SaveToBytes(), Lang->SaveToBytes());

  // Not written without a language, nor when the table is not stored in the form.
  for (const bool Empty : {true, false}) {
    // With Empty set, the table has a source text but no language. Otherwise it has a language but
    // SetStoreInForm(false). Neither may write "ResourcesBin".
    TkoLang Other(nullptr);
    if (Empty)
      Other.GetSourceTexts()->Add(u"Open");
    else {
      Other.AddLang("de");
      Other.SetStoreInForm(false);
    }
    const TkoStreamComponent Written = WriteComponentRecord(Other);
    EXPECT_TRUE(std::none_of(Written.Properties.begin(), Written.Properties.end(),
                             [](const TkoStreamProperty& P) { return P.Name == "ResourcesBin"; }));
  }
}

TEST_F(LangFileTest, DamagedResourcesBinIsAReadErrorAndChangesNothing) {
  // The record is written while Lang has no language, so it holds no "ResourcesBin" of its own and
  // the damaged one pushed below is the only one.
  TkoStreamComponent Record = WriteComponentRecord(*Lang);
  TkoStreamProperty Damaged;
  Damaged.Name = "ResourcesBin";
  Damaged.Value.Kind = TkoValueKind::muValueBinary;
  Damaged.Value.Bytes = Fixture("huge_language_count.lng");
  Record.Properties.push_back(Damaged);
  Lang->AddLang("de");
  // The damaged property surfaces as an EReadError, and the language added before reading stays
  // the only entry.
  EXPECT_THROW(TkoObjectReader(TkoReadOptions{}).ReadRoot(*Lang, Record), EReadError);
  EXPECT_EQ(Lang->GetLangTable()->GetCount(), 1);
}

TEST_F(LangFileTest, PublishedPropertiesRoundTrip) { ExpectPublishedPropertiesRoundTrip(TkoLang::ClassInfo); }

TEST(LocaleNames, LanguageAndCountryComeFromThePosixLocaleName) {
  struct TCase {
    const char* Name;
    const char* Locale;
    const char* Lang;
  };
  const TCase Cases[] = {
      {"de_DE.UTF-8", "de_DE", "de"},
      {"pt_BR.UTF-8@euro", "pt_BR", "pt"},
      {"EN_us", "en_US", "en"},
      {"fr", "fr", "fr"},
      {"C", "", ""},
      {"C.UTF-8", "", ""},
      {"POSIX", "", ""},
      {"", "", ""},
      {"x", "", ""},
      {"es_419", "es", "es"},
  };
  for (const TCase& Case : Cases) {
    std::string Locale = "stale", Lang = "stale";
    // Both outputs start as "stale", so each case proves they are overwritten, with empty strings
    // too. The cases show the following. The codeset and modifier are dropped ("pt_BR.UTF-8@euro"
    // gives "pt_BR"). The case is set ("EN_us" gives "en_US"). "C", "POSIX", "" and "x" give
    // nothing. A numeric region is dropped ("es_419" gives "es").
    ParseLocaleName(Case.Name, Locale, Lang);
    EXPECT_EQ(Locale, Case.Locale) << Case.Name;
    EXPECT_EQ(Lang, Case.Lang) << Case.Name;
  }
}

// After loading: the file named relative to the program's folder is read, the user's
// language is taken and installed.
TEST_F(LangFileTest, LoadedReadsTheFileNextToTheProgramAndInstallsTheUsersLanguage) {
  std::filesystem::copy_file(ZENTARO_TEST_DATA "/lang/two_languages.lng", Path("app.lng"));
  const TScopedEnvironment Locale(std::vector<std::pair<std::string, std::string>>{{"LC_ALL", "fr_CA.UTF-8"}});
  // Relative to ProgramFolder, and the table is empty until Loaded reads the file. "fr" has to
  // come from LC_ALL "fr_CA.UTF-8", which the table lists only as "fr".
  Lang->SetFileName(std::filesystem::relative(Path("app.lng"), ProgramFolder()).string());
  Lang->BeginLoading();
  Lang->Loaded();
  EXPECT_EQ(Lang->GetLang(), "fr");
  ASSERT_NE(InstalledTranslation(), nullptr);
  EXPECT_EQ(InstalledTranslation()->GetValue(u"Open"), u"Ouvrir");
}

TEST_F(LangFileTest, ALocaleWithoutLanguageKeepsTheLanguageOfTheForm) {
  Lang->LoadFromFile(ZENTARO_TEST_DATA "/lang/two_languages.lng");
  // LC_ALL "C" yields no language, so the "de" given while loading is the one Loaded installs.
  const TScopedEnvironment Locale(std::vector<std::pair<std::string, std::string>>{{"LC_ALL", "C"}});
  Lang->BeginLoading();
  Lang->SetLang("de");
  Lang->Loaded();
  EXPECT_EQ(Lang->GetLang(), "de");
  ASSERT_NE(InstalledTranslation(), nullptr);
  EXPECT_EQ(InstalledTranslation()->GetValue(u"Open"), u"Öffnen");
}

TEST_F(LangFileTest, LoadedSkipsADamagedFileAndKeepsTheTableOfTheForm) {
  std::filesystem::copy_file(ZENTARO_TEST_DATA "/lang/odd_length.lng", Path("app.lng"));
  Lang->AddLang("de");
  Lang->GetLangStrings("de")->Add(u"Open=Auf");
  Lang->SetAutoSelect(false);
  Lang->SetFileName(Path("app.lng"));  // an absolute name stays as it is
  Lang->BeginLoading();
  Lang->SetLang("de");  // read from the form: only stored while loading
  // Nothing is installed yet: the translation appears only with Loaded.
  EXPECT_EQ(InstalledTranslation(), nullptr);
  // The damaged file is skipped without an exception. The form's own table and language are
  // installed, and the locale is not consulted since AutoSelect is off.
  Lang->Loaded();
  ASSERT_NE(InstalledTranslation(), nullptr);
  EXPECT_EQ(InstalledTranslation()->GetValue(u"Open"), u"Auf");
}

}  // namespace
}  // namespace ko::lang_test
