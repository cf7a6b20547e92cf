// SPDX-License-Identifier: MIT
// TqeVisualObject: the layout of children. Children with an Align are laid out in this
// object's 3D box, one pass per alignment in a fixed order; screen layers with a
// LayerAlign are laid out in the parent layer's rectangle or the scene's pixels.
#include <algorithm>

#include "scene3d/core/objects/qe_visual_object.h"

namespace ko {

namespace {

// The free box: left, top, near, right, bottom, far.
enum { L, T, N, R, B, F };

// Realign runs one AlignPass per entry, in this order, on one shared free box. Scale comes first,
// the "most" edges come before top and bottom, and those come before left and right. Client then
// takes what remains. The corner passes move children by the size change and do not use the box.
// qeContents appears twice, so contents children are laid out twice.
constexpr TqeAlign PassOrder[] = {
    TqeAlign::qeScale,      TqeAlign::qeContents,   TqeAlign::qeMostLeft, TqeAlign::qeMostRight, TqeAlign::qeTop,
    TqeAlign::qeBottom,     TqeAlign::qeLeft,       TqeAlign::qeRight,    TqeAlign::qeClient,    TqeAlign::qeHorizontal,
    TqeAlign::qeVertical,   TqeAlign::qeContents,   TqeAlign::qeCenter,   TqeAlign::qeTopLeft,   TqeAlign::qeTopRight,
    TqeAlign::qeBottomLeft, TqeAlign::qeBottomRight};

// Most-top and most-bottom layers take their strips before most-left and most-right. Center and
// contents come last.
constexpr TqeLayerAlign LayerPassOrder[] = {
    TqeLayerAlign::qeLayerMostTop,   TqeLayerAlign::qeLayerMostBottom, TqeLayerAlign::qeLayerMostLeft,
    TqeLayerAlign::qeLayerMostRight, TqeLayerAlign::qeLayerTop,        TqeLayerAlign::qeLayerBottom,
    TqeLayerAlign::qeLayerLeft,      TqeLayerAlign::qeLayerRight,      TqeLayerAlign::qeLayerClient,
    TqeLayerAlign::qeLayerCenter,    TqeLayerAlign::qeLayerContents};

bool In(TqeAlign A, std::initializer_list<TqeAlign> Set) { return std::find(Set.begin(), Set.end(), A) != Set.end(); }

// Clears the guard when layout ends, also by an exception.
struct TGuard {
  bool& Flag;
  // Sets the flag on construction.
  explicit TGuard(bool& F) : Flag(F) { Flag = true; }
  ~TGuard() { Flag = false; }
};

}  // namespace

void TqeVisualObject::Realign() {
  if (IsDestroying()) return;
  // Only width and height are tested here. For example, a width of 0.1 skips layout, while a depth
  // of 0 does not.
  if ((Width_ > -0.2f && Width_ < 0.2f) || (Height_ > -0.2f && Height_ < 0.2f)) return;
  if (Realigning_) return;
  // While loading, only the size is recorded. The first layout after loading therefore sees no
  // change for the scale and corner alignments.
  if (IsLoading()) {
    LastWidth_ = Width_;
    LastHeight_ = Height_;
    LastDepth_ = Depth_;
    return;
  }
  if (GetChildrenCount() == 0) return;
  const TkoAliveGuard Alive(this);
  const TGuard Guard(Realigning_);
  // The scan only decides which layouts run. Layers are always laid out before the 3D alignments.
  bool HasAligned = false, HasLayers = false;
  for (int I = 0; I < GetChildrenCount(); ++I) {
    const TqeVisualObject* C = GetChild(I)->GetVisual();
    if (!C) continue;
    HasAligned |= C->Align_ != TqeAlign::qeNone;
    HasLayers |= C->IsLayer() && C->GetLayerAlign() != TqeLayerAlign::qeLayerNone;
  }
  if (HasLayers) RealignLayers();
  // RealignLayers may have freed this object.
  if (HasAligned && Alive) {
    // The box is centred on the origin. For example, width 4, height 2 and depth 2 give {-2, -1,
    // -1, 2, 1, 1}.
    float Box[6] = {-Width_ / 2, -Height_ / 2, -Depth_ / 2, Width_ / 2, Height_ / 2, Depth_ / 2};
    for (TqeAlign A : PassOrder) AlignPass(A, Box);
  }
  // The corner and scale alignments act on the change since this layout.
  LastWidth_ = Width_;
  LastHeight_ = Height_;
  LastDepth_ = Depth_;
  // Repaint is called only when there are 3D-aligned children.
  if (HasAligned) Repaint();
}

// Collects the children with this alignment, including hidden ones while designing, sorts them so
// that those nearest their edge come first, and lays each out in Box in turn.
void TqeVisualObject::AlignPass(TqeAlign Align, float (&Box)[6]) {
  const bool Designing = SceneDesigning();
  std::vector<TqeVisualObject*> List;
  for (int I = 0; I < GetChildrenCount(); ++I)
    if (TqeVisualObject* C = GetChild(I)->GetVisual(); C && C->Align_ == Align && (C->Visible_ || Designing))
      List.push_back(C);
  // Right and bottom children are keyed by their negated far edge, so the one further out sorts
  // first. For example, right children at X = 1 and X = 3, each of width 1, get keys -2 and -4, so
  // the X = 3 child takes the right edge.
  const auto Key = [&](const TqeVisualObject* C) {
    switch (Align) {
      case TqeAlign::qeTop:
        return C->Position_->GetY();
      case TqeAlign::qeLeft:
      case TqeAlign::qeMostLeft:
        return C->Position_->GetX();
      case TqeAlign::qeRight:
      case TqeAlign::qeMostRight:
        return -(C->Position_->GetX() + C->Width_);
      case TqeAlign::qeBottom:
        return -(C->Position_->GetY() + C->Height_);
      default:
        return 0.f;
    }
  };
  const bool Descending = In(Align, {TqeAlign::qeRight, TqeAlign::qeMostRight, TqeAlign::qeBottom});
  if (Descending) {
    // Equal values put the later child first.
    std::reverse(List.begin(), List.end());
  }
  std::stable_sort(List.begin(), List.end(),
                   [&](const TqeVisualObject* A, const TqeVisualObject* B) { return Key(A) < Key(B); });
  // A child's Realign or setters may free this object. The loop then stops before touching
  // anything else.
  const TkoAliveGuard Alive(this);
  for (TqeVisualObject* C : List) {
    if (!Alive) return;
    AlignChild(*C, Align, Box);
  }
}

void TqeVisualObject::AlignChild(TqeVisualObject& C, TqeAlign Align, float (&Box)[6]) {
  const TqeBounds& P = *C.Padding_;
  const float PL = P.GetLeft(), PT = P.GetTop(), PR = P.GetRight(), PB = P.GetBottom();
  const float PN = P.GetZNear(), PF = P.GetZFar();
  const auto OuterW = [&] { return C.Width_ + PL + PR; };
  const auto OuterH = [&] { return C.Height_ + PT + PB; };
  const auto OuterD = [&] { return C.Depth_ + PN + PF; };
  // W, H and D are the outer sizes the child receives. They equal the free extent, except on axes
  // the alignment does not stretch, or where the box has gone negative, in which case the child's
  // own outer size is used. Depth always takes the free depth unless that is negative.
  const float CW = OuterW(), CH = OuterH(), CD = OuterD();
  float W = Box[R] - Box[L];
  if (W < 0 || In(Align, {TqeAlign::qeTopLeft, TqeAlign::qeTopRight, TqeAlign::qeBottomLeft, TqeAlign::qeBottomRight,
                          TqeAlign::qeLeft, TqeAlign::qeRight, TqeAlign::qeMostLeft, TqeAlign::qeMostRight,
                          TqeAlign::qeVertical}))
    W = CW;
  float H = Box[B] - Box[T];
  if (H < 0 || In(Align, {TqeAlign::qeTopLeft, TqeAlign::qeTopRight, TqeAlign::qeBottomLeft, TqeAlign::qeBottomRight,
                          TqeAlign::qeTop, TqeAlign::qeBottom, TqeAlign::qeHorizontal}))
    H = CH;
  float D = Box[F] - Box[N];
  if (D < 0) D = CD;

  // The change in size since the last layout, which the corner alignments use.
  const float DW = Width_ - LastWidth_, DH = Height_ - LastHeight_;
  TqePosition& Pos = *C.Position_;
  switch (Align) {
    case TqeAlign::qeContents:
      // Contents fills this object's whole size minus padding, neither using nor shrinking Box.
      // For example, with PL = 1 and PR = 0 the child is centred at X = 0.5 with width Width_ - 1.
      C.Position_->SetVectorNoChange({PL / 2 - PR / 2, PT / 2 - PB / 2, PN / 2 - PF / 2, 1});
      C.Width_ = Width_ - PL - PR;
      C.Height_ = Height_ - PT - PB;
      C.Depth_ = Depth_ - PN - PF;
      C.MatrixChanged();
      C.Realign();
      return;
    case TqeAlign::qeTopLeft:
      // The child moves by half the change in size, so its distance to the edge stays the same.
      // For example, a width going from 4 to 6 gives DW = 2, and the left edge moves from -2 to
      // -3, so the child moves by -1.
      Pos.SetX(Pos.GetX() - DW / 2);
      Pos.SetY(Pos.GetY() - DH / 2);
      return;
    case TqeAlign::qeTopRight:
      Pos.SetX(Pos.GetX() + DW / 2);
      Pos.SetY(Pos.GetY() - DH / 2);
      return;
    case TqeAlign::qeBottomLeft:
      Pos.SetX(Pos.GetX() - DW / 2);
      Pos.SetY(Pos.GetY() + DH / 2);
      return;
    case TqeAlign::qeBottomRight:
      Pos.SetX(Pos.GetX() + DW / 2);
      Pos.SetY(Pos.GetY() + DH / 2);
      return;
    case TqeAlign::qeScale:
      // Scaling applies only when both the old and new sizes are positive on all three axes. For
      // example, a width going from 4 to 8 gives KX = 2, so a child at X = 1 with width 1 becomes
      // X = 2 with width 2.
      if (LastWidth_ > 0 && LastHeight_ > 0 && LastDepth_ > 0 && Width_ > 0 && Height_ > 0 && Depth_ > 0) {
        const float KX = Width_ / LastWidth_, KY = Height_ / LastHeight_, KZ = Depth_ / LastDepth_;
        C.Position_->SetVectorNoChange({Pos.GetX() * KX, Pos.GetY() * KY, Pos.GetZ() * KZ, 1});
        C.Width_ *= KX;
        C.Height_ *= KY;
        C.Depth_ *= KZ;
        C.MatrixChanged();
        C.Realign();
      }
      return;
    default:
      break;
  }

  // The child's place is computed from the size it gets now, so a stretched child sits
  // right on the first pass.
  float X, Y, Z;
  const auto Place = [&] {
    X = Box[L] + (W - PL - PR) / 2;
    Y = Box[T] + (H - PT - PB) / 2;
    Z = Box[N] + (D - PN - PF) / 2;
  };
  Place();
  switch (Align) {
    case TqeAlign::qeTop:
      // A top child uses up H from the top of the free box, and a bottom child uses it up from the
      // bottom, where it is also placed.
      Box[T] += H;
      break;
    case TqeAlign::qeBottom:
      Box[B] -= H;
      Y = Box[B] + (H - PT - PB) / 2;
      break;
    case TqeAlign::qeLeft:
    case TqeAlign::qeMostLeft:
      Box[L] += W;
      break;
    case TqeAlign::qeRight:
    case TqeAlign::qeMostRight:
      // A right child uses up W from the right and is placed in the strip it leaves.
      Box[R] -= W;
      X = Box[R] + (W - PL - PR) / 2;
      break;
    case TqeAlign::qeCenter:
      // The outer box is centred in the free box; the child is placed by its centre.
      X = Box[L] + (W - CW) / 2 + C.Width_ / 2;
      Y = Box[T] + (H - CH) / 2 + C.Height_ / 2;
      Z = Box[N] + (D - CD) / 2 + C.Depth_ / 2;
      W = CW;
      H = CH;
      D = CD;
      break;
    case TqeAlign::qeVertical:
      X = Pos.GetX() - PL;  // keeps its X: the padding is added back below
      break;
    case TqeAlign::qeHorizontal:
      // A horizontal child keeps its Y, and only X and Z come from the free box.
      Y = Pos.GetY() - PT;
      break;
    default:
      break;
  }
  C.Position_->SetVectorNoChange({X + PL, Y + PT, Z + PN, 1});
  const float NW = W - PL - PR, NH = H - PT - PB, ND = D - PN - PF;
  // The size is written straight to the fields rather than through setters. The child is realigned
  // only when its size changed, but its matrix is always marked changed.
  if (C.Width_ != NW || C.Height_ != NH || C.Depth_ != ND) {
    C.Width_ = NW;
    C.Height_ = NH;
    C.Depth_ = ND;
    C.Realign();
  }
  C.MatrixChanged();

  // A subclass's Realign may have changed the child's size: correct the free box.
  const float AW = OuterW(), AH = OuterH(), AD = OuterD();
  // For example, a top child given H = 2 that ends with an outer height of 1.5 gives 0.5 back,
  // because Box[T] drops by 0.5.
  if (AW == W && AH == H && AD == D) return;
  switch (Align) {
    case TqeAlign::qeTop:
      Box[T] -= H - AH;
      break;
    case TqeAlign::qeBottom:
      Box[B] += H - AH;
      break;
    case TqeAlign::qeLeft:
      Box[L] -= W - AW;
      break;
    case TqeAlign::qeRight:
      Box[R] += W - AW;
      break;
    case TqeAlign::qeClient:
      Box[R] += W - AW;
      Box[B] += H - AH;
      Box[F] += D - AD;
      break;
    default:
      break;
  }
}

// --- screen layers ---

void TqeVisualObject::RealignLayers() {
  // A layer parent lays out in its own rectangle, centred on the origin. Any other parent uses the
  // scene's pixels from (0, 0) to its width and height.
  ImuScene3D* Scene = GetScene();
  if (!Scene || GetChildrenCount() == 0) return;
  float Free[4];
  if (IsLayer()) {
    Free[0] = -Width_ / 2;
    Free[1] = -Height_ / 2;
    Free[2] = Width_ / 2;
    Free[3] = Height_ / 2;
  } else {
    Free[0] = 0;
    Free[1] = 0;
    Free[2] = static_cast<float>(Scene->GetWidth());
    Free[3] = static_cast<float>(Scene->GetHeight());
  }
  // Full keeps the untouched rectangle, which is used only by contents layers.
  const float Full[4] = {Free[0], Free[1], Free[2], Free[3]};
  for (TqeLayerAlign A : LayerPassOrder) LayerPass(A, Free, Full);
}

// Only screen-projection layers with this LayerAlign are laid out, including hidden ones while
// designing. Layers are stacked into Free the same way the 3D pass uses Box.
void TqeVisualObject::LayerPass(TqeLayerAlign Align, float (&Free)[4], const float (&Full)[4]) {
  using LA = TqeLayerAlign;
  const bool Designing = SceneDesigning();
  std::vector<TqeVisualObject*> List;
  for (int I = 0; I < GetChildrenCount(); ++I) {
    TqeVisualObject* C = GetChild(I)->GetVisual();
    if (C && C->IsLayer() && C->GetLayerAlign() == Align && C->Projection_ == TqeProjection::qeProjectionScreen &&
        (C->Visible_ || Designing))
      List.push_back(C);
  }
  const bool TopKind = Align == LA::qeLayerTop || Align == LA::qeLayerMostTop;
  const bool BottomKind = Align == LA::qeLayerBottom || Align == LA::qeLayerMostBottom;
  const bool LeftKind = Align == LA::qeLayerLeft || Align == LA::qeLayerMostLeft;
  const bool RightKind = Align == LA::qeLayerRight || Align == LA::qeLayerMostRight;
  // The key is the layer's near edge, taken as its centre minus half its size. For right and
  // bottom layers it is negated so that the layer nearest the edge sorts first.
  const auto Key = [&](const TqeVisualObject* C) {
    const float X = C->Position_->GetX(), Y = C->Position_->GetY();
    if (TopKind) return Y - C->Height_ / 2;
    if (LeftKind) return X - C->Width_ / 2;
    if (RightKind) return -(X + C->Width_ / 2);
    if (BottomKind) return -(Y + C->Height_ / 2);
    return 0.f;
  };
  if (RightKind || BottomKind) std::reverse(List.begin(), List.end());
  std::stable_sort(List.begin(), List.end(),
                   [&](const TqeVisualObject* A, const TqeVisualObject* B) { return Key(A) < Key(B); });
  const TkoAliveGuard Alive(this);
  for (TqeVisualObject* C : List) {
    if (!Alive) return;
    float W = Free[2] - Free[0];
    // A layer keeps its own size along the axis it stacks on, and its own size when the free
    // extent has gone negative. Otherwise it takes the whole free extent.
    if (W < 0 || LeftKind || RightKind) W = C->Width_;
    float H = Free[3] - Free[1];
    if (H < 0 || TopKind || BottomKind) H = C->Height_;
    float X = Free[0], Y = Free[1];
    // X and Y are the slot's top-left corner. For example, with Free {0, 0, 800, 600} and a top
    // layer of height 50, Y = 0, Free[1] becomes 50, and the centre is (400, 25).
    if (TopKind) {
      Free[1] += H;
    } else if (BottomKind) {
      Free[3] -= H;
      Y = Free[3];
    } else if (LeftKind) {
      Free[0] += W;
    } else if (RightKind) {
      Free[2] -= W;
      X = Free[2];
    } else if (Align == LA::qeLayerCenter) {
      X = Free[0] + (W - C->Width_) / 2;
      Y = Free[1] + (H - C->Height_) / 2;
      W = C->Width_;
      H = C->Height_;
    } else if (Align == LA::qeLayerContents) {
      // Contents layers ignore Free and take the full rectangle's size, anchored at (0, 0).
      X = 0;
      Y = 0;
      W = Full[2] - Full[0];
      H = Full[3] - Full[1];
    }
    if (C->Width_ != W || C->Height_ != H) {
      // Unlike the 3D pass, the size goes through SetWidth and SetHeight, which may adjust it.
      C->SetWidth(W);
      C->SetHeight(H);
    }
    // The position is the layer's centre, and its Z is kept.
    C->Position_->SetVectorNoChange({X + W / 2, Y + H / 2, C->Position_->GetZ(), 1});
    C->MatrixChanged();
    if (C->Width_ == W && C->Height_ == H) continue;
    // A setter adjusted the size: the free rectangle gives back what the layer did not take.
    if (TopKind) {
      Free[1] -= H - C->Height_;
    } else if (BottomKind) {
      Free[3] += H - C->Height_;
    } else if (LeftKind) {
      Free[0] -= W - C->Width_;
    } else if (RightKind) {
      Free[2] += W - C->Width_;
    } else if (Align == LA::qeLayerClient) {
      Free[2] += W - C->Width_;
      Free[3] += H - C->Height_;
    }
  }
}

}  // namespace ko
