// SPDX-License-Identifier: MIT
// The design-time registry and its property editors, driven through a fake editor host;
// designers a dialog action opens are answered by the modal hook instead of a window.
#include "design/registration.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "design/bitmap_editor.h"
#include "design/brush_design.h"
#include "design/lang_design.h"
#include "design/particle_design.h"
#include "design/path_data_design.h"
#include "platform/form.h"
#include "scene3d/core/values/qe_bitmap.h"
#include "scene3d/core/values/qe_bitmap_list.h"
#include "scene3d/core/values/qe_material.h"
#include "scene3d/core/values/qe_values.h"
#include "scene3d/host/qe_library_startup.h"
#include "scene3d/objects/particles/qe_dynamics.h"
#include "tests/support/fake_platform_services.h"
#include "vector/controls/layouts/tab_control.h"
#include "vector/controls/library_startup.h"
#include "vector/controls/lists/list_box.h"
#include "vector/controls/memo/memo.h"
#include "vector/controls/text/label.h"
#include "vector/core/base/unicode.h"
#include "vector/core/objects/class_registry.h"
#include "vector/core/objects/lang.h"
#include "vector/core/objects/wide_strings.h"
#include "vector/core/values/bitmap.h"
#include "vector/core/values/brush.h"
#include "vector/core/values/font.h"
#include "vector/core/values/gradient.h"

namespace ko::design {
namespace {

// Property editor host that serves fixed values, can be made to throw on read or write, and counts
// Modified calls, so tests see exactly what an editor reads, writes and reports.
class TFakeEditorHost : public ImuPropertyEditorHost {
 public:
  TkoPersistent* GetObjectValue() const override { return Value; }
  TkoPersistent* GetInstance() const override { return Instance; }
  // With FailReading set, throws instead of returning Text, so a test can check how an editor
  // handles a failing read.
  std::string GetStrValue() const override {
    if (FailReading) throw std::runtime_error("cannot read");
    return Text;
  }
  void SetStrValue(const std::string& NewText) override {
    // The message quotes the rejected text; on failure Text keeps its previous value.
    if (FailWriting) throw std::runtime_error("\"" + NewText + "\" is no colour");
    Text = NewText;
  }
  // Editors call Modified after a change they commit; tests use the count to tell an accepted edit
  // from a cancelled or failed one.
  void Modified() override { ++ModifiedCount; }

  // Object the edited property holds, for editors of object-valued properties such as gradients,
  // fonts and bitmaps.
  TkoPersistent* Value = nullptr;
  // Object that owns the property, for editors that need it, such as the emitter, the language and
  // the memo.
  TkoPersistent* Instance = nullptr;
  std::string Text;
  bool FailReading = false, FailWriting = false;
  int ModifiedCount = 0;
};

class DesignRegistryTest : public testing::Test {
 protected:
  // Both libraries are started before RegisterDesignTime, so the registry can find the classes
  // they register.
  DesignRegistryTest() {
    StartVectorLibrary();
    StartScene3DLibrary();
    RegisterDesignTime();
  }
  ~DesignRegistryTest() override {
    // Clearing the hook first keeps a lambda that captured a finished test's locals from being
    // called later; the libraries then stop in the reverse of their start order.
    TkoDesignForm::ModalHook() = nullptr;
    StopScene3DLibrary();
    StopVectorLibrary();  // the caret's animation clock and the default style a designer started
  }

  // The editor the registry gives the property of a class, made on Host.
  std::unique_ptr<TkoPropertyEditor> EditorFor(const char* ClassName, const char* Property) {
    const TkoClassInfo* Class = FindClass(ClassName);
    // An unknown class or property throws, so a misspelt name fails loudly instead of looking like
    // a missing editor.
    if (!Class) throw std::runtime_error(std::string("no class ") + ClassName);
    const TkoPropInfo* Info = Class->FindProperty(Property);
    if (!Info) throw std::runtime_error(std::string("no property ") + Property);
    const TkoPropertyEditorEntry* Entry = DesignRegistry().FindPropertyEditor(*Class, *Info);
    // Null when the registry has no editor for that property; otherwise the editor is made on the
    // fake host.
    return Entry ? Entry->Create(Host) : nullptr;
  }
  // Returns the registered editor's name, "" when none is registered, and "no such property" when
  // the class or property is unknown, so the table test can tell the three apart.
  static std::string EditorName(const char* ClassName, const char* Property) {
    const TkoClassInfo* Class = FindClass(ClassName);
    const TkoPropInfo* Info = Class ? Class->FindProperty(Property) : nullptr;
    if (!Info) return "no such property";
    const TkoPropertyEditorEntry* Entry = DesignRegistry().FindPropertyEditor(*Class, *Info);
    return Entry ? Entry->EditorName : "";
  }

  // Fake platform services; tests set clipboard, open-file and font dialog answers here and read
  // the messages shown.
  TkoFakePlatformServices Services;
  TFakeEditorHost Host;
};

TEST_F(DesignRegistryTest, ThePaletteAndTheStreamOnlyClassesAreRegisteredOnceInOrder) {
  const std::vector<TkoPaletteEntry>& Classes = DesignRegistry().GetClasses();
  // Classes is a reference taken before this call, so the size check below sees anything a second
  // registration would have appended.
  RegisterDesignTime();  // a second call adds nothing
  // The sum of three groups: seven from index 0 through TqeParticleDialog, 38 from TqeCamera at
  // index 7 whose page is empty, and 146 from TkoColorAnimation at index 45 through TkoNavButton.
  ASSERT_EQ(Classes.size(), 7u + 38u + 146u);
  EXPECT_EQ(Classes[0].ClassName, "TqeScene");
  EXPECT_EQ(Classes[0].Page, "Quenzel");
  EXPECT_EQ(Classes[6].ClassName, "TqeParticleDialog");
  EXPECT_EQ(Classes[7].ClassName, "TqeCamera");
  EXPECT_EQ(Classes[7].Page, "");
  EXPECT_EQ(Classes[7 + 38].ClassName, "TkoColorAnimation");
  EXPECT_EQ(Classes.back().ClassName, "TkoNavButton");
  std::vector<std::string> Unknown;
  // An entry whose Class is null names a class no library registered.
  for (const TkoPaletteEntry& Entry : Classes)
    if (!Entry.Class) Unknown.push_back(Entry.ClassName);
  // Every class named is one the libraries register.
  EXPECT_TRUE(Unknown.empty()) << Unknown.front();
}

// The expected editor follows the property's type (brush, colour, font, bitmap) or the class that
// declares it (Trigger on TkoAnimation and TkoEffect); "" means none is registered.
TEST_F(DesignRegistryTest, EachPropertyFindsTheEditorOfItsTypeClassAndName) {
  struct TCase {
    const char *Class, *Property, *Editor;
  };
  for (const TCase& Case : std::vector<TCase>{
           {"TkoRectangle", "Fill", "TkoBrushProperty"},
           {"TkoRectangle", "Stroke", "TkoBrushProperty"},
           {"TkoBrush", "Color", "TqeColorProperty"},
           {"TkoBrush", "Gradient", "TkoGradientProperty"},
           {"TkoColorAnimation", "StartValue", "TqeColorProperty"},
           {"TkoColorAnimation", "Trigger", "TkoTriggerProperty"},  // on TkoAnimation
           {"TkoFloatAnimation", "Trigger", "TkoTriggerProperty"},
           {"TkoGlowEffect", "Trigger", "TkoTriggerProperty"},  // on TkoEffect
           {"TkoGlowEffect", "GlowColor", "TqeColorProperty"},
           {"TkoText", "Font", "TkoFontProperty"},
           {"TkoPath", "Data", "TkoPathDataProperty"},
           {"TkoMemo", "Lines", "TkoWideStringsProperty"},
           {"TkoImage", "Bitmap", "TkoBitmapProperty"},
           {"TkoRectangle", "Name", ""},  // a text no editor is registered for
           {"TkoResources", "Resource", "TkoResourceProperty"},
           {"TkoLang", "Lang", "TkoLangProperty"},
           {"TqeMaterial", "Bitmap", "TqeBitmapNameProperty"},
           {"TqeMaterial", "Diffuse", "TqeColorProperty"},
           {"TqeScene", "FillColor", "TqeColorProperty"},
           {"TqeFloatAnimation", "Trigger", "TkoTriggerProperty"},
           {"TqeColorAnimation", "StopValue", "TqeColorProperty"},
           {"TqeText3D", "Font", "TqeFontProperty"},
           {"TqeCube", "Material", "TqeMaterialProperty"},
           {"TqeParticleEmitter", "Editor", "TqeParticleProperty"},
           {"TqeParticleEmitter", "ColorBegin", "TqeColorProperty"},
       }) {
    // Labels any failure with Class.Property.
    SCOPED_TRACE(std::string(Case.Class) + "." + Case.Property);
    EXPECT_EQ(EditorName(Case.Class, Case.Property), Case.Editor);
  }
}

// Trigger values are a fixed list of ten "State=value" strings, from IsMouseOver=true to
// IsOpen=false, with IsVisible=false at index 5.
TEST_F(DesignRegistryTest, ATriggerOffersExactlyTheTenStatesInOrder) {
  const auto Editor = EditorFor("TkoColorAnimation", "Trigger");
  ASSERT_NE(Editor, nullptr);
  EXPECT_TRUE(Editor->GetAttributes().Contains(TkoPropertyAttribute::paValueList));
  const std::vector<std::string> Values = Editor->GetValues();
  ASSERT_EQ(Values.size(), 10u);
  EXPECT_EQ(Values.front(), "IsMouseOver=true");
  EXPECT_EQ(Values[5], "IsVisible=false");
  EXPECT_EQ(Values.back(), "IsOpen=false");
}

// Object-valued properties show their type in parentheses and are read-only; the colour shows
// Host.Text and stays editable; every one of these opens a dialog.
TEST_F(DesignRegistryTest, ObjectEditorsShowTheirTypeAndTextEditorsTheirText) {
  Host.Text = "#FF102030";
  struct TCase {
    const char *Class, *Property, *Shown;
    bool ReadOnly;
  };
  for (const TCase& Case : std::vector<TCase>{{"TkoRectangle", "Fill", "(Brush)", true},
                                              {"TkoText", "Font", "(Font)", true},
                                              {"TkoPath", "Data", "(PathData)", true},
                                              {"TkoMemo", "Lines", "(WideStrings)", true},
                                              {"TkoImage", "Bitmap", "(Bitmap)", true},
                                              {"TkoBrush", "Gradient", "(Gradient)", true},
                                              {"TkoBrush", "Color", "#FF102030", false}}) {
    SCOPED_TRACE(Case.Shown);
    const auto Editor = EditorFor(Case.Class, Case.Property);
    ASSERT_NE(Editor, nullptr);
    EXPECT_EQ(Editor->GetValue(), Case.Shown);
    EXPECT_EQ(Editor->GetAttributes().Contains(TkoPropertyAttribute::paReadOnly), Case.ReadOnly);
    EXPECT_TRUE(Editor->GetAttributes().Contains(TkoPropertyAttribute::paDialog));
  }
}

TEST_F(DesignRegistryTest, ATextEditorShowsWhatFailsAndGoesOnAndReportsWhatItSets) {
  const auto Editor = EditorFor("TkoBrush", "Color");
  Host.Text = "#FF000000";
  // A good write stores the text and calls Modified once.
  Editor->SetValue("#FFFFFFFF");
  EXPECT_EQ(Host.Text, "#FFFFFFFF");
  EXPECT_EQ(Host.ModifiedCount, 1);
  // The failing write's message goes to Services.Messages, Host.Text keeps "#FFFFFFFF", and
  // Modified is not called again.
  Host.FailWriting = true;
  Editor->SetValue("no colour");
  Host.FailReading = true;
  // A failing read gives "" instead of throwing, and its message follows the write's in
  // Services.Messages.
  EXPECT_EQ(Editor->GetValue(), "");
  EXPECT_EQ(Host.Text, "#FFFFFFFF");
  EXPECT_EQ(Host.ModifiedCount, 1);
  EXPECT_EQ(Services.Messages, (std::vector<std::u16string>{u"\"no colour\" is no colour", u"cannot read"}));
}

// The colour editor opens the brush designer with only the solid tab and no brush list; Cancel
// leaves the text and count alone, Ok writes the designer's colour back and counts one change.
TEST_F(DesignRegistryTest, AColourIsEditedOnTheSolidTabAloneAndCancelKeepsTheText) {
  const auto Editor = EditorFor("TkoBrush", "Color");
  Host.Text = "#FF336699";
  std::vector<std::string> Shown;
  int Answer = mrCancel;
  // The modal hook answers instead of a window; it records the colour the designer starts with,
  // changes it, and returns Answer.
  TkoDesignForm::ModalHook() = [&](TkoDesignForm& Form) {
    auto& Design = dynamic_cast<TkoBrushDesign&>(Form);
    Shown.push_back(Design.GetBrush()->GetColor());
    EXPECT_TRUE(Design.tabSolid->GetVisible());
    for (auto* Other : {Design.tabNone, Design.tabGradient, Design.tabBitmap, Design.tabRes})
      EXPECT_FALSE(Other->GetVisible());
    EXPECT_FALSE(Design.brushList->GetVisible());
    Design.GetBrush()->SetColor("#FFABCDEF");
    return Answer;
  };
  Editor->Edit();
  EXPECT_EQ(Host.Text, "#FF336699");
  EXPECT_EQ(Host.ModifiedCount, 0);
  Answer = mrOk;
  Editor->Edit();
  EXPECT_EQ(Host.Text, "#FFABCDEF");
  EXPECT_EQ(Host.ModifiedCount, 1);
  // Both edits started from "#FF336699", since the cancelled change was not written to the host.
  EXPECT_EQ(Shown, (std::vector<std::string>{"#FF336699", "#FF336699"}));
}

TEST_F(DesignRegistryTest, AGradientIsEditedOnACopyTakenBackOnlyOnOk) {
  // A gradient brush whose gradient the editor receives as Host.Value.
  TkoBrush Brush(TkoBrushStyle::muBrushGradient, 0xFF000000u);
  TkoGradient& Gradient = *Brush.GetGradient();
  Host.Value = &Gradient;
  const auto Editor = EditorFor("TkoBrush", "Gradient");
  const int Stops = Gradient.GetPoints()->Count();
  int Answer = mrCancel;
  TkoDesignForm::ModalHook() = [&](TkoDesignForm& Form) {
    auto& Design = dynamic_cast<TkoBrushDesign&>(Form);
    EXPECT_TRUE(Design.tabGradient->GetVisible());
    EXPECT_FALSE(Design.tabSolid->GetVisible());
    EXPECT_EQ(Design.GetBrush()->GetStyle(), TkoBrushStyle::muBrushGradient);
    // Adds a stop to the designer's brush, so the stop count on the original tells whether the
    // edit was taken back.
    Design.GetBrush()->GetGradient()->GetPoints()->Add();
    return Answer;
  };
  Editor->Edit();
  // After Cancel the original keeps its stop count; after Ok it has one more and Modified was
  // called once.
  EXPECT_EQ(Gradient.GetPoints()->Count(), Stops);
  Answer = mrOk;
  Editor->Edit();
  EXPECT_EQ(Gradient.GetPoints()->Count(), Stops + 1);
  EXPECT_EQ(Host.ModifiedCount, 1);
}

TEST_F(DesignRegistryTest, ListsAreEditedOneItemPerLineAndAMemoKeepsItsWrapping) {
  TkoWideStringList Strings;
  Strings.SetTextStr(u"first\nsecond");
  Host.Value = &Strings;
  TkoOwned<TkoMemo> Memo(new TkoMemo(nullptr));
  // Word wrap on the memo itself checks that editing the lines leaves it alone.
  Memo->SetWordWrap(true);
  Host.Instance = Memo.get();
  const auto Editor = EditorFor("TkoMemo", "Lines");
  // Lines reuse the path data designer with its preview hidden, a "Type items:" label and word
  // wrap off, so a long line stays one item.
  TkoDesignForm::ModalHook() = [&](TkoDesignForm& Form) {
    auto& Designer = dynamic_cast<TkoPathDataDesigner&>(Form);
    EXPECT_FALSE(Designer.previewLayout->GetVisible());
    EXPECT_EQ(dynamic_cast<TkoLabel*>(Designer.FindComponent("labelMemo"))->GetText(), u"Type items:");
    EXPECT_FALSE(Designer.PathData->GetWordWrap());
    EXPECT_EQ(Designer.PathData->GetText(), u"first\nsecond");
    Designer.PathData->SetText(u"a rather long first item that a wrapping memo would break\nb\nc");
    return mrOk;
  };
  // On Ok the text is split at line breaks: three items, the long one intact, and the memo's own
  // wrap still on.
  Editor->Edit();
  EXPECT_EQ(Strings.GetCount(), 3);
  EXPECT_EQ(Strings.Get(0), u"a rather long first item that a wrapping memo would break");
  EXPECT_EQ(Strings.Get(2), u"c");
  EXPECT_TRUE(Memo->GetWordWrap());
  EXPECT_EQ(Host.ModifiedCount, 1);
}

TEST_F(DesignRegistryTest, AFontTakesTheFontDialogsFamilyAndSizeOnlyWhenAccepted) {
  TkoFont Font;
  Font.SetFamily("Sans");
  Font.SetSize(11);
  Host.Value = &Font;
  const auto Editor = EditorFor("TkoText", "Font");
  // The fake font dialog does not accept this first Edit, so Font keeps Sans.
  Editor->Edit();  // cancelled
  EXPECT_EQ(Font.GetFamily(), "Sans");
  // The fake dialog now returns Serif at 14, which Edit copies into Font and reports with one
  // Modified.
  Services.FontFamily = "Serif";
  Services.FontSize = 14;
  Editor->Edit();
  EXPECT_EQ(Font.GetFamily(), "Serif");
  EXPECT_EQ(Font.GetSize(), 14);
  EXPECT_EQ(Host.ModifiedCount, 1);
  // Each Edit offered the dialog the font's current family and size; the first time that was Sans
  // at 11.
  ASSERT_EQ(Services.FontsOffered.size(), 2u);
  EXPECT_EQ(Services.FontsOffered[0], (std::pair<std::string, float>{"Sans", 11}));
}

// The TqeImage bitmap editor opens on an empty picture whatever the bitmap's size; Button1Click
// loads the 5x4 file offered by the fake open dialog, which replaces the 3x2 bitmap only on Ok.
TEST_F(DesignRegistryTest, A3DBitmapIsEditedFromAnEmptyPictureAndCancelLeavesItAlone) {
  TqeBitmap Bitmap;
  Bitmap.SetSize(3, 2);
  Host.Value = &Bitmap;
  const auto Editor = EditorFor("TqeImage", "Bitmap");
  ASSERT_NE(Editor, nullptr);
  const std::string File = (std::filesystem::path(testing::TempDir()) / "brick.png").string();
  ASSERT_TRUE(TkoBitmap(5, 4).SaveToFile(File));
  int Answer = mrCancel;
  TkoDesignForm::ModalHook() = [&](TkoDesignForm& Form) {
    auto& Designer = dynamic_cast<TkoBitmapEditor&>(Form);
    // At most one pixel wide, so the 3x2 bitmap is not what the editor starts from.
    EXPECT_LE(Designer.GetPicture().GetWidth(), 1);
    Services.OpenFiles = {File};
    Designer.Button1Click(nullptr);
    return Answer;
  };
  Editor->Edit();
  EXPECT_EQ(Bitmap.GetWidth(), 3);
  Answer = mrOk;
  Editor->Edit();
  EXPECT_EQ(Bitmap.GetWidth(), 5);
  EXPECT_EQ(Bitmap.GetHeight(), 4);
}

// The material's bitmap names include the list's named entries; loading a file into a nameless
// list bitmap names it after the file, while a named one keeps its name.
TEST_F(DesignRegistryTest, BitmapNamesAreOfferedAndALoadedFileNamesANamelessListBitmap) {
  const TkoOwned<TqeBitmapList> List(new TqeBitmapList(nullptr));
  auto* Named = static_cast<TqeBitmapStream*>(List->GetBitmaps()->Add());
  Named->SetName("brick");
  auto* Nameless = static_cast<TqeBitmapStream*>(List->GetBitmaps()->Add());
  const auto Names = EditorFor("TqeMaterial", "Bitmap");
  const std::vector<std::string> Values = Names->GetValues();
  EXPECT_NE(std::find(Values.begin(), Values.end(), "brick"), Values.end());

  // The editor edits Nameless's bitmap, with Nameless as the instance that owns it.
  Host.Value = Nameless->GetBitmap();
  Host.Instance = Nameless;
  const std::string File = (std::filesystem::path(testing::TempDir()) / "stone.png").string();
  ASSERT_TRUE(TkoBitmap(2, 2).SaveToFile(File));
  TkoDesignForm::ModalHook() = [&](TkoDesignForm& Form) {
    Services.OpenFiles = {File};
    dynamic_cast<TkoBitmapEditor&>(Form).Button1Click(nullptr);
    return mrOk;
  };
  EditorFor("TqeImage", "Bitmap")->Edit();
  // The name comes from the loaded file name, extension included.
  EXPECT_EQ(Nameless->GetName(), "stone.png");
  EXPECT_EQ(Named->GetName(), "brick");
}

// The emitter editor opens a designer on the emitter's values; the hook's spread of 90 reaches
// Emitter only on Ok, with one Modified.
TEST_F(DesignRegistryTest, AnEmitterTakesTheParticleDialogsEditsOnlyOnOk) {
  const TkoOwned<TqeParticleEmitter> Emitter(new TqeParticleEmitter(nullptr));
  Emitter->SetSpreadAngle(30);
  Host.Instance = Emitter.get();
  const auto Editor = EditorFor("TqeParticleEmitter", "Editor");
  int Answer = mrCancel;
  TkoDesignForm::ModalHook() = [&](TkoDesignForm& Form) {
    auto& Designer = dynamic_cast<TfrmParticleDesign&>(Form);
    EXPECT_EQ(Designer.Emitter->GetSpreadAngle(), 30);
    Designer.Emitter->SetSpreadAngle(90);
    return Answer;
  };
  Editor->Edit();
  EXPECT_EQ(Emitter->GetSpreadAngle(), 30);
  Answer = mrOk;
  Editor->Edit();
  EXPECT_EQ(Emitter->GetSpreadAngle(), 90);
  EXPECT_EQ(Host.ModifiedCount, 1);
}

// The language designer is shown once per Edit; only Ok counts as a change, even though the hook
// edits nothing.
TEST_F(DesignRegistryTest, ALanguageIsChosenInTheLanguageDesignerAndOkIsAChange) {
  const TkoOwned<TkoLang> Lang(new TkoLang(nullptr));
  Host.Instance = Lang.get();
  const auto Editor = EditorFor("TkoLang", "Lang");
  int Answer = mrCancel;
  int Shown = 0;
  TkoDesignForm::ModalHook() = [&](TkoDesignForm& Form) {
    EXPECT_NE(dynamic_cast<TkoLangDesigner*>(&Form), nullptr);
    ++Shown;
    return Answer;
  };
  Editor->Edit();
  EXPECT_EQ(Host.ModifiedCount, 0);
  Answer = mrOk;
  Editor->Edit();
  EXPECT_EQ(Shown, 2);
  EXPECT_EQ(Host.ModifiedCount, 1);
}

}  // namespace
}  // namespace ko::design
