// SPDX-License-Identifier: MIT
// TqeGUIText: a screen object layer that holds one 2D text object, made and owned by the
// layer, locked and never streamed (its Text, Font and Fill stream as the layer's own).
// It is edited as one object at design time, so the scene does not pass the mouse on to
// it. The layer's own background brush stays as the object layer sets it: none.
#pragma once

#include <string>

#include "scene3d/objects/gui/qe_controls.h"
#include "scene3d/objects/layers/qe_object_layer.h"

namespace ko {

class TkoText;
class TkoFont;

class TqeGUIText : public TqeCustomObjectLayer {
 public:
  static const TkoClassInfo ClassInfo;
  const TkoClassInfo& GetClassInfo() const override { return ClassInfo; }

  explicit TqeGUIText(TkoComponent* Owner);

  TkoText* GetTextObject() const { return Text_; }
  const std::u16string& GetText() const;
  void SetText(const std::u16string& Value);
  TkoFont* GetFont() const;
  // Copies Value into the text object's font.
  void SetFont(const TkoFont* Value);
  // The text object's brush (not the layer's background, which the base's GetFill is).
  TkoBrush* GetFill() const;
  // Copies Value into the text object's brush.
  void SetFill(const TkoBrush* Value);
  bool HitTestDefault() const override { return false; }

 private:
  TkoText* Text_ = nullptr;  // owned by the layer as its root object
};

}  // namespace ko
