// SPDX-License-Identifier: MIT
// TqeObjectLayerDesign: design-time editing of an object layer's 2D tree, the same editing
// the 2D scene control does (TkoSceneDesign: grips, snapping, multiple selection, Alt
// re-parenting, the design menu and its commands), on the layer's bitmap pixels. The layer
// owns one and hands it its presses, moves, releases and the Delete key while designing;
// the 3D view's ray has already been mapped onto the layer's 2D plane then. A first press
// into an empty layer makes a TkoLayout root.
#pragma once

#include <string>

#include "vector/core/visual/input_events.h"
#include "vector/host/scene/design/design_host.h"
#include "vector/host/scene/design/scene_design.h"

namespace ko {

class TqeCustomObjectLayer;

class TqeObjectLayerDesign final : public TkoDesignHost {
 public:
  explicit TqeObjectLayerDesign(TqeCustomObjectLayer& Layer);

  TkoSceneDesign& Design() { return Design_; }
  // The layer's input while designing; Raw is the press or move in bitmap pixels before
  // grid snapping (the layer has set its mouse position already).
  void MouseDown(TkoMouseButton Button, TkoShiftState Shift, const TkoPoint& Raw);
  void MouseMove(TkoShiftState Shift, const TkoPoint& Raw);
  void MouseUp() { Design_.EndDrags(); }

  // --- TkoDesignHost ---
  ImuScene& DesignScene() override;
  TkoPersistent& DesignPersistent() override;
  TBook& DesignBook() override;
  TkoPoint DesignPoint() const override { return Raw_; }
  TkoPoint& DesignMousePos() override;
  TkoPoint& DesignDragStart() override;
  TkoRect DesignArea() const override;
  TkoVisualObject* DesignObjectAt(const TkoPoint& P) override;
  void DesignRealignRoot() override;
  TkoObject* DesignNewRoot(TkoComponent* Owner) override;
  void DesignShowMenu() override;
  // The layer paints with the next 3D frame.
  void DesignRepaint() override {}
  std::string DesignFileFilter() const override { return "Mirrox Files|*.mirrox"; }

 private:
  TqeCustomObjectLayer& Layer_;
  TkoPoint Raw_{};
  TkoSceneDesign Design_;
};

}  // namespace ko
