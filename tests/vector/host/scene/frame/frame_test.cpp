// SPDX-License-Identifier: MIT
// TkoFrame: borrowing another host's root at run time (empty, pending, showing), the new
// instance of the host's form a pending frame gets, giving the root back, and the
// design-time snapshot, which leaves the root where it stands in its own host.
#include "vector/host/scene/frame.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>

#include "tests/vector/host/scene/scene_test_objects.h"
#include "tests/support/class_round_trip.h"
#include "vector/core/objects/class_registry.h"
#include "vector/core/objects/library_context.h"
#include "vector/core/objects/object_stream.h"
#include "vector/host/codec/image_codec.h"
#include "vector/host/scene/scene_registration.h"

namespace ko::scene_test {
namespace {

constexpr uint32_t Red = 0xFFFF0000u;
constexpr uint32_t Blue = 0xFF0000FFu;

// The frame's own scene is the fixture's 200 x 100 host; the frame stands at (10, 10),
// 100 x 50. The host it shows ("Source", 60 x 40, its root red) belongs to a form the
// application owns; the application's form factory makes copies with blue roots.
class FrameTest : public SceneFixture {
 public:
  FrameTest() {
    Frame = NewFrame();
    Form = new TkoComponent(Application.get());
    Source = NewHost(Form, "Source", Red);
    SourceWindow = std::make_unique<TkoFakeHostWindow>(*Source);
    SourceRoot = Source->GetRoot();
  }
  ~FrameTest() override {
    LibraryContext().Hooks.NewFormInstance = nullptr;
    if (Source) SourceWindow->Detach();
  }

  TkoFrame* NewFrame() {
    auto* F = new TkoFrame(nullptr);
    F->SetBounds(10, 10, 100, 50);
    F->SetParent(Root);
    return F;
  }

  // A 60 x 40 host of that name in Owner, with a root of that colour (none for 0).
  static TkoScene* NewHost(TkoComponent* Owner, const std::string& Name, uint32_t Color) {
    auto* Host = new TkoScene(Owner);
    Host->SetName(Name);
    Host->SetBounds(60, 40);
    if (Color) {
      TLoggingObject* R = MakeObject("root", nullptr, 0, 0, 60, 40);
      R->Color = Color;
      Host->AddObject(R);
    }
    return Host;
  }

  // The application makes copies of Form through the hook, each with a blue root.
  void InstallFactory(bool WithHost = true) {
    LibraryContext().Hooks.NewFormInstance = [this, WithHost](TkoComponent* Of) -> TkoComponent* {
      ++FormsMade;
      if (Of != Form) return nullptr;
      auto* Copy = new TkoComponent(Application.get());
      if (WithHost) NewHost(Copy, "Source", Blue);
      return Copy;
    };
  }

  uint32_t PixelAt(int X, int Y) { return Scene->GetBackBuffer().GetScanline(Y)[X]; }
  void PaintAll() {
    Scene->AddUpdateRect({0, 0, 200, 100});
    Window->Paint();
  }

  TkoOwned<TkoComponent> Application{new TkoComponent(nullptr)};
  TkoComponent* Form = nullptr;
  TkoScene* Source = nullptr;
  std::unique_ptr<TkoFakeHostWindow> SourceWindow;
  TkoObject* SourceRoot = nullptr;
  TkoFrame* Frame = nullptr;
  int FormsMade = 0;
};

TEST_F(FrameTest, ShowingBorrowsTheRootFillingTheFrameAndTheHostStopsPainting) {
  Frame->SetSceneObject(Source);
  ASSERT_EQ(Frame->GetChildrenCount(), 1);
  EXPECT_EQ(Frame->GetChild(0), SourceRoot);
  EXPECT_EQ(Source->GetFrame(), Frame);
  EXPECT_EQ(Source->GetRoot(), nullptr);
  auto* Visual = SourceRoot->AsVisualObject();
  EXPECT_EQ(Visual->GetAlign(), TkoAlign::maClient);
  EXPECT_EQ(Visual->GetWidth(), 100);
  EXPECT_EQ(Visual->GetHeight(), 50);
  EXPECT_FALSE(Frame->GetPendingScene());

  PaintAll();
  EXPECT_EQ(PixelAt(50, 30), Red);  // inside the frame
  EXPECT_EQ(PixelAt(5, 5), 0u);     // outside it

  const int64_t Draws = Source->GetDrawCount();
  Source->AddUpdateRect({0, 0, 60, 40});
  SourceWindow->Paint();
  EXPECT_EQ(Source->GetDrawCount(), Draws);  // the frame paints the root meanwhile
}

TEST_F(FrameTest, TheSameValueOrTheFramesOwnHostChangesNothing) {
  Frame->SetSceneObject(Scene.get());
  EXPECT_EQ(Frame->GetSceneObject(), nullptr);
  EXPECT_EQ(Scene->GetFrame(), nullptr);
  Frame->SetSceneObject(Source);
  Frame->SetSceneObject(Source);
  EXPECT_EQ(Frame->GetChildrenCount(), 1);
  EXPECT_EQ(Source->GetFrame(), Frame);
}

TEST_F(FrameTest, AHostWithoutRootLeavesTheFrameEmptyUntilAHostWithOneIsSet) {
  TkoScene* Empty = NewHost(Form, "Empty", 0);
  Frame->SetSceneObject(Empty);
  EXPECT_EQ(Frame->GetSceneObject(), Empty);
  EXPECT_EQ(Frame->GetChildrenCount(), 0);
  EXPECT_EQ(Empty->GetFrame(), nullptr);
  EXPECT_FALSE(Frame->GetPendingScene());
  Frame->SetSceneObject(Source);
  EXPECT_EQ(Frame->GetChild(0), SourceRoot);
}

TEST_F(FrameTest, FreeingOrRepointingTheFrameGivesTheRootBackAndTheHostPaintsAgain) {
  for (const bool FreeIt : {false, true}) {
    SCOPED_TRACE(FreeIt);
    Frame->SetSceneObject(Source);
    if (FreeIt)
      TkoPersistent::Free(Frame);
    else
      Frame->SetSceneObject(nullptr);
    EXPECT_EQ(Source->GetRoot(), SourceRoot);
    EXPECT_EQ(Source->GetFrame(), nullptr);
    const int64_t Draws = Source->GetDrawCount();
    SourceWindow->Paint();  // giving back asked for a repaint of the whole host
    EXPECT_EQ(Source->GetDrawCount(), Draws + 1);
    EXPECT_EQ(Source->GetBackBuffer().GetScanline(20)[30], Red);
  }
}

// The borrowed root hears that it left a host (MouseLeave, for the hover it had there)
// once the frame has it in place, or once it is back in its own host: a handler finds
// both whole, and may free the frame or throw.
TEST_F(FrameTest, TheRootHearsItLeftAHostOnceItIsInPlace) {
  enum TThen { Nothing, FreesTheFrame, Throws };
  auto* Visual = SourceRoot->AsVisualObject();
  for (const bool GivingBack : {false, true})
    for (const TThen Then : {Nothing, FreesTheFrame, Throws}) {
      SCOPED_TRACE(testing::Message() << (GivingBack ? "giving back" : "showing") << ", then " << Then);
      TkoFrame* Shower = NewFrame();
      const TkoWeakPtr<TkoFrame> ShowerAlive(Shower);
      if (GivingBack) {
        Shower->SetSceneObject(Source);
        Scene->MouseMove({}, 50, 30);
        ASSERT_EQ(Scene->GetHovered(), Visual);
      } else {
        Source->MouseMove({}, 30, 20);
        ASSERT_EQ(Source->GetHovered(), Visual);
      }
      int Heard = 0;
      bool InPlace = false;
      Visual->SetOnMouseLeave(TkoNotifyEvent::Handler([&](TkoPersistent*) {
        ++Heard;
        InPlace = GivingBack ? !Source->GetFrame() && Source->GetRoot() == SourceRoot
                             : Source->GetFrame() == Shower && Visual->GetWidth() == 100;
        if (Then == FreesTheFrame) TkoPersistent::Free(Shower);
        if (Then == Throws) throw std::runtime_error("refused");
      }));
      TkoCustomScene* Next = GivingBack ? nullptr : Source;
      if (Then == Throws)
        EXPECT_THROW(Shower->SetSceneObject(Next), std::runtime_error);
      else
        Shower->SetSceneObject(Next);
      EXPECT_EQ(Heard, 1);
      EXPECT_TRUE(InPlace);
      EXPECT_EQ(ShowerAlive.get() == nullptr, Then == FreesTheFrame);
      const bool Shown = !GivingBack && Then != FreesTheFrame;
      EXPECT_EQ(Source->GetFrame(), Shown ? Shower : nullptr);
      EXPECT_EQ(SourceRoot->GetParent(), Shown ? Shower : nullptr);
      Visual->SetOnMouseLeave({});
      TkoPersistent::Free(ShowerAlive.get());
      EXPECT_EQ(Source->GetRoot(), SourceRoot);
    }
}

TEST_F(FrameTest, AFrameFreedAfterItsHostStartedDesigningStillGivesTheRootBack) {
  Frame->SetSceneObject(Source);
  Scene->SetDesigningFlag(true);
  TkoPersistent::Free(Frame);
  EXPECT_EQ(Source->GetRoot(), SourceRoot);
  EXPECT_EQ(Source->GetFrame(), nullptr);
}

TEST_F(FrameTest, ACopyFormFreedByTheApplicationEmptiesTheFrameShowingIt) {
  InstallFactory();
  Frame->SetSceneObject(Source);
  TkoFrame* Second = NewFrame();
  Second->SetSceneObject(Source);
  PaintAll();
  TkoCustomScene* Copy = Second->GetSceneObject();
  ASSERT_NE(Copy, nullptr);
  const TkoWeakPtr<TkoObject> CopyRoot(Second->GetChild(0));
  // The form frees its host, whose destructor must not free the form again.
  TkoPersistent::Free(Copy->GetFrameForm());
  EXPECT_EQ(Second->GetSceneObject(), nullptr);
  EXPECT_EQ(Second->GetChildrenCount(), 0);
  EXPECT_EQ(CopyRoot.get(), nullptr);
  EXPECT_EQ(Application->GetComponentCount(), 1);
}

TEST_F(FrameTest, ASecondFrameIsPendingAndShowsANewInstanceOfTheHostsFormAtItsFirstPaint) {
  InstallFactory();
  Frame->SetSceneObject(Source);
  TkoFrame* Second = NewFrame();
  Second->SetBounds(10, 60, 100, 30);
  Second->SetSceneObject(Source);
  EXPECT_TRUE(Second->GetPendingScene());
  EXPECT_EQ(Second->GetChildrenCount(), 0);

  PaintAll();
  EXPECT_EQ(FormsMade, 1);
  EXPECT_FALSE(Second->GetPendingScene());
  TkoCustomScene* Copy = Second->GetSceneObject();
  ASSERT_NE(Copy, nullptr);
  EXPECT_NE(Copy, Source);
  EXPECT_EQ(Copy->GetName(), "Source");
  ASSERT_NE(Copy->GetFrameForm(), nullptr);
  EXPECT_EQ(Copy->GetFrame(), Second);
  EXPECT_EQ(Frame->GetChild(0), SourceRoot);  // the first frame keeps the host's own root
  PaintAll();
  EXPECT_EQ(PixelAt(50, 80), Blue);

  // Re-pointing (or freeing) the second frame frees the form made for it.
  const TkoWeakPtr<TkoComponent> CopyForm(Copy->GetFrameForm());
  Second->SetSceneObject(nullptr);
  EXPECT_EQ(CopyForm.get(), nullptr);
  EXPECT_EQ(Application->GetComponentCount(), 1);
}

TEST_F(FrameTest, APendingFrameWithoutACopyBecomesEmpty) {
  struct TCase {
    const char* Name;
    std::function<void(FrameTest&)> Install;
    int FormsLeft;
  };
  const TCase Cases[] = {
      {"no factory", [](FrameTest&) {}, 1},
      {"factory refuses",
       [](FrameTest&) { LibraryContext().Hooks.NewFormInstance = [](TkoComponent*) { return nullptr; }; }, 1},
      // The copy stays the application's when it holds no host of that name.
      {"copy without the host", [](FrameTest& T) { T.InstallFactory(false); }, 2},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    Case.Install(*this);
    Frame->SetSceneObject(Source);
    TkoFrame* Second = NewFrame();
    Second->SetSceneObject(Source);
    PaintAll();
    EXPECT_EQ(Second->GetSceneObject(), nullptr);
    EXPECT_EQ(Second->GetChildrenCount(), 0);
    EXPECT_EQ(Application->GetComponentCount(), Case.FormsLeft);
    TkoPersistent::Free(Second);
    Frame->SetSceneObject(nullptr);
    for (TkoComponent* C : Application->GetComponents())
      if (C != Form) TkoPersistent::Free(C);
    LibraryContext().Hooks.NewFormInstance = nullptr;
  }
}

TEST_F(FrameTest, APendingFrameShowsTheHostItselfWhenTheOtherFrameLetItGo) {
  InstallFactory();
  Frame->SetSceneObject(Source);
  TkoFrame* Second = NewFrame();
  Second->SetSceneObject(Source);
  Frame->SetSceneObject(nullptr);
  PaintAll();
  EXPECT_EQ(FormsMade, 0);
  EXPECT_EQ(Second->GetChild(0), SourceRoot);
  EXPECT_EQ(Source->GetFrame(), Second);
}

TEST_F(FrameTest, RepointingAPendingFrameDropsThePendingState) {
  InstallFactory();
  Frame->SetSceneObject(Source);
  TkoFrame* Second = NewFrame();
  Second->SetSceneObject(Source);
  TkoScene* Other = NewHost(Form, "Other", Blue);
  Second->SetSceneObject(Other);
  EXPECT_FALSE(Second->GetPendingScene());
  PaintAll();
  EXPECT_EQ(FormsMade, 0);
  EXPECT_EQ(Second->GetSceneObject(), Other);
  EXPECT_EQ(Other->GetFrame(), Second);
}

TEST_F(FrameTest, FreeingTheShownHostEmptiesTheFrameAndFreesTheRootWithTheHost) {
  Frame->SetSceneObject(Source);
  TkoFrame* Second = NewFrame();
  Second->SetSceneObject(Source);  // pending: only the free notification tells it
  const TkoWeakPtr<TkoObject> RootRef(SourceRoot);
  SourceWindow->Detach();
  TkoPersistent::Free(std::exchange(Source, nullptr));
  EXPECT_EQ(Frame->GetSceneObject(), nullptr);
  EXPECT_EQ(Frame->GetChildrenCount(), 0);
  EXPECT_EQ(Second->GetSceneObject(), nullptr);
  EXPECT_EQ(RootRef.get(), nullptr);
}

TEST_F(FrameTest, ARootThatIsNotVisualIsAdoptedButNeitherAlignedNorSnapshotted) {
  TkoScene* Plain = NewHost(Form, "Plain", 0);
  auto* Object = new TkoObject(nullptr);
  Plain->AddObject(Object);
  Frame->SetSceneObject(Plain);
  EXPECT_EQ(Frame->GetChild(0), Object);
  Frame->SetSceneObject(nullptr);
  EXPECT_EQ(Plain->GetRoot(), Object);

  Scene->SetDesigningFlag(true);
  Frame->SetSceneObject(Plain);
  PaintAll();
  EXPECT_EQ(Frame->GetFrameSnapshot(), nullptr);
}

TEST_F(FrameTest, AtDesignTimeTheFramePaintsASnapshotAndTheRootStaysInItsHost) {
  Scene->SetDesigningFlag(true);
  Source->SetDesigningFlag(true);
  auto* Visual = SourceRoot->AsVisualObject();
  const TkoRect Before = Visual->GetParentedRect();
  Frame->SetSceneObject(Source);
  EXPECT_EQ(Frame->GetChildrenCount(), 0);
  EXPECT_EQ(Source->GetFrame(), nullptr);
  EXPECT_EQ(Source->GetRoot(), SourceRoot);

  PaintAll();
  ASSERT_NE(Frame->GetFrameSnapshot(), nullptr);
  EXPECT_EQ(Frame->GetFrameSnapshot()->GetWidth(), 100);
  EXPECT_EQ(Frame->GetFrameSnapshot()->GetHeight(), 50);
  const TkoRect After = Visual->GetParentedRect();
  EXPECT_EQ(After.Left, Before.Left);
  EXPECT_EQ(After.Top, Before.Top);
  EXPECT_EQ(After.Right, Before.Right);
  EXPECT_EQ(After.Bottom, Before.Bottom);
  EXPECT_EQ(PixelAt(50, 30), Red);   // the snapshot, at the frame's size
  EXPECT_EQ(PixelAt(105, 55), Red);  // up to one pixel short of its far corner
  EXPECT_EQ(PixelAt(5, 5), 0u);

  std::filesystem::create_directories(ZENTARO_BINARY_DIR "/screenshots");
  TkoImageCodec Codec;
  EXPECT_TRUE(
      Codec.SaveToFile(ZENTARO_BINARY_DIR "/screenshots/frame_design_snapshot.png", Scene->GetBackBuffer(), {}));

  // A resized frame resizes its snapshot.
  Frame->SetBounds(10, 10, 80, 30);
  PaintAll();
  EXPECT_EQ(Frame->GetFrameSnapshot()->GetWidth(), 80);
  EXPECT_EQ(Frame->GetFrameSnapshot()->GetHeight(), 30);
}

TEST_F(FrameTest, TheBorrowedRootIsNeverWrittenWithTheFrame) {
  Frame->SetSceneObject(Source);
  const TkoStreamComponent Record = WriteComponentRecord(*Frame);
  EXPECT_TRUE(Record.Children.empty());
}

TEST(FrameRegistration, TheFrameIsOfferedUnderLayout) {
  RegisterSceneHostClasses();
  const auto& Categories = CategoryRegistry();
  EXPECT_NE(std::find(Categories.begin(), Categories.end(),
                      std::pair<std::string, const TkoClassInfo*>("Layout", &TkoFrame::ClassInfo)),
            Categories.end());
  EXPECT_EQ(FindClass("TkoFrame"), &TkoFrame::ClassInfo);
  ExpectPublishedPropertiesRoundTrip(TkoFrame::ClassInfo);
}

}  // namespace
}  // namespace ko::scene_test
