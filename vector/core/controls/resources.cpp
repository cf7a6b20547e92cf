// SPDX-License-Identifier: MIT
#include "vector/core/controls/resources.h"

#include <algorithm>
#include <sstream>
#include <utility>

#include "vector/core/base/unicode.h"
#include "vector/core/objects/class_registry.h"
#include "vector/core/objects/object_stream.h"
#include "vector/core/objects/wide_strings.h"
#include "vector/core/streams/filer.h"
#include "vector/core/streams/stream_binary.h"
#include "vector/core/visual/visual_object.h"

namespace ko {

namespace {

// Style books are edited in the designer: their styles show there.
void ShowInDesigner(TkoObject& Root) {
  // Only a visual root can be shown; a root of another kind keeps its design state.
  if (TkoVisualObject* Visual = Root.AsVisualObject()) Visual->SetDesignHideTree(false);
}

// Every refusal names the property and carries the byte offset of the problem; it never returns,
// so the caller stops there and the current tree stays.
[[noreturn]] void RefuseResourcesBin(TkoStreamErrorCode Code, const std::string& What, int64_t Offset) {
  throw EStreamError(Code, "\"ResourcesBin\": " + What, Offset, 0);
}

}  // namespace

// --- TkoResources ---

const TkoClassInfo TkoResources::ClassInfo = DefineClass<TkoResources, TkoComponent>(
    "TkoResources", {
                        NotStored(ObjectProp("Resource", &TkoResources::GetResource)),
                    });

// Each change of the lines rebuilds the tree through ResourceChanged.
TkoResources::TkoResources(TkoComponent* Owner) : TkoComponent(Owner), Resource_(new TkoWideStringList) {
  Resource_->SetOnChange(TkoNotifyEvent::Bind<&TkoResources::ResourceChanged>(this));
}

TkoResources::~TkoResources() = default;

void TkoResources::BeforeDestruction() {
  // The handler goes first, so no change of the lines during teardown reads in a new tree.
  Resource_->SetOnChange({});
  // The hosts leave the book (free notification) before its tree goes.
  TkoComponent::BeforeDestruction();
  SceneList_.clear();
  // The book is already empty while its tree is freed.
  if (TkoObject* Root = std::exchange(ResourceRoot_, nullptr)) TkoPersistent::Free(Root);
}

void TkoResources::SetResource(const TkoWideStringList& Lines) { Resource_->Assign(Lines); }

void TkoResources::SetResourceRoot(TkoObject* Root) {
  // Setting the held tree again must not free it.
  if (Root == ResourceRoot_) return;
  LeftOut_ = {};
  // The new root is stored before the old tree is freed, then each host restyles against it.
  if (TkoObject* Old = std::exchange(ResourceRoot_, Root)) TkoPersistent::Free(Old);
  UpdateScenes();
}

void TkoResources::TakeReadTree(TkoObject* Root, TkoObjectsLeftOut LeftOut) {
  // SetResourceRoot empties LeftOut_, so the read's record is stored only after it.
  SetResourceRoot(Root);
  // A read that gave no tree left nothing out of one.
  LeftOut_ = Root ? std::move(LeftOut) : TkoObjectsLeftOut();
}

void TkoResources::ResourceChanged(TkoPersistent*) {
  // While UpdateResourceText writes the lines, reading them back would replace the tree with a
  // copy of itself.
  if (WritingText_) return;
  const std::string Text = WideToUtf8(Resource_->GetTextStr());
  // Held until the book takes it: nothing on the way may lose it.
  TkoOwned<TkoObject> Root;
  TkoObjectsLeftOut LeftOut;
  // Empty text leaves Root null, which empties the book.
  if (!Text.empty()) {
    std::istringstream Stream(Text);
    Root.reset(LoadObjectFromTextStream(nullptr, Stream, &LeftOut));
    if (Root) ShowInDesigner(*Root);
  }
  // Lines that are no component stream leave the book empty: the default style serves.
  TakeReadTree(Root.release(), std::move(LeftOut));
}

void TkoResources::UpdateResourceText() {
  // Without a tree the lines keep what they hold.
  if (!ResourceRoot_) return;
  std::ostringstream Stream;
  ResourceRoot_->SaveToStream(Stream);
  WritingText_ = true;
  // The flag drops again even when SetTextStr throws, so later edits of the lines are still read.
  struct TDone {
    bool& Flag;
    ~TDone() { Flag = false; }
  } Done{WritingText_};
  Resource_->SetTextStr(Utf8ToWide(Stream.str()));
}

void TkoResources::AddScene(ImuScene* Scene) {
  // A null host and a host already listed are ignored, so a host is restyled once per update.
  if (Scene && std::find(SceneList_.begin(), SceneList_.end(), Scene) == SceneList_.end()) SceneList_.push_back(Scene);
}

// A host that is not listed is a no-op.
void TkoResources::RemoveScene(ImuScene* Scene) { std::erase(SceneList_, Scene); }

void TkoResources::SwitchSceneBook(TkoResources*& Current, TkoResources* Value, ImuScene& Host,
                                   TkoComponent& HostComponent) {
  // The old book drops the host first, so moving to the same book leaves it registered once.
  if (Current) {
    Current->RemoveScene(&Host);
    Current->RemoveFreeNotification(&HostComponent);
  }
  Current = Value;
  if (Value) {
    Value->AddScene(&Host);
    Value->FreeNotification(&HostComponent);
  }
}

void TkoResources::UpdateScenes() {
  // A host may leave the book while it restyles.
  const std::vector<ImuScene*> Scenes = SceneList_;
  for (ImuScene* Scene : Scenes)
    if (std::find(SceneList_.begin(), SceneList_.end(), Scene) != SceneList_.end()) Scene->UpdateStyles();
}

void TkoResources::ReadResourcesBin(std::string_view Data) {
  // The object-free reader checks every count and length against the data first.
  TkoBinaryReader Reader(Data);
  TkoStreamTreeBuilder Tree;
  Reader.ReadSignature();
  Reader.ReadComponent(Tree);
  // For example, two stray bytes after the tree are refused as "2 bytes follow the style tree" at
  // the reader's position.
  if (Reader.Remaining() != 0)
    RefuseResourcesBin(TkoStreamErrorCode::BadValue,
                       std::to_string(Reader.Remaining()) + " bytes follow the style tree",
                       static_cast<int64_t>(Reader.Position()));
  const std::string ClassName = Tree.Take().ClassName;
  const TkoClassInfo* Class = FindClass(ClassName);
  // The root class must be registered, creatable and a TkoObject, or no object is built at all.
  if (!Class || !Class->Create || !Class->InheritsFrom(TkoObject::ClassInfo))
    RefuseResourcesBin(TkoStreamErrorCode::BadValue,
                       "the style tree's root class " + QuotedExcerpt(ClassName) + " is no registered object class", 0);
  // Only checked data reaches the object reader, which reads the same bytes from the start.
  std::istringstream Stream{std::string(Data)};
  TkoObjectsLeftOut LeftOut;
  TkoOwned<TkoObject> Root(ReadObjectFromBinaryStream(nullptr, Stream, &LeftOut));
  ShowInDesigner(*Root);
  TakeReadTree(Root.release(), std::move(LeftOut));
}

std::string TkoResources::WriteResourcesBin() const {
  // An empty book writes no bytes.
  if (!ResourceRoot_) return {};
  std::ostringstream Stream;
  ResourceRoot_->SaveToBinStream(Stream);
  return Stream.str();
}

void TkoResources::DefineProperties(TkoFiler& Filer) {
  TkoComponent::DefineProperties(Filer);
  // The last argument is true only while a tree exists.
  Filer.DefineBinaryProperty(
      "ResourcesBin", [this](std::string_view Data) { ReadResourcesBin(Data); }, [this] { return WriteResourcesBin(); },
      ResourceRoot_ != nullptr);
}

// --- TkoBrushObject ---

const TkoClassInfo TkoBrushObject::ClassInfo =
    DefineClass<TkoBrushObject, TkoObject>("TkoBrushObject", {
                                                                 ObjectProp("Brush", &TkoBrushObject::GetBrush),
                                                             });

TkoBrushObject::TkoBrushObject(TkoComponent* Owner)
    : TkoObject(Owner), Brush_(new TkoBrush(TkoBrushStyle::muBrushSolid, 0xFFFFFFFF)) {}

TkoBrushObject::~TkoBrushObject() = default;

void TkoBrushObject::SetBrush(const TkoBrush& Value) { Brush_->Assign(Value); }

void TkoBrushObject::SetName(const std::string& Value) {
  TkoObject::SetName(Value);
  // The name becomes the resource name only while that is empty: naming a brush "Accent" publishes
  // it as "Accent", and renaming it to "Accent2" later still publishes "Accent".
  if (GetResourceName().empty()) SetResourceName(Value);
}

}  // namespace ko
