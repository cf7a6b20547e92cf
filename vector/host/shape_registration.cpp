// SPDX-License-Identifier: MIT
#include "vector/host/shape_registration.h"

#include "vector/core/class_registry.h"
#include "vector/host/image_shape.h"
#include "vector/host/paint_box.h"
#include "vector/host/path_shape.h"
#include "vector/host/rectangles.h"
#include "vector/host/selection.h"
#include "vector/host/shapes_basic.h"
#include "vector/host/text_shape.h"

namespace ko {

// Registers fourteen drawable shape classes under "Shapes" and three design-time classes under
// "Design". Anything that looks up one of these classes by name depends on this function having
// run first.
void RegisterShapeClasses() {
  // Each derived shape, such as TkoSidesRectangle and TkoBlurRectangle, is listed as its own entry
  // beside its base TkoRectangle. Listing the base does not register the derived classes, so a new
  // shape class needs its own line here.
  RegisterObjectClasses("Shapes", {
                                      &TkoLine::ClassInfo,
                                      &TkoRectangle::ClassInfo,
                                      &TkoSidesRectangle::ClassInfo,
                                      &TkoBlurRectangle::ClassInfo,
                                      &TkoRoundRect::ClassInfo,
                                      &TkoBlurRoundRect::ClassInfo,
                                      &TkoEllipse::ClassInfo,
                                      &TkoCircle::ClassInfo,
                                      &TkoArc::ClassInfo,
                                      &TkoPie::ClassInfo,
                                      &TkoText::ClassInfo,
                                      &TkoPath::ClassInfo,
                                      &TkoImage::ClassInfo,
                                      &TkoPaintBox::ClassInfo,
                                  });
  // The selection, its points and the design frame are kept in a separate "Design" group, apart
  // from the ordinary shapes.
  RegisterObjectClasses("Design", {
                                      &TkoSelection::ClassInfo,
                                      &TkoSelectionPoint::ClassInfo,
                                      &TkoDesignFrame::ClassInfo,
                                  });
}

}  // namespace ko
