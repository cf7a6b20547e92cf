// SPDX-License-Identifier: MIT
// The 3D scene's design menu, built with the design menu model the 2D host uses
// (vector/host/scene/design/design_menu.h) and shown by the same presenter: new objects of
// every registered 3D class under the selection, hiding, ordering and deleting the
// selection, the clipboard, scene files and the design grid. The menu is built afresh on
// every right press, so its checks show the scene as it is then. The scene's stored
// design view and snapping switches are here too (TqeScene::DefineProperties).
#pragma once

#include <optional>

#include "vector/host/scene/design/design_menu.h"

namespace ko {

class TqeScene;

// The menu of a designing scene; empty at run time and without a 3D class registry.
// MenuPoint, the client point the menu opens at, places the corner of a screen-projected
// object the menu inserts.
TkoDesignMenu BuildDesignMenu(TqeScene& Scene, std::optional<TkoPoint> MenuPoint = std::nullopt);

}  // namespace ko
