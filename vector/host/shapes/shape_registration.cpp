// SPDX-License-Identifier: MIT
#include "vector/host/shapes/shape_registration.h"

#include "vector/core/objects/class_registry.h"
#include "vector/core/objects/library_context.h"
#include "vector/host/shapes/image_shape.h"
#include "vector/host/shapes/paint_box.h"
#include "vector/host/shapes/path_shape.h"
#include "vector/host/shapes/rectangles.h"
#include "vector/host/shapes/selection.h"
#include "vector/host/shapes/shapes_basic.h"
#include "vector/host/shapes/text_shape.h"

namespace ko {

// Adds the shape classes and the design-time selection classes to the class registry in two named
// groups, then names the caret class.
void RegisterShapeClasses() {
  // The fourteen drawable classes, from the line to the paint box, form the "Shapes" group.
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
  // The selection, its selection points and the design frame form the "Design" group.
  RegisterObjectClasses("Design", {
                                      &TkoSelection::ClassInfo,
                                      &TkoSelectionPoint::ClassInfo,
                                      &TkoDesignFrame::ClassInfo,
                                  });
  // Text boxes show their caret as a thin rectangle.
  LibraryContext().Hooks.CaretClass = &TkoRectangle::ClassInfo;
}

}  // namespace ko
