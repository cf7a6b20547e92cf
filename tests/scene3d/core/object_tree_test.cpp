// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <sstream>

#include "scene3d/core/objects/qe_scene_objects.h"
#include "tests/scene3d/core/scene3d_test_setup.h"
#include "tests/support/scene3d/fake_scene_3d.h"
#include "vector/core/base/errors.h"
#include "vector/core/objects/class_registry.h"
#include "vector/core/objects/object.h"
#include "vector/core/streams/stream_binary.h"

namespace ko {
namespace {

// An animation child: records what the tree asks of it; stopping it fires OnStop.
class TTestAnimation : public TqeObject, public ImuAnimation3D {
 public:
  // GetClassInfo returns the static record built below with DefineClass and TqeObject as its
  // parent, so the registry and the stream code can find this test class by its name.
  static const TkoClassInfo ClassInfo;
  const TkoClassInfo& GetClassInfo() const override { return ClassInfo; }
  explicit TTestAnimation(TkoComponent* Owner) : TqeObject(Owner) {}

  // Start, Stop and StartTrigger each append to the shared Log, so a test can compare the exact
  // sequence of requests the tree made to its children.
  void Start() override { Log.push_back("Start " + GetName()); }
  // The entry is logged before OnStop runs. A callback that frees this object therefore runs last,
  // and no member of the object is read after it.
  void Stop() override {
    Log.push_back("Stop " + GetName());
    if (OnStop) OnStop(this);
  }
  void StartTrigger(TqeObject*, const std::string& PropertyName) override {
    Log.push_back("StartTrigger " + GetName() + " " + PropertyName);
  }
  // Trigger and Property give back whatever the test stored. GetRunning always reports false.
  std::string GetTrigger() const override { return Trigger; }
  bool GetRunning() const override { return false; }
  std::string GetAnimatedProperty() const override { return Property; }

  std::string Trigger, Property;
  std::function<void(TTestAnimation*)> OnStop;
  // Log is static and inline, so all instances write to one list. SetUp clears it before each
  // test.
  static inline std::vector<std::string> Log;
};
const TkoClassInfo TTestAnimation::ClassInfo = DefineClass<TTestAnimation, TqeObject>("TTestAnimation", {});

class Scene3DTree : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterScene3DTestClasses();
    // Clearing the log here keeps entries from an earlier test out of this test's expectations.
    TTestAnimation::Log.clear();
  }
  // The fixture owns the fake scene, and it is freed after each test.
  TkoOwned<TqeFakeScene> Scene{new TqeFakeScene};
};

TEST_F(Scene3DTree, ChildrenParentAndSceneLinks) {
  auto* Root = new TqeDummy(Scene.get());
  Scene->AddRoot(Root);
  auto* A = new TqeDummy(Scene.get());
  auto* B = new TqeDummy(Scene.get());
  A->SetParent(Root);
  B->SetParent(Root);
  EXPECT_EQ(A->GetScene(), Scene.get());
  EXPECT_EQ(Root->GetChild(0), A);
  // Root has two children, so index 2 is past the end and yields nullptr.
  EXPECT_EQ(Root->GetChild(2), nullptr);
  // A is at index 0 here. Setting the same parent again moves it from 0 to 1.
  A->SetParent(Root);
  EXPECT_EQ(Root->GetChild(1), A) << "setting the same parent moves the object to the end";
  A->SendToBack();
  EXPECT_EQ(Root->GetChild(0), A);
  A->BringToFront();
  EXPECT_EQ(Root->GetChild(1), A);
  Root->BringToFront();  // a root is not reordered here
  // Detaching takes A out of Root's children and out of the scene.
  A->SetParent(nullptr);
  EXPECT_EQ(A->GetParent(), nullptr);
  EXPECT_EQ(A->GetScene(), nullptr) << "out of every tree, it is in no scene";
  EXPECT_EQ(Root->GetChildrenCount(), 1);
  std::vector<TqeObject*> All;
  Root->CollectObjects(All);
  // CollectObjects lists the object before its children, in child order. A is detached, so only
  // Root and B appear.
  EXPECT_EQ(All, (std::vector<TqeObject*>{Root, B}));
  // Freeing the root empties the scene's root list. A is in no tree any more, so it has to be
  // freed on its own.
  TkoPersistent::Free(Root);
  EXPECT_TRUE(Scene->Roots.empty());
  TkoPersistent::Free(A);
}

TEST_F(Scene3DTree, ASubtreeAddedTakesTheParentsScene) {
  auto* Root = new TqeDummy(Scene.get());
  Scene->AddRoot(Root);
  auto* Sibling = new TqeDummy(Scene.get());
  Sibling->SetParent(Root);
  // Made outside any scene: the child and its own child take the scene as they join.
  auto* Child = new TqeDummy(Scene.get());
  auto* Grandchild = new TqeDummy(Scene.get());
  Grandchild->SetParent(Child);
  // Child has no parent yet, so the grandchild joined to it has no scene either.
  ASSERT_EQ(Grandchild->GetScene(), nullptr);
  Child->SetParent(Root);
  for (TqeObject* O : {static_cast<TqeObject*>(Root), static_cast<TqeObject*>(Sibling), static_cast<TqeObject*>(Child),
                       static_cast<TqeObject*>(Grandchild)})
    EXPECT_EQ(O->GetScene(), Scene.get());
  TkoPersistent::Free(Root);
}

TEST_F(Scene3DTree, TickRunsChildrenLastFirstThenTheObject) {
  std::vector<std::string> Order;
  auto* Root = new TqeObject(nullptr);
  for (const char* Name : {"a", "b", "c"}) {
    auto* C = new TqeObject(Root);
    C->SetName(Name);
    C->SetParent(Root);
    // Each handler records T * 10 + D truncated. With T = 1 and D = 0.5 that is 10.5, giving 10,
    // so "c10" shows that both arguments arrive unchanged.
    C->SetOnTick(TqeProcessTickEvent([&, Name](TkoPersistent*, float T, float D) {
      Order.push_back(std::string(Name) + std::to_string(static_cast<int>(T * 10 + D)));
    }));
  }
  Root->SetOnTick(TqeProcessTickEvent([&](TkoPersistent*, float, float) { Order.push_back("root"); }));
  Root->ProcessTick(1, 0.5f);
  // Children run from the last to the first, and the parent's own handler runs after all of them.
  EXPECT_EQ(Order, (std::vector<std::string>{"c10", "b10", "a10", "root"}));
  TkoPersistent::Free(Root);
}

TEST_F(Scene3DTree, NamedAndTriggerAnimationsReachDirectChildrenOnly) {
  TkoOwned<TqeVisualObject> Root(new TqeVisualObject(nullptr));
  auto* Fade = new TTestAnimation(Root.get());
  Fade->SetName("Fade");
  Fade->SetParent(Root.get());
  auto* ByResource = new TTestAnimation(Root.get());
  ByResource->SetName("Other");
  ByResource->SetResourceName("glow");
  ByResource->Trigger = "IsMouseOver=true";
  ByResource->SetParent(Root.get());
  auto* Deep = new TTestAnimation(Root.get());
  Deep->SetName("Deep");
  Deep->SetParent(Fade);
  // Names match without regard to case. "fade" reaches Fade by its name, and "GLOW" reaches Other
  // by its resource name. "deep" finds nothing, because Deep is a grandchild and only direct
  // children are searched.
  Root->StartAnimation("fade");
  Root->StartAnimation("GLOW");
  Root->StartAnimation("deep");
  // Both direct children receive StartTrigger, Fade included, even though its Trigger is empty.
  // Deep appears nowhere in the log.
  Root->StartTriggerAnimation(Root.get(), "IsMouseOver");
  EXPECT_EQ(TTestAnimation::Log,
            (std::vector<std::string>{"Start Fade", "Start Other", "Stop Other", "StartTrigger Fade IsMouseOver",
                                      "StartTrigger Other IsMouseOver"}));
}

TEST_F(Scene3DTree, StoppingPropertyAnimationsThatFreeChildrenReadsNothingFreed) {
  TkoOwned<TqeVisualObject> Root(new TqeVisualObject(nullptr));
  std::vector<TTestAnimation*> Animations;
  for (int I = 0; I < 4; ++I) {
    auto* A = new TTestAnimation(Root.get());
    A->SetName("a" + std::to_string(I));
    // a0 to a2 animate "position.y" and a3 animates "Position.X". Stopping "Position.Y" matches
    // the first three without regard to case.
    A->Property = I == 3 ? "Position.X" : "position.y";
    A->SetParent(Root.get());
    Animations.push_back(A);
  }
  // The first one's OnFinish frees itself and the next, as self-freeing animations do.
  Animations[0]->OnStop = [&](TTestAnimation* Self) {
    TkoPersistent::Free(Animations[1]);
    TkoPersistent::Free(Self);
  };
  Root->StopPropertyAnimation("Position.Y");
  EXPECT_EQ(TTestAnimation::Log, (std::vector<std::string>{"Stop a0", "Stop a2"}));
  // a2 and a3 remain: a2 was only stopped, and a3's property differs.
  EXPECT_EQ(Root->GetChildrenCount(), 2);
}

TEST_F(Scene3DTree, AnimateFloatWithoutAnAnimationLayerSetsTheValue) {
  TkoOwned<TqeVisualObject> Root(new TqeVisualObject(nullptr));
  // Without an animation layer the value is set at once, whichever last argument is passed.
  Root->AnimateFloat("Position.Y", 4, 1);
  EXPECT_EQ(Root->GetPosition()->GetY(), 4);
  Root->AnimateFloat("Width", 3, 0);
  EXPECT_EQ(Root->GetWidth(), 3);
}

TEST_F(Scene3DTree, SaveWritesStoredChildrenWithANamelessRootAndLoadClearsNames) {
  // Form owns every object made below, and all of them go with it.
  TkoOwned<TkoComponent> Form(new TkoComponent(nullptr));
  auto* Root = new TqeDummy(Form.get());
  Root->SetName("Root");
  auto* Kept = new TqeLight(Form.get());
  Kept->SetName("Kept");
  Kept->SetParent(Root);
  Kept->GetPosition()->SetX(2);
  auto* Private = new TqeCamera(Form.get());
  Private->SetStored(false);
  Private->SetParent(Root);
  std::ostringstream Text;
  // The saved text leaves out the root's name, while the object keeps its name. Children with
  // Stored off are skipped.
  Root->SaveToStream(Text);
  EXPECT_EQ(Root->GetName(), "Root");
  EXPECT_EQ(Text.str().find("Root"), std::string::npos) << Text.str();
  EXPECT_EQ(Text.str().find("TqeCamera"), std::string::npos) << "children with Stored off are not written";
  std::istringstream In(Text.str());
  // Reading the text back yields a new tree owned by Form. Names come back empty, but property
  // values such as X = 2 survive.
  TqeObject* Copy = CreateObjectFromStream(Form.get(), In);
  ASSERT_NE(Copy, nullptr);
  EXPECT_EQ(Copy->GetClassInfo().Name, "TqeDummy");
  EXPECT_EQ(Copy->GetName(), "");
  ASSERT_EQ(Copy->GetChildrenCount(), 1);
  EXPECT_EQ(Copy->GetChild(0)->GetName(), "");
  EXPECT_EQ(static_cast<TqeLight*>(Copy->GetChild(0))->GetPosition()->GetX(), 2);
}

TEST_F(Scene3DTree, StreamsWhoseRootIsNoThreeDimensionalObjectAreRefused) {
  // TkoObject is registered so that the first case fails for not being 3D rather than for an
  // unknown class.
  RegisterClass(TkoObject::ClassInfo);
  TkoOwned<TkoComponent> Form(new TkoComponent(nullptr));
  const struct {
    const char* Text;
    const char* Why;
  } Cases[] = {
      {"object TkoObject\nend\n", "a 2D object"},
      {"object TkoComponentThatDoesNotExist\nend\n", "an unknown class"},
      {"object TqeDummy\n  Width = \n", "damaged text"},
  };
  // Each text is tried through both entry points. The reader throws EKoError, and
  // CreateObjectFromStream turns the same failure into nullptr.
  for (const auto& C : Cases) {
    std::istringstream In(C.Text);
    EXPECT_THROW(ReadObject3DFromTextStream(Form.get(), In), EKoError) << C.Why;
    std::istringstream Again(C.Text);
    EXPECT_EQ(CreateObjectFromStream(Form.get(), Again), nullptr) << C.Why;
  }
  // Neither failing path leaves a component owned by Form.
  EXPECT_EQ(Form->GetComponentCount(), 0) << "nothing is left behind";
  // The refusal of a 2D root is an EReadError whose message says "not a 3D object".
  try {
    std::istringstream In(Cases[0].Text);
    ReadObject3DFromTextStream(Form.get(), In);
  } catch (const EReadError& E) {
    EXPECT_NE(std::string(E.what()).find("not a 3D object"), std::string::npos);
  }
}

TEST_F(Scene3DTree, DamagedTextTellsItsLineAndLeavesTheStreamWhereItWas) {
  TkoOwned<TkoComponent> Form(new TkoComponent(nullptr));
  std::istringstream In("object TqeDummy\n  object TqeDummy\n    Width = @\n  end\nend\n");
  std::optional<EStreamError> Error;
  try {
    ReadObject3DFromTextStream(Form.get(), In);
  } catch (const EStreamError& E) {
    Error = E;
  }
  ASSERT_TRUE(Error.has_value());
  EXPECT_EQ(Error->Code(), TkoStreamErrorCode::BadSyntax);
  EXPECT_EQ(Error->Line(), 3);
  // After the failure the stream is back at its starting position.
  EXPECT_EQ(In.tellg(), std::streampos(0));
  EXPECT_EQ(Form->GetComponentCount(), 0);
}

TEST_F(Scene3DTree, LoadFromBinStreamLetsReadErrorsThrough) {
  TkoOwned<TqeDummy> Target(new TqeDummy(nullptr));
  TkoStreamComponent Record;
  Record.ClassName = "TqeDummy";
  // The record is built by hand with a property that TqeDummy lacks.
  Record.Properties.push_back({"NoSuchProperty", TkoStreamValue::Int(1)});
  std::istringstream In(WriteBinaryComponentStream(Record));
  // LoadFromBinStream passes the read error on to the caller instead of swallowing it.
  EXPECT_THROW(Target->LoadFromBinStream(In), EKoError);
}

}  // namespace
}  // namespace ko

namespace ko {
namespace {

TEST(Scene3DFiles, ASceneFileLoadsWithItsRotationAndChildren) {
  // This test has no fixture, so it registers the classes itself.
  RegisterScene3DTestClasses();
  std::ifstream File(std::string(ZENTARO_TEST_DATA) + "/scene3d/scene.quenzel");
  ASSERT_TRUE(File);
  TkoOwned<TkoComponent> Form(new TkoComponent(nullptr));
  TqeObject* Root = ReadObject3DFromTextStream(Form.get(), File);
  ASSERT_NE(Root, nullptr);
  auto* Dummy = dynamic_cast<TqeDummy*>(Root);
  ASSERT_NE(Dummy, nullptr);
  EXPECT_FLOAT_EQ(Dummy->GetWidth(), 4.5f);
  // 0.707107 is sin(45°), which is the Z part of a quaternion for a 90-degree turn about Z.
  EXPECT_NEAR(Dummy->GetQuaternion().Vector.Z, 0.707107f, 1e-6);
  ASSERT_EQ(Dummy->GetChildrenCount(), 2);
  auto* Light = dynamic_cast<TqeLight*>(Dummy->GetChild(0));
  ASSERT_NE(Light, nullptr);
  EXPECT_EQ(Light->GetLightType(), TqeLightType::qeLightPoint);
  EXPECT_EQ(Light->GetPosition()->GetPoint(), (TqePoint{0, -10, 0}));
  auto* Camera = dynamic_cast<TqeCamera*>(Dummy->GetChild(1));
  ASSERT_NE(Camera, nullptr);
  EXPECT_EQ(Camera->GetPosition()->GetPoint(), (TqePoint{0, -10, 0})) << "a camera keeps its starting place";
}

}  // namespace
}  // namespace ko
