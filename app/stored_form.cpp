// SPDX-License-Identifier: MIT
#include "app/stored_form.h"

#include <gtk/gtk.h>

#include <algorithm>
#include <string_view>

#include "platform/form.h"
#include "vector/core/base/unicode.h"
#include "vector/core/objects/class_info.h"
#include "vector/core/objects/object_stream.h"

namespace ko::app {

// Registers the class for the component stream, so that Caption, ClientWidth and ClientHeight are
// read and written through these accessors; the two sizes are given 0 as their optional value.
const TkoClassInfo TStoredWindow::ClassInfo = DefineClass<TStoredWindow, TkoComponent>(
    "TStoredWindow", {
                         WideStringProp("Caption", &TStoredWindow::GetCaption, &TStoredWindow::SetCaption),
                         IntProp("ClientWidth", &TStoredWindow::GetClientWidth, &TStoredWindow::SetClientWidth,
                                 std::optional<int32_t>(0)),
                         IntProp("ClientHeight", &TStoredWindow::GetClientHeight, &TStoredWindow::SetClientHeight,
                                 std::optional<int32_t>(0)),
                     });

std::unique_ptr<TkoForm> TStoredWindow::MakeForm() const {
  auto Form = std::make_unique<TkoForm>();
  Form->SetCaption(WideToUtf8(Caption_));
  // The stored client size, placed at the origin; CenterOnScreen moves it.
  Form->SetBounds(0, 0, ClientWidth_, ClientHeight_);
  return Form;
}

void ReadStoredForm(TkoComponent& Window, const unsigned char* Data, std::size_t Size,
                    std::vector<std::string>& Errors) {
  TkoReadOptions Options;
  // Keeps each message and returns true, so the read goes on past what it cannot take.
  Options.OnError = [&Errors](const std::string& Message) {
    Errors.push_back(Message);
    return true;
  };
  ReadBinaryStreamInto(Window, std::string_view(reinterpret_cast<const char*>(Data), Size), std::move(Options));
}

void CenterOnScreen(TkoForm& Form, int32_t Width, int32_t Height) {
  // Starts as the form's own size, so with no display or monitor the centring sums below come to 0
  // and the form stays at 0,0.
  GdkRectangle Area{0, 0, Width, Height};
  if (GdkDisplay* Display = gdk_display_get_default())
    if (GdkMonitor* Monitor = gdk_display_get_primary_monitor(Display) ? gdk_display_get_primary_monitor(Display)
                                                                       : gdk_display_get_monitor(Display, 0))
      gdk_monitor_get_workarea(Monitor, &Area);
  // std::max keeps a form larger than the work area at its left or top edge: in an area 1920 wide,
  // a form 2000 wide gives (1920 - 2000) / 2 = -40, which becomes 0, so x = Area.x.
  Form.SetBounds(Area.x + std::max(0, (Area.width - Width) / 2), Area.y + std::max(0, (Area.height - Height) / 2),
                 Width, Height);
}

void ShowCentred(TkoForm& Form, int32_t Width, int32_t Height) {
  CenterOnScreen(Form, Width, Height);
  Form.Show();
}

}  // namespace ko::app
