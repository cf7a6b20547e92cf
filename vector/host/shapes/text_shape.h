// SPDX-License-Identifier: MIT
// TkoText, the shape that draws a text block in its Fill colour.
#pragma once

#include <string>

#include "vector/core/values/canvas.h"
#include "vector/host/shapes/shape.h"

namespace ko {

class TkoFont;

// TkoText: a text laid out in the object's rectangle, wrapped or on one line, aligned
// both ways; with AutoSize the object fits its size to the text, with Stretch the text
// is scaled to fill the object. It owns its Font; the Fill brush is the text colour
// (black, and no stroke, unless changed). Styles use it for every caption; bindings
// exchange the text through GetData/SetData. With AutoTranslate it shows, at run time,
// the installed translation of Text (translation.h) while Text itself stays the source
// text that streams, bindings and the next language switch see.
class TkoText : public TkoShape {
 public:
  static const TkoClassInfo ClassInfo;
  const TkoClassInfo& GetClassInfo() const override { return ClassInfo; }

  explicit TkoText(TkoComponent* Owner);
  ~TkoText() override;

  const std::u16string& GetText() const { return Text_; }
  void SetText(const std::u16string& Value);
  TkoFont* GetFont() const { return Font_.get(); }
  // Copies Value into the own font.
  void SetFont(const TkoFont& Value);
  TkoTextAlign GetVertTextAlign() const { return VertTextAlign_; }
  void SetVertTextAlign(TkoTextAlign Value);
  TkoTextAlign GetHorzTextAlign() const { return HorzTextAlign_; }
  void SetHorzTextAlign(TkoTextAlign Value);
  bool GetWordWrap() const { return WordWrap_; }
  // Repaints but does not refit an auto-sized text.
  void SetWordWrap(bool Value);
  bool GetAutoSize() const { return AutoSize_; }
  void SetAutoSize(bool Value);
  bool GetAutoTranslate() const { return AutoTranslate_; }
  void SetAutoTranslate(bool Value);
  // What is painted and measured: Text, or at run time with AutoTranslate its translation.
  std::u16string GetShownText() const;
  bool GetEllipsis() const { return Ellipsis_; }
  // One line: line breaks show as spaces, and a line too long is cut with an ellipsis
  // (TkoCanvas::FitLine). Whenever the line is not the text as it is, the whole text is
  // the object's hint, shown though the object takes no hits.
  void SetEllipsis(bool Value);
  bool GetStretch() const { return Stretch_; }
  // Switching it on switches AutoSize off.
  void SetStretch(bool Value);

  // With AutoSize, in a host with a canvas, fits the size to the measured text: a text
  // on one line takes its width plus half the font size; a text that is not vertically
  // centred takes its height. Then the parent realigns.
  void AdjustSize();

  // The Font's OnChange.
  virtual void FontChanged(TkoPersistent* Sender);

  TkoVariant GetData() override;
  void SetData(const TkoVariant& Value) override;
  void Paint() override;
  void Realign() override;
  // The hosts refresh their texts: a translated text is looked up (and collected) again.
  void UpdateStyle() override;

 private:
  std::u16string Text_;
  TkoOwned<TkoFont> Font_;
  TkoTextAlign VertTextAlign_ = TkoTextAlign::muTextAlignCenter;
  TkoTextAlign HorzTextAlign_ = TkoTextAlign::muTextAlignCenter;
  bool WordWrap_ = true;
  bool AutoSize_ = false;
  bool Stretch_ = false;
  bool AutoTranslate_ = false;
  bool Ellipsis_ = false;
  // The visual object's Realigning guard is not visible here; these stand for it: a fit
  // or a realign of this object is under way, so a nested AdjustSize does nothing.
  bool Fitting_ = false;
  bool InRealign_ = false;
};

}  // namespace ko
