// SPDX-License-Identifier: MIT
#include "vector/controls/data/db_navigator.h"

#include <algorithm>
#include <optional>

#include "vector/controls/control_props_p.h"
#include "vector/core/objects/timer.h"
#include "vector/core/values/brush.h"
#include "vector/core/values/path_data.h"
#include "vector/host/scene/platform_services.h"
#include "vector/host/shapes/path_shape.h"

namespace ko {

namespace {

// The smallest button size. MinimumSize grows the navigator to the visible count times these, so
// ten visible buttons need at least 200 by 18.
constexpr int MinButtonWidth = 20;
constexpr int MinButtonHeight = 18;
// A press waits 400 ms for its first repeat. RepeatTimerTick then shortens the interval, so later
// repeats come every 100 ms.
constexpr uint32_t RepeatDelay = 400;     // ms from the press to the first repeat
constexpr uint32_t RepeatInterval = 100;  // ms between repeats
// The MessageBox result that ButtonAction takes as consent to delete; any other result leaves the
// record.
constexpr int mrOk = 1;

// Drawn in a space of about 280..362 by 266..376 and fitted into each glyph's box.
constexpr std::array<std::string_view, 10> Glyphs = {
    // nbFirst
    "M 361.374,349.551 L 325.968,315.176 L 361.374,280.801 Z M 323.202,349.551 L 287.797,315.176 L 323.202,280.801 Z "
    "M 286.357,349.551 L 279.277,349.551 L 279.277,280.801 L 286.357,280.801 Z",
    // nbPrior
    "M 327.076,346.113 L 291.667,311.738 L 327.076,277.363 Z ",
    // nbNext
    "M 341.236,311.738 L 305.830,346.113 L 305.830,277.363 Z ",
    // nbLast
    "M 361.374,349.551 L 354.294,349.551 L 354.294,280.801 L 361.374,280.801 Z M 352.854,315.176 L 317.448,349.551 "
    "L 317.448,280.801 Z M 314.682,315.176 L 279.277,349.551 L 279.277,280.801 Z",
    // nbInsert
    "M 315.303,336.714 L 315.303,315.122 L 293.228,315.122 L 293.228,306.099 L 315.303,306.099 L 315.303,284.668 "
    "L 324.706,284.668 L 324.706,306.099 L 346.781,306.099 L 346.781,315.122 L 324.706,315.122 L 324.706,336.714 Z ",
    // nbDelete
    "M 286.766,375.304 L 286.766,364.321 L 352.763,364.321 L 352.763,375.304 Z ",
    // nbEdit: a sheet (frame, hole drawn the other way round) with six lines
    "M 290,272 L 350,272 L 350,368 L 290,368 Z M 297,279 L 297,361 L 343,361 L 343,279 Z "
    "M 303,288 L 337,288 L 337,293 L 303,293 Z M 303,299 L 337,299 L 337,304 L 303,304 Z "
    "M 303,310 L 337,310 L 337,315 L 303,315 Z M 303,321 L 337,321 L 337,326 L 303,326 Z "
    "M 303,332 L 337,332 L 337,337 L 303,337 Z M 303,343 L 337,343 L 337,348 L 303,348 Z",
    // nbPost: a check mark
    "M 282,318 L 294,306 L 312,324 L 350,282 L 362,294 L 312,348 Z",
    // nbCancel: a cross with curved arms
    "M 290,280 L 320,306 L 350,280 L 362,292 C 350,302 340,312 334,320 C 340,328 350,338 362,348 L 350,360 "
    "L 320,334 L 290,360 L 278,348 C 290,338 300,328 306,320 C 300,312 290,302 278,292 Z",
    // nbRefresh: two curved arrows round a circle
    "M 278.638,312.707 L 281.339,303.589 L 286.021,295.313 L 292.446,288.302 L 300.282,282.916 L 309.130,279.431 "
    "L 318.534,278.026 L 328.014,278.772 L 337.083,281.631 L 345.276,286.457 L 352.174,293.003 L 359.528,286.832 "
    "L 354.714,308.721 L 336.393,306.244 L 343.747,300.074 L 338.656,295.242 L 332.609,291.680 L 325.915,289.570 "
    "L 318.918,289.019 L 311.977,290.056 L 305.446,292.629 L 299.662,296.604 L 294.920,301.779 L 291.464,307.887 "
    "L 289.471,314.617 Z M 361.362,327.293 L 358.661,336.411 L 353.979,344.687 L 347.554,351.698 L 339.718,357.084 "
    "L 330.870,360.569 L 321.466,361.974 L 311.986,361.228 L 302.917,358.369 L 294.724,353.543 L 287.826,346.997 "
    "L 280.472,353.168 L 285.286,331.279 L 303.607,333.756 L 296.253,339.926 L 301.344,344.758 L 307.391,348.320 "
    "L 314.085,350.430 L 321.082,350.981 L 328.023,349.944 L 334.554,347.371 L 340.338,343.396 L 345.080,338.221 "
    "L 348.536,332.113 L 350.529,325.383 Z",
};

// Masked with the navigator's Corners_ in LayoutButtons, so only the outer sides of the first and
// last visible buttons can be rounded.
constexpr TkoCorners LeftCorners{TkoCorner::muCornerTopLeft, TkoCorner::muCornerBottomLeft};
constexpr TkoCorners RightCorners{TkoCorner::muCornerTopRight, TkoCorner::muCornerBottomRight};

}  // namespace

// Indexes Glyphs by the enum's value, so the array must stay in TkoNavigateBtn order, nbFirst
// through nbRefresh, one entry for each of the ten buttons.
std::string_view NavGlyph(TkoNavigateBtn Button) { return Glyphs[static_cast<size_t>(Button)]; }

// --- TkoNavButton ---

const TkoClassInfo TkoNavButton::ClassInfo = DefineClass<TkoNavButton, TkoCornerButton>("TkoNavButton", {});

// A navigator button never takes the focus, so clicking Post leaves the focus in the data control
// being edited. It is locked and not stored because the navigator builds it itself.
TkoNavButton::TkoNavButton(TkoComponent* Owner) : TkoCornerButton(Owner) {
  SetCanFocused(false);
  SetResource("CornerButtonStyle");
  SetLocked(true);
  SetStored(false);
}

// The base handler also runs the navigator's ButtonPressed and may free this button, hence the
// guard. The timer is made on the first press only and is owned by the button. Each press restores
// the long first delay that an earlier tick shortened.
void TkoNavButton::MouseDown(TkoMouseButton Button, TkoShiftState Shift, float X, float Y) {
  const TkoAliveGuard Alive(this);
  TkoCornerButton::MouseDown(Button, Shift, X, Y);
  if (!Alive || !AutoRepeat_) return;
  if (!RepeatTimer_) {
    RepeatTimer_ = new TkoTimer(this);
    RepeatTimer_->SetOnTimer(TkoNotifyEvent::Bind<&TkoNavButton::RepeatTimerTick>(this));
  }
  RepeatTimer_->SetInterval(RepeatDelay);
  RepeatTimer_->SetEnabled(true);
}

// Releasing the button stops the repeats; the button may have been freed by the base handler.
void TkoNavButton::MouseUp(TkoMouseButton Button, TkoShiftState Shift, float X, float Y) {
  const TkoAliveGuard Alive(this);
  TkoCornerButton::MouseUp(Button, Shift, X, Y);
  if (Alive && RepeatTimer_) RepeatTimer_->SetEnabled(false);
}

// Every tick sets the short interval, so only the first repeat waits RepeatDelay. While the
// pointer is off the button, ticks click nothing but keep running until MouseUp. A failing Click,
// such as a data set error, stops the timer before the error goes on, so it is not raised again
// every 100 ms.
void TkoNavButton::RepeatTimerTick(TkoPersistent*) {
  RepeatTimer_->SetInterval(RepeatInterval);
  if (!GetIsPressed()) return;
  try {
    Click();
  } catch (...) {
    RepeatTimer_->SetEnabled(false);
    throw;
  }
}

// The glyph is null until the constructor calls SetGlyph; the constructor applies the style again
// afterwards.
void TkoNavButton::ApplyStyle() {
  const TkoAliveGuard Alive(this);
  TkoCornerButton::ApplyStyle();
  if (!Alive || !Glyph_) return;
  // The glyph takes the text colour of the style.
  if (auto* Text = dynamic_cast<TkoShape*>(FindResource("text"))) Glyph_->SetFill(*Text->GetFill());
}

// --- TkoNavDataLink ---

void TkoNavDataLink::ActiveChanged() {
  // A change of activity can affect any button, so all of them are refreshed.
  if (Navigator_) Navigator_->UpdateButtons();
}
// A move or data change affects only the buttons that depend on the position and on emptiness.
void TkoNavDataLink::DataSetChanged() {
  if (Navigator_) Navigator_->UpdateMoveButtons();
}
// Entering or leaving edit mode affects only Insert, Refresh, Edit, Post and Cancel.
void TkoNavDataLink::EditingChanged() {
  if (Navigator_) Navigator_->UpdateEditButtons();
}

// --- TkoDBNavigator ---

const TkoClassInfo TkoDBNavigator::ClassInfo = DefineClass<TkoDBNavigator, TkoLayout>(
    "TkoDBNavigator",
    {
        ComponentProp("DataSource", &TkoDBNavigator::GetDataSource, &TkoDBNavigator::SetDataSource),
        SetProp("VisibleButtons", &TkoDBNavigator::GetVisibleButtons, &TkoDBNavigator::SetVisibleButtons,
                std::optional(AllNavButtons)),
        EnumProp("CornerType", &TkoDBNavigator::GetCornerType, &TkoDBNavigator::SetCornerType,
                 std::optional(TkoCornerType::muCornerRound)),
        SetProp("Corners", &TkoDBNavigator::GetCorners, &TkoDBNavigator::SetCorners, std::optional(AllCorners)),
        FloatProp("xRadius", &TkoDBNavigator::GetXRadius, &TkoDBNavigator::SetXRadius, std::optional<float>()),
        FloatProp("yRadius", &TkoDBNavigator::GetYRadius, &TkoDBNavigator::SetYRadius, std::optional<float>()),
        BoolProp("ConfirmDelete", &TkoDBNavigator::GetConfirmDelete, &TkoDBNavigator::SetConfirmDelete,
                 std::optional<bool>()),
        EventProp("BeforeAction", &TkoDBNavigator::GetBeforeAction, &TkoDBNavigator::SetBeforeAction),
        WidthDefault(241),
        HeightDefault(25),
    });

TkoDBNavigator::TkoDBNavigator(TkoComponent* Owner) : TkoLayout(Owner), DataLink_(this) {
  float X = 0;
  for (size_t I = 0; I < Buttons_.size(); ++I) {
    const auto Index = static_cast<TkoNavigateBtn>(I);
    auto* Button = new TkoNavButton(this);
    Button->SetIndex(Index);
    Button->SetVisible(VisibleButtons_.Contains(Index));
    Button->SetBounds(X, 0, MinButtonWidth, MinButtonHeight);
    X += MinButtonWidth;
    Button->SetOnClick(TkoNotifyEvent::Bind<&TkoDBNavigator::ButtonClicked>(this));
    Button->SetOnMouseDown(TkoMouseEvent::Bind<&TkoDBNavigator::ButtonPressed>(this));
    Button->SetAutoRepeat(Index == TkoNavigateBtn::nbPrior || Index == TkoNavigateBtn::nbNext);
    Button->SetParent(this);
    auto* Glyph = new TkoPath(Button);
    Glyph->SetParent(Button);
    Glyph->SetWidth(18);
    Glyph->SetHeight(18);
    Glyph->SetAlign(TkoAlign::maCenter);
    Glyph->SetHitTest(false);
    Glyph->SetLocked(true);
    Glyph->SetStored(false);
    TkoPathData Path;
    Path.SetData(NavGlyph(Index));
    Glyph->SetPathData(Path);
    Glyph->SetWrapMode(TkoPathWrap::muPathFit);
    Glyph->GetStroke()->SetStyle(TkoBrushStyle::muBrushNone);
    Button->SetGlyph(Glyph);
    Button->ApplyStyle();
    Buttons_[I] = Button;
  }
  // The same size as the class's WidthDefault and HeightDefault.
  SetWidth(241);
  SetHeight(25);
  // A size set before the navigator joins a scene realigns nothing: lay out for it here
  // and again when it joins a parent, so the buttons are where they are drawn and hit.
  PlaceButtons();
  UpdateButtons();
}

// Lays out for the current size but drops any size LayoutButtons would prefer. Only FitToButtons
// resizes the navigator.
void TkoDBNavigator::PlaceButtons() {
  float W = GetWidth();
  float H = GetHeight();
  LayoutButtons(W, H);
}

void TkoDBNavigator::ChangeParent() {
  TkoLayout::ChangeParent();
  PlaceButtons();
}

TkoDBNavigator::~TkoDBNavigator() = default;

// Updating the buttons is skipped while loading, because Loaded does it once every property is
// set.
void TkoDBNavigator::SetDataSource(TDatasource* Value) {
  if (TDatasource* Old = DataLink_.GetDataSource(); Old && Old != Value) Old->RemoveFreeNotification(this);
  DataLink_.SetDataSource(Value);
  if (!IsLoading()) UpdateButtons();
  if (Value) Value->FreeNotification(this);
}

// Unbinds a data source that is being freed, so the link never keeps a freed source.
void TkoDBNavigator::Notification(TkoComponent* Component, TkoOperation Operation) {
  TkoLayout::Notification(Component, Operation);
  if (Operation == TkoOperation::opRemove && Component == GetDataSource()) SetDataSource(nullptr);
}

// An unchanged value causes no realign. A changed one reaches every button through Realign, then
// PlaceButtons, then LayoutButtons.
template <class T>
void TkoDBNavigator::SetShapeValue(T& Field, T Value) {
  if (Value == Field) return;
  Field = Value;
  Realign();
}

void TkoDBNavigator::SetCornerType(TkoCornerType Value) { SetShapeValue(CornerType_, Value); }
void TkoDBNavigator::SetCorners(TkoCorners Value) { SetShapeValue(Corners_, Value); }
void TkoDBNavigator::SetXRadius(float Value) { SetShapeValue(XRadius_, Value); }
void TkoDBNavigator::SetYRadius(float Value) { SetShapeValue(YRadius_, Value); }

// Showing or hiding buttons changes the minimum and the per-button width, so the navigator's size
// is fitted again.
void TkoDBNavigator::SetVisibleButtons(TkoNavButtonSet Value) {
  VisibleButtons_ = Value;
  for (TkoNavButton* Button : Buttons_) Button->SetVisible(Value.Contains(Button->GetIndex()));
  FitToButtons();
}

// LayoutButtons may raise W and H to the minimum or snap W to a multiple of the visible count. For
// example, 241 wide with ten visible and no align gives 24-pixel buttons, and the navigator
// shrinks to 240 while keeping its position.
void TkoDBNavigator::FitToButtons() {
  float W = GetWidth();
  float H = GetHeight();
  LayoutButtons(W, H);
  if (W != GetWidth() || H != GetHeight()) {
    const TkoPoint At = GetPositionPoint();
    SetBounds(At.X, At.Y, W, H);
  }
}

// Layout and button state are skipped while loading, so both are brought up to date here.
void TkoDBNavigator::Loaded() {
  TkoLayout::Loaded();
  FitToButtons();
  UpdateButtons();
}

void TkoDBNavigator::Realign() {
  TkoLayout::Realign();
  PlaceButtons();
}

// The navigator takes no keys, and the base handler is not called.
void TkoDBNavigator::KeyDown(uint16_t&, char16_t&, TkoShiftState) {}

// Never less than one, so the layout's division by the count never divides by zero. Null slots are
// skipped while the constructor is filling the array.
int TkoDBNavigator::VisibleCount() const {
  const auto Count =
      std::count_if(Buttons_.begin(), Buttons_.end(), [](TkoNavButton* B) { return B && B->GetVisible(); });
  return std::max(1, static_cast<int>(Count));
}

// The last slot is null until the constructor has made every button. Without align, W is rounded
// down to a multiple of N: with N of 3, 65 becomes 63.
void TkoDBNavigator::MinimumSize(float& W, float& H) const {
  if (IsLoading() || !Buttons_.back()) return;
  const int N = VisibleCount();
  W = std::max(static_cast<float>(N * MinButtonWidth), W);
  H = std::max(static_cast<float>(MinButtonHeight), H);
  if (GetAlign() == TkoAlign::maNone) W = static_cast<float>(static_cast<int>(W / static_cast<float>(N)) * N);
}

// With an align set, W is not snapped, and the Spare leftover pixels are spread one per button.
// For W 245 and N 10, Width is 24 and Spare is 5. Counter starts at 5 and drops by 5 per button,
// so every second button goes below zero, gets one extra pixel and adds 10 back, and the five
// extras fill 245. Hidden buttons are parked just past the right edge.
void TkoDBNavigator::LayoutButtons(float& W, float& H) {
  if (IsLoading() || !Buttons_.back()) return;
  MinimumSize(W, H);
  const int N = VisibleCount();
  const int Width = static_cast<int>(W / static_cast<float>(N));
  ButtonWidth_ = static_cast<float>(Width);
  if (GetAlign() == TkoAlign::maNone) W = static_cast<float>(Width * N);
  const int Spare = static_cast<int>(W) - Width * N;
  int Counter = N / 2;
  int X = 0;
  for (TkoNavButton* Button : Buttons_) {
    if (!Button->GetVisible()) {
      Button->SetBounds(GetWidth() + 1, 0, ButtonWidth_, GetHeight());
      continue;
    }
    // The first visible button gets the left corners, and a button that starts within 1.5 button
    // widths of the right edge gets the right corners. At 240 wide with 24-pixel buttons the limit
    // is 204, so only the button at 216 qualifies. Middle buttons keep a default-constructed set.
    TkoCorners Shape;
    if (X == 0)
      Shape = Corners_ & LeftCorners;
    else if (static_cast<float>(X) > GetWidth() - 1.5f * ButtonWidth_)
      Shape = Corners_ & RightCorners;
    Button->SetCorners(Shape);
    Button->SetXRadius(XRadius_);
    Button->SetYRadius(YRadius_);
    Button->SetCornerType(CornerType_);
    Button->ApplyStyle();
    int Extra = 0;
    if (Spare != 0) {
      Counter -= Spare;
      if (Counter < 0) {
        Counter += N;
        Extra = 1;
      }
    }
    Button->SetBounds(static_cast<float>(X), 0, static_cast<float>(Width + Extra), GetHeight());
    X += Width + Extra;
  }
}

// Records which button was last pressed by mouse.
void TkoDBNavigator::ButtonPressed(TkoPersistent* Sender, TkoMouseButton, TkoShiftState, float, float) {
  if (auto* Button = dynamic_cast<TkoNavButton*>(Sender)) FocusedButton_ = Button->GetIndex();
}

void TkoDBNavigator::ButtonClicked(TkoPersistent* Sender) {
  if (auto* Button = dynamic_cast<TkoNavButton*>(Sender)) ButtonAction(Button->GetIndex());
}

// Actions run only with a data source that is not inactive. BeforeAction comes first and not at
// design time, and it may free the navigator, so the guard is checked before touching the data set
// and again after the action. OnNavClick fires even without an active source.
void TkoDBNavigator::ButtonAction(TkoNavigateBtn Button) {
  const TkoAliveGuard Alive(this);
  TDatasource* Source = GetDataSource();
  if (Source && Source->GetState() != TDataSetState::dsInactive) {
    if (!IsDesigning() && BeforeAction_) BeforeAction_(this, Button);
    if (!Alive) return;
    TDataSet& DataSet = *Source->GetDataSet();
    switch (Button) {
      case TkoNavigateBtn::nbFirst:
        DataSet.First();
        break;
      case TkoNavigateBtn::nbPrior:
        DataSet.Prior();
        break;
      case TkoNavigateBtn::nbNext:
        DataSet.Next();
        break;
      case TkoNavigateBtn::nbLast:
        DataSet.Last();
        break;
      case TkoNavigateBtn::nbInsert:
        DataSet.Insert();
        break;
      case TkoNavigateBtn::nbDelete: {
        TkoPlatformServices* Services = GetPlatformServices();
        // Without services to ask, a confirmed delete is not made.
        if (!ConfirmDelete_ ||
            (Services && Services->MessageBox(u"Delete record?", u"Confirm", TkoMessageButtons::mbOKCancel) == mrOk))
          DataSet.Delete();
        break;
      }
      case TkoNavigateBtn::nbEdit:
        DataSet.Edit();
        break;
      case TkoNavigateBtn::nbPost:
        DataSet.Post();
        break;
      case TkoNavigateBtn::nbCancel:
        DataSet.Cancel();
        break;
      case TkoNavigateBtn::nbRefresh:
        DataSet.Refresh();
        break;
    }
    if (!Alive) return;
  }
  if (!IsDesigning() && OnNavClick_) OnNavClick_(this, Button);
}

bool TkoDBNavigator::Active() const { return GetEnabled() && DataLink_.GetActive(); }

void TkoDBNavigator::EnableButton(TkoNavigateBtn Button, bool Value) {
  if (TkoNavButton* B = GetButton(Button)) B->SetEnabled(Value);
}

// Without an active, enabled link every button is disabled. Otherwise the two partial updates
// together cover all ten buttons.
void TkoDBNavigator::UpdateButtons() {
  if (!Buttons_.back()) return;
  if (!Active()) {
    for (TkoNavButton* Button : Buttons_) Button->SetEnabled(false);
    return;
  }
  UpdateMoveButtons();
  UpdateEditButtons();
}

// Without an active data set, Bof and Eof both count as true, so all four move buttons are
// disabled. Delete also needs a modifiable, non-empty data set.
void TkoDBNavigator::UpdateMoveButtons() {
  if (!Buttons_.back()) return;
  const bool A = Active();
  const TDataSet* DataSet = A ? DataLink_.GetDataSet() : nullptr;
  const bool Bof = !DataSet || DataSet->GetBof();
  const bool Eof = !DataSet || DataSet->GetEof();
  EnableButton(TkoNavigateBtn::nbFirst, A && !Bof);
  EnableButton(TkoNavigateBtn::nbPrior, A && !Bof);
  EnableButton(TkoNavigateBtn::nbNext, A && !Eof);
  EnableButton(TkoNavigateBtn::nbLast, A && !Eof);
  EnableButton(TkoNavigateBtn::nbDelete, A && DataSet->GetCanModify() && !DataSet->IsEmpty());
}

// Insert and Refresh follow only modifiability. Edit, and the pair of Post and Cancel, depend on
// whether the link is editing, so while the data set can be modified exactly one of those two
// groups is enabled.
void TkoDBNavigator::UpdateEditButtons() {
  if (!Buttons_.back()) return;
  const bool M = Active() && DataLink_.GetDataSet()->GetCanModify();
  const bool Editing = DataLink_.GetEditing();
  EnableButton(TkoNavigateBtn::nbInsert, M);
  EnableButton(TkoNavigateBtn::nbRefresh, M);
  EnableButton(TkoNavigateBtn::nbEdit, M && !Editing);
  EnableButton(TkoNavigateBtn::nbPost, M && Editing);
  EnableButton(TkoNavigateBtn::nbCancel, M && Editing);
}

}  // namespace ko
