// SPDX-License-Identifier: MIT
#include "scene3d/objects/gui/qe_gui_text.h"

#include <optional>

#include "vector/core/objects/class_info.h"
#include "vector/core/values/font.h"
#include "vector/host/shapes/text_shape.h"

namespace ko {

// Text, Font and Fill read and write the inner text object, so they stream as the layer's own
// properties. Font and Fill have getters only. The HitTest default is false, and the Depth default
// of 8 replaces the object layer's.
const TkoClassInfo TqeGUIText::ClassInfo = DefineClass<TqeGUIText, TqeCustomObjectLayer>(
    "TqeGUIText",
    GUILayerProperties({
        WideStringProp("Text", &TqeGUIText::GetText, &TqeGUIText::SetText),
        ObjectProp("Font", &TqeGUIText::GetFont),
        ObjectProp("Fill", &TqeGUIText::GetFill),
        EnumProp("TextRendering", &TqeCustomObjectLayer::GetTextRenderingValue, &TqeCustomObjectLayer::SetTextRendering,
                 std::optional(TkoTextRendering::muAntiAlias)),
        Redeclared(BoolProp("HitTest", &TqeVisualObject::GetHitTest, &TqeVisualObject::SetHitTest, false)),
        // The object layer's thickness.
        Redeclared(FloatProp("Depth", &TqeVisualObject::GetDepth, &TqeVisualObject::SetDepth, std::optional(8.f))),
    }));

// A GUI text layer is screen projected and not hit by default.
TqeGUIText::TqeGUIText(TkoComponent* Owner) : TqeCustomObjectLayer(Owner) {
  InitGUILayer(*this);
  SetHitTest(false);
  SetDesignInteractive(false);
  // The layer is the owner. Because the object is locked and not stored, it is saved only through
  // the layer's Text, Font and Fill. AddObject makes it the layer's root object.
  Text_ = new TkoText(this);
  Text_->SetLocked(true);
  Text_->SetStored(false);
  AddObject(static_cast<TkoObject*>(Text_));
}

const std::u16string& TqeGUIText::GetText() const { return Text_->GetText(); }

void TqeGUIText::SetText(const std::u16string& Value) { Text_->SetText(Value); }

TkoFont* TqeGUIText::GetFont() const { return Text_->GetFont(); }

// A null value is ignored and the current font stays.
void TqeGUIText::SetFont(const TkoFont* Value) {
  if (Value) Text_->SetFont(*Value);
}

TkoBrush* TqeGUIText::GetFill() const { return Text_->GetFill(); }

void TqeGUIText::SetFill(const TkoBrush* Value) {
  if (Value) Text_->SetFill(*Value);
}

}  // namespace ko
