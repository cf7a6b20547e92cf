// SPDX-License-Identifier: MIT
// The small screen layers of unit qe_controls for building 2D panels on a 3D scene:
// TqeGUILayout and TqeGUIPlane, empty boxes that LayerAlign stacks and that parent other
// screen layers; TqeScreenDummy, the layout under its streaming name. The image, text and
// selection layers of the unit have headers of their own. All of them are screen
// projected: pixels of the scene control, Y downwards, Position the centre.
#pragma once

#include <vector>

#include "scene3d/objects/layers/qe_layer.h"

namespace ko {

// Screen projection, 256 x 256 pixels and no depth writes, as every GUI layer starts.
void InitGUILayer(TqeVisualObject& Layer);
// Own, then what every GUI layer publishes with its defaults: the 256 x 256 size,
// LayerAlign and ZWrite off.
std::vector<TkoPropInfo> GUILayerProperties(std::vector<TkoPropInfo> Own = {});

class TqeGUILayout : public TqeCustomLayer {
 public:
  static const TkoClassInfo ClassInfo;
  const TkoClassInfo& GetClassInfo() const override { return ClassInfo; }
  explicit TqeGUILayout(TkoComponent* Owner);
};

class TqeGUIPlane : public TqeCustomLayer {
 public:
  static const TkoClassInfo ClassInfo;
  const TkoClassInfo& GetClassInfo() const override { return ClassInfo; }
  explicit TqeGUIPlane(TkoComponent* Owner);
};

// Streams that name it load a layout.
class TqeScreenDummy : public TqeGUILayout {
 public:
  static const TkoClassInfo ClassInfo;
  const TkoClassInfo& GetClassInfo() const override { return ClassInfo; }
  using TqeGUILayout::TqeGUILayout;
};

// Registers the GUI layers under "GUI" and the screen image and dummy for streaming by
// name only.
void RegisterScene3DControlClasses();

}  // namespace ko
