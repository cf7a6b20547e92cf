// SPDX-License-Identifier: MIT
#include "vector/core/controls/control.h"

#include <algorithm>
#include <exception>
#include <sstream>

#include "vector/core/base/errors.h"
#include "vector/core/controls/resources.h"
#include "vector/core/objects/library_context.h"
#include "vector/core/values/brush.h"
#include "vector/core/values/canvas.h"

namespace ko {

namespace {

constexpr TkoColor DefaultBackgroundColor = 0xFFE0E0E0;
// Real styles hold controls with styles of their own a few levels deep (a scroll bar's
// track holds a thumb). A style that holds a control naming that same style, directly
// or through others, would bring one more copy with each copy: it stops here.
constexpr int MaxStyleNesting = 16;
// Nor may a style bring copies of itself inside its own copy (checked by source), and a
// copy together with the styles its controls apply inside it stays within this many
// objects: styles holding several controls with styles that hold several more would
// otherwise multiply at each level.
constexpr int MaxStyleObjects = 10000;

// The objects of the tree under Object, itself included, counting up to Limit at most.
int CountObjects(const TkoObject& Object, int Limit) {
  int Count = 1;
  for (int I = 0; I < Object.GetChildrenCount() && Count <= Limit; ++I)
    Count += CountObjects(*Object.GetChild(I), Limit - Count);
  return Count;
}

// The root of the host's style book; nullptr without a host, a book or a tree.
TkoObject* StyleBookRoot(const TkoObject& Object) {
  ImuScene* Scene = Object.GetScene();
  TkoResources* Book = Scene ? Scene->GetStyle() : nullptr;
  return Book ? Book->GetResourceRoot() : nullptr;
}

// Calls Loaded on each object of the tree that is still marked as loading.
void FinishLoading(TkoObject& Object) {
  if (Object.IsLoading()) Object.Loaded();
  for (int I = 0; I < Object.GetChildrenCount(); ++I) FinishLoading(*Object.GetChild(I));
}

}  // namespace

// --- TkoControl ---

const TkoClassInfo TkoControl::ClassInfo = DefineClass<TkoControl, TkoVisualObject>(
    "TkoControl",
    {
        StringProp("Resource", &TkoControl::GetResource, &TkoControl::SetResource),
        IntProp("TabOrder", &TkoControl::GetTabOrder, &TkoControl::SetTabOrder, std::optional<int16_t>(-1)),
        StateProp("IsEnabled", &TkoControl::GetIsEnabled),
    });

TkoControl::TkoControl(TkoComponent* Owner) : TkoVisualObject(Owner) {}

TkoControl::~TkoControl() = default;

void TkoControl::BeforeDestruction() {
  // The bound controls forget this source by its weak reference; this side unsubscribes.
  while (!BoundControls_.empty()) RemoveBoundControl(BoundControls_.back());
  if (TkoControl* Source = BindingSource_.get()) Source->RemoveBoundControl(this);
  BindingSource_ = nullptr;
  TkoVisualObject::BeforeDestruction();
}

void TkoControl::SetResource(const std::string& Value) {
  Resource_ = Value;
  StyleNeeded_ = true;
  if (!IsLoading()) ApplyResource();
}

// --- binding ---

void TkoControl::SetBindingSource(TkoControl* Value) {
  TkoControl* Old = BindingSource_.get();
  if (Old == Value) return;
  if (Old) Old->RemoveBoundControl(this);
  BindingSource_ = Value;
  if (Value) Value->AddBoundControl(this);
}

void TkoControl::AddBoundControl(TkoControl* Control) {
  if (std::find(BoundControls_.begin(), BoundControls_.end(), Control) != BoundControls_.end()) return;
  Control->AddFreeNotify(this);
  BoundControls_.push_back(Control);
  NotifyBindingObjects();
}

void TkoControl::RemoveBoundControl(TkoControl* Control) {
  const auto It = std::find(BoundControls_.begin(), BoundControls_.end(), Control);
  if (It == BoundControls_.end()) return;
  Control->RemoveFreeNotify(this);
  BoundControls_.erase(It);
}

void TkoControl::NotifyBindingObjects() {
  if (BoundControls_.empty()) return;
  const TkoVariant Data = GetData();
  // A bound control may rebind or free others while it takes the data.
  std::vector<TkoWeakPtr<TkoControl>> Targets(BoundControls_.begin(), BoundControls_.end());
  for (const TkoWeakPtr<TkoControl>& Target : Targets)
    if (TkoControl* Control = Target.get()) Control->SetData(Data);
}

void TkoControl::Notification(TkoComponent* Component, TkoOperation Operation) {
  TkoVisualObject::Notification(Component, Operation);
  if (Operation != TkoOperation::opRemove) return;
  if (static_cast<TkoComponent*>(BindingSource_.get()) == Component) BindingSource_ = nullptr;
  std::erase_if(BoundControls_, [&](TkoControl* C) { return static_cast<TkoComponent*>(C) == Component; });
}

// A style copy freed or moved from outside is no longer applied.
void TkoControl::ChildRemoving(TkoObject* Child) {
  if (StyleObject_ && Child == StyleObject_) {
    FreeStyle();
    StyleObject_ = nullptr;
  }
  TkoVisualObject::ChildRemoving(Child);
}

void TkoControl::ReleaseStyle() {
  if (!StyleObject_) return;
  TkoVisualObject* Old = StyleObject_;
  FreeStyle();
  StyleObject_ = nullptr;
  StyleNeeded_ = true;
  TkoPersistent::Free(Old);
}

void TkoControl::DeleteChildren() {
  if (StyleObject_) {
    FreeStyle();
    StyleObject_ = nullptr;
  }
  TkoVisualObject::DeleteChildren();
}

// --- style lookup ---

std::string ClassStyleName(const TkoClassInfo& Class) {
  const std::string_view Name = Class.Name;
  return std::string(Name.size() > 3 ? Name.substr(3) : std::string_view()) + "style";
}

TkoObject* DefaultStyle() { return LibraryContext().DefaultStyle; }

TkoObject* LoadDefaultStyle() {
  TkoLibraryContext& Context = LibraryContext();
  if (Context.DefaultStyle) return Context.DefaultStyle;
  const TkoResourceDataFinder Find = Context.Hooks.FindResourceData;
  if (!Find) return nullptr;
  const std::string_view Data = Find("defaultkostyle");
  if (Data.empty()) return nullptr;
  std::istringstream Stream{std::string(Data)};
  Context.DefaultStyle = LoadObjectFromBinaryStream(nullptr, Stream);
  return Context.DefaultStyle;
}

TkoObject* TkoControl::FindStyleSource(bool& CopyNameless) {
  CopyNameless = false;
  TkoObject* const BookRoot = StyleBookRoot(*this);
  if (!Resource_.empty()) {
    TkoObject* Found = BookRoot ? BookRoot->FindResource(Resource_) : nullptr;
    if (!Found && DefaultStyle()) Found = DefaultStyle()->FindResource(Resource_);
    if (!Found) Found = FindResourceObject(Resource_);
    // Only a visual object can be a look.
    if (Found && Found->IsVisual()) {
      CopyNameless = true;
      return Found;
    }
  }
  TkoObject* const Default = LoadDefaultStyle();
  const std::string OwnName = ClassStyleName(GetClassInfo());
  if (BookRoot) {
    TkoObject* Found = Resource_.empty() ? nullptr : BookRoot->FindResource(Resource_);
    if (!Found) Found = BookRoot->FindResource(OwnName);
    if (Found) return Found;
  }
  if (Default) {
    TkoObject* Found = Resource_.empty() ? nullptr : Default->FindResource(Resource_);
    if (!Found) Found = Default->FindResource(OwnName);
    if (!Found && GetClassInfo().Parent) Found = Default->FindResource(ClassStyleName(*GetClassInfo().Parent));
    if (Found) return Found;
  }
  return nullptr;
}

TkoObject* TkoControl::CopyStyle(TkoObject& Source, bool Nameless) {
  TkoObject* Copy = Source.Clone(this);
  if (Nameless) Copy->SetResourceName({});
  return Copy;
}

TkoObject* TkoControl::GetStyleObject() {
  bool Nameless = false;
  TkoObject* Source = FindStyleSource(Nameless);
  return Source ? CopyStyle(*Source, Nameless) : nullptr;
}

TkoObject* TkoControl::FindResource(const std::string& Name) {
  if (StyleObject_)
    if (TkoObject* Found = StyleObject_->FindResource(Name)) return Found;
  return TkoVisualObject::FindResource(Name);
}

// --- style application ---

void TkoControl::ApplyResource() {
  TkoVisualObject::ApplyResource();
  if (!StyleNeeded_) return;
  const TkoAliveGuard Alive(this);
  StyleNeeded_ = false;
  // The applications this control lies inside, outermost last.
  std::vector<TkoControl*> Enclosing;
  TkoObject* Found = nullptr;
  try {
    for (TkoObject* O = this; TkoObject* Parent = O->GetParent(); O = Parent)
      if (auto* Control = dynamic_cast<TkoControl*>(Parent); Control && Control->StyleObject_ == O)
        Enclosing.push_back(Control);
    if (static_cast<int>(Enclosing.size()) >= MaxStyleNesting) return;
    bool Nameless = false;
    TkoObject* Source = FindStyleSource(Nameless);
    if (!Source) return;
    // Never a style inside its own application, however many controls hold it.
    for (const TkoControl* Control : Enclosing)
      if (Control->StyleSource_ == Source) return;
    const int Size = CountObjects(*Source, MaxStyleObjects);
    TkoControl* const Outermost = Enclosing.empty() ? this : Enclosing.back();
    // This control's old copy, counted in the same total, goes when the new one comes.
    const int Others = Outermost == this ? 0 : std::max(0, Outermost->StyleObjects_ - StyleObjects_);
    if (Size + Others > MaxStyleObjects) return;
    Found = CopyStyle(*Source, Nameless);
    StyleSource_ = Source;
    if (Outermost != this) Outermost->StyleObjects_ = Others + Size;
    StyleObjects_ = Size;
  } catch (const std::exception& E) {
    // The control stays as it was.
    if (IsOutOfMemory(E)) StyleLater();
    return;
  }
  if (!Found) return;
  TkoOwned<TkoObject> Style(Found);
  // A non-visual find (a brush object named like a style) has no look to show.
  if (!Found->IsVisual()) return;
  try {
    FinishLoading(*Found);
    ImuScene* Scene = GetScene();
    const bool Quiet = Scene && IsLoading();
    const bool WasDisabled = Quiet && Scene->GetDisableUpdate();
    if (Quiet) Scene->SetDisableUpdate(true);
    struct TRestore {
      ImuScene* Scene;
      bool Value;
      ~TRestore() {
        if (Scene) Scene->SetDisableUpdate(Value);
      }
    } Restore{Quiet ? Scene : nullptr, WasDisabled};
    if (StyleObject_) {
      TkoVisualObject* Old = StyleObject_;
      FreeStyle();
      StyleObject_ = nullptr;
      TkoPersistent::Free(Old);
    }
    InsertStyle(*Style.release()->AsVisualObject());
    if (!Alive) return;
    ApplyStyle();
  } catch (const std::exception& E) {
    // Swallowed: a style that cannot be applied leaves the control without it.
    if (IsOutOfMemory(E)) StyleLater();
  }
  if (Alive) MarkDirty(TkoVisualDirty::EffectBitmap);
}

void TkoControl::StyleLater() {
  // Memory ran out on the way: the next paint, asked for here, tries again.
  StyleNeeded_ = true;
  try {
    Repaint();
  } catch (const std::exception&) {
    // No memory to ask with either: the control's next paint for any reason tries again.
  }
}

void TkoControl::InsertStyle(TkoVisualObject& Style) {
  Style.SetAlign(TkoAlign::maContents);
  Style.SetDesignHide(false);
  StyleObject_ = &Style;
  AddObject(&Style);
  Style.SendToBack();
  // Never saved, never found among the stored objects; locked parts pass triggers on.
  Style.SetStored(false);
  Style.SetLockedTree(true);
}

void TkoControl::ApplyStyle() {
  const TkoAliveGuard Alive(this);
  // A fresh copy of the style shows an enabled control as it is; a disabled one is
  // made to look disabled.
  ShowEnabled(true);
  if (!Alive || !GetIsFocused() || !GetCanFocused()) return;
  RecalcUpdateRect();
  Repaint();
  if (GetNoFocusTrigger()) return;  // DisableFocusEffect
  StartTriggerAnimation(this, "IsFocused");
  if (Alive) ApplyTriggerEffect(this, "IsFocused");
}

void TkoControl::ShowEnabled(bool FreshStyle) {
  const bool Enabled = GetAbsoluteEnabled();
  const bool Changed = Enabled != ShownEnabled_;
  ShownEnabled_ = Enabled;
  if (FreshStyle ? !Enabled : Changed) StartTriggerAnimation(this, "IsEnabled");
}

void TkoControl::UpdateStyle() {
  if (IsLoading() || IsDestroying()) return;
  TkoVisualObject::UpdateStyle();
  StyleNeeded_ = true;
  ApplyResource();
}

void TkoControl::BeforePaint() {
  TkoVisualObject::BeforePaint();
  const TkoAliveGuard Alive(this);
  ApplyResource();
  // Enabling or disabling the control or an ancestor repaints it: the look follows here.
  if (Alive && AppliedStyle()) ShowEnabled(false);
}

void TkoControl::EnterFocus() {
  const TkoAliveGuard Alive(this);
  ApplyResource();
  if (Alive) TkoVisualObject::EnterFocus();
}

void TkoControl::Loaded() {
  TkoVisualObject::Loaded();
  if (ImuScene* Scene = GetScene(); Scene && Scene->GetActiveControl() == this) SetFocus();
}

// --- TkoBackground ---

const TkoClassInfo TkoBackground::ClassInfo =
    DefineClass<TkoBackground, TkoControl>("TkoBackground", {
                                                                ObjectProp("Fill", &TkoBackground::GetFill),
                                                            });

TkoBackground::TkoBackground(TkoComponent* Owner)
    : TkoControl(Owner), Fill_(new TkoBrush(TkoBrushStyle::muBrushNone, DefaultBackgroundColor)) {
  Fill_->OnChange = TkoNotifyEvent::Bind<&TkoBackground::FillChanged>(this);
}

TkoBackground::~TkoBackground() = default;

void TkoBackground::SetFill(const TkoBrush& Value) { Fill_->Assign(Value); }

void TkoBackground::FillChanged(TkoPersistent*) { LookChanged(PictureChange); }

void TkoBackground::Paint() {
  if (Fill_->GetStyle() == TkoBrushStyle::muBrushNone) return;
  TkoCanvas* Canvas = GetCanvas();
  if (!Canvas) return;
  Canvas->GetFill()->Assign(*Fill_);
  Canvas->FillRect({0, 0, GetWidth(), GetHeight()}, 0, 0, AllCorners, GetAbsoluteOpacity(),
                   TkoCornerType::muCornerRound);
}

void TkoBackground::PaintChildren() {
  ImuScene* Scene = GetScene();
  TkoVisualObject* Style = AppliedStyle();
  const bool Replaced = Fill_->GetStyle() != TkoBrushStyle::muBrushNone ||
                        (Scene && Scene->GetRoot() == this && Scene->GetTransparency());
  if (!Replaced || !Style || !Style->GetVisible()) {
    TkoControl::PaintChildren();
    return;
  }
  const TkoAliveGuard StyleAlive(Style);
  Style->SetVisibleQuietly(false);
  struct TShow {
    TkoVisualObject* Style;
    const TkoAliveGuard& Alive;
    ~TShow() {
      if (Alive) Style->SetVisibleQuietly(true);
    }
  } Show{Style, StyleAlive};
  TkoControl::PaintChildren();
}

// --- TkoContent ---

const TkoClassInfo TkoContent::ClassInfo = DefineClass<TkoContent, TkoVisualObject>("TkoContent", {});

TkoContent::TkoContent(TkoComponent* Owner) : TkoVisualObject(Owner) {}

void TkoContent::Realign() {
  TkoObject* Parent = GetParent();
  if (!Parent || !Parent->IsLoading()) TkoVisualObject::Realign();
  if (Realigning_ || IsLoading()) return;
  TkoVisualObject* VisualParent = Parent ? Parent->AsVisualObject() : nullptr;
  if (!VisualParent || VisualParent->IsLoading()) return;
  const TkoFlagScope Realigning(Realigning_, this);
  VisualParent->Realign();
}

}  // namespace ko
