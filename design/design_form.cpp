// SPDX-License-Identifier: MIT
#include "design/design_form.h"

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

namespace ko::design {

const TkoClassInfo TkoDesignForm::ClassInfo = DefineClass<TkoDesignForm, TkoComponent>(
    "TkoDesignForm", {
                         WideStringProp("Caption", &TkoDesignForm::GetCaption, &TkoDesignForm::SetCaption),
                         IntProp("ClientWidth", &TkoDesignForm::GetClientWidth, &TkoDesignForm::SetClientWidth,
                                 std::optional<int32_t>(0)),
                         IntProp("ClientHeight", &TkoDesignForm::GetClientHeight, &TkoDesignForm::SetClientHeight,
                                 std::optional<int32_t>(0)),
                     });

TkoDesignForm::TkoDesignForm(TkoComponent* Owner) : TkoComponent(Owner) {}

TkoDesignForm::~TkoDesignForm() = default;

void TkoDesignForm::BeforeDestruction() {
  PaneControls_.clear();
  Control_.reset();
  Form_.reset();
  TkoComponent::BeforeDestruction();
}

void TkoDesignForm::ReadStoredForm(const unsigned char* Data, std::size_t Size) {
  TkoReadOptions Options;
  Options.OnError = [this](const std::string& Message) {
    FormErrors_.push_back(Message);
    return true;
  };
  ReadBinaryStreamInto(*this, std::string_view(reinterpret_cast<const char*>(Data), Size), std::move(Options));
}

TkoForm& TkoDesignForm::MakeForm(ImuWindowScene& Scene, int32_t MinWidth, int32_t MinHeight) {
  if (Form_) return *Form_;
  Form_ = std::make_unique<TkoForm>();
  Form_->SetCaption(WideToUtf8(Caption_));
  Form_->OnCloseQuery = [this] { return CanClose(); };
  Form_->SetMinimumSize(MinWidth, MinHeight);
  Form_->SetBounds(0, 0, std::max(ClientWidth_, MinWidth), std::max(ClientHeight_, MinHeight));
  Control_ = std::make_unique<TkoSceneControl>(&Scene);
  Form_->SetControl(Control_.get());
  return *Form_;
}

TkoForm& TkoDesignForm::MakeForm(const TPanes& Panes) {
  if (Form_) return *Form_;
  Form_ = std::make_unique<TkoForm>();
  Form_->SetCaption(WideToUtf8(Caption_));
  Form_->OnCloseQuery = [this] { return CanClose(); };
  Form_->SetMinimumSize(Panes.LeftWidth + Panes.RightWidth + 200, Panes.TopHeight + 200);
  Form_->SetBounds(0, 0, ClientWidth_, ClientHeight_);
  Control_ = std::make_unique<TkoSceneControl>(Panes.Centre);
  GtkWidget* Window = Form_->GetHandle();
  const auto Pane = [this](TkoScene* Scene, int32_t Width, int32_t Height) {
    PaneControls_.push_back(std::make_unique<TkoSceneControl>(Scene));
    GtkWidget* Widget = PaneControls_.back()->GetHandle();
    gtk_widget_set_size_request(Widget, Width, Height);
    return Widget;
  };
  GtkWidget* Column = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
  GtkWidget* Row = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 0);
  gtk_box_pack_start(GTK_BOX(Column), Pane(Panes.Top, -1, Panes.TopHeight), FALSE, TRUE, 0);
  gtk_box_pack_start(GTK_BOX(Row), Pane(Panes.Left, Panes.LeftWidth, -1), FALSE, TRUE, 0);
  gtk_box_pack_start(GTK_BOX(Row), Control_->GetHandle(), TRUE, TRUE, 0);
  gtk_box_pack_start(GTK_BOX(Row), Pane(Panes.Right, Panes.RightWidth, -1), FALSE, TRUE, 0);
  gtk_box_pack_start(GTK_BOX(Column), Row, TRUE, TRUE, 0);
  gtk_container_add(GTK_CONTAINER(Window), Column);
  return *Form_;
}

void TkoDesignForm::CenterForm() {
  if (!Form_) return;
  const TkoIntRect B = Form_->GetBounds();
  const int32_t Width = B.Right - B.Left, Height = B.Bottom - B.Top;
  GdkRectangle Area{0, 0, Width, Height};
  if (GdkDisplay* Display = gdk_display_get_default())
    if (GdkMonitor* Monitor = gdk_display_get_primary_monitor(Display) ? gdk_display_get_primary_monitor(Display)
                                                                       : gdk_display_get_monitor(Display, 0))
      gdk_monitor_get_workarea(Monitor, &Area);
  Form_->SetBounds(Area.x + std::max(0, (Area.width - Width) / 2), Area.y + std::max(0, (Area.height - Height) / 2),
                   Width, Height);
}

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
