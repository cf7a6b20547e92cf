// SPDX-License-Identifier: MIT
// The design menu as data: entries with captions, check marks, radio groups, submenus and
// the command each runs, built from a host's state on every right click. A platform
// layer renders the model as a native pop-up menu (platform/design_menu.h); tests read it
// and run its commands without a display. Hosts of either library may build one.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "vector/core/base/geometry.h"

namespace ko {

class TkoCustomScene;
class TkoSceneDesign;

enum class TkoDesignMenuKind : unsigned char { Command, Check, Radio, Submenu };

struct TkoDesignMenuItem {
  std::string Caption;
  TkoDesignMenuKind Kind = TkoDesignMenuKind::Command;
  bool Checked = false;
  int Tag = 0;
  // Runs once the menu has closed; empty for submenus.
  std::function<void()> OnClick;
  std::vector<TkoDesignMenuItem> Items;  // a submenu's entries
};

using TkoDesignMenu = std::vector<TkoDesignMenuItem>;

// An entry that runs OnClick, and a submenu of Items.
TkoDesignMenuItem DesignMenuCommand(std::string Caption, std::function<void()> OnClick);
TkoDesignMenuItem DesignMenuSubmenu(std::string Caption, std::vector<TkoDesignMenuItem> Items);

// The entry of Menu with that caption (submenus searched too); nullptr when none.
const TkoDesignMenuItem* FindDesignMenuItem(const TkoDesignMenu& Menu, const std::string& Caption);

// Shows a design menu at a screen point; the platform installs one at start-up. Without
// one the menu is built but not shown.
using TkoDesignMenuPresenter = std::function<void(const TkoDesignMenu& Menu, const TkoPoint& ScreenPoint)>;
void SetDesignMenuPresenter(TkoDesignMenuPresenter Presenter);
const TkoDesignMenuPresenter& GetDesignMenuPresenter();

// A 2D tree's menu: add item, add object by category, delete, load, hide, the style
// commands, tab order, order, copy and paste, grid modes. Empty without a category
// registry. The commands act on Design while its host lives.
TkoDesignMenu BuildDesignMenu(TkoSceneDesign& Design);
TkoDesignMenu BuildDesignMenu(TkoCustomScene& Host);
// Remembers Point (host coordinates) for the next insertion, builds the menu and shows it
// at ScreenPoint through the presenter.
void ShowDesignMenu(TkoSceneDesign& Design, const TkoPoint& Point, const TkoPoint& ScreenPoint);

}  // namespace ko
