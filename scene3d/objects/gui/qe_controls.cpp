// SPDX-License-Identifier: MIT
#include "scene3d/objects/gui/qe_controls.h"

#include <optional>

#include "scene3d/core/objects/qe_library.h"
#include "scene3d/objects/gui/qe_gui_image.h"
#include "scene3d/objects/gui/qe_gui_selection.h"
#include "scene3d/objects/gui/qe_gui_text.h"
#include "vector/core/objects/class_info.h"
#include "vector/core/objects/class_registry.h"

namespace ko {

// Puts the four shared layer properties after the class's own list, so the own properties come
// first. The defaults of 256 and false match what InitGUILayer sets, so a fresh layer writes none
// of these.
std::vector<TkoPropInfo> GUILayerProperties(std::vector<TkoPropInfo> Own) {
  std::vector<TkoPropInfo> Common = {
      Redeclared(FloatProp("Width", &TqeVisualObject::GetWidth, &TqeVisualObject::SetWidth, std::optional(256.f))),
      Redeclared(FloatProp("Height", &TqeVisualObject::GetHeight, &TqeVisualObject::SetHeight, std::optional(256.f))),
      LayerAlignProperty(),
      Redeclared(BoolProp("ZWrite", &TqeVisualObject::GetZWrite, &TqeVisualObject::SetZWrite, false)),
  };
  Own.insert(Own.end(), Common.begin(), Common.end());
  return Own;
}

// These values must stay equal to the defaults redeclared in GUILayerProperties, or a new layer
// would write them out. Screen projection places the layer in screen space.
void InitGUILayer(TqeVisualObject& Layer) {
  Layer.SetProjection(TqeProjection::qeProjectionScreen);
  Layer.SetWidth(256);
  Layer.SetHeight(256);
  Layer.SetZWrite(false);
}

const TkoClassInfo TqeGUILayout::ClassInfo =
    DefineClass<TqeGUILayout, TqeCustomLayer>("TqeGUILayout", GUILayerProperties());
const TkoClassInfo TqeGUIPlane::ClassInfo =
    DefineClass<TqeGUIPlane, TqeCustomLayer>("TqeGUIPlane", GUILayerProperties());
// Passes no own properties, so its published list is inherited from TqeGUILayout.
const TkoClassInfo TqeScreenDummy::ClassInfo = DefineClass<TqeScreenDummy, TqeGUILayout>("TqeScreenDummy", {});

TqeGUILayout::TqeGUILayout(TkoComponent* Owner) : TqeCustomLayer(Owner) { InitGUILayer(*this); }

TqeGUIPlane::TqeGUIPlane(TkoComponent* Owner) : TqeCustomLayer(Owner) { InitGUILayer(*this); }

// Five classes go into the "GUI" group. TqeScreenImage and TqeScreenDummy are registered by class
// alone, outside that group.
void RegisterScene3DControlClasses() {
  RegisterObjects("GUI", {&TqeGUILayout::ClassInfo, &TqeGUIImage::ClassInfo, &TqeGUIPlane::ClassInfo,
                          &TqeGUIText::ClassInfo, &TqeGUISelection::ClassInfo});
  RegisterClass(TqeScreenImage::ClassInfo);
  RegisterClass(TqeScreenDummy::ClassInfo);
}

}  // namespace ko
