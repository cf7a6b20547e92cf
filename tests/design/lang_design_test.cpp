// SPDX-License-Identifier: MIT
// The language designer without a window: the source texts come from the running scenes,
// translations typed into a row land on that row's source text, texts holding "=", line
// breaks or other scripts survive the language file, the template and the translated
// text file (little- or big-endian), damaged language files change nothing, and a file
// naming a language twice or one already present adds no second one.
#include "design/lang_design.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/fake_platform_services.h"
#include "tests/support/lang_bytes.h"
#include "tests/vector/controls/buttons/controls_test_support.h"
#include "vector/controls/boxes/popup_box.h"
#include "vector/controls/edit/text_box.h"
#include "vector/controls/lists/list_box.h"
#include "vector/controls/text/label.h"
#include "vector/core/base/atomic_file.h"
#include "vector/core/base/errors.h"
#include "vector/core/objects/lang.h"
#include "vector/core/objects/translation.h"
#include "vector/core/objects/wide_strings.h"

namespace ko::design_test {
namespace {

using design::TkoLangDesigner;

using test::AppendInt32;
using test::AppendWide;
using test::LangBytes;

// Encodes UTF-16 text behind a byte order mark. Big-endian writes FE FF and then each unit high
// byte first; little-endian writes FF FE and then low byte first. For example, u"A" (0x0041) gives
// FF FE 41 00 or FE FF 00 41. An emoji's surrogate pair is written as its two units.
std::string Utf16(const std::u16string& Text, bool BigEndian) {
  std::string Out = BigEndian ? "\xFE\xFF" : "\xFF\xFE";
  for (const char16_t Unit : Text) {
    const char High = static_cast<char>(Unit >> 8), Low = static_cast<char>(Unit & 0xFF);
    Out.push_back(BigEndian ? High : Low);
    Out.push_back(BigEndian ? Low : High);
  }
  return Out;
}

class LangDesignTest : public controls_test::ControlsTest {
 protected:
  // Each test gets a folder named after itself and emptied first, so files from an earlier run can
  // never be read back.
  LangDesignTest() : Lang(new TkoLang(nullptr)), Designer(new TkoLangDesigner(nullptr)) {
    Folder = std::filesystem::path(testing::TempDir()) /
             ("lang_design_" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
    std::filesystem::remove_all(Folder);
    std::filesystem::create_directories(Folder);
  }
  ~LangDesignTest() override { std::filesystem::remove_all(Folder); }

  std::string Path(const std::string& Name) const { return (Folder / Name).string(); }
  void Write(const std::string& Name, const std::string& Bytes) const {
    // Binary mode, so line breaks and mark bytes reach the file exactly as given.
    std::ofstream(Path(Name), std::ios::binary) << Bytes;
  }
  // Sources and a "de" word list, then the designer on them with "de" chosen.
  void Open(const std::vector<std::u16string>& Sources) {
    // Sources may repeat, and their order sets the row numbers that Translate and TranslationBox
    // use.
    for (const std::u16string& Source : Sources) Lang->GetSourceTexts()->Add(Source);
    Lang->AddLang("de");
    Lang->SetLang("de");
    // The designer is attached last, after the sources and the chosen "de" are in place.
    Designer->SetLangComponent(Lang.get());
  }
  // Typed into row Row's box and committed, as Enter or leaving the box does.
  void Translate(int Row, const std::u16string& Text) {
    TkoTextBox* Box = Designer->TranslationBox(Row);
    // TranslationBox gives null for a row it does not show; ASSERT in a void helper returns only
    // from the helper.
    ASSERT_NE(Box, nullptr);
    Box->SetText(Text);
    // Change performs the commit explicitly, as Enter or a focus change would.
    Box->Change();
  }
  // Works on any TkoLang, so a component reloaded from a file can be compared as a plain vector.
  std::vector<std::u16string> Sources(const TkoLang& Of) const {
    std::vector<std::u16string> Texts;
    for (int I = 0; I < Of.GetSourceTexts()->GetCount(); ++I) Texts.push_back(Of.GetSourceTexts()->Get(I));
    return Texts;
  }
  std::vector<std::u16string> Languages() const {
    std::vector<std::u16string> Codes;
    for (int I = 0; I < Lang->GetLangTable()->GetCount(); ++I) Codes.push_back(Lang->GetLangTable()->Get(I));
    return Codes;
  }

  // Declared before Lang and Designer, so it is constructed before them and destroyed after them.
  TkoFakePlatformServices Services;
  std::filesystem::path Folder;
  TkoOwned<TkoLang> Lang;
  TkoOwned<TkoLangDesigner> Designer;
};

// Texts that once split a row or a file line, and other scripts.
const std::vector<std::u16string> HardTexts = {u"a=b",      u"two\r\nlines",   u"Привет",
                                               u"日本語 😀", u"back\\slash\\n", u"=x3D"};

TEST_F(LangDesignTest, TheStoredFormReadsWhole) {
  // The streamed message is only evaluated when the expectation fails, so front() is never called
  // on an empty list.
  EXPECT_TRUE(Designer->GetFormErrors().empty()) << Designer->GetFormErrors().front();
  EXPECT_EQ(Designer->GetCaption(), u"Mirrox Lang Designer");
  EXPECT_EQ(Designer->GetClientWidth(), 586);
  EXPECT_EQ(Designer->GetClientHeight(), 488);
}

TEST_F(LangDesignTest, AComponentWithoutTextsTakesThoseTheScenesShow) {
  auto* Label = Add<TkoLabel>(10, 10, 80, 20);
  // Only an auto-translated control's text counts as a scene text.
  Label->SetAutoTranslate(true);
  Label->SetText(u"Open");
  Designer->SetLangComponent(Lang.get());
  // The designer's own texts are never translated, so never collected.
  EXPECT_EQ(Sources(*Lang), std::vector<std::u16string>{u"Open"});
  // With no language yet, the add-language layout shows instead of the language selector.
  EXPECT_TRUE(Designer->layoutAdd->GetVisible());
  EXPECT_FALSE(Designer->layoutSelect->GetVisible());
  // Without a language the rows show no translation box.
  ASSERT_NE(Designer->TranslationBox(0), nullptr);
  EXPECT_FALSE(Designer->TranslationBox(0)->GetVisible());
}

TEST_F(LangDesignTest, ATranslationLandsOnTheRowWhoseBoxChanged) {
  Open({u"Open", u"Save", u"Close"});
  // Typing selects a row, but a box commits when the focus leaves it, which may be
  // for another row.
  Designer->OriginalList->SetItemIndex(0);
  // Row 0 is selected but row 2's box commits, so the word must land on "Close" and "Open" must
  // stay without an entry.
  Translate(2, u"Schließen");
  const TkoWideStringList* Words = Lang->GetLangStrings("de");
  EXPECT_EQ(Words->GetValue(u"Close"), u"Schließen");
  EXPECT_EQ(Words->IndexOfName(u"Open"), -1);
  Translate(2, u"");
  // An empty translation removes the entry instead of storing "Close=", leaving no entries.
  EXPECT_EQ(Words->GetCount(), 0);
}

TEST_F(LangDesignTest, HardTextsSurviveTheLanguageFile) {
  Open(HardTexts);
  // Each translation wraps its source in guillemets and ends with a line break and "=". Both the
  // name and the value of every pair therefore hold characters that could split a line or a
  // name=value pair.
  for (size_t I = 0; I < HardTexts.size(); ++I) Translate(static_cast<int>(I), u"«" + HardTexts[I] + u"»\n=");
  Designer->SaveLngFile(Path("hard.lng"));

  const TkoOwned<TkoLang> Again(new TkoLang(nullptr));
  const TkoOwned<TkoLangDesigner> Other(new TkoLangDesigner(nullptr));
  Other->SetLangComponent(Again.get());
  // A fresh component and designer read the file, so nothing from the first pair can leak into the
  // result.
  Other->LoadLngFile(Path("hard.lng"));
  EXPECT_EQ(Sources(*Again), HardTexts);
  // Loading selects the file's language in the selector.
  ASSERT_EQ(Other->langList->GetText(), u"de");
  for (size_t I = 0; I < HardTexts.size(); ++I) {
    ASSERT_NE(Other->TranslationBox(static_cast<int>(I)), nullptr);
    EXPECT_EQ(Other->TranslationBox(static_cast<int>(I))->GetText(), u"«" + HardTexts[I] + u"»\n=");
  }
  // What the controls show translates too.
  Again->SetLang("de");
  // With the reloaded component's language chosen, the global TranslateText returns its
  // translations.
  EXPECT_EQ(TranslateText(u"a=b"), u"«a=b»\n=");
  EXPECT_EQ(TranslateText(u"two\r\nlines"), u"«two\r\nlines»\n=");
}

TEST_F(LangDesignTest, HardTextsSurviveTheTemplateAndTheTranslatedFile) {
  Open(HardTexts);
  Designer->CreateTemplate(Path("template.txt"));
  const std::string Bytes = ReadFileBytes(Path("template.txt"));
  ASSERT_GE(Bytes.size(), 2u);
  // The template is UTF-16 little-endian, shown by its FF FE mark.
  EXPECT_EQ(Bytes.substr(0, 2), "\xFF\xFE");
  TkoWideStringList Lines;
  Lines.LoadFromFile(Path("template.txt"));
  // One line per source, six in all, so even "two\r\nlines" takes a single template line.
  ASSERT_EQ(Lines.GetCount(), static_cast<int>(HardTexts.size()));

  // The translator fills in every line after its "=", and sends it back big-endian.
  std::u16string Filled;
  for (int I = 0; I < Lines.GetCount(); ++I) Filled += Lines.Get(I) + u"über " + std::u16string(1, u'0' + I) + u"\r\n";
  Write("filled.txt", Utf16(Filled, true));
  // The import's language code comes from inputLang. "fr" does not exist yet; the import adds it
  // and selects it.
  Designer->inputLang->SetText(u"fr");
  Designer->LoadTxtFile(Path("filled.txt"));
  EXPECT_EQ(Designer->langList->GetText(), u"fr");
  for (size_t I = 0; I < HardTexts.size(); ++I)
    EXPECT_EQ(Designer->TranslationBox(static_cast<int>(I))->GetText(), u"über " + std::u16string(1, u'0' + I));
}

TEST_F(LangDesignTest, TranslatedLinesAddReplaceAndRemoveEntries) {
  Open({u"Open", u"Save", u"Close"});
  Translate(0, u"Auf");
  Translate(1, u"Sichern");
  struct TCase {
    const char* Name;
    std::string Bytes;
  };
  // "Open" gets a new word, "Save" and "Close" get empty values, and the last line has no "=" and
  // names no source.
  const std::u16string Lines = u"Open=Öffnen\r\nSave=\r\nClose=\r\nno source text\r\n";
  const TCase Cases[] = {
      {"little-endian", Utf16(Lines, false)},
      {"big-endian", Utf16(Lines, true)},
      {"UTF-8 with a mark",
       "\xEF\xBB\xBF"
       "Open=\xC3\x96"
       "ffnen\r\nSave=\r\nClose=\r\nno source text\r\n"},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    // Every case restarts from the same two entries, so the three encodings are judged on equal
    // terms.
    Lang->GetLangStrings("de")->SetTextStr(u"Open=Auf\r\nSave=Sichern\r\n");
    Write("de.txt", Case.Bytes);
    Designer->inputLang->SetText(u"de");
    Designer->LoadTxtFile(Path("de.txt"));
    // Replaced; removed by an empty translation; added whole where there was none.
    EXPECT_EQ(Lang->GetLangStrings("de")->GetTextStr(), u"Close=\r\nOpen=Öffnen\r\n");
    // Importing into "de" again adds no second "de" to the language table.
    EXPECT_EQ(Languages(), std::vector<std::u16string>{u"de"});
  }
}

TEST_F(LangDesignTest, AnImportWithoutALanguageCodeAddsNothing) {
  Open({u"Open"});
  Write("de.txt", Utf16(u"Open=Öffnen\r\n", false));
  Designer->inputLang->SetText(u"");
  // An empty code makes the import throw EKoError, and the table still holds only "de".
  EXPECT_THROW(Designer->LoadTxtFile(Path("de.txt")), EKoError);
  EXPECT_EQ(Languages(), std::vector<std::u16string>{u"de"});
}

TEST_F(LangDesignTest, DamagedLanguageFilesChangeNothing) {
  Open({u"Open", u"Save"});
  Translate(0, u"Öffnen");
  // Well-formed file with one source and one "de" list. The cut cases are taken from its prefixes.
  const std::string Sound = LangBytes(u"Open\r\n", {{u"de", u"Open=Auf\r\n"}});
  std::string HugeLength;
  // Only a length of 0x7FFFFFFF, with no text after it.
  AppendInt32(HugeLength, 0x7FFFFFFF);
  std::string HugeCount;
  AppendWide(HugeCount, u"Open\r\n");
  // A valid source text, followed by a language count far larger than the bytes left.
  AppendInt32(HugeCount, 0x7FFFFFF0);
  std::string Negative;
  AppendWide(Negative, u"Open\r\n");
  // Read as a signed count this is -1, which is reported as BadValue rather than CountBeyondInput.
  AppendInt32(Negative, 0xFFFFFFFF);
  struct TCase {
    const char* Name;
    std::string Bytes;
    TkoStreamErrorCode Code;
  };
  const TCase Cases[] = {
      {"empty", "", TkoStreamErrorCode::Truncated},
      {"cut in the count", Sound.substr(0, 18), TkoStreamErrorCode::Truncated},
      {"cut in a word list", Sound.substr(0, Sound.size() - 3), TkoStreamErrorCode::CountBeyondInput},
      {"a huge text length", HugeLength, TkoStreamErrorCode::CountBeyondInput},
      {"a huge language count", HugeCount, TkoStreamErrorCode::CountBeyondInput},
      {"a negative language count", Negative, TkoStreamErrorCode::BadValue},
      {"a text file's mark", Utf16(u"Open=Auf\r\n", false), TkoStreamErrorCode::CountBeyondInput},
      {"a big-endian mark", Utf16(u"Open=Auf\r\n", true), TkoStreamErrorCode::CountBeyondInput},
  };
  // Serialized state before any attempt. Every failed load must leave it byte-for-byte equal, so
  // no load may apply part of a file.
  const std::string Before = Lang->SaveToBytes();
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    Write("damaged.lng", Case.Bytes);
    // Stays empty when no EStreamError is thrown, so a load that succeeds or throws another type
    // fails the comparison.
    std::optional<TkoStreamErrorCode> Code;
    try {
      Designer->LoadLngFile(Path("damaged.lng"));
    } catch (const EStreamError& E) {
      Code = E.Code();
    }
    EXPECT_EQ(Code, Case.Code);
    EXPECT_EQ(Lang->SaveToBytes(), Before);
    // The row's box keeps the typed "Öffnen" as well.
    EXPECT_EQ(Designer->TranslationBox(0)->GetText(), u"Öffnen");
  }
  // A file that does not exist throws EFileError rather than a stream error, and it also leaves
  // the component untouched.
  EXPECT_THROW(Designer->LoadLngFile(Path("missing.lng")), EFileError);
  EXPECT_EQ(Lang->SaveToBytes(), Before);
}

TEST_F(LangDesignTest, LoadingAddsNoSecondLanguage) {
  Open({u"Open"});
  Translate(0, u"Öffnen");
  // "de" appears twice. Its second list merges into the first instead of adding a language, and
  // "fr" is new.
  Write("twice.lng", LangBytes(u"Open\r\nSave\r\n", {{u"de", u"Open=Auf\r\nSave=Sichern\r\n"},
                                                     {u"fr", u"Open=Ouvrir\r\n"},
                                                     {u"de", u"Open=Öffnen\r\n"}}));
  Designer->LoadLngFile(Path("twice.lng"));
  EXPECT_EQ(Languages(), (std::vector<std::u16string>{u"de", u"fr"}));
  // The selector lists each language once as well.
  EXPECT_EQ(Designer->langList->GetItems()->GetCount(), 2);
  // The later list's entries join the earlier one's.
  EXPECT_EQ(Lang->GetLangStrings("de")->GetTextStr(), u"Open=Öffnen\r\nSave=Sichern\r\n");
  EXPECT_EQ(Designer->langList->GetText(), u"de");
  // "Save" is the file's second source, so row 1 exists and shows the first "de" list's word,
  // which the later list did not replace.
  EXPECT_EQ(Designer->TranslationBox(1)->GetText(), u"Sichern");
}

TEST_F(LangDesignTest, RemovingDeletesTheSelectedPositionAmongEqualTexts) {
  Open({u"Same", u"Other", u"Same"});
  // Two sources read "Same". Index 2 removes the second one, not the first equal text found.
  Designer->OriginalList->SetItemIndex(2);
  Designer->btnRemoveItemClick(nullptr);
  EXPECT_EQ(Sources(*Lang), (std::vector<std::u16string>{u"Same", u"Other"}));
  Designer->OriginalList->SetItemIndex(0);
  Designer->btnRemoveItemClick(nullptr);
  EXPECT_EQ(Sources(*Lang), (std::vector<std::u16string>{u"Other"}));
}

TEST_F(LangDesignTest, AddingALanguageRefusesAnEmptyCodeAndSelectsTheNewOne) {
  Open({u"Open"});
  Designer->btnAddNewLangClick(nullptr);
  // The add layout opens together with its cancel button.
  EXPECT_TRUE(Designer->layoutAdd->GetVisible());
  EXPECT_TRUE(Designer->btnCancalAdd->GetVisible());
  // inputLang is still empty, so adding changes nothing.
  Designer->btnAddLangClick(nullptr);
  EXPECT_EQ(Languages(), std::vector<std::u16string>{u"de"});
  Designer->inputLang->SetText(u"fr");
  Designer->btnAddLangClick(nullptr);
  EXPECT_EQ(Languages(), (std::vector<std::u16string>{u"de", u"fr"}));
  EXPECT_EQ(Designer->langList->GetText(), u"fr");
  EXPECT_TRUE(Designer->layoutSelect->GetVisible());
  EXPECT_FALSE(Designer->layoutAdd->GetVisible());
  Translate(0, u"Ouvrir");
  EXPECT_EQ(Lang->GetLangStrings("fr")->GetValue(u"Open"), u"Ouvrir");
  // The new word goes only into the selected "fr" list; "de" stays empty.
  EXPECT_EQ(Lang->GetLangStrings("de")->GetCount(), 0);
}

TEST_F(LangDesignTest, ScanningAppendsOnlyNewTexts) {
  Open({u"Open"});
  // Two labels, one repeating a source already present and one new.
  for (const char16_t* Text : {u"Open", u"Print"}) {
    auto* Label = Add<TkoLabel>(10, 10, 80, 20);
    Label->SetAutoTranslate(true);
    Label->SetText(Text);
  }
  // Collecting appends "Print" only; the "Open" already present is not added twice.
  Designer->btnCollectClick(nullptr);
  EXPECT_EQ(Sources(*Lang), (std::vector<std::u16string>{u"Open", u"Print"}));
}

}  // namespace
}  // namespace ko::design_test
