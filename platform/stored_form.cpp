// SPDX-License-Identifier: MIT
#include "platform/stored_form.h"

#include <gtk/gtk.h>

#include <algorithm>
#include <optional>
#include <string_view>

#include "platform/form.h"
#include "platform/scene_control.h"
#include "vector/core/base/unicode.h"
#include "vector/core/objects/class_info.h"
#include "vector/core/objects/object_stream.h"
#include "vector/host/scene/scene.h"

namespace ko {

// Registers Caption, ClientWidth and ClientHeight as the stored properties; both sizes default to
// 0.
const TkoClassInfo TkoStoredForm::ClassInfo = DefineClass<TkoStoredForm, TkoComponent>(
    "TkoStoredForm", {
                         WideStringProp("Caption", &TkoStoredForm::GetCaption, &TkoStoredForm::SetCaption),
                         IntProp("ClientWidth", &TkoStoredForm::GetClientWidth, &TkoStoredForm::SetClientWidth,
                                 std::optional<int32_t>(0)),
                         IntProp("ClientHeight", &TkoStoredForm::GetClientHeight, &TkoStoredForm::SetClientHeight,
                                 std::optional<int32_t>(0)),
                     });

TkoStoredForm::TkoStoredForm(TkoComponent* Owner) : TkoComponent(Owner) {}

TkoStoredForm::~TkoStoredForm() = default;

// Releases in reverse order of creation: pane controls and the centre control first, then the form
// that holds their widgets.
void TkoStoredForm::BeforeDestruction() {
  PaneControls_.clear();
  Control_.reset();
  Form_.reset();
  TkoComponent::BeforeDestruction();
}

void TkoStoredForm::ReadStoredForm(const unsigned char* Data, std::size_t Size) {
  TkoReadOptions Options;
  // Each read error is collected and true lets reading go on past it.
  Options.OnError = [this](const std::string& Message) {
    FormErrors_.push_back(Message);
    return true;
  };
  ReadBinaryStreamInto(*this, std::string_view(reinterpret_cast<const char*>(Data), Size), std::move(Options));
}

TkoForm& TkoStoredForm::MakeForm(int32_t MinWidth, int32_t MinHeight) {
  // Only the first call of any overload builds the form; later calls return it and ignore their
  // arguments.
  if (Form_) return *Form_;
  Form_ = std::make_unique<TkoForm>();
  Form_->SetCaption(WideToUtf8(Caption_));
  Form_->OnCloseQuery = [this] { return CanClose(); };
  if (MinWidth > 0 || MinHeight > 0) Form_->SetMinimumSize(MinWidth, MinHeight);
  // The stored size is raised to the minimum: ClientWidth 0 with MinWidth 400 gives 400.
  Form_->SetBounds(0, 0, std::max(ClientWidth_, MinWidth), std::max(ClientHeight_, MinHeight));
  return *Form_;
}

TkoForm& TkoStoredForm::MakeForm(ImuWindowScene& Scene, int32_t MinWidth, int32_t MinHeight) {
  if (Form_) return *Form_;
  MakeForm(MinWidth, MinHeight);
  Control_ = std::make_unique<TkoSceneControl>(&Scene);
  Form_->SetControl(Control_.get());
  return *Form_;
}

TkoForm& TkoStoredForm::MakeForm(const TPanes& Panes) {
  if (Form_) return *Form_;
  // Minimum size leaves 200 pixels for the centre: side panes of 150 each give a width of 500.
  MakeForm(Panes.LeftWidth + Panes.RightWidth + 200, Panes.TopHeight + 200);
  Control_ = std::make_unique<TkoSceneControl>(Panes.Centre);
  // A size of -1 leaves that dimension to the box layout.
  const auto Pane = [this](TkoScene* Scene, int32_t Width, int32_t Height) {
    PaneControls_.push_back(std::make_unique<TkoSceneControl>(Scene));
    GtkWidget* Widget = PaneControls_.back()->GetHandle();
    gtk_widget_set_size_request(Widget, Width, Height);
    return Widget;
  };
  // Column stacks the top pane over Row; Row holds left pane, the expanding centre control and
  // right pane.
  GtkWidget* Column = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
  GtkWidget* Row = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 0);
  gtk_box_pack_start(GTK_BOX(Column), Pane(Panes.Top, -1, Panes.TopHeight), FALSE, TRUE, 0);
  gtk_box_pack_start(GTK_BOX(Row), Pane(Panes.Left, Panes.LeftWidth, -1), FALSE, TRUE, 0);
  gtk_box_pack_start(GTK_BOX(Row), Control_->GetHandle(), TRUE, TRUE, 0);
  gtk_box_pack_start(GTK_BOX(Row), Pane(Panes.Right, Panes.RightWidth, -1), FALSE, TRUE, 0);
  gtk_box_pack_start(GTK_BOX(Column), Row, TRUE, TRUE, 0);
  gtk_container_add(GTK_CONTAINER(Form_->GetHandle()), Column);
  return *Form_;
}

// Centres on the work area of the primary monitor, else monitor 0; with no display the form lands
// at 0,0.
void TkoStoredForm::PlaceCentred(int32_t Width, int32_t Height) {
  GdkRectangle Area{0, 0, Width, Height};
  if (GdkDisplay* Display = gdk_display_get_default()) {
    GdkMonitor* Monitor = gdk_display_get_primary_monitor(Display);
    if (!Monitor) Monitor = gdk_display_get_monitor(Display, 0);
    if (Monitor) gdk_monitor_get_workarea(Monitor, &Area);
  }
  // max(0, ...) keeps a form larger than the area at its top-left. Example: area 1920x1040, form
  // 800x600 gives 560, 220.
  Form_->SetBounds(Area.x + std::max(0, (Area.width - Width) / 2), Area.y + std::max(0, (Area.height - Height) / 2),
                   Width, Height);
}

void TkoStoredForm::CenterForm() {
  // Nothing happens before a form exists.
  if (!Form_) return;
  const TkoIntRect B = Form_->GetBounds();
  PlaceCentred(B.Right - B.Left, B.Bottom - B.Top);
}

void TkoStoredForm::ShowCentred() {
  MakeForm();
  PlaceCentred(ClientWidth_, ClientHeight_);
  Form_->Show();
}

}  // namespace ko
