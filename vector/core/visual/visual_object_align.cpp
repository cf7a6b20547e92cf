// SPDX-License-Identifier: MIT
// TkoVisualObject: the layout of aligned children (Realign) with Align, Margins and Padding.
#include <algorithm>
#include <array>
#include <cmath>
#include <initializer_list>
#include <vector>

#include "vector/core/objects/library_context.h"
#include "vector/core/visual/visual_object.h"
#include "vector/core/visual/visual_object_p.h"

namespace ko {

namespace {

// One pass per alignment, in this order; maTopLeft children are never moved.
constexpr std::array<TkoAlign, 20> PassOrder = {
    TkoAlign::maMostTop, TkoAlign::maMostBottom, TkoAlign::maMostLeft,   TkoAlign::maMostRight,
    TkoAlign::maTop,     TkoAlign::maBottom,     TkoAlign::maLeft,       TkoAlign::maRight,
    TkoAlign::maClient,  TkoAlign::maHorizontal, TkoAlign::maVertical,   TkoAlign::maContents,
    TkoAlign::maCenter,  TkoAlign::maHorzCenter, TkoAlign::maVertCenter, TkoAlign::maScale,
    TkoAlign::maFit,     TkoAlign::maTopRight,   TkoAlign::maBottomLeft, TkoAlign::maBottomRight};

bool IsOneOf(TkoAlign Align, std::initializer_list<TkoAlign> Values) {
  return std::find(Values.begin(), Values.end(), Align) != Values.end();
}

// Start + trunc(Span / 2), the truncation toward zero done in double.
float HalfwayFrom(float Start, float Span) {
  return static_cast<float>(Start + std::trunc(static_cast<double>(Span) / 2));
}

}  // namespace

void TkoVisualObject::Realign() {
  if (IsDestroying()) return;
  if ((Width_ > -2 && Width_ < 2) || (Height_ > -2 && Height_ < 2)) return;
  if (Realigning_) return;
  if (IsLoading()) {
    LastWidth_ = Width_;
    LastHeight_ = Height_;
    return;
  }
  if (GetChildrenCount() == 0) return;
  struct TRealigning {
    bool& Flag;
    ~TRealigning() { Flag = false; }
  } Guard{Realigning_};
  Realigning_ = true;
  // Off until the first object with an aligned visual child realigns; never off again
  // (until shutdown), so trees that use no alignment at all skip the passes.
  // The alignments the children have: a pass finds nothing to do for any other. Aligning
  // a child may run code that changes a sibling's Align, so they are read again after a
  // pass that moved anything.
  const auto AlignsUsed = [this] {
    TkoSet<TkoAlign> Used;
    ForEachVisualChild([&](TkoVisualObject& C) { Used.Include(C.Align_); });
    return Used;
  };
  TkoSet<TkoAlign> Used = AlignsUsed();
  bool& AlignmentUsed = LibraryContext().Services.AlignmentUsed;
  if (!AlignmentUsed) {
    AlignmentUsed = !TkoSet<TkoAlign>(Used).Exclude(TkoAlign::maNone).Empty();
    if (!AlignmentUsed) return;
  }

  const TkoRect Margins = GetMarginsRect();
  TkoRect Free{Margins.Left, Margins.Top, Width_ - Margins.Right, Height_ - Margins.Bottom};
  for (const TkoAlign Align : PassOrder)
    if (Used.Contains(Align) && AlignPass(Align, Free)) Used = AlignsUsed();

  if (Width_ != LastWidth_ || Height_ != LastHeight_) MarkDirty(TkoVisualDirty::EffectBitmap);
  LastWidth_ = Width_;
  LastHeight_ = Height_;
  Repaint();
}

bool TkoVisualObject::AlignPass(TkoAlign Align, TkoRect& Free) {
  const bool Designing = SceneDesigning();
  std::vector<TkoVisualObject*> Children;
  ForEachVisualChild([&](TkoVisualObject& C) {
    if (C.Align_ == Align && (C.Visible_ || Designing)) Children.push_back(&C);
  });
  if (Children.empty()) return false;
  const auto X = [](const TkoVisualObject* C) { return C->GetPositionPoint().X; };
  const auto Y = [](const TkoVisualObject* C) { return C->GetPositionPoint().Y; };
  const auto Right = [](const TkoVisualObject* C) { return C->GetPositionPoint().X + C->Width_; };
  const auto Bottom = [](const TkoVisualObject* C) { return C->GetPositionPoint().Y + C->Height_; };
  // Ascending keeps the children's order among equals; descending puts the later first.
  const auto Ascending = [&](auto Key) {
    std::stable_sort(Children.begin(), Children.end(), [&](auto* A, auto* B) { return Key(A) < Key(B); });
  };
  const auto Descending = [&](auto Key) {
    std::reverse(Children.begin(), Children.end());
    std::stable_sort(Children.begin(), Children.end(), [&](auto* A, auto* B) { return Key(A) > Key(B); });
  };
  switch (Align) {
    case TkoAlign::maTop:
    case TkoAlign::maMostTop:
      Ascending(Y);
      break;
    case TkoAlign::maLeft:
    case TkoAlign::maMostLeft:
      Ascending(X);
      break;
    case TkoAlign::maBottom:
    case TkoAlign::maMostBottom:
      Descending(Bottom);
      break;
    case TkoAlign::maRight:
    case TkoAlign::maMostRight:
      Descending(Right);
      break;
    default:
      break;
  }
  for (TkoVisualObject* C : Children) AlignChild(*C, Align, Free);
  return true;
}

void TkoVisualObject::AlignChild(TkoVisualObject& C, TkoAlign Align, TkoRect& Free) {
  using enum TkoAlign;
  if (!C.Visible_) return;
  const TkoRect P = C.GetPaddingRect();
  const float W = Width_, H = Height_, LW = LastWidth_, LH = LastHeight_;
  const float CW = C.Width_ + P.Left + P.Right;  // the child's outer size
  const float CH = C.Height_ + P.Top + P.Bottom;

  float w = Free.Right - Free.Left;
  if (w < 0 || IsOneOf(Align, {maTopLeft, maTopRight, maBottomLeft, maBottomRight, maLeft, maRight, maMostLeft,
                               maMostRight, maVertical}))
    w = CW;
  float h = Free.Bottom - Free.Top;
  if (h < 0 || IsOneOf(Align, {maTopLeft, maTopRight, maBottomLeft, maBottomRight, maTop, maBottom, maMostTop,
                               maMostBottom, maHorizontal}))
    h = CH;
  float x = Free.Left, y = Free.Top;
  // The padding is added back below, so the child keeps its place across the axis.
  if (Align == maVertical) x = C.GetPositionPoint().X - P.Left;
  if (Align == maHorizontal) y = C.GetPositionPoint().Y - P.Top;

  switch (Align) {
    case maTop:
    case maMostTop:
      Free.Top += h;
      break;
    case maBottom:
    case maMostBottom:
      Free.Bottom -= h;
      y = Free.Bottom;
      break;
    case maLeft:
    case maMostLeft:
      Free.Left += w;
      break;
    case maRight:
    case maMostRight:
      Free.Right -= w;
      x = Free.Right;
      break;
    case maCenter:
      x = HalfwayFrom(Free.Left, w - CW);
      y = HalfwayFrom(Free.Top, h - CH);
      w = CW;
      h = CH;
      break;
    case maHorzCenter:
      x = HalfwayFrom(Free.Left, w - CW);
      w = CW;
      break;
    case maVertCenter:
      y = HalfwayFrom(Free.Top, h - CH);
      h = CH;
      break;
    case maContents:
      // The whole object, whatever its margins and the space already taken.
      C.SetPositionQuietly({P.Left, P.Top});
      C.Width_ = W - P.Left - P.Right;
      C.Height_ = H - P.Top - P.Bottom;
      C.MatrixChanged();
      C.Realign();
      return;
    case maFit: {
      const TkoRect M = GetMarginsRect();
      const TkoRect Area{M.Left, M.Top, W - M.Right, H - M.Bottom};
      const float CX = C.GetPositionPoint().X, CY = C.GetPositionPoint().Y;
      TkoRect B{CX - P.Left, CY - P.Top, CX + C.Width_ + P.Right, CY + C.Height_ + P.Bottom};
      const float Ratio = FitRect(B, Area);
      // A box smaller than the area grows to fit it; a box without size has nothing to grow.
      if (Ratio < 1 && Ratio > 0) {
        B = {B.Left / Ratio, B.Top / Ratio, B.Right / Ratio, B.Bottom / Ratio};
        CenterRect(B, Area);
      }
      C.SetPositionQuietly({B.Left + P.Left, B.Top + P.Top});
      C.Width_ = RectWidth(B) - P.Left - P.Right;
      C.Height_ = RectHeight(B) - P.Top - P.Bottom;
      C.MatrixChanged();
      C.Realign();
      return;
    }
    case maTopRight:
      C.GetPosition()->SetX(C.GetPositionPoint().X + (W - LW));
      return;
    case maBottomLeft:
      C.GetPosition()->SetY(C.GetPositionPoint().Y + (H - LH));
      return;
    case maBottomRight:
      C.GetPosition()->SetPoint({C.GetPositionPoint().X + (W - LW), C.GetPositionPoint().Y + (H - LH)});
      return;
    default:  // maClient, maHorizontal, maVertical, maScale take no space
      break;
  }

  if (Align == maScale) {
    if (LW > 0 && LH > 0 && W > 0 && H > 0) {
      const float SX = W / LW, SY = H / LH;
      C.SetPositionQuietly({C.GetPositionPoint().X * SX, C.GetPositionPoint().Y * SY});
      C.Width_ *= SX;
      C.Height_ *= SY;
      C.MatrixChanged();
      C.Realign();
    }
    return;
  }

  C.SetPositionQuietly({x + P.Left, y + P.Top});
  const float NewWidth = w - P.Left - P.Right, NewHeight = h - P.Top - P.Bottom;
  if (C.Width_ != NewWidth || C.Height_ != NewHeight) {
    C.Width_ = NewWidth;
    C.Height_ = NewHeight;
    C.Realign();
  }
  C.MatrixChanged();

  // A child whose own realignment changed its size gives back or takes the difference.
  const float OuterW = C.Width_ + P.Left + P.Right, OuterH = C.Height_ + P.Top + P.Bottom;
  if (OuterW == w && OuterH == h) return;
  switch (Align) {
    case maTop:
      Free.Top -= h - OuterH;
      break;
    case maBottom:
      Free.Bottom += h - OuterH;
      break;
    case maLeft:
      Free.Left -= w - OuterW;
      break;
    case maRight:
      Free.Right += w - OuterW;
      break;
    case maClient:
      Free.Right += w - OuterW;
      Free.Bottom += h - OuterH;
      break;
    default:
      break;
  }
}

}  // namespace ko
