// SPDX-License-Identifier: MIT
// TkoDesignForm: what the designers' windows share beyond the stored form (TkoStoredForm):
// the window made only when first shown, so a designer also works without a display, and
// shown modally, or answered by ModalHook where no display is.
#pragma once

#include <functional>

#include "platform/stored_form.h"

namespace ko::design {

// Holds a designer's handlers off while the designer sets its own controls: counts Count
// up for its lifetime.
class TkoHoldHandlers {
 public:
  explicit TkoHoldHandlers(int& Count) : Count_(Count) { ++Count_; }
  ~TkoHoldHandlers() { --Count_; }
  TkoHoldHandlers(const TkoHoldHandlers&) = delete;
  TkoHoldHandlers& operator=(const TkoHoldHandlers&) = delete;

 private:
  int& Count_;
};

class TkoDesignForm : public TkoStoredForm {
 public:
  static const TkoClassInfo ClassInfo;
  const TkoClassInfo& GetClassInfo() const override { return ClassInfo; }

  // The window; nullptr until first shown.
  TkoForm* GetForm() const { return Form_.get(); }
  TkoSceneControl* GetControl() const { return Control_.get(); }

  // Stands in for showing a designer modally, for code that opens designers and is tested
  // without a display: given the designer, it returns the modal result. Empty: shown.
  static std::function<int(TkoDesignForm&)>& ModalHook();

  // Whether the designer's work is its own, begun new or read from a file and kept only by
  // the designer's own save command (as the zentaro-design program opens it), rather than a
  // caller's component. Then whatever closes the window (its close button, Escape, a button
  // of the designer's that closes it) first asks about work not saved.
  bool GetOwnsWork() const { return OwnsWork_; }
  void SetOwnsWork(bool Value) { OwnsWork_ = Value; }
  // Whether the designer holds work not saved since it was read, begun or last saved.
  virtual bool GetUnsaved() { return false; }

 protected:
  using TkoStoredForm::TkoStoredForm;
  ~TkoDesignForm() override = default;

  // Shows the window of Scene (made and centred the first time) modally; returns the modal
  // result when it closes.
  int RunModal(ImuWindowScene& Scene);
  // The same for a window already made, or the panes' window made and centred now.
  int RunModal(const TPanes& Panes);
  // Ends the modal loop with Result (nothing before the window is made); a designer owning
  // its work asks first and may stay open.
  void CloseWith(int Result);
  // Saves the work through the designer's own save command; false when the user cancelled
  // it or it failed (having said why).
  virtual bool SaveWork() { return false; }
  // Over unsaved work of its own, asks whether to save it first, close without it or keep
  // the window; true when the window may close.
  bool MayDropWork();
  bool CanClose() override { return MayDropWork(); }

 private:
  bool OwnsWork_ = false;
};

}  // namespace ko::design
