// SPDX-License-Identifier: MIT
// What the main window's sources share and nothing else sees: how a handler is bound,
// and how a control of the stored form is found.
#pragma once

#include <string>
#include <utility>

#include "app/main_form.h"
#include "platform/callback_guard.h"
#include "vector/core/base/errors.h"

namespace ko::app {

// A window binds each handler so that an exception it throws is reported (shown in a
// message box) where it arose, and the control that called it goes on in a sound state.
// Controls report the values the stored form gives them while it is read; the window
// applies them once it is whole (FormCreate), so handlers run from then on.
template <auto Method, class... Args, class TForm>
TkoEvent<Args...> Guarded(TForm* Form, std::string Name) {
  return TkoEvent<Args...>(
      [Form](Args... A) {
        if (Form->GetCreated()) GuardCallback([&] { (Form->*Method)(std::forward<Args>(A)...); });
      },
      &detail::MethodCodeTag<Method>, std::move(Name));
}

template <class T>
T* TfrmMain::Find(const char* Name) const {
  auto* Found = dynamic_cast<T*>(FindComponent(Name));
  if (!Found) throw EComponentError(std::string("The stored main form lacks ") + Name);
  return Found;
}

}  // namespace ko::app
