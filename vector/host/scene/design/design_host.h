// SPDX-License-Identifier: MIT
// TkoDesignHost: what design-time editing (scene_design.h) needs of a host of a 2D tree,
// so that every ImuScene host edits its tree the same way: the 2D scene control in a
// window, and the 3D object layer on its bitmap. Points are in the host's 2D coordinates.
#pragma once

#include <string>

#include "vector/core/base/geometry.h"
#include "vector/core/objects/scene_interface.h"
#include "vector/core/visual/host_book.h"
#include "vector/core/visual/visual_object.h"

namespace ko {

class TkoPersistent;

class TkoDesignHost {
 public:
  using TBook = TkoHostBook<TkoObject, TkoVisualObject, ImuScene>;

  virtual ImuScene& DesignScene() = 0;
  // The host's lifetime, for commands that run after it may have gone.
  virtual TkoPersistent& DesignPersistent() = 0;
  virtual TBook& DesignBook() = 0;
  // The raw position of the last press or move, before grid snapping.
  virtual TkoPoint DesignPoint() const = 0;
  // The (grid-snapped) mouse position and the start of the current drag step; design
  // drags move both.
  virtual TkoPoint& DesignMousePos() = 0;
  virtual TkoPoint& DesignDragStart() = 0;
  // The host's whole area.
  virtual TkoRect DesignArea() const = 0;
  virtual TkoVisualObject* DesignObjectAt(const TkoPoint& P) = 0;
  virtual void DesignRealignRoot() = 0;
  // The root a first press into an empty host makes, owned by Owner.
  virtual TkoObject* DesignNewRoot(TkoComponent* Owner) = 0;
  // Builds the design menu at the last press and shows it at the cursor.
  virtual void DesignShowMenu() = 0;
  // Paints what is dirty now.
  virtual void DesignRepaint() = 0;
  // The filter of the design menu's "Load From File..." dialog.
  virtual std::string DesignFileFilter() const = 0;

 protected:
  ~TkoDesignHost() = default;
};

}  // namespace ko
