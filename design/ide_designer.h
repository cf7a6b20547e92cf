// SPDX-License-Identifier: MIT
// The designer hooks of both libraries for a form designer: TkoIDEDesigner (2D) and
// TqeIDEDesigner (3D) forward selection, change reports and name requests to the form
// designer attached to the form that owns the objects, and do nothing for any other
// owner. They are installed in every run; in the program no form is designed, so only
// the scene lists they inherit take effect.
#pragma once

#include <string>

#include "scene3d/core/objects/qe_library.h"
#include "vector/core/objects/designer.h"

namespace ko {

// What an editor that designs a form attaches to it.
class TkoFormDesigner {
 public:
  virtual ~TkoFormDesigner() = default;
  // Makes Component the designer's only selection.
  virtual void SelectOnlyThis(TkoComponent* Component) = 0;
  virtual void Modified() = 0;
  // A component name not yet used in the form, made from a type name such as "TButton".
  virtual std::string CreateUniqueName(const std::string& TypeName) = 0;
};

// A form that can be under design: a window component that may carry a form designer.
// The hooks ask it each time and keep no reference to the designer.
class ImuDesignedForm {
 public:
  virtual ~ImuDesignedForm() = default;
  // The attached designer; nullptr when the form is not being designed.
  virtual TkoFormDesigner* GetFormDesigner() const = 0;
};

class TkoIDEDesigner : public TkoDesigner {
 public:
  static const TkoClassInfo ClassInfo;
  const TkoClassInfo& GetClassInfo() const override { return ClassInfo; }

  explicit TkoIDEDesigner(TkoComponent* Owner);

  void SelectObject(TkoComponent* Owner, TkoObject* Selected, const std::vector<TkoObject*>& Others) override;
  void Modified(TkoComponent* Owner) override;
  std::string UniqueName(TkoComponent* Owner, const std::string& ClassName) override;
  bool IsSelected(TkoComponent* Owner, TkoObject* Object) override;
  // Opens the style designer on the book, also in the running program.
  bool EditStyle(TkoResources* Resources, const std::string& StyleName) override;
};

class TqeIDEDesigner : public TqeDesigner {
 public:
  bool IsSelected(TkoComponent* Owner, TqeVisualObject* Object) override;
  void SelectObject(TkoComponent* Owner, TqeObject* Object) override;
  void Modified(TkoComponent* Owner) override;
  std::string UniqueName(TkoComponent* Owner, const std::string& ClassName) override;
};

// The form designer attached to Owner; nullptr unless Owner is a form under design.
TkoFormDesigner* FormDesignerOf(TkoComponent* Owner);

// Creates both hooks and installs them, the 3D one first. Call once at start, before
// any scene is made, so every scene registers.
void InstallIDEDesigners();
// Frees both hooks (2D first) and leaves both globals nil; a hook another part installed
// in place of ours meanwhile is left alone. Scenes freed afterwards find no hook.
void RemoveIDEDesigners();

}  // namespace ko
