// SPDX-License-Identifier: MIT
// Registration of the scene host's streamable classes: the host base by name, the popups
// under "Popup", the frame under "Layout". The library's start-up calls it.
#pragma once

namespace ko {

void RegisterSceneHostClasses();

}  // namespace ko
