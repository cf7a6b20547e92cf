// SPDX-License-Identifier: MIT
#include "vector/host/scene/design/design_menu.h"

#include <algorithm>
#include <fstream>
#include <memory>
#include <utility>

#include "vector/core/base/unicode.h"
#include "vector/core/controls/control.h"
#include "vector/core/objects/class_info.h"
#include "vector/core/objects/class_registry.h"
#include "vector/core/objects/object.h"
#include "vector/host/scene/design/scene_design.h"
#include "vector/host/scene/design/tab_order.h"
#include "vector/host/scene/platform_services.h"
#include "vector/host/scene/scene.h"

namespace ko {

namespace {

// Stripped from class names for the captions and put back in front of the caption when a class is
// inserted.
constexpr std::string_view ClassPrefix = "Tko";

// Removes one leading ClassPrefix if present: "TkoButton" becomes "Button", and a name without it
// comes back unchanged.
std::string WithoutPrefix(std::string_view Name) {
  if (Name.starts_with(ClassPrefix)) Name.remove_prefix(ClassPrefix.size());
  return std::string(Name);
}

// Orders by lowercased characters; the casts to unsigned char keep bytes above 127 from reaching
// std::tolower as negative values.
bool LessNoCase(const std::string& A, const std::string& B) {
  return std::lexicographical_compare(A.begin(), A.end(), B.begin(), B.end(), [](char X, char Y) {
    return std::tolower(static_cast<unsigned char>(X)) < std::tolower(static_cast<unsigned char>(Y));
  });
}

// When no platform services are set, the error is not shown at all.
void ShowError(const std::string& Text) {
  if (TkoPlatformServices* Services = GetPlatformServices())
    Services->MessageBox(Utf8ToWide(Text), u"Design", TkoMessageButtons::mbOK);
}

// One submenu per category in registry order; each class, sorted without regard to case,
// under the first category that registered it.
std::vector<TkoDesignMenuItem> AddObjectEntries(const std::function<void(const std::string&)>& Insert) {
  const auto& Registry = CategoryRegistry();
  std::vector<TkoDesignMenuItem> Categories;
  // Builds the empty submenus first, one per distinct category, in the order each category first
  // appears in the registry.
  for (const auto& Entry : Registry) {
    // Named, not a structured binding: clang before 16 cannot capture one in a lambda.
    const auto& Category = Entry.first;
    if (std::none_of(Categories.begin(), Categories.end(),
                     [&](const TkoDesignMenuItem& E) { return E.Caption == Category; }))
      Categories.push_back(DesignMenuSubmenu(Category, {}));
  }
  std::vector<std::string> Names;
  for (const auto& Pair : Registry) Names.push_back(WithoutPrefix(Pair.second->Name));
  // Sorted and then deduplicated case-insensitively, so two classes whose stripped names differ
  // only in case share one entry.
  std::sort(Names.begin(), Names.end(), LessNoCase);
  Names.erase(
      std::unique(Names.begin(), Names.end(),
                  [](const std::string& A, const std::string& B) { return !LessNoCase(A, B) && !LessNoCase(B, A); }),
      Names.end());
  for (const std::string& Name : Names) {
    // Exact match on the stripped name; the first registry entry found decides the category the
    // class goes under.
    const auto Pair = std::find_if(Registry.begin(), Registry.end(),
                                   [&](const auto& P) { return WithoutPrefix(P.second->Name) == Name; });
    if (Pair == Registry.end()) continue;
    for (TkoDesignMenuItem& Category : Categories)
      if (Category.Caption == Pair->first) {
        // Insert and Name are copied into the command, and the prefix is always added back: a
        // class registered as "Foo" appears as "Foo" and inserts "TkoFoo".
        Category.Items.push_back(DesignMenuCommand(Name, [Insert, Name] { Insert(std::string(ClassPrefix) + Name); }));
        break;
      }
  }
  return Categories;
}

}  // namespace

TkoDesignMenuItem DesignMenuCommand(std::string Caption, std::function<void()> OnClick) {
  TkoDesignMenuItem Item;
  Item.Caption = std::move(Caption);
  Item.OnClick = std::move(OnClick);
  return Item;
}

TkoDesignMenuItem DesignMenuSubmenu(std::string Caption, std::vector<TkoDesignMenuItem> Items) {
  TkoDesignMenuItem Item;
  Item.Caption = std::move(Caption);
  Item.Kind = TkoDesignMenuKind::Submenu;
  Item.Items = std::move(Items);
  return Item;
}

// Depth-first, checking each item before its own subitems; the returned pointer points into Menu
// and stays valid only while Menu is unchanged.
const TkoDesignMenuItem* FindDesignMenuItem(const TkoDesignMenu& Menu, const std::string& Caption) {
  for (const TkoDesignMenuItem& Item : Menu) {
    if (Item.Caption == Caption) return &Item;
    if (const TkoDesignMenuItem* Inner = FindDesignMenuItem(Item.Items, Caption)) return Inner;
  }
  return nullptr;
}

namespace {
// Function-local static, built on first use and empty until SetDesignMenuPresenter is called.
TkoDesignMenuPresenter& Presenter() {
  static TkoDesignMenuPresenter Value;
  return Value;
}
}  // namespace

void SetDesignMenuPresenter(TkoDesignMenuPresenter Value) { Presenter() = std::move(Value); }

const TkoDesignMenuPresenter& GetDesignMenuPresenter() { return Presenter(); }

TkoDesignMenu BuildDesignMenu(TkoCustomScene& Host) { return BuildDesignMenu(Host.GetDesign()); }

TkoDesignMenu BuildDesignMenu(TkoSceneDesign& Design) {
  TkoDesignMenu Menu;
  // An empty registry gives an empty menu, so ShowDesignMenu shows nothing.
  if (CategoryRegistry().empty()) return Menu;
  // Commands run after the menu closed: the host, and its design with it, may have gone
  // meanwhile.
  const std::shared_ptr<const bool> HostAlive = Design.GetHost().DesignPersistent().AliveToken();
  TkoSceneDesign* const Target = &Design;
  // Wraps an action into a command that does nothing once the token reads false, so no command
  // touches Target after its host is gone.
  auto OnHost = [HostAlive, Target](std::function<void(TkoSceneDesign&)> Action) {
    return [HostAlive, Target, Action] {
      if (*HostAlive) Action(*Target);
    };
  };
  // The same liveness check, for inserting a class by name.
  auto Insert = [HostAlive, Target](const std::string& ClassName) {
    if (*HostAlive) Target->InsertObject(ClassName);
  };
  // The filter, the selection and the check states below are read when the menu is built, not when
  // a command runs.
  const std::string FileFilter = Design.GetHost().DesignFileFilter();
  TkoVisualObject* Selected = Design.GetSelected();

  // Puts an "Add <item>" command first when the selected object names an item class.
  if (Selected && !Selected->ItemClassName().empty()) {
    const std::string ItemClass = Selected->ItemClassName();
    Menu.push_back(DesignMenuCommand("Add " + WithoutPrefix(ItemClass), [Insert, ItemClass] { Insert(ItemClass); }));
  }
  Menu.push_back(DesignMenuSubmenu("Add object", AddObjectEntries(Insert)));
  Menu.push_back(DesignMenuCommand("Delete object", OnHost([](TkoSceneDesign& D) { D.DeleteSelection(); })));
  Menu.push_back(DesignMenuCommand("Load From File...", OnHost([FileFilter](TkoSceneDesign& D) {
                                     TkoPlatformServices* Services = GetPlatformServices();
                                     std::vector<std::string> Files;
                                     TkoFileDialogOptions Options;
                                     Options.Filter = FileFilter;
                                     // Returns quietly when there are no services, the dialog is
                                     // cancelled or no file was chosen; only the first chosen file
                                     // is loaded.
                                     if (!Services || !Services->OpenDialog(Options, Files) || Files.empty()) return;
                                     std::ifstream File(Files.front(), std::ios::binary);
                                     std::string Error;
                                     // Failing to open the file and failing to read it both end in
                                     // ShowError, with the stream's own error text in the second
                                     // case.
                                     if (!File)
                                       ShowError("Cannot open " + Files.front());
                                     else if (!D.AddFromStream(File, Error))
                                       ShowError(Error);
                                   })));
  if (Selected) {
    TkoDesignMenuItem Hide =
        DesignMenuCommand("Hide in Design-time", OnHost([](TkoSceneDesign& D) { D.ToggleDesignHide(); }));
    Hide.Kind = TkoDesignMenuKind::Check;
    // Shows the selection's design-hide state as it was when the menu was built.
    Hide.Checked = Selected->GetDesignHide();
    Menu.push_back(std::move(Hide));
  }
  // dynamic_cast of a null pointer gives null, so the style commands appear only for a selected
  // control.
  if (dynamic_cast<TkoControl*>(Selected)) {
    Menu.push_back(DesignMenuCommand("Edit Default Style...", OnHost([](TkoSceneDesign& D) { D.EditDefaultStyle(); })));
    Menu.push_back(DesignMenuCommand("Edit Custom Style...", OnHost([](TkoSceneDesign& D) { D.EditCustomStyle(); })));
  }
  // Offered only when the selection can take focus and an editor is registered; at click time the
  // selection is fetched again, and the entries and editor are checked again, because either may
  // have changed since.
  if (Selected && Selected->GetCanFocused() && GetTabOrderEditor())
    Menu.push_back(DesignMenuCommand("Tab Order...", OnHost([](TkoSceneDesign& D) {
                                       TkoVisualObject* S = D.GetSelected();
                                       if (S && !TabOrderEntries(*S).empty() && GetTabOrderEditor())
                                         GetTabOrderEditor()(*S);
                                     })));
  Menu.push_back(DesignMenuSubmenu("Order", {DesignMenuCommand("Bring to front", OnHost([](TkoSceneDesign& D) {
                                                                 // Each order command acts on the selection current
                                                                 // at click time and does nothing when nothing is
                                                                 // selected.
                                                                 if (TkoVisualObject* S = D.GetSelected())
                                                                   S->BringToFront();
                                                               })),
                                             DesignMenuCommand("Send to back", OnHost([](TkoSceneDesign& D) {
                                                                 if (TkoVisualObject* S = D.GetSelected())
                                                                   S->SendToBack();
                                                               }))}));
  Menu.push_back(DesignMenuSubmenu(
      "Edit", {DesignMenuCommand("Copy to clipboard", OnHost([](TkoSceneDesign& D) { D.CopySelection(); })),
               DesignMenuCommand("Paste from clipboard", OnHost([](TkoSceneDesign& D) {
                                   std::string Error;
                                   // A failed paste shows the error text that Paste filled in.
                                   if (!D.Paste(Error)) ShowError(Error);
                                 }))}));
  // The tags 1 to 4 used below index these entries in order and are passed to SetGridMode.
  const std::pair<const char*, TkoDesignMenuKind> GridEntries[] = {{"Show snap grid", TkoDesignMenuKind::Check},
                                                                   {"Snap to grid", TkoDesignMenuKind::Radio},
                                                                   {"Snap to lines", TkoDesignMenuKind::Radio},
                                                                   {"Snap disabled", TkoDesignMenuKind::Radio}};
  // "Snap disabled" is checked exactly when neither snap mode is on.
  const bool Checks[] = {Design.GetSnapGridShow(), Design.GetSnapToGrid(), Design.GetSnapToLines(),
                         !Design.GetSnapToGrid() && !Design.GetSnapToLines()};
  std::vector<TkoDesignMenuItem> Grid;
  for (int Tag = 1; Tag <= 4; ++Tag) {
    TkoDesignMenuItem Item =
        DesignMenuCommand(GridEntries[Tag - 1].first, OnHost([Tag](TkoSceneDesign& D) { D.SetGridMode(Tag); }));
    Item.Kind = GridEntries[Tag - 1].second;
    Item.Checked = Checks[Tag - 1];
    Item.Tag = Tag;
    Grid.push_back(std::move(Item));
  }
  Menu.push_back(DesignMenuSubmenu("Grid", std::move(Grid)));
  return Menu;
}

void ShowDesignMenu(TkoSceneDesign& Design, const TkoPoint& Point, const TkoPoint& ScreenPoint) {
  // The point is stored on the design before the menu is built.
  Design.SetMenuPoint(Point);
  const TkoDesignMenu Menu = BuildDesignMenu(Design);
  // Nothing is shown without a presenter or with an empty menu.
  if (const TkoDesignMenuPresenter& Show = GetDesignMenuPresenter(); Show && !Menu.empty()) Show(Menu, ScreenPoint);
}

void TkoCustomScene::ShowDesignMenu() {
  // Without a window, the client point is passed on as the screen point.
  ko::ShowDesignMenu(*Design_, LastMousePoint_, Window_ ? Window_->ClientToScreen(LastMousePoint_) : LastMousePoint_);
}

}  // namespace ko
