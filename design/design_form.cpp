// SPDX-License-Identifier: MIT
#include "design/design_form.h"

#include "platform/form.h"
#include "vector/core/objects/class_info.h"

namespace ko::design {

const TkoClassInfo TkoDesignForm::ClassInfo = DefineClass<TkoDesignForm, TkoStoredForm>("TkoDesignForm", {});

std::function<int(TkoDesignForm&)>& TkoDesignForm::ModalHook() {
  static std::function<int(TkoDesignForm&)> Hook;
  return Hook;
}

int TkoDesignForm::RunModal(ImuWindowScene& Scene) {
  if (ModalHook()) return ModalHook()(*this);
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
  Form_->SetModalResult(Result);
  Form_->Close();
}

}  // namespace ko::design
