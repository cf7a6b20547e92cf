// SPDX-License-Identifier: MIT
#include "vector/controls/dock/dock_bar.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>

namespace ko {

const TkoClassInfo TkoDockBar::ClassInfo = DefineClass<TkoDockBar, TkoControl>(
    "TkoDockBar", {
                      // No defaults: both sizes are always streamed.
                      FloatProp("MaxSize", &TkoDockBar::GetMaxSize, &TkoDockBar::SetMaxSize, std::optional<float>()),
                      FloatProp("MinSize", &TkoDockBar::GetMinSize, &TkoDockBar::SetMinSize, std::optional<float>()),
                  });

TkoDockBar::TkoDockBar(TkoComponent* Owner) : TkoControl(Owner) {}

// The guard covers a base handler that frees the control. The pointer is recorded first, then the
// layout is redone so the magnification follows it.
void TkoDockBar::MouseMove(TkoShiftState Shift, float X, float Y, float Dx, float Dy) {
  const TkoAliveGuard Alive(this);
  TkoControl::MouseMove(Shift, X, Y, Dx, Dy);
  if (!Alive) return;
  Pointer_ = {X, Y};
  Realign();
}

void TkoDockBar::MouseLeave() {
  const TkoAliveGuard Alive(this);
  TkoControl::MouseLeave();
  if (!Alive) return;
  // Setting X to 0 is what makes Realign choose the resting layout.
  Pointer_ = {};
  Realign();
}

std::vector<TkoVisualObject*> TkoDockBar::Items() {
  std::vector<TkoVisualObject*> Row;
  for (int I = 0; I < GetChildrenCount(); ++I) {
    TkoVisualObject* Child = GetChild(I)->AsVisualObject();
    // The applied style is the bar's look, not one of its items.
    if (Child && Child->GetVisible() && Child != AppliedStyle()) Row.push_back(Child);
  }
  std::stable_sort(Row.begin(), Row.end(), [](TkoVisualObject* A, TkoVisualObject* B) {
    return A->GetPositionPoint().X < B->GetPositionPoint().X;
  });
  return Row;
}

void TkoDockBar::Realign() {
  TkoControl::Realign();
  // Returns early when there are no children, during this bar's own pass, or while the bar is
  // being destroyed.
  if (GetChildrenCount() == 0 || LayingOut_ || IsDestroying()) return;
  // Sizing an item may realign the bar again; that pass leaves the layout to this one.
  struct TLayingOut {
    bool& Flag;
    ~TLayingOut() { Flag = false; }
  } Guard{LayingOut_};
  LayingOut_ = true;
  const std::vector<TkoVisualObject*> Row = Items();
  // A pointer exactly at X 0 is treated the same as a pointer that has left.
  if (Pointer_.X != 0)
    LayOutMagnified(Row);
  else
    LayOutResting(Row);
}

void TkoDockBar::LayOutMagnified(const std::vector<TkoVisualObject*>& Row) {
  const float Reach = 1.5f * MaxSize_;
  // Total starts as the width of all items at MinSize, and each swollen item adds its growth.
  float Total = static_cast<float>(Row.size()) * MinSize_;
  // Positions and widths as the last layout left them: this pass sizes first, moves last.
  const auto Under = [&](const TkoVisualObject& Item) {
    const float X = Item.GetPositionPoint().X;
    return X <= Pointer_.X && Pointer_.X <= X + Item.GetWidth();
  };
  const bool OverRow = std::any_of(Row.begin(), Row.end(), [&](TkoVisualObject* Item) { return Under(*Item); });
  for (TkoVisualObject* Item : Row) {
    if (Under(*Item)) {
      Item->SetWidth(MaxSize_);
      Item->SetHeight(MaxSize_);
      Total += MaxSize_ - MinSize_;
      continue;
    }
    // The distance from the pointer to the item's centre, measured with the previous layout's
    // width and position.
    const float Distance = Item->GetWidth() / 2 + Item->GetPositionPoint().X - Pointer_.X;
    if (!OverRow || std::abs(Distance) >= Reach) {
      Item->SetWidth(MinSize_);
      Item->SetHeight(MinSize_);
      continue;
    }
    // This equals cos(pi/2 * Distance / Reach). With MaxSize 64, MinSize 32, Reach 96 and Distance
    // 48: cos(pi/4) is about 0.707, so the size is about 32 * 0.707 + 32 = 54.6.
    const float Size = std::sin(std::numbers::pi_v<float> / 2 * Distance / Reach + std::numbers::pi_v<float> / 2) *
                           (MaxSize_ - MinSize_) +
                       MinSize_;
    Item->SetWidth(Size);
    Item->SetHeight(Item->GetWidth());
    Total += Item->GetWidth() - MinSize_;
  }
  // The row is centred on the bar's width, and each bottom sits 1 above the bar's bottom edge.
  float X = GetWidth() / 2 - Total / 2;
  for (TkoVisualObject* Item : Row) {
    Item->GetPosition()->SetPoint({X, GetHeight() - Item->GetHeight() - 1});
    X += Item->GetWidth();
  }
}

void TkoDockBar::LayOutResting(const std::vector<TkoVisualObject*>& Row) {
  // Example: three items with MinSize 32 in a bar 200 wide give Left = 100 - 48 = 52, so the items
  // sit at X 52, 84 and 116, flush with the bottom.
  const float Left = GetWidth() / 2 - static_cast<float>(Row.size()) * MinSize_ / 2;
  for (size_t I = 0; I < Row.size(); ++I) {
    TkoVisualObject* Item = Row[I];
    Item->GetPosition()->SetPoint({Left + static_cast<float>(I) * MinSize_, GetHeight() - MinSize_});
    Item->SetHeight(MinSize_);
    Item->SetWidth(MinSize_);
  }
}

}  // namespace ko
