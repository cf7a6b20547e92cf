// SPDX-License-Identifier: MIT
// One table of host behaviours run against the three scene hosts (the 2D scene, the 3D
// scene and the 3D object layer): hover and focus moves, the active control, and what a
// host forgets when an object is freed, when a tree leaves it and when the host itself
// goes; then, on the two hosts of 2D trees, the controls' operations that move or free a
// tree holding a focused text box (closing a popup, clearing a list). Each host kind
// drives its own input the way the platform or the 3D scene does.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "scene3d/core/objects/qe_scene_objects.h"
#include "scene3d/host/qe_scene.h"
#include "scene3d/objects/layers/qe_object_layer.h"
#include "tests/scene3d/core/scene3d_test_setup.h"
#include "tests/support/fake_event_loop.h"
#include "tests/support/fake_host_window.h"
#include "tests/support/fake_popup_window.h"
#include "tests/support/scene3d/recording_canvas_3d.h"
#include "tests/support/scene3d/test_box_3d.h"
#include "vector/controls/edit/text_box.h"
#include "vector/controls/library_startup.h"
#include "vector/controls/lists/list_box.h"
#include "vector/core/base/unicode.h"
#include "vector/core/controls/control.h"
#include "vector/core/objects/library_context.h"
#include "vector/host/scene/scene.h"

namespace ko {
namespace {

using TLog = std::vector<std::string>;

// What an object's KillFocus does next, once.
struct TKillFocusHook {
  std::function<void()> AfterKillFocus;
};

// Logs the hover and focus calls it gets, then does what its class does.
template <class TBase>
class TLogging : public TBase, public TKillFocusHook {
 public:
  TLogging(std::string Name, TLog& Log) : TBase(nullptr), Name_(std::move(Name)), Log_(Log) {
    this->SetCanFocused(true);
  }
  void MouseEnter() override {
    Record("MouseEnter");
    TBase::MouseEnter();
  }
  void MouseLeave() override {
    Record("MouseLeave");
    TBase::MouseLeave();
  }
  void EnterFocus() override {
    Record("EnterFocus");
    TBase::EnterFocus();
  }
  void KillFocus() override {
    Record("KillFocus");
    TBase::KillFocus();
    // Run once, from the stack: it may free this object.
    if (const auto Then = std::exchange(AfterKillFocus, nullptr)) Then();
  }
  void KeyDown(std::uint16_t& Key, char16_t& KeyChar, TkoShiftState Shift) override {
    Record("KeyDown");
    TBase::KeyDown(Key, KeyChar, Shift);
  }

 private:
  void Record(const char* Event) { Log_.push_back(Name_ + "." + Event); }
  std::string Name_;
  TLog& Log_;
};

// The Index-th logging control of a 2D tree: 40 x 40 pixels, side by side under Root.
TkoVisualObject* AddControl(TkoVisualObject& Root, const std::string& Name, TLog& Log, int Index) {
  auto* Object = new TLogging<TkoControl>(Name, Log);
  Object->SetSizeNoUpdate(40, 40);
  Object->GetPosition()->SetPoint({10 + 50 * static_cast<float>(Index), 10});
  Object->SetParent(&Root);
  return Object;
}

TkoPoint Centre(TkoVisualObject& Object) {
  const TkoRect R = Object.GetAbsoluteRect();
  return {(R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2};
}

// A 2D scene of 200 x 100 in a fake window; objects are controls side by side.
struct T2DScene {
  using TVisual = TkoVisualObject;
  using THost = TkoCustomScene;

  T2DScene() {
    Scene->SetBounds(200, 100);
    Window = std::make_unique<TkoFakeHostWindow>(*Scene);
    Root = new TkoVisualObject(nullptr);
    Root->SetHitTest(false);
    Scene->AddObject(Root);
  }
  ~T2DScene() {
    if (Window) Window->Detach();
  }
  TVisual* Add(const std::string& Name, TLog& Log) { return AddControl(*Root, Name, Log, Count++); }
  void Hover(TVisual* Object) {
    const TkoPoint P = Centre(*Object);
    Scene->MouseMove({}, P.X, P.Y);
  }
  void Leave() { Scene->MouseExit(); }
  void TypeKey() {
    std::uint16_t Key = 'A';
    Scene->KeyDown(Key, {});
  }
  void Type(const std::u16string& Text) { Scene->TextInput(WideToUtf8(Text)); }
  bool HoldsMouse() const { return Window && Window->Captured; }
  void SetActiveControl(TVisual* Object) { Scene->SetActiveControl(dynamic_cast<TkoControl*>(Object)); }
  TVisual* GetActiveControl() { return Scene->GetActiveControl(); }
  TkoComponent* HostComponent() { return Scene.get(); }
  void ForgetHost() {
    Window->Detach();
    Window.reset();
    (void)Scene.release();
  }
  void MoveUnderOther(TVisual* Object) { Object->SetParent(OtherRoot); }
  void MoveToOtherRoots(TVisual* Object) { Other->AddObject(Object); }
  void PutRootBack() { Scene->AddObject(Root); }

  TkoFakeEventLoop Loop;
  TkoScopedEventLoop LoopScope{Loop};
  TkoOwned<TkoScene> Scene{new TkoScene(nullptr)};
  std::unique_ptr<TkoFakeHostWindow> Window;
  TkoVisualObject* Root = nullptr;
  // Another scene, with a root of its own, for objects that move between scenes.
  TkoOwned<TkoScene> Other{new TkoScene(nullptr)};
  TkoVisualObject* OtherRoot = [this] {
    auto* Object = new TkoVisualObject(nullptr);
    Other->AddObject(Object);
    return Object;
  }();
  THost& Host() { return *Scene; }
  int Count = 0;
};

// A 3D scene of 800 x 600 in a fake window on the recording canvas, seen from
// (0, -10, 0) along +Y; objects are boxes side by side under the root World.
struct T3DScene {
  using TVisual = TqeVisualObject;
  using THost = TqeScene;

  T3DScene() {
    RegisterScene3DTestClasses();
    TqeRecordingCanvas::AcceptScenes = true;
    TqeRecordingCanvas::Painter = nullptr;
    Scene->SetBounds(800, 600);
    Scene->SetUsingDesignCamera(false);
    auto* Camera = new TqeCamera(Scene.get());
    Scene->AddObject(Camera);
    Scene->SetCamera(Camera);
    Root = new TqeDummy(Scene.get());
    Root->SetHitTest(false);
    Scene->AddObject(Root);
    Window = std::make_unique<TkoFakeHostWindow>(*Scene);
  }
  ~T3DScene() { Window.reset(); }
  TVisual* Add(const std::string& Name, TLog& Log) {
    auto* Object = new TLogging<TqeTestBox>(Name, Log);
    Object->GetPosition()->SetPoint({-3 + 6 * static_cast<float>(Count++), 0, 0});
    Object->SetParent(Root);
    return Object;
  }
  void Hover(TVisual* Object) {
    Window->Paint();  // the frame the pick rays are cast through
    const TqePoint P = Scene->GetCanvas()->WorldToScreen(TqeProjection::qeProjectionCamera,
                                                         qePointFromVector(Object->GetAbsolutePosition()));
    Scene->MouseMove({}, P.X, P.Y);
  }
  void Leave() { Scene->MouseExit(); }
  void TypeKey() {
    std::uint16_t Key = 'A';
    Scene->KeyDown(Key, {});
  }
  bool HoldsMouse() const { return Window && Window->Captured; }
  void SetActiveControl(TVisual* Object) { Scene->SetActiveControl(Object); }
  TVisual* GetActiveControl() { return Scene->GetActiveControl(); }
  TkoComponent* HostComponent() { return Scene.get(); }
  void ForgetHost() {
    Window.reset();
    (void)Scene.release();
  }
  void MoveUnderOther(TVisual* Object) { Object->SetParent(OtherRoot); }
  void MoveToOtherRoots(TVisual* Object) { Other->AddObject(Object); }
  void PutRootBack() { Scene->AddObject(Root); }

  TqeRecordingCanvasScope Canvas3D;
  TkoFakeEventLoop Loop;
  TkoScopedEventLoop LoopScope{Loop};
  TkoOwned<TqeScene> Scene{new TqeScene(nullptr)};
  std::unique_ptr<TkoFakeHostWindow> Window;
  TqeDummy* Root = nullptr;
  // Another scene, with a root of its own, for objects that move between scenes.
  TkoOwned<TqeScene> Other{new TqeScene(nullptr)};
  TqeDummy* OtherRoot = [this] {
    auto* Object = new TqeDummy(Other.get());
    Other->AddObject(Object);
    return Object;
  }();
  THost& Host() { return *Scene; }
  int Count = 0;
};

// A screen layer of 256 x 256 pixels hosting a 2D tree; objects are controls side by
// side, moved over in the layer's own pixels as the 3D scene hands them on.
struct TObjectLayer {
  using TVisual = TkoVisualObject;
  using THost = TqeCustomObjectLayer;

  TObjectLayer() {
    RegisterScene3DTestClasses();
    Root = new TkoVisualObject(nullptr);
    Root->SetHitTest(false);
    Layer->AddObject(static_cast<TkoObject*>(Root));
  }
  TVisual* Add(const std::string& Name, TLog& Log) { return AddControl(*Root, Name, Log, Count++); }
  void Hover(TVisual* Object) {
    const TkoPoint P = Centre(*Object);
    Layer->LayerMouseMove({}, P.X, P.Y);
  }
  void Leave() { Layer->MouseLeave(); }
  // Keys reach the layer as the 3D scene hands them on.
  void TypeKey() {
    std::uint16_t Key = 'A';
    char16_t Char = 0;
    Layer->KeyDown(Key, Char, {});
  }
  void Type(const std::u16string& Text) {
    for (char16_t Char : Text) {
      std::uint16_t Key = 0;
      Layer->KeyDown(Key, Char, {});
    }
  }
  bool HoldsMouse() const { return Layer && Layer->HoldsCapture(); }
  void SetActiveControl(TVisual* Object) { Layer->SetActiveControl(dynamic_cast<TkoControl*>(Object)); }
  TVisual* GetActiveControl() { return Layer->GetActiveControl(); }
  TkoComponent* HostComponent() { return Layer.get(); }
  void ForgetHost() { (void)Layer.release(); }
  void MoveUnderOther(TVisual* Object) { Object->SetParent(OtherRoot); }
  void MoveToOtherRoots(TVisual* Object) { Other->AddObject(static_cast<TkoObject*>(Object)); }
  void PutRootBack() { Layer->AddObject(static_cast<TkoObject*>(Root)); }

  TkoFakeEventLoop Loop;
  TkoScopedEventLoop LoopScope{Loop};
  TkoOwned<TqeGUIObjectLayer> Layer{new TqeGUIObjectLayer(nullptr)};
  TkoVisualObject* Root = nullptr;
  // Another layer, with a root of its own, for objects that move between layers.
  TkoOwned<TqeGUIObjectLayer> Other{new TqeGUIObjectLayer(nullptr)};
  TkoVisualObject* OtherRoot = [this] {
    auto* Object = new TkoVisualObject(nullptr);
    Other->AddObject(static_cast<TkoObject*>(Object));
    return Object;
  }();
  THost& Host() { return *Layer; }
  int Count = 0;
};

template <class TKind>
class HostBook : public ::testing::Test {
 protected:
  using TVisual = typename TKind::TVisual;
  TLog TakeLog() { return std::exchange(Log, {}); }

  TLog Log;
  TKind Kind;
};

using HostKinds = ::testing::Types<T2DScene, T3DScene, TObjectLayer>;
TYPED_TEST_SUITE(HostBook, HostKinds);

TYPED_TEST(HostBook, TheHoverMovesWithLeaveAndEnterAndEndsWhenTheMouseLeaves) {
  auto* A = this->Kind.Add("a", this->Log);
  auto* B = this->Kind.Add("b", this->Log);
  this->Kind.Hover(A);
  EXPECT_EQ(this->Kind.Host().GetHovered(), A);
  this->Kind.Hover(B);
  EXPECT_EQ(this->TakeLog(), (TLog{"a.MouseEnter", "a.MouseLeave", "b.MouseEnter"}));
  this->Kind.Leave();
  EXPECT_EQ(this->TakeLog(), TLog{"b.MouseLeave"});
  EXPECT_EQ(this->Kind.Host().GetHovered(), nullptr);
}

TYPED_TEST(HostBook, TheFocusMovesWithKillAndEnter) {
  auto* A = this->Kind.Add("a", this->Log);
  auto* B = this->Kind.Add("b", this->Log);
  this->Kind.Host().SetFocused(A);
  this->Kind.Host().SetFocused(A);  // no change, no calls
  this->Kind.Host().SetFocused(B);
  EXPECT_EQ(this->TakeLog(), (TLog{"a.EnterFocus", "a.KillFocus", "b.EnterFocus"}));
  EXPECT_EQ(this->Kind.Host().GetFocused(), B);
}

TYPED_TEST(HostBook, SettingTheActiveControlAtRunTimeFocusesIt) {
  this->Kind.Add("a", this->Log);
  auto* B = this->Kind.Add("b", this->Log);
  this->Kind.SetActiveControl(B);
  EXPECT_EQ(this->Kind.GetActiveControl(), B);
  EXPECT_EQ(this->Kind.Host().GetFocused(), B);
  EXPECT_EQ(this->TakeLog(), TLog{"b.EnterFocus"});
}

TYPED_TEST(HostBook, AFreedObjectLeavesNoReferenceBehind) {
  auto* A = this->Kind.Add("a", this->Log);
  this->Kind.Hover(A);
  this->Kind.SetActiveControl(A);
  this->Kind.Host().SetCaptured(A);
  ASSERT_EQ(this->Kind.Host().GetCaptured(), A);
  TkoPersistent::Free(A);
  EXPECT_EQ(this->Kind.Host().GetCaptured(), nullptr);
  EXPECT_EQ(this->Kind.Host().GetHovered(), nullptr);
  EXPECT_EQ(this->Kind.Host().GetFocused(), nullptr);
  EXPECT_EQ(this->Kind.GetActiveControl(), nullptr);
}

TYPED_TEST(HostBook, ATreeLeavingTheHostTakesItsReferencesAlong) {
  auto* A = this->Kind.Add("a", this->Log);
  this->Kind.Hover(A);
  this->Kind.SetActiveControl(A);
  this->Kind.Host().SetCaptured(A);
  // The root leaves with its subtree; it lives on outside any host.
  auto* Root = this->Kind.Root;
  this->Kind.Host().RemoveObject(Root);
  EXPECT_EQ(this->Kind.Host().GetCaptured(), nullptr);
  EXPECT_EQ(this->Kind.Host().GetHovered(), nullptr);
  EXPECT_EQ(this->Kind.Host().GetFocused(), nullptr);
  EXPECT_EQ(this->Kind.GetActiveControl(), nullptr);
  EXPECT_EQ(A->GetParent(), Root);
  this->Kind.Root = nullptr;
  TkoPersistent::Free(Root);
}

// However an object leaves the host's tree (taken out of it, moved under another host's
// object or to another host's roots, or with the root removed), the host forgets the
// focus, the capture and the hover of its subtree and lets go of the mouse; keys typed
// there reach none of it. What the host gave goes as though the focus and the mouse had
// moved elsewhere: the focused object gets KillFocus, the hovered one MouseLeave, so
// neither reads focused or hovered any more and takes the focus again where it lands.
// A KillFocus that frees the object or moves it back is survived.
TYPED_TEST(HostBook, AnObjectLeavingTheTreeTakesTheReferencesIntoItAlong) {
  enum TWay { TakenOut, UnderAnotherHostsObject, ToAnotherHostsRoots, RootRemoved };
  enum TThen { Nothing, KillFocusFreesIt, KillFocusMovesItBack };
  for (const TWay Way : {TakenOut, UnderAnotherHostsObject, ToAnotherHostsRoots, RootRemoved})
    for (const TThen Then : {Nothing, KillFocusFreesIt, KillFocusMovesItBack}) {
      SCOPED_TRACE(testing::Message() << "way " << Way << ", then " << Then);
      this->Kind.Count = 0;  // in the places of the last round's, which are gone
      auto* A = this->Kind.Add("a", this->Log);
      auto* B = this->Kind.Add("b", this->Log);
      B->SetParent(A);
      this->Kind.Hover(A);
      this->Kind.Host().SetFocused(B);
      this->Kind.Host().SetCaptured(B);
      ASSERT_EQ(this->Kind.Host().GetHovered(), A);
      ASSERT_EQ(this->Kind.Host().GetFocused(), B);
      ASSERT_EQ(this->Kind.Host().GetCaptured(), B);
      ASSERT_TRUE(A->GetIsMouseOver());
      ASSERT_TRUE(B->GetIsFocused());
      auto& Hook = dynamic_cast<TKillFocusHook&>(*B);
      if (Then == KillFocusFreesIt) Hook.AfterKillFocus = [B] { TkoPersistent::Free(B); };
      if (Then == KillFocusMovesItBack) Hook.AfterKillFocus = [B, this] { B->SetParent(this->Kind.Root); };
      const TkoWeakPtr<typename TestFixture::TVisual> BAlive(B);
      this->TakeLog();
      switch (Way) {
        case TakenOut:
          A->SetParent(nullptr);
          break;
        case UnderAnotherHostsObject:
          this->Kind.MoveUnderOther(A);
          break;
        case ToAnotherHostsRoots:
          this->Kind.MoveToOtherRoots(A);
          break;
        case RootRemoved:
          this->Kind.Host().RemoveObject(this->Kind.Root);
          break;
      }
      EXPECT_EQ(this->Kind.Host().GetCaptured(), nullptr);
      EXPECT_EQ(this->Kind.Host().GetHovered(), nullptr);
      EXPECT_EQ(this->Kind.Host().GetFocused(), nullptr);
      EXPECT_FALSE(this->Kind.HoldsMouse());
      TLog Told = this->TakeLog();
      std::sort(Told.begin(), Told.end());
      EXPECT_EQ(Told, (TLog{"a.MouseLeave", "b.KillFocus"}));
      EXPECT_FALSE(A->GetIsMouseOver());
      EXPECT_EQ(BAlive.get() == nullptr, Then == KillFocusFreesIt);
      if (auto* Live = BAlive.get()) {
        EXPECT_FALSE(Live->GetIsFocused());
      }
      if (Then == KillFocusMovesItBack) {
        EXPECT_EQ(B->GetParent(), this->Kind.Root);
      }
      this->Kind.TypeKey();
      EXPECT_EQ(this->TakeLog(), TLog{});

      // Where it lands, it takes the focus when asked: put back, or in the other host.
      if (Way == TakenOut) A->SetParent(this->Kind.Root);
      if (Way == RootRemoved) this->Kind.PutRootBack();
      auto& Landed = Way == TakenOut || Way == RootRemoved ? this->Kind.Host() : *this->Kind.Other;
      auto* Taker = BAlive.get() && Then == Nothing ? B : A;
      Taker->SetFocus();
      EXPECT_EQ(Landed.GetFocused(), Taker);
      EXPECT_TRUE(Taker->GetIsFocused());
      Landed.SetFocused(nullptr);
      if (auto* Live = BAlive.get(); Live && Live->GetParent() != A) TkoPersistent::Free(Live);
      TkoPersistent::Free(A);
      this->TakeLog();
    }
}

TYPED_TEST(HostBook, TheRootsGoWithTheHost) {
  auto* A = this->Kind.Add("a", this->Log);
  this->Kind.Host().SetFocused(A);
  const TkoWeakPtr<TkoComponent> Root(this->Kind.Root);
  const TkoWeakPtr<TkoComponent> Child(A);
  TkoComponent* Host = this->Kind.HostComponent();
  this->Kind.ForgetHost();
  TkoPersistent::Free(Host);
  EXPECT_EQ(Root.get(), nullptr);
  EXPECT_EQ(Child.get(), nullptr);
}

// The whole 2D library with its default style, for the styled controls below.
struct TVectorLibrary {
  TVectorLibrary() { StartVectorLibrary(); }
  ~TVectorLibrary() { FinalizeVectorLibrary(); }
};

// What the box's OnChange does: nothing, free the popup or its own row, open the popup
// again or clear the list again, or throw.
enum class TOnChange { DoesNothing, Frees, StartsAgain, Throws };
constexpr TOnChange OnChanges[] = {TOnChange::DoesNothing, TOnChange::Frees, TOnChange::StartsAgain, TOnChange::Throws};

// Operations of the controls that move or free a tree and then go on with their own work
// (closing a popup, clearing a list), run while a text box inside has the focus and typed
// text, in the 2D scene and in the 3D object layer. What the box hears for leaving, and
// so its OnChange, waits until the operation is over, whatever the handler then does.
template <class TKind>
class LeavingOperation : public ::testing::Test {
 protected:
  // A styled text box under Parent with the focus; its OnChange counts and runs Handler,
  // which looks around and then does what Then says, and throws when Then says so.
  TkoTextBox* FocusedBox(TkoVisualObject& Parent, TOnChange Then, std::function<void()> Handler) {
    auto* Box = new TkoTextBox(nullptr);
    Box->SetParent(&Parent);
    Box->ApplyResource();
    Box->SetOnChange(TkoNotifyEvent::Handler([this, Then, Handler = std::move(Handler)](TkoPersistent*) {
      ++Changes;
      Handler();
      if (Then == TOnChange::Throws) throw std::runtime_error("refused");
    }));
    Box->SetFocus();
    EXPECT_TRUE(Box->GetIsFocused());
    return Box;
  }
  ImuScene* Host() { return &Kind.Host(); }

  TVectorLibrary Library;
  TFakePopupWindows Windows;
  TKind Kind;
  int Changes = 0;
};

using Hosts2D = ::testing::Types<T2DScene, TObjectLayer>;
TYPED_TEST_SUITE(LeavingOperation, Hosts2D);

// A popup closed by a click outside: its box hears KillFocus once the popup is back in
// its host and its window let go. A handler that frees the popup, opens it again or
// throws leaves a popup that opens and closes as ever.
TYPED_TEST(LeavingOperation, APopupIsClosedBeforeItsBoxHearsItLeft) {
  for (const TOnChange Then : OnChanges) {
    SCOPED_TRACE(testing::Message() << "OnChange " << static_cast<int>(Then));
    this->Changes = 0;
    auto* Popup = new TkoPopup(nullptr);
    Popup->SetSizeNoUpdate(120, 40);
    Popup->SetParent(this->Kind.Root);
    const TkoWeakPtr<TkoPopup> PopupAlive(Popup);
    Popup->Popup();
    TkoFakePopupWindow* First = this->Windows.Last;
    ASSERT_NE(First, nullptr);
    bool WasClosed = false;
    TkoTextBox* Box = this->FocusedBox(*Popup, Then, [&] {
      WasClosed = !Popup->GetIsOpen() && !Popup->GetPopupWindow() && Popup->GetParent() == this->Kind.Root;
      if (Then == TOnChange::Frees) TkoPersistent::Free(Popup);
      if (Then == TOnChange::StartsAgain) Popup->Popup();
    });
    const TkoWeakPtr<TkoTextBox> BoxAlive(Box);
    ASSERT_EQ(First->GetScene().GetFocused(), Box);
    First->GetScene().TextInput("typed");
    ASSERT_EQ(Box->GetText(), u"typed");

    if (Then == TOnChange::Throws)
      EXPECT_THROW(First->OnDeactivate(), std::runtime_error);
    else
      First->OnDeactivate();
    EXPECT_EQ(this->Changes, 1);
    EXPECT_TRUE(WasClosed);
    if (Then == TOnChange::Frees) {
      EXPECT_EQ(PopupAlive.get(), nullptr);
      EXPECT_EQ(BoxAlive.get(), nullptr);
      EXPECT_EQ(this->Kind.Host().GetFocused(), nullptr);
      this->Kind.Loop.RunIdle();
      EXPECT_EQ(TkoFakePopupWindow::Alive, 0);
      continue;
    }
    if (Then == TOnChange::StartsAgain) {
      // Opened by the handler in a new window (the first one still waits to go).
      EXPECT_TRUE(Popup->GetIsOpen());
      EXPECT_NE(Popup->GetPopupWindow(), nullptr);
      EXPECT_NE(Popup->GetPopupWindow(), First);
      Popup->ClosePopup();
    }
    // Closed: back in its host, the box unfocused, the window gone once idle.
    EXPECT_FALSE(Popup->GetIsOpen());
    EXPECT_EQ(Popup->GetPopupWindow(), nullptr);
    EXPECT_EQ(Popup->GetParent(), this->Kind.Root);
    EXPECT_EQ(Box->GetScene(), this->Host());
    EXPECT_FALSE(Box->GetIsFocused());
    EXPECT_EQ(this->Kind.Host().GetFocused(), nullptr);
    this->Kind.Loop.RunIdle();
    EXPECT_EQ(TkoFakePopupWindow::Alive, 0);

    // It opens again with a new window, and closes again.
    Popup->Popup();
    EXPECT_TRUE(Popup->GetIsOpen());
    ASSERT_NE(Popup->GetPopupWindow(), nullptr);
    EXPECT_EQ(Box->GetScene(), static_cast<ImuScene*>(&Popup->GetPopupWindow()->GetScene()));
    Popup->ClosePopup();
    EXPECT_FALSE(Popup->GetIsOpen());
    EXPECT_EQ(Popup->GetParent(), this->Kind.Root);
    EXPECT_EQ(this->Changes, 1);
    TkoPersistent::Free(Popup);
    this->Kind.Loop.RunIdle();
    EXPECT_EQ(TkoFakePopupWindow::Alive, 0);
  }
}

// A list cleared: its rows go with their boxes, and a box that is freed hears nothing,
// so no handler of it runs in the middle of the clearing. The list ends empty and out of
// its update, the host names no freed box, and the list takes new rows.
TYPED_TEST(LeavingOperation, AListIsClearedWithoutItsFreedBoxesHearingIt) {
  for (const TOnChange Then : OnChanges) {
    SCOPED_TRACE(testing::Message() << "OnChange " << static_cast<int>(Then));
    this->Changes = 0;
    auto* List = new TkoListBox(nullptr);
    std::vector<TkoListBoxItem*> Rows;
    for (int I = 0; I < 3; ++I) {
      Rows.push_back(new TkoListBoxItem(nullptr));
      List->AddObject(Rows.back());
    }
    List->SetBounds(10, 10, 160, 100);
    List->SetParent(this->Kind.Root);
    List->ApplyResource();
    List->SetItemIndex(1);
    TkoTextBox* Box = this->FocusedBox(*Rows[1], Then, [&] {
      if (Then == TOnChange::Frees) TkoPersistent::Free(Rows[1]);
      if (Then == TOnChange::StartsAgain) List->Clear();
    });
    const TkoWeakPtr<TkoTextBox> BoxAlive(Box);
    this->Kind.Type(u"typed");
    ASSERT_EQ(Box->GetText(), u"typed");

    List->Clear();
    EXPECT_EQ(this->Changes, 0);
    EXPECT_EQ(BoxAlive.get(), nullptr);
    EXPECT_EQ(List->GetCount(), 0);
    EXPECT_EQ(List->GetUpdateCount(), 0);
    EXPECT_EQ(List->GetItemIndex(), -1);
    EXPECT_EQ(this->Kind.Host().GetFocused(), nullptr);
    EXPECT_EQ(this->Kind.Host().GetCaptured(), nullptr);

    auto* Row = new TkoListBoxItem(nullptr);
    Row->SetText(u"new");
    List->AddObject(Row);
    List->SetItemIndex(0);
    EXPECT_EQ(List->GetCount(), 1);
    EXPECT_EQ(List->GetSelected(), Row);
    TkoPersistent::Free(List);
  }
}

// A row moved into another list: its box hears KillFocus once that list has the row, so
// a handler may free the list, move the row back or throw.
TYPED_TEST(LeavingOperation, ARowMovedToAnotherListIsThereBeforeItsBoxHearsItLeft) {
  for (const TOnChange Then : OnChanges) {
    SCOPED_TRACE(testing::Message() << "OnChange " << static_cast<int>(Then));
    this->Changes = 0;
    TkoListBox* Lists[2];
    for (int I = 0; I < 2; ++I) {
      Lists[I] = new TkoListBox(nullptr);
      Lists[I]->SetBounds(10 + 170 * static_cast<float>(I), 10, 160, 100);
      Lists[I]->SetParent(this->Kind.Root);
      Lists[I]->ApplyResource();
    }
    const TkoWeakPtr<TkoListBox> Target(Lists[1]);
    auto* Row = new TkoListBoxItem(nullptr);
    Lists[0]->AddObject(Row);
    const TkoWeakPtr<TkoListBoxItem> RowAlive(Row);
    bool WasThere = false;
    this->FocusedBox(*Row, Then, [&] {
      WasThere = Lists[1]->GetCount() == 1 && Lists[1]->GetItem(0) == Row;
      if (Then == TOnChange::Frees) TkoPersistent::Free(Lists[1]);
      if (Then == TOnChange::StartsAgain) Lists[0]->AddObject(Row);
    });
    this->Kind.Type(u"typed");

    if (Then == TOnChange::Throws)
      EXPECT_THROW(Lists[1]->AddObject(Row), std::runtime_error);
    else
      Lists[1]->AddObject(Row);
    EXPECT_EQ(this->Changes, 1);
    EXPECT_TRUE(WasThere);
    EXPECT_EQ(this->Kind.Host().GetFocused(), nullptr);
    EXPECT_EQ(Target.get() == nullptr, Then == TOnChange::Frees);
    EXPECT_EQ(RowAlive.get() == nullptr, Then == TOnChange::Frees);
    if (RowAlive.get()) {
      TkoListBox* Holder = Lists[Then == TOnChange::StartsAgain ? 0 : 1];
      EXPECT_EQ(Holder->GetCount(), 1);
      EXPECT_EQ(Holder->GetItem(0), Row);
    }
    EXPECT_EQ(Lists[0]->GetCount(), Then == TOnChange::StartsAgain ? 1 : 0);
    TkoPersistent::Free(Lists[0]);
    TkoPersistent::Free(Target.get());
  }
}

}  // namespace
}  // namespace ko
