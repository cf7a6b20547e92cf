// SPDX-License-Identifier: MIT
// TkoColorButton: a button showing a colour in its style's "fill" part; a click lets the
// user choose another in the desktop's colour dialog (or, without UseStandardDialog, in
// the design layer's brush dialog), and a changed colour fires OnChange.
#pragma once

#include <string>

#include "vector/controls/buttons/custom_button.h"

namespace ko {

class TkoShape;

class TkoColorButton : public TkoCustomButton {
 public:
  static const TkoClassInfo ClassInfo;
  const TkoClassInfo& GetClassInfo() const override { return ClassInfo; }

  explicit TkoColorButton(TkoComponent* Owner);

  // Colour text ("#AARRGGBB" or any form TextToColor reads).
  const std::string& GetColor() const { return Color_; }
  // A different text is stored, shown and reported through OnChange.
  void SetColor(const std::string& Value);
  bool GetUseStandardDialog() const { return UseStandardDialog_; }
  void SetUseStandardDialog(bool Value) { UseStandardDialog_ = Value; }
  const TkoNotifyEvent& GetOnChange() const { return OnChange_; }
  void SetOnChange(TkoNotifyEvent Value) { OnChange_ = std::move(Value); }

  // The click, then the dialog; a confirmed choice becomes Color.
  void Click() override;
  void ApplyStyle() override;
  void FreeStyle() override;

 private:
  std::string Color_ = "#FF000000";
  bool UseStandardDialog_ = true;
  TkoNotifyEvent OnChange_;
  TkoWeakPtr<TkoShape> FillPart_;  // a part of the applied style
};

}  // namespace ko
