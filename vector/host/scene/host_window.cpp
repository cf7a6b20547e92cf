// SPDX-License-Identifier: MIT
#include "vector/host/scene/host_window.h"

#include "vector/core/objects/component.h"
#include "vector/core/objects/scene_interface.h"

namespace ko {

TkoHostWindow* FindFormWindow(ImuScene& Scene) {
  // The host's own window comes first; a shown host with no window attached yet falls through to
  // its owners.
  if (auto* Shown = dynamic_cast<ImuWindowScene*>(&Scene))
    if (TkoHostWindow* Window = Shown->GetWindow()) return Window;
  // Owners that are shown hosts but have no window are passed over, and the walk goes on upward.
  for (TkoComponent* Owner = Scene.GetOwner(); Owner; Owner = Owner->GetOwner())
    if (auto* Shown = dynamic_cast<ImuWindowScene*>(Owner))
      if (TkoHostWindow* Window = Shown->GetWindow()) return Window;
  return nullptr;
}

}  // namespace ko
