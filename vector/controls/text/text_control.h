// SPDX-License-Identifier: MIT
// TkoTextControl: the base of every control with a caption (labels, buttons, check and
// radio boxes, group boxes, items). It owns its Font and the text colour FontFill (both
// made on first use: most items of a long list are never styled), and
// pushes Text, TextAlign, Font and colour into the "text" part of its applied style; the
// brush of a "foreground" part (a TkoBrushObject) becomes the text colour. Its bindable
// value is Text. With AutoTranslate the part shows the installed translation at run
// time while Text stays the source text that streams, bindings and the next language
// switch see.
#pragma once

#include <string>

#include "vector/core/controls/control.h"
#include "vector/core/values/canvas.h"

namespace ko {

class TkoBrush;
class TkoFont;
class TkoText;

class TkoTextControl : public TkoControl {
 public:
  static const TkoClassInfo ClassInfo;
  const TkoClassInfo& GetClassInfo() const override { return ClassInfo; }

  explicit TkoTextControl(TkoComponent* Owner);
  ~TkoTextControl() override;

  bool GetAutoTranslate() const { return AutoTranslate_; }
  // Takes effect when the style is applied next.
  void SetAutoTranslate(bool Value) { AutoTranslate_ = Value; }
  TkoFont* GetFont() const;
  void SetFont(const TkoFont& Value);
  TkoTextAlign GetTextAlign() const { return TextAlign_; }
  void SetTextAlign(TkoTextAlign Value);
  // The text colour; the style's "foreground" brush replaces it.
  TkoBrush* GetFontFill() const;
  const std::u16string& GetText() const { return Text_; }
  // Shows Value in the text target (the "text" part, else a TkoText style root) or
  // repaints without one; a changed text reaches the bound controls.
  virtual void SetText(const std::u16string& Value);
  // Font's OnChange: the "text" part takes the font.
  virtual void FontChanged(TkoPersistent* Sender);

  TkoVariant GetData() override { return Text_; }
  void SetData(const TkoVariant& Value) override;
  void ApplyStyle() override;
  void FreeStyle() override;

 protected:
  // The style's "text" part; nullptr when the style has none (or no TkoText of that name).
  TkoText* TextPart() const { return TextPart_.get(); }

 private:
  void FontFillChanged(TkoPersistent* Sender);
  // The parts as streams and the style's text part read them, without making them.
  const TkoFont& WrittenFont() const;
  const TkoBrush& WrittenFontFill() const;
  // Only ApplyStyle sets it: texts are always centred vertically.
  void SetVertTextAlign(TkoTextAlign Value);
  // Text, AutoTranslate included, into the text target; false without a target.
  bool ShowText();

  bool AutoTranslate_ = false;
  mutable TkoOwned<TkoFont> Font_;
  TkoTextAlign TextAlign_ = TkoTextAlign::muTextAlignCenter;
  TkoTextAlign VertTextAlign_ = TkoTextAlign::muTextAlignCenter;
  mutable TkoOwned<TkoBrush> FontFill_;
  std::u16string Text_;
  TkoWeakPtr<TkoText> TextPart_;  // a part of the applied style
};

}  // namespace ko
