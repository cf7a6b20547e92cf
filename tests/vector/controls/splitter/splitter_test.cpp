// SPDX-License-Identifier: MIT
// The splitter in a 300 x 200 layout beside a panel it resizes and a client panel, dragged
// through the scene: the size it gives the panel on each side, its limits, the alignments
// that find no panel, and its cursor.
#include "vector/controls/layouts/splitter.h"

#include <gtest/gtest.h>

#include "tests/vector/controls/buttons/controls_test_support.h"
#include "vector/controls/layouts/layout.h"

namespace ko::controls_test {
namespace {

class SplitterTest : public ControlsTest {
 protected:
  // Panel (aligned PanelAlign, 100 wide or 50 high), then the splitter, then a client
  // panel, in a 300 x 200 layout at the scene's origin.
  void Build(TkoAlign PanelAlign, TkoAlign SplitterAlign) {
    Frame = Add<TkoLayout>(0, 0, 300, 200);
    Panel = NewChild(PanelAlign);
    Panel->SetWidth(100);
    Panel->SetHeight(50);
    Splitter = new TkoSplitter(nullptr);
    Splitter->SetParent(Frame);
    Splitter->SetAlign(SplitterAlign);
    if (SplitterAlign == TkoAlign::maTop || SplitterAlign == TkoAlign::maBottom) Splitter->SetHeight(5);
    NewChild(TkoAlign::maClient);
    Splitter->ApplyResource();
  }
  TkoVisualObject* NewChild(TkoAlign Align) {
    auto* Child = new TkoLayout(nullptr);
    Child->SetParent(Frame);
    Child->SetAlign(Align);
    return Child;
  }
  // The splitter's centre in the scene.
  TkoPoint Centre() const {
    const TkoPoint At = Splitter->GetPositionPoint();
    return {At.X + Splitter->GetWidth() / 2, At.Y + Splitter->GetHeight() / 2};
  }
  void DragBy(float Dx, float Dy) {
    const TkoPoint From = Centre();
    Press(From.X, From.Y);
    Drag(From.X + Dx, From.Y + Dy);
    Release(From.X + Dx, From.Y + Dy);
  }

  TkoVisualObject* Frame = nullptr;
  TkoVisualObject* Panel = nullptr;
  TkoSplitter* Splitter = nullptr;
};

struct TSplitCase {
  TkoAlign Align;  // of the panel and the splitter
  float Dx, Dy;
  // The panel's rectangle after the drag, in the layout.
  float Left, Top, Width, Height;
};

TEST_F(SplitterTest, DraggingResizesThePanelOnItsSideWithinItsLimits) {
  // Room along an axis: 300 wide less MinSize 20 less the splitter's 5: at most 275 wide
  // (175 high); never under MinSize.
  const TSplitCase Cases[] = {
      {TkoAlign::maLeft, 50, 0, 0, 0, 150, 200},     {TkoAlign::maLeft, -30, 7, 0, 0, 70, 200},
      {TkoAlign::maLeft, -200, 0, 0, 0, 20, 200},    {TkoAlign::maLeft, 400, 0, 0, 0, 275, 200},
      {TkoAlign::maMostLeft, 40, 0, 0, 0, 140, 200}, {TkoAlign::maRight, -50, 0, 150, 0, 150, 200},
      {TkoAlign::maRight, 150, 0, 280, 0, 20, 200},  {TkoAlign::maMostRight, -500, 0, 25, 0, 275, 200},
      {TkoAlign::maTop, 9, 30, 0, 0, 300, 80},       {TkoAlign::maTop, 0, 400, 0, 0, 300, 175},
      {TkoAlign::maBottom, 0, -30, 0, 120, 300, 80}, {TkoAlign::maBottom, 0, 100, 0, 180, 300, 20},
  };
  for (const TSplitCase& C : Cases) {
    SCOPED_TRACE(testing::Message() << TkoAlignNames[static_cast<int>(C.Align)] << " by " << C.Dx << "," << C.Dy);
    Build(C.Align, C.Align);
    DragBy(C.Dx, C.Dy);
    EXPECT_FLOAT_EQ(Panel->GetPositionPoint().X, C.Left);
    EXPECT_FLOAT_EQ(Panel->GetPositionPoint().Y, C.Top);
    EXPECT_FLOAT_EQ(Panel->GetWidth(), C.Width);
    EXPECT_FLOAT_EQ(Panel->GetHeight(), C.Height);
    TkoPersistent::Free(Frame);
  }
}

TEST_F(SplitterTest, AlignmentsWithoutAnOutsideEdgeFindNoPanel) {
  for (TkoAlign Align : {TkoAlign::maClient, TkoAlign::maNone, TkoAlign::maMostTop, TkoAlign::maMostBottom}) {
    SCOPED_TRACE(TkoAlignNames[static_cast<int>(Align)]);
    Build(Align == TkoAlign::maMostBottom ? TkoAlign::maBottom : TkoAlign::maTop, Align);
    EXPECT_EQ(Splitter->FindTarget(), nullptr);
    const float Height = Panel->GetHeight();
    DragBy(0, 30);
    EXPECT_FLOAT_EQ(Panel->GetHeight(), Height);
    TkoPersistent::Free(Frame);
  }
}

TEST_F(SplitterTest, SkipsHiddenSiblingsAndCountsEmptyOnes) {
  Build(TkoAlign::maLeft, TkoAlign::maLeft);
  Panel->SetVisible(false);
  Frame->Realign();
  EXPECT_EQ(Splitter->FindTarget(), nullptr);
  Panel->SetVisible(true);
  // A panel dragged down to nothing is still found, so it can be dragged back out.
  Panel->SetAlign(TkoAlign::maLeft);
  Panel->SetWidth(0);
  EXPECT_EQ(Splitter->FindTarget(), Panel);
}

TEST_F(SplitterTest, APressAfterAReleaseStartsFromTheCurrentSize) {
  Build(TkoAlign::maLeft, TkoAlign::maLeft);
  DragBy(50, 0);
  DragBy(10, 0);
  EXPECT_FLOAT_EQ(Panel->GetWidth(), 160);
  // Within one drag each move counts from the press, wherever the splitter has gone.
  const TkoPoint From = Centre();
  Press(From.X, From.Y);
  Drag(From.X - 20, From.Y);
  Drag(From.X - 30, From.Y);
  Release(From.X - 30, From.Y);
  EXPECT_FLOAT_EQ(Panel->GetWidth(), 130);
}

TEST_F(SplitterTest, ItsCursorFollowsItsAxis) {
  Build(TkoAlign::maLeft, TkoAlign::maLeft);
  EXPECT_EQ(Splitter->GetCursor(), crHSplit);
  EXPECT_TRUE(Splitter->GetAutoCapture());
  EXPECT_FLOAT_EQ(Splitter->GetMinSize(), 20);
  Splitter->SetAlign(TkoAlign::maBottom);
  EXPECT_EQ(Splitter->GetCursor(), crVSplit);
  Splitter->SetAlign(TkoAlign::maMostTop);
  EXPECT_EQ(Splitter->GetCursor(), crHSplit);
}

}  // namespace
}  // namespace ko::controls_test
