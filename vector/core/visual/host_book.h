// SPDX-License-Identifier: MIT
// TkoHostBook: what every scene host keeps about the tree it shows, kept one way by all
// of them (the 2D scene, the 3D scene and the 3D object layer, each owning one): the roots
// it owns, the dirty rectangles waiting for the next paint, the style book it links, and
// the objects holding the capture, the hover, the focus, the selection, the design root
// and the active control, with their clearing when those objects leave the host or are
// freed (an object that leaves alive gives back the focus and the hover: TakeBack).
// TObject is the class of the host's roots (TkoObject, TqeObject), TVisual the class of
// the objects it routes input to; THost the scene interface the roots link to.
#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

#include "vector/core/base/errors.h"
#include "vector/core/base/geometry.h"
#include "vector/core/controls/resources.h"
#include "vector/core/objects/component.h"
#include "vector/core/objects/persistent.h"
#include "vector/core/objects/scene_interface.h"
#include "vector/core/objects/tree_move.h"

namespace ko {

template <class TObject, class TVisual, class THost>
class TkoHostBook {
 public:
  // --- roots, owned: they go with the host ---
  std::vector<TObject*> Roots;

  bool HasRoot(const TObject* Object) const { return std::find(Roots.begin(), Roots.end(), Object) != Roots.end(); }

  // Object becomes the last root of Host: it leaves its parent, or the other host whose
  // root it was, and links to Host.
  void AdoptRoot(TObject& Object, THost& Host) {
    if (Object.GetParent()) Object.SetParent(nullptr);
    if (THost* Old = Object.GetScene(); Old && Old != &Host) Old->RemoveObject(&Object);
    std::erase(Roots, &Object);
    Roots.push_back(&Object);
    Link(Object, &Host);
  }

  // Takes Root out of the list (not unlinked, not freed) and forgets every reference into
  // its tree, taking back the focus and the hover (Leave; inside a TkoTreeMove); true when
  // its tree held the capture, which the host then lets go.
  bool RemoveRoot(TObject& Root) {
    std::vector<TObject*> Tree;
    if constexpr (requires { Root.AddObjectsToList(Tree); })
      Root.AddObjectsToList(Tree);
    else
      Root.CollectObjects(Tree);
    std::erase(Roots, &Root);
    bool HeldCapture = false;
    for (TObject* Object : Tree) HeldCapture = Leave(Object) || HeldCapture;
    return HeldCapture;
  }

  // Frees the roots, first to last, each unlinked first so that it only goes.
  void FreeRoots() {
    const TkoTreeMove Move;
    while (!Roots.empty()) {
      TObject* Root = Roots.front();
      Roots.erase(Roots.begin());
      Link(*Root, nullptr);
      TkoPersistent::Free(Root);
    }
  }

  // --- references the host does not own: they read nullptr once the object is freed ---
  TkoWeakPtr<TVisual> Captured, Hovered, Focused, Selected, DesignRoot, ActiveControl;

  // Clears every reference to Component; true when it held the capture.
  bool Forget(const TkoComponent* Component) {
    if (!Component) return false;
    for (TkoWeakPtr<TVisual>* Ref : {&Hovered, &Focused, &Selected, &DesignRoot, &ActiveControl})
      if (Same(Ref->get(), Component)) *Ref = nullptr;
    if (!Same(Captured.get(), Component)) return false;
    Captured = nullptr;
    return true;
  }

  // Component leaves the host's tree alive (inside a TkoTreeMove): the focus and the hover
  // the host gave it are taken back as though they had moved elsewhere, so that it no
  // longer reads focused or hovered: it hears KillFocus and MouseLeave once the change of
  // place is over. An object being freed holds neither (the references read nullptr).
  void TakeBack(const TkoComponent* Component) {
    if (TVisual* Object = Focused.get(); Same(Object, Component)) {
      Focused = nullptr;
      TkoTreeMove::Defer(*Object, [](TkoPersistent& Left) { static_cast<TVisual&>(Left).KillFocus(); });
    }
    if (TVisual* Object = Hovered.get(); Same(Object, Component)) {
      Hovered = nullptr;
      TkoTreeMove::Defer(*Object, [](TkoPersistent& Left) { static_cast<TVisual&>(Left).MouseLeave(); });
    }
  }
  // TakeBack, then Forget.
  bool Leave(const TkoComponent* Component) {
    TakeBack(Component);
    return Forget(Component);
  }

  // The hover moves to Object: the old object gets MouseLeave, then Object MouseEnter
  // unless the leave freed it or Host.
  void SwitchHover(TVisual* Object, const TkoPersistent& Host) {
    if (Object == Hovered.get()) return;
    TVisual* Old = Hovered.get();
    Hovered = Object;
    const TkoAliveGuard Alive(&Host);
    if (Old) Old->MouseLeave();
    if (!Alive) return;
    if (TVisual* New = Hovered.get(); New && New == Object) New->MouseEnter();
  }

  // The focus moves to Object: the old object gets KillFocus, then Object EnterFocus.
  // False when nothing changed, or the host went meanwhile.
  bool SwitchFocus(TVisual* Object, const TkoPersistent& Host) {
    if (Object == Focused.get()) return false;
    const TkoAliveGuard Alive(&Host);
    if (TVisual* Old = Focused.get()) {
      Old->KillFocus();
      if (!Alive) return false;
    }
    Focused = Object;
    if (Object) Object->EnterFocus();
    return static_cast<bool>(Alive);
  }

  // --- the style book the tree looks styles up in first (not owned) ---
  TkoResources* Style = nullptr;

  bool IsStyle(const TkoComponent* Component) const { return Same(Style, Component); }
  // The old book forgets the host, the new one learns it and tells it when it goes.
  void LinkStyle(TkoResources* Value, ImuScene& Host, TkoComponent& HostComponent) {
    TkoResources::SwitchSceneBook(Style, Value, Host, HostComponent);
  }

  // --- dirty rectangles ---
  std::vector<TkoRect> UpdateRects;
  // Reported while the host paints UpdateRects (children read that list): the next paint's.
  std::vector<TkoRect> PendingRects;
  bool Painting = false;

  // Records a widened rectangle for the next paint. A rectangle already covered adds
  // nothing and one covering others replaces them, so an area is cleared and clipped once
  // however often its objects changed. More than are painted one by one are painted as
  // their union anyway: made at once, the list stays small however long a hidden host
  // collects.
  void AddRect(const TkoRect& R) {
    std::vector<TkoRect>& List = Painting ? PendingRects : UpdateRects;
    if (std::any_of(List.begin(), List.end(), [&](const TkoRect& Each) { return Covers(Each, R); })) return;
    std::erase_if(List, [&](const TkoRect& Each) { return Covers(R, Each); });
    List.push_back(R);
    if (List.size() <= static_cast<std::size_t>(MaxSeparateUpdateRects)) return;
    TkoRect Union = List.front();
    for (const TkoRect& Each : List) Union = UniteRects(Union, Each);
    List.assign(1, Union);
  }
  // The painted list goes; what arrived while painting is next.
  void EndPaint() {
    UpdateRects.swap(PendingRects);
    PendingRects.clear();
    Painting = false;
  }
  // The paint was dropped: the painted list stays for the next, with what arrived while
  // painting. Allocates nothing (memory has just run out): when both lists hold
  // rectangles, their union is kept.
  void KeepDroppedPaint() {
    Painting = false;
    if (PendingRects.empty()) return;
    if (UpdateRects.empty()) return UpdateRects.swap(PendingRects);
    TkoRect Union = UpdateRects.front();
    for (const std::vector<TkoRect>* List : {&UpdateRects, &PendingRects})
      for (const TkoRect& Each : *List) Union = UniteRects(Union, Each);
    UpdateRects.assign(1, Union);  // within the memory the list holds
    PendingRects.clear();
  }

  // Paints one frame of UpdateRects through Paint. Memory running out on the way
  // (std::bad_alloc, or EOutOfResources for a picture or buffer that could not be had)
  // drops the frame: the canvas's saved states come back as the paint unwinds, the dirty
  // rectangles stay for the next paint (KeepDroppedPaint) and the answer is false.
  // Otherwise the painted list goes (EndPaint), also when another exception passes on.
  // Alive guards the host that owns this book: once it reads false nothing is touched.
  template <class F>
  bool PaintFrame(const TkoAliveGuard& Alive, F&& Paint) {
    Painting = true;
    try {
      Paint();
    } catch (const std::exception& E) {
      if (!IsOutOfMemory(E)) {
        if (Alive) EndPaint();
        throw;
      }
      if (Alive) KeepDroppedPaint();
      return false;
    } catch (...) {
      if (Alive) EndPaint();
      throw;
    }
    if (Alive) EndPaint();
    return true;
  }

 private:
  static bool Covers(const TkoRect& Outer, const TkoRect& Inner) {
    return Outer.Left <= Inner.Left && Outer.Top <= Inner.Top && Outer.Right >= Inner.Right &&
           Outer.Bottom >= Inner.Bottom;
  }
  template <class T>
  static bool Same(const T* Object, const TkoComponent* Component) {
    return Object && static_cast<const TkoComponent*>(Object) == Component;
  }
  static void Link(TObject& Object, THost* Host) {
    if constexpr (requires { Object.SetSceneLink(Host); }) {
      Object.SetSceneLink(Host);
      if (Host) Object.PropagateScene();
    } else {
      Object.SetScene(Host);
    }
  }
};

}  // namespace ko
