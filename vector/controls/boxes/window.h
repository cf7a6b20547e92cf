// SPDX-License-Identifier: MIT
// TkoWindow: a window-like panel inside a scene. Its style's "close" part closes the form
// (or runs OnCloseClick instead) and its "sizegrip" part lets the scene resize the form;
// the empty area takes no clicks, so the scene drags the form from there.
#pragma once

#include <array>
#include <span>
#include <string_view>

#include "vector/controls/text/text_control.h"
#include "vector/core/values/canvas.h"

namespace ko {

class TkoWindow : public TkoTextControl {
 public:
  static const TkoClassInfo ClassInfo;
  const TkoClassInfo& GetClassInfo() const override { return ClassInfo; }

  explicit TkoWindow(TkoComponent* Owner);

  bool GetShowCloseButton() const { return ShowCloseButton_; }
  void SetShowCloseButton(bool Value);
  bool GetShowSizeGrip() const { return ShowSizeGrip_; }
  void SetShowSizeGrip(bool Value);
  // When assigned, the close part runs this instead of closing the form.
  const TkoNotifyEvent& GetOnCloseClick() const { return OnCloseClick_; }
  void SetOnCloseClick(TkoNotifyEvent Value);

  void ApplyStyle() override;

 private:
  bool ShowCloseButton_ = true;
  bool ShowSizeGrip_ = true;
  TkoNotifyEvent OnCloseClick_;
};

// Which end of the caption the close part sits at.
enum class TkoCloseAlign : uint8_t { muButtonAlignLeft, muButtonAlignRight };
inline constexpr std::array<std::string_view, 2> TkoCloseAlignNames = {"muButtonAlignLeft", "muButtonAlignRight"};
constexpr std::span<const std::string_view> EnumNames(TkoCloseAlign) { return TkoCloseAlignNames; }

// A window with its own translucent background, stroke and caption bar, pushed into the
// style's "back", "stroke", "caption", "text" and "close" parts.
class TkoHudWindow : public TkoWindow {
 public:
  static const TkoClassInfo ClassInfo;
  const TkoClassInfo& GetClassInfo() const override { return ClassInfo; }

  explicit TkoHudWindow(TkoComponent* Owner);
  ~TkoHudWindow() override;

  // Kept and streamed for stored forms; nothing here casts a shadow of its own.
  bool GetDisableShadowOnOSX() const { return DisableShadowOnOSX_; }
  void SetDisableShadowOnOSX(bool Value);
  TkoBrush* GetFill() const { return Fill_.get(); }
  void SetFill(const TkoBrush& Value);
  TkoBrush* GetStroke() const { return Stroke_.get(); }
  void SetStroke(const TkoBrush& Value);
  float GetStrokeThickness() const { return StrokeThickness_; }
  void SetStrokeThickness(float Value);
  TkoStrokeCap GetStrokeCap() const { return StrokeCap_; }
  void SetStrokeCap(TkoStrokeCap Value);
  TkoStrokeDash GetStrokeDash() const { return StrokeDash_; }
  void SetStrokeDash(TkoStrokeDash Value);
  TkoStrokeJoin GetStrokeJoin() const { return StrokeJoin_; }
  void SetStrokeJoin(TkoStrokeJoin Value);
  TkoCloseAlign GetButtonAlign() const { return ButtonAlign_; }
  void SetButtonAlign(TkoCloseAlign Value);
  bool GetShowCaption() const { return ShowCaption_; }
  void SetShowCaption(bool Value);

  void ApplyStyle() override;

 private:
  void AppearanceChanged(TkoPersistent* = nullptr);
  template <class T>
  void Change(T& Field, T Value) {
    if (Field == Value) return;
    Field = Value;
    AppearanceChanged();
  }

  bool DisableShadowOnOSX_ = true;
  TkoOwned<TkoBrush> Fill_;
  float StrokeThickness_ = 1;
  TkoOwned<TkoBrush> Stroke_;
  TkoStrokeCap StrokeCap_ = TkoStrokeCap::muCapFlat;
  TkoStrokeDash StrokeDash_ = TkoStrokeDash::muDashSolid;
  TkoStrokeJoin StrokeJoin_ = TkoStrokeJoin::muJoinMiter;
  TkoCloseAlign ButtonAlign_ = TkoCloseAlign::muButtonAlignLeft;
  bool ShowCaption_ = true;
};

class TkoLayerWindow : public TkoHudWindow {
 public:
  static const TkoClassInfo ClassInfo;
  const TkoClassInfo& GetClassInfo() const override { return ClassInfo; }
  using TkoHudWindow::TkoHudWindow;
};

}  // namespace ko
