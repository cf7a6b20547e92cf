// SPDX-License-Identifier: MIT
// TkoPathDataDesigner: the modal window in which the text form of a path ("M 0,0 L 10,10
// Z", as SVG or XAML write it) is typed or pasted and drawn beside it as it changes.
// Callers put a path's data in with SetPathText, show the window modally and, on OK, take
// GetPathText back. Text that yields no path at all is said to be unreadable under the
// preview. Its component tree is the stored form resources/forms/path_data_design.txt,
// compiled and embedded; its window is made when first shown.
#pragma once

#include <string>

#include "design/design_form.h"

namespace ko {
class TkoLabel;
class TkoMemo;
class TkoPath;
class TkoScene;
class TkoVisualObject;
}  // namespace ko

namespace ko::design {

class TkoPathDataDesigner : public TkoDesignForm {
 public:
  static const TkoClassInfo ClassInfo;
  const TkoClassInfo& GetClassInfo() const override { return ClassInfo; }

  // Reads the stored form. Throws what stopped the read.
  explicit TkoPathDataDesigner(TkoComponent* Owner);

  // Centred on the screen, the memo focused; returns the modal result when it closes.
  int ShowModal();

  // The memo's lines joined with line breaks, and set from a text.
  std::string GetPathText() const;
  void SetPathText(const std::string& Value);
  // Whether the text yields no path although it is not blank.
  bool GetUnreadable() const;

  // --- handlers (public so tests may drive them) ---
  void PathDataChange(TkoPersistent* Sender);
  void Button1Click(TkoPersistent* Sender);
  void Button2Click(TkoPersistent* Sender);
  void Button3Click(TkoPersistent* Sender);

  // The form's controls, found once after reading it.
  TkoScene* muScene1 = nullptr;
  TkoMemo* PathData = nullptr;
  TkoVisualObject* previewLayout = nullptr;
  TkoPath* previewPath = nullptr;
  TkoLabel* labelError = nullptr;

 protected:
  ~TkoPathDataDesigner() override;

 private:
  void AddHandlers();
};

}  // namespace ko::design
