// SPDX-License-Identifier: MIT
// The form-designer hooks: what reaches a designed form's designer, and nothing
// otherwise.
#include "design/ide_designer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scene3d/core/objects/qe_object.h"
#include "vector/core/objects/object.h"

namespace ko {
namespace {

// Fake form designer that records each selection, change and name request, so a test can check
// what the hooks passed on. CreateUniqueName drops the first character of the requested type and
// appends "1", so "TButton" gives "Button1".
class TRecordingFormDesigner : public TkoFormDesigner {
 public:
  void SelectOnlyThis(TkoComponent* Component) override { Selected.push_back(Component); }
  void Modified() override { ++ModifiedCount; }
  std::string CreateUniqueName(const std::string& TypeName) override {
    Requests.push_back(TypeName);
    return TypeName.substr(1) + "1";
  }
  std::vector<TkoComponent*> Selected;
  int ModifiedCount = 0;
  std::vector<std::string> Requests;
};

// A window component that may carry a form designer, as a designed form does.
class TDesignedWindow : public TkoComponent, public ImuDesignedForm {
 public:
  // Built with no owner, so nothing frees it implicitly; TOwned frees it.
  TDesignedWindow() : TkoComponent(nullptr) {}
  // Returns whatever was attached, null by default, which stands for a designed form with no
  // designer yet.
  TkoFormDesigner* GetFormDesigner() const override { return Attached; }
  TkoFormDesigner* Attached = nullptr;
};

// Holds both owner components and frees them when it goes out of scope, including when a fatal
// assertion leaves the test early.
struct TOwned {
  TDesignedWindow* Window = new TDesignedWindow;
  TkoComponent* Plain = new TkoComponent(nullptr);
  ~TOwned() {
    TkoPersistent::Free(Window);
    TkoPersistent::Free(Plain);
  }
};

// The table traces the naming rule. The 2D hook turns a leading "Tko" into "T", and the 3D hook
// does the same for a leading "Tqe". Any other name is only given a "T" in front: one with the
// other library's prefix, one with the prefix in the middle, or an empty one, which becomes "T".
TEST(IDEDesigner, NamesAreRequestedWithTheLibraryPrefixReplacedByTOnlyAtTheStart) {
  TOwned Forms;
  TRecordingFormDesigner Form;
  Forms.Window->Attached = &Form;
  TkoIDEDesigner Hook2D(nullptr);
  TqeIDEDesigner Hook3D;
  struct TCase {
    bool ThreeD;
    std::string Base, Request;
  };
  for (const TCase& Case : std::vector<TCase>{{false, "TkoButton", "TButton"},
                                              {false, "okButtonStyle", "TokButtonStyle"},
                                              {false, "ButtonTkoStyle", "TButtonTkoStyle"},
                                              {false, "", "T"},
                                              {false, "TqeCube", "TTqeCube"},
                                              {true, "TqeCube", "TCube"},
                                              {true, "TkoButton", "TTkoButton"}}) {
    SCOPED_TRACE(Case.Base);
    const std::string Name =
        Case.ThreeD ? Hook3D.UniqueName(Forms.Window, Case.Base) : Hook2D.UniqueName(Forms.Window, Case.Base);
    EXPECT_EQ(Form.Requests.back(), Case.Request);
    // The hook returns the form designer's answer unchanged, here the request without its first
    // letter plus "1".
    EXPECT_EQ(Name, Case.Request.substr(1) + "1");
  }
}

TEST(IDEDesigner, AnOwnerThatIsNotADesignedFormGetsNothingAndNoName) {
  TOwned Forms;
  TRecordingFormDesigner Form;
  TkoIDEDesigner Hook2D(nullptr);
  TqeIDEDesigner Hook3D;
  // A designed-form type without a designer attached, a plain component and no owner.
  for (TkoComponent* Owner : std::vector<TkoComponent*>{Forms.Window, Forms.Plain, nullptr}) {
    EXPECT_EQ(Hook2D.UniqueName(Owner, "TkoButton"), "");
    EXPECT_EQ(Hook3D.UniqueName(Owner, "TqeCube"), "");
    Hook2D.SelectObject(Owner, nullptr, {});
    Hook2D.Modified(Owner);
    Hook3D.Modified(Owner);
  }
  // Form is reachable from no owner, so any request or change recorded here would have come
  // through some path other than the owner's designer.
  EXPECT_TRUE(Form.Requests.empty());
  EXPECT_EQ(Form.ModifiedCount, 0);
}

TEST(IDEDesigner, SelectionAndChangesReachTheDesignedFormOnlyWithTheChosenObject) {
  TOwned Forms;
  TRecordingFormDesigner Form;
  Forms.Window->Attached = &Form;
  TkoIDEDesigner Hook2D(nullptr);
  TqeIDEDesigner Hook3D;
  TkoObject* First = new TkoObject(nullptr);
  TkoObject* Other = new TkoObject(nullptr);
  // Only First goes to SelectOnlyThis; the extra list holding Other is not forwarded.
  Hook2D.SelectObject(Forms.Window, First, {Other});
  Hook2D.Modified(Forms.Window);
  Hook3D.Modified(Forms.Window);
  EXPECT_EQ(Form.Selected, std::vector<TkoComponent*>{First});
  EXPECT_EQ(Form.ModifiedCount, 2);
  // IsSelected answers false from both hooks, even for the object just selected.
  EXPECT_FALSE(Hook2D.IsSelected(Forms.Window, First));
  EXPECT_FALSE(Hook3D.IsSelected(Forms.Window, nullptr));
  TkoPersistent::Free(First);
  TkoPersistent::Free(Other);
}

TEST(IDEDesigner, InstalledHooksListScenesAndLeaveBothGlobalsNilWhenRemoved) {
  InstallIDEDesigners();
  ASSERT_NE(dynamic_cast<TkoIDEDesigner*>(Designer()), nullptr);
  ASSERT_NE(dynamic_cast<TqeIDEDesigner*>(Scene3DContext().Designer), nullptr);
  TkoDesigner* Hook2D = Designer();
  // Installing again keeps the same 2D hook object instead of replacing it.
  InstallIDEDesigners();  // a second call keeps the hooks
  EXPECT_EQ(Designer(), Hook2D);
  TkoComponent* Scene = new TkoComponent(nullptr);
  Designer()->RegisterScene(Scene);
  ASSERT_NE(Designer()->GetScenes(), nullptr);
  EXPECT_EQ(Designer()->GetScenes()->size(), 1u);
  // Removal clears both the 2D global and the 3D context's designer. The registered scene is not
  // freed by it, so the test frees it afterwards.
  RemoveIDEDesigners();
  EXPECT_EQ(Designer(), nullptr);
  EXPECT_EQ(Scene3DContext().Designer, nullptr);
  TkoPersistent::Free(Scene);
}

}  // namespace
}  // namespace ko
