// SPDX-License-Identifier: MIT
// The stored form every window of the program and of the designers stands on: read from a
// component stream with what it cannot take kept, handlers that run guarded and only once
// the window is whole, and the window made at the stored size, centred on the monitor's
// work area, whole panes shown each by a control of its own.
#include <gtk/gtk.h>

#include <any>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/stored_form.h"
#include "tests/platform/window/window_test_support.h"
#include "vector/core/base/errors.h"
#include "vector/core/objects/class_info.h"
#include "vector/core/streams/stream_text.h"
#include "vector/host/scene/scene.h"

namespace ko::window_test {
namespace {

class TProbeForm : public TkoStoredForm {
 public:
  static const TkoClassInfo ClassInfo;
  const TkoClassInfo& GetClassInfo() const override { return ClassInfo; }

  explicit TProbeForm(const std::string& Text) : TkoStoredForm(nullptr) {
    AddHandler<&TProbeForm::Click, TkoPersistent*>("Click");
    const std::string Binary = ObjectTextToBinary(Text);
    ReadStoredForm(reinterpret_cast<const unsigned char*>(Binary.data()), Binary.size());
  }

  void SetCreated() { Created_ = true; }
  void FireClick() const {
    const std::any* Handler = GetHandlerTable()->Find("Click");
    ASSERT_NE(Handler, nullptr);
    std::any_cast<const TkoEvent<TkoPersistent*>&> (*Handler)(nullptr);
  }
  using TkoStoredForm::CenterForm;
  using TkoStoredForm::MakeForm;
  using TkoStoredForm::ShowCentred;
  using TkoStoredForm::TPanes;
  TkoForm* Form() const { return Form_.get(); }

  int Clicks = 0;
  bool Throws = false;

 private:
  void Click(TkoPersistent*) {
    ++Clicks;
    if (Throws) throw std::runtime_error("the click failed");
  }
};

const TkoClassInfo TProbeForm::ClassInfo = DefineClass<TProbeForm, TkoStoredForm>("TProbeForm", {});

const char* const ProbeText =
    "object Probe: TProbeForm\n"
    "  Caption = 'Probe'\n"
    "  ClientWidth = 320\n"
    "  ClientHeight = 200\n"
    "  Unheard = 5\n"
    "end\n";

TEST(StoredFormTest, TakesTheStoredCaptionAndSizeAndKeepsWhatTheReadSkipped) {
  TkoOwned<TProbeForm> Probe(new TProbeForm(ProbeText));
  EXPECT_EQ(Probe->GetName(), "Probe");
  EXPECT_EQ(Probe->GetCaption(), u"Probe");
  EXPECT_EQ(Probe->GetClientWidth(), 320);
  EXPECT_EQ(Probe->GetClientHeight(), 200);
  ASSERT_EQ(Probe->GetFormErrors().size(), 1u);
  EXPECT_NE(Probe->GetFormErrors()[0].find("Unheard"), std::string::npos) << Probe->GetFormErrors()[0];
  // A control the form lacks is named in the error.
  try {
    Probe->Find<TkoComponent>("btnMissing");
    ADD_FAILURE() << "found a control the form lacks";
  } catch (const EComponentError& E) {
    EXPECT_NE(std::string(E.what()).find("btnMissing"), std::string::npos) << E.what();
  }
}

TEST(StoredFormTest, HandlersRunOnlyOnceTheWindowIsWholeAndAnExceptionIsReported) {
  TkoOwned<TProbeForm> Probe(new TProbeForm(ProbeText));
  // While the form is read and built, the values its controls report run nothing.
  Probe->FireClick();
  EXPECT_EQ(Probe->Clicks, 0);
  EXPECT_FALSE(Probe->GetCreated());
  Probe->SetCreated();
  Probe->FireClick();
  EXPECT_EQ(Probe->Clicks, 1);
  // An exception stops at the handler: it is reported and the caller goes on.
  std::vector<std::string> Reported;
  const auto Before = SetUnhandledExceptionHandler([&](const std::string& Message) { Reported.push_back(Message); });
  Probe->Throws = true;
  Probe->FireClick();
  SetUnhandledExceptionHandler(Before);
  EXPECT_EQ(Probe->Clicks, 2);
  ASSERT_EQ(Reported.size(), 1u);
  EXPECT_NE(Reported[0].find("the click failed"), std::string::npos) << Reported[0];
}

class StoredFormWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!Application()) GTEST_SKIP() << "no X display";
  }
  // The primary monitor's work area, where windows are centred.
  static GdkRectangle WorkArea() {
    GdkDisplay* Display = gdk_display_get_default();
    GdkMonitor* Monitor = gdk_display_get_primary_monitor(Display);
    if (!Monitor) Monitor = gdk_display_get_monitor(Display, 0);
    GdkRectangle Area{};
    gdk_monitor_get_workarea(Monitor, &Area);
    return Area;
  }
};

TEST_F(StoredFormWindowTest, ShowsAtTheStoredSizeInTheMiddleOfTheWorkArea) {
  TkoOwned<TProbeForm> Probe(new TProbeForm(ProbeText));
  TkoOwned<TkoScene> Scene(new TkoScene(nullptr));
  TkoForm& Form = Probe->MakeForm(*Scene);
  EXPECT_EQ(&Probe->MakeForm(*Scene), &Form);  // made once
  Probe->ShowCentred();
  const GdkRectangle Area = WorkArea();
  const TkoIntRect Expected{Area.x + (Area.width - 320) / 2, Area.y + (Area.height - 200) / 2,
                            Area.x + (Area.width - 320) / 2 + 320, Area.y + (Area.height - 200) / 2 + 200};
  const auto Centred = [&] {
    int X = 0, Y = 0, W = 0, H = 0;
    gtk_window_get_position(GTK_WINDOW(Form.GetHandle()), &X, &Y);
    gtk_window_get_size(GTK_WINDOW(Form.GetHandle()), &W, &H);
    return Form.GetVisible() && TkoIntRect{X, Y, X + W, Y + H} == Expected;
  };
  EXPECT_TRUE(PumpUntil(Centred));
  EXPECT_EQ(Form.GetBounds(), Expected);
  EXPECT_TRUE(PumpUntil([&] { return Scene->GetWidth() == 320 && Scene->GetHeight() == 200; }))
      << Scene->GetWidth() << " x " << Scene->GetHeight();
}

TEST_F(StoredFormWindowTest, APanedWindowShowsEachPaneAtItsSizeAndCentresAtItsOwnSize) {
  TkoOwned<TProbeForm> Probe(new TProbeForm(ProbeText));
  std::vector<TkoOwned<TkoScene>> Scenes;
  for (int I = 0; I < 4; ++I) Scenes.emplace_back(new TkoScene(nullptr));
  const TProbeForm::TPanes Panes{Scenes[0].get(), Scenes[1].get(), Scenes[2].get(), Scenes[3].get(), 40, 60, 80};
  TkoForm& Form = Probe->MakeForm(Panes);
  // Never smaller than the side panes and 200 pixels between them: wider than stored.
  EXPECT_EQ(Form.GetMinWidth(), 60 + 80 + 200);
  EXPECT_EQ(Form.GetMinHeight(), 40 + 200);
  Probe->CenterForm();
  const TkoIntRect B = Form.GetBounds();
  EXPECT_EQ(B.Right - B.Left, 340);
  EXPECT_EQ(B.Bottom - B.Top, 240);
  const GdkRectangle Area = WorkArea();
  EXPECT_EQ(B.Left, Area.x + (Area.width - 340) / 2);
  EXPECT_EQ(B.Top, Area.y + (Area.height - 240) / 2);
  Form.Show();
  const auto Laid = [&] {
    return Scenes[0]->GetWidth() == 340 && Scenes[0]->GetHeight() == 40 && Scenes[1]->GetWidth() == 60 &&
           Scenes[3]->GetWidth() == 80 && Scenes[2]->GetWidth() == 340 - 60 - 80 && Scenes[2]->GetHeight() == 200;
  };
  EXPECT_TRUE(PumpUntil(Laid)) << Scenes[0]->GetWidth() << " x " << Scenes[0]->GetHeight() << ", "
                               << Scenes[1]->GetWidth() << ", " << Scenes[2]->GetWidth() << " x "
                               << Scenes[2]->GetHeight() << ", " << Scenes[3]->GetWidth();
}

}  // namespace
}  // namespace ko::window_test
