// SPDX-License-Identifier: MIT
// The soft shadow the preview picture casts on the floor: the object layer's current 2D
// picture, reduced to a tenth, recoloured, blurred and drawn through a planar projection
// from the light onto the plane through the picture's bottom edge, on the layer's own mesh.
#pragma once

#include "scene3d/core/math/qe_math.h"

namespace ko {

class TqeCanvas;
class TqeCustomObjectLayer;

namespace app {

struct TShadowLook {
  TqeColor Color;
  float Opacity;  // percent, 0..100
  float Blur;     // the blur track's value
};

// Draws the soft shadow that Layer's current 2D picture casts from the point Light onto the floor plane
// through PictureBottom (pixels of the layer's 2D buffer, the bottom of Preview's absolute rect), on
// Canvas, before the layer itself is drawn (PreviewLayer's OnBeforePaint). Nothing when the picture is empty.
void PaintProjectedShadow(TqeCanvas& Canvas, TqeCustomObjectLayer& Layer, float PictureBottom, const TqeVector& Light,
                          const TShadowLook& Look);

}  // namespace app
}  // namespace ko
