// SPDX-License-Identifier: MIT
#include "scene3d/host/design/qe_design_menu.h"

#include <algorithm>
#include <functional>
#include <string>
#include <utility>

#include "scene3d/core/objects/qe_library.h"
#include "scene3d/host/design/qe_scene_edit.h"
#include "scene3d/host/qe_scene.h"
#include "vector/core/streams/filer.h"
#include "vector/host/scene/design/scene_design.h"

namespace ko {

namespace {

// Stripped from menu captions only; the inserted class is always named in full.
constexpr std::string_view ClassPrefix = "Tqe";
// The tag of the menu's insertion entries.
constexpr int AddObjectTag = 255;

// A name without the prefix comes back unchanged: "TqeCube" gives "Cube", but "MyCube" stays
// "MyCube".
std::string WithoutPrefix(std::string_view Name) {
  if (Name.starts_with(ClassPrefix)) Name.remove_prefix(ClassPrefix.size());
  return std::string(Name);
}

// One submenu per category in the order the categories first appear in the registry;
// under each its classes in registry order.
TkoDesignMenu AddObjectEntries(const std::function<void(const std::string&)>& Insert) {
  TkoDesignMenu Categories;
  for (const auto& Registered : qeObjectRegistry()) {
    // Named, not a structured binding: clang before 16 cannot capture one in a lambda.
    const auto& Category = Registered.first;
    const auto& Class = Registered.second;
    // Linear search by caption over the submenus made so far, so every class of a category already
    // seen lands in that category's first submenu.
    auto Entry = std::find_if(Categories.begin(), Categories.end(),
                              [&](const TkoDesignMenuItem& E) { return E.Caption == Category; });
    if (Entry == Categories.end()) {
      Categories.push_back(DesignMenuSubmenu(Category, {}));
      // Taken after the push_back, which may have moved the submenus.
      Entry = Categories.end() - 1;
    }
    // The class's own name: a class outside the prefix is found too.
    const std::string ClassName(Class->Name);
    // The command copies Insert and ClassName because it runs after this loop, when the local
    // string is gone.
    Entry->Items.push_back(DesignMenuCommand(WithoutPrefix(ClassName), [Insert, ClassName] { Insert(ClassName); }));
    // Set on the item just pushed, marking it as an insertion entry.
    Entry->Items.back().Tag = AddObjectTag;
  }
  return Categories;
}

// Checked is read when the menu is built; the click handler must work out the new state for
// itself.
TkoDesignMenuItem CheckEntry(std::string Caption, bool Checked, std::function<void()> OnClick) {
  TkoDesignMenuItem Item = DesignMenuCommand(std::move(Caption), std::move(OnClick));
  Item.Kind = TkoDesignMenuKind::Check;
  Item.Checked = Checked;
  return Item;
}

}  // namespace

// Returns an empty menu outside design mode or with no registered classes, and ShowDesignMenu then
// shows nothing.
TkoDesignMenu BuildDesignMenu(TqeScene& Scene, std::optional<TkoPoint> MenuPoint) {
  TkoDesignMenu Menu;
  if (!Scene.GetDesigning() || qeObjectRegistry().empty()) return Menu;
  // Commands run after the menu closed: the scene may have gone meanwhile.
  const TkoWeakPtr<TqeScene> Weak(&Scene);
  // Each command gets its own copy of the weak pointer and runs its action only if the scene still
  // exists when it fires.
  auto OnScene = [Weak](std::function<void(TqeScene&)> Action) {
    return [Weak, Action = std::move(Action)] {
      if (TqeScene* Alive = Weak.get()) Action(*Alive);
    };
  };
  // MenuPoint is captured by value, so an insertion uses the point where the menu was opened.
  Menu.push_back(DesignMenuSubmenu("Add object", AddObjectEntries([Weak, MenuPoint](const std::string& ClassName) {
                                     if (TqeScene* Alive = Weak.get()) InsertObject(*Alive, ClassName, MenuPoint);
                                   })));
  // The hide toggle is offered only when an object is selected, and its check mark shows that
  // object's flag at build time.
  if (TqeVisualObject* Selected = Scene.GetSelected())
    Menu.push_back(CheckEntry("Hide in Design-time", Selected->GetDesignHide(),
                              OnScene([](TqeScene& S) { ToggleDesignHide(S); })));
  Menu.push_back(DesignMenuSubmenu(
      "Order", {DesignMenuCommand("Bring to front", OnScene([](TqeScene& S) { OrderSelected(S, true); })),
                DesignMenuCommand("Send to back", OnScene([](TqeScene& S) { OrderSelected(S, false); }))}));
  Menu.push_back(DesignMenuCommand("Delete object", OnScene([](TqeScene& S) { DeleteSelectedObject(S); })));
  Menu.push_back(DesignMenuSubmenu(
      "Edit", {DesignMenuCommand("Copy to clipboard", OnScene([](TqeScene& S) { CopySelectionToClipboard(S); })),
               DesignMenuCommand("Paste from clipboard", OnScene([](TqeScene& S) { PasteFromClipboard(S); }))}));
  Menu.push_back(DesignMenuCommand("Load From File...", OnScene([](TqeScene& S) { LoadFromFileWithDialog(S); })));
  // The click flips the value the scene has when the command runs, not the Checked state captured
  // here.
  Menu.push_back(CheckEntry("Show grid", Scene.GetSnapGridShow(),
                            OnScene([](TqeScene& S) { S.SetSnapGridShow(!S.GetSnapGridShow()); })));
  return Menu;
}

void TqeScene::ShowDesignMenu() {
  // The last mouse point is both the insertion point and, after conversion to screen coordinates,
  // the place where the menu opens.
  const TkoPoint Client{LastMousePoint_.X, LastMousePoint_.Y};
  const TkoDesignMenu Menu = BuildDesignMenu(*this, Client);
  // Nothing is shown when there is no presenter or the menu is empty.
  if (const TkoDesignMenuPresenter& Show = GetDesignMenuPresenter(); Show && !Menu.empty())
    Show(Menu, ClientToScreen(Client));
}

void TqeScene::DefineProperties(TkoFiler& Filer) {
  // The base class's properties are defined before the design view's.
  TkoComponent::DefineProperties(Filer);
  // The design view: the camera's distance on the rig and the rig's two turns.
  const auto DefineFloat = [&Filer](const char* Name, const std::function<float()>& Get,
                                    const std::function<void(float)>& Set) {
    // Each value is written as an extended float and read back through ReadStreamNumber, which is
    // given the property's name.
    Filer.DefineProperty(
        Name, [Name, Set](const TkoStreamValue& V) { Set(static_cast<float>(ReadStreamNumber(V, Name))); },
        [Get] { return TkoStreamValue::Float(TkoExtended::FromDouble(Get())); }, true);
  };
  // While the design camera or a rig is absent, the getter answers 0 and the setter does nothing,
  // so a value read then is dropped.
  DefineFloat(
      "DesignCameraPos", [this] { return HiddenDesignCamera_ ? HiddenDesignCamera_->GetPosition()->GetY() : 0.f; },
      [this](float Value) {
        if (HiddenDesignCamera_) HiddenDesignCamera_->GetPosition()->SetY(Value);
      });
  DefineFloat(
      "DesignCameraZAngle", [this] { return DesignRigZ_ ? DesignRigZ_->GetRotateAngle()->GetZ() : 0.f; },
      [this](float Value) {
        if (DesignRigZ_) DesignRigZ_->GetRotateAngle()->SetZ(Value);
      });
  DefineFloat(
      "DesignCameraXAngle", [this] { return DesignRigX_ ? DesignRigX_->GetRotateAngle()->GetX() : 0.f; },
      [this](float Value) {
        if (DesignRigX_) DesignRigX_->GetRotateAngle()->SetX(Value);
      });
  // The last argument applies SnapGridShow_ through its setter whenever DefineSnapSettings calls
  // it.
  DefineSnapSettings(Filer, Designing_, SnapGridShow_, SnapToGrid_, SnapToLines_,
                     [this] { SetSnapGridShow(SnapGridShow_); });
}

}  // namespace ko
