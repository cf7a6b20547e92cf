// SPDX-License-Identifier: MIT
// The library-wide translation with the texts of a host: installed, switched and
// removed through TkoLang, the source texts kept (in streams too), texts collected for
// the language designer, and the lookup rules of TranslateText.
#include "vector/core/objects/translation.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "tests/support/fake_scene.h"
#include "tests/support/recording_canvas.h"
#include "vector/core/base/unicode.h"
#include "vector/core/objects/core_registration.h"
#include "vector/core/objects/lang.h"
#include "vector/core/objects/wide_strings.h"
#include "vector/host/shapes/shape_registration.h"
#include "vector/host/shapes/text_shape.h"

namespace ko::lang_test {
namespace {

// A host with a root holding two translated texts ("Open", "Save") and one that is not
// ("Plain"), painting on a recording canvas.
class TranslationTest : public testing::Test {
 protected:
  TranslationTest() : Canvas(200, 100) {
    RegisterVectorCoreClasses();
    RegisterShapeClasses();
    Host->Canvas = &Canvas;
    Root = new TkoVisualObject(nullptr);
    Root->SetSizeNoUpdate(200, 100);
    Host->AddObject(Root);
    Open = AddText(u"Open", true);
    Save = AddText(u"Save", true);
    Plain = AddText(u"Open", false);
    Lang->LoadFromBytes(TwoLanguages());
  }
  ~TranslationTest() override {
    ClearTranslation();
    EndStringCollection();
  }

  static std::string TwoLanguages() {
    TkoLang Source(nullptr);
    Source.AddLang("de");
    Source.GetLangStrings("de")->SetTextStr(u"Open=Öffnen\r\nSave=Speichern\r\n");
    Source.AddLang("fr");
    Source.GetLangStrings("fr")->SetTextStr(u"Open=Ouvrir\r\n");
    return Source.SaveToBytes();
  }

  TkoText* AddText(const std::u16string& Text, bool AutoTranslate) {
    auto* T = new TkoText(nullptr);
    T->SetSizeNoUpdate(100, 20);
    T->SetAutoTranslate(AutoTranslate);
    T->SetText(Text);
    T->SetParent(Root);
    return T;
  }

  // The text Object draws.
  std::string Painted(TkoText& Object) {
    Canvas.Calls.clear();
    Object.Paint();
    for (const TkoRecordedCall& Call : Canvas.Calls)
      if (Call.Name == "FillText") return Call.Args;
    return "(nothing)";
  }

  TkoRecordingCanvas Canvas;
  TkoOwned<TkoFakeScene> Host{new TkoFakeScene(nullptr)};
  TkoOwned<TkoLang> Lang{new TkoLang(nullptr)};
  TkoVisualObject* Root = nullptr;
  TkoText* Open = nullptr;
  TkoText* Save = nullptr;
  TkoText* Plain = nullptr;
};

bool Shows(const std::string& PaintedArgs, const std::string& Text) {
  return PaintedArgs.find("\"" + Text + "\"") != std::string::npos;
}

TEST_F(TranslationTest, InstalledSwitchedAndRemovedTheShownTextsChangeAndTheSourcesStay) {
  EXPECT_TRUE(Shows(Painted(*Open), "Open"));

  Host->UpdateRects.clear();
  Lang->SetLang("de");
  EXPECT_FALSE(Host->UpdateRects.empty());  // the host was refreshed and repaints
  EXPECT_TRUE(Shows(Painted(*Open), "Öffnen"));
  EXPECT_TRUE(Shows(Painted(*Save), "Speichern"));
  EXPECT_TRUE(Shows(Painted(*Plain), "Open"));  // not translated
  EXPECT_EQ(Open->GetText(), u"Open");

  // The second switch finds the source texts: "Save" has no French entry.
  Lang->SetLang("fr");
  EXPECT_TRUE(Shows(Painted(*Open), "Ouvrir"));
  EXPECT_TRUE(Shows(Painted(*Save), "Save"));
  EXPECT_EQ(Open->GetText(), u"Open");

  // A saved tree holds the source texts.
  std::ostringstream Saved;
  Root->SaveToStream(Saved);
  EXPECT_NE(Saved.str().find("'Open'"), std::string::npos) << Saved.str();
  EXPECT_EQ(Saved.str().find("Ouvrir"), std::string::npos);
  EXPECT_EQ(std::get<std::u16string>(Open->GetData()), u"Open");

  Lang->SetLang("en");
  EXPECT_EQ(InstalledTranslation(), nullptr);
  EXPECT_TRUE(Shows(Painted(*Open), "Open"));
  EXPECT_TRUE(Shows(Painted(*Save), "Save"));
}

TEST_F(TranslationTest, ACodeMissingFromTheTableInstallsAndRemovesNothing) {
  Lang->SetLang("de");
  Lang->SetLang("it");
  EXPECT_EQ(Lang->GetLang(), "it");
  EXPECT_TRUE(Shows(Painted(*Open), "Öffnen"));
}

TEST_F(TranslationTest, ADesigningHostShowsTheSourceText) {
  Lang->SetLang("de");
  Host->Designing = true;
  EXPECT_TRUE(Shows(Painted(*Open), "Open"));
  Host->Designing = false;
  EXPECT_TRUE(Shows(Painted(*Open), "Öffnen"));
}

TEST_F(TranslationTest, AnAutoSizedTextFitsItsTranslation) {
  Open->SetWordWrap(false);
  Open->SetAutoSize(true);
  const float Before = Open->GetWidth();
  Lang->SetLang("de");
  EXPECT_GT(Open->GetWidth(), Before);  // "Öffnen" is longer than "Open"
  Lang->SetLang("en");
  EXPECT_EQ(Open->GetWidth(), Before);
}

TEST_F(TranslationTest, CollectingGathersTheTranslatedTextsOfEveryHostEvenWhileDesigning) {
  Lang->SetLang("de");
  Host->Designing = true;
  BeginStringCollection();
  EXPECT_EQ(InstalledTranslation(), nullptr);  // collecting starts untranslated
  RefreshSceneTexts();
  ASSERT_NE(CollectedStrings(), nullptr);
  EXPECT_EQ(CollectedStrings()->GetTextStr(), u"Open\r\nSave\r\n");
  BeginStringCollection();  // the collection goes on
  EXPECT_EQ(CollectedStrings()->GetCount(), 2);
  EndStringCollection();
  EXPECT_EQ(CollectedStrings(), nullptr);
}

// Records what TranslateText answers while the hosts refresh.
class TProbe : public TkoVisualObject {
 public:
  explicit TProbe(TkoComponent* Owner) : TkoVisualObject(Owner) {}
  void UpdateStyle() override { Seen.push_back(TranslateText(u"Öffnen")); }
  std::vector<std::u16string> Seen;
};

TEST_F(TranslationTest, TranslateTextRules) {
  EXPECT_EQ(TranslateText(u""), u"");
  EXPECT_EQ(TranslateText(u"Open"), u"Open");  // nothing installed
  Lang->SetLang("de");
  EXPECT_EQ(TranslateText(u"Open"), u"Öffnen");
  EXPECT_EQ(TranslateText(u"Close"), u"Close");  // no entry
  EXPECT_EQ(TranslateText(u""), u"");

  // While the translation is removed, a translated text turns back into its source.
  auto* Probe = new TProbe(nullptr);
  Probe->SetParent(Root);
  ClearTranslation();
  EXPECT_EQ(Probe->Seen, std::vector<std::u16string>{u"Open"});
  EXPECT_EQ(TranslateText(u"Öffnen"), u"Öffnen");
}

TEST_F(TranslationTest, LoadTranslationCopiesTheListAndTakesTheInstalledOneAgain) {
  TkoWideStringList List;
  List.Add(u"Open=Auf");
  LoadTranslation(&List);
  List.Clear();
  EXPECT_TRUE(Shows(Painted(*Open), "Auf"));
  LoadTranslation(InstalledTranslation());
  EXPECT_TRUE(Shows(Painted(*Open), "Auf"));
  LoadTranslation(nullptr);
  EXPECT_TRUE(Shows(Painted(*Open), "Auf"));
}

}  // namespace
}  // namespace ko::lang_test
