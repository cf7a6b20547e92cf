// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "tests/vector/core/visual/visual_test_objects.h"
#include "tests/support/fake_event_loop.h"
#include "vector/core/animation/animation_clock.h"
#include "vector/core/animation/float_animation.h"
#include "vector/core/base/text_forms.h"
#include "vector/core/base/unicode.h"
#include "vector/core/objects/class_registry.h"
#include "vector/core/objects/library_context.h"
#include "vector/core/objects/popup_menu.h"
#include "vector/core/values/brush.h"
#include "vector/core/visual/effect.h"
#include "vector/core/visual/visual_object.h"

namespace ko {
namespace {

using test::TakeUpdateRects;
using test::TVisualHost;
using Texts = std::vector<std::string>;

constexpr TkoMouseButton Left = TkoMouseButton::mbLeft;
constexpr TkoMouseButton Right = TkoMouseButton::mbRight;
constexpr TkoMouseButton Middle = TkoMouseButton::mbMiddle;
const TkoShiftState NoShift{};
const TkoShiftState DoubleClick{TkoShift::ssDouble};

template <class T = TkoVisualObject>
T* NewObject(float X, float Y, float Width, float Height, TkoObject* Parent = nullptr) {
  auto* O = new T(nullptr);
  O->SetSizeNoUpdate(Width, Height);
  O->GetPosition()->SetPoint({X, Y});
  if (Parent) O->SetParent(Parent);
  return O;
}

std::string Point(float X, float Y) { return FloatToDotText(X) + "," + FloatToDotText(Y); }

const char* ButtonName(TkoMouseButton B) { return B == Left ? "left" : B == Right ? "right" : "middle"; }

// Logs every mouse event of the object as "Name.Event …".
void ListenToMouse(TkoVisualObject* O, const std::string& Name, Texts& Log) {
  O->SetOnMouseDown(TkoMouseEvent([&Log, Name](TkoPersistent*, TkoMouseButton B, TkoShiftState S, float X, float Y) {
    Log.push_back(Name + ".MouseDown " + ButtonName(B) + (S.Contains(TkoShift::ssDouble) ? " double " : " ") +
                  Point(X, Y));
  }));
  O->SetOnMouseUp(TkoMouseEvent([&Log, Name](TkoPersistent*, TkoMouseButton B, TkoShiftState, float X, float Y) {
    Log.push_back(Name + ".MouseUp " + ButtonName(B) + " " + Point(X, Y));
  }));
  O->SetOnClick(TkoNotifyEvent([&Log, Name](TkoPersistent*) { Log.push_back(Name + ".Click"); }));
  O->SetOnDblClick(TkoNotifyEvent([&Log, Name](TkoPersistent*) { Log.push_back(Name + ".DblClick"); }));
}

TkoNotifyEvent FreesItsSender() {
  return TkoNotifyEvent([](TkoPersistent* Sender) { TkoPersistent::Free(Sender); });
}

// A menu that logs where it is shown and for whom.
class TRecordingMenu : public TkoPopupMenu {
 public:
  explicit TRecordingMenu(Texts* PopupLog) : TkoPopupMenu(nullptr), Log(PopupLog) {}
  void Popup(int32_t X, int32_t Y) override {
    Log->push_back("Popup " + std::to_string(X) + "," + std::to_string(Y) +
                   (GetPopupComponent() ? " for " + GetPopupComponent()->GetName() : ""));
  }
  Texts* Log;
};

// Stands in for the styled-control layer's control, which that layer lends the core
// through the library hooks.
class TControlStandIn : public TkoVisualObject {
 public:
  static const TkoClassInfo ClassInfo;
  const TkoClassInfo& GetClassInfo() const override { return ClassInfo; }
  explicit TControlStandIn(TkoComponent* Owner) : TkoVisualObject(Owner) {}
};
const TkoClassInfo TControlStandIn::ClassInfo = DefineClass<TControlStandIn, TkoVisualObject>("TControlStandIn", {});

// Logs ChildFocused and DialogKey; clears the key when told to.
class TLoggingObject : public TkoVisualObject {
 public:
  TLoggingObject(std::string ObjectName, Texts* CallLog)
      : TkoVisualObject(nullptr), Tag(std::move(ObjectName)), Log(CallLog) {}
  void ChildFocused(TkoVisualObject* Child) override {
    Log->push_back(Tag + ".ChildFocused " + static_cast<TLoggingObject*>(Child)->Tag);
  }
  void DialogKey(uint16_t& Key, TkoShiftState Shift) override {
    Log->push_back(Tag + ".DialogKey " + std::to_string(Key));
    if (ClearsKey) Key = 0;
    TkoVisualObject::DialogKey(Key, Shift);
  }
  std::string Tag;
  Texts* Log;
  bool ClearsKey = false;
};

// Stands in for the drawing layer's rectangle, which that layer lends the core as the
// caret's class: it has the published Fill and Stroke brushes a rectangle has.
class TCaretRectangle : public TkoVisualObject {
 public:
  static const TkoClassInfo ClassInfo;
  const TkoClassInfo& GetClassInfo() const override { return ClassInfo; }
  explicit TCaretRectangle(TkoComponent* Owner) : TkoVisualObject(Owner) {}
  TkoBrush* GetFill() const { return Fill_.get(); }
  TkoBrush* GetStroke() const { return Stroke_.get(); }

 private:
  TkoOwned<TkoBrush> Fill_{new TkoBrush(TkoBrushStyle::muBrushSolid, 0xFFE0E0E0u)};
  TkoOwned<TkoBrush> Stroke_{new TkoBrush(TkoBrushStyle::muBrushSolid, 0xFF000000u)};
};
const TkoClassInfo TCaretRectangle::ClassInfo = DefineClass<TCaretRectangle, TkoVisualObject>(
    "TCaretRectangle",
    {ObjectProp("Fill", &TCaretRectangle::GetFill), ObjectProp("Stroke", &TCaretRectangle::GetStroke)});

// Every test runs on a fake clock with a host whose canvas records.
class VisualInput : public ::testing::Test {
 protected:
  void TearDown() override {
    Host.reset();
    FreeAnimationClock();
  }

  TkoFakeEventLoop Loop;
  TkoScopedEventLoop Current{Loop};
  TkoOwned<TVisualHost> Host{new TVisualHost};
};

// With a caret class lent, as the drawing layer's registration lends one.
class VisualCaret : public VisualInput {
 protected:
  void SetUp() override { LibraryContext().Hooks.CaretClass = &TCaretRectangle::ClassInfo; }
  void TearDown() override {
    VisualInput::TearDown();
    LibraryContext().Hooks.CaretClass = nullptr;
  }
};

// Lends TControlStandIn as the control class for one test.
struct TControlClassLent {
  TControlClassLent() { LibraryContext().Hooks.ControlClass = &TControlStandIn::ClassInfo; }
  ~TControlClassLent() { LibraryContext().Hooks.ControlClass = nullptr; }
};

// --- hit testing ---

TEST_F(VisualInput, PointInObjectHoldsStrictlyInsideTheMovedScaledAndRotatedObject) {
  struct Probe {
    TkoPoint At;
    bool Hit;
  };
  struct Case {
    const char* Name;
    TkoPoint Position{};
    TkoPoint Scale{1, 1};
    float Angle = 0;
    float Width = 100, Height = 50;
    TkoPoint ParentScale{1, 1};  // of a 100 x 100 parent at (100, 0), when not (1, 1)
    std::vector<Probe> Probes;
  };
  const Case Cases[] = {
      {.Name = "moved to (10, 20): covers (10, 20) to (110, 70)",
       .Position = {10, 20},
       .Probes = {{{10, 20}, false},      // the top-left corner
                  {{10, 45}, false},      // on the left edge
                  {{10.01f, 45}, true},   // just inside it
                  {{9.99f, 45}, false},   // just outside it
                  {{110, 45}, false},     // on the right edge
                  {{109.99f, 45}, true},  //
                  {{60, 20}, false},      // on the top edge
                  {{60, 20.01f}, true},   //
                  {{60, 70}, false},      // on the bottom edge
                  {{60, 69.99f}, true},   //
                  {{60, 70.01f}, false}}},
      {.Name = "scaled by (2, 0.5): covers (0, 0) to (200, 25)",
       .Scale = {2, 0.5f},
       .Probes = {{{0, 10}, false},
                  {{0.02f, 0.02f}, true},
                  {{200, 10}, false},  // local x 100
                  {{199.98f, 10}, true},
                  {{100, 25}, false},  // local y 50
                  {{100, 24.99f}, true},
                  {{100, 26}, false}}},
      {.Name = "mirrored by (-1, 1) at (100, 0): covers (0, 0) to (100, 50)",
       .Position = {100, 0},
       .Scale = {-1, 1},
       .Probes = {{{50, 25}, true}, {{100, 25}, false}, {{99.5f, 25}, true}, {{0, 25}, false}, {{-0.5f, 25}, false}}},
      {.Name = "turned by 90 degrees about its centre: covers (25, -25) to (75, 75)",
       .Angle = 90,
       .Probes = {{{50, 70}, true},
                  {{50, 74.9f}, true},
                  {{50, 75.1f}, false},
                  {{50, -24.9f}, true},
                  {{50, -25.1f}, false},
                  {{74.9f, 25}, true},
                  {{75.1f, 25}, false},
                  {{80, 10}, false}}},  // inside the unturned rectangle only
      {.Name = "a 100 x 100 square turned by 45 degrees: a diamond reaching 70.7 from (50, 50)",
       .Angle = 45,
       .Width = 100,
       .Height = 100,
       .Probes = {{{50, 50}, true},
                  {{0, 0}, false},  // the corner of the unturned square
                  {{50, -19}, true},
                  {{50, -21.5f}, false},
                  {{85, 85}, true},  // 49.5 from the centre along the local x axis
                  {{86, 86}, false}}},
      {.Name = "10 x 10 at (5, 5) in a parent scaled by 2: covers (110, 10) to (130, 30)",
       .Position = {5, 5},
       .Width = 10,
       .Height = 10,
       .ParentScale = {2, 2},
       .Probes = {{{110, 20}, false},
                  {{110.1f, 20}, true},
                  {{130, 20}, false},
                  {{129.9f, 29.9f}, true},
                  {{120, 30}, false},
                  {{120, 10}, false}}},
      {.Name = "collapsed by a scale of 0 at (100, 100)",
       .Position = {100, 100},
       .Scale = {0, 0},
       .Probes = {{{10, 10}, false}, {{100, 100}, false}, {{100.5f, 100.5f}, false}}},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    TkoVisualObject* Parent = nullptr;
    if (C.ParentScale != TkoPoint{1, 1}) {
      Parent = NewObject(100, 0, 100, 100);
      Parent->GetScale()->SetPoint(C.ParentScale);
    }
    TkoVisualObject* O = NewObject(C.Position.X, C.Position.Y, C.Width, C.Height, Parent);
    O->GetScale()->SetPoint(C.Scale);
    O->SetRotateAngle(C.Angle);
    Host->AddObject(Parent ? Parent : O);
    for (const Probe& P : C.Probes) {
      SCOPED_TRACE(PointToText(P.At));
      EXPECT_EQ(O->PointInObject(P.At.X, P.At.Y), P.Hit);
    }
    TkoPersistent::Free(Parent ? Parent : O);
  }
}

TEST_F(VisualInput, ObjectByPointFindsTheTopMostDeepestHittableObject) {
  TkoVisualObject* Root = NewObject(0, 0, 200, 200);
  TkoVisualObject* A = NewObject(0, 0, 100, 100, Root);
  TkoVisualObject* A1 = NewObject(10, 10, 20, 20, A);
  TkoVisualObject* B = NewObject(50, 50, 100, 100, Root);  // over A where they overlap
  Host->AddObject(Root);
  const auto Hit = [&](float X, float Y) { return Root->ObjectByPoint(X, Y); };

  // 1. The later sibling wins where they overlap; the deepest object wins inside A.
  EXPECT_EQ(Hit(75, 75), B);
  EXPECT_EQ(Hit(20, 20), A1);
  EXPECT_EQ(Hit(5, 5), A);
  EXPECT_EQ(Hit(190, 190), Root);
  EXPECT_EQ(Hit(250, 20), nullptr);

  // 2. Without HitTest, A is passed through but its child is still found.
  A->SetHitTest(false);
  EXPECT_EQ(Hit(5, 5), Root);
  EXPECT_EQ(Hit(20, 20), A1);

  // 3. While designing, HitTest does not count, but Locked does.
  Host->Designing = true;
  EXPECT_EQ(Hit(5, 5), A);
  A->SetLocked(true);
  EXPECT_EQ(Hit(5, 5), Root);
  A->SetLocked(false);

  // 4. A hidden object is skipped at run time, not while designing.
  B->SetVisible(false);
  EXPECT_EQ(Hit(75, 75), B);
  Host->Designing = false;
  EXPECT_EQ(Hit(75, 75), Root);
  B->SetVisible(true);

  // 5. DesignHide stops the search into the children, only while designing.
  A->SetHitTest(true);
  A->SetDesignHide(true);
  EXPECT_EQ(Hit(20, 20), A1);
  Host->Designing = true;
  EXPECT_EQ(Hit(20, 20), Root);
  Host->Designing = false;
  A->SetDesignHide(false);

  // 6. A child reaching out of its parent is found there unless the parent clips it.
  A1->GetPosition()->SetPoint({90, 10});  // covers (90, 10) to (110, 30)
  EXPECT_EQ(Hit(105, 15), A1);
  A->SetClipChildren(true);
  EXPECT_EQ(Hit(105, 15), Root);
  EXPECT_EQ(Hit(95, 15), A1);
}

TEST_F(VisualInput, ObjectByPointSkipsADisabledControlAndItsChildrenAtRunTime) {
  const TControlClassLent Lent;
  TkoVisualObject* Root = NewObject(0, 0, 200, 200);
  auto* Control = NewObject<TControlStandIn>(100, 0, 50, 50, Root);
  TkoVisualObject* Inner = NewObject(10, 10, 20, 20, Control);  // covers (110, 10) to (130, 30)
  TkoVisualObject* Plain = NewObject(0, 100, 50, 50, Root);
  TkoVisualObject* PlainChild = NewObject(10, 10, 20, 20, Plain);  // covers (10, 110) to (30, 130)
  Host->AddObject(Root);
  Control->SetEnabled(false);
  Plain->SetEnabled(false);

  EXPECT_EQ(Root->ObjectByPoint(120, 20), Root);
  EXPECT_EQ(Root->ObjectByPoint(140, 40), Root);
  // A disabled object that is no control is still hit, and so are its children.
  EXPECT_EQ(Root->ObjectByPoint(20, 120), PlainChild);
  EXPECT_EQ(Root->ObjectByPoint(40, 140), Plain);
  Host->Designing = true;
  EXPECT_EQ(Root->ObjectByPoint(120, 20), Inner);
  EXPECT_EQ(Root->ObjectByPoint(140, 40), Control);
}

// --- mouse ---

TEST_F(VisualInput, PressAndReleaseClickOnlyForALeftPressReleasedInsideWithoutAHandledDoubleClick) {
  struct Step {
    bool Down;
    TkoMouseButton Button;
    TkoShiftState Shift;
    TkoPoint At;
  };
  struct Case {
    const char* Name;
    std::vector<Step> Steps;
    Texts Log;
    bool HandlesDblClick = true;
  };
  const Case Cases[] = {
      {"released inside",
       {{true, Left, NoShift, {10, 10}}, {false, Left, NoShift, {10, 10}}},
       {"O.MouseDown left 10,10", "O.MouseUp left 10,10", "O.Click"}},
      {"released outside",
       {{true, Left, NoShift, {10, 10}}, {false, Left, NoShift, {60, 10}}},
       {"O.MouseDown left 10,10", "O.MouseUp left 60,10"}},
      {"released on the bottom-right corner, which counts as inside",
       {{true, Left, NoShift, {10, 10}}, {false, Left, NoShift, {50, 50}}},
       {"O.MouseDown left 10,10", "O.MouseUp left 50,50", "O.Click"}},
      {"released on the left edge",
       {{true, Left, NoShift, {10, 10}}, {false, Left, NoShift, {0, 25}}},
       {"O.MouseDown left 10,10", "O.MouseUp left 0,25", "O.Click"}},
      {"double click: one DblClick and no Click for the second press",
       {{true, Left, NoShift, {10, 10}},
        {false, Left, NoShift, {10, 10}},
        {true, Left, DoubleClick, {10, 10}},
        {false, Left, NoShift, {10, 10}}},
       {"O.MouseDown left 10,10", "O.MouseUp left 10,10", "O.Click", "O.MouseDown left double 10,10", "O.DblClick",
        "O.MouseUp left 10,10"}},
      {"double click on an object without OnDblClick: the second press is a click too",
       {{true, Left, NoShift, {10, 10}},
        {false, Left, NoShift, {10, 10}},
        {true, Left, DoubleClick, {10, 10}},
        {false, Left, NoShift, {10, 10}}},
       {"O.MouseDown left 10,10", "O.MouseUp left 10,10", "O.Click", "O.MouseDown left double 10,10",
        "O.MouseUp left 10,10", "O.Click"},
       false},
      {"a double right press without OnDblClick still only shows the menu",
       {{true, Right, DoubleClick, {10, 10}}, {false, Right, NoShift, {10, 10}}},
       {"O.MouseDown right double 10,10", "Popup 1010,510 for O", "O.MouseUp right 10,10"},
       false},
      {"right press: the menu at the screen point, no press state",
       {{true, Right, NoShift, {10, 10}}, {false, Right, NoShift, {10, 10}}},
       {"O.MouseDown right 10,10", "Popup 1010,510 for O", "O.MouseUp right 10,10"}},
      {"middle press",
       {{true, Middle, NoShift, {10, 10}}, {false, Middle, NoShift, {10, 10}}},
       {"O.MouseDown middle 10,10", "O.MouseUp middle 10,10"}},
  };
  Host->ScreenOrigin = {1000, 500};
  Texts Log;
  const TkoOwned<TRecordingMenu> Menu(new TRecordingMenu(&Log));
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    Log.clear();
    TkoVisualObject* O = NewObject(0, 0, 50, 50);
    O->SetName("O");
    O->SetPopupMenu(Menu.get());
    Host->AddObject(O);
    ListenToMouse(O, "O", Log);
    if (!C.HandlesDblClick) O->SetOnDblClick({});
    for (const Step& S : C.Steps) {
      if (S.Down) {
        O->MouseDown(S.Button, S.Shift, S.At.X, S.At.Y);
        EXPECT_EQ(O->GetPressed(), S.Button == Left && (!S.Shift.Contains(TkoShift::ssDouble) || !C.HandlesDblClick));
        EXPECT_EQ(O->GetPressedDouble(),
                  S.Shift.Contains(TkoShift::ssDouble) && C.HandlesDblClick && S.Button != Right);
      } else {
        O->MouseUp(S.Button, S.Shift, S.At.X, S.At.Y);
        EXPECT_FALSE(O->GetPressed());
        EXPECT_FALSE(O->GetPressedDouble());
      }
    }
    EXPECT_EQ(Log, C.Log);
    TkoPersistent::Free(O);
  }
}

TEST_F(VisualInput, TheContextMenuOpensAtTheRoundedScreenPointOfAPressOrOfTheCentre) {
  Texts Log;
  const TkoOwned<TRecordingMenu> Menu(new TRecordingMenu(&Log));
  // 49 x 29, so the centre (24.5, 14.5) shows how halves round: to the even neighbour.
  TkoVisualObject* O = NewObject(0.5f, 0, 49, 29);
  O->SetName("O");
  Host->AddObject(O);
  O->SetOnKeyDown(TkoKeyEvent([&](uint16_t& Key, char16_t& KeyChar, TkoShiftState) {
    Log.push_back("KeyDown " + std::to_string(Key) + "," + std::to_string(static_cast<int>(KeyChar)));
    Key = 0;
  }));

  // 1. Without a menu a right press shows nothing.
  O->MouseDown(Right, NoShift, 2, 2);
  EXPECT_EQ(Log, Texts{});

  // 2. A right press at (2, 3.5): the host point (2.5, 3.5) becomes (2, 4).
  O->SetPopupMenu(Menu.get());
  O->MouseDown(Right, NoShift, 2, 3.5f);
  EXPECT_EQ(Log, Texts{"Popup 2,4 for O"});
  EXPECT_EQ(Menu->GetPopupComponent(), O);

  // 3. The menu key (93) opens it at the centre (25, 14.5) instead of raising OnKeyDown.
  Log.clear();
  uint16_t Key = 93;
  char16_t KeyChar = 0;
  O->KeyDown(Key, KeyChar, NoShift);
  EXPECT_EQ(Log, Texts{"Popup 25,14 for O"});
  EXPECT_EQ(Key, 93);

  // 4. Other keys go to OnKeyDown, which may change them.
  Log.clear();
  Key = 65;
  KeyChar = u'a';
  O->KeyDown(Key, KeyChar, NoShift);
  EXPECT_EQ(Log, Texts{"KeyDown 65,97"});
  EXPECT_EQ(Key, 0);

  // 5. A freed menu is forgotten; the object it was shown for is forgotten by the menu.
  auto* Other = new TRecordingMenu(&Log);
  O->SetPopupMenu(Other);
  TkoPersistent::Free(Other);
  EXPECT_EQ(O->GetPopupMenu(), nullptr);
  Log.clear();
  O->MouseDown(Right, NoShift, 2, 2);
  EXPECT_EQ(Log, Texts{});
  TkoPersistent::Free(O);
  EXPECT_EQ(Menu->GetPopupComponent(), nullptr);
}

TEST_F(VisualInput, TheWheelReportsTheHostsMousePositionAndItsHandledAnswer) {
  TkoVisualObject* O = NewObject(0, 0, 50, 50);
  Host->AddObject(O);
  Host->MousePos = {30, 40};
  Texts Log;

  // 1. Without a handler Handled stays as it was.
  bool Handled = false;
  O->MouseWheel(NoShift, 120, Handled);
  EXPECT_FALSE(Handled);

  // 2. The handler gets the host's position and answers.
  O->SetOnMouseWheel(TkoMouseWheelEvent(
      [&](TkoPersistent* Sender, TkoShiftState Shift, int32_t Delta, const TkoPoint& At, bool& Answer) {
        Log.push_back(std::string(Sender == O ? "O" : "?") + (Shift.Contains(TkoShift::ssCtrl) ? " ctrl " : " ") +
                      std::to_string(Delta) + " at " + Point(At.X, At.Y));
        Answer = true;
      }));
  O->MouseWheel({TkoShift::ssCtrl}, -120, Handled);
  EXPECT_EQ(Log, Texts{"O ctrl -120 at 30,40"});
  EXPECT_TRUE(Handled);

  // 3. Without a host the position is (0, 0).
  Host->RemoveObject(O);
  O->MouseWheel(NoShift, 120, Handled);
  EXPECT_EQ(Log.back(), "O 120 at 0,0");
  TkoPersistent::Free(O);
}

TEST_F(VisualInput, HoverSetsIsMouseOverRunsItsTriggersAndThenTheEvent) {
  TkoVisualObject* O = NewObject(0, 0, 50, 50);
  auto Fade = [&](const char* Trigger, float From, float To) {
    auto* A = new TkoFloatAnimation(nullptr);
    A->SetParent(O);
    A->SetTrigger(Trigger);
    A->SetPropertyName("Opacity");
    A->SetStartValue(From);
    A->SetStopValue(To);
    return A;
  };
  TkoFloatAnimation* In = Fade("IsMouseOver=true", 1, 0.5f);
  TkoFloatAnimation* Out = Fade("IsMouseOver=false", 0.5f, 1);
  auto* Glow = new TkoEffect(nullptr);
  Glow->SetParent(O);
  Glow->SetTrigger("IsMouseOver=true");
  Glow->SetEnabled(false);
  Host->AddObject(O);
  Texts Log;
  const auto Report = [&](const char* Event) {
    return TkoNotifyEvent([&Log, O, Glow, Event](TkoPersistent*) {
      Log.push_back(std::string(Event) + (O->GetIsMouseOver() ? " over" : " not over") +
                    (Glow->GetEnabled() ? ", glowing" : ", not glowing"));
    });
  };
  O->SetOnMouseEnter(Report("Enter"));
  O->SetOnMouseLeave(Report("Leave"));

  // 1. Entering: the "true" animation runs from its start value, the effect comes on,
  //    then the event sees the new state.
  O->MouseEnter();
  EXPECT_TRUE(O->GetIsMouseOver());
  EXPECT_TRUE(In->GetRunning());
  EXPECT_FALSE(Out->GetRunning());
  EXPECT_FLOAT_EQ(O->GetOpacity(), 1);
  EXPECT_EQ(Log, Texts{"Enter over, glowing"});

  // 2. Leaving: the running trigger animation is stopped at its end, the "false" one
  //    starts from there, the effect goes off.
  O->MouseLeave();
  EXPECT_FALSE(O->GetIsMouseOver());
  EXPECT_FALSE(In->GetRunning());
  EXPECT_TRUE(Out->GetRunning());
  EXPECT_FLOAT_EQ(O->GetOpacity(), 0.5f);
  EXPECT_EQ(Log, (Texts{"Enter over, glowing", "Leave not over, not glowing"}));
}

TEST_F(VisualInput, AutoCaptureTakesTheHostsCaptureOnAPressAndGivesItBackOnTheRelease) {
  TkoVisualObject* O = NewObject(0, 0, 50, 50);
  TkoVisualObject* Other = NewObject(0, 0, 50, 50);
  Host->AddObject(O);
  Host->AddObject(Other);

  // 1. Without AutoCapture a press captures nothing.
  O->MouseDown(Left, NoShift, 10, 10);
  EXPECT_EQ(Host->Captured, nullptr);
  O->MouseUp(Left, NoShift, 10, 10);

  // 2. With it, a left or middle press captures until the release.
  O->SetAutoCapture(true);
  for (const TkoMouseButton Button : {Left, Middle}) {
    O->MouseDown(Button, NoShift, 10, 10);
    EXPECT_EQ(Host->Captured, O);
    O->MouseUp(Button, NoShift, 80, 80);
    EXPECT_EQ(Host->Captured, nullptr);
  }

  // 3. A right press opens the context menu instead.
  O->MouseDown(Right, NoShift, 10, 10);
  EXPECT_EQ(Host->Captured, nullptr);

  // 4. A release leaves another object's capture alone.
  Other->Capture();
  O->MouseUp(Left, NoShift, 10, 10);
  EXPECT_EQ(Host->Captured, Other);
  O->ReleaseCapture();
  EXPECT_EQ(Host->Captured, Other);
  Other->ReleaseCapture();
  EXPECT_EQ(Host->Captured, nullptr);
}

TEST_F(VisualInput, APressWithAutomaticDragModeOnlyStartsTheHostsDrag) {
  TkoVisualObject* O = NewObject(0, 0, 50, 50);
  Texts Log;
  ListenToMouse(O, "O", Log);
  O->SetDragMode(TkoDragMode::muDragAutomatic);
  O->SetAutoCapture(true);
  O->SetCanFocused(true);
  Host->RouteFocus = true;

  // 1. Without a host it is an ordinary press.
  O->MouseDown(Left, NoShift, 10, 10);
  EXPECT_EQ(Log, Texts{"O.MouseDown left 10,10"});
  O->MouseUp(Left, NoShift, 60, 60);

  // 2. In a host the press hands the object to the host's drag and does nothing else.
  Log.clear();
  Host->AddObject(O);
  O->MouseDown(Left, NoShift, 10, 10);
  EXPECT_EQ(Host->DragObjects, std::vector<TkoVisualObject*>{O});
  EXPECT_EQ(Log, Texts{});
  EXPECT_FALSE(O->GetPressed());
  EXPECT_EQ(Host->Captured, nullptr);
  EXPECT_EQ(Host->Focused, nullptr);
}

TEST_F(VisualInput, ASecondPressWhileDesigningMakesTheObjectTheDesignRoot) {
  TkoVisualObject* O = NewObject(0, 0, 50, 50);
  O->SetCanFocused(true);
  Host->AddObject(O);
  Host->RouteFocus = true;
  Host->Designing = true;
  O->MouseDown(Left, NoShift, 10, 10);
  EXPECT_EQ(Host->DesignRoot, nullptr);
  EXPECT_EQ(Host->Focused, nullptr) << "no focus while designing";
  O->MouseDown(Left, DoubleClick, 10, 10);
  EXPECT_EQ(Host->DesignRoot, O);
}

// --- focus ---

TEST_F(VisualInput, FocusMovesThroughTheHostTellingAncestorsAndRepaintingTheFocusFrame) {
  Texts Log;
  auto* Root = new TLoggingObject("Root", &Log);
  Root->SetSizeNoUpdate(200, 200);
  auto* Panel = new TLoggingObject("Panel", &Log);
  Panel->SetSizeNoUpdate(100, 100);
  Panel->GetPosition()->SetPoint({10, 10});
  Panel->SetParent(Root);
  auto* Edit = new TLoggingObject("Edit", &Log);
  Edit->SetSizeNoUpdate(50, 20);
  Edit->GetPosition()->SetPoint({10, 10});  // covers (20, 20) to (70, 40)
  Edit->SetParent(Panel);
  auto* Other = new TLoggingObject("Other", &Log);
  Other->GetPosition()->SetPoint({10, 150});  // 50 x 50: covers (10, 150) to (60, 200)
  Other->SetParent(Root);
  Host->AddObject(Root);
  Host->RouteFocus = true;
  TakeUpdateRects(*Host);

  // 1. An object that cannot take the focus does not ask for it.
  Edit->SetFocus();
  EXPECT_EQ(Host->Focused, nullptr);

  // 2. Focusing: the ancestors hear of it from the parent up, and the area grown by the
  //    focus frame is repainted.
  Edit->SetCanFocused(true);
  Other->SetCanFocused(true);
  Edit->SetFocus();
  EXPECT_EQ(Host->Focused, Edit);
  EXPECT_TRUE(Edit->GetIsFocused());
  EXPECT_EQ(Log, (Texts{"Panel.ChildFocused Edit", "Root.ChildFocused Edit"}));
  EXPECT_EQ(TakeUpdateRects(*Host), Texts{"(15,15,75,45)"});

  // 3. A press on the focused object does not focus it again.
  Edit->MouseDown(Left, NoShift, 5, 5);
  Edit->MouseUp(Left, NoShift, 5, 5);
  EXPECT_EQ(TakeUpdateRects(*Host), Texts{});

  // 4. A press on another object moves the focus: the old one repaints its frame's area
  //    while still focused, the new one its own grown area.
  Log.clear();
  Other->MouseDown(Left, NoShift, 5, 5);
  EXPECT_EQ(Host->Focused, Other);
  EXPECT_FALSE(Edit->GetIsFocused());
  EXPECT_TRUE(Other->GetIsFocused());
  EXPECT_EQ(Log, Texts{"Root.ChildFocused Other"});
  EXPECT_EQ(TakeUpdateRects(*Host), (Texts{"(15,15,75,45)", "(5,145,65,205)"}));
}

TEST_F(VisualInput, FocusChangesSwitchTheIsFocusedTriggersUnlessNoFocusTriggerIsSet) {
  struct Case {
    bool NoFocusTrigger;
    bool GlowWhenFocused;
  };
  for (const Case C : {Case{false, true}, Case{true, false}}) {
    SCOPED_TRACE(C.NoFocusTrigger ? "NoFocusTrigger" : "with triggers");
    TkoVisualObject* O = NewObject(0, 0, 50, 50);
    O->SetCanFocused(true);
    O->SetNoFocusTrigger(C.NoFocusTrigger);
    auto* Glow = new TkoEffect(nullptr);
    Glow->SetParent(O);
    Glow->SetTrigger("IsFocused=true");
    Glow->SetEnabled(false);
    Host->AddObject(O);
    Host->RouteFocus = true;
    O->SetFocus();
    EXPECT_TRUE(O->GetIsFocused());
    EXPECT_EQ(Glow->GetEnabled(), C.GlowWhenFocused);
    Host->SetFocused(nullptr);
    EXPECT_FALSE(O->GetIsFocused());
    EXPECT_FALSE(Glow->GetEnabled());
    TkoPersistent::Free(O);
  }
}

// --- the tab list ---

TEST_F(VisualInput, TheTabOrderListWalksTheTabListsDepthFirst) {
  TkoVisualObject* Root = NewObject(0, 0, 200, 200);
  TkoVisualObject* A = NewObject(0, 0, 50, 50, Root);
  TkoVisualObject* A1 = NewObject(0, 0, 10, 10, A);
  TkoVisualObject* A2 = NewObject(0, 0, 10, 10, A);
  TkoVisualObject* B = NewObject(0, 0, 50, 50, Root);
  TkoVisualObject* B1 = NewObject(0, 0, 10, 10, B);
  Host->AddObject(Root);
  using List = std::vector<TkoVisualObject*>;

  List Flat, Deep;
  Root->GetTabOrderList(Flat, false);
  Root->GetTabOrderList(Deep, true);
  EXPECT_EQ(Flat, (List{A, B}));
  EXPECT_EQ(Deep, (List{A, A1, A2, B, B1}));

  // TabOrder moves an entry, clamped to the list.
  B->SetTabOrder(0);
  EXPECT_EQ(Root->GetTabList(), (List{B, A}));
  EXPECT_EQ(A->GetTabOrder(), 1);
  B->SetTabOrder(99);
  EXPECT_EQ(Root->GetTabList(), (List{A, B}));
  A2->SetTabOrder(-5);
  EXPECT_EQ(A->GetTabList(), (List{A2, A1}));
  EXPECT_EQ(Root->GetTabOrder(), -1);
}

TEST_F(VisualInput, TabOrdersReadWhileLoadingAreAppliedWhenTheParentIsLoaded) {
  struct Case {
    const char* Name;
    std::vector<int16_t> TabOrders;
    std::vector<int> Expected;  // indices of the children in the tab list
  };
  const Case Cases[] = {
      {"2, 0 and 1", {2, 0, 1}, {1, 2, 0}},
      // Negative and too large values are left out; the others take their places.
      {"1, 7, -1 and 0", {1, 7, -1, 0}, {3, 0, 1, 2}},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    TkoVisualObject* Parent = NewObject(0, 0, 200, 200);
    Host->AddObject(Parent);
    Parent->BeginLoading();
    std::vector<TkoVisualObject*> Children;
    for (const int16_t TabOrder : C.TabOrders) {
      TkoVisualObject* Child = NewObject(0, 0, 10, 10);
      Child->BeginLoading();
      Child->SetParent(Parent);
      Child->SetTabOrder(TabOrder);
      Children.push_back(Child);
    }
    EXPECT_EQ(Parent->GetTabList(), Children) << "kept until the parent is loaded";
    Parent->Loaded();
    for (TkoVisualObject* Child : Children) Child->Loaded();
    std::vector<TkoVisualObject*> Expected;
    for (const int I : C.Expected) Expected.push_back(Children[static_cast<size_t>(I)]);
    EXPECT_EQ(Parent->GetTabList(), Expected);
    TkoPersistent::Free(Parent);
  }
}

TEST_F(VisualInput, ADialogKeyGoesToVisibleEnabledChildrenUntilOneTakesIt) {
  Texts Log;
  auto* Root = new TLoggingObject("Root", &Log);
  std::vector<TLoggingObject*> Children;
  for (const char* Name : {"A", "Hidden", "Disabled", "Taker", "After"}) {
    auto* Child = new TLoggingObject(Name, &Log);
    Child->SetParent(Root);
    Children.push_back(Child);
  }
  auto* Grandchild = new TLoggingObject("A1", &Log);
  Grandchild->SetParent(Children[0]);
  Children[1]->SetVisible(false);
  Children[2]->SetEnabled(false);
  Children[3]->ClearsKey = true;
  Host->AddObject(Root);

  uint16_t Key = 13;
  Root->DialogKey(Key, NoShift);
  EXPECT_EQ(Key, 0);
  EXPECT_EQ(Log, (Texts{"Root.DialogKey 13", "A.DialogKey 13", "A1.DialogKey 13", "Taker.DialogKey 13"}));
}

// --- drag and drop ---

TEST_F(VisualInput, FindDropTargetAsksEveryObjectOnTheWayAndTakesTheDeepestThatAccepts) {
  TkoVisualObject* Root = NewObject(0, 0, 200, 200);
  TkoVisualObject* A = NewObject(0, 0, 100, 100, Root);
  TkoVisualObject* A1 = NewObject(10, 10, 20, 20, A);
  Host->AddObject(Root);
  Texts Log;
  const auto Answer = [&Log](const char* Name, bool Accepts) {
    return TkoDragOverEvent(
        [&Log, Name, Accepts](TkoPersistent*, const TkoDragObject& Data, const TkoPoint& At, bool& Accept) {
          Log.push_back(std::string(Name) + " " + Point(At.X, At.Y) +
                        (Data.Files.empty() ? "" : " " + WideToUtf8(Data.Files[0])));
          Accept = Accepts;
        });
  };
  A->SetOnDragOver(Answer("A", true));
  A1->SetOnDragOver(Answer("A1", false));
  Root->SetOnDragOver(Answer("Root", false));
  TkoDragObject Data;
  Data.Files = {u"picture.png"};

  // 1. Over A1, which refuses: its parent accepts.
  EXPECT_EQ(Root->FindDropTarget({20, 20}, Data), A);
  EXPECT_EQ(Log, (Texts{"A1 20,20 picture.png", "A 20,20 picture.png"}));

  // 2. Outside A: everyone is asked, nobody is the target.
  Log.clear();
  EXPECT_EQ(Root->FindDropTarget({150, 150}, Data), nullptr);
  EXPECT_EQ(Log, (Texts{"A1 150,150 picture.png", "A 150,150 picture.png", "Root 150,150 picture.png"}));

  // 3. An object that cannot be hit is not a target, even when it accepts.
  Log.clear();
  A->SetHitTest(false);
  EXPECT_EQ(Root->FindDropTarget({50, 50}, Data), nullptr);
}

TEST_F(VisualInput, DragEventsKeepIsDragOverRepaintAndRunTheirTriggers) {
  TkoVisualObject* O = NewObject(10, 10, 50, 50);
  auto* Glow = new TkoEffect(nullptr);
  Glow->SetParent(O);
  Glow->SetTrigger("IsDragOver=true");
  Glow->SetEnabled(false);
  Host->AddObject(O);
  Texts Log;
  O->SetOnDragEnter(TkoDragEnterEvent([&](TkoPersistent*, const TkoDragObject&, const TkoPoint& At) {
    Log.push_back("Enter " + Point(At.X, At.Y) + (O->GetIsDragOver() ? " over" : ""));
  }));
  O->SetOnDragLeave(TkoDragLeaveEvent([&](TkoPersistent*) { Log.push_back("Leave"); }));
  O->SetOnDragDrop(TkoDragDropEvent([&](TkoPersistent*, const TkoDragObject&, const TkoPoint& At) {
    Log.push_back("Drop " + Point(At.X, At.Y) + (O->GetIsDragOver() ? " over" : ""));
  }));
  const TkoDragObject Data;
  TakeUpdateRects(*Host);

  // Each change repaints the object first (the effect then repaints what it covers).
  O->DragEnter(Data, {20, 30});
  EXPECT_TRUE(O->GetIsDragOver());
  EXPECT_TRUE(Glow->GetEnabled());
  Texts Rects = TakeUpdateRects(*Host);
  ASSERT_FALSE(Rects.empty());
  EXPECT_EQ(Rects.front(), "(10,10,60,60)");
  O->DragLeave();
  EXPECT_FALSE(O->GetIsDragOver());
  EXPECT_FALSE(Glow->GetEnabled());
  Rects = TakeUpdateRects(*Host);
  ASSERT_FALSE(Rects.empty());
  EXPECT_EQ(Rects.front(), "(10,10,60,60)");
  O->DragEnter(Data, {20, 30});
  O->DragDrop(Data, {25, 35});
  EXPECT_FALSE(O->GetIsDragOver());
  EXPECT_FALSE(Glow->GetEnabled());
  EXPECT_EQ(Log, (Texts{"Enter 20,30 over", "Leave", "Enter 20,30 over", "Drop 25,35"}));
}

// --- handlers that free their sender, and freed objects ---

TEST_F(VisualInput, AHandlerMayFreeItsSenderDuringAnyEvent) {
  struct Case {
    const char* Name;
    std::function<void(TkoVisualObject*)> Arm;  // sets the handler that frees the object
    std::function<void(TkoVisualObject*)> Act;
  };
  const auto PressAndRelease = [](TkoVisualObject* O) {
    O->MouseDown(Left, NoShift, 10, 10);
    if (TkoWeakPtr<TkoVisualObject>(O)) O->MouseUp(Left, NoShift, 10, 10);
  };
  const Case Cases[] = {
      {"OnClick", [](TkoVisualObject* O) { O->SetOnClick(FreesItsSender()); }, PressAndRelease},
      {"OnMouseUp",
       [](TkoVisualObject* O) {
         O->SetOnMouseUp(TkoMouseEvent(
             [](TkoPersistent* S, TkoMouseButton, TkoShiftState, float, float) { TkoPersistent::Free(S); }));
       },
       PressAndRelease},
      {"OnMouseDown before capture and the press state",
       [](TkoVisualObject* O) {
         O->SetOnMouseDown(TkoMouseEvent(
             [](TkoPersistent* S, TkoMouseButton, TkoShiftState, float, float) { TkoPersistent::Free(S); }));
       },
       [](TkoVisualObject* O) { O->MouseDown(Left, NoShift, 10, 10); }},
      {"OnDblClick", [](TkoVisualObject* O) { O->SetOnDblClick(FreesItsSender()); },
       [](TkoVisualObject* O) { O->MouseDown(Left, DoubleClick, 10, 10); }},
      {"OnMouseEnter", [](TkoVisualObject* O) { O->SetOnMouseEnter(FreesItsSender()); },
       [](TkoVisualObject* O) { O->MouseEnter(); }},
      {"OnDragOver while looking for a drop target",
       [](TkoVisualObject* O) {
         O->SetOnDragOver(TkoDragOverEvent([](TkoPersistent* S, const TkoDragObject&, const TkoPoint&, bool& Accept) {
           Accept = true;
           TkoPersistent::Free(S);
         }));
       },
       [](TkoVisualObject* O) {
         EXPECT_EQ(O->FindDropTarget({10, 10}, TkoDragObject{}), nullptr);
       }},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    TkoVisualObject* O = NewObject(0, 0, 50, 50);
    O->SetAutoCapture(true);
    Host->AddObject(O);
    const TkoWeakPtr<TkoVisualObject> Watch(O);
    C.Arm(O);
    C.Act(O);
    EXPECT_FALSE(Watch) << "the handler freed it";
    EXPECT_EQ(Host->Captured, nullptr);
    EXPECT_TRUE(Host->Roots.empty());
  }
}

TEST_F(VisualInput, AFreedObjectLeavesTheHostsCaptureAndFocusHoweverItGoes) {
  struct Case {
    const char* Name;
    int Held;  // the object the host captures and focuses: 0 root, 1 child, 2 grandchild
    std::function<void(std::vector<TkoVisualObject*>&)> Free;
  };
  const Case Cases[] = {
      {"itself freed", 2, [](auto& Tree) { TkoPersistent::Free(Tree[2]); }},
      {"its parent freed", 2, [](auto& Tree) { TkoPersistent::Free(Tree[1]); }},
      {"its root freed", 2, [](auto& Tree) { TkoPersistent::Free(Tree[0]); }},
      {"a freed root", 0, [](auto& Tree) { TkoPersistent::Free(Tree[0]); }},
      {"taken out of the tree, then freed", 1,
       [](auto& Tree) {
         Tree[1]->SetParent(nullptr);
         TkoPersistent::Free(Tree[1]);
       }},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    Host->Removed.clear();
    std::vector<TkoVisualObject*> Tree{NewObject(0, 0, 100, 100)};
    Tree.push_back(NewObject(0, 0, 50, 50, Tree[0]));
    Tree.push_back(NewObject(0, 0, 20, 20, Tree[1]));
    Host->AddObject(Tree[0]);
    TkoVisualObject* Held = Tree[static_cast<size_t>(C.Held)];
    Held->SetCanFocused(true);
    Held->SetFocus();
    Held->Capture();
    ASSERT_EQ(Host->Focused, Held);
    C.Free(Tree);
    EXPECT_EQ(Host->Focused, nullptr);
    EXPECT_EQ(Host->Captured, nullptr);
    EXPECT_NE(std::find(Host->Removed.begin(), Host->Removed.end(), Held), Host->Removed.end());
    if (!Host->Roots.empty()) TkoPersistent::Free(Tree[0]);
  }
}

TEST_F(VisualInput, TakingAnObjectOutOfTheTreeEndsTheHostsReferencesAtOnce) {
  TkoVisualObject* Root = NewObject(0, 0, 100, 100);
  TkoVisualObject* Child = NewObject(0, 0, 50, 50, Root);
  TkoVisualObject* Grandchild = NewObject(0, 0, 20, 20, Child);
  Host->AddObject(Root);
  Host->Focused = Grandchild;
  Host->Captured = Child;
  Child->SetParent(nullptr);
  EXPECT_EQ(Host->Focused, nullptr);
  EXPECT_EQ(Host->Captured, nullptr);
  TkoPersistent::Free(Child);
}

// --- the caret ---

TEST_F(VisualInput, WithoutACaretClassLentThereIsNoCaret) {
  // A class registered under the rectangle's name is not asked for.
  LibraryContext().Classes.emplace("TkoRectangle", &TCaretRectangle::ClassInfo);
  TkoVisualObject* O = NewObject(0, 0, 100, 30);
  Host->AddObject(O);
  O->ShowCaret();
  O->SetCaretPosition({5, 5});
  EXPECT_EQ(O->GetCaret(), nullptr);
  EXPECT_EQ(O->GetChildrenCount(), 0);
  LibraryContext().Classes.erase("TkoRectangle");
}

TEST_F(VisualCaret, TheCaretIsAHiddenUnstoredRectangleChildTheObjectOwns) {
  TkoVisualObject* O = NewObject(0, 0, 100, 30);
  Host->AddObject(O);
  O->CreateCaret();
  auto* Caret = dynamic_cast<TCaretRectangle*>(O->GetCaret());
  ASSERT_NE(Caret, nullptr);
  EXPECT_EQ(Caret->GetParent(), O);
  EXPECT_EQ(Caret->GetOwner(), O);
  EXPECT_FALSE(Caret->GetVisible());
  EXPECT_EQ(Caret->GetWidth(), 3);
  EXPECT_EQ(Caret->GetHeight(), 20);
  EXPECT_FALSE(Caret->GetHitTest());
  EXPECT_TRUE(Caret->GetLocked());
  EXPECT_EQ(Caret->GetFill()->GetSolidColor(), 0xFF0000FFu);
  EXPECT_EQ(Caret->GetStroke()->GetStyle(), TkoBrushStyle::muBrushNone);
  EXPECT_EQ(Caret->GetChildrenCount(), 0) << "the host does not animate carets";

  // Created once; never written to a stream.
  O->CreateCaret();
  EXPECT_EQ(O->GetCaret(), Caret);
  std::ostringstream Text;
  O->SaveToStream(Text);
  EXPECT_EQ(Text.str().find("TCaretRectangle"), std::string::npos) << Text.str();

  // Position is rounded to whole units, halves to the even one; size and colour are taken.
  struct Case {
    TkoPoint Given, Expected;
  };
  for (const Case C : {Case{{2.5f, 3.5f}, {2, 4}}, Case{{-1.5f, 0.49f}, {-2, 0}}, Case{{7.6f, 10}, {8, 10}}}) {
    SCOPED_TRACE(PointToText(C.Given));
    O->SetCaretPosition(C.Given);
    EXPECT_EQ(Caret->GetPosition()->GetPoint(), C.Expected);
  }
  O->SetCaretSize({2, 16});
  EXPECT_EQ(Caret->GetWidth(), 2);
  EXPECT_EQ(Caret->GetHeight(), 16);
  O->SetCaretColor(0xFF112233u);
  EXPECT_EQ(Caret->GetFill()->GetSolidColor(), 0xFF112233u);
}

TEST_F(VisualCaret, AnAnimatedCaretBlinksOnEveryThirdTickOfTheClock) {
  Host->AnimatedCaret = true;
  TkoVisualObject* O = NewObject(0, 0, 100, 30);
  Host->AddObject(O);

  // 1. Showing it makes it visible and starts its blinking at full opacity.
  O->ShowCaret();
  TkoVisualObject* Caret = O->GetCaret();
  ASSERT_NE(Caret, nullptr);
  auto* Blink = dynamic_cast<TkoFloatAnimation*>(Caret->FindBinding("caret"));
  ASSERT_NE(Blink, nullptr);
  EXPECT_FALSE(Blink->GetStored());
  EXPECT_TRUE(Caret->GetVisible());
  EXPECT_TRUE(Blink->GetRunning());
  EXPECT_FLOAT_EQ(Caret->GetOpacity(), 1);

  // 2. Each third tick of 33 ms moves it by 0.033 s of its 0.1 s fade; at the end it
  //    turns back.
  const float Expected[] = {1, 1, 0.67f, 0.67f, 0.67f, 0.34f, 0.34f, 0.34f, 0.01f, 0.01f, 0.01f, 0, 0, 0, 0.33f};
  for (size_t Tick = 0; Tick < std::size(Expected); ++Tick) {
    Loop.Advance(33);
    EXPECT_NEAR(Caret->GetOpacity(), Expected[Tick], 1e-4) << "tick " << Tick + 1;
  }

  // 3. Hidden, it stops at its next step; shown again, it blinks again.
  O->HideCaret();
  EXPECT_FALSE(Caret->GetVisible());
  Loop.Advance(99);
  EXPECT_FALSE(Blink->GetRunning());
  O->ShowCaret();
  EXPECT_TRUE(Blink->GetRunning());
  EXPECT_EQ(O->GetCaret(), Caret);
}

}  // namespace
}  // namespace ko
