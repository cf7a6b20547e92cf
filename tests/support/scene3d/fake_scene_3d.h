// SPDX-License-Identifier: MIT
// TqeFakeScene: a 3D scene host for tests: a component with a list of roots, a
// recording canvas of a chosen size and the flags objects read, counting the frames the
// objects ask for.
#pragma once

#include <vector>

#include "scene3d/core/objects/qe_object.h"
#include "tests/support/scene3d/recording_canvas_3d.h"

namespace ko {

class TqeFakeScene : public TkoComponent, public ImuScene3D {
 public:
  explicit TqeFakeScene(std::int32_t Width = 800, std::int32_t Height = 600);
  ~TqeFakeScene() override;

  TqeRecordingCanvas& Canvas() { return *Canvas_; }
  // Makes Object a root of this scene (the streaming parent does the same).
  void AddRoot(TqeObject* Object) { Object->SetParentComponent(this); }

  void AddObject(TqeObject* Object) override;
  void RemoveObject(TqeObject* Object) override;
  int GetRootCount() override { return static_cast<int>(Roots.size()); }
  TqeObject* GetRootObject(int Index) override { return Roots[static_cast<std::size_t>(Index)]; }
  void InvalidateScene() override { ++Invalidations; }
  bool GetDesigning() override { return Designing; }
  bool GetRealTime() override { return RealTime; }
  bool GetInvisibleAtRuntime() override { return InvisibleAtRuntime; }
  TqeCanvas* GetCanvas() override { return Canvas_.get(); }
  std::int32_t GetWidth() override { return Width_; }
  std::int32_t GetHeight() override { return Height_; }
  TqeVisualObject* GetSelected() override { return Selected; }
  bool GetLighting() override { return Lighting; }
  TqeColor GetAmbientColor() override { return AmbientColor; }
  TqeCamera* GetDesignCamera() override { return DesignCamera; }
  void SetDesignCamera(TqeCamera* Camera) override { DesignCamera = Camera; }
  TkoComponent* GetComponent() override { return this; }
  TkoComponent* GetOwner() override { return TkoComponent::GetOwner(); }
  TqeVisualObject* GetFocused() override { return Focused.get(); }
  // Tells the old object KillFocus and the new one EnterFocus, as a scene does.
  void SetFocused(TqeVisualObject* Object) override;
  TqeVisualObject* GetCaptured() override { return Captured.get(); }
  void SetCaptured(TqeVisualObject* Object) override { Captured = Object; }
  // Forgets the focus and the capture of an object that leaves; unlike a scene, it tells
  // the object nothing.
  void ObjectLeft(TqeObject* Object) override;
  TqeVisualObject* GetActiveControl() override { return nullptr; }
  TqePoint GetMousePos() override { return MousePos; }
  // The client point moved by ScreenOrigin.
  TkoPoint ClientToScreen(const TkoPoint& P) override { return {P.X + ScreenOrigin.X, P.Y + ScreenOrigin.Y}; }
  void BeginDragObject(TkoPersistent* Object) override { Dragged.push_back(Object); }
  bool GetAllowDrag() const override { return AllowDrag; }
  // Counted; the form follows.
  bool BeginWindowDrag() override { return ++WindowDrags > 0; }
  bool BeginWindowResize() override { return ++WindowResizes > 0; }

  std::vector<TqeObject*> Roots;
  int Invalidations = 0;
  bool Designing = false, RealTime = false, InvisibleAtRuntime = false, Lighting = true;
  TqeColor AmbientColor = 0xFF202020u;
  TqeVisualObject* Selected = nullptr;
  TqeCamera* DesignCamera = nullptr;
  TkoWeakPtr<TqeVisualObject> Focused, Captured;
  TqePoint MousePos;
  TkoPoint ScreenOrigin{};
  std::vector<TkoPersistent*> Dragged;  // the objects BeginDragObject was asked for
  bool AllowDrag = false;
  int WindowDrags = 0, WindowResizes = 0;

 protected:
  void BeforeDestruction() override;

 private:
  std::int32_t Width_, Height_;
  TkoOwned<TqeRecordingCanvas> Canvas_;
};

}  // namespace ko
