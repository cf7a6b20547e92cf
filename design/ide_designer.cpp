// SPDX-License-Identifier: MIT
#include "design/ide_designer.h"

#include <memory>
#include <utility>

#include "design/style_design.h"
#include "scene3d/core/objects/qe_object.h"
#include "vector/core/objects/object.h"

namespace ko {

namespace {

// "T" and the base name without the library's prefix, when the prefix starts it: the
// request a form designer turns into a component name (TkoButton asks for "TButton").
std::string TypeNameRequest(const std::string& BaseName, const std::string& Prefix) {
  // For example, "TkoButton" with prefix "Tko" gives "TButton", and "MyThing" gives "TMyThing".
  if (BaseName.starts_with(Prefix)) return "T" + BaseName.substr(Prefix.size());
  return "T" + BaseName;
}

// The 3D hook is held by a unique_ptr. The 2D one is a raw pointer because RemoveIDEDesigners
// frees it through TkoPersistent::Free.
std::unique_ptr<TqeIDEDesigner>& Installed3D() {
  static std::unique_ptr<TqeIDEDesigner> Hook;
  return Hook;
}

TkoIDEDesigner*& Installed2D() {
  static TkoIDEDesigner* Hook = nullptr;
  return Hook;
}

}  // namespace

TkoFormDesigner* FormDesignerOf(TkoComponent* Owner) {
  // A null Owner, or one that isn't an ImuDesignedForm, gives nullptr. Each forwarding method then
  // does nothing.
  auto* Form = dynamic_cast<ImuDesignedForm*>(Owner);
  return Form ? Form->GetFormDesigner() : nullptr;
}

const TkoClassInfo TkoIDEDesigner::ClassInfo = DefineClass<TkoIDEDesigner, TkoDesigner>("TkoIDEDesigner", {});

TkoIDEDesigner::TkoIDEDesigner(TkoComponent* Owner) : TkoDesigner(Owner) {}

void TkoIDEDesigner::SelectObject(TkoComponent* Owner, TkoObject* Selected, const std::vector<TkoObject*>&) {
  // The form designer selects components one at a time: the others are not passed on.
  if (TkoFormDesigner* Form = FormDesignerOf(Owner)) Form->SelectOnlyThis(Selected);
}

void TkoIDEDesigner::Modified(TkoComponent* Owner) {
  if (TkoFormDesigner* Form = FormDesignerOf(Owner)) Form->Modified();
}

std::string TkoIDEDesigner::UniqueName(TkoComponent* Owner, const std::string& ClassName) {
  TkoFormDesigner* Form = FormDesignerOf(Owner);
  // Without a form designer the answer is an empty name.
  return Form ? Form->CreateUniqueName(TypeNameRequest(ClassName, "Tko")) : std::string();
}

// Always false here: selection lives only in the form designer.
bool TkoIDEDesigner::IsSelected(TkoComponent*, TkoObject*) { return false; }

bool TkoIDEDesigner::EditStyle(TkoResources* Resources, const std::string& StyleName) {
  // The base class runs first and its result is discarded. The style designer's result is
  // returned.
  TkoDesigner::EditStyle(Resources, StyleName);
  return design::OpenStyleDesigner(Resources, StyleName);
}

bool TqeIDEDesigner::IsSelected(TkoComponent*, TqeVisualObject*) { return false; }

void TqeIDEDesigner::SelectObject(TkoComponent* Owner, TqeObject* Object) {
  if (TkoFormDesigner* Form = FormDesignerOf(Owner)) Form->SelectOnlyThis(Object);
}

void TqeIDEDesigner::Modified(TkoComponent* Owner) {
  if (TkoFormDesigner* Form = FormDesignerOf(Owner)) Form->Modified();
}

std::string TqeIDEDesigner::UniqueName(TkoComponent* Owner, const std::string& ClassName) {
  TkoFormDesigner* Form = FormDesignerOf(Owner);
  return Form ? Form->CreateUniqueName(TypeNameRequest(ClassName, "Tqe")) : std::string();
}

void InstallIDEDesigners() {
  // Each hook is made only when its slot is empty, so a second call leaves both as they are.
  if (!Installed3D()) {
    Installed3D() = std::make_unique<TqeIDEDesigner>();
    Scene3DContext().Designer = Installed3D().get();
  }
  if (!Installed2D()) {
    // Made with no owner. Installed2D keeps it until RemoveIDEDesigners frees it.
    Installed2D() = new TkoIDEDesigner(nullptr);
    SetDesigner(Installed2D());
  }
}

void RemoveIDEDesigners() {
  // std::exchange empties the slot first, so a second call finds nothing to free.
  if (TkoIDEDesigner* Hook = std::exchange(Installed2D(), nullptr)) {
    // The global is cleared only while it still points at our hook. The hook itself is freed
    // either way.
    if (Designer() == Hook) SetDesigner(nullptr);
    TkoPersistent::Free(Hook);
  }
  // Moved into a local unique_ptr and destroyed at the end of this block, after the global has
  // been cleared.
  if (std::unique_ptr<TqeIDEDesigner> Hook = std::move(Installed3D())) {
    if (Scene3DContext().Designer == Hook.get()) Scene3DContext().Designer = nullptr;
  }
}

}  // namespace ko
