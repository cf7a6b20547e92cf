// SPDX-License-Identifier: MIT
// Labels: TkoLabel shows its text in the style's "text" part, wrapped by default, and with
// AutoSize takes the size of its text each time its style is applied (not on every text
// change); in a status bar it keeps to one line, cut with an ellipsis. TkoValueLabel shows a value: one line, never
// translated. TkoHudLabel differs only by the style it finds.
#pragma once

#include "vector/controls/text/text_control.h"

namespace ko {

class TkoLabel : public TkoTextControl {
 public:
  static const TkoClassInfo ClassInfo;
  const TkoClassInfo& GetClassInfo() const override { return ClassInfo; }

  explicit TkoLabel(TkoComponent* Owner);

  bool GetWordWrap() const { return WordWrap_; }
  void SetWordWrap(bool Value);
  bool GetAutoSize() const { return AutoSize_; }
  // A change loads and applies the style again, which sizes the label.
  void SetAutoSize(bool Value);

  void ApplyStyle() override;

 private:
  // In a status bar the text keeps to one line, cut with an ellipsis where it does not
  // fit, and shows the whole as its hint.
  bool InStatusBar() const;

  bool WordWrap_ = true;
  bool AutoSize_ = false;
};

class TkoValueLabel : public TkoLabel {
 public:
  static const TkoClassInfo ClassInfo;
  const TkoClassInfo& GetClassInfo() const override { return ClassInfo; }

  explicit TkoValueLabel(TkoComponent* Owner);
};

class TkoHudLabel : public TkoLabel {
 public:
  static const TkoClassInfo ClassInfo;
  const TkoClassInfo& GetClassInfo() const override { return ClassInfo; }

  explicit TkoHudLabel(TkoComponent* Owner) : TkoLabel(Owner) {}
};

}  // namespace ko
