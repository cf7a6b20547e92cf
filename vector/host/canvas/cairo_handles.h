// SPDX-License-Identifier: MIT
// Move-only owners of the Cairo and Pango handles of the drawing back end. Each holds one
// reference and drops it when it goes; only the back end's sources include this header.
#pragma once

#include <cairo.h>
#include <pango/pangocairo.h>

#include <utility>

namespace ko {

// TkoHandle: owns one reference to a C handle and releases it with Destroy. Move-only, so
// a handle has exactly one owner; Release hands the reference over to the caller.
template <class T, auto Destroy>
class TkoHandle {
 public:
  TkoHandle() = default;
  // Takes over the reference the caller holds.
  explicit TkoHandle(T* Handle) : Handle_(Handle) {}
  ~TkoHandle() { Reset(); }
  TkoHandle(TkoHandle&& Other) noexcept : Handle_(std::exchange(Other.Handle_, nullptr)) {}
  TkoHandle& operator=(TkoHandle&& Other) noexcept {
    if (this != &Other) Reset(std::exchange(Other.Handle_, nullptr));
    return *this;
  }
  TkoHandle(const TkoHandle&) = delete;
  TkoHandle& operator=(const TkoHandle&) = delete;

  T* Get() const { return Handle_; }
  explicit operator bool() const { return Handle_ != nullptr; }
  T* Release() { return std::exchange(Handle_, nullptr); }
  // Drops the held reference (if any) and takes over Handle's.
  void Reset(T* Handle = nullptr) {
    if (T* Old = std::exchange(Handle_, Handle)) Destroy(Old);
  }

 private:
  T* Handle_ = nullptr;
};

template <class T>
void UnrefGObject(T* Object) {
  g_object_unref(Object);
}

using TkoCairoContext = TkoHandle<cairo_t, &cairo_destroy>;
using TkoCairoSurface = TkoHandle<cairo_surface_t, &cairo_surface_destroy>;
using TkoCairoPattern = TkoHandle<cairo_pattern_t, &cairo_pattern_destroy>;
using TkoCairoPath = TkoHandle<cairo_path_t, &cairo_path_destroy>;
using TkoCairoFontOptions = TkoHandle<cairo_font_options_t, &cairo_font_options_destroy>;
using TkoPangoFontDescription = TkoHandle<PangoFontDescription, &pango_font_description_free>;
using TkoPangoAttrList = TkoHandle<PangoAttrList, &pango_attr_list_unref>;
template <class T>
using TkoGObject = TkoHandle<T, &UnrefGObject<T>>;

}  // namespace ko
