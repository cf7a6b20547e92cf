// SPDX-License-Identifier: MIT
#include "design/design_form.h"

#include "platform/callback_guard.h"
#include "platform/form.h"
#include "vector/core/objects/class_info.h"
#include "vector/host/scene/platform_services.h"

namespace ko::design {

const TkoClassInfo TkoDesignForm::ClassInfo = DefineClass<TkoDesignForm, TkoStoredForm>("TkoDesignForm", {});

// A function-local static, so every designer shares one hook, created on first use.
std::function<int(TkoDesignForm&)>& TkoDesignForm::ModalHook() {
  static std::function<int(TkoDesignForm&)> Hook;
  return Hook;
}

int TkoDesignForm::RunModal(ImuWindowScene& Scene) {
  // While a hook is set, the window is never made and the hook's return value is the modal result.
  if (ModalHook()) return ModalHook()(*this);
  // The form is made and centred on the first call only. Later calls reuse it and ignore the Scene
  // they are given.
  if (!Form_) {
    MakeForm(Scene);
    CenterForm();
  }
  return Form_->ShowModal();
}

int TkoDesignForm::RunModal(const TPanes& Panes) {
  if (ModalHook()) return ModalHook()(*this);
  if (!Form_) {
    MakeForm(Panes);
    CenterForm();
  }
  return Form_->ShowModal();
}

void TkoDesignForm::CloseWith(int Result) {
  if (!Form_) return;
  // A cancelling close asks through CanClose as it hides the window.
  if (Result != mrCancel && !MayDropWork()) return;
  Form_->SetModalResult(Result);
  Form_->Close();
}

bool TkoDesignForm::MayDropWork() {
  // A designer that doesn't own its work, or has nothing unsaved, closes without asking.
  if (!OwnsWork_ || !GetUnsaved()) return true;
  TkoPlatformServices* Services = GetPlatformServices();
  // Without platform services no question can be asked, so the window closes and the unsaved work
  // is dropped.
  if (!Services) return true;
  // mrYes leads to the save and mrNo drops the work. Any other answer keeps the window open.
  switch (Services->MessageBox(u"Save the changes before closing?\n\nIf you don't save, the changes will be lost.",
                               GetCaption(), TkoMessageButtons::mbSaveDiscardCancel)) {
    case mrYes:
      // A failed save is said, and the window stays with the work.
      return GuardCallback([this] { return SaveWork(); }, false);
    case mrNo:
      return true;
    default:
      return false;
  }
}

}  // namespace ko::design
