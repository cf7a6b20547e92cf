// SPDX-License-Identifier: MIT
#include "app/stored_form.h"

#include <gtk/gtk.h>

#include <algorithm>
#include <string_view>

#include "platform/form.h"
#include "vector/core/objects/object_stream.h"

namespace ko::app {

void ReadStoredForm(TkoComponent& Window, const unsigned char* Data, std::size_t Size,
                    std::vector<std::string>& Errors) {
  TkoReadOptions Options;
  Options.OnError = [&Errors](const std::string& Message) {
    Errors.push_back(Message);
    return true;
  };
  ReadBinaryStreamInto(Window, std::string_view(reinterpret_cast<const char*>(Data), Size), std::move(Options));
}

void CenterOnScreen(TkoForm& Form, int32_t Width, int32_t Height) {
  GdkRectangle Area{0, 0, Width, Height};
  if (GdkDisplay* Display = gdk_display_get_default())
    if (GdkMonitor* Monitor = gdk_display_get_primary_monitor(Display) ? gdk_display_get_primary_monitor(Display)
                                                                       : gdk_display_get_monitor(Display, 0))
      gdk_monitor_get_workarea(Monitor, &Area);
  Form.SetBounds(Area.x + std::max(0, (Area.width - Width) / 2), Area.y + std::max(0, (Area.height - Height) / 2),
                 Width, Height);
}

void ShowCentred(TkoForm& Form, int32_t Width, int32_t Height) {
  CenterOnScreen(Form, Width, Height);
  Form.Show();
}

}  // namespace ko::app
