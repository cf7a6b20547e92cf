// SPDX-License-Identifier: MIT
// TkoDBNavigator: a row of ten corner buttons (TkoNavButton, each with a built-in vector
// glyph) that move through and edit the records of the data set behind its data source.
// It owns its buttons (rebuilt, never streamed) and its data link (TkoNavDataLink), which
// enables the buttons from the data set's state. Prior and Next repeat while held.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "vector/controls/buttons/corner_button.h"
#include "vector/controls/data/data_set.h"
#include "vector/controls/layouts/layout.h"
#include "vector/core/objects/events.h"

namespace ko {

class TkoPath;
class TkoTimer;
class TkoDBNavigator;

enum class TkoNavigateBtn : uint8_t {
  nbFirst,
  nbPrior,
  nbNext,
  nbLast,
  nbInsert,
  nbDelete,
  nbEdit,
  nbPost,
  nbCancel,
  nbRefresh
};
inline constexpr std::array<std::string_view, 10> TkoNavigateBtnNames = {
    "nbFirst", "nbPrior", "nbNext", "nbLast", "nbInsert", "nbDelete", "nbEdit", "nbPost", "nbCancel", "nbRefresh"};
constexpr std::span<const std::string_view> EnumNames(TkoNavigateBtn) { return TkoNavigateBtnNames; }
using TkoNavButtonSet = TkoSet<TkoNavigateBtn>;
inline constexpr TkoNavButtonSet AllNavButtons{
    TkoNavigateBtn::nbFirst,  TkoNavigateBtn::nbPrior,  TkoNavigateBtn::nbNext, TkoNavigateBtn::nbLast,
    TkoNavigateBtn::nbInsert, TkoNavigateBtn::nbDelete, TkoNavigateBtn::nbEdit, TkoNavigateBtn::nbPost,
    TkoNavigateBtn::nbCancel, TkoNavigateBtn::nbRefresh};
using EmuNavClick = TkoEvent<TkoPersistent*, TkoNavigateBtn>;

// The path text of a button's glyph.
std::string_view NavGlyph(TkoNavigateBtn Button);

// One button of the navigator: its glyph (a child path) takes the fill of the style's
// "text" part. With AutoRepeat, holding it clicks again after 400 ms, then every 100 ms.
class TkoNavButton : public TkoCornerButton {
 public:
  static const TkoClassInfo ClassInfo;
  const TkoClassInfo& GetClassInfo() const override { return ClassInfo; }

  explicit TkoNavButton(TkoComponent* Owner);

  TkoNavigateBtn GetIndex() const { return Index_; }
  void SetIndex(TkoNavigateBtn Value) { Index_ = Value; }
  bool GetAutoRepeat() const { return AutoRepeat_; }
  void SetAutoRepeat(bool Value) { AutoRepeat_ = Value; }
  TkoPath* GetGlyph() const { return Glyph_; }
  void SetGlyph(TkoPath* Value) { Glyph_ = Value; }
  // nullptr before the first press.
  TkoTimer* GetRepeatTimer() const { return RepeatTimer_; }

  void MouseDown(TkoMouseButton Button, TkoShiftState Shift, float X, float Y) override;
  void MouseUp(TkoMouseButton Button, TkoShiftState Shift, float X, float Y) override;
  void ApplyStyle() override;

 private:
  void RepeatTimerTick(TkoPersistent*);

  TkoNavigateBtn Index_ = TkoNavigateBtn::nbFirst;
  bool AutoRepeat_ = false;
  TkoTimer* RepeatTimer_ = nullptr;  // owned as a component
  TkoPath* Glyph_ = nullptr;         // owned as a child
};

class TkoNavDataLink : public TDatalink {
 public:
  explicit TkoNavDataLink(TkoDBNavigator* Navigator) : Navigator_(Navigator) {}
  ~TkoNavDataLink() override { Navigator_ = nullptr; }

  void ActiveChanged() override;
  void DataSetChanged() override;
  void EditingChanged() override;

 private:
  TkoDBNavigator* Navigator_;
};

class TkoDBNavigator : public TkoLayout {
 public:
  static const TkoClassInfo ClassInfo;
  const TkoClassInfo& GetClassInfo() const override { return ClassInfo; }

  explicit TkoDBNavigator(TkoComponent* Owner);
  ~TkoDBNavigator() override;

  TDatasource* GetDataSource() const { return DataLink_.GetDataSource(); }
  void SetDataSource(TDatasource* Value);
  TkoNavButtonSet GetVisibleButtons() const { return VisibleButtons_; }
  void SetVisibleButtons(TkoNavButtonSet Value);
  TkoCornerType GetCornerType() const { return CornerType_; }
  void SetCornerType(TkoCornerType Value);
  TkoCorners GetCorners() const { return Corners_; }
  void SetCorners(TkoCorners Value);
  float GetXRadius() const { return XRadius_; }
  void SetXRadius(float Value);
  float GetYRadius() const { return YRadius_; }
  void SetYRadius(float Value);
  bool GetConfirmDelete() const { return ConfirmDelete_; }
  void SetConfirmDelete(bool Value) { ConfirmDelete_ = Value; }
  const EmuNavClick& GetBeforeAction() const { return BeforeAction_; }
  void SetBeforeAction(EmuNavClick Value) { BeforeAction_ = std::move(Value); }
  const EmuNavClick& GetOnNavClick() const { return OnNavClick_; }
  void SetOnNavClick(EmuNavClick Value) { OnNavClick_ = std::move(Value); }

  TkoNavButton* GetButton(TkoNavigateBtn Button) const { return Buttons_[static_cast<size_t>(Button)]; }
  TkoNavigateBtn GetFocusedButton() const { return FocusedButton_; }

  // A button's click: BeforeAction, the data set's operation (Delete asks first when
  // ConfirmDelete), then OnClick. Without an active data source only OnClick fires.
  virtual void ButtonAction(TkoNavigateBtn Button);

  void UpdateButtons();
  void UpdateMoveButtons();
  void UpdateEditButtons();

  void Notification(TkoComponent* Component, TkoOperation Operation) override;
  void Loaded() override;
  void Realign() override;
  void ChangeParent() override;
  void KeyDown(uint16_t& Key, char16_t& KeyChar, TkoShiftState Shift) override;

 private:
  void ButtonClicked(TkoPersistent* Sender);
  void ButtonPressed(TkoPersistent* Sender, TkoMouseButton, TkoShiftState, float, float);
  void MinimumSize(float& W, float& H) const;
  // Places the buttons for a W x H navigator; the size they need comes back in W and H.
  void LayoutButtons(float& W, float& H);
  // LayoutButtons for the current size, applying the size when it changed.
  void FitToButtons();
  // LayoutButtons for the current size, leaving the size as it is.
  void PlaceButtons();
  int VisibleCount() const;
  bool Active() const;
  void EnableButton(TkoNavigateBtn Button, bool Value);
  template <class T>
  void SetShapeValue(T& Field, T Value);

  TkoNavDataLink DataLink_;
  TkoNavButtonSet VisibleButtons_ = AllNavButtons;
  float ButtonWidth_ = 0;
  EmuNavClick OnNavClick_;
  EmuNavClick BeforeAction_;
  TkoNavigateBtn FocusedButton_ = TkoNavigateBtn::nbFirst;
  bool ConfirmDelete_ = true;
  float YRadius_ = 4;
  float XRadius_ = 4;
  TkoCornerType CornerType_ = TkoCornerType::muCornerRound;
  TkoCorners Corners_ = AllCorners;
  std::array<TkoNavButton*, 10> Buttons_{};
};

}  // namespace ko
