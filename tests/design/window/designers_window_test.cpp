// SPDX-License-Identifier: MIT
// The designers in a real window on the X server, driven with xdotool: the shared brush
// designer's tabs switch the style of a shape's fill, a colour typed into its hexadecimal
// box is stored as typed and closing the window frees it; the bitmap editor and the path
// data designer run modally, driven from within their modal loops: a crop framed with
// the mouse is what OK hands back, and a path typed into the memo is drawn and handed back.
// The language designer is driven through its bars, rows and buttons, and OK installs the
// chosen language; the zentaro-design program opens it and ends cleanly on OK.
#include <fcntl.h>
#include <gtk/gtk.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>

#include "design/bitmap_editor.h"
#include "design/brush_design.h"
#include "design/lang_design.h"
#include "design/path_data_design.h"
#include "design/style_design.h"
#include "platform/application.h"
#include "platform/form.h"
#include "tests/platform/window/window_test_support.h"
#include "tests/support/fake_platform_services.h"
#include "tests/support/test_fonts.h"
#include "vector/controls/boxes/popup_box.h"
#include "vector/controls/edit/text_box.h"
#include "vector/controls/layouts/tab_control.h"
#include "vector/controls/library_startup.h"
#include "vector/controls/lists/list_box.h"
#include "vector/controls/properties/property_tree.h"
#include "vector/controls/text/label.h"
#include "vector/controls/tree/tree_view.h"
#include "vector/core/base/atomic_file.h"
#include "vector/core/base/event_loop.h"
#include "vector/core/base/unicode.h"
#include "vector/core/controls/control.h"
#include "vector/core/controls/resources.h"
#include "vector/core/objects/lang.h"
#include "vector/core/objects/translation.h"
#include "vector/core/objects/wide_strings.h"
#include "vector/core/values/bitmap.h"
#include "vector/core/values/gradient.h"
#include "vector/core/values/path_data.h"
#include "vector/host/scene/design/scene_design.h"
#include "vector/host/scene/scene.h"
#include "vector/host/shapes/path_shape.h"
#include "vector/host/shapes/rectangles.h"
#include "vector/host/shapes/selection.h"

namespace ko::window_test {
namespace {

using design::OpenBrushDesigner;
using design::OpenedStyleDesigner;
using design::OpenStyleDesigner;
using design::SharedBrushDesigner;
using design::TkoBitmapEditor;
using design::TkoBrushDesign;
using design::TkoDesignForm;
using design::TkoLangDesigner;
using design::TkoPathDataDesigner;
using design::TkoStyleDesigner;

class DesignersWindowTest : public WindowFixture {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(std::filesystem::path(ZENTARO_BINARY_DIR) / "screenshots" / "design");
    UseTestFonts();
    StartVectorLibrary();
    WindowFixture::SetUp();
  }
  void TearDown() override {
    if (TkoBrushDesign* Shared = SharedBrushDesigner()) {
      // Closed, the shared designer is freed once the loop is idle.
      const TkoWeakPtr<TkoBrushDesign> Alive(Shared);
      Shared->Close();
      EXPECT_TRUE(PumpUntil([&] { return !Alive; }));
    }
    WindowFixture::TearDown();
    StopVectorLibrary();
  }
  // A click in the middle of Object of Designer's window.
  static void Click(TkoDesignForm& Designer, TkoVisualObject* Object) {
    ASSERT_NE(Object, nullptr);
    const TkoRect R = Object->GetAbsoluteRect();
    const TkoIntRect Window = Designer.GetForm()->GetBounds();
    ASSERT_TRUE(Xdotool({"mousemove", std::to_string(Window.Left + static_cast<int>((R.Left + R.Right) / 2)),
                         std::to_string(Window.Top + static_cast<int>((R.Top + R.Bottom) / 2)), "click", "1"}));
  }
  static void Click(TkoDesignForm& Designer, const char* Name) {
    Click(Designer, dynamic_cast<TkoVisualObject*>(Designer.FindComponent(Name)));
  }
};

class BrushDesignWindowTest : public DesignersWindowTest {
 protected:
  void SetUp() override {
    DesignersWindowTest::SetUp();
    Shape = new TkoRectangle(nullptr);
    Shape->SetBounds(20, 20, 100, 80);
    Shape->SetParent(Root);
  }
  void Click(TkoVisualObject* Object) { DesignersWindowTest::Click(*Design, Object); }
  TkoIntRect Bounds() const { return Design->GetForm()->GetBounds(); }

  TkoRectangle* Shape = nullptr;
  TkoBrushDesign* Design = nullptr;
};

TEST_F(BrushDesignWindowTest, TheTabsAndTheHexBoxEditTheFillInPlace) {
  Design = OpenBrushDesigner(Shape->GetFill(), Shape);
  ASSERT_NE(Design->GetForm(), nullptr);
  ASSERT_TRUE(WaitUntilShown(*Design->GetForm(), *Design->GetControl()));
  ASSERT_TRUE(WaitForFrame(*Design->GetControl()));
  { TScreenshot("design/brush_designer_solid", Bounds()); }

  Click(Design->tabGradient);
  ASSERT_TRUE(PumpUntil([&] { return Shape->GetFill()->GetStyle() == TkoBrushStyle::muBrushGradient; }));
  ASSERT_TRUE(WaitForFrame(*Design->GetControl()));
  { TScreenshot("design/brush_designer_gradient", Bounds()); }

  Click(Design->tabBitmap);
  ASSERT_TRUE(PumpUntil([&] { return Shape->GetFill()->GetStyle() == TkoBrushStyle::muBrushBitmap; }));
  ASSERT_TRUE(WaitForFrame(*Design->GetControl()));
  { TScreenshot("design/brush_designer_bitmap", Bounds()); }

  Click(Design->tabNone);
  ASSERT_TRUE(PumpUntil([&] { return Shape->GetFill()->GetStyle() == TkoBrushStyle::muBrushNone; }));

  Click(Design->tabSolid);
  ASSERT_TRUE(PumpUntil([&] { return Shape->GetFill()->GetStyle() == TkoBrushStyle::muBrushSolid; }));
  Click(Design->textSolidHex);
  ASSERT_TRUE(Xdotool({"key", "ctrl+a", "type", "--delay", "40", "#7F010203"}));
  ASSERT_TRUE(Xdotool({"key", "Return"}));
  ASSERT_TRUE(PumpUntil([&] { return Shape->GetFill()->GetSolidColor() == 0x7F010203u; }))
      << ColorToText(Shape->GetFill()->GetSolidColor());
  ASSERT_TRUE(WaitForFrame(*Design->GetControl()));
  { TScreenshot("design/brush_designer_typed", Bounds()); }

  // Closing frees the shared designer once the loop is idle.
  const TkoWeakPtr<TkoBrushDesign> Alive(Design);
  Design->Close();
  EXPECT_EQ(SharedBrushDesigner(), nullptr);
  ASSERT_TRUE(PumpUntil([&] { return !Alive; }));
}

TEST_F(BrushDesignWindowTest, TheResourceTabListsTheNamedBrushesOfTheScene) {
  Design = OpenBrushDesigner(Shape->GetFill(), Shape);
  ASSERT_TRUE(WaitUntilShown(*Design->GetForm(), *Design->GetControl()));
  auto* Named = new TkoBrushObject(nullptr);
  Named->SetResourceName("Sea");
  Named->SetBrush(TkoBrush(TkoBrushStyle::muBrushSolid, 0xFF2060A0u));
  Root->AddObject(Named);
  Click(Design->tabRes);
  ASSERT_TRUE(PumpUntil([&] { return Design->ListedResources().size() == 1; }));
  // The row is clicked where it is drawn.
  ASSERT_TRUE(WaitForFrame(*Design->GetControl()));
  const TkoRect Row = Design->resList->GetAbsoluteRect();
  const TkoIntRect Window = Bounds();
  { TScreenshot("design/brush_designer_resource", Window); }
  ASSERT_TRUE(Xdotool({"mousemove", std::to_string(Window.Left + static_cast<int>(Row.Left) + 40),
                       std::to_string(Window.Top + static_cast<int>(Row.Top) + 12), "click", "1"}));
  const bool Chosen = PumpUntil([&] { return Shape->GetFill()->GetResource()->GetResource() == Named; });
  { TScreenshot("design/brush_designer_resource_chosen", Window); }
  ASSERT_TRUE(Chosen) << Design->resList->GetItemIndex() << " " << Row.Left << "," << Row.Top << " " << Window.Left
                      << "," << Window.Top;
  EXPECT_EQ(Shape->GetFill()->GetStyle(), TkoBrushStyle::muBrushResource);
}

class ModalDesignersWindowTest : public DesignersWindowTest {
 protected:
  // Runs Steps from within Designer's modal loop once its window shows.
  static void WhenShown(TkoDesignForm& Designer, std::function<void()> Steps) {
    GetEventLoop()->Idle([&Designer, Steps = std::move(Steps)] {
      if (PumpUntil([&] { return Designer.GetForm() != nullptr; }) &&
          WaitUntilShown(*Designer.GetForm(), *Designer.GetControl())) {
        Steps();
      }
      // Whatever the steps did, the modal loop ends.
      if (Designer.GetForm() && Designer.GetForm()->GetVisible()) Designer.GetForm()->Close();
    });
  }
};

TEST_F(ModalDesignersWindowTest, TheBitmapEditorHandsBackTheFramedCrop) {
  const TkoOwned<TkoBitmapEditor> Editor(new TkoBitmapEditor(nullptr));
  TkoBitmap Picture(200, 100);
  for (int32_t Y = 0; Y < 100; ++Y)
    for (int32_t X = 0; X < 200; ++X)
      Picture.GetScanline(Y)[X] = 0xFF000000u | (static_cast<uint32_t>(X) << 16) | (static_cast<uint32_t>(Y) << 8);
  Editor->AssignFromBitmap(&Picture);
  WhenShown(*Editor, [&] {
    const TkoIntRect Bounds = Editor->GetForm()->GetBounds();
    ASSERT_TRUE(WaitForFrame(*Editor->GetControl()));
    { TScreenshot("design/bitmap_editor", Bounds); }
    Click(*Editor, "cropButton");
    ASSERT_TRUE(PumpUntil([&] { return Editor->GetCropSelection() != nullptr; }));
    ASSERT_TRUE(WaitForFrame(*Editor->GetControl()));
    { TScreenshot("design/bitmap_editor_crop", Bounds); }
    Click(*Editor, "btnResize");
    ASSERT_TRUE(PumpUntil([&] { return Editor->resizeLayout->GetPosition()->GetY() == 0; }));
    ASSERT_TRUE(WaitForFrame(*Editor->GetControl()));
    { TScreenshot("design/bitmap_editor_resize", Bounds); }
    Click(*Editor, "Button5");
    ASSERT_TRUE(PumpUntil([&] { return !Editor->resizeLayout->GetVisible(); }));
    Click(*Editor, "btnOk");
  });
  ASSERT_EQ(Editor->ShowModal(), mrOk);
  TkoBitmap Result;
  Editor->AssignToBitmap(&Result);
  EXPECT_NEAR(Result.GetWidth(), 160, 1);
  EXPECT_NEAR(Result.GetHeight(), 80, 1);
}

TEST_F(ModalDesignersWindowTest, ThePathDesignerDrawsTypedDataAndHandsItBack) {
  const TkoOwned<TkoPathDataDesigner> Designer(new TkoPathDataDesigner(nullptr));
  WhenShown(*Designer, [&] {
    Click(*Designer, "PathData");
    ASSERT_TRUE(Xdotool({"type", "--delay", "20", "M 0,0 L 100,100 L 0,100 Z"}));
    ASSERT_TRUE(PumpUntil([&] { return Designer->previewPath->GetPathData()->GetCount() == 4; }));
    ASSERT_TRUE(WaitForFrame(*Designer->GetControl()));
    { TScreenshot("design/path_designer", Designer->GetForm()->GetBounds()); }
    Click(*Designer, "Button2");
  });
  ASSERT_EQ(Designer->ShowModal(), mrOk);
  EXPECT_EQ(Designer->GetPathText(), "M 0,0 L 100,100 L 0,100 Z");
}

TEST_F(ModalDesignersWindowTest, TheStyleDesignerShowsItsPanesAndApplyWritesTheBookBack) {
  LoadDefaultStyle();
  const TkoOwned<TkoResources> Resources(new TkoResources(nullptr));
  Resources->GetResource()->SetTextStr(
      u"object TkoBackground\n  object TkoRectangle\n    ResourceName = 'onestyle'\n"
      u"    Width = 50\n    Height = 20\n  end\nend\n");
  GetEventLoop()->Idle([&] {
    TkoStyleDesigner* Open = OpenedStyleDesigner();
    ASSERT_NE(Open, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return Open->GetForm() != nullptr; }));
    ASSERT_TRUE(WaitUntilShown(*Open->GetForm(), *Open->GetControl()));
    ASSERT_TRUE(WaitForFrame(*Open->GetControl()));
    { TScreenshot("design/style_designer_fresh", Open->GetForm()->GetBounds()); }
    Open->btnLoadDefaultClick(nullptr);
    TkoObject* Button = Open->GetStyleRoot()->FindResource("buttonstyle");
    ASSERT_NE(Button, nullptr);
    Open->ObjectsTree->SetSelected(Open->ItemOf(Button));
    Open->ObjectsTreeChange(nullptr);
    ASSERT_TRUE(WaitForFrame(*Open->GetControl()));
    { TScreenshot("design/style_designer", Open->GetForm()->GetBounds()); }
    // "Apply", in the top pane at the window's corner.
    Click(*Open, "Button3");
    if (PumpUntil([&] { return !Open->GetForm()->GetVisible(); })) return;
    Open->GetForm()->Close();
  });
  EXPECT_TRUE(OpenStyleDesigner(Resources.get(), "onestyle"));
  EXPECT_NE(Resources->GetResourceRoot()->FindResource("buttonstyle"), nullptr);
  EXPECT_EQ(Resources->GetResourceRoot()->FindResource("onestyle"), nullptr);
}

// The style designer opened on a book of one style, with the desktop's message boxes
// answered by the test.
class StyleDesignerWindowTest : public ModalDesignersWindowTest {
 protected:
  void SetUp() override {
    ModalDesignersWindowTest::SetUp();
    Previous = GetPlatformServices();
    SetPlatformServices(&Services);
    Resources->GetResource()->SetTextStr(
        u"object TkoBackground\n  object TkoRectangle\n    ResourceName = 'onestyle'\n"
        u"    Width = 120\n    Height = 60\n  end\nend\n");
  }
  void TearDown() override {
    SetPlatformServices(Previous);
    ModalDesignersWindowTest::TearDown();
  }
  // Runs Steps with the open designer once its window shows; the window is closed
  // afterwards if the steps left it open.
  static void WhenOpened(std::function<void(TkoStyleDesigner&)> Steps) {
    GetEventLoop()->Idle([Steps = std::move(Steps)] {
      const auto Shown = [] {
        TkoStyleDesigner* Open = OpenedStyleDesigner();
        return Open && Open->GetForm() && Open->GetForm()->GetVisible();
      };
      if (PumpUntil(Shown) && WaitUntilShown(*OpenedStyleDesigner()->GetForm(), *OpenedStyleDesigner()->GetControl())) {
        Steps(*OpenedStyleDesigner());
      }
      if (Shown() && OpenedStyleDesigner()->GetForm()->GetModalResult() == mrNone) {
        OpenedStyleDesigner()->MarkUnmodified();
        OpenedStyleDesigner()->GetForm()->Close();
      }
    });
  }
  // The screen point of the design scene's point P (the scene sits right of the tree pane,
  // under the button bar).
  static std::pair<int, int> DesignPoint(TkoStyleDesigner& Open, const TkoPoint& P) {
    const TkoIntRect Window = Open.GetForm()->GetBounds();
    return {Window.Left + 260 + static_cast<int>(P.X), Window.Top + 40 + static_cast<int>(P.Y)};
  }
  static TkoVisualObject* OneStyle(TkoStyleDesigner& Open) {
    return dynamic_cast<TkoVisualObject*>(Open.GetStyleRoot()->FindResource("onestyle"));
  }
  static std::string InspectorText(TkoStyleDesigner& Open, const TkoPersistent* Object, const std::string& Name) {
    for (TkoComponent* Owned : Open.Inspector->GetComponents())
      if (auto* Row = dynamic_cast<TkoInspectorItem*>(Owned);
          Row && Row->GetObject() == Object && Row->GetPropName() == Name)
        return WideToUtf8(Row->GetValueLabel()->GetText());
    return "no row";
  }

  TkoFakePlatformServices Services;
  TkoPlatformServices* Previous = nullptr;
  TkoOwned<TkoResources> Resources{new TkoResources(nullptr)};
};

// Escape (as when dismissing a menu) and the window's close button ask before unsaved work
// is lost: "No" keeps the designer open, "Yes" closes it and writes nothing back. Without
// changes Escape closes it at once.
TEST_F(StyleDesignerWindowTest, EscapeOrClosingAsksBeforeUnsavedWorkIsLost) {
  LoadDefaultStyle();
  Resources->UpdateResourceText();
  const std::u16string Before = Resources->GetResource()->GetTextStr();
  bool Asked = false, StayedOpen = false;
  WhenOpened([&](TkoStyleDesigner& Open) {
    OneStyle(Open)->SetWidth(200);
    Services.MessageAnswer = mrNo;
    // The design scene has the keys once clicked (on an empty spot, selecting its root).
    const auto Empty = DesignPoint(Open, {10, 10});
    ASSERT_TRUE(Xdotool({"mousemove", std::to_string(Empty.first), std::to_string(Empty.second), "click", "1"}));
    ASSERT_TRUE(Xdotool({"key", "Escape"}));
    Asked = PumpUntil([&] { return !Services.Messages.empty(); });
    // A fixed wait: the designer must stay open, which no event shows.
    Pump(200);
    StayedOpen = Open.GetForm()->GetVisible();
    ASSERT_TRUE(CloseWindowLikeAWindowManager("Mirrox Style Designer"));
    ASSERT_TRUE(PumpUntil([&] { return Services.Messages.size() == 2; }));
    // A fixed wait: the designer must stay open, which no event shows.
    Pump(200);
    EXPECT_TRUE(Open.GetForm()->GetVisible());
    Services.MessageAnswer = mrYes;
    ASSERT_TRUE(Xdotool({"key", "Escape"}));
    // The modal loop ends once these steps return.
    EXPECT_TRUE(PumpUntil([&] { return Open.GetForm()->GetModalResult() == mrCancel; }));
  });
  EXPECT_FALSE(OpenStyleDesigner(Resources.get(), "onestyle"));
  EXPECT_TRUE(Asked);
  EXPECT_TRUE(StayedOpen);
  ASSERT_EQ(Services.Messages.size(), 3u);
  EXPECT_NE(WideToUtf8(Services.Messages[0]).find("neither applied nor saved"), std::string::npos);
  EXPECT_EQ(Resources->GetResource()->GetTextStr(), Before);

  // Nothing changed: Escape closes it without a question.
  Services.Messages.clear();
  WhenOpened([&](TkoStyleDesigner& Open) {
    const auto Empty = DesignPoint(Open, {10, 10});
    ASSERT_TRUE(Xdotool({"mousemove", std::to_string(Empty.first), std::to_string(Empty.second), "click", "1"}));
    ASSERT_TRUE(Xdotool({"key", "Escape"}));
    EXPECT_TRUE(PumpUntil([&] { return Open.GetForm()->GetModalResult() == mrCancel; }));
  });
  EXPECT_FALSE(OpenStyleDesigner(Resources.get(), "onestyle"));
  EXPECT_TRUE(Services.Messages.empty());
}

// "Save..." with "keep" typed where keep.kostyle exists: the one question is about
// keep.kostyle, and "no" leaves it as it was (the chooser comes back and is cancelled).
TEST_F(StyleDesignerWindowTest, SaveAsksOnceAboutTheStyleFileItWrites) {
  char Template[] = "/tmp/zentaro-style-XXXXXX";
  ASSERT_NE(mkdtemp(Template), nullptr);
  const std::filesystem::path Folder = Template;
  std::ofstream(Folder / "keep.kostyle") << "kept";
  WhenOpened([&](TkoStyleDesigner& Open) {
    Services.SaveFile = (Folder / "keep").string();
    Services.MessageAnswer = mrNo;
    Click(Open, "Button2");
    EXPECT_TRUE(PumpUntil([&] { return Services.FileDialogs.size() == 2; }));
  });
  OpenStyleDesigner(Resources.get(), "onestyle");
  EXPECT_EQ(Services.Messages, std::vector<std::u16string>{u"keep.kostyle already exists. Do you want to replace it?"});
  std::ifstream Kept(Folder / "keep.kostyle");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(Kept), {}), "kept");
  EXPECT_FALSE(std::filesystem::exists(Folder / "keep"));
  std::filesystem::remove_all(Folder);
}

// A style resized with its grip in the design scene: the inspector shows the new size at
// the release. Clicked, the scene has the keys, and Delete takes the style out of the
// scene and out of the tree.
TEST_F(StyleDesignerWindowTest, TheInspectorFollowsAGripDragAndDeleteWorksOnceTheSceneWasClicked) {
  LoadDefaultStyle();
  std::string WidthBefore, WidthAfter, WidthShown;
  bool Deleted = false;
  WhenOpened([&](TkoStyleDesigner& Open) {
    TkoVisualObject* Style = OneStyle(Open);
    ASSERT_NE(Style, nullptr);
    ASSERT_EQ(Open.GetInspected(), Style);
    WidthBefore = InspectorText(Open, Style, "Width");
    const TkoRect Grip = TkoSceneDesign::GripRect(*Style, TkoGrip::BottomRight);
    const auto From =
        DesignPoint(Open, Style->LocalToAbsolute({(Grip.Left + Grip.Right) / 2, (Grip.Top + Grip.Bottom) / 2}));
    ASSERT_TRUE(Xdotool({"mousemove", std::to_string(From.first), std::to_string(From.second), "mousedown", "1",
                         "mousemove", std::to_string(From.first + 20), std::to_string(From.second + 10), "mousemove",
                         std::to_string(From.first + 40), std::to_string(From.second + 20), "mouseup", "1"}));
    ASSERT_TRUE(PumpUntil([&] { return Style->GetWidth() > 150; })) << Style->GetWidth();
    WidthAfter = std::to_string(static_cast<int>(std::lround(Style->GetWidth())));
    ASSERT_TRUE(PumpUntil([&] { return InspectorText(Open, Style, "Width") == WidthAfter; }));
    WidthShown = InspectorText(Open, Style, "Width");
    { TScreenshot("design/style_designer_resized", Open.GetForm()->GetBounds()); }
    // A click on the style selects it and gives the scene the keys.
    const TkoRect R = Style->GetAbsoluteRect();
    const auto Middle = DesignPoint(Open, {(R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2});
    ASSERT_TRUE(Xdotool({"mousemove", std::to_string(Middle.first), std::to_string(Middle.second), "click", "1"}));
    ASSERT_TRUE(PumpUntil([&] { return Open.DesignScene->GetSelected() == Style; }));
    const TkoWeakPtr<TkoVisualObject> Alive(Style);
    ASSERT_TRUE(Xdotool({"key", "Delete"}));
    Deleted = PumpUntil([&] { return !Alive; });
    EXPECT_EQ(Open.GetStyleRoot()->FindResource("onestyle"), nullptr);
    EXPECT_EQ(Open.ObjectsTree->GetCount(), Open.GetStyleRoot()->GetChildrenCount());
  });
  EXPECT_FALSE(OpenStyleDesigner(Resources.get(), "onestyle"));
  EXPECT_EQ(WidthBefore, "120");
  EXPECT_EQ(WidthShown, WidthAfter);
  EXPECT_TRUE(Deleted);
}

// "Load Default" and "Load...", clicked: the first style is selected, and it is the one
// style the design scene draws.
TEST_F(StyleDesignerWindowTest, ALoadedStyleShowsItsFirstStyleDrawnAndSelected) {
  LoadDefaultStyle();
  const std::filesystem::path File = std::filesystem::path(testing::TempDir()) / "loaded_first.kostyle";
  TkoWideStringList Lines;
  Lines.SetTextStr(
      u"object TkoBackground\n  Fill.Color = '#FF204060'\n"
      u"  object TkoRectangle\n    ResourceName = 'redstyle'\n    Width = 120\n    Height = 60\n"
      u"    Fill.Color = '#FFE03030'\n    Stroke.Style = muBrushNone\n  end\n"
      u"  object TkoRectangle\n    ResourceName = 'bluestyle'\n    Width = 120\n    Height = 60\n"
      u"    Fill.Color = '#FF3030E0'\n    Stroke.Style = muBrushNone\n  end\nend\n");
  Lines.SaveToFile(File.string());
  Services.OpenFiles = {File.string()};
  // The style of the tree's first item, once it is the one top-level style shown and is
  // selected in the tree, the scene and the inspector, which shows it not hidden; nullptr
  // until then.
  const auto FirstShownAlone = [](TkoStyleDesigner& Open) -> TkoVisualObject* {
    auto* First = dynamic_cast<TkoVisualObject*>(Open.ObjectOf(Open.ObjectsTree->GetItem(0)));
    if (!First) return nullptr;
    for (int I = 0; I < Open.ObjectsTree->GetCount(); ++I)
      if (auto* Style = dynamic_cast<TkoVisualObject*>(Open.ObjectOf(Open.ObjectsTree->GetItem(I)));
          Style && Style->GetDesignHide() != (Style != First))
        return nullptr;
    const bool Selected = Open.GetInspected() == First && Open.ObjectsTree->GetSelected() == Open.ItemOf(First) &&
                          Open.DesignScene->GetSelected() == First;
    return Selected && InspectorText(Open, First, "DesignHide") == "False" ? First : nullptr;
  };
  // The screen point of the middle of Style.
  const auto Middle = [](TkoStyleDesigner& Open, TkoVisualObject& Style) {
    const TkoRect R = Style.GetAbsoluteRect();
    return DesignPoint(Open, {(R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2});
  };
  bool DefaultShown = false, DefaultDrawn = false, FileShown = false, FileDrawn = false;
  WhenOpened([&](TkoStyleDesigner& Open) {
    TkoObject* Before = Open.GetStyleRoot();
    Click(Open, "btnLoadDefault");
    ASSERT_TRUE(
        PumpUntil([&] { return Open.GetStyleRoot() != Before && Open.GetStyleRoot()->FindResource("buttonstyle"); }));
    TkoVisualObject* First = FirstShownAlone(Open);
    DefaultShown = First != nullptr;
    ASSERT_NE(First, nullptr);
    ASSERT_TRUE(WaitForFrame(*Open.GetControl()));
    { TScreenshot("design/style_designer_load_default", Open.GetForm()->GetBounds()); }
    // The first default style is filled like the book's background: on another
    // background, as the "Background" button gives it, its own fill shows.
    auto* Background = dynamic_cast<TkoBackground*>(Open.GetStyleRoot());
    ASSERT_NE(Background, nullptr);
    Background->GetFill()->SetColor("#FFFFFFFF");
    Background->Repaint();
    const auto [DefaultX, DefaultY] = Middle(Open, *First);
    DefaultDrawn = WaitForScreen(DefaultX, DefaultY, 0xFF2B2B2Bu);

    Before = Open.GetStyleRoot();
    Click(Open, "Button1");
    ASSERT_TRUE(
        PumpUntil([&] { return Open.GetStyleRoot() != Before && Open.GetStyleRoot()->FindResource("redstyle"); }));
    First = FirstShownAlone(Open);
    FileShown = First != nullptr;
    ASSERT_NE(First, nullptr);
    const auto [FileX, FileY] = Middle(Open, *First);
    FileDrawn = WaitForScreen(FileX, FileY, 0xFFE03030u);
    { TScreenshot("design/style_designer_loaded_file", Open.GetForm()->GetBounds()); }
  });
  EXPECT_FALSE(OpenStyleDesigner(Resources.get(), "onestyle"));
  EXPECT_TRUE(DefaultShown);
  EXPECT_TRUE(DefaultDrawn);
  EXPECT_TRUE(FileShown);
  EXPECT_TRUE(FileDrawn);
  EXPECT_TRUE(Services.Messages.empty());
}

// The message box that shows, or nullptr.
GtkWindow* ShownMessageBox() {
  GList* Windows = gtk_window_list_toplevels();
  GtkWindow* Shown = nullptr;
  for (GList* W = Windows; W && !Shown; W = W->next)
    if (GTK_IS_MESSAGE_DIALOG(W->data) && gtk_widget_get_mapped(GTK_WIDGET(W->data)) &&
        gtk_widget_get_realized(GTK_WIDGET(W->data)))
      Shown = GTK_WINDOW(W->data);
  g_list_free(Windows);
  return Shown;
}

// A style file that leaves objects out, opened as the zentaro-design program opens one, no
// other window of the program showing: the message saying so waits for the designer's
// window, belongs to it, is centred on it and takes a key typed without giving it the
// keyboard.
TEST_F(ModalDesignersWindowTest, WhatAStyleFileLeavesOutIsSaidOverTheDesignersWindowOnceItShows) {
  Form->Hide();
  // The pointer away from every window: a key goes where the keyboard is.
  const int ScreenHeight = gdk_window_get_height(gdk_get_default_root_window());
  ASSERT_TRUE(Xdotool({"mousemove", "0", std::to_string(ScreenHeight - 1)}));
  TkoWideStringList Lines;
  Lines.SetTextStr(
      u"object TkoBackground\n  object TNoSuchClass\n  end\n"
      u"  object TkoRectangle\n    ResourceName = 'filestyle'\n  end\nend\n");
  struct TWatch {
    bool Seen = false;      // the message box showed
    bool Answered = false;  // the key closed it
    int Polls = 0;
    std::string Text;
    GtkWindow* TransientFor = nullptr;
    GtkWindow* Designer = nullptr;  // the designer's window, when it showed with the message
    GdkRectangle Box{};
    TkoIntRect Owner{};
    guint Source = 0;
  } Watch;
  // Watches from whichever loop runs: the message box, answered with Return, then the
  // designer, closed once it shows. What does not come within ten seconds is ended, so
  // that a test gone wrong still ends.
  Watch.Source = g_timeout_add(
      20,
      +[](gpointer Data) -> gboolean {
        auto* W = static_cast<TWatch*>(Data);
        GtkWindow* Box = ShownMessageBox();
        TkoStyleDesigner* Open = OpenedStyleDesigner();
        TkoForm* Designer = Open ? Open->GetForm() : nullptr;
        const bool DesignerShown = Designer && Designer->GetVisible();
        if (!W->Seen && Box) {
          W->Seen = true;
          W->Polls = 0;
          gchar* Text = nullptr;
          g_object_get(Box, "text", &Text, nullptr);
          W->Text = Text ? Text : "";
          g_free(Text);
          W->TransientFor = gtk_window_get_transient_for(Box);
          gdk_window_get_frame_extents(gtk_widget_get_window(GTK_WIDGET(Box)), &W->Box);
          if (DesignerShown) {
            W->Designer = GTK_WINDOW(Designer->GetHandle());
            W->Owner = Designer->GetBounds();
          }
          Xdotool({"key", "Return"});
          return G_SOURCE_CONTINUE;
        }
        if (Box) {
          if (++W->Polls >= 500) gtk_dialog_response(GTK_DIALOG(Box), GTK_RESPONSE_OK);
          return G_SOURCE_CONTINUE;
        }
        if (W->Seen && !W->Answered && W->Polls < 500) W->Answered = true;
        if (!DesignerShown || (!W->Seen && ++W->Polls < 500)) return G_SOURCE_CONTINUE;
        Designer->Close();
        W->Source = 0;
        return G_SOURCE_REMOVE;
      },
      &Watch);
  const TkoOwned<TkoResources> Book(new TkoResources(nullptr));
  design::EditStyleBook(*Book, &Lines);
  if (Watch.Source) g_source_remove(Watch.Source);
  ASSERT_TRUE(Watch.Seen);
  EXPECT_NE(Watch.Text.find("1 object left out; classes not known: \"TNoSuchClass\""), std::string::npos) << Watch.Text;
  EXPECT_TRUE(Watch.Answered) << "Return typed did not reach the message";
  ASSERT_NE(Watch.Designer, nullptr) << "the message showed before the designer's window";
  EXPECT_EQ(Watch.TransientFor, Watch.Designer);
  EXPECT_NEAR(Watch.Box.x + Watch.Box.width / 2, (Watch.Owner.Left + Watch.Owner.Right) / 2, 2);
  EXPECT_NEAR(Watch.Box.y + Watch.Box.height / 2, (Watch.Owner.Top + Watch.Owner.Bottom) / 2, 2);
}

class LangDesignWindowTest : public DesignersWindowTest {
 protected:
  // Runs Steps with the designer OpenLangDesigner shows, from within its modal loop; the
  // window is closed afterwards if the steps left it open.
  static void WhenOpened(std::function<void(TkoLangDesigner&)> Steps) {
    GetEventLoop()->Idle([Steps = std::move(Steps)] {
      const auto Shown = [] {
        TkoLangDesigner* Open = design::OpenedLangDesigner();
        return Open && Open->GetForm() && Open->GetForm()->GetVisible();
      };
      if (PumpUntil(Shown) &&
          WaitUntilShown(*design::OpenedLangDesigner()->GetForm(), *design::OpenedLangDesigner()->GetControl())) {
        Steps(*design::OpenedLangDesigner());
      }
      if (Shown() && design::OpenedLangDesigner()->GetForm()->GetModalResult() == mrNone)
        design::OpenedLangDesigner()->GetForm()->Close();
    });
  }
  static std::vector<std::u16string> Texts(const TkoWideStrings& List) {
    std::vector<std::u16string> Result;
    for (int I = 0; I < List.GetCount(); ++I) Result.push_back(List.Get(I));
    return Result;
  }
};

TEST_F(LangDesignWindowTest, TheButtonsAddALanguageAndTextsTranslateARowAndOKInstallsIt) {
  const TkoOwned<TkoLang> Lang(new TkoLang(nullptr));
  Lang->GetSourceTexts()->Add(u"Open");
  Lang->GetSourceTexts()->Add(u"Save");
  WhenOpened([&](TkoLangDesigner& Designer) {
    ASSERT_TRUE(Designer.layoutAdd->GetVisible());
    Click(Designer, Designer.inputLang);
    ASSERT_TRUE(Xdotool({"type", "--delay", "40", "de"}));
    Click(Designer, "btnAddLang");
    ASSERT_TRUE(PumpUntil([&] { return Lang->GetLangStrings("de") && Designer.layoutSelect->GetVisible(); }));

    Click(Designer, "btnAddItem");
    ASSERT_TRUE(
        PumpUntil([&] { return Designer.layoutAddText->GetVisible() && Designer.inputAddText->GetIsFocused(); }));
    ASSERT_TRUE(Xdotool({"type", "--delay", "40", "Print"}));
    Click(Designer, "btnAddText");
    ASSERT_TRUE(PumpUntil([&] { return Lang->GetSourceTexts()->GetCount() == 3; }));
    EXPECT_EQ(Lang->GetSourceTexts()->Get(2), u"Print");

    Click(Designer, Designer.TranslationBox(0));
    ASSERT_TRUE(Xdotool({"type", "--delay", "40", "Auf"}));
    ASSERT_TRUE(Xdotool({"key", "Return"}));
    ASSERT_TRUE(PumpUntil([&] { return Lang->GetLangStrings("de")->GetValue(u"Open") == u"Auf"; }));
    Click(Designer, Designer.TranslationBox(2));
    ASSERT_TRUE(Xdotool({"type", "--delay", "40", "Drucken"}));
    // Leaving the box for another row commits it to its own row.
    Click(Designer, Designer.TranslationBox(1));
    ASSERT_TRUE(PumpUntil([&] { return Lang->GetLangStrings("de")->GetValue(u"Print") == u"Drucken"; }));
    EXPECT_EQ(Lang->GetLangStrings("de")->GetValue(u"Save"), u"");
    ASSERT_TRUE(WaitForFrame(*Designer.GetControl()));
    { TScreenshot("design/lang_design", Designer.GetForm()->GetBounds()); }

    Click(Designer, "btnRemoveItem");
    ASSERT_TRUE(PumpUntil([&] { return Lang->GetSourceTexts()->GetCount() == 2; }));
    EXPECT_EQ(Texts(*Lang->GetSourceTexts()), (std::vector<std::u16string>{u"Open", u"Print"}));
    Click(Designer, "btnOK");
  });
  ASSERT_EQ(design::OpenLangDesigner(Lang.get()), mrOk);
  EXPECT_EQ(design::OpenedLangDesigner(), nullptr);
  EXPECT_EQ(Lang->GetLang(), "de");
  ASSERT_NE(InstalledTranslation(), nullptr);
  EXPECT_EQ(TranslateText(u"Open"), u"Auf");
  ClearTranslation();
}

TEST_F(LangDesignWindowTest, ClosingTheWindowKeepsTheEditsButInstallsNoLanguage) {
  const TkoOwned<TkoLang> Lang(new TkoLang(nullptr));
  Lang->GetSourceTexts()->Add(u"Open");
  Lang->AddLang("de");
  Lang->AddLang("fr");
  WhenOpened([&](TkoLangDesigner& Designer) { Designer.langList->SetItemIndex(1); });
  EXPECT_NE(design::OpenLangDesigner(Lang.get()), mrOk);
  EXPECT_EQ(Lang->GetLang(), "");
  EXPECT_EQ(InstalledTranslation(), nullptr);
}

// A table of the designer's own, as the zentaro-design program opens it: closing over
// unsaved work asks to save it first, however the window closes.
class LangFileWindowTest : public LangDesignWindowTest {
 protected:
  void SetUp() override {
    LangDesignWindowTest::SetUp();
    Previous = GetPlatformServices();
    SetPlatformServices(&Services);
    PreviousReport = SetUnhandledExceptionHandler([this](const std::string& Message) { Reported.push_back(Message); });
    Lang->GetSourceTexts()->Add(u"Hello");
    Lang->AddLang("de");
  }
  void TearDown() override {
    SetUnhandledExceptionHandler(PreviousReport);
    SetPlatformServices(Previous);
    std::filesystem::remove(Saved);
    LangDesignWindowTest::TearDown();
  }
  // Whether the window is closing: the modal loop ends, and hides it, once the steps return.
  static bool Closing(TkoLangDesigner& Designer) {
    return Designer.GetForm()->GetModalResult() != mrNone || !Designer.GetForm()->GetVisible();
  }
  // "Hallo" typed as the translation of "Hello", its box keeping the focus.
  static void TypeTranslation(TkoLangDesigner& Designer) {
    Designer.langList->SetItemIndex(0);
    Click(Designer, Designer.TranslationBox(0));
    ASSERT_TRUE(PumpUntil([&] { return Designer.TranslationBox(0)->GetIsFocused(); }));
    ASSERT_TRUE(Xdotool({"type", "--delay", "40", "Hallo"}));
    ASSERT_TRUE(PumpUntil([&] { return Designer.TranslationBox(0)->GetText() == u"Hallo"; }));
  }
  // Whether Close asked once more and, the question answered, the window stayed open.
  bool AskedAndStayed(TkoLangDesigner& Designer, const std::function<void(TkoLangDesigner&)>& Close) {
    const size_t Asked = Services.Messages.size();
    Close(Designer);
    if (!PumpUntil([&] { return Services.Messages.size() == Asked + 1; })) return false;
    // A fixed wait: the designer must stay open, which no event shows.
    Pump(200);
    return Designer.GetForm()->GetVisible() && Designer.GetForm()->GetModalResult() == mrNone;
  }

  TkoFakePlatformServices Services;
  TkoPlatformServices* Previous = nullptr;
  TkoUnhandledExceptionHandler PreviousReport;
  std::vector<std::string> Reported;
  TkoOwned<TkoLang> Lang{new TkoLang(nullptr)};
  const std::string Saved =
      (std::filesystem::path(testing::TempDir()) / ("lang_close_" + std::to_string(getpid()) + ".lng")).string();
};

// The window's close part, Escape and the designer's own OK each ask: "Cancel", a save
// dialog cancelled and a save that fails keep the window and the work; "Save" writes the
// file and closes, "Close without Saving" closes writing nothing; without changes nothing
// is asked.
TEST_F(LangFileWindowTest, ClosingOverUnsavedWorkAsksToSaveItFirst) {
  struct TWay {
    const char* Name;
    std::function<void(TkoLangDesigner&)> Close;
    int Result;
  };
  const TWay Ways[] = {
      {"the window's close part",
       [](TkoLangDesigner& D) {
         Click(D,
               dynamic_cast<TkoVisualObject*>(D.FindComponent("HudWindow1"))->FindResource("close")->AsVisualObject());
       },
       mrCancel},
      {"Escape",
       [](TkoLangDesigner&) {
         ASSERT_TRUE(Xdotool({"key", "Escape"}));
       },
       mrCancel},
      {"OK", [](TkoLangDesigner& D) { Click(D, "btnOK"); }, mrOk},
  };
  for (const TWay& Way : Ways) {
    SCOPED_TRACE(Way.Name);
    Services.Messages.clear();
    Reported.clear();
    // Unchanged: it closes at once.
    WhenOpened([&](TkoLangDesigner& Designer) {
      Way.Close(Designer);
      EXPECT_TRUE(PumpUntil([&] { return Closing(Designer); }));
    });
    EXPECT_EQ(design::EditLangFile(*Lang, {}), Way.Result);
    EXPECT_TRUE(Services.Messages.empty());

    // Kept until saved.
    WhenOpened([&](TkoLangDesigner& Designer) {
      TypeTranslation(Designer);
      Services.MessageAnswer = mrCancel;
      EXPECT_TRUE(AskedAndStayed(Designer, Way.Close));
      Services.MessageAnswer = mrYes;
      Services.SaveFile.clear();
      EXPECT_TRUE(AskedAndStayed(Designer, Way.Close));
      Services.SaveFile = (std::filesystem::path(Saved) / "no folder" / "de.lng").string();
      EXPECT_TRUE(AskedAndStayed(Designer, Way.Close));
      EXPECT_EQ(Reported.size(), 1u);
      Services.SaveFile = Saved;
      Way.Close(Designer);
      EXPECT_TRUE(PumpUntil([&] { return Closing(Designer); }));
    });
    EXPECT_EQ(design::EditLangFile(*Lang, {}), Way.Result);
    ASSERT_EQ(Services.Messages.size(), 4u);
    EXPECT_EQ(WideToUtf8(Services.Messages[0]).find("Save the changes"), 0u);
    {
      const TkoOwned<TkoLang> Read(new TkoLang(nullptr));
      Read->LoadFromFile(Saved);
      ASSERT_NE(Read->GetLangStrings("de"), nullptr);
      EXPECT_EQ(Read->GetLangStrings("de")->GetValue(u"Hello"), u"Hallo");
    }
    std::filesystem::remove(Saved);

    // Dropped when the user says so.
    Lang->GetLangStrings("de")->Clear();
    Services.Messages.clear();
    WhenOpened([&](TkoLangDesigner& Designer) {
      TypeTranslation(Designer);
      Services.MessageAnswer = mrNo;
      Way.Close(Designer);
      EXPECT_TRUE(PumpUntil([&] { return Closing(Designer); }));
    });
    EXPECT_EQ(design::EditLangFile(*Lang, {}), Way.Result);
    EXPECT_EQ(Services.Messages.size(), 1u);
    EXPECT_FALSE(std::filesystem::exists(Saved));
    Lang->GetLangStrings("de")->Clear();
  }
}

// The zentaro-design program, run as the user runs it.
class DesignProgramTest : public DesignersWindowTest {
 protected:
  // Whether the child process Child ends within 20 s, its status then in Status; one that
  // does not is killed.
  static bool Ends(pid_t Child, int& Status) {
    for (int Waited = 0; Waited < 20000; Waited += 50) {
      if (waitpid(Child, &Status, WNOHANG) != 0) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    kill(Child, SIGKILL);
    waitpid(Child, &Status, 0);
    return false;
  }
  // The program's exit status and what it wrote, run to its end with Environment's
  // changes (NAME=VALUE, or NAME alone to unset it).
  static int Run(const std::string& Arguments, std::string& Output, const std::string& Environment = {}) {
    const std::string Command = Environment + " " + ZENTARO_DESIGN_PROGRAM + " " + Arguments + " 2>&1";
    FILE* Pipe = popen(("env " + Command).c_str(), "r");
    if (!Pipe) return -1;
    char Buffer[256];
    while (std::fgets(Buffer, sizeof Buffer, Pipe)) Output += Buffer;
    const int Status = pclose(Pipe);
    return WIFEXITED(Status) ? WEXITSTATUS(Status) : -1;
  }
};

TEST_F(DesignProgramTest, WrongArgumentsPrintOneUsageLine) {
  for (const std::string Arguments : {"", "colour", "language a.lng b.lng", "particle x"}) {
    SCOPED_TRACE(Arguments);
    std::string Output;
    EXPECT_EQ(Run(Arguments, Output), 2);
    EXPECT_EQ(Output,
              "usage: zentaro-design language [FILE] | zentaro-design style [FILE] | zentaro-design particle | "
              "zentaro-design material\n");
  }
}

TEST_F(DesignProgramTest, WithoutADisplayItSaysSoAndNamesXvfbRun) {
  std::string Output;
  EXPECT_EQ(Run("language", Output, "-u DISPLAY -u WAYLAND_DISPLAY"), 1);
  EXPECT_NE(Output.find("xvfb-run"), std::string::npos) << Output;
  EXPECT_EQ(std::count(Output.begin(), Output.end(), '\n'), 1) << Output;
}

TEST_F(DesignProgramTest, TheLanguageDesignerOpensOnAFileAndEndsCleanlyOnOK) {
  const std::filesystem::path File =
      std::filesystem::path(testing::TempDir()) / ("zentaro_design_" + std::to_string(getpid()) + ".lng");
  {
    const TkoOwned<TkoLang> Lang(new TkoLang(nullptr));
    Lang->GetSourceTexts()->Add(u"Open");
    Lang->AddLang("de");
    Lang->SaveToFile(File.string());
  }
  const std::string Before = ReadFileBytes(File.string());
  const pid_t Child = fork();
  ASSERT_GE(Child, 0);
  if (Child == 0) {
    const int Null = open("/dev/null", O_WRONLY);
    dup2(Null, STDOUT_FILENO);
    execl(ZENTARO_DESIGN_PROGRAM, ZENTARO_DESIGN_PROGRAM, "language", File.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  // The window's place on the screen once it shows.
  std::string Geometry;
  if (FILE* Pipe = popen("xdotool search --sync --onlyvisible --name 'Mirrox Lang Designer' getwindowgeometry "
                         "--shell 2>/dev/null",
                         "r")) {
    char Buffer[256];
    while (std::fgets(Buffer, sizeof Buffer, Pipe)) Geometry += Buffer;
    pclose(Pipe);
  }
  const auto Field = [&](const std::string& Name) {
    const size_t At = Geometry.find(Name + "=");
    return At == std::string::npos ? -1 : std::atoi(Geometry.c_str() + At + Name.size() + 1);
  };
  const int X = Field("X"), Y = Field("Y");
  EXPECT_GE(X, 0) << Geometry;
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  // OK, in the lower right corner.
  if (X >= 0) {
    EXPECT_TRUE(Xdotool({"mousemove", std::to_string(X + 549), std::to_string(Y + 463), "click", "1"}));
  }
  int Status = 0;
  ASSERT_TRUE(Ends(Child, Status)) << "zentaro-design did not end after OK";
  ASSERT_TRUE(WIFEXITED(Status));
  EXPECT_EQ(WEXITSTATUS(Status), 0);
  // Nothing is written without the designer's own save.
  EXPECT_EQ(ReadFileBytes(File.string()), Before);
  std::filesystem::remove(File);
}

// Each other designer opens in the program and ends it cleanly when its window is closed.
TEST_F(DesignProgramTest, TheStyleParticleAndMaterialDesignersOpenAndEndCleanly) {
  struct TCase {
    const char *Command, *Caption;
  };
  for (const TCase& Case : {TCase{"style", "Mirrox Style Designer"}, TCase{"particle", "Particle FX Designer"},
                            TCase{"material", "Material Designer"}}) {
    SCOPED_TRACE(Case.Command);
    const pid_t Child = fork();
    ASSERT_GE(Child, 0);
    if (Child == 0) {
      const int Null = open("/dev/null", O_WRONLY);
      dup2(Null, STDOUT_FILENO);
      // LeakSanitizer takes its own records of the OpenGL driver's rendering threads, which
      // live to the end, for leaks with no frame of ours; the in-process 3D tests check
      // for leaks instead.
      if (std::string(Case.Command) != "style") {
        const char* Options = std::getenv("ASAN_OPTIONS");
        setenv("ASAN_OPTIONS", (std::string(Options ? Options : "") + ":detect_leaks=0").c_str(), 1);
      }
      execl(ZENTARO_DESIGN_PROGRAM, ZENTARO_DESIGN_PROGRAM, Case.Command, static_cast<char*>(nullptr));
      _exit(127);
    }
    // The window shows, then is closed as a window manager closes it.
    EXPECT_TRUE(CloseWindowLikeAWindowManager(Case.Caption));
    int Status = 0;
    if (!Ends(Child, Status)) {
      ADD_FAILURE() << "zentaro-design " << Case.Command << " did not end after its window closed";
      continue;
    }
    ASSERT_TRUE(WIFEXITED(Status));
    EXPECT_EQ(WEXITSTATUS(Status), 0);
  }
}

}  // namespace
}  // namespace ko::window_test
