// SPDX-License-Identifier: MIT
// The main window shown on the test's own X display with both libraries started, the
// desktop services faked (dialogs answer what a test sets), pictures written into a fresh
// folder, and the window's parts found by name.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "app/main_form.h"
#include "tests/platform/window/window_test_support.h"
#include "tests/support/fake_platform_services.h"
#include "tests/support/temp_folder.h"
#include "vector/core/base/errors.h"

namespace ko::app_test {

// The faked desktop services; the open dialog throws while OpenDialogError is set.
class TAppServices : public TkoFakePlatformServices {
 public:
  bool OpenDialogError = false;
  bool OpenDialog(const TkoFileDialogOptions& Options, std::vector<std::string>& Files) override {
    if (OpenDialogError) throw EFileError("the dialog failed");
    return TkoFakePlatformServices::OpenDialog(Options, Files);
  }
};

class MainWindowTest : public TkoTempFolder {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A picture of Width x Height written as Name in the test folder: a red left half, a
  // blue right half and a green top row, so its parts can be told apart.
  std::string WritePicture(const std::string& Name, int Width, int Height);
  // The component of the main window named Name, as T; fails the test when missing.
  template <class T>
  T* Part(const char* Name) {
    auto* Found = dynamic_cast<T*>(Main->FindComponent(Name));
    EXPECT_NE(Found, nullptr) << Name;
    return Found;
  }
  // Screen coordinates of a client point of the main window.
  int ScreenX(float X) const;
  int ScreenY(float Y) const;
  // Handles events until the window has drawn a frame after this call.
  bool WaitForFrame();

  TAppServices Services;
  TkoOwned<app::TfrmMain> Main;
};

}  // namespace ko::app_test
