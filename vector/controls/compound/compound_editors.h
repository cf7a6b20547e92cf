// SPDX-License-Identifier: MIT
// The compound rows whose editor shows its value itself:
//   TkoCompoundTextBox      a text box; Value is its text
//   TkoCompoundMemo         a memo filling the row; Value is its text
//   TkoCompoundNumberBox    a number box; Value is its number
//   TkoCompoundPopupBox     a popup box; Value is its ItemIndex, and streams
//   TkoCompoundColorButton  a colour button in a 60-wide place; Value is its colour text
//   TkoCompoundImage        an image control filling the row; no value
#pragma once

#include <cstdint>
#include <string>

#include "vector/controls/compound/compound_control.h"

namespace ko {

class TkoColorButton;
class TkoImageControl;
class TkoMemo;
class TkoNumberBox;
class TkoPopupBox;
class TkoTextBox;

class TkoCompoundTextBox : public TkoCompoundControl {
 public:
  static const TkoClassInfo ClassInfo;
  const TkoClassInfo& GetClassInfo() const override { return ClassInfo; }

  explicit TkoCompoundTextBox(TkoComponent* Owner);

  TkoTextBox* GetTextBox() const { return TextBox_.get(); }
  std::u16string GetValue() const;
  void SetValue(const std::u16string& Value);

 private:
  TkoWeakPtr<TkoTextBox> TextBox_;  // parts: children, owned through the tree
};

class TkoCompoundMemo : public TkoCompoundControl {
 public:
  static const TkoClassInfo ClassInfo;
  const TkoClassInfo& GetClassInfo() const override { return ClassInfo; }

  explicit TkoCompoundMemo(TkoComponent* Owner);

  TkoMemo* GetMemo() const { return Memo_.get(); }
  std::u16string GetValue() const;
  void SetValue(const std::u16string& Value);

 private:
  TkoWeakPtr<TkoMemo> Memo_;
};

class TkoCompoundNumberBox : public TkoCompoundControl {
 public:
  static const TkoClassInfo ClassInfo;
  const TkoClassInfo& GetClassInfo() const override { return ClassInfo; }

  explicit TkoCompoundNumberBox(TkoComponent* Owner);

  TkoNumberBox* GetNumberBox() const { return NumberBox_.get(); }
  float GetValue() const;
  // Clamped by the number box.
  void SetValue(float Value);

 private:
  TkoWeakPtr<TkoNumberBox> NumberBox_;
};

class TkoCompoundPopupBox : public TkoCompoundControl {
 public:
  static const TkoClassInfo ClassInfo;
  const TkoClassInfo& GetClassInfo() const override { return ClassInfo; }

  explicit TkoCompoundPopupBox(TkoComponent* Owner);

  TkoPopupBox* GetPopupBox() const { return PopupBox_.get(); }
  int32_t GetValue() const;
  // An index past the last item is refused by the popup box.
  void SetValue(int32_t Value);

 private:
  TkoWeakPtr<TkoPopupBox> PopupBox_;
};

class TkoCompoundColorButton : public TkoCompoundControl {
 public:
  static const TkoClassInfo ClassInfo;
  const TkoClassInfo& GetClassInfo() const override { return ClassInfo; }

  explicit TkoCompoundColorButton(TkoComponent* Owner);

  TkoColorButton* GetColorButton() const { return ColorButton_.get(); }
  std::string GetValue() const;
  void SetValue(const std::string& Value);

 private:
  TkoWeakPtr<TkoColorButton> ColorButton_;
};

class TkoCompoundImage : public TkoCompoundControl {
 public:
  static const TkoClassInfo ClassInfo;
  const TkoClassInfo& GetClassInfo() const override { return ClassInfo; }

  explicit TkoCompoundImage(TkoComponent* Owner);

  TkoImageControl* GetImage() const { return Image_.get(); }

 private:
  TkoWeakPtr<TkoImageControl> Image_;
};

}  // namespace ko
