// SPDX-License-Identifier: MIT
// The outline and text operations of TqeCanvasGL. Until the extruded outlines and the
// glyph atlas are in, they draw nothing and text measures (0, 0, 0).
#include "scene3d/gl/qe_canvas_gl.h"

namespace ko {

void TqeCanvasGL::FillExtrudedPath(const TqeVector&, const TqeVector&, const TkoRect&, const TkoPolygon&, float) {}

void TqeCanvasGL::FillText(const std::u16string&, float, float, float) {}

TqePoint TqeCanvasGL::MeasureText(const std::u16string&) { return {}; }

}  // namespace ko
