// SPDX-License-Identifier: MIT
// GuardCallback: every entry from GTK or GLib into the program's code runs through it. An
// exception must not unwind through GTK's C frames, which ends the process; it goes to
// ReportUnhandledException (the application shows it), and the program goes on.
#pragma once

#include <exception>
#include <type_traits>
#include <utility>

namespace ko {

// Reports the exception being handled: to the handler installed by
// SetUnhandledExceptionHandler, else on standard error and in a message box the
// application shows once the loop is idle. Call it only inside a catch block.
void ReportUnhandledException() noexcept;

// Body's result, or Fallback when Body throws.
template <class F, class R = std::invoke_result_t<F&>>
R GuardCallback(F&& Body, R Fallback = R()) noexcept
  requires(!std::is_void_v<R>)
{
  try {
    return Body();
  } catch (...) {
    ReportUnhandledException();
    return Fallback;
  }
}

template <class F>
void GuardCallback(F&& Body) noexcept
  requires std::is_void_v<std::invoke_result_t<F&>>
{
  try {
    Body();
  } catch (...) {
    ReportUnhandledException();
  }
}

}  // namespace ko
