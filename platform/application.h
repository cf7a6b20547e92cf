// SPDX-License-Identifier: MIT
// TkoApplication: the program's GTK application on X11, its main loop and the nested
// loops of modal windows. One exists per process; it installs its GLib event loop as the
// library's loop while it lives.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "platform/glib_event_loop.h"
#include "vector/core/base/errors.h"

namespace ko {

class TkoPlatformServices;

// Receives the message of each exception that reached the event loop (tests install one;
// nullptr restores the default: standard error and a message box). Returns the previous.
using TkoUnhandledExceptionHandler = std::function<void(const std::string& Message)>;
TkoUnhandledExceptionHandler SetUnhandledExceptionHandler(TkoUnhandledExceptionHandler Handler);

// The platform cannot give what was asked (no display, no window system service).
class EPlatformError : public EKoError {
 public:
  using EKoError::EKoError;
};

class TkoApplication {
 public:
  // Starts GTK on X11. Throws EPlatformError when no display can be opened.
  TkoApplication();
  ~TkoApplication();
  TkoApplication(const TkoApplication&) = delete;
  TkoApplication& operator=(const TkoApplication&) = delete;

  // The living application; nullptr when none exists.
  static TkoApplication* Instance();
  // Whether GTK could start on an X11 display (tests skip the window tests without one).
  static bool DisplayAvailable();

  const std::string& GetTitle() const { return Title_; }
  void SetTitle(const std::string& Value);

  // Runs the main loop until Terminate.
  void Run();
  void Terminate();
  bool GetTerminated() const { return Terminated_; }
  // Handles every pending event without waiting.
  void ProcessMessages();
  // Handles the next event, waiting for one.
  void HandleMessage();
  // A nested loop: handles events until Done answers true or the application terminates.
  // Done is asked after every event, so it may check that its window still lives.
  void RunNestedLoop(const std::function<bool()>& Done);
  // Handles events until Done answers true or about TimeoutMs have passed; returns Done().
  bool RunUntil(const std::function<bool()>& Done, int32_t TimeoutMs);

  // Called whenever the loop has nothing else to do, until it answers false or is removed
  // (the event loop's idle handlers).
  uint32_t AddIdleHandler(std::function<bool()> Handler);
  void RemoveIdleHandler(uint32_t Id);

  TkoGlibEventLoop& GetEventLoop() { return Loop_; }

  // Shows Message in a message box once the loop is idle, titled with the application's
  // title; while one shows or waits, further messages go to standard error only.
  void ShowException(const std::string& Message);

 private:
  TkoGlibEventLoop Loop_;
  std::unique_ptr<TkoPlatformServices> Services_;
  std::string Title_;
  bool Terminated_ = false;
  int NestedLoops_ = 0;
  bool ShowingException_ = false;
};

}  // namespace ko
