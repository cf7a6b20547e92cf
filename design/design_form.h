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

 protected:
  using TkoStoredForm::TkoStoredForm;
  ~TkoDesignForm() override = default;

  // Shows the window of Scene (made and centred the first time) modally; returns the modal
  // result when it closes.
  int RunModal(ImuWindowScene& Scene);
  // The same for a window already made, or the panes' window made and centred now.
  int RunModal(const TPanes& Panes);
  // Ends the modal loop with Result (nothing before the window is made).
  void CloseWith(int Result);
};

}  // namespace ko::design
