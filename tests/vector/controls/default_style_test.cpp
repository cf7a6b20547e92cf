// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "tests/vector/controls/styles_test_support.h"
#include "tests/support/class_round_trip.h"
#include "vector/controls/controls_registration.h"
#include "vector/controls/layouts/layout.h"
#include "vector/core/base/unicode.h"
#include "vector/core/objects/class_registry.h"
#include "vector/core/objects/library_context.h"
#include "vector/core/objects/object_stream.h"
#include "vector/core/streams/stream_binary.h"
#include "vector/host/effects/effects.h"

namespace ko::styles_test {
namespace {

using EmbeddedDefaultStyle = StylesTest;

// Every record of the tree names a registered class, and every property a published or
// streamed property of that class: the object reader refuses anything else here.
void ExpectOnlyKnownNames(const TkoStreamComponent& Record, const std::string& Path) {
  // FindClass looks the name up in the class registry; a failed ASSERT here returns from this call
  // only, so that record's children go unchecked while the caller's loop goes on with its
  // siblings.
  const TkoClassInfo* Class = FindClass(Record.ClassName);
  ASSERT_NE(Class, nullptr) << Path << ": class " << Record.ClassName << " is not registered";
  EXPECT_TRUE(Class->Create) << Path << ": class " << Record.ClassName << " cannot be created";
  // Paths join class names with "/", e.g. "TkoBackground/TkoControl", so a failure points to where
  // in the tree the record stands.
  for (const TkoStreamComponent& Child : Record.Children) ExpectOnlyKnownNames(Child, Path + "/" + Child.ClassName);
}

TEST_F(EmbeddedDefaultStyle, NamesOnlyRegisteredClassesAndPublishedProperties) {
  // An empty view means no resource of that name is embedded, and nothing below would mean
  // anything.
  const std::string_view Data = FindEmbeddedResource("DefaultKoStyle");
  ASSERT_FALSE(Data.empty());
  // Parses the bytes into a tree of plain records without creating any objects, so the registry
  // check above runs before any class is built.
  const TkoStreamComponent Root = ReadBinaryComponentStream(Data);
  EXPECT_EQ(Root.ClassName, "TkoBackground");
  EXPECT_EQ(Root.Name, "");
  ExpectOnlyKnownNames(Root, Root.ClassName);

  // Read strictly: a property or value no class takes fails the read.
  std::vector<std::string> Errors;
  // The strict read builds a real background from the record tree; every message is collected so a
  // failure prints all of them at once.
  TkoOwned<TkoBackground> Style(new TkoBackground(nullptr));
  TkoObjectReader({.OnError = [&](const std::string& Message) {
    Errors.push_back(Message);
    return true;
  }}).ReadRoot(*Style, Root);
  EXPECT_TRUE(Errors.empty()) << testing::PrintToString(Errors);
}

TEST_F(EmbeddedDefaultStyle, IsLoadedByTheFirstLookupAsABackgroundOfNamedStyles) {
  // No default style exists before the first load, so the call below is the one that reads the
  // resource.
  EXPECT_EQ(DefaultStyle(), nullptr);
  TkoObject* Root = LoadDefaultStyle();
  ASSERT_NE(Root, nullptr);
  // A second call hands back the same root rather than reading the resource again.
  EXPECT_EQ(LoadDefaultStyle(), Root);  // read once
  auto* Background = dynamic_cast<TkoBackground*>(Root);
  ASSERT_NE(Background, nullptr);
  EXPECT_EQ(Background->GetFill()->GetStyle(), TkoBrushStyle::muBrushSolid);
  EXPECT_EQ(Background->GetFill()->GetSolidColor(), 0xFF2B2B2Bu);
  std::set<std::string, TkoTextLess> Names;
  for (int I = 0; I < Root->GetChildrenCount(); ++I) {
    TkoObject* Style = Root->GetChild(I);
    EXPECT_FALSE(Style->GetResourceName().empty()) << "style " << I << " has no name";
    // insert reports false for a name the set already holds, which is how a duplicate style name
    // is caught.
    EXPECT_TRUE(Names.insert(Style->GetResourceName()).second) << Style->GetResourceName() << " twice";
    // Styles are found by resource name, so each must leave the component Name empty.
    EXPECT_EQ(Style->GetName(), "");
    if (TkoVisualObject* Visual = Style->AsVisualObject()) {
      EXPECT_TRUE(Visual->GetDesignHide()) << Style->GetResourceName();
      // The sheet is where a style designer shows every style.
      const TkoRect Bounds = Visual->GetParentedRect();
      // Each visible style must lie fully inside the background's own width and height, the sheet
      // being the root itself.
      EXPECT_TRUE(Bounds.Left >= 0 && Bounds.Top >= 0 && Bounds.Right <= Background->GetWidth() &&
                  Bounds.Bottom <= Background->GetHeight())
          << Style->GetResourceName() << " lies outside the sheet";
    }
  }
  for (const char* Name : {"backgroundstyle", "panelstyle", "buttonstyle", "labelstyle", "checkboxstyle",
                           "radiobuttonstyle", "hudbuttonstyle", "CloseButtonStyle", "grad"})
    EXPECT_EQ(Names.count(Name), 1u) << Name;
}

TEST_F(EmbeddedDefaultStyle, TheButtonStyleAnimatesItsBackgroundOnTheFourPressStates) {
  TkoObject* Button = LoadDefaultStyle()->FindResource("buttonstyle");
  ASSERT_NE(Button, nullptr);
  TkoObject* Background = Button->FindResource("background");
  ASSERT_NE(Background, nullptr);
  std::set<std::string> Triggers;
  // Trigger is read through the class's property table rather than a typed getter, so only the
  // class name decides which children count; std::get requires the value to hold a string.
  for (int I = 0; I < Background->GetChildrenCount(); ++I) {
    const TkoClassInfo& Class = Background->GetChild(I)->GetClassInfo();
    if (Class.Name != "TkoColorAnimation") continue;
    const TkoPropInfo* Trigger = Class.FindProperty("Trigger");
    Triggers.insert(std::get<std::string>(Trigger->Get(*Background->GetChild(I))));
  }
  // The four triggers are every mix of IsMouseOver and IsPressed; a set makes order irrelevant and
  // folds duplicates.
  EXPECT_EQ(Triggers, (std::set<std::string>{"IsMouseOver=true;IsPressed=false", "IsMouseOver=false;IsPressed=false",
                                             "IsMouseOver=false;IsPressed=true", "IsMouseOver=true;IsPressed=true"}));
  EXPECT_NE(Button->FindResource("text"), nullptr);
}

TEST_F(EmbeddedDefaultStyle, WithoutTheResourceNoDefaultStyleIsLoaded) {
  // The hook answers every resource name with an empty view, as if nothing were embedded.
  LibraryContext().Hooks.FindResourceData = [](std::string_view) { return std::string_view(); };
  EXPECT_EQ(LoadDefaultStyle(), nullptr);
  // Damaged resource bytes load nothing either.
  LibraryContext().Hooks.FindResourceData = [](std::string_view) { return std::string_view("TPF0\x05Tko", 8); };
  EXPECT_EQ(LoadDefaultStyle(), nullptr);
  EXPECT_EQ(FindEmbeddedResource("nosuchresource"), std::string_view());
}

// Every colour text of the tree ("#AARRGGBB") with where it stands.
void CollectColours(const TkoStreamComponent& Record, const std::string& Path,
                    std::vector<std::pair<std::string, std::string>>& Out) {
  // Only string values of exactly nine characters starting with '#' count as colours, matching the
  // "#AARRGGBB" form.
  for (const TkoStreamProperty& P : Record.Properties)
    if (P.Value.IsString())
      if (const std::string Text = WideToUtf8(P.Value.Text()); Text.size() == 9 && Text[0] == '#')
        Out.emplace_back(Path + "." + P.Name, Text);
  for (const TkoStreamComponent& Child : Record.Children) CollectColours(Child, Path + "/" + Child.ClassName, Out);
}

TEST_F(EmbeddedDefaultStyle, HasOneAccentColourAndFocusRingsShowIt) {
  const TkoStreamComponent Root = ReadBinaryComponentStream(FindEmbeddedResource("DefaultKoStyle"));
  std::vector<std::pair<std::string, std::string>> Colours;
  CollectColours(Root, Root.ClassName, Colours);
  ASSERT_FALSE(Colours.empty());
  int Accents = 0;
  for (const auto& [Where, Text] : Colours) {
    const TkoColor C = TextToColor(Text);
    // Alpha is ignored here: for the accent 0xF2A03D, R is 242, G is 160 and B is 61.
    const int R = (C >> 16) & 0xFF, G = (C >> 8) & 0xFF, B = C & 0xFF;
    // Greys, whites and blacks are neutral, and a close button warns in red when hovered;
    // anything else with a hue is the accent.
    if (std::max({R, G, B}) - std::min({R, G, B}) <= 24 || C == 0xFFD9534Fu) continue;
    // Masking off the alpha lets the accent appear at any transparency and still pass.
    EXPECT_EQ(C & 0x00FFFFFF, 0x00F2A03Du) << Where << " = " << Text;
    ++Accents;
  }
  EXPECT_GT(Accents, 0);
  // Every focus glow, HUD ones included, is drawn in the accent at full strength.
  LoadDefaultStyle();
  int Rings = 0;
  std::function<void(TkoObject&)> Visit = [&](TkoObject& O) {
    // Only glows whose trigger is exactly "IsFocused=true" are focus rings; other glows are
    // skipped.
    if (auto* Glow = dynamic_cast<TkoGlowEffect*>(&O); Glow && Glow->GetTrigger() == "IsFocused=true") {
      // The glow colour is compared as text and includes the alpha, so a ring drawn at partial
      // strength fails.
      EXPECT_EQ(Glow->GetGlowColor(), "#FFF2A03D") << O.GetParent()->GetResourceName();
      ++Rings;
    }
    for (int I = 0; I < O.GetChildrenCount(); ++I) Visit(*O.GetChild(I));
  };
  Visit(*DefaultStyle());
  EXPECT_GT(Rings, 0);
}

TEST_F(EmbeddedDefaultStyle, HoldsTheStylesTheControlsLookUpWithTheirParts) {
  struct Case {
    const char* Style;
    std::vector<const char*> Parts;
  };
  const Case Cases[] = {
      {"numberboxstyle", {"background", "content", "foreground", "selection"}},
      {"hudscrollbarleftbutton", {"background"}},
      {"hudscrollbarrightbutton", {"background"}},
      {"hudscrollbartopbutton", {"background"}},
      {"hudscrollbarbottombutton", {"background"}},
      {"hudlistboxitemstyle", {"text", "check"}},
      {"hudcombolistboxselectionstyle", {}},
      {"smalllistboxstyle", {"background", "content", "selection", "vscrollbar", "hscrollbar"}},
      {"windowstyle", {"back", "caption", "text", "close", "sizegrip"}},
  };
  TkoObject* Root = LoadDefaultStyle();
  ASSERT_NE(Root, nullptr);
  // Each listed style must sit directly under the root, and each of its parts must be found within
  // that style.
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Style);
    TkoObject* Style = Root->FindResource(C.Style);
    ASSERT_NE(Style, nullptr);
    EXPECT_EQ(Style->GetParent(), Root);
    for (const char* Part : C.Parts) EXPECT_NE(Style->FindResource(Part), nullptr) << Part;
  }
  // The HUD scroll bar's arrows are HUD arrows.
  TkoObject* HudBar = Root->FindResource("hudscrollbarstyle");
  ASSERT_NE(HudBar, nullptr);
  for (const char* Side : {"left", "right", "top", "bottom"}) {
    // An arrow is found as "<side>button" inside the bar and must name the top-level style, e.g.
    // "leftbutton" gives "hudscrollbarleftbutton", which the cases above require to exist.
    auto* Arrow = dynamic_cast<TkoControl*>(HudBar->FindResource(std::string(Side) + "button"));
    ASSERT_NE(Arrow, nullptr) << Side;
    EXPECT_EQ(Arrow->GetResource(), "hudscrollbar" + std::string(Side) + "button");
  }
  // The HUD combo list highlights its chosen row with a selection of its own.
  TkoObject* HudList = Root->FindResource("hudcombolistboxstyle");
  ASSERT_NE(HudList, nullptr);
  // The combo list's selection part must point at its own top-level selection style, listed in the
  // cases with no parts.
  auto* Selection = dynamic_cast<TkoControl*>(HudList->FindResource("selection"));
  ASSERT_NE(Selection, nullptr);
  EXPECT_EQ(Selection->GetResource(), "hudcombolistboxselectionstyle");
}

TEST_F(EmbeddedDefaultStyle, EveryNewClassRoundTripsItsPublishedProperties) {
  for (const TkoClassInfo* Class :
       {&TkoControl::ClassInfo, &TkoBackground::ClassInfo, &TkoContent::ClassInfo, &TkoResources::ClassInfo,
        &TkoBrushObject::ClassInfo, &TkoLayout::ClassInfo, &TkoGridLayout::ClassInfo, &TkoScaledLayout::ClassInfo}) {
    SCOPED_TRACE(Class->Name);
    // Each class in the list is checked on its own, and SCOPED_TRACE names the class that fails.
    ExpectPublishedPropertiesRoundTrip(*Class);
  }
}

TEST_F(EmbeddedDefaultStyle, ALayoutWritesHitTestOnlyWhenItIsOn) {
  TkoOwned<TkoLayout> Layout(new TkoLayout(nullptr));
  EXPECT_FALSE(Layout->GetHitTest());
  int Seen = 0;
  // HitTest must be declared once on the layout class, so the record below cannot hold it twice.
  TkoLayout::ClassInfo.ForEachProperty([&](const TkoPropInfo& P) { Seen += P.Name == "HitTest"; });
  EXPECT_EQ(Seen, 1);
  // At its default of false HitTest is not written, so a fresh layout's record carries no
  // properties at all.
  EXPECT_TRUE(WriteComponentRecord(*Layout).Properties.empty());
  Layout->SetHitTest(true);
  const TkoStreamComponent Record = WriteComponentRecord(*Layout);
  // Switching HitTest on adds exactly that one property and nothing else to the record.
  ASSERT_EQ(Record.Properties.size(), 1u);
  EXPECT_EQ(Record.Properties[0].Name, "HitTest");
}

}  // namespace
}  // namespace ko::styles_test
