// SPDX-License-Identifier: MIT
// The dock bar, the plot grid, the drop target and the bitmap button with a background of
// its own, in a scene in a fake window: where the dock bar puts its items as the pointer
// moves, which grid lines are drawn and how (pixels, and the calls on a recording canvas),
// what the drop target accepts and reports, and where the button's background goes.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

#include "tests/support/class_round_trip.h"
#include "tests/support/fake_event_loop.h"
#include "tests/support/recording_canvas.h"
#include "tests/vector/controls/buttons/controls_test_support.h"
#include "vector/controls/dock/dock_bar.h"
#include "vector/controls/dock/drop_target.h"
#include "vector/controls/dock/iphone_button.h"
#include "vector/controls/dock/plot_grid.h"
#include "vector/controls/layouts/layout.h"
#include "vector/core/base/unicode.h"
#include "vector/core/objects/class_registry.h"
#include "vector/core/objects/library_context.h"
#include "vector/core/values/brush.h"
#include "vector/host/canvas/cairo_canvas.h"
#include "vector/host/shapes/rectangles.h"

namespace ko::controls_test {
namespace {

constexpr uint32_t White = 0xFFFFFFFFu;

class DockTest : public ControlsTest {
 protected:
  // A white sheet under everything, so lines and fills stand out.
  void WhiteSheet() {
    auto* Sheet = Add<TkoRectangle>(0, 0, 300, 200);
    Sheet->GetFill()->SetSolidColor(White);
    Sheet->GetStroke()->SetStyle(TkoBrushStyle::muBrushNone);
    Sheet->SetHitTest(false);
  }
  uint32_t Pixel(int X, int Y) { return TkoCanvasCairo::GetBitmapScanline(Scene->GetBackBuffer(), Y)[X]; }
  void Keep(const char* Name) {
    const std::filesystem::path Folder = std::filesystem::path(ZENTARO_BINARY_DIR) / "screenshots" / "dock";
    std::filesystem::create_directories(Folder);
    EXPECT_TRUE(Scene->GetBackBuffer().SaveToFile((Folder / Name).string()));
  }
};

TEST_F(DockTest, EachClassIsRegisteredAndStreamsItsProperties) {
  // The button's placeholder picture would be written by a codec; the check is about the
  // published properties.
  LibraryContext().Hooks.DefaultFilterClass = nullptr;
  const std::pair<const char*, const char*> Classes[] = {{"TkoDockBar", ""},
                                                         {"TkoPlotGrid", "Math"},
                                                         {"TkoDropTarget", "Ext. Controls"},
                                                         {"TkoIPhoneButton", "Ext. Controls"}};
  for (const auto& [Name, Category] : Classes) {
    SCOPED_TRACE(Name);
    const TkoClassInfo* Class = FindClass(Name);
    ASSERT_NE(Class, nullptr);
    std::string Found;
    for (const auto& [C, Registered] : CategoryRegistry())
      if (Registered == Class) Found = C;
    EXPECT_EQ(Found, Category);
    ExpectPublishedPropertiesRoundTrip(*Class);
  }
}

// --- the dock bar ---

class DockBarTest : public DockTest {
 protected:
  // A 300 x 100 bar at the scene's origin with three 32 x 32 items that take no input.
  DockBarTest() {
    Bar = Add<TkoDockBar>(0, 0, 300, 100);
    for (int I = 0; I < 3; ++I) Items.push_back(NewItem(static_cast<float>(I)));
    Bar->Realign();
  }
  TkoVisualObject* NewItem(float X) {
    auto* Item = new TkoRectangle(nullptr);
    Item->SetBounds(X, 0, 32, 32);
    Item->SetHitTest(false);
    Item->SetParent(Bar);
    return Item;
  }
  // The pointer leaves the bar, then comes to (X, Y) on it.
  void PointAt(float X, float Y) {
    Scene->MouseMove(NoShift, 150, 150);
    Scene->MouseMove(NoShift, X, Y);
  }

  TkoDockBar* Bar = nullptr;
  std::vector<TkoVisualObject*> Items;
};

struct TItemPlace {
  float Left, Top, Size;
};

TEST_F(DockBarTest, ItemsSwellByTheirDistanceFromThePointer) {
  // The size of an item whose centre lies C from the pointer, with the defaults.
  const auto Curve = [](float C) {
    return std::sin(std::numbers::pi_v<float> / 2 * C / 96 + std::numbers::pi_v<float> / 2) * 32 + 32;
  };
  // At the middle item's centre (150) its neighbours' centres lie 32 away: about 59.7.
  const float Near = Curve(32);
  const float L = 150 - (96 + 32 + 2 * (Near - 32)) / 2;
  // 8 into the first item (102..134 at rest): the others' centres lie 40 and 72 away.
  const float L2 = 150 - (96 + 32 + (Curve(40) - 32) + (Curve(72) - 32)) / 2;
  struct TCase {
    const char* What;
    float X, Y;   // the pointer
    bool Direct;  // told to the bar itself rather than moved through the scene
    TItemPlace Places[3];
  };
  const TCase Cases[] = {
      {"away", 150, 150, false, {{102, 68, 32}, {134, 68, 32}, {166, 68, 32}}},
      {"at the middle item's centre",
       150,
       80,
       false,
       {{L, 100 - Near - 1, Near}, {L + Near, 100 - 64 - 1, 64}, {L + Near + 64, 100 - Near - 1, Near}}},
      {"over the first item",
       110,
       80,
       false,
       {{L2, 100 - 64 - 1, 64},
        {L2 + 64, 100 - Curve(40) - 1, Curve(40)},
        {L2 + 64 + Curve(40), 100 - Curve(72) - 1, Curve(72)}}},
      // The magnified layout, yet every item at rest size.
      {"over the bar beside the row", 20, 50, false, {{102, 67, 32}, {134, 67, 32}, {166, 67, 32}}},
      {"at X = 0, which counts as away", 0, 50, true, {{102, 68, 32}, {134, 68, 32}, {166, 68, 32}}},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.What);
    Scene->MouseMove(NoShift, 150, 150);
    if (C.Direct)
      Bar->MouseMove(NoShift, C.X, C.Y, 0, 0);
    else
      Scene->MouseMove(NoShift, C.X, C.Y);
    for (int I = 0; I < 3; ++I) {
      SCOPED_TRACE(I);
      EXPECT_NEAR(Items[I]->GetPositionPoint().X, C.Places[I].Left, 1e-3);
      EXPECT_NEAR(Items[I]->GetPositionPoint().Y, C.Places[I].Top, 1e-3);
      EXPECT_NEAR(Items[I]->GetWidth(), C.Places[I].Size, 1e-3);
      EXPECT_FLOAT_EQ(Items[I]->GetHeight(), Items[I]->GetWidth());
    }
  }
  EXPECT_NEAR(Near, 59.71f, 0.01f);
}

TEST_F(DockBarTest, ThePointerLeavingRestsTheRow) {
  PointAt(150, 80);
  ASSERT_FLOAT_EQ(Items[1]->GetWidth(), 64);
  Scene->MouseMove(NoShift, 150, 150);
  for (int I = 0; I < 3; ++I) {
    EXPECT_FLOAT_EQ(Items[I]->GetWidth(), 32);
    EXPECT_FLOAT_EQ(Items[I]->GetPositionPoint().X, 102 + 32.f * static_cast<float>(I));
    EXPECT_FLOAT_EQ(Items[I]->GetPositionPoint().Y, 68);
  }
}

TEST_F(DockBarTest, RowOrderFollowsXAndHiddenItemsStayPut) {
  // Made last but placed first; a hidden one keeps its place and size.
  TkoVisualObject* First = NewItem(-5);
  TkoVisualObject* Hidden = NewItem(1.5f);
  Hidden->SetBounds(7, 9, 11, 13);
  Hidden->SetVisible(false);
  Bar->SetMinSize(20);
  Bar->SetMaxSize(40);
  Bar->Realign();
  EXPECT_FLOAT_EQ(First->GetPositionPoint().X, 110);
  EXPECT_FLOAT_EQ(First->GetWidth(), 20);
  for (int I = 0; I < 3; ++I) EXPECT_FLOAT_EQ(Items[I]->GetPositionPoint().X, 130 + 20.f * static_cast<float>(I));
  EXPECT_FLOAT_EQ(Items[0]->GetPositionPoint().Y, 80);
  EXPECT_EQ(Hidden->GetPositionPoint(), (TkoPoint{7, 9}));
  EXPECT_FLOAT_EQ(Hidden->GetWidth(), 11);
  EXPECT_FLOAT_EQ(Hidden->GetHeight(), 13);
  // The bar's look is no item: it keeps the bar's size.
  ASSERT_NE(Bar->AppliedStyle(), nullptr);
  EXPECT_FLOAT_EQ(Bar->AppliedStyle()->GetWidth(), 300);
}

// --- the plot grid ---

class PlotGridTest : public DockTest {
 protected:
  // A 100 x 60 grid at (10, 10) in black over white.
  PlotGridTest() {
    WhiteSheet();
    Grid = Add<TkoPlotGrid>(10, 10, 100, 60);
    Grid->GetLineFill()->SetSolidColor(0xFF000000);
  }
  // What a column (or row) of the grid shows, 3 in from its edge, clear of the lines across.
  char Kind(uint32_t P) {
    if (P == White) return '.';
    if (P == 0xFF000000u) return '#';
    return (P & 0xFF) > 0x80 && (P & 0xFF) < 0xC0 ? '-' : '?';
  }
  std::string Columns() {
    std::string Text;
    for (int X = 10; X < 110; ++X) Text += Kind(Pixel(X, 13));
    return Text;
  }
  std::string Rows() {
    std::string Text;
    for (int Y = 10; Y < 70; ++Y) Text += Kind(Pixel(13, Y));
    return Text;
  }

  TkoPlotGrid* Grid = nullptr;
};

TEST_F(PlotGridTest, DrawsAxesAndLinesFrequencyApartWithEveryMarksThStrong) {
  struct TCase {
    float Frequency, Marks;
    // One character per pixel from the grid's left or top: '#' strong, '-' faint.
    std::string Columns, Rows;
  };
  const TCase Cases[] = {
      // The axes two wide at 50 and 30; lines at +-10 ... +-40 across and +-10, +-20 down.
      {10, 2,
       "..........#.........-.........#.........-........."
       "##........-.........#.........-.........#.........",
       "..........#.........-.........##........-.........#........."},
      // No marks: only the axes are strong, and nothing divides by zero.
      {10, 0,
       "..........-.........-.........-.........-........."
       "##........-.........-.........-.........-.........",
       "..........-.........-.........##........-.........-........."},
      // The defaults: no line but the axes is 125 from the centre; the edges, 50 and 30
      // from it, get none.
      {5, 25,
       ".....-....-....-....-....-....-....-....-....-...."
       "##...-....-....-....-....-....-....-....-....-....",
       ".....-....-....-....-....-....##...-....-....-....-....-...."},
      // A frequency beyond the grid leaves the axes alone.
      {1e30f, 25,
       ".................................................."
       "##................................................",
       "..............................##............................"},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(testing::Message() << "Frequency " << C.Frequency << ", Marks " << C.Marks);
    Grid->SetFrequency(C.Frequency);
    Grid->SetMarks(C.Marks);
    Window->Paint();
    EXPECT_EQ(Columns(), C.Columns);
    EXPECT_EQ(Rows(), C.Rows);
  }
  Grid->SetFrequency(10);
  Grid->SetMarks(2);
  Window->Paint();
  Keep("plot_grid.png");
}

// The vertical lines a paint draws on a recording canvas: their distance from the centre
// line, and whether they are strong.
struct TLine {
  float X;
  bool Strong;
};

std::vector<TLine> PaintedLines(TkoPlotGrid& Grid, TkoColor Color) {
  TkoRecordingCanvas Canvas(8, 8);
  Grid.PaintTo(Canvas, MakeRect(0, 0, 8, 8));
  std::vector<TLine> Lines;
  for (const TkoRecordedCall& Call : Canvas.Calls) {
    if (Call.Name != "DrawLine") continue;
    TkoPoint A{}, B{};
    EXPECT_EQ(std::sscanf(Call.Args.c_str(), "(%f,%f),(%f,%f)", &A.X, &A.Y, &B.X, &B.Y), 4) << Call.Args;
    if (A.X == B.X) Lines.push_back({A.X, Call.State.Stroke.Color == Color});
  }
  return Lines;
}

TEST_F(PlotGridTest, StrongLinesAreCountedByIndexWhateverTheFrequency) {
  // 100 lines on each side of the axis either way; every 5th is strong.
  for (const float Frequency : {0.1f, 0.5f, 0.25f}) {
    SCOPED_TRACE(Frequency);
    Grid->SetBounds(0, 0, 200 * Frequency, 10);
    Grid->SetFrequency(Frequency);
    Grid->SetMarks(5);
    const std::vector<TLine> Lines = PaintedLines(*Grid, 0xFF000000);
    ASSERT_EQ(Lines.size(), 1u + 2 * 99);
    int Strong = 0;
    for (const TLine& Line : Lines) Strong += Line.Strong;
    EXPECT_EQ(Strong, 1 + 2 * 19);
    // The last line lies 99 steps out, not where a running sum drifted.
    EXPECT_NEAR(Lines.back().X, std::nearbyint(100 * Frequency) - 99 * Frequency + 0.5f, 1e-3);
  }
}

TEST_F(PlotGridTest, AnExtremeFrequencyOrSizeStillDrawsABoundedGrid) {
  struct TCase {
    float Width, Frequency;
  };
  // Steps far below a pixel, and a running sum that would stop growing at 2^24.
  const TCase Cases[] = {{1000, 0.001f}, {1e9f, 1}, {1e30f, 5}, {std::numeric_limits<float>::infinity(), 5}};
  for (const TCase& C : Cases) {
    SCOPED_TRACE(testing::Message() << C.Width << " wide, every " << C.Frequency);
    Grid->SetBounds(0, 0, C.Width, 10);
    Grid->SetFrequency(C.Frequency);
    const std::vector<TLine> Lines = PaintedLines(*Grid, 0xFF000000);
    EXPECT_LE(Lines.size(), 2u * TkoPlotGrid::MaxLinesPerSide + 1);
  }
  // Far lines still keep their distances: 1000 wide at 0.001 shows a line every 0.25.
  Grid->SetBounds(0, 0, 1000, 10);
  Grid->SetFrequency(0.001f);
  const std::vector<TLine> Lines = PaintedLines(*Grid, 0xFF000000);
  ASSERT_GE(Lines.size(), 3u);
  EXPECT_NEAR(Lines[1].X - Lines[0].X, 0.25f - 0.5f, 1e-3);
}

TEST_F(PlotGridTest, FrequencyStaysPositiveAndAnUnchangedValueDoesNotRepaint) {
  struct TCase {
    float Set, Stored;
  };
  const TCase Cases[] = {
      {0, 0.001f}, {-3, 0.001f}, {0.0005f, 0.001f}, {std::nanf(""), 0.001f}, {0.001f, 0.001f}, {7, 7},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Set);
    Grid->SetFrequency(5);
    Grid->SetFrequency(C.Set);
    EXPECT_FLOAT_EQ(Grid->GetFrequency(), C.Stored);
  }
  Window->Paint();
  Grid->SetFrequency(7);
  Grid->SetMarks(25);
  EXPECT_TRUE(Window->Invalidated.empty());
  Grid->SetMarks(10);
  EXPECT_FALSE(Window->Invalidated.empty());
  Window->Paint();
  // A new line colour repaints too.
  TkoBrush Red(TkoBrushStyle::muBrushSolid, 0xFFFF0000);
  Grid->SetLineFill(Red);
  EXPECT_EQ(Grid->GetLineFill()->GetSolidColor(), 0xFFFF0000u);
  EXPECT_FALSE(Window->Invalidated.empty());
}

// --- the drop target ---

TEST_F(DockTest, TheDropTargetTakesEveryDropAndReportsItAfterOnDragDrop) {
  struct TCase {
    const char* What;
    TkoDropData Drop;
    std::string Reported;
  };
  const TCase Cases[] = {
      {"files", TkoDropData{{u"/tmp/a.png", u"/tmp/b c.txt"}, {}}, "dropped /tmp/a.png|/tmp/b c.txt|"},
      {"text", TkoDropData{{}, u"hello"}, "dropped hello"},
  };
  auto* Target = Add<TkoDropTarget>(10, 10);
  EXPECT_FLOAT_EQ(Target->GetWidth(), 120);
  EXPECT_FLOAT_EQ(Target->GetHeight(), 120);
  EXPECT_TRUE(Target->GetDragDisableHighlight());
  std::vector<std::string> Log;
  // Its own handler refuses every drag.
  Target->SetOnDragOver(TkoDragOverEvent([&](TkoPersistent*, const TkoDragObject&, const TkoPoint&, bool& Accept) {
    Log.push_back("refused");
    Accept = false;
  }));
  Target->SetOnDragDrop(
      TkoDragDropEvent([&](TkoPersistent*, const TkoDragObject&, const TkoPoint&) { Log.push_back("OnDragDrop"); }));
  Target->SetOnDroped(TkoDragDropEvent([&](TkoPersistent* Sender, const TkoDragObject& Data, const TkoPoint& P) {
    EXPECT_EQ(Sender, Target);
    EXPECT_EQ(P, (TkoPoint{60, 70}));
    std::string Text = "dropped ";
    for (const std::u16string& File : Data.Files) Text += WideToUtf8(File) + "|";
    if (Data.Files.empty()) Text += WideToUtf8(std::get<std::u16string>(Data.Data));
    Log.push_back(Text);
  }));
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.What);
    Log.clear();
    ASSERT_TRUE(Scene->DragEnter(C.Drop));
    EXPECT_TRUE(Scene->DragOver({60, 70}));
    EXPECT_EQ(TkoCustomScene::GetDropTargetObject(), Target);
    Scene->Drop({60, 70});
    EXPECT_EQ(Log, (std::vector<std::string>{"refused", "OnDragDrop", C.Reported}));
  }
  // Beside it nothing takes the drop.
  Scene->DragEnter(TkoDropData{{u"/tmp/a.png"}, {}});
  EXPECT_FALSE(Scene->DragOver({200, 150}));
  Scene->DragLeave();
}

TEST_F(DockTest, ADropTargetFreedByItsOnDragDropReportsNothingMore) {
  auto* Target = Add<TkoDropTarget>(10, 10);
  bool Reported = false;
  Target->SetOnDragDrop(
      TkoDragDropEvent([&](TkoPersistent*, const TkoDragObject&, const TkoPoint&) { TkoPersistent::Free(Target); }));
  Target->SetOnDroped(
      TkoDragDropEvent([&](TkoPersistent*, const TkoDragObject&, const TkoPoint&) { Reported = true; }));
  Scene->DragEnter(TkoDropData{{u"/tmp/a.png"}, {}});
  ASSERT_TRUE(Scene->DragOver({20, 20}));
  Scene->Drop({20, 20});
  EXPECT_FALSE(Reported);
}

// --- the bitmap button with a background ---

class IPhoneButtonTest : public DockTest {
 protected:
  IPhoneButtonTest() : Loop_(Clock) {}
  // The button's fill at its left edge, clear of picture and caption.
  uint32_t Face(TkoIPhoneButton& Button) {
    Window->Paint();
    const TkoPoint At = Button.GetPositionPoint();
    return Pixel(static_cast<int>(At.X) + 4, static_cast<int>(At.Y + Button.GetHeight() / 2));
  }

  TkoFakeEventLoop Clock;

 private:
  TkoScopedEventLoop Loop_;
};

TEST_F(IPhoneButtonTest, TheBackgroundFillsTheStylesBackgroundAndOutlastsHover) {
  WhiteSheet();
  auto* Button = Add<TkoIPhoneButton>(20, 20);
  EXPECT_EQ(Button->GetBackground()->GetSolidColor(), 0xFF808080u);
  EXPECT_EQ(Face(*Button), 0xFF808080u);
  Button->GetBackground()->SetSolidColor(0xFF2080F0);
  EXPECT_EQ(Face(*Button), 0xFF2080F0u);
  TkoBrush Green(TkoBrushStyle::muBrushSolid, 0xFF20C040);
  Button->SetBackground(Green);
  EXPECT_EQ(Face(*Button), 0xFF20C040u);
  // The pointer comes and goes; the look lights the edge and leaves the fill alone.
  Scene->MouseMove(NoShift, 40, 50);
  Clock.Advance(500);
  Scene->MouseMove(NoShift, 250, 180);
  Clock.Advance(500);
  EXPECT_EQ(Face(*Button), 0xFF20C040u);
  // A style applied afresh takes the background again.
  Button->SetResource("iphonebuttonstyle");
  Button->ApplyResource();
  EXPECT_EQ(Face(*Button), 0xFF20C040u);
  Keep("iphone_button.png");
}

TEST_F(IPhoneButtonTest, AStyleWithoutAShapedBackgroundShowsNoChange) {
  WhiteSheet();
  UseStyleBook(*Scene, [](TkoObject& Book) {
    // One without a "background" part, and one whose "background" is no shape.
    auto* Bare = AddStyle<TkoRectangle>(Book, "barestyle");
    Bare->GetFill()->SetSolidColor(0xFF303030);
    auto* Unshaped = AddStyle<TkoRectangle>(Book, "unshapedstyle");
    Unshaped->GetFill()->SetSolidColor(0xFF303030);
    auto* Frame = new TkoLayout(nullptr);
    Frame->SetResourceName("background");
    Frame->SetAlign(TkoAlign::maClient);
    Unshaped->AddObject(Frame);
  });
  for (const char* Style : {"barestyle", "unshapedstyle"}) {
    SCOPED_TRACE(Style);
    auto* Button = new TkoIPhoneButton(nullptr);
    Button->SetResource(Style);
    Place(*Button, 20, 20, 0, 0);
    ASSERT_NE(Button->AppliedStyle(), nullptr);
    const uint32_t Before = Face(*Button);
    EXPECT_EQ(Before, 0xFF303030u);
    Button->GetBackground()->SetSolidColor(0xFFFF0000);
    EXPECT_EQ(Face(*Button), Before);
    TkoPersistent::Free(Button);
  }
}

}  // namespace
}  // namespace ko::controls_test
