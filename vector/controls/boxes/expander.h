// SPDX-License-Identifier: MIT
// TkoExpander: a captioned panel whose body folds away under its header. The style's
// "button" (a TkoExpanderButton) folds and unfolds it; its optional "checkbox" enables
// and disables everything in the body. Children added to the expander live in its body
// (a TkoContent below the header), whose height streams as "ContentSize" and survives
// folding.
#pragma once

#include "vector/controls/buttons/custom_button.h"
#include "vector/controls/text/text_control.h"

namespace ko {

class TkoCheckBox;

class TkoExpander : public TkoTextControl {
 public:
  static const TkoClassInfo ClassInfo;
  const TkoClassInfo& GetClassInfo() const override { return ClassInfo; }

  explicit TkoExpander(TkoComponent* Owner);
  ~TkoExpander() override;

  bool GetShowCheck() const { return ShowCheck_; }
  void SetShowCheck(bool Value);
  bool GetIsChecked() const { return IsChecked_; }
  // The body is enabled only while checked.
  void SetIsChecked(bool Value);
  const TkoNotifyEvent& GetOnCheckChange() const { return OnCheckChange_; }
  void SetOnCheckChange(TkoNotifyEvent Value) { OnCheckChange_ = std::move(Value); }
  bool GetIsExpanded() const { return IsExpanded_; }
  // Shows or hides the body; with a header button the height becomes the header's plus,
  // when expanded, the body's.
  virtual void SetIsExpanded(bool Value);
  TkoContent* GetContent() const { return Content_.get(); }

  void AddObject(TkoObject* Child) override;
  void DesignClick() override { ToggleExpanded(nullptr); }
  void Realign() override;
  void ApplyStyle() override;
  void FreeStyle() override;
  // "ContentSize": the body's height, always written.
  void DefineProperties(TkoFiler& Filer) override;

 private:
  void CheckChanged(TkoPersistent* Sender);
  void ToggleExpanded(TkoPersistent* Sender);

  bool ShowCheck_ = false;
  bool IsChecked_ = true;
  TkoNotifyEvent OnCheckChange_;
  bool IsExpanded_ = true;
  TkoWeakPtr<TkoContent> Content_;  // a child, owned through the tree
  TkoWeakPtr<TkoCustomButton> ButtonPart_;
  TkoWeakPtr<TkoCheckBox> CheckPart_;
  bool AligningContent_ = false;  // guards Realign
};

// The header button of an expander; its style shows the expander's "IsExpanded".
class TkoExpanderButton : public TkoCustomButton {
 public:
  static const TkoClassInfo ClassInfo;
  const TkoClassInfo& GetClassInfo() const override { return ClassInfo; }
  explicit TkoExpanderButton(TkoComponent* Owner);
};

}  // namespace ko
