// SPDX-License-Identifier: MIT
// The object inspector on the default style in a scene in a fake window, over a
// rectangle, a text, a path and a button: rows and child rows, hidden and listed
// properties and events, the three editors and what they write (a float, an
// enumeration, a colour, a nested font, an event through a fake designer hook), commits
// on Enter and on leaving a row, a text that does not convert, a cyclic object graph,
// the keys, and "Edit..." opening each designer through fakes.
#include "vector/controls/properties/property_tree.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/support/fake_platform_services.h"
#include "tests/vector/controls/buttons/controls_test_support.h"
#include "vector/controls/boxes/popup_box.h"
#include "vector/controls/buttons/button.h"
#include "vector/controls/edit/text_box.h"
#include "vector/controls/text/label.h"
#include "vector/core/base/unicode.h"
#include "vector/core/objects/designer.h"
#include "vector/core/values/bitmap.h"
#include "vector/core/values/brush.h"
#include "vector/core/values/font.h"
#include "vector/core/values/path_data.h"
#include "vector/host/shapes/path_shape.h"
#include "vector/host/shapes/rectangles.h"
#include "vector/host/shapes/text_shape.h"

namespace ko::controls_test {
namespace {

constexpr uint16_t VkReturn = 13, VkEscape = 27, VkEnd = 35, VkHome = 36, VkUp = 38, VkDown = 40;

// A node of an object graph that may point back at itself or its ancestors.
class TCycleNode : public TkoComponent {
 public:
  static const TkoClassInfo ClassInfo;
  const TkoClassInfo& GetClassInfo() const override { return ClassInfo; }
  explicit TCycleNode(TkoComponent* Owner) : TkoComponent(Owner) {}
  TCycleNode* GetNext() const { return Next_; }
  void SetNext(TCycleNode* Value) { Next_ = Value; }
  int32_t GetWeight() const { return Weight_; }
  void SetWeight(int32_t Value) { Weight_ = Value; }

 private:
  TCycleNode* Next_ = nullptr;
  int32_t Weight_ = 0;
};

const TkoClassInfo TCycleNode::ClassInfo = DefineClass<TCycleNode, TkoComponent>(
    "TCycleNode", {IntProp("Weight", &TCycleNode::GetWeight, &TCycleNode::SetWeight, std::optional<int32_t>()),
                   ComponentProp("Next", &TCycleNode::GetNext, &TCycleNode::SetNext)});

// A component whose setters run OnSet after storing, as a program's may (one that makes
// the inspector show its object again, say).
class TRebuildingSetter : public TkoComponent {
 public:
  static const TkoClassInfo ClassInfo;
  const TkoClassInfo& GetClassInfo() const override { return ClassInfo; }
  explicit TRebuildingSetter(TkoComponent* Owner) : TkoComponent(Owner) {}
  int32_t GetWeight() const { return Weight_; }
  void SetWeight(int32_t Value) {
    Weight_ = Value;
    if (OnSet) OnSet();
  }
  bool GetHeavy() const { return Heavy_; }
  void SetHeavy(bool Value) {
    Heavy_ = Value;
    if (OnSet) OnSet();
  }
  std::function<void()> OnSet;

 private:
  int32_t Weight_ = 0;
  bool Heavy_ = false;
};

const TkoClassInfo TRebuildingSetter::ClassInfo = DefineClass<TRebuildingSetter, TkoComponent>(
    "TRebuildingSetter",
    {IntProp("Weight", &TRebuildingSetter::GetWeight, &TRebuildingSetter::SetWeight, std::optional<int32_t>()),
     BoolProp("Heavy", &TRebuildingSetter::GetHeavy, &TRebuildingSetter::SetHeavy, std::optional<bool>())});

// A designer hook that knows one handler, "ButtonClick".
class TFakeDesigner : public TkoDesigner {
 public:
  using TkoDesigner::TkoDesigner;
  void SelectObject(TkoComponent*, TkoObject*, const std::vector<TkoObject*>&) override {}
  void Modified(TkoComponent*) override {}
  std::string UniqueName(TkoComponent*, const std::string& ClassName) override { return ClassName; }
  bool IsSelected(TkoComponent*, TkoObject*) override { return false; }
  std::any FindMethod(const std::string& Name) override {
    Asked.push_back(Name);
    if (Name != "ButtonClick") return {};
    return TkoNotifyEvent([this](TkoPersistent*) { ++Clicks; }, &Clicks, "ButtonClick");
  }
  std::vector<std::string> Asked;
  int Clicks = 0;
};

// The desktop's font dialog answering a family and a size.
class TFontServices : public TkoFakePlatformServices {
 public:
  bool FontDialog(std::string& Family, float& Size) override {
    Offered = Family + " " + std::to_string(static_cast<int>(Size));
    Family = "DejaVu Sans";
    Size = 18;
    return true;
  }
  std::string Offered;
};

class InspectorTest : public ControlsTest {
 protected:
  ~InspectorTest() override {
    InspectorEditors() = {};
    SetDesigner(nullptr);
  }
  TkoInspector* MakeInspector(TkoComponent* Object) {
    auto* Inspector = Add<TkoInspector>(10, 10, 280, 180);
    Inspector->SetAnimated(false);
    Inspector->SetSelectedObject(Object);
    return Inspector;
  }
  // The row of a dotted path of property names ("Fill.Color").
  static TkoInspectorItem* Row(TkoInspector& Inspector, const std::string& Path) {
    TkoInspectorItem* Found = nullptr;
    std::string Rest = Path;
    while (!Rest.empty()) {
      const size_t Dot = Rest.find('.');
      const std::string Name = Rest.substr(0, Dot);
      Rest = Dot == std::string::npos ? "" : Rest.substr(Dot + 1);
      TkoInspectorItem* Next = nullptr;
      const int32_t Count = Found ? Found->ItemCount() : Inspector.GetCount();
      for (int32_t I = 0; I < Count && !Next; ++I) {
        auto* Item = dynamic_cast<TkoInspectorItem*>(Found ? Found->GetItem(I) : Inspector.GetItem(I));
        if (Item && Item->GetPropName() == Name) Next = Item;
      }
      if (!Next) return nullptr;
      Found = Next;
    }
    return Found;
  }
  static std::u16string Label(TkoInspector& Inspector, const std::string& Path) {
    TkoInspectorItem* Item = Row(Inspector, Path);
    return Item && Item->GetValueLabel() ? Item->GetValueLabel()->GetText() : u"(no row)";
  }
  // Selects the row, types Text into the text editor and presses Enter.
  void Type(TkoInspector& Inspector, const std::string& Path, const std::u16string& Text) {
    Inspector.SetSelected(Row(Inspector, Path));
    ASSERT_EQ(Inspector.CurrentEditor(), Inspector.GetTextEditor()) << Path;
    Inspector.GetTextEditor()->SetText(Text);
    Key(VkReturn);
  }
  // The names of the top-level rows, joined by blanks.
  static std::string TopRows(TkoInspector& Inspector) {
    std::string Result;
    for (int32_t I = 0; I < Inspector.GetCount(); ++I)
      Result += (I ? " " : "") + WideToUtf8(Inspector.GetItem(I)->GetText());
    return Result;
  }
  static int32_t AllRows(TkoTreeViewItem* Item, TkoInspector& Inspector) {
    int32_t N = 0;
    const int32_t Count = Item ? Item->ItemCount() : Inspector.GetCount();
    for (int32_t I = 0; I < Count; ++I) N += 1 + AllRows(Item ? Item->GetItem(I) : Inspector.GetItem(I), Inspector);
    return N;
  }
};

TEST_F(InspectorTest, ListsAShapesPropertiesWithObjectsOpeningIntoChildRows) {
  auto* Shape = Add<TkoRectangle>(0, 0, 50, 40);
  Shape->SetName("Box");
  Shape->SetXRadius(2.5f);
  TkoInspector* Inspector = MakeInspector(Shape);
  // In the metadata's order, the most basic class's first; rows are not stored.
  const std::string Rows = TopRows(*Inspector);
  EXPECT_LT(Rows.find("Name"), Rows.find("xRadius"));
  EXPECT_EQ(Rows.find("OnClick"), std::string::npos) << "events are hidden by default";
  EXPECT_EQ(Label(*Inspector, "xRadius"), u"2.5");
  EXPECT_EQ(Label(*Inspector, "Name"), u"Box");
  EXPECT_EQ(Label(*Inspector, "Fill"), u"TkoBrush");
  EXPECT_EQ(Label(*Inspector, "Fill.Color"), Utf8ToWide(Shape->GetFill()->GetColor()));
  EXPECT_FALSE(Row(*Inspector, "Fill")->GetIsExpanded());
  EXPECT_FALSE(Row(*Inspector, "Fill")->GetStored());
  // Disabled names go at every depth, at the next rebuild.
  TkoWideStringList Disabled;
  Disabled.Add(u"Color");
  Inspector->SetDisabledProperties(Disabled);
  EXPECT_NE(Row(*Inspector, "Fill.Color"), nullptr);
  Inspector->SetShowEvents(true);
  EXPECT_EQ(Row(*Inspector, "Fill.Color"), nullptr);
  EXPECT_EQ(Row(*Inspector, "Stroke.Color"), nullptr);
  // Events of the selected object only; without properties, only they are left.
  EXPECT_NE(Row(*Inspector, "OnClick"), nullptr);
  Inspector->SetShowProperties(false);
  EXPECT_EQ(Row(*Inspector, "xRadius"), nullptr);
  EXPECT_EQ(Row(*Inspector, "Fill"), nullptr);
  EXPECT_NE(Row(*Inspector, "OnMouseDown"), nullptr);
}

TEST_F(InspectorTest, EditsAFloatAnEnumerationAndAColourOfARectangle) {
  auto* Shape = Add<TkoRectangle>(0, 0, 50, 40);
  TkoInspector* Inspector = MakeInspector(Shape);
  Type(*Inspector, "xRadius", u"12.5");
  EXPECT_FLOAT_EQ(Shape->GetXRadius(), 12.5f);
  EXPECT_EQ(Label(*Inspector, "xRadius"), u"12.5");
  EXPECT_TRUE(Inspector->GetTextEditor()->GetIsFocused());
  EXPECT_FALSE(Row(*Inspector, "xRadius")->GetValueLabel()->GetVisible()) << "the editor covers the label";

  Inspector->SetSelected(Row(*Inspector, "StrokeCap"));
  TkoPopupBox* Choice = Inspector->GetChoiceEditor();
  ASSERT_EQ(Inspector->CurrentEditor(), Choice);
  ASSERT_EQ(Choice->GetItems()->GetCount(), 2);
  EXPECT_EQ(Choice->GetItemIndex(), static_cast<int32_t>(Shape->GetStrokeCap()));
  Choice->SetItemIndex(1);
  EXPECT_EQ(static_cast<int32_t>(Shape->GetStrokeCap()), 1);
  EXPECT_EQ(Label(*Inspector, "StrokeCap"), Choice->GetItems()->Get(1));
  EXPECT_TRUE(Row(*Inspector, "xRadius")->GetValueLabel()->GetVisible()) << "the label shows again";

  Type(*Inspector, "Fill.Color", u"#FF112233");
  EXPECT_EQ(Shape->GetFill()->GetColor(), "#FF112233");
  EXPECT_EQ(Label(*Inspector, "Fill.Color"), u"#FF112233");
  EXPECT_TRUE(Row(*Inspector, "Fill")->GetIsExpanded()) << "selecting a child row opens its branch";
}

TEST_F(InspectorTest, EditsTheNestedFontOfAText) {
  auto* Text = Add<TkoText>(0, 0, 80, 30);
  TkoInspector* Inspector = MakeInspector(Text);
  EXPECT_EQ(Label(*Inspector, "Font"), u"TkoFont");
  EXPECT_EQ(Label(*Inspector, "Font.Size"), u"11");
  Type(*Inspector, "Font.Size", u"20");
  EXPECT_FLOAT_EQ(Text->GetFont()->GetSize(), 20);
  Type(*Inspector, "Font.Family", u"DejaVu Serif");
  EXPECT_EQ(Text->GetFont()->GetFamily(), "DejaVu Serif");
  Inspector->SetSelected(Row(*Inspector, "Font.Style"));
  Inspector->GetChoiceEditor()->SetItemIndex(static_cast<int32_t>(TkoFontStyle::muFontBold));
  EXPECT_EQ(Text->GetFont()->GetStyle(), TkoFontStyle::muFontBold);
}

TEST_F(InspectorTest, EditsAControlsTextAndBooleansAndCommitsWhenTheRowIsLeft) {
  auto* Button = Add<TkoButton>(0, 0, 80, 24);
  TkoInspector* Inspector = MakeInspector(Button);
  Inspector->SetSelected(Row(*Inspector, "Enabled"));
  TkoPopupBox* Choice = Inspector->GetChoiceEditor();
  ASSERT_EQ(Choice->GetItems()->GetCount(), 2);
  EXPECT_EQ(Choice->GetItems()->Get(0), u"False");
  EXPECT_EQ(Choice->GetItems()->Get(1), u"True");
  EXPECT_EQ(Choice->GetItemIndex(), 1);
  Choice->SetItemIndex(0);
  EXPECT_FALSE(Button->GetEnabled());
  // Typed text, not yet committed, is written when another row is chosen.
  Inspector->SetSelected(Row(*Inspector, "Text"));
  Inspector->GetTextEditor()->SetText(u"Press me");
  EXPECT_TRUE(Button->GetText().empty());
  Inspector->SetSelected(Row(*Inspector, "Enabled"));
  EXPECT_EQ(Button->GetText(), u"Press me");
  EXPECT_EQ(Label(*Inspector, "Text"), u"Press me");
  // Leaving a row writes back only what was chosen there: a value changed since by other
  // means stays.
  Button->SetEnabled(true);
  Inspector->SetSelected(Row(*Inspector, "Visible"));
  EXPECT_TRUE(Button->GetEnabled());
}

TEST_F(InspectorTest, ASetterThatRebuildsTheRowsLeavesNoEditorOnAFreedRow) {
  // Under the sanitizers a row or label read after the set is a use after free.
  TkoOwned<TRebuildingSetter> Object(new TRebuildingSetter(nullptr));
  TkoInspector* Inspector = MakeInspector(Object.get());
  int Rebuilds = 0;
  Object->OnSet = [&] {
    ++Rebuilds;
    Inspector->SetShowEvents(!Inspector->GetShowEvents());
  };
  // The text editor, committed by Enter.
  Type(*Inspector, "Weight", u"42");
  EXPECT_EQ(Object->GetWeight(), 42);
  EXPECT_EQ(Rebuilds, 1);
  EXPECT_EQ(Label(*Inspector, "Weight"), u"42") << "the new row reads the value";
  // The choice editor, changed by its item.
  Inspector->SetSelected(Row(*Inspector, "Heavy"));
  ASSERT_EQ(Inspector->CurrentEditor(), Inspector->GetChoiceEditor());
  Inspector->GetChoiceEditor()->SetItemIndex(1);
  EXPECT_TRUE(Object->GetHeavy());
  EXPECT_EQ(Label(*Inspector, "Heavy"), u"True");
  // Typed text committed by leaving for another row, which the rebuild frees too.
  Inspector->SetSelected(Row(*Inspector, "Weight"));
  Inspector->GetTextEditor()->SetText(u"7");
  Inspector->SetSelected(Row(*Inspector, "Heavy"));
  EXPECT_EQ(Object->GetWeight(), 7);
  EXPECT_EQ(Label(*Inspector, "Weight"), u"7");
  Object->OnSet = nullptr;
}

TEST_F(InspectorTest, AnUnconvertibleTextIsReportedAndTheOldValueKept) {
  auto* Shape = Add<TkoRectangle>(0, 0, 50, 40);
  Shape->SetXRadius(3);
  TkoInspector* Inspector = MakeInspector(Shape);
  struct TCase {
    const char* Path;
    std::u16string Text;
  };
  for (const TCase& Case : {TCase{"xRadius", u"abc"}, TCase{"xRadius", u"1e99"}, TCase{"Tag", u"12x"},
                            TCase{"Tag", u"99999999999999999999"}}) {
    const std::u16string Before = Label(*Inspector, Case.Path);
    Type(*Inspector, Case.Path, Case.Text);
    EXPECT_FALSE(Inspector->GetEditError().empty()) << Case.Path << " " << WideToUtf8(Case.Text);
    EXPECT_EQ(Inspector->GetTextEditor()->GetHint(), Inspector->GetEditError());
    EXPECT_EQ(Inspector->GetTextEditor()->GetText(), Case.Text) << "the typed text stays to be mended";
    EXPECT_EQ(Label(*Inspector, Case.Path), Before);
    // The row can be left; the old value stays.
    Inspector->SetSelected(Row(*Inspector, "Name"));
    EXPECT_EQ(Inspector->GetSelected(), Row(*Inspector, "Name"));
    EXPECT_EQ(Label(*Inspector, Case.Path), Before);
  }
  EXPECT_FLOAT_EQ(Shape->GetXRadius(), 3);
  EXPECT_EQ(Inspector->GetTextEditor()->GetHint(), u"");
  Type(*Inspector, "xRadius", u"4");
  EXPECT_TRUE(Inspector->GetEditError().empty());
  EXPECT_FLOAT_EQ(Shape->GetXRadius(), 4);
}

TEST_F(InspectorTest, ACyclicObjectGraphShowsEachObjectOnceAndEnds) {
  TkoOwned<TCycleNode> A(new TCycleNode(nullptr)), B(new TCycleNode(nullptr)), C(new TCycleNode(nullptr));
  A->SetNext(B.get());
  B->SetNext(A.get());
  C->SetNext(C.get());
  TkoInspector* Inspector = MakeInspector(A.get());
  EXPECT_EQ(Label(*Inspector, "Next"), u"TCycleNode");
  ASSERT_NE(Row(*Inspector, "Next.Next"), nullptr);
  EXPECT_EQ(Row(*Inspector, "Next.Next")->ItemCount(), 0) << "A is listed already";
  Inspector->SetSelectedObject(C.get());
  EXPECT_EQ(Row(*Inspector, "Next")->ItemCount(), 0);
  // A chain longer than the depth limit ends there.
  std::vector<TkoOwned<TCycleNode>> Chain;
  for (int I = 0; I < 3 * MaxInspectorDepth; ++I) {
    Chain.emplace_back(new TCycleNode(nullptr));
    if (I > 0) Chain[I - 1]->SetNext(Chain[I].get());
  }
  Inspector->SetSelectedObject(Chain.front().get());
  std::string Deepest = "Next";
  for (int I = 0; I < MaxInspectorDepth; ++I) Deepest += ".Next";
  EXPECT_NE(Row(*Inspector, Deepest), nullptr);
  EXPECT_EQ(Row(*Inspector, Deepest + ".Next"), nullptr);
  EXPECT_EQ(AllRows(nullptr, *Inspector), Inspector->GetCount() * (MaxInspectorDepth + 1));
}

TEST_F(InspectorTest, EditOpensTheDesignerOfTheValue) {
  TFontServices Services;
  SetPlatformServices(&Services);
  std::vector<std::string> Opened;
  InspectorEditors().EditBrush = [&](TkoBrush& Brush, TkoComponent* Owner) {
    Opened.push_back("brush " + Brush.GetColor() + " of " + (Owner ? Owner->GetName() : "none"));
  };
  InspectorEditors().EditBitmap = [&](TkoBitmap& Bitmap) {
    Bitmap.SetSize(3, 2);
    Opened.push_back("bitmap");
  };
  InspectorEditors().EditPathData = [&](TkoPathData& Path) {
    Opened.push_back("path " + Path.GetData());
    Path.SetData("M 0,0 L 5,5 Z");
  };
  auto* Shape = Add<TkoRectangle>(0, 0, 50, 40);
  Shape->SetName("Box");
  Shape->GetFill()->SetColor("#FF102030");
  TkoInspector* Inspector = MakeInspector(Shape);
  auto Edit = [&](TkoInspector& In, const std::string& Path) {
    In.SetSelected(Row(In, Path));
    TkoButton* Button = In.GetEditButton();
    ASSERT_EQ(In.CurrentEditor(), Button) << Path;
    EXPECT_EQ(Button->GetText(), u"Edit...");
    // A real click on the button where it lies over the row.
    const TkoRect R = Button->GetAbsoluteRect();
    ClickAt((R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2);
  };
  Edit(*Inspector, "Fill");
  ASSERT_EQ(Opened.size(), 1u);
  EXPECT_EQ(Opened.back(), "brush #FF102030 of Box");
  Edit(*Inspector, "Fill.Bitmap.Bitmap");
  ASSERT_EQ(Opened.size(), 2u);
  EXPECT_EQ(Shape->GetFill()->GetBitmap()->GetBitmap()->GetWidth(), 3);
  // Leaving a row with the edit button opens nothing.
  Inspector->SetSelected(Row(*Inspector, "xRadius"));
  EXPECT_EQ(Opened.size(), 2u);

  auto* Path = Add<TkoPath>(0, 0, 50, 40);
  Path->GetPathData()->SetData("M 1,1 L 2,2");
  const std::string Before = Path->GetPathData()->GetData();
  Inspector->SetSelectedObject(Path);
  Edit(*Inspector, "Data");
  ASSERT_EQ(Opened.size(), 3u);
  EXPECT_EQ(Opened.back(), "path " + Before);
  EXPECT_EQ(Path->GetPathData()->GetCount(), 3);

  auto* Text = Add<TkoText>(0, 0, 80, 30);
  Text->GetFont()->SetStyle(TkoFontStyle::muFontItalic);
  Inspector->SetSelectedObject(Text);
  Edit(*Inspector, "Font");
  EXPECT_EQ(Services.Offered, "Tahoma 11");
  EXPECT_EQ(Text->GetFont()->GetFamily(), "DejaVu Sans");
  EXPECT_FLOAT_EQ(Text->GetFont()->GetSize(), 18);
  EXPECT_EQ(Text->GetFont()->GetStyle(), TkoFontStyle::muFontItalic);
  // Without a designer lent, the button does nothing.
  InspectorEditors() = {};
  Inspector->SetSelectedObject(Shape);
  Edit(*Inspector, "Fill");
  EXPECT_EQ(Opened.size(), 3u);
  SetPlatformServices(nullptr);
}

TEST_F(InspectorTest, EventsAreShownAndSetThroughTheDesignerHook) {
  auto* Button = Add<TkoButton>(0, 0, 80, 24);
  TkoInspector* Inspector = MakeInspector(Button);
  Inspector->SetShowEvents(true);
  // Without a hook, edits to events are ignored.
  Type(*Inspector, "OnClick", u"ButtonClick");
  EXPECT_TRUE(Button->GetOnClick().Name().empty());
  EXPECT_EQ(Label(*Inspector, "OnClick"), u"");

  TFakeDesigner Hook(nullptr);
  SetDesigner(&Hook);
  Type(*Inspector, "OnClick", u"Unknown");
  EXPECT_EQ(Hook.Asked, std::vector<std::string>{"Unknown"});
  EXPECT_EQ(Label(*Inspector, "OnClick"), u"") << "no handler: the label stays";
  Type(*Inspector, "OnClick", u"ButtonClick");
  EXPECT_EQ(Button->GetOnClick().Name(), "ButtonClick");
  EXPECT_EQ(Label(*Inspector, "OnClick"), u"ButtonClick");
  Button->Click();
  EXPECT_EQ(Hook.Clicks, 1);
  // The editor shows the handler's name when the row is chosen again.
  Inspector->SetSelected(Row(*Inspector, "Name"));
  Inspector->SetSelected(Row(*Inspector, "OnClick"));
  EXPECT_EQ(Inspector->GetTextEditor()->GetText(), u"ButtonClick");
}

TEST_F(InspectorTest, KeysMoveBetweenRowsWhileAnEditorHasTheFocus) {
  auto* Shape = Add<TkoRectangle>(0, 0, 50, 40);
  TkoInspector* Inspector = MakeInspector(Shape);
  TkoTreeViewItem* First = Inspector->ItemByAbsoluteIndex(0);
  Inspector->SetSelected(First);
  ASSERT_TRUE(Inspector->CurrentEditor()->GetIsFocused());
  EXPECT_EQ(Key(VkUp), 0) << "Up on the first row is consumed";
  EXPECT_EQ(Inspector->GetSelected(), First);
  EXPECT_EQ(Key(VkDown), 0);
  EXPECT_EQ(Inspector->GetSelected(), Inspector->ItemByAbsoluteIndex(1));
  // Home and End stay with the text editor; elsewhere they jump.
  Inspector->SetSelected(Row(*Inspector, "xRadius"));
  EXPECT_NE(Key(VkEnd), 0);
  EXPECT_EQ(Inspector->GetSelected(), Row(*Inspector, "xRadius"));
  Inspector->SetSelected(Row(*Inspector, "StrokeCap"));
  EXPECT_EQ(Key(VkEnd), 0);
  const int32_t Last = Inspector->GetRowCount() - 1;
  EXPECT_EQ(Inspector->GetSelected(), Inspector->ItemByAbsoluteIndex(Last));
  EXPECT_EQ(Key(VkDown), 0) << "Down on the last row is consumed";
  EXPECT_EQ(Inspector->GetSelected(), Inspector->ItemByAbsoluteIndex(Last));
  Inspector->SetSelected(Row(*Inspector, "StrokeCap"));
  EXPECT_EQ(Key(VkHome), 0);
  EXPECT_EQ(Inspector->GetSelected(), First);
  // Escape takes back what was typed; nothing is written when the row is left.
  Shape->SetXRadius(7);
  Inspector->SetSelected(Row(*Inspector, "xRadius"));
  Inspector->GetTextEditor()->SetText(u"99");
  EXPECT_EQ(Key(VkEscape), 0);
  EXPECT_EQ(Inspector->GetTextEditor()->GetText(), u"7");
  Inspector->SetSelected(First);
  EXPECT_FLOAT_EQ(Shape->GetXRadius(), 7);
}

TEST_F(InspectorTest, AFreedSelectedObjectLeavesRowsThatWriteNothing) {
  auto* Shape = Add<TkoRectangle>(0, 0, 50, 40);
  TkoInspector* Inspector = MakeInspector(Shape);
  Inspector->SetSelected(Row(*Inspector, "xRadius"));
  TkoPersistent::Free(Shape);
  EXPECT_EQ(Inspector->GetSelectedObject(), nullptr);
  Inspector->GetTextEditor()->SetText(u"5");
  Key(VkReturn);
  Inspector->SetSelected(Row(*Inspector, "Fill"));
  EXPECT_NE(Inspector->GetSelected(), nullptr);
}

}  // namespace
}  // namespace ko::controls_test
