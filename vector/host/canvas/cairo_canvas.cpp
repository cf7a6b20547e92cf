// SPDX-License-Identifier: MIT
// TkoCanvasCairo: construction, surfaces, bitmap binding and the Cairo status.
#include "vector/host/canvas/cairo_canvas.h"

#include <cmath>

#include "vector/core/values/bitmap.h"
#include "vector/core/values/brush.h"
#include "vector/host/canvas/cairo_canvas_p.h"

namespace ko {

// Built once during static initialisation from the class template; the string is the name this
// record carries.
const TkoCanvasClass TkoCanvasCairo::CanvasClass = MakeCanvasClass<TkoCanvasCairo>("TkoCanvasCairo");

// The platform canvas handle is the cairo_t pointer itself, reinterpreted with no reference taken;
// PlatformCanvasContext below reverses it, so the round trip yields the same pointer.
TkoPlatformCanvas* CairoPlatformCanvas(cairo_t* Context) { return reinterpret_cast<TkoPlatformCanvas*>(Context); }

cairo_t* PlatformCanvasContext(TkoPlatformCanvas* Canvas) { return reinterpret_cast<cairo_t*>(Canvas); }

// --- conversions ---

cairo_matrix_t ToCairoMatrix(const TkoMatrix& M) {
  // Row vectors: x' = x m11 + y m21 + m31, y' = x m12 + y m22 + m32.
  cairo_matrix_t Result;
  // cairo_matrix_init takes xx, yx, xy, yy, x0, y0, which gives x' = xx x + xy y + x0; so m11 goes
  // to xx, m21 to xy and m31 to the x offset, matching the row-vector form above.
  cairo_matrix_init(&Result, M.m11, M.m12, M.m21, M.m22, M.m31, M.m32);
  if (M.m13 != 0 || M.m23 != 0) {
    // The third column, which affine transforms leave 0, acts as a shear applied first.
    cairo_matrix_t Shear;
    // Gives x' = x + m13 y and y' = m23 x + y; with m13 = 0.5 the point (0, 2) becomes (1, 2)
    // before the affine part sees it.
    cairo_matrix_init(&Shear, 1, M.m23, M.m13, 1, 0, 0);
    // cairo_matrix_multiply applies its first operand before its second, and Cairo lets the result
    // alias an operand.
    cairo_matrix_multiply(&Result, &Shear, &Result);
  }
  return Result;
}

bool IsInvertible(const cairo_matrix_t& M) {
  // Inverts a copy so the caller's matrix stays as it was; success means the matrix is
  // non-singular and finite.
  cairo_matrix_t Copy = M;
  return cairo_matrix_invert(&Copy) == CAIRO_STATUS_SUCCESS;
}

TkoCanvasStatus CanvasStatusFromCairo(cairo_status_t Status) {
  switch (Status) {
    case CAIRO_STATUS_SUCCESS:
      return TkoCanvasStatus::Ok;
    case CAIRO_STATUS_NO_MEMORY:
      return TkoCanvasStatus::OutOfMemory;
    case CAIRO_STATUS_INVALID_MATRIX:
    case CAIRO_STATUS_INVALID_DASH:
    case CAIRO_STATUS_INVALID_SIZE:
    case CAIRO_STATUS_INVALID_STRIDE:
    case CAIRO_STATUS_INVALID_FORMAT:
    case CAIRO_STATUS_INVALID_CONTENT:
    case CAIRO_STATUS_INVALID_STRING:
    case CAIRO_STATUS_INVALID_PATH_DATA:
    case CAIRO_STATUS_INVALID_INDEX:
    case CAIRO_STATUS_NULL_POINTER:
      return TkoCanvasStatus::InvalidParameter;
    case CAIRO_STATUS_SURFACE_FINISHED:
    case CAIRO_STATUS_DEVICE_FINISHED:
    case CAIRO_STATUS_INVALID_RESTORE:
    case CAIRO_STATUS_INVALID_POP_GROUP:
    case CAIRO_STATUS_NO_CURRENT_POINT:
    case CAIRO_STATUS_PATTERN_TYPE_MISMATCH:
    case CAIRO_STATUS_SURFACE_TYPE_MISMATCH:
      return TkoCanvasStatus::WrongState;
    // Every other status, including font, write and device errors, becomes GenericError.
    default:
      return TkoCanvasStatus::GenericError;
  }
}

TkoCairoPattern SolidPattern(TkoColor Color) {
  // Reads TkoColor as 0xAARRGGBB; for example, 0x80FF0000 gives red 1, green 0, blue 0 and alpha
  // 128/255 ≈ 0.502.
  const auto Channel = [Color](int Shift) { return ((Color >> Shift) & 0xFFu) / 255.0; };
  return TkoCairoPattern(cairo_pattern_create_rgba(Channel(16), Channel(8), Channel(0), Channel(24)));
}

void AddColorStop(cairo_pattern_t* Pattern, double Offset, TkoColor Color) {
  const auto Channel = [Color](int Shift) { return ((Color >> Shift) & 0xFFu) / 255.0; };
  // Uses the same channel layout as SolidPattern; Cairo clamps the offset to [0, 1] itself.
  cairo_pattern_add_color_stop_rgba(Pattern, Offset, Channel(16), Channel(8), Channel(0), Channel(24));
}

TkoRect NormalizedRect(const TkoRect& R) {
  // Swaps reversed edges; for example, Left 10, Top 5, Right 2, Bottom 8 becomes 2, 5, 10, 8.
  return {std::fmin(R.Left, R.Right), std::fmin(R.Top, R.Bottom), std::fmax(R.Left, R.Right),
          std::fmax(R.Top, R.Bottom)};
}

cairo_t* ScratchContext(TkoCairoCanvasParts& Parts) {
  // Made once per canvas on first use; the local surface handle lets go at the end of the block,
  // while the context keeps its own reference to the surface.
  if (!Parts.Scratch) {
    // Unbounded: Pango leaves out glyphs far outside a surface's extents, also from paths.
    const TkoCairoSurface Surface(cairo_recording_surface_create(CAIRO_CONTENT_ALPHA, nullptr));
    Parts.Scratch.Reset(cairo_create(Surface.Get()));
  }
  return Parts.Scratch.Get();
}

TkoCairoBitmap::~TkoCairoBitmap() {
  // Finishing detaches each surface from its pixel memory before the handles release it; the
  // mirror goes first.
  if (MirroredX) cairo_surface_finish(MirroredX.Get());
  if (Surface) cairo_surface_finish(Surface.Get());
}

// --- construction ---

TkoCanvasCairo::TkoCanvasCairo(std::int32_t Width, std::int32_t Height)
    : TkoCanvas(Width, Height, true), P_(std::make_unique<TkoCairoCanvasParts>()) {
  // The base constructor made the buffer; its ResizeBuffer could not reach this class.
  MakeBufferSurface();
  // Runs even when no surface could be made, so the fill and pen are always set.
  InitialiseDrawingState();
}

TkoCanvasCairo::TkoCanvasCairo(TkoBitmap& Bitmap) : TkoCanvas(Bitmap), P_(std::make_unique<TkoCairoCanvasParts>()) {
  MakeBitmapSurface();
  InitialiseDrawingState();
}

TkoCanvasCairo::TkoCanvasCairo(TkoPlatformCanvas* Canvas, std::int32_t Width, std::int32_t Height)
    : TkoCanvas(Canvas, Width, Height), P_(std::make_unique<TkoCairoCanvasParts>()) {
  // A null context or one already in error leaves the canvas with no context; HasSurface is then
  // false and drawing calls have nothing to draw on.
  if (cairo_t* Context = PlatformCanvasContext(Canvas); Context && cairo_status(Context) == CAIRO_STATUS_SUCCESS) {
    P_->External = true;
    P_->Filter = CAIRO_FILTER_BILINEAR;
    // The caller's state goes back to it when the canvas goes (the destructor's restore).
    cairo_save(Context);
    // The caller's transform is kept while the clip is read under identity, so the rectangles come
    // back in device space.
    cairo_get_matrix(Context, &P_->BaseMatrix);
    cairo_identity_matrix(Context);
    cairo_rectangle_list_t* Clip = cairo_copy_clip_rectangle_list(Context);
    // Cairo reports a non-success status when the clip is not a set of rectangles; HasBaseClip
    // then stays false. The list must be destroyed either way.
    if (Clip->status == CAIRO_STATUS_SUCCESS) {
      P_->HasBaseClip = true;
      P_->BaseClip.assign(Clip->rectangles, Clip->rectangles + Clip->num_rectangles);
    }
    cairo_rectangle_list_destroy(Clip);
    cairo_set_matrix(Context, &P_->BaseMatrix);
    // The canvas takes its own reference, which the Context handle releases, so the caller's
    // reference is untouched.
    UseContext(cairo_reference(Context));
  }
  InitialiseDrawingState();
}

TkoCanvasCairo::~TkoCanvasCairo() {
  if (P_->External && P_->Context) {
    // Unwinds one save per entry still in SavedDegenerate, then the constructor's save, so the
    // caller's context gets back the state it had.
    for (std::size_t I = 0; I < P_->SavedDegenerate.size(); ++I) cairo_restore(P_->Context.Get());
    cairo_restore(P_->Context.Get());
  }
  // The context before the surface under it, both before the base frees the buffer.
  P_.reset();
}

void TkoCanvasCairo::InitialiseDrawingState() {
  // Until the first fill and stroke: an opaque white fill, an opaque black pen of width 1.
  P_->FillBrush = SolidPattern(0xFFFFFFFFu);
  P_->Pen.Brush = SolidPattern(0xFF000000u);
  P_->Pen.Width = 1;
}

void TkoCanvasCairo::UseContext(cairo_t* Context) {
  // Releasing the previous context also drops the saved-state bookkeeping tied to it.
  P_->Context.Reset(Context);
  P_->SavedDegenerate.clear();
  P_->Degenerate = false;
  // A changed generation lets RestoreBackEndState tell numbers saved on an earlier context from
  // current ones.
  ++P_->Generation;
  if (Context) cairo_set_fill_rule(Context, CAIRO_FILL_RULE_EVEN_ODD);
  // cairo_create returns a context in an error state rather than nullptr, so a failed creation is
  // recorded here.
  CheckContext();
}

void TkoCanvasCairo::MakeBufferSurface() {
  std::uint32_t* Bits = GetBufferBits();
  // An existing context blocks a new one, so a replaced buffer needs its context reset before this
  // runs.
  if (!Bits || P_->Context) return;
  // The buffer's rows are Width pixels of premultiplied ARGB: Cairo's ARGB32 as it is.
  P_->BufferSurface.Reset(cairo_image_surface_create_for_data(
      reinterpret_cast<unsigned char*>(Bits), CAIRO_FORMAT_ARGB32, GetWidth(), GetHeight(), GetWidth() * 4));
  const cairo_status_t Status = cairo_surface_status(P_->BufferSurface.Get());
  if (Status != CAIRO_STATUS_SUCCESS) {
    // On failure the canvas has no context and CanDraw stays false; the failure is kept in
    // LastStatus_.
    Record(CanvasStatusFromCairo(Status));
    P_->BufferSurface.Reset();
    return;
  }
  P_->Filter = CAIRO_FILTER_GOOD;
  UseContext(cairo_create(P_->BufferSurface.Get()));
}

void TkoCanvasCairo::MakeBitmapSurface() {
  TkoBitmap* Bitmap = GetBitmap();
  BindGdipBitmap(Bitmap);
  // BindGdipBitmap leaves no handle when the bitmap has no pixels or its surface failed; the
  // canvas then has no context.
  if (const auto* Image = Bitmap ? static_cast<TkoCairoBitmap*>(Bitmap->GetHandle()) : nullptr) {
    P_->Filter = CAIRO_FILTER_BILINEAR;
    UseContext(cairo_create(Image->Surface.Get()));
  } else {
    UseContext(nullptr);
  }
}

void TkoCanvasCairo::BitmapPixelsReplaced() {
  TkoCanvas::BitmapPixelsReplaced();
  MakeBitmapSurface();
  // A new Cairo context starts at identity, so the canvas's current matrix is applied again.
  SetMatrix(GetMatrix());
}

void TkoCanvasCairo::FreeBuffer() {
  // The surface over the buffer goes before the memory under it.
  if (GetBuffered()) {
    // Finishing flushes pending work into the buffer and ends Cairo's use of it before the base
    // frees the memory.
    if (P_->BufferSurface) cairo_surface_finish(P_->BufferSurface.Get());
    P_->Context.Reset();
    P_->BufferSurface.Reset();
  }
  TkoCanvas::FreeBuffer();
}

void TkoCanvasCairo::ResizeBuffer(std::int32_t Width, std::int32_t Height) {
  TkoCanvas::ResizeBuffer(Width, Height);
  // The base has made a new block, so a new surface is wrapped over the new bits.
  if (GetBuffered()) MakeBufferSurface();
}

void TkoCanvasCairo::FlushBuffer(std::int32_t X, std::int32_t Y, const TkoPixelTarget& Target) {
  // Pending Cairo drawing reaches the memory before the base copies pixels out.
  if (P_->BufferSurface) cairo_surface_flush(P_->BufferSurface.Get());
  TkoCanvas::FlushBuffer(X, Y, Target);
}

void TkoCanvasCairo::FlushBufferRect(std::int32_t X, std::int32_t Y, const TkoPixelTarget& Target, const TkoRect& R) {
  if (P_->BufferSurface) cairo_surface_flush(P_->BufferSurface.Get());
  TkoCanvas::FlushBufferRect(X, Y, Target, R);
}

std::uint32_t* TkoCanvasCairo::GetBitmapScanline(TkoBitmap& Bitmap, std::int32_t Row) {
  // Rows past the height, negative rows and empty bitmaps yield nullptr.
  if (Row < 0 || Row >= Bitmap.GetHeight() || Bitmap.IsEmpty()) return nullptr;
  if (const auto* Image = static_cast<TkoCairoBitmap*>(Bitmap.GetHandle())) cairo_surface_flush(Image->Surface.Get());
  // The offset is widened before multiplying; a 50000 × 50000 bitmap would overflow a 32-bit
  // product.
  return Bitmap.GetBits() + static_cast<std::ptrdiff_t>(Row) * Bitmap.GetWidth();
}

// Stays true while the canvas is degenerate, unlike CanDraw.
bool TkoCanvasCairo::HasSurface() const { return static_cast<bool>(P_->Context); }

cairo_t* TkoCanvasCairo::GetContext() const { return P_->Context.Get(); }

// --- status ---

bool TkoCanvasCairo::CanDraw() const { return P_->Context && !P_->Degenerate; }

void TkoCanvasCairo::CheckContext() {
  // Cairo errors stick to a context, so each later check records the same failure again.
  if (P_->Context) Record(CanvasStatusFromCairo(cairo_status(P_->Context.Get())));
}

void TkoCanvasCairo::Record(TkoCanvasStatus Status) {
  // Ok never overwrites a remembered failure.
  if (Status != TkoCanvasStatus::Ok) LastStatus_ = Status;
}

// --- bitmaps ---

namespace {

// Only the address is used, as the identity SameCode compares.
char FreeHookCode;

const TkoBitmapEvent& CairoFreeHook() {
  // A function-local static is built once, on first use.
  static const TkoBitmapEvent Hook(&TkoCanvasCairo::FreeGdipBitmap, &FreeHookCode);
  return Hook;
}

}  // namespace

void TkoCanvasCairo::BindGdipBitmap(TkoBitmap* Bitmap) {
  if (!Bitmap) return;
  auto* Image = static_cast<TkoCairoBitmap*>(Bitmap->GetHandle());
  // A handle made for another size no longer matches the pixels, so it is freed and made again.
  if (Image && (Image->Width != Bitmap->GetWidth() || Image->Height != Bitmap->GetHeight())) {
    FreeGdipBitmap(Bitmap);
    Image = nullptr;
  }
  // Read only: a bitmap drawn from keeps sharing its pixels (its own canvas made them its own).
  if (const std::uint32_t* Bits = std::as_const(*Bitmap).GetBits(); !Image && Bits) {
    // The bitmap's pixels are Cairo's ARGB32 with a stride of Width * 4: wrapped, not copied.
    TkoCairoSurface Surface(cairo_image_surface_create_for_data(
        reinterpret_cast<unsigned char*>(const_cast<std::uint32_t*>(Bits)), CAIRO_FORMAT_ARGB32, Bitmap->GetWidth(),
        Bitmap->GetHeight(), Bitmap->GetWidth() * 4));
    if (const cairo_status_t Status = cairo_surface_status(Surface.Get()); Status != CAIRO_STATUS_SUCCESS) {
      Record(CanvasStatusFromCairo(Status));
      // The bitmap is left with no handle and no free hook set.
      return;
    }
    Image = new TkoCairoBitmap;
    Image->Surface = std::move(Surface);
    Image->Width = Bitmap->GetWidth();
    Image->Height = Bitmap->GetHeight();
    Bitmap->SetHandle(Image);
    // A fresh surface already sees the current pixels.
    Bitmap->SetNeedUpdate(false);
  }
  if (!Image) return;
  if (Bitmap->GetNeedUpdate()) {
    // The pixels changed outside Cairo: drop what it may have derived from them.
    cairo_surface_mark_dirty(Image->Surface.Get());
    if (Image->MirroredX) cairo_surface_finish(Image->MirroredX.Get());
    Image->MirroredX.Reset();
    Bitmap->SetNeedUpdate(false);
  }
  // The hook is set only when it differs.
  if (!Bitmap->GetFreeHook().SameCode(CairoFreeHook())) Bitmap->SetFreeHook(CairoFreeHook());
}

void TkoCanvasCairo::FreeGdipBitmap(TkoBitmap* Bitmap) {
  if (!Bitmap) return;
  // Deleting a null handle does nothing, so an unbound bitmap passes through.
  delete static_cast<TkoCairoBitmap*>(Bitmap->GetHandle());
  Bitmap->SetHandle(nullptr);
}

void TkoCanvasCairo::EnsureMirroredX(TkoBitmap& Bitmap) {
  auto* Image = static_cast<TkoCairoBitmap*>(Bitmap.GetHandle());
  if (!Image || Image->MirroredX) return;
  // The picture and its mirror image side by side: one tile of the mirrored tiling.
  TkoCairoSurface Tile(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, Image->Width * 2, Image->Height));
  if (const cairo_status_t Status = cairo_surface_status(Tile.Get()); Status != CAIRO_STATUS_SUCCESS) {
    Record(CanvasStatusFromCairo(Status));
    return;
  }
  const TkoCairoContext Context(cairo_create(Tile.Get()));
  // SOURCE replaces the tile's pixels, transparency included, instead of blending over them.
  cairo_set_operator(Context.Get(), CAIRO_OPERATOR_SOURCE);
  cairo_set_source_surface(Context.Get(), Image->Surface.Get(), 0, 0);
  cairo_paint(Context.Get());
  cairo_translate(Context.Get(), 2.0 * Image->Width, 0);
  // With x' = 2W − x, for W = 100 user x 0 lands on device 200 and x 100 on device 100, so the
  // right half is the picture flipped.
  cairo_scale(Context.Get(), -1, 1);
  cairo_set_source_surface(Context.Get(), Image->Surface.Get(), 0, 0);
  cairo_rectangle(Context.Get(), 0, 0, Image->Width, Image->Height);
  cairo_fill(Context.Get());
  if (const cairo_status_t Status = cairo_status(Context.Get()); Status != CAIRO_STATUS_SUCCESS) {
    Record(CanvasStatusFromCairo(Status));
    return;
  }
  Image->MirroredX = std::move(Tile);
}

}  // namespace ko
