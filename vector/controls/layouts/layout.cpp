// SPDX-License-Identifier: MIT
#include "vector/controls/layouts/layout.h"

#include <optional>

#include "vector/core/values/brush.h"
#include "vector/core/values/canvas.h"

namespace ko {

namespace {

constexpr TkoColor DesignFrameColor = 0xA0909090;

// The dashed outline by which the designer finds an invisible container.
void PaintDesignFrame(TkoVisualObject& Object) {
  ImuScene* Scene = Object.GetScene();
  // The frame is drawn only in a designing scene, never for locked objects, and not while the
  // object is being painted onto another canvas.
  if (!Scene || !Scene->GetDesigning() || Object.GetLocked() || Object.GetInPaintTo()) return;
  TkoCanvas* Canvas = Object.GetCanvas();
  if (!Canvas) return;
  TkoRect R = Object.GetLocalRect();
  // Shrinking by half a unit keeps the 1-unit stroke, which is centred on the outline, inside the
  // local rect.
  GrowRect(R, -0.5f, -0.5f);
  Canvas->SetStrokeThickness(1);
  Canvas->SetStrokeDash(TkoStrokeDash::muDashDash);
  Canvas->GetStroke()->SetStyle(TkoBrushStyle::muBrushSolid);
  Canvas->GetStroke()->SetSolidColor(DesignFrameColor);
  Canvas->DrawRect(R, 0, 0, AllCorners, Object.GetAbsoluteOpacity(), TkoCornerType::muCornerRound);
  // The canvas is shared, so the dash is reset so that later drawing is not dashed.
  Canvas->SetStrokeDash(TkoStrokeDash::muDashSolid);
}

}  // namespace

// --- TkoLayout ---

const TkoClassInfo TkoLayout::ClassInfo = DefineClass<TkoLayout, TkoVisualObject>(
    "TkoLayout", {
                     Redeclared(BoolProp("HitTest", &TkoLayout::GetHitTest, &TkoLayout::SetHitTest, false)),
                 });

// This matches the redeclared HitTest default of false, so a new layout streams nothing for it.
TkoLayout::TkoLayout(TkoComponent* Owner) : TkoVisualObject(Owner) { SetHitTest(false); }

void TkoLayout::Paint() { PaintDesignFrame(*this); }

// --- TkoGridLayout ---

const TkoClassInfo TkoGridLayout::ClassInfo = DefineClass<TkoGridLayout, TkoVisualObject>(
    "TkoGridLayout",
    {
        FloatProp("ItemWidth", &TkoGridLayout::GetItemWidth, &TkoGridLayout::SetItemWidth, std::optional<float>()),
        FloatProp("ItemHeight", &TkoGridLayout::GetItemHeight, &TkoGridLayout::SetItemHeight, std::optional<float>()),
        EnumProp("Orientation", &TkoGridLayout::GetOrientation, &TkoGridLayout::SetOrientation,
                 std::optional<TkoOrientation>()),
    });

void TkoGridLayout::SetItemWidth(float Value) {
  if (Value == ItemWidth_) return;
  ItemWidth_ = Value;
  // Only an actual change re-lays the children; the same holds for ItemHeight and Orientation.
  Realign();
}

void TkoGridLayout::SetItemHeight(float Value) {
  if (Value == ItemHeight_) return;
  ItemHeight_ = Value;
  Realign();
}

void TkoGridLayout::SetOrientation(TkoOrientation Value) {
  if (Value == Orientation_) return;
  Orientation_ = Value;
  Realign();
}

void TkoGridLayout::Realign() {
  // Setting a child's bounds can lead back into the parent's Realign. The flag, restored by the
  // scope, stops this nested pass.
  if (Realigning_) return;
  const TkoFlagScope Realigning(Realigning_, this);
  // If a child's resize frees the layout, the loop stops at the next check.
  const TkoAliveGuard Alive(this);
  const TkoRect Margins = GetMargins()->GetRect();
  TkoPoint P{Margins.Left, Margins.Top};
  for (int I = 0; Alive && I < GetChildrenCount(); ++I) {
    TkoVisualObject* Child = GetChild(I)->AsVisualObject();
    if (!Child) continue;
    const TkoRect Pad = Child->GetPadding()->GetRect();
    Child->SetBounds(P.X + Pad.Left, P.Y + Pad.Top, ItemWidth_ - Pad.Left - Pad.Right,
                     ItemHeight_ - Pad.Top - Pad.Bottom);
    // The next cell; it wraps when its far edge would pass the size less both margins.
    if (Orientation_ == TkoOrientation::muHorizontal) {
      P.X += ItemWidth_;
      // Wrapping example: width 200, margins 10 and 10, items 64 wide. The first cell is at X 10
      // and the second at 74. P.X then becomes 138, and 138 + 64 = 202 > 180, so the third cell
      // wraps to X 10 on the next row.
      if (P.X + ItemWidth_ > GetWidth() - Margins.Left - Margins.Right) {
        P.X = Margins.Left;
        P.Y += ItemHeight_;
      }
    } else {
      P.Y += ItemHeight_;
      if (P.Y + ItemHeight_ > GetHeight() - Margins.Top - Margins.Bottom) {
        P.Y = Margins.Top;
        P.X += ItemWidth_;
      }
    }
  }
}

// --- TkoScaledLayout ---

const TkoClassInfo TkoScaledLayout::ClassInfo = DefineClass<TkoScaledLayout, TkoVisualObject>(
    "TkoScaledLayout", {
                           FloatProp("OriginalWidth", &TkoScaledLayout::GetOriginalWidth,
                                     &TkoScaledLayout::SetOriginalWidth, std::optional<float>()),
                           FloatProp("OriginalHeight", &TkoScaledLayout::GetOriginalHeight,
                                     &TkoScaledLayout::SetOriginalHeight, std::optional<float>()),
                       });

TkoScaledLayout::TkoScaledLayout(TkoComponent* Owner)
    : TkoVisualObject(Owner), OriginalWidth_(GetWidth()), OriginalHeight_(GetHeight()) {}

bool TkoScaledLayout::Designing() const { return GetScene() && GetScene()->GetDesigning(); }

void TkoScaledLayout::SetOriginalWidth(float Value) {
  if (Value == OriginalWidth_) return;
  // Clamping to 1 keeps the divisions in GetChildrenMatrix away from zero. The equality check runs
  // before the clamp, so setting 0 while 1 is stored still recalculates.
  OriginalWidth_ = Value < 1 ? 1 : Value;
  RecalcAbsolute();
}

void TkoScaledLayout::SetOriginalHeight(float Value) {
  if (Value == OriginalHeight_) return;
  OriginalHeight_ = Value < 1 ? 1 : Value;
  RecalcAbsolute();
}

void TkoScaledLayout::SetWidth(float Value) {
  TkoVisualObject::SetWidth(Value);
  if (Designing())
    SetOriginalWidth(GetWidth());
  else
    RecalcAbsolute();
}

void TkoScaledLayout::SetHeight(float Value) {
  TkoVisualObject::SetHeight(Value);
  if (Designing())
    SetOriginalHeight(GetHeight());
  else
    RecalcAbsolute();
}

TkoMatrix TkoScaledLayout::GetChildrenMatrix() {
  // While designing, the reference size is made to follow the size just before the matrix is
  // built, so the scale there is always 1.
  if (Designing()) {
    SetOriginalHeight(GetHeight());
    SetOriginalWidth(GetWidth());
  }
  TkoMatrix M = IdentityMatrix;
  // Example: a width of 200 with an OriginalWidth of 100 gives m11 = 2, so children are drawn
  // twice as wide.
  M.m11 = GetWidth() / OriginalWidth_;
  M.m22 = GetHeight() / OriginalHeight_;
  return M;
}

void TkoScaledLayout::Paint() { PaintDesignFrame(*this); }

void TkoScaledLayout::Realign() {
  TkoVisualObject::Realign();
  // While designing, the scale stays 1, so the absolute positions are not recalculated.
  if (Designing()) return;
  RecalcAbsolute();
  RecalcUpdateRect();
}

}  // namespace ko
