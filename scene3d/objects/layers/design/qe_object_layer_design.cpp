// SPDX-License-Identifier: MIT
#include "scene3d/objects/layers/design/qe_object_layer_design.h"

#include "scene3d/objects/layers/qe_object_layer.h"
#include "vector/controls/layouts/layout.h"
#include "vector/host/scene/design/design_menu.h"

namespace ko {

// Layer_ is declared before Design_, so it is already set when Design_ is built around this host.
TqeObjectLayerDesign::TqeObjectLayerDesign(TqeCustomObjectLayer& Layer) : Layer_(Layer), Design_(*this) {}

void TqeObjectLayerDesign::MouseDown(TkoMouseButton Button, TkoShiftState Shift, const TkoPoint& Raw) {
  // Raw_ is stored before forwarding because the design reads it back through DesignPoint.
  Raw_ = Raw;
  Design_.MouseDown(Button, Shift);
}

void TqeObjectLayerDesign::MouseMove(TkoShiftState Shift, const TkoPoint& Raw) {
  Raw_ = Raw;
  Design_.MouseMove(Shift);
}

ImuScene& TqeObjectLayerDesign::DesignScene() { return Layer_; }

TkoPersistent& TqeObjectLayerDesign::DesignPersistent() { return Layer_; }

// The book, mouse position and drag start are references into the layer, so the design edits the
// layer's own state.
TkoDesignHost::TBook& TqeObjectLayerDesign::DesignBook() { return Layer_.Book_; }

TkoPoint& TqeObjectLayerDesign::DesignMousePos() { return Layer_.MousePos_; }

TkoPoint& TqeObjectLayerDesign::DesignDragStart() { return Layer_.DownPos_; }

// The design works in the layer's bitmap pixels, from the top-left corner to the bitmap size.
TkoRect TqeObjectLayerDesign::DesignArea() const {
  return MakeRect(0, 0, static_cast<float>(Layer_.GetBitmapWidth()), static_cast<float>(Layer_.GetBitmapHeight()));
}

TkoVisualObject* TqeObjectLayerDesign::DesignObjectAt(const TkoPoint& P) { return Layer_.ObjectAtPoint(P); }

void TqeObjectLayerDesign::DesignRealignRoot() { Layer_.RealignRoot(); }

TkoObject* TqeObjectLayerDesign::DesignNewRoot(TkoComponent* Owner) { return new TkoLayout(Owner); }

void TqeObjectLayerDesign::DesignShowMenu() {
  // The menu gets the mouse in layer pixels and the same point mapped to the screen.
  ShowDesignMenu(Design_, Layer_.MousePos_, Layer_.LocalToScreen(Layer_.MousePos_));
}

}  // namespace ko
