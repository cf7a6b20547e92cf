// SPDX-License-Identifier: MIT
// TkoFrame: a visual object that shows the content of another 2D scene host inside its
// own scene. At run time it borrows that host's first root as its own child, filling the
// frame, and gives it back when it lets the host go; the host does not paint while a
// frame shows it. A host already shown by another frame leaves this one pending until its
// next paint, which then shows the root of a new instance of the host's form (made by the
// application through the NewFormInstance hook, freed with the frame) or the host itself
// when the other frame has let it go. At design time the frame borrows nothing and paints
// a snapshot of the root instead.
#pragma once

#include "vector/core/values/bitmap.h"
#include "vector/core/visual/visual_object.h"

namespace ko {

class TkoCustomScene;

class TkoFrame : public TkoVisualObject {
 public:
  static const TkoClassInfo ClassInfo;
  const TkoClassInfo& GetClassInfo() const override { return ClassInfo; }

  explicit TkoFrame(TkoComponent* Owner);
  ~TkoFrame() override;

  TkoCustomScene* GetSceneObject() const { return SceneObject_; }
  // Lets the current host go (its root goes back to it) and shows Value. Nothing
  // happens for the current value or for the frame's own host.
  void SetSceneObject(TkoCustomScene* Value);
  // The host was shown by another frame when it was set; the next paint resolves it.
  bool GetPendingScene() const { return PendingScene_; }
  // The design-time snapshot; nullptr until the first design-time paint.
  TkoBitmap* GetFrameSnapshot() const { return FrameSnapshot_.get(); }

  // At run time resolves a pending host; at design time paints the snapshot.
  void Paint() override;
  // Reports no children: the borrowed root is never written with the frame.
  void GetChildren(const std::function<void(TkoComponent*)>& Proc, TkoComponent* Root) override;

 protected:
  void Notification(TkoComponent* Component, TkoOperation Operation) override;
  void BeforeDestruction() override;

 private:
  // No host, or a host that is not designing.
  bool AtRunTime() const;
  // SceneObject_ := Value, with the free notification that clears it when Value goes.
  void Link(TkoCustomScene* Value);
  // The root of Host becomes this frame's child, filling it.
  void Adopt(TkoCustomScene& Host);
  // When this frame shows Host (at run time or not): the root goes back to Host, which
  // shows it again. Answers the form the frame's side must now free (Host's FrameForm),
  // or nullptr. Its callers (SetSceneObject, a freeing) are one change of place
  // (TkoTreeMove), so what the root hears for leaving waits until they are done.
  TkoComponent* GiveBack(TkoCustomScene& Host);
  void PaintSnapshot(TkoVisualObject& Root);

  bool PendingScene_ = false;
  TkoCustomScene* SceneObject_ = nullptr;  // not owned; cleared by free notification
  TkoOwned<TkoBitmap> FrameSnapshot_;
};

}  // namespace ko
