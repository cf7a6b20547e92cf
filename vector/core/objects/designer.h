// SPDX-License-Identifier: MIT
// TkoDesigner: the design-time hook through which the 2D library talks to an editor:
// selection, change reports, unique names, event-handler lookup and the style designer.
// The design-time layer installs one (SetDesigner) while it runs; the library keeps no
// more than that one and asks Designer() first, so everything works without a hook.
#pragma once

#include <any>
#include <memory>
#include <string>
#include <vector>

#include "vector/core/objects/component.h"

namespace ko {

class TkoObject;
class TkoResources;

class TkoDesigner : public TkoComponent {
 public:
  static const TkoClassInfo ClassInfo;
  const TkoClassInfo& GetClassInfo() const override { return ClassInfo; }

  explicit TkoDesigner(TkoComponent* Owner);
  ~TkoDesigner() override;

  // Makes Selected (nullptr allowed) the editor's selection, with Others beside it; Owner
  // owns the objects in a form.
  virtual void SelectObject(TkoComponent* Owner, TkoObject* Selected, const std::vector<TkoObject*>& Others) = 0;
  // The design Owner owns has changed.
  virtual void Modified(TkoComponent* Owner) = 0;
  // A component name not yet used within Owner, for a new object of the class.
  virtual std::string UniqueName(TkoComponent* Owner, const std::string& ClassName) = 0;
  virtual bool IsSelected(TkoComponent* Owner, TkoObject* Object) = 0;
  // The scene hosts register at creation and leave at destruction; a host is listed once.
  virtual void RegisterScene(TkoComponent* Scene);
  virtual void UnregisterScene(TkoComponent* Scene);
  // Opens a style designer on a style of a style book; true when the style changed. The
  // base opens nothing.
  virtual bool EditStyle(TkoResources* Resources, const std::string& StyleName);
  // The event handler the editor knows by Name (empty when none), and a handler's name.
  virtual std::any FindMethod(const std::string& Name);
  virtual std::string GetMethodName(const std::any& Method);

  // The registered hosts; nullptr while none is registered.
  const std::vector<TkoComponent*>* GetScenes() const { return Scenes_.get(); }

 private:
  std::unique_ptr<std::vector<TkoComponent*>> Scenes_;
};

// The installed hook; nullptr when there is none (or it was freed).
TkoDesigner* Designer();
// Installs Value (nullptr removes the hook); the caller keeps owning it.
void SetDesigner(TkoDesigner* Value);

}  // namespace ko
