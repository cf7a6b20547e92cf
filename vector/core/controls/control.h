// SPDX-License-Identifier: MIT
// Styled controls draw nothing of their own: a control's look is a copy of a style tree
// (shapes, texts, effects, trigger animations) found by name and inserted as its child 0,
// whose named parts the control binds in ApplyStyle. Styles come from the host's style
// book, from stored objects anywhere in the process and from the default style that the
// program embeds ("defaultkostyle", reached through the hook FindResourceData).
//   TkoControl     style lookup and application, tab order, data binding between controls
//   TkoBackground  a control that paints a brush; the root class of style trees
//   TkoContent     the placeholder through which a styled control holds its own children
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "vector/core/visual/visual_object.h"

namespace ko {

class TkoBrush;

class TkoControl : public TkoVisualObject {
 public:
  static const TkoClassInfo ClassInfo;
  const TkoClassInfo& GetClassInfo() const override { return ClassInfo; }

  explicit TkoControl(TkoComponent* Owner);
  ~TkoControl() override;

  const std::string& GetResource() const { return Resource_; }
  // Looks the style up again: at once, unless loading.
  void SetResource(const std::string& Value);
  // The applied copy of the style (child 0, owned, never stored); nullptr without one.
  TkoVisualObject* AppliedStyle() const { return StyleObject_; }
  // The style must be looked up and applied again (after construction, SetResource and
  // UpdateStyle); the next BeforePaint, EnterFocus or ApplyResource does it.
  bool GetStyleNeeded() const { return StyleNeeded_; }

  TkoControl* GetBindingSource() const { return BindingSource_.get(); }
  // Leaves the old source's bound controls and joins the new one's (which sends its data).
  void SetBindingSource(TkoControl* Value);
  // The controls whose BindingSource is this control, in joining order.
  const std::vector<TkoControl*>& GetBoundControls() const { return BoundControls_; }
  // Each bound control gets this control's data (SetData(GetData())).
  void NotifyBindingObjects();

  // The enabled state the look shows, read by "IsEnabled" triggers: the effective
  // enabled state when the style was applied or the control was last painted.
  bool GetIsEnabled() const { return ShownEnabled_; }

  // Finds the style, in this order: Resource in the host's style book, in the default
  // style (when loaded) and among the stored objects (a copy without ResourceName); then
  // (the default style loaded first when it is not) Resource and the class's own style
  // name in the style book, and Resource, the class's and the parent class's style name
  // in the default style. A copy owned by the control, or nullptr.
  TkoObject* GetStyleObject();

  // Frees the applied copy of the style (a control far out of sight need not hold one);
  // the next ApplyResource makes a fresh one.
  void ReleaseStyle();

  // --- virtual operations the control introduces ---
  // Binds the parts of the freshly inserted style; the base refreshes the focus look.
  virtual void ApplyStyle();
  // Drops references to parts before the style copy is freed.
  virtual void FreeStyle() {}

  // --- overrides ---
  void Loaded() override;
  void DeleteChildren() override;
  void SetData(const TkoVariant&) override {}
  TkoObject* FindResource(const std::string& Name) override;
  void UpdateStyle() override;
  void EnterFocus() override;
  // Applies the style when StyleNeeded; errors leave the control as it was.
  void ApplyResource() override;
  void BeforePaint() override;

 protected:
  void Notification(TkoComponent* Component, TkoOperation Operation) override;
  void BeforeDestruction() override;
  void ChildRemoving(TkoObject* Child) override;

 private:
  void AddBoundControl(TkoControl* Control);
  void RemoveBoundControl(TkoControl* Control);
  void InsertStyle(TkoVisualObject& Style);
  // ApplyResource ran out of memory: the style is applied at the next paint.
  void StyleLater();
  // The object GetStyleObject copies; CopyNameless when the copy drops its resource name.
  TkoObject* FindStyleSource(bool& CopyNameless);
  TkoObject* CopyStyle(TkoObject& Source, bool Nameless);
  // Runs the "IsEnabled" triggers when the effective enabled state differs from the one
  // shown; on a FreshStyle copy, when the control is disabled.
  void ShowEnabled(bool FreshStyle);

  std::string Resource_;
  TkoVisualObject* StyleObject_ = nullptr;  // a child, owned through the tree
  // What the applied copy was made from: compared, never followed.
  const TkoObject* StyleSource_ = nullptr;
  // The objects of the copy, and (outside any other copy) of the styles applied inside it.
  int StyleObjects_ = 0;
  bool StyleNeeded_ = true;
  bool ShownEnabled_ = true;
  std::vector<TkoControl*> BoundControls_;
  TkoWeakPtr<TkoControl> BindingSource_;
};

class TkoBackground : public TkoControl {
 public:
  static const TkoClassInfo ClassInfo;
  const TkoClassInfo& GetClassInfo() const override { return ClassInfo; }

  explicit TkoBackground(TkoComponent* Owner);
  ~TkoBackground() override;

  TkoBrush* GetFill() const { return Fill_.get(); }
  void SetFill(const TkoBrush& Value);

  virtual void FillChanged(TkoPersistent* Sender);

  // Fills the local rectangle with Fill unless its style is muBrushNone.
  void Paint() override;
  // With a Fill (or as the transparent host's first root) the brush replaces the style's
  // look: the style copy is hidden while the children are painted.
  void PaintChildren() override;

 private:
  std::unique_ptr<TkoBrush> Fill_;
};

// Transparent to streaming: its children are written as the styled control's children
// and read back into the control.
class TkoContent : public TkoVisualObject {
 public:
  static const TkoClassInfo ClassInfo;
  const TkoClassInfo& GetClassInfo() const override { return ClassInfo; }

  explicit TkoContent(TkoComponent* Owner);

  // Realigns itself, then has its parent realign (once: the parent realigns it again).
  void Realign() override;
  TkoStreamingRole StreamingRole() const override { return TkoStreamingRole::Content; }

 private:
  bool Realigning_ = false;
};

// The style name a class looks up by default: its name without the first three letters
// followed by "style" (TkoButton: "Buttonstyle"; names are compared without regard to case).
std::string ClassStyleName(const TkoClassInfo& Class);

// The default style tree (a TkoBackground owned by nobody), or nullptr while it is not
// loaded. Lookups load it; library shutdown frees it.
TkoObject* DefaultStyle();
// Reads the program's "defaultkostyle" resource into DefaultStyle when it is not loaded;
// a missing or unreadable resource leaves it nullptr.
TkoObject* LoadDefaultStyle();

}  // namespace ko
