// SPDX-License-Identifier: MIT
#include "scene3d/objects/gui/qe_controls.h"

#include "scene3d/core/objects/qe_library.h"
#include "scene3d/objects/gui/qe_gui_image.h"
#include "scene3d/objects/gui/qe_gui_selection.h"
#include "vector/core/objects/class_info.h"
#include "vector/core/objects/class_registry.h"

namespace ko {

namespace {

TkoPropInfo ZWriteOffProperty() {
  return Redeclared(BoolProp("ZWrite", &TqeVisualObject::GetZWrite, &TqeVisualObject::SetZWrite, false));
}

}  // namespace

void InitGUILayer(TqeVisualObject& Layer) {
  Layer.SetProjection(TqeProjection::qeProjectionScreen);
  Layer.SetWidth(256);
  Layer.SetHeight(256);
  Layer.SetZWrite(false);
}

const TkoClassInfo TqeGUILayout::ClassInfo =
    DefineClass<TqeGUILayout, TqeCustomLayer>("TqeGUILayout", {LayerAlignProperty(), ZWriteOffProperty()});
const TkoClassInfo TqeGUIPlane::ClassInfo =
    DefineClass<TqeGUIPlane, TqeCustomLayer>("TqeGUIPlane", {LayerAlignProperty(), ZWriteOffProperty()});
const TkoClassInfo TqeScreenDummy::ClassInfo = DefineClass<TqeScreenDummy, TqeGUILayout>("TqeScreenDummy", {});

TqeGUILayout::TqeGUILayout(TkoComponent* Owner) : TqeCustomLayer(Owner) { InitGUILayer(*this); }

TqeGUIPlane::TqeGUIPlane(TkoComponent* Owner) : TqeCustomLayer(Owner) { InitGUILayer(*this); }

void RegisterScene3DControlClasses() {
  RegisterObjects("GUI", {&TqeGUILayout::ClassInfo, &TqeGUIImage::ClassInfo, &TqeGUIPlane::ClassInfo,
                          &TqeGUISelection::ClassInfo});
  RegisterClass(TqeScreenImage::ClassInfo);
  RegisterClass(TqeScreenDummy::ClassInfo);
}

}  // namespace ko
