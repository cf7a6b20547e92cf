// SPDX-License-Identifier: MIT
#include "vector/controls/boxes/window.h"

#include <optional>

#include "vector/controls/boxes/close_button.h"
#include "vector/controls/control_props_p.h"
#include "vector/core/values/bounds.h"
#include "vector/core/values/brush.h"
#include "vector/core/values/font.h"
#include "vector/host/shapes/shape.h"

namespace ko {

// The declared defaults match what the constructor sets: AutoTranslate on, hit test off, 200 x
// 200, and both the close part and the grip shown.
const TkoClassInfo TkoWindow::ClassInfo = DefineClass<TkoWindow, TkoTextControl>(
    "TkoWindow",
    {
        BoolProp("ShowCloseButton", &TkoWindow::GetShowCloseButton, &TkoWindow::SetShowCloseButton,
                 std::optional<bool>(true)),
        BoolProp("ShowSizeGrip", &TkoWindow::GetShowSizeGrip, &TkoWindow::SetShowSizeGrip, std::optional<bool>(true)),
        EventProp("OnCloseClick", &TkoWindow::GetOnCloseClick, &TkoWindow::SetOnCloseClick),
        Redeclared(BoolProp("AutoTranslate", &TkoTextControl::GetAutoTranslate, &TkoTextControl::SetAutoTranslate, true)),
        HitTestDefault(false),
        WidthDefault(200),
        HeightDefault(200),
    });

TkoWindow::TkoWindow(TkoComponent* Owner) : TkoTextControl(Owner) {
  SetAutoTranslate(true);
  // With hit testing off, a click on the empty area is not taken by the panel, so the scene can
  // drag the form from there.
  SetHitTest(false);
  SetTextAlign(TkoTextAlign::muTextAlignNear);
  // The 200 x 200 size matches WidthDefault and HeightDefault in the class table.
  SetSizeNoUpdate(200, 200);
}

void TkoWindow::SetShowCloseButton(bool Value) {
  if (Value == ShowCloseButton_) return;
  ShowCloseButton_ = Value;
  // Assigning the same resource again re-applies the style, and ApplyStyle is what pushes the flag
  // into the "close" part's visibility.
  SetResource(GetResource());
}

void TkoWindow::SetShowSizeGrip(bool Value) {
  if (Value == ShowSizeGrip_) return;
  ShowSizeGrip_ = Value;
  // As with the close button, re-applying the style is the only step that carries the flag to the
  // "sizegrip" part.
  SetResource(GetResource());
}

void TkoWindow::SetOnCloseClick(TkoNotifyEvent Value) {
  OnCloseClick_ = std::move(Value);
  // A styled close part keeps the handler it was given; give it the new one.
  if (AppliedStyle()) SetResource(GetResource());
}

// The base styling runs first, then the "close" and "sizegrip" parts are adjusted if the style has
// them; a style lacking either part is left as it is.
void TkoWindow::ApplyStyle() {
  // The base ApplyStyle may run code that destroys this window; the guard lets the method stop
  // before it touches members of a freed object.
  const TkoAliveGuard Alive(this);
  TkoTextControl::ApplyStyle();
  if (!Alive) return;
  // RunTime is true with no scene as well as with a scene that is not designing; only then are the
  // parts unlocked and made hittable, so in the designer they stay as the style left them.
  const bool RunTime = !(GetScene() && GetScene()->GetDesigning());
  if (TkoObject* Found = FindResource("close"); TkoVisualObject* Close = Found ? Found->AsVisualObject() : nullptr) {
    Close->SetVisible(ShowCloseButton_);
    // The close button's behaviour is replaced only while OnCloseClick is assigned; with no
    // handler the part keeps whatever the style gave it.
    if (auto* Button = dynamic_cast<TkoCloseButton*>(Close); Button && OnCloseClick_) {
      Button->SetCloseForm(false);
      Button->SetOnClick(OnCloseClick_);
    }
    if (RunTime) {
      Close->SetLocked(false);
      Close->SetHitTest(true);
    }
  }
  // A missing part, or a resource that is not a visual object, is skipped without error.
  if (TkoObject* Found = FindResource("sizegrip"); TkoVisualObject* Grip = Found ? Found->AsVisualObject() : nullptr) {
    Grip->SetVisible(ShowSizeGrip_);
    // At run time the scene starts resizing the form from the grip, so it must be hit.
    if (RunTime) {
      Grip->SetLocked(false);
      Grip->SetHitTest(true);
    }
  }
}

// --- TkoHudWindow ---

const TkoClassInfo TkoHudWindow::ClassInfo = DefineClass<TkoHudWindow, TkoWindow>(
    "TkoHudWindow",
    {
        BoolProp("DisableShadowOnOSX", &TkoHudWindow::GetDisableShadowOnOSX, &TkoHudWindow::SetDisableShadowOnOSX,
                 std::optional<bool>(true)),
        ObjectProp("Fill", &TkoHudWindow::GetFill),
        FloatProp("StrokeThickness", &TkoHudWindow::GetStrokeThickness, &TkoHudWindow::SetStrokeThickness,
                  std::optional(1.f)),
        ObjectProp("Stroke", &TkoHudWindow::GetStroke),
        EnumProp("StrokeCap", &TkoHudWindow::GetStrokeCap, &TkoHudWindow::SetStrokeCap,
                 std::optional(TkoStrokeCap::muCapFlat)),
        EnumProp("StrokeDash", &TkoHudWindow::GetStrokeDash, &TkoHudWindow::SetStrokeDash,
                 std::optional(TkoStrokeDash::muDashSolid)),
        EnumProp("StrokeJoin", &TkoHudWindow::GetStrokeJoin, &TkoHudWindow::SetStrokeJoin,
                 std::optional(TkoStrokeJoin::muJoinMiter)),
        EnumProp("ButtonAlign", &TkoHudWindow::GetButtonAlign, &TkoHudWindow::SetButtonAlign,
                 std::optional(TkoCloseAlign::muButtonAlignLeft)),
        BoolProp("ShowCaption", &TkoHudWindow::GetShowCaption, &TkoHudWindow::SetShowCaption,
                 std::optional<bool>(true)),
    });

// Both brushes are owned and start solid with fixed colours; their change handlers re-apply the
// style, so a brush edited in place also updates the parts.
TkoHudWindow::TkoHudWindow(TkoComponent* Owner)
    : TkoWindow(Owner),
      Fill_(new TkoBrush(TkoBrushStyle::muBrushSolid, 0xE02F2F2F)),
      Stroke_(new TkoBrush(TkoBrushStyle::muBrushSolid, 0x5B000000)) {
  GetFont()->SetStyle(TkoFontStyle::muFontBold);
  Fill_->OnChange = TkoNotifyEvent::Bind<&TkoHudWindow::AppearanceChanged>(this);
  Stroke_->OnChange = TkoNotifyEvent::Bind<&TkoHudWindow::AppearanceChanged>(this);
}

TkoHudWindow::~TkoHudWindow() = default;

// Changes made while the window is read from a stream skip the re-styling.
void TkoHudWindow::AppearanceChanged(TkoPersistent*) {
  if (!IsLoading()) ApplyStyle();
}

void TkoHudWindow::SetDisableShadowOnOSX(bool Value) {
  if (Value == DisableShadowOnOSX_) return;
  DisableShadowOnOSX_ = Value;
  SetResource(GetResource());
}

// Value is copied into the owned brush rather than replacing it, so the change binding made in the
// constructor stays in place.
void TkoHudWindow::SetFill(const TkoBrush& Value) { Fill_->Assign(Value); }
void TkoHudWindow::SetStroke(const TkoBrush& Value) { Stroke_->Assign(Value); }
// Each setter goes through Change, which ignores an equal value and otherwise re-applies the style
// unless the window is loading.
void TkoHudWindow::SetStrokeThickness(float Value) { Change(StrokeThickness_, Value); }
void TkoHudWindow::SetStrokeCap(TkoStrokeCap Value) { Change(StrokeCap_, Value); }
void TkoHudWindow::SetStrokeDash(TkoStrokeDash Value) { Change(StrokeDash_, Value); }
void TkoHudWindow::SetStrokeJoin(TkoStrokeJoin Value) { Change(StrokeJoin_, Value); }
void TkoHudWindow::SetButtonAlign(TkoCloseAlign Value) { Change(ButtonAlign_, Value); }
void TkoHudWindow::SetShowCaption(bool Value) { Change(ShowCaption_, Value); }

void TkoHudWindow::ApplyStyle() {
  const TkoAliveGuard Alive(this);
  TkoWindow::ApplyStyle();
  if (!Alive) return;
  // The stroke thickness drives both the stroke part's margins and the caption's size, so all of
  // them follow one value.
  const float St = StrokeThickness_;
  const auto Shown = [this](TkoVisualObject& Part) {
    Part.SetVisible(ShowCaption_);
    Part.SetDesignHide(!ShowCaption_);
  };
  // The base ApplyStyle has already set the close part's visibility from ShowCloseButton; it
  // follows ShowCaption only if it is still visible, so it shows only when both flags are true.
  if (auto* Close = dynamic_cast<TkoCloseButton*>(FindResource("close"))) {
    // Any alignment other than right puts the close part on the left.
    Close->SetAlign(ButtonAlign_ == TkoCloseAlign::muButtonAlignRight ? TkoAlign::maRight : TkoAlign::maLeft);
    if (Close->GetVisible()) Shown(*Close);
  }
  if (auto* Back = dynamic_cast<TkoShape*>(FindResource("back"))) Back->SetFill(*Fill_);
  if (auto* Stroke = dynamic_cast<TkoShape*>(FindResource("stroke"))) {
    Stroke->SetStroke(*Stroke_);
    Stroke->SetStrokeThickness(St);
    Stroke->SetStrokeCap(StrokeCap_);
    Stroke->SetStrokeDash(StrokeDash_);
    Stroke->SetStrokeJoin(StrokeJoin_);
    // The stroke part is inset by its own thickness on every side; with a thickness of 2 the
    // margins are 2, 2, 2, 2.
    Stroke->GetMargins()->SetRect(TkoRect{St, St, St, St});
  }
  if (TkoObject* Found = FindResource("caption"); TkoVisualObject* Caption = Found ? Found->AsVisualObject() : nullptr) {
    // The caption grows with the stroke: a thickness of 1 gives a height of 21 and padding of 1 on
    // the left, top and right, with none at the bottom.
    Caption->SetHeight(20 + St);
    Caption->GetPadding()->SetRect(TkoRect{St, St, St, 0});
    Shown(*Caption);
  }
  if (TkoObject* Found = FindResource("text"); TkoVisualObject* Text = Found ? Found->AsVisualObject() : nullptr)
    Shown(*Text);
}

// Registers the layer window with no properties beyond those of the HUD window.
const TkoClassInfo TkoLayerWindow::ClassInfo = DefineClass<TkoLayerWindow, TkoHudWindow>("TkoLayerWindow", {});

}  // namespace ko
