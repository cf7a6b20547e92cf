// SPDX-License-Identifier: MIT
// TkoPathButton: a button with a vector glyph beside its caption. It owns the glyph's
// path data and its fill and stroke brushes, and hands them to the style's "path" part;
// the "pathowner" part around it is placed by PathLayout (an empty path leaves it
// unaligned). TkoToolPathButton: the same on a tool bar, glyph on top, without focus.
#pragma once

#include "vector/controls/buttons/custom_button.h"
#include "vector/controls/buttons/glyph_layout.h"
#include "vector/core/values/canvas.h"

namespace ko {

class TkoBrush;
class TkoPathData;

class TkoPathButton : public TkoCustomButton {
 public:
  static const TkoClassInfo ClassInfo;
  const TkoClassInfo& GetClassInfo() const override { return ClassInfo; }

  explicit TkoPathButton(TkoComponent* Owner);
  ~TkoPathButton() override;

  TkoPathData* GetPath() const { return Path_.get(); }
  // Copies Value into the own path data.
  void SetPath(const TkoPathData& Value);
  TkoButtonLayout GetPathLayout() const { return PathLayout_; }
  void SetPathLayout(TkoButtonLayout Value);
  // The setters below apply the style again, except while the button is read from a stream.
  float GetPathSize() const { return PathSize_; }
  void SetPathSize(float Value);
  float GetPathSpacing() const { return PathSpacing_; }
  void SetPathSpacing(float Value);
  float GetPathPadding() const { return PathPadding_; }
  void SetPathPadding(float Value);
  float GetPathStrokeThickness() const { return PathStrokeThickness_; }
  void SetPathStrokeThickness(float Value);
  TkoStrokeCap GetPathStrokeCap() const { return PathStrokeCap_; }
  void SetPathStrokeCap(TkoStrokeCap Value);
  TkoStrokeDash GetPathStrokeDash() const { return PathStrokeDash_; }
  void SetPathStrokeDash(TkoStrokeDash Value);
  TkoStrokeJoin GetPathStrokeJoin() const { return PathStrokeJoin_; }
  void SetPathStrokeJoin(TkoStrokeJoin Value);
  TkoBrush* GetPathFill() const { return PathFill_.get(); }
  // Copies Value into the own brush.
  void SetPathFill(const TkoBrush& Value);
  TkoBrush* GetPathStroke() const { return PathStroke_.get(); }
  void SetPathStroke(const TkoBrush& Value);

  void ApplyStyle() override;

 private:
  void GlyphChanged(TkoPersistent* Sender);
  template <class T>
  void SetLookValue(T& Field, T Value);

  TkoOwned<TkoPathData> Path_;
  TkoButtonLayout PathLayout_ = TkoButtonLayout::muGlyphLeft;
  float PathSize_ = 32;
  float PathSpacing_ = 0;
  float PathPadding_ = 2;
  float PathStrokeThickness_ = 1;
  TkoOwned<TkoBrush> PathFill_;
  TkoOwned<TkoBrush> PathStroke_;
  TkoStrokeCap PathStrokeCap_ = TkoStrokeCap::muCapFlat;
  TkoStrokeDash PathStrokeDash_ = TkoStrokeDash{};
  TkoStrokeJoin PathStrokeJoin_ = TkoStrokeJoin::muJoinMiter;
};

class TkoToolPathButton : public TkoPathButton {
 public:
  static const TkoClassInfo ClassInfo;
  const TkoClassInfo& GetClassInfo() const override { return ClassInfo; }

  explicit TkoToolPathButton(TkoComponent* Owner);
};

}  // namespace ko
