// SPDX-License-Identifier: MIT
#include "design/style_design.h"

#include <cmath>
#include <filesystem>
#include <memory>
#include <sstream>
#include <utility>

#include "design/brush_design.h"
#include "platform/form.h"
#include "vector/controls/buttons/button.h"
#include "vector/controls/controls_registration.h"
#include "vector/controls/properties/property_tree.h"
#include "vector/controls/tree/tree_view.h"
#include "vector/core/base/atomic_file.h"
#include "vector/core/base/event_loop.h"
#include "vector/core/base/unicode.h"
#include "vector/core/controls/control.h"
#include "vector/core/controls/resources.h"
#include "vector/core/objects/object_stream.h"
#include "vector/core/objects/wide_strings.h"
#include "vector/core/streams/stream_value.h"
#include "vector/core/values/bitmap.h"
#include "vector/core/values/brush.h"
#include "vector/host/scene/design/scene_design.h"
#include "vector/host/scene/platform_services.h"
#include "vector/host/scene/scene.h"
#include "vector/host/shapes/rectangles.h"

namespace ko::embedded {
extern const unsigned char StyleDesignForm[];
extern const std::size_t StyleDesignFormSize;
}  // namespace ko::embedded

namespace ko::design {

namespace {

constexpr const char* StyleFilter = "Mirrox style|*.kostyle";
constexpr uint16_t DeleteKey = 46;

// A function-local static so that the hook's callbacks can reach the running designer.
// ShowStyleDesigner sets it once the form exists, and its session clears it before the form is
// freed.
TkoStyleDesigner*& OpenDesigner() {
  static TkoStyleDesigner* Designer = nullptr;
  return Designer;
}

// When no platform services are installed, the message is dropped without any fallback.
void ShowMessage(const std::string& Text) {
  if (TkoPlatformServices* Services = GetPlatformServices())
    Services->MessageBox(Utf8ToWide(Text), u"Mirrox Style Designer", TkoMessageButtons::mbOK);
}

// The tile under the design surface: grey squares of 8 pixels, so transparent parts of a
// style show.
void PaintCheckerboard(TkoBitmap& Tile) {
  // Each cell is chosen by (X/8 + Y/8) % 2. For example, X=9, Y=3 gives (1+0)%2 = 1, the first
  // colour, while X=3, Y=3 gives 0, the second. The 16-pixel tile then holds two squares per row
  // and column.
  Tile.SetSize(16, 16);
  for (int32_t Y = 0; Y < 16; ++Y)
    for (int32_t X = 0; X < 16; ++X) Tile.GetScanline(Y)[X] = ((X / 8 + Y / 8) % 2) ? 0xFF9A9A9Au : 0xFFC8C8C8u;
}

// Unlocks the visual children of Root, which applying them as styles had locked.
void UnlockChildren(TkoObject& Root) {
  // Only direct children are unlocked, and children that are not visual objects are skipped.
  for (int I = 0; I < Root.GetChildrenCount(); ++I)
    if (auto* Visual = dynamic_cast<TkoVisualObject*>(Root.GetChild(I))) Visual->SetLocked(false);
}

// What a read of a style left out, kept within bounds however much it was: the objects
// (Objects, begun with what an earlier read of the tree left out), and the values, counted
// with the first few kept, for one message.
class TLeftOut {
 public:
  // The objects an earlier read left out are copied in first, so that the one message counts both
  // reads.
  explicit TLeftOut(const TkoObjectsLeftOut* Earlier) {
    if (Earlier) Objects = *Earlier;
  }
  void Value(const std::string& Message) {
    // Only the first MaxValues messages are kept, but every one is counted. With 25 errors, Text()
    // lists 20 lines and then "and 5 more".
    if (Values_.size() < MaxValues) Values_.push_back(Message);
    ++ValueCount_;
  }
  // True only when no value and no object was left out; LoadStyle says nothing in that case.
  bool Empty() const { return ValueCount_ == 0 && Objects.Empty(); }

  // "The style was read without what it could not take", the objects left out (how many,
  // counting those inside them, and the first classes not known) and each value left out
  // on a line of its own.
  std::string Text() const {
    std::string Text = "The style was read without what it could not take; saving it now writes it without them:";
    if (!Objects.Empty()) Text += "\n" + Objects.Text();
    for (const std::string& Value : Values_) Text += "\n" + Value;
    if (ValueCount_ > Values_.size()) Text += "\nand " + std::to_string(ValueCount_ - Values_.size()) + " more";
    return Text;
  }

  TkoObjectsLeftOut Objects;

 private:
  static constexpr size_t MaxValues = 20;
  std::vector<std::string> Values_;
  size_t ValueCount_ = 0;
};

// The tree label is "Name: Class", or just the class name when the object has no resource name.
std::string TreeText(const TkoObject& Object) {
  const std::string Class(Object.ClassName());
  return Object.GetResourceName().empty() ? Class : Object.GetResourceName() + ": " + Class;
}

}  // namespace

const TkoClassInfo TkoStyleDesigner::ClassInfo = DefineClass<TkoStyleDesigner, TkoDesignForm>("TkoStyleDesigner", {});

// Handlers are registered under the event names the stored form uses, and this is done before the
// form is read.
TkoStyleDesigner::TkoStyleDesigner(TkoComponent* Owner) : TkoDesignForm(Owner) {
  AddHandlers();
  ReadStoredForm(embedded::StyleDesignForm, embedded::StyleDesignFormSize);
  // These controls are looked up by name and then used unchecked throughout. The stored form must
  // hold each of them.
  muScene1 = Find<TkoScene>("muScene1");
  muScene2 = Find<TkoScene>("muScene2");
  muScene3 = Find<TkoScene>("muScene3");
  DesignScene = Find<TkoScene>("DesignScene");
  ObjectsTree = Find<TkoTreeView>("ObjectsTree");
  btnBack = Find<TkoButton>("btnBack");
  rectBack = Find<TkoRectangle>("rectBack");
  Inspector = Find<TkoInspector>("Inspector");
  // All four scenes drop the visible grid and grid snapping but keep snapping to lines.
  for (TkoScene* Scene : {muScene1, muScene2, muScene3, DesignScene}) {
    Scene->GetDesign().SetSnapGridShow(false);
    Scene->GetDesign().SetSnapToGrid(false);
    Scene->GetDesign().SetSnapToLines(true);
  }
  // The panes' scenes at their sizes in the stored window, so that styles are centred
  // before the window first shows.
  const TPanes P = Panes();
  // The centre pane gets what is left of the client width. For example, 1000 client pixels minus
  // the left and right widths gives the centre's width. The three lower panes share the height
  // below the top pane.
  P.Top->SetBounds(GetClientWidth(), P.TopHeight);
  P.Left->SetBounds(P.LeftWidth, GetClientHeight() - P.TopHeight);
  P.Right->SetBounds(P.RightWidth, GetClientHeight() - P.TopHeight);
  P.Centre->SetBounds(GetClientWidth() - P.LeftWidth - P.RightWidth, GetClientHeight() - P.TopHeight);
  auto* Surface = Find<TkoRectangle>("DesignRoot");
  // The wrap mode is tiled, so the 16×16 checkerboard repeats over the whole design surface.
  Surface->GetFill()->GetBitmap()->SetWrapMode(TkoWrapMode::muWrapTile);
  PaintCheckerboard(*Surface->GetFill()->GetBitmap()->GetBitmap());
  // Created_ is set only after every control above is found and set up.
  Created_ = true;
}

TkoStyleDesigner::~TkoStyleDesigner() = default;

void TkoStyleDesigner::AddHandlers() {
  AddHandler<&TkoStyleDesigner::Button1Click, TkoPersistent*>("Button1Click");
  AddHandler<&TkoStyleDesigner::Button2Click, TkoPersistent*>("Button2Click");
  AddHandler<&TkoStyleDesigner::Button3Click, TkoPersistent*>("Button3Click");
  AddHandler<&TkoStyleDesigner::btnLoadDefaultClick, TkoPersistent*>("btnLoadDefaultClick");
  AddHandler<&TkoStyleDesigner::btnClearClick, TkoPersistent*>("btnClearClick");
  AddHandler<&TkoStyleDesigner::btnBackClick, TkoPersistent*>("btnBackClick");
  AddHandler<&TkoStyleDesigner::btnDeleteClick, TkoPersistent*>("btnDeleteClick");
  AddHandler<&TkoStyleDesigner::ObjectsTreeChange, TkoPersistent*>("ObjectsTreeChange");
  AddHandler<&TkoStyleDesigner::ObjectsTreeKeyDown, uint16_t&, char16_t&, TkoShiftState>("ObjectsTreeKeyDown");
  AddHandler<&TkoStyleDesigner::ObjectsTreeMouseDown, TkoPersistent*, TkoMouseButton, TkoShiftState, float, float>(
      "ObjectsTreeMouseDown");
  AddHandler<&TkoStyleDesigner::ObjectsTreeMouseUp, TkoPersistent*, TkoMouseButton, TkoShiftState, float, float>(
      "ObjectsTreeMouseUp");
  AddHandler<&TkoStyleDesigner::ObjectsTreeDragOver, TkoPersistent*, const TkoDragObject&, const TkoPoint&, bool&>(
      "ObjectsTreeDragOver");
  AddHandler<&TkoStyleDesigner::ObjectsTreeDragDrop, TkoPersistent*, const TkoDragObject&, const TkoPoint&>(
      "ObjectsTreeDragDrop");
}

TkoDesignForm::TPanes TkoStyleDesigner::Panes() const {
  return {muScene3, muScene1, DesignScene, muScene2, 40, 260, 300};
}

int TkoStyleDesigner::ShowModal() {
  // What opening had to say is said over the window, the first time the loop is idle once
  // the window shows; at once where no window is to show.
  Holding_ = false;
  // Held_ is emptied by the exchange, so a second ShowModal does not repeat earlier messages.
  std::vector<std::string> Held = std::exchange(Held_, {});
  TkoEventLoop* Loop = GetEventLoop();
  // With a modal hook, or without an event loop, the held messages are shown at once, before
  // RunModal.
  if (ModalHook() || !Loop) {
    for (const std::string& Text : Held) ShowMessage(Text);
  } else if (!Held.empty()) {
    // The weak pointer is checked for each message. If the designer is freed before the idle call,
    // or while a message box is up, the remaining messages are dropped.
    Loop->Idle([Self = TkoWeakPtr<TkoStyleDesigner>(this), Held = std::move(Held)] {
      for (const std::string& Text : Held)
        if (Self) ShowMessage(Text);
    });
  }
  // The pane layout is the same one the constructor used to size the scenes.
  return RunModal(Panes());
}

void TkoStyleDesigner::Say(const std::string& Text) {
  if (Holding_)
    Held_.push_back(Text);
  else
    ShowMessage(Text);
}

TkoVisualObject* TkoStyleDesigner::GetStyleRoot() const {
  // This is nullptr both when there is no root and when the root is not a visual object.
  return dynamic_cast<TkoVisualObject*>(DesignScene->GetRoot());
}

TkoObject* TkoStyleDesigner::GetInspected() const { return dynamic_cast<TkoObject*>(Inspector->GetSelectedObject()); }

void TkoStyleDesigner::SetInspected(TkoObject* Object) { Inspector->SetSelectedObject(Object); }

// --- tree and objects ---

void TkoStyleDesigner::Link(TkoTreeViewItem& Item, TkoObject& Object) { Links_.emplace_back(&Item, &Object); }

// Weak pointers mean entries for freed items or objects simply stop matching; clearing is needed
// before the tree is rebuilt so that stale pairs do not accumulate.
void TkoStyleDesigner::ForgetLinks() { Links_.clear(); }

// This is a linear search over Links_. A freed object's entry yields nullptr and never equals a
// non-null argument.
TkoTreeViewItem* TkoStyleDesigner::ItemOf(const TkoObject* Object) const {
  if (!Object) return nullptr;
  for (const auto& [Item, Linked] : Links_)
    if (Linked.get() == Object) return Item.get();
  return nullptr;
}

// This is the reverse of ItemOf, with the same linear search and the same handling of freed
// entries.
TkoObject* TkoStyleDesigner::ObjectOf(const TkoTreeViewItem* Item) const {
  if (!Item) return nullptr;
  for (const auto& [Linked, Object] : Links_)
    if (Linked.get() == Item) return Object.get();
  return nullptr;
}

// The walk climbs parents until the parent is the root. For example, with root R, style S under R
// and child C under S, TopLevel(C) climbs once and returns S. A nullptr argument returns nullptr.
TkoObject* TkoStyleDesigner::TopLevel(TkoObject* Object) const {
  TkoObject* Root = DesignScene->GetRoot();
  while (Object && Object->GetParent() && Object->GetParent() != Root) Object = Object->GetParent();
  return Object;
}

void TkoStyleDesigner::FillTree() {
  // When there is no root, the old tree and links are left untouched; TakeNewRoot clears them
  // itself for that case.
  TkoObject* Root = DesignScene->GetRoot();
  if (!Root) return;
  ForgetLinks();
  ObjectsTree->Clear();
  ObjectsTree->BeginUpdate();
  // EndUpdate must run even when building throws, otherwise the tree would stay in update mode;
  // the exception is then passed on.
  try {
    AddTreeItems(*Root, nullptr, true);
  } catch (...) {
    ObjectsTree->EndUpdate();
    throw;
  }
  ObjectsTree->EndUpdate();
  // The design scene is repainted over a fixed area after the styles' hide state and positions
  // change.
  DesignScene->AddUpdateRect(MakeRect(0, 0, 1000, 1000));
}

// The root gets no item of its own, so its children become top-level items directly under
// ObjectsTree. Each item is owned by this form and linked to its object.
void TkoStyleDesigner::AddTreeItems(TkoObject& Object, TkoTreeViewItem* Parent, bool Arrange) {
  TkoObject* Root = DesignScene->GetRoot();
  TkoTreeViewItem* Item = nullptr;
  if (&Object != Root) {
    Item = new TkoTreeViewItem(this);
    Item->SetParent(Parent ? static_cast<TkoObject*>(Parent) : ObjectsTree);
    Item->SetText(Utf8ToWide(TreeText(Object)));
    Link(*Item, Object);
    auto* Visual = dynamic_cast<TkoVisualObject*>(&Object);
    if (Arrange && Visual && Object.GetParent() == Root) {
      // One top-level style at a time is shown, centred; a selection shows it.
      Visual->SetDesignHide(true);
      // Centring truncates to whole pixels. For example, a 500-wide scene and a 121-wide style
      // give trunc(379/2) = 189.
      Visual->GetPosition()->SetPoint(
          {std::trunc((static_cast<float>(DesignScene->GetWidth()) - Visual->GetWidth()) / 2),
           std::trunc((static_cast<float>(DesignScene->GetHeight()) - Visual->GetHeight()) / 2)});
    }
  }
  // The recursion passes Arrange down, but only objects whose parent is the root are hidden and
  // centred.
  for (int I = 0; I < Object.GetChildrenCount(); ++I) AddTreeItems(*Object.GetChild(I), Item, Arrange);
}

void TkoStyleDesigner::DesignModified() {
  TkoObject* Root = DesignScene->GetRoot();
  if (!Root) return;
  Inspector->UpdateValues();
  // The tree is made again only when an object went or took another parent (an Alt-drag),
  // and without arranging the styles: the one being edited stays where the user put it.
  bool Changed = false;
  // The tree is rebuilt when a linked object or item was freed, or when an item's parent item no
  // longer shows the object's parent. For a top-level object the check passes: ItemOf(Root) is
  // nullptr, and the item's parent, the tree view, is not a tree item.
  for (const auto& [Item, Object] : Links_) {
    TkoObject* O = Object.get();
    TkoTreeViewItem* I = Item.get();
    if (!O || !I || dynamic_cast<TkoTreeViewItem*>(I->GetParent()) != ItemOf(O->GetParent())) {
      Changed = true;
      break;
    }
  }
  if (!Changed) return;
  // The inspected object is kept across the rebuild so that its new item can be selected again.
  TkoObject* Inspected = GetInspected();
  ForgetLinks();
  // Objects added since the last fill are not in Links_, so they do not trigger this rebuild; the
  // hook's UniqueName refills the tree for them.
  ObjectsTree->SetSelected(nullptr);
  ObjectsTree->Clear();
  ObjectsTree->BeginUpdate();
  try {
    AddTreeItems(*Root, nullptr, false);
  } catch (...) {
    ObjectsTree->EndUpdate();
    throw;
  }
  ObjectsTree->EndUpdate();
  if (TkoTreeViewItem* Item = ItemOf(Inspected)) ObjectsTree->SetSelected(Item);
}

std::string TkoStyleDesigner::StyleText() {
  TkoObject* Root = DesignScene->GetRoot();
  if (!Root) return {};
  // Which style the scene shows is no change to the tree.
  std::vector<std::pair<TkoVisualObject*, bool>> Hidden;
  // Every visual top-level style is unhidden for the save and its own hide flag restored
  // afterwards. That way, which style happens to be shown never changes the text.
  for (int I = 0; I < Root->GetChildrenCount(); ++I)
    if (auto* Visual = dynamic_cast<TkoVisualObject*>(Root->GetChild(I))) {
      Hidden.emplace_back(Visual, Visual->GetDesignHide());
      Visual->SetDesignHide(false);
    }
  TkoWideStringList Lines;
  // SaveStyle also unlocks the root's children, so computing this text, and hence GetModified,
  // leaves them unlocked.
  SaveStyle(Lines);
  for (const auto& [Visual, Hide] : Hidden) Visual->SetDesignHide(Hide);
  return WideToUtf8(Lines.GetTextStr());
}

// The check compares the whole saved text. Moving a style and moving it back counts as unmodified.
bool TkoStyleDesigner::GetModified() { return StyleText() != Kept_; }

void TkoStyleDesigner::MarkUnmodified() { Kept_ = StyleText(); }

bool TkoStyleDesigner::CanClose() {
  // For a style book of the designer's own, the base class decides; without platform services the
  // window closes without asking.
  if (GetOwnsWork()) return TkoDesignForm::CanClose();
  if (!GetModified()) return true;
  TkoPlatformServices* Services = GetPlatformServices();
  if (!Services) return true;
  return Services->MessageBox(
             u"The style has changes that are neither applied nor saved. Close the style designer "
             u"and lose them?",
             u"Mirrox Style Designer", TkoMessageButtons::mbYesNo) == mrYes;
}

// --- loading and saving ---

void TkoStyleDesigner::ClearSelections() {
  SetInspected(nullptr);
  DesignScene->SetSelected(nullptr);
  ObjectsTree->SetSelected(nullptr);
}

void TkoStyleDesigner::LoadStyle(const TkoWideStrings& Lines, const TkoObjectsLeftOut* Earlier) {
  // Selections are cleared even when the lines turn out to be empty and nothing else changes.
  ClearSelections();
  const std::string Text = WideToUtf8(Lines.GetTextStr());
  if (Text.empty()) return;
  // The whole file is read before anything is replaced: a damaged one loses nothing.
  // What the read leaves out (a class not registered, a value that cannot be read) is
  // said, since the next save would write the tree without it.
  std::istringstream Stream(Text);
  TLeftOut LeftOut(Earlier);
  TkoReadOptions Options;
  Options.ClearNames = true;
  // Each value error is recorded, and the lambda returns true, as the read goes on without the
  // value, per the note above.
  Options.OnError = [&LeftOut](const std::string& Message) {
    LeftOut.Value(Message);
    return true;
  };
  Options.OnObjectLeftOut = LeftOut.Objects.Listener();
  TkoObject* NewRoot = nullptr;
  try {
    NewRoot = static_cast<TkoObject*>(
        ReadComponentFromTextStream(nullptr, Stream, {TkoObject::ClassInfo, "a 2D object"}, std::move(Options)));
  } catch (const std::exception& E) {
    // A read that throws leaves the current tree, links and selections as they were.
    Say(std::string("The style could not be read: ") + E.what());
    return;
  }
  if (!NewRoot) return;
  if (!LeftOut.Empty()) Say(LeftOut.Text());
  // Links and tree items go before the old root is freed, and the new root is added to the scene
  // before TakeNewRoot looks for it.
  ForgetLinks();
  ObjectsTree->Clear();
  TkoPersistent::Free(DesignScene->GetRoot());
  DesignScene->AddObject(NewRoot);
  TakeNewRoot();
}

void TkoStyleDesigner::TakeNewRoot() {
  TkoObject* Root = DesignScene->GetRoot();
  // Without a root, FillTree would return early, so the old tree is cleared here instead.
  if (Root) {
    UnlockChildren(*Root);
  } else {
    ForgetLinks();
    ObjectsTree->Clear();
  }
  FillTree();
  DesignScene->RealignRoot();
  // The first style is selected once the tree shows it, so that it is the one style shown.
  if (Root && Root->GetChildrenCount() > 0)
    if (TkoDesigner* Hook = Designer()) Hook->SelectObject(nullptr, Root->GetChild(0), {});
  // A null or non-background root hides the background button. Only a background root's fill is
  // copied into the preview rectangle.
  auto* Background = dynamic_cast<TkoBackground*>(Root);
  btnBack->SetVisible(Background != nullptr);
  if (Background) rectBack->GetFill()->Assign(*Background->GetFill());
  // The unmodified mark comes last, after unlocking and arranging, so that the freshly loaded tree
  // counts as kept.
  MarkUnmodified();
}

void ReadStyleFile(const std::string& FileName, TkoWideStrings& Lines) {
  // The file is read whole up to kMaxStreamBytes, and its bytes are then split into lines.
  ReadStyleLines(ReadFileBytes(FileName, kMaxStreamBytes), Lines);
}

void ReadStyleLines(std::string Bytes, TkoWideStrings& Lines) {
  // The bytes are moved into the stream rather than copied.
  std::istringstream Stream(std::move(Bytes));
  Lines.LoadFromStream(Stream);
}

void TkoStyleDesigner::SaveStyle(TkoWideStrings& Lines) {
  // Lines are cleared first, so a scene without a root saves as no lines.
  Lines.Clear();
  TkoObject* Root = DesignScene->GetRoot();
  if (!Root) return;
  // The children are unlocked before the save, so saved styles are written unlocked.
  UnlockChildren(*Root);
  std::ostringstream Stream;
  Root->SaveToStream(Stream);
  Lines.SetTextStr(Utf8ToWide(Stream.str()));
}

// --- buttons ---

void TkoStyleDesigner::Button1Click(TkoPersistent*) {
  // Only the first chosen file is loaded. A missing dialog service, a cancel or an empty choice
  // does nothing.
  TkoPlatformServices* Services = GetPlatformServices();
  std::vector<std::string> Files;
  TkoFileDialogOptions Options;
  Options.Filter = StyleFilter;
  if (!Services || !Services->OpenDialog(Options, Files) || Files.empty()) return;
  TkoWideStringList Lines;
  try {
    ReadStyleFile(Files.front(), Lines);
  } catch (const std::exception& E) {
    // Read errors are shown at once rather than held, since the window is already showing by then.
    ShowMessage(std::string("The style file could not be read: ") + E.what());
    return;
  }
  LoadStyle(Lines);
}

void TkoStyleDesigner::Button2Click(TkoPersistent*) { SaveWork(); }

bool TkoStyleDesigner::SaveWork() {
  TkoPlatformServices* Services = GetPlatformServices();
  std::string File;
  TkoFileDialogOptions Options;
  Options.Filter = StyleFilter;
  Options.DefaultExt = "kostyle";
  // It returns false on a cancel or a missing service, and the style stays modified.
  if (!Services || !Services->SaveDialog(Options, File) || File.empty()) return false;
  TkoWideStringList Lines;
  SaveStyle(Lines);
  try {
    Lines.SaveToFile(File);
    // The tree is marked unmodified only after SaveToFile succeeds, so a failed save keeps it
    // counted as modified.
    MarkUnmodified();
    return true;
  } catch (const std::exception& E) {
    ShowMessage(std::string("The style file could not be saved: ") + E.what());
    return false;
  }
}

// "Apply" closes with mrOk; ShowStyleDesigner then writes the tree back into the book.
void TkoStyleDesigner::Button3Click(TkoPersistent*) { CloseWith(mrOk); }

void TkoStyleDesigner::btnLoadDefaultClick(TkoPersistent*) {
  // Nothing happens at all when DefaultStyle() is false.
  if (!DefaultStyle()) return;
  ClearSelections();
  // Without the program's default style, or with a damaged one, the tree being edited
  // stays.
  const std::string_view Resource = FindEmbeddedResource("defaultkostyle");
  if (Resource.empty()) {
    ShowMessage("The program holds no default style.");
    return;
  }
  TkoObject* NewRoot = nullptr;
  std::istringstream Stream{std::string(Resource)};
  try {
    // The default style is read as a binary object stream, while files are read as text.
    NewRoot = ReadObjectFromBinaryStream(nullptr, Stream);
  } catch (const std::exception& E) {
    ShowMessage(std::string("The default style could not be read: ") + E.what());
    return;
  }
  ForgetLinks();
  ObjectsTree->Clear();
  TkoPersistent::Free(DesignScene->GetRoot());
  // A read that yields no object leaves the scene without a root. TakeNewRoot then clears the tree
  // and hides the background button.
  if (NewRoot) DesignScene->AddObject(NewRoot);
  TakeNewRoot();
}

void TkoStyleDesigner::btnClearClick(TkoPersistent*) {
  // The root is kept and only its children are deleted. The tree is not marked unmodified, so the
  // cleared state still counts as a change.
  ClearSelections();
  if (TkoObject* Root = DesignScene->GetRoot()) {
    ForgetLinks();
    ObjectsTree->Clear();
    Root->DeleteChildren();
  }
  FillTree();
}

void TkoStyleDesigner::btnBackClick(TkoPersistent*) {
  // TkoOwned frees the dialog on every return.
  const TkoOwned<TkoBrushDialog> Dialog(new TkoBrushDialog(nullptr));
  Dialog->SetShowStyles({TkoBrushStyle::muBrushNone, TkoBrushStyle::muBrushSolid, TkoBrushStyle::muBrushGradient,
                         TkoBrushStyle::muBrushBitmap});
  Dialog->SetShowBrushList(false);
  Dialog->SetShowMakeResource(false);
  Dialog->GetBrush()->Assign(*rectBack->GetFill());
  if (!Dialog->Execute()) return;
  // The preview rectangle takes the brush even when the root is not a background.
  rectBack->GetFill()->Assign(*Dialog->GetBrush());
  if (auto* Background = dynamic_cast<TkoBackground*>(DesignScene->GetRoot())) {
    Background->GetFill()->Assign(*Dialog->GetBrush());
    Background->Repaint();
  }
}

void TkoStyleDesigner::btnDeleteClick(TkoPersistent*) {
  // The button reuses the tree's key handler by passing it a Delete key with no character and no
  // shift keys.
  uint16_t Key = DeleteKey;
  char16_t Char = 0;
  ObjectsTreeKeyDown(Key, Char, TkoShiftState());
}

// --- the tree ---

void TkoStyleDesigner::ObjectsTreeChange(TkoPersistent*) {
  // A selection whose item is not linked to an object changes nothing.
  TkoObject* Object = ObjectOf(ObjectsTree->GetSelected());
  if (!Object) return;
  TkoObject* Root = DesignScene->GetRoot();
  TkoObject* Previous = TopLevel(GetInspected());
  TkoObject* Current = TopLevel(Object);
  if (auto* Shown = dynamic_cast<TkoVisualObject*>(Current)) {
    TkoObject* Hide = Previous;
    // When the previously inspected top-level object is not visual, its parent is hidden instead.
    // The root itself is never hidden.
    if (Hide && !dynamic_cast<TkoVisualObject*>(Hide)) Hide = Hide->GetParent();
    if (auto* Hidden = dynamic_cast<TkoVisualObject*>(Hide); Hidden && Hide != Root) Hidden->SetDesignHide(true);
    if (Current != Root) Shown->SetDesignHide(false);
  } else if (Current) {
    // When the selected object's top-level ancestor is not visual, its visual parent is shown.
    if (auto* Parent = dynamic_cast<TkoVisualObject*>(Current->GetParent())) Parent->SetDesignHide(false);
  }
  SetInspected(Object);
  // The design scene's own selection follows only for visual objects; the inspector takes any
  // object.
  if (auto* Visual = dynamic_cast<TkoVisualObject*>(Object)) DesignScene->GetDesign().SelectObject(Visual);
}

void TkoStyleDesigner::ObjectsTreeKeyDown(uint16_t& Key, char16_t&, TkoShiftState) {
  if (Key != DeleteKey) return;
  // Key is zeroed before anything else, including when no object is selected.
  Key = 0;
  TkoTreeViewItem* Item = ObjectsTree->GetSelected();
  TkoObject* Object = ObjectOf(Item);
  if (!Object) return;
  // The selection moves to the parent. For a top-level object the parent is the root, which has no
  // item, so ItemOf returns nullptr and the selection is cleared.
  if (TkoObject* Parent = Object->GetParent()) {
    SetInspected(Parent);
    ObjectsTree->SetSelected(ItemOf(Parent));
  }
  // The tree lets go of the item first: freeing it must leave no selection behind.
  if (ObjectsTree->GetSelected() == Item) ObjectsTree->SetSelected(nullptr);
  // The item is freed before its object, and Links_ then holds only expired pointers for both.
  TkoPersistent::Free(Item);
  TkoPersistent::Free(Object);
  ObjectsTree->Realign();
}

void TkoStyleDesigner::ObjectsTreeMouseDown(TkoPersistent*, TkoMouseButton Button, TkoShiftState, float, float) {
  // A left press starts a drag only when an item is selected.
  if (Button != TkoMouseButton::mbLeft || !ObjectsTree->GetSelected()) return;
  muScene1->BeginDragObject(ObjectsTree->GetSelected());
  ObjectsTree->SetAutoCapture(false);
}

void TkoStyleDesigner::ObjectsTreeMouseUp(TkoPersistent*, TkoMouseButton Button, TkoShiftState, float, float) {
  // A right-button release opens the design scene's menu, whatever item is under the mouse.
  if (Button == TkoMouseButton::mbRight) DesignScene->ShowDesignMenu();
}

void TkoStyleDesigner::ObjectsTreeDragOver(TkoPersistent*, const TkoDragObject&, const TkoPoint& Point, bool& Accept) {
  const TkoPoint P = ObjectsTree->AbsoluteToLocal(Point);
  TkoTreeViewItem* Target = ObjectsTree->ItemByPoint(P.X, P.Y);
  TkoTreeViewItem* Selected = ObjectsTree->GetSelected();
  TkoObject* Dragged = ObjectOf(Selected);
  TkoObject* Onto = ObjectOf(Target);
  // Not onto itself, its own parent, or anything inside it: an object never becomes its
  // own ancestor.
  bool Inside = false;
  // The walk checks every ancestor of the target. If A is dragged onto its grandchild G, G's chain
  // reaches A and the drop is refused.
  for (TkoObject* O = Onto; O; O = O->GetParent()) Inside = Inside || O == Dragged;
  // Drops are also refused onto the dragged item's current parent item and onto places with no
  // item or no linked object.
  Accept = Target && Selected && Target != Selected && Target != Selected->GetParent() && Dragged && Onto && !Inside;
}

void TkoStyleDesigner::ObjectsTreeDragDrop(TkoPersistent* Sender, const TkoDragObject& Data, const TkoPoint& Point) {
  bool Accept = false;
  // The drop repeats the drag-over checks, because the point may have changed since the last
  // drag-over.
  ObjectsTreeDragOver(Sender, Data, Point, Accept);
  if (!Accept) return;
  const TkoPoint P = ObjectsTree->AbsoluteToLocal(Point);
  TkoObject* Onto = ObjectOf(ObjectsTree->ItemByPoint(P.X, P.Y));
  // After the new parent is set, FillTree arranges again, hiding and recentring every top-level
  // style.
  ObjectOf(ObjectsTree->GetSelected())->SetParent(Onto);
  FillTree();
}

// --- the temporary hook ---

const TkoClassInfo TkoStyleIDEDesigner::ClassInfo =
    DefineClass<TkoStyleIDEDesigner, TkoDesigner>("TkoStyleIDEDesigner", {});

TkoStyleIDEDesigner::TkoStyleIDEDesigner(TkoComponent* Owner) : TkoDesigner(Owner) {}

void TkoStyleIDEDesigner::Modified(TkoComponent*) {
  // With no designer open, this does nothing.
  if (TkoStyleDesigner* Designer = OpenDesigner()) Designer->DesignModified();
}

void TkoStyleIDEDesigner::SelectObject(TkoComponent*, TkoObject* Selected, const std::vector<TkoObject*>&) {
  TkoStyleDesigner* Designer = OpenDesigner();
  // Selecting the root, or nothing, is ignored.
  if (!Designer || !Selected || Selected == Designer->DesignScene->GetRoot()) return;
  // The tree's change shows the object's top-level style and hides the one shown before,
  // and only then hands the object to the inspector, whose rows show it as it is shown.
  if (TkoTreeViewItem* Item = Designer->ItemOf(Selected)) Designer->ObjectsTree->SetSelected(Item);
  if (Designer->GetInspected() != Selected) Designer->SetInspected(Selected);
}

// It returns an empty name, so new objects stay unnamed; the tree is refilled so that they appear
// in it.
std::string TkoStyleIDEDesigner::UniqueName(TkoComponent*, const std::string&) {
  if (TkoStyleDesigner* Designer = OpenDesigner()) Designer->FillTree();
  return {};
}

TkoStyleDesigner* OpenedStyleDesigner() { return OpenDesigner(); }

namespace {

bool ShowStyleDesigner(TkoResources* Resources, const std::string& StyleName, bool OwnsWork,
                       const TkoWideStrings* File) {
  if (!Resources) return false;
  // The installed hook is put back and the designer freed on every way out.
  struct TSession {
    // Member order matters here. The previous hook is read before the new hook is made and
    // installed.
    TkoDesigner* Previous = Designer();
    TkoOwned<TkoStyleIDEDesigner> Hook{new TkoStyleIDEDesigner(nullptr)};
    TkoOwned<TkoStyleDesigner> Form;
    TSession() { SetDesigner(Hook.get()); }
    // The designer pointer is cleared first, so hook calls made while the form is being freed find
    // no designer. The previous hook is put back before the new hook itself is freed.
    ~TSession() {
      OpenDesigner() = nullptr;
      Form.reset();
      SetDesigner(Previous);
    }
  } Session;
  // The book is held weakly. If it goes while the window is open, nothing is written back.
  TkoWeakPtr<TkoResources> Book(Resources);
  Session.Form.reset(new TkoStyleDesigner(nullptr));
  TkoStyleDesigner& Form = *Session.Form;
  OpenDesigner() = &Form;
  Form.SetOwnsWork(OwnsWork);
  Form.DesignScene->SetDesigningFlag(true);
  // Anything the stored form put under the design root is removed before the style loads.
  if (TkoObject* Root = Form.DesignScene->GetRoot()) Root->DeleteChildren();
  // Holding starts before loading, so whatever the load reports waits for the window.
  Form.HoldMessagesUntilShown();
  if (File) {
    Form.LoadStyle(*File);
  } else {
    // The book's tree lacks what its own read left out: that is said too.
    Resources->UpdateResourceText();
    Form.LoadStyle(*Resources->GetResource(), &Resources->GetLeftOut());
  }
  // The tree is filled again with arranging, then collapsed. The state at opening counts as kept.
  Form.FillTree();
  Form.ObjectsTree->CollapseAll();
  Form.MarkUnmodified();
  // The named style is shown; without a name, the first.
  if (TkoObject* Root = Form.DesignScene->GetRoot()) {
    // Without a name, the first child is shown. A name that no resource has selects nothing.
    TkoObject* Style = StyleName.empty() ? (Root->GetChildrenCount() > 0 ? Root->GetChild(0) : nullptr)
                                         : Root->FindResource(StyleName);
    if (TkoDesigner* Hook = Designer(); Hook && Style) Hook->SelectObject(nullptr, Style, {});
  }
  // The book takes the tree only on mrOk and only while it still exists.
  if (Form.ShowModal() != mrOk || !Book) return false;
  Form.SaveStyle(*Book->GetResource());
  return true;
}

}  // namespace

bool OpenStyleDesigner(TkoResources* Resources, const std::string& StyleName, const TkoWideStrings* File) {
  // The book belongs to the caller, so the designer does not own the work.
  return ShowStyleDesigner(Resources, StyleName, false, File);
}

bool EditStyleBook(TkoResources& Resources, const TkoWideStrings* File) {
  // No style name is given, and the designer owns the work, so closing defers to the base class's
  // check.
  return ShowStyleDesigner(&Resources, {}, true, File);
}

}  // namespace ko::design
