// SPDX-License-Identifier: MIT
// TkoPopup: a styled control that sits hidden in its scene while closed and, when it
// opens, moves with its subtree into a scene of its own in a borderless stay-on-top
// window placed beside a target object, a rectangle, the mouse or a screen point;
// closing brings it back. PopupModal runs a loop until a modal result, or until the
// window or the target goes. The window comes from the platform through a TkoPopupWindow
// factory. TkoMessagePopup (its look "messagepopupstyle") hangs from the top edge of its
// host's client area, centred across it, and is shown modally.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string_view>

#include "vector/core/controls/control.h"
#include "vector/core/objects/timer.h"
#include "vector/core/values/bounds.h"
#include "vector/core/visual/visual_object.h"

namespace ko {

class TkoCustomScene;
class TkoResources;

enum class TkoPlacement : uint8_t {
  muPlacementBottom,
  muPlacementTop,
  muPlacementLeft,
  muPlacementRight,
  muPlacementCenter,
  muPlacementAbsolute,
  muPlacementMouse,
};
inline constexpr std::array<std::string_view, 7> TkoPlacementNames = {
    "muPlacementBottom", "muPlacementTop",      "muPlacementLeft", "muPlacementRight",
    "muPlacementCenter", "muPlacementAbsolute", "muPlacementMouse"};
constexpr std::span<const std::string_view> EnumNames(TkoPlacement) { return TkoPlacementNames; }

// The window of an open popup: a borderless stay-on-top form holding one transparent
// scene. The platform makes it; the popup owns it while open.
class TkoPopupWindow {
 public:
  TkoPopupWindow() = default;
  TkoPopupWindow(const TkoPopupWindow&) = delete;
  TkoPopupWindow& operator=(const TkoPopupWindow&) = delete;
  virtual ~TkoPopupWindow() = default;

  virtual TkoCustomScene& GetScene() = 0;
  // Screen pixels.
  virtual void SetBounds(int32_t Left, int32_t Top, int32_t Width, int32_t Height) = 0;
  virtual TkoIntRect GetBounds() const = 0;
  // Shows the window and gives its scene the keyboard focus; with CloseOnClickOutside a
  // press anywhere outside it deactivates it.
  virtual void Show(bool CloseOnClickOutside) = 0;
  virtual int GetModalResult() const = 0;
  virtual void SetModalResult(int Value) = 0;
  // The mouse cursor in screen pixels.
  virtual TkoPoint CursorPos() const = 0;

  // The window was deactivated; the window system closed it.
  std::function<void()> OnDeactivate;
  std::function<void()> OnClosed;
};

using TkoPopupWindowFactory = std::function<std::unique_ptr<TkoPopupWindow>()>;
// The platform installs its factory at start-up; without one popups do not open.
void SetPopupWindowFactory(TkoPopupWindowFactory Factory);
const TkoPopupWindowFactory& GetPopupWindowFactory();

class TkoPopup : public TkoControl {
 public:
  static const TkoClassInfo ClassInfo;
  const TkoClassInfo& GetClassInfo() const override { return ClassInfo; }

  explicit TkoPopup(TkoComponent* Owner);
  ~TkoPopup() override;

  bool GetIsOpen() const { return IsOpen_; }
  void SetIsOpen(bool Value);
  bool GetStaysOpen() const { return StaysOpen_; }
  void SetStaysOpen(bool Value) { StaysOpen_ = Value; }
  TkoPlacement GetPlacement() const { return Placement_; }
  void SetPlacement(TkoPlacement Value) { Placement_ = Value; }
  TkoVisualObject* GetPlacementTarget() const { return PlacementTarget_.get(); }
  void SetPlacementTarget(TkoVisualObject* Value) { PlacementTarget_ = Value; }
  TkoBounds* GetPlacementRectangle() const { return PlacementRectangle_.get(); }
  float GetHorizontalOffset() const { return HorizontalOffset_; }
  void SetHorizontalOffset(float Value) { HorizontalOffset_ = Value; }
  float GetVerticalOffset() const { return VerticalOffset_; }
  void SetVerticalOffset(float Value) { VerticalOffset_ = Value; }
  bool GetDragWithParent() const { return DragWithParent_; }
  void SetDragWithParent(bool Value) { DragWithParent_ = Value; }
  // The style book the popup's own scene takes while open; without one it takes the
  // host's.
  TkoResources* GetStyle() const { return Style_.get(); }
  void SetStyle(TkoResources* Value);

  // The window while open; nullptr otherwise.
  TkoPopupWindow* GetPopupWindow() const { return Window_.get(); }
  int GetModalResult() const { return ModalResult_; }

  virtual void ApplyPlacement();
  // Opens and runs a loop until a modal result, or until the window or the placement
  // target goes (then mrCancel); closes and returns the result.
  virtual int PopupModal();
  // Opens, or closes when open.
  virtual void Popup();
  virtual void ClosePopup();

  void KillFocus() override;

 protected:
  void Notification(TkoComponent* Component, TkoOperation Operation) override;
  void BeforeDestruction() override;
  // The object the placement refers to: PlacementTarget, else the visual parent.
  virtual TkoVisualObject* PlacementObject() const;
  // The scene the popup belongs to: the one it came from while open, else its own.
  ImuScene* HostScene() const;

 private:
  // The window goes once the handler that closed it has returned.
  void ReleaseWindow();

  TkoWeakPtr<TkoObject> SavedParent_;
  ImuScene* SavedScene_ = nullptr;
  TkoWeakPtr<TkoComponent> SavedSceneComponent_;  // tells whether SavedScene_ lives
  std::unique_ptr<TkoPopupWindow> Window_;
  bool IsOpen_ = false;
  bool StaysOpen_ = false;
  TkoPlacement Placement_ = TkoPlacement::muPlacementBottom;
  TkoWeakPtr<TkoVisualObject> PlacementTarget_;
  TkoOwned<TkoBounds> PlacementRectangle_;
  float HorizontalOffset_ = 0;
  float VerticalOffset_ = 0;
  bool DragWithParent_ = false;
  TkoOwned<TkoTimer> DragTimer_;
  bool Closing_ = false;
  bool ClosedBySystem_ = false;
  int ModalResult_ = 0;
  bool ModalLoop_ = false;
  TkoWeakPtr<TkoResources> Style_;
};

class TkoMessagePopup : public TkoPopup {
 public:
  static const TkoClassInfo ClassInfo;
  const TkoClassInfo& GetClassInfo() const override { return ClassInfo; }

  explicit TkoMessagePopup(TkoComponent* Owner);

  void ApplyPlacement() override;
  // Disables the host scene's root for the duration and gives back its Enabled.
  int PopupModal() override;

 protected:
  // Only PlacementTarget: without one the popup hangs from its host's top edge, whatever
  // its parent.
  TkoVisualObject* PlacementObject() const override { return GetPlacementTarget(); }
};

}  // namespace ko
