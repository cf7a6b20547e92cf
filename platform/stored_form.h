// SPDX-License-Identifier: MIT
// TkoStoredForm: what every window of the program and of the designers shares. Its component
// tree is a stored form (a compiled component stream) read into it, with the caption and
// client size the stream sets; its controls are found by name; the handlers the stream's
// events name are looked up in its handler table, each run guarded (an exception is shown
// and the window goes on) and only once the window is whole; its GTK form is made with the
// stored caption and size and placed in the middle of the primary monitor's work area.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/callback_guard.h"
#include "vector/core/base/errors.h"
#include "vector/core/objects/component.h"

namespace ko {

class TkoForm;
class TkoScene;
class TkoSceneControl;
class ImuWindowScene;

namespace detail {
template <class>
struct MethodClass;
template <class R, class C, class... A>
struct MethodClass<R (C::*)(A...)> {
  using Type = C;
};
}  // namespace detail

class TkoStoredForm : public TkoComponent {
 public:
  static const TkoClassInfo ClassInfo;
  const TkoClassInfo& GetClassInfo() const override { return ClassInfo; }

  const std::u16string& GetCaption() const { return Caption_; }
  void SetCaption(const std::u16string& Value) { Caption_ = Value; }
  int32_t GetClientWidth() const { return ClientWidth_; }
  void SetClientWidth(int32_t Value) { ClientWidth_ = Value; }
  int32_t GetClientHeight() const { return ClientHeight_; }
  void SetClientHeight(int32_t Value) { ClientHeight_ = Value; }
  // What the read of the stored form skipped (nothing for a sound form).
  const std::vector<std::string>& GetFormErrors() const { return FormErrors_; }
  // Whether the window is whole: read and its controls found (its handlers run from then
  // on, until it is taken apart).
  bool GetCreated() const { return Created_; }

  const TkoHandlerTable* GetHandlerTable() const override { return &Handlers_; }

  // The control of the stored form named Name; throws when the form lacks it.
  template <class T>
  T* Find(const char* Name) const {
    auto* Found = dynamic_cast<T*>(FindComponent(Name));
    if (!Found) throw EComponentError("The stored form " + GetName() + " lacks " + Name);
    return Found;
  }

 protected:
  explicit TkoStoredForm(TkoComponent* Owner);
  ~TkoStoredForm() override;
  // The window lets go of the scene before the scene and the rest of the tree go.
  void BeforeDestruction() override;

  // Reads the stored form Data into this window; what it cannot take is skipped and kept
  // in GetFormErrors. Throws what stopped the read.
  void ReadStoredForm(const unsigned char* Data, std::size_t Size);

  // The handler Method of the window binds so: run guarded, and only while HandlersMayRun.
  template <auto Method, class... Args>
  TkoEvent<Args...> Guarded(std::string Name) {
    using Self = typename detail::MethodClass<decltype(Method)>::Type;
    static_assert(std::is_base_of_v<TkoStoredForm, Self>);
    return TkoEvent<Args...>(
        [this](Args... A) {
          if (HandlersMayRun()) GuardCallback([&] { (static_cast<Self*>(this)->*Method)(std::forward<Args>(A)...); });
        },
        &detail::MethodCodeTag<Method>, std::move(Name));
  }
  // Adds the handler Method, bound so, under the name the stored form gives it.
  template <auto Method, class... Args>
  void AddHandler(const char* Name) {
    Handlers_.Add(Name, Guarded<Method, Args...>(Name));
  }
  // Controls report the values the stored form gives them while it is read; the window
  // applies them once it is whole, so handlers run from then on.
  virtual bool HandlersMayRun() const { return Created_; }
  // Asked before the window closes without a result of its own (its close button, Escape);
  // false keeps it open. A window holding unsaved work asks the user here.
  virtual bool CanClose() { return true; }

  // Makes the window with the stored caption and client size once (at least MinWidth x
  // MinHeight when given); later calls return it.
  TkoForm& MakeForm(int32_t MinWidth = 0, int32_t MinHeight = 0);
  // The same, filled by a control showing Scene (a 2D or a 3D scene).
  TkoForm& MakeForm(ImuWindowScene& Scene, int32_t MinWidth = 1, int32_t MinHeight = 1);
  // The scenes of a window divided into panes: Top across the top at TopHeight, below it
  // Left and Right at their widths and Centre taking the rest.
  struct TPanes {
    TkoScene *Top, *Left, *Centre, *Right;
    int32_t TopHeight, LeftWidth, RightWidth;
  };
  // Makes the window holding the panes at the stored client size once; later calls
  // return it.
  TkoForm& MakeForm(const TPanes& Panes);
  // Places the window at its size in the middle of the primary monitor's work area.
  void CenterForm();
  // Places it so at the stored client size and shows it.
  void ShowCentred();

  TkoHandlerTable Handlers_;
  bool Created_ = false;
  // The window and the control filling it; nullptr until made.
  std::unique_ptr<TkoForm> Form_;
  std::unique_ptr<TkoSceneControl> Control_;

 private:
  void PlaceCentred(int32_t Width, int32_t Height);

  std::u16string Caption_;
  int32_t ClientWidth_ = 0, ClientHeight_ = 0;
  std::vector<std::string> FormErrors_;
  std::vector<std::unique_ptr<TkoSceneControl>> PaneControls_;  // a paned window's, besides Control_
};

}  // namespace ko
