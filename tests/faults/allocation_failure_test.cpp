// SPDX-License-Identifier: MIT
// Running out of memory: every allocation through operator new in this program may be
// made to fail (the Nth one on this thread, or every one from now on). Operations that
// build objects are run once for each allocation they make, that allocation failing;
// whatever fails must leave its owner as it was, and freeing must never need memory.
// CI also runs this program under AddressSanitizer, which sees any object left behind
// half-unlinked.
#include <gtest/gtest.h>

#include <new>
#include <sstream>
#include <string>
#include <vector>

#include "app/project_file.h"
#include "scene3d/core/objects/qe_library.h"
#include "scene3d/core/objects/qe_object.h"
#include "scene3d/objects/layers/qe_object_layer.h"
#include "tests/faults/fail_allocation.h"
#include "tests/support/test_fonts.h"
#include "vector/controls/buttons/button.h"
#include "vector/controls/library_startup.h"
#include "vector/controls/lists/combo_box.h"
#include "vector/controls/lists/list_box.h"
#include "vector/controls/memo/memo.h"
#include "vector/core/base/atomic_file.h"
#include "vector/core/controls/control.h"
#include "vector/core/controls/resources.h"
#include "vector/core/objects/lang.h"
#include "vector/core/objects/library_context.h"

namespace ko {
namespace {

// Every owned component names its owner: none was left behind by a failed constructor.
void ExpectOwnersConsistent(const TkoComponent& Owner) {
  for (TkoComponent* C : Owner.GetComponents()) {
    ASSERT_EQ(C->GetOwner(), &Owner);
    ExpectOwnersConsistent(*C);
  }
}

class AllocationFailure : public testing::Test {
 protected:
  AllocationFailure() {
    UseTestFonts();
    StartVectorLibrary();
    LoadDefaultStyle();
  }
  ~AllocationFailure() override { FinalizeVectorLibrary(); }

  // Runs Operation on a fresh owner once per allocation it makes, that allocation
  // failing, until a run makes no more; each run ends with the owner freed.
  template <class F>
  void FailEachAllocationOf(F&& Operation) {
    const size_t Objects = LibraryContext().GlobalObjects.Count();
    for (long N = 1;; ++N) {
      auto Form = TkoOwned<TkoComponent>(new TkoComponent(nullptr));
      bool Fired = false;
      {
        const TFailAllocation Fail(N);
        try {
          Operation(*Form);
        } catch (const std::exception&) {
          // What failed is reported; the owner must be whole all the same.
        }
        Fired = Fail.Fired();
      }
      ExpectOwnersConsistent(*Form);
      Form.reset();
      ASSERT_EQ(LibraryContext().GlobalObjects.Count(), Objects) << "allocation " << N << " failing";
      if (!Fired) {
        EXPECT_GT(N, 1) << "the operation allocates";
        return;
      }
    }
  }
};

TEST_F(AllocationFailure, StylingAButton) {
  FailEachAllocationOf([](TkoComponent& Form) {
    auto* Button = new TkoButton(&Form);
    Button->SetText(u"OK");
    Button->ApplyResource();
  });
}

TEST_F(AllocationFailure, ReadingAStyleBook) {
  const std::string Data = ReadFileBytes(ZENTARO_TEST_DATA "/styles/book.bin");
  ASSERT_FALSE(Data.empty());
  FailEachAllocationOf([&](TkoComponent& Form) { (new TkoResources(&Form))->ReadResourcesBin(Data); });
}

TEST_F(AllocationFailure, MakingAMemo) {
  FailEachAllocationOf([](TkoComponent& Form) {
    auto* Memo = new TkoMemo(&Form);
    Memo->SetText(u"one\ntwo words\nthree");
    Memo->ApplyResource();
  });
}

TEST_F(AllocationFailure, MakingAComboBoxWithItems) {
  FailEachAllocationOf([](TkoComponent& Form) {
    auto* Combo = new TkoComboBox(&Form);
    for (const char16_t* Text : {u"one", u"two"}) {
      auto* Item = new TkoListBoxItem(&Form);
      Item->SetText(Text);
      Combo->AddObject(Item);
    }
    Combo->ApplyResource();
  });
}

TEST_F(AllocationFailure, MakingA3DLayerHoldingAControl) {
  FailEachAllocationOf([](TkoComponent& Form) {
    auto* Layer = new TqeGUIObjectLayer(&Form);
    Layer->SetWidth(40);
    Layer->SetHeight(20);
    auto* Button = new TkoButton(&Form);
    Layer->AddObject(Button);
    Button->ApplyResource();
  });
}

// A language table is built aside and swapped in whole: memory running out anywhere in a
// load leaves the table exactly as it was (the designer may save it over the user's file).
TEST_F(AllocationFailure, LoadingALanguageTableIsAllOrNothing) {
  const std::string Old = ReadFileBytes(ZENTARO_TEST_DATA "/lang/two_languages.lng");
  // Two languages, the first named twice, so that the lists are merged as well.
  const auto Wide = [](std::string& Out, const std::u16string& Text) {
    for (int I = 0; I < 4; ++I) Out.push_back(static_cast<char>((Text.size() >> (8 * I)) & 0xFF));
    for (const char16_t Unit : Text) {
      Out.push_back(static_cast<char>(Unit & 0xFF));
      Out.push_back(static_cast<char>(Unit >> 8));
    }
  };
  std::string New;
  Wide(New, u"Yes\r\nNo\r\n");
  New.append("\x03\0\0\0", 4);
  for (const auto& [Code, Words] : {std::pair<std::u16string, std::u16string>{u"it", u"Yes=S\u00EC\r\n"},
                                    {u"es", u"Yes=S\u00ED\r\nNo=No\r\n"},
                                    {u"it", u"Yes=Certo\r\nNo=No\r\n"}}) {
    Wide(New, Code);
    Wide(New, Words);
  }
  TkoOwned<TkoLang> Lang(new TkoLang(nullptr));
  Lang->LoadFromBytes(New);
  const std::string Loaded = Lang->SaveToBytes();
  Lang->LoadFromBytes(Old);
  const std::string Before = Lang->SaveToBytes();
  ASSERT_NE(Loaded, Before);
  for (long N = 1;; ++N) {
    bool Fired = false;
    {
      const TFailAllocation Fail(N);
      try {
        Lang->LoadFromBytes(New);
      } catch (const std::bad_alloc&) {
      }
      Fired = Fail.Fired();
    }
    const std::string After = Lang->SaveToBytes();
    if (!Fired) {
      EXPECT_EQ(After, Loaded);
      EXPECT_GT(N, 1) << "the load allocates";
      break;
    }
    ASSERT_EQ(After, Before) << "allocation " << N << " failing";
  }
}

// A scene file's objects are owned by the form they are read into: a read that fails
// leaves none of them behind.
TEST_F(AllocationFailure, ReadingASceneFile) {
  RegisterScene3DCoreClasses();
  const std::string Text = ReadFileBytes(ZENTARO_TEST_DATA "/scene3d/scene.quenzel");
  FailEachAllocationOf([&](TkoComponent& Form) {
    std::istringstream Stream(Text);
    try {
      ReadObject3DFromTextStream(&Form, Stream);
    } catch (...) {
      EXPECT_EQ(Form.GetComponentCount(), 0);
      throw;
    }
  });
}

// A project is checked whole, then its comments are made into objects of a holder of their
// own, which a failure leaves whole for its owner to free.
TEST_F(AllocationFailure, ReadingAProjectAndMakingItsComments) {
  const std::string Text = ReadFileBytes(ZENTARO_TEST_DATA "/projects/two_comments.mrvl");
  ASSERT_EQ(app::ParseProject(Text).Comments.size(), 2u);
  FailEachAllocationOf([&](TkoComponent& Form) {
    app::TSkippedComments Skipped;
    app::MakeCommentObjects(app::ParseProject(Text), Form, Skipped);
  });
}

// Freeing runs where allocating has just failed (unwinding, cleaning up): it must not
// need memory itself.
TEST_F(AllocationFailure, FreeingAllocatesNothing) {
  auto Form = TkoOwned<TkoComponent>(new TkoComponent(nullptr));
  for (int I = 0; I < 3; ++I) new TkoComponent(Form.get());  // they hear of each sibling
  auto* Parent = new TkoVisualObject(Form.get());
  for (int I = 0; I < 20; ++I) {
    auto* Child = new TkoVisualObject(Form.get());
    Child->SetParent(Parent);
    Child->AddFreeNotify(Parent);
  }
  auto* Button = new TkoButton(Form.get());
  Button->SetParent(Parent);
  Button->ApplyResource();
  ASSERT_NE(Button->AppliedStyle(), nullptr);
  const TFailAllocation Fail(0);
  EXPECT_NO_THROW(TkoPersistent::Free(Form.release()));
  EXPECT_FALSE(Fail.Fired());
}

// An object in a host tells the host of each of its descendants as it goes; that walk
// must not need memory either, whether the object or its whole host is freed.
TEST_F(AllocationFailure, FreeingAnObjectInAHostAllocatesNothing) {
  for (const bool FreeHost : {false, true}) {
    SCOPED_TRACE(FreeHost ? "the host freed" : "the object freed");
    auto Form = TkoOwned<TkoComponent>(new TkoComponent(nullptr));
    auto* Layer = new TqeGUIObjectLayer(Form.get());
    Layer->SetWidth(40);
    Layer->SetHeight(20);
    auto* Root = new TkoVisualObject(Form.get());
    Layer->AddObject(Root);
    auto* Parent = new TkoVisualObject(Form.get());
    Parent->SetParent(Root);
    for (int I = 0; I < 5; ++I) {
      auto* Child = new TkoVisualObject(Form.get());
      Child->SetParent(Parent);
      (new TkoVisualObject(Form.get()))->SetParent(Child);
    }
    ASSERT_EQ(Parent->GetChild(0)->GetScene(), Parent->GetScene());
    ASSERT_NE(Parent->GetScene(), nullptr);
    const TFailAllocation Fail(0);
    EXPECT_NO_THROW(TkoPersistent::Free(FreeHost ? static_cast<TkoPersistent*>(Layer) : Parent));
    EXPECT_FALSE(Fail.Fired());
  }
}

}  // namespace
}  // namespace ko
