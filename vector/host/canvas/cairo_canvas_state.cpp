// SPDX-License-Identifier: MIT
// TkoCanvasCairo: the world transform, the saved back-end states and clipping.
#include <cmath>

#include "vector/host/canvas/cairo_canvas.h"
#include "vector/host/canvas/cairo_canvas_p.h"

namespace ko {

// --- world transform ---

void TkoCanvasCairo::SetMatrix(const TkoMatrix& M) {
  TkoCanvas::SetMatrix(M);
  if (!P_->Context) return;
  const TStatusCheck Check(*this);
  // M acts in the platform context's own space (identity for the canvas's own surfaces).
  cairo_matrix_t Full = ToCairoMatrix(M);
  cairo_matrix_multiply(&Full, &Full, &P_->BaseMatrix);
  // Cairo breaks a context for good on a singular matrix; a transform that flattens
  // everything draws nothing instead, until the next matrix.
  P_->Degenerate = !IsInvertible(Full);
  if (P_->Degenerate) {
    Record(TkoCanvasStatus::InvalidParameter);
    return;
  }
  cairo_set_matrix(P_->Context.Get(), &Full);
}

void TkoCanvasCairo::MultiplyMatrix(const TkoMatrix& M) {
  if (!P_->Context || P_->Degenerate) return;
  const TStatusCheck Check(*this);
  const cairo_matrix_t Factor = ToCairoMatrix(M);
  cairo_matrix_t Product;
  cairo_get_matrix(P_->Context.Get(), &Product);
  cairo_matrix_multiply(&Product, &Factor, &Product);
  P_->Degenerate = !IsInvertible(Product);
  if (P_->Degenerate) {
    Record(TkoCanvasStatus::InvalidParameter);
    return;
  }
  // Cairo's transform acts before the current one, as the contract wants.
  cairo_set_matrix(P_->Context.Get(), &Product);
}

// --- saved states ---

std::int64_t TkoCanvasCairo::SaveBackEndState() {
  if (!P_->Context) return -1;
  const TStatusCheck Check(*this);
  P_->SavedDegenerate.push_back(P_->Degenerate);
  cairo_save(P_->Context.Get());
  return static_cast<std::int64_t>(P_->Generation) << 32 | static_cast<std::int64_t>(P_->SavedDegenerate.size() - 1);
}

bool TkoCanvasCairo::RestoreBackEndState(std::int64_t State) {
  if (!P_->Context || State < 0) return false;
  const TStatusCheck Check(*this);
  const auto Generation = static_cast<std::uint32_t>(State >> 32);
  const auto Depth = static_cast<std::size_t>(State & 0xFFFFFFFF);
  // A state of a surface that has been replaced since has nothing left to restore.
  if (Generation != P_->Generation || Depth >= P_->SavedDegenerate.size()) return true;
  while (P_->SavedDegenerate.size() > Depth) {
    cairo_restore(P_->Context.Get());
    P_->Degenerate = P_->SavedDegenerate.back();
    P_->SavedDegenerate.pop_back();
  }
  return true;
}

// --- clipping ---

void TkoCanvasCairo::ResetClip() {
  cairo_t* Context = P_->Context.Get();
  cairo_reset_clip(Context);
  if (!P_->HasBaseClip) return;
  // A platform context keeps the clip it came with: it is in device space.
  cairo_matrix_t Matrix;
  cairo_get_matrix(Context, &Matrix);
  cairo_identity_matrix(Context);
  cairo_new_path(Context);
  for (const cairo_rectangle_t& R : P_->BaseClip) cairo_rectangle(Context, R.x, R.y, R.width, R.height);
  cairo_clip(Context);
  cairo_set_matrix(Context, &Matrix);
}

void TkoCanvasCairo::ClipEverything() {
  cairo_new_path(P_->Context.Get());
  cairo_clip(P_->Context.Get());
}

void TkoCanvasCairo::SetClipRects(std::span<const TkoRect> Rects) {
  if (!P_->Context) return;
  const TStatusCheck Check(*this);
  cairo_t* Context = P_->Context.Get();
  ResetClip();
  if (P_->Degenerate) return ClipEverything();
  // Every rectangle turns the same way, so the winding rule unites overlapping ones.
  cairo_new_path(Context);
  for (const TkoRect& R : Rects) {
    const TkoRect N = NormalizedRect(R);
    cairo_rectangle(Context, N.Left, N.Top, static_cast<double>(N.Right) - N.Left,
                    static_cast<double>(N.Bottom) - N.Top);
  }
  cairo_set_fill_rule(Context, CAIRO_FILL_RULE_WINDING);
  cairo_clip(Context);
  cairo_set_fill_rule(Context, CAIRO_FILL_RULE_EVEN_ODD);
}

void TkoCanvasCairo::IntersectClipRect(const TkoRect& R) {
  if (!P_->Context) return;
  const TStatusCheck Check(*this);
  if (P_->Degenerate) return ClipEverything();
  cairo_t* Context = P_->Context.Get();
  cairo_new_path(Context);
  cairo_rectangle(Context, R.Left, R.Top, static_cast<double>(R.Right) - R.Left, static_cast<double>(R.Bottom) - R.Top);
  cairo_clip(Context);
}

void TkoCanvasCairo::ExcludeClipRect(const TkoRect& R) {
  if (!P_->Context || P_->Degenerate) return;
  const TStatusCheck Check(*this);
  cairo_t* Context = P_->Context.Get();
  // The current clip's bounds with R cut out (even-odd), intersected with the clip.
  double X1, Y1, X2, Y2;
  cairo_clip_extents(Context, &X1, &Y1, &X2, &Y2);
  const TkoRect N = NormalizedRect(R);
  cairo_new_path(Context);
  cairo_rectangle(Context, X1, Y1, X2 - X1, Y2 - Y1);
  cairo_rectangle(Context, N.Left, N.Top, static_cast<double>(N.Right) - N.Left, static_cast<double>(N.Bottom) - N.Top);
  cairo_clip(Context);
}

void TkoCanvasCairo::ResetClipRect() {
  if (!P_->Context) return;
  const TStatusCheck Check(*this);
  ResetClip();
}

}  // namespace ko
