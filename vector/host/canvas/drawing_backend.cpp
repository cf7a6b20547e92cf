// SPDX-License-Identifier: MIT
#include "vector/host/canvas/drawing_backend.h"

#include <map>
#include <memory>

#include "vector/core/base/unicode.h"
#include "vector/core/objects/library_context.h"
#include "vector/core/values/canvas.h"
#include "vector/host/canvas/cairo_canvas.h"
#include "vector/host/canvas/cairo_handles.h"
#include "vector/host/canvas/font_mapping.h"

namespace ko {

namespace {

// What the back end holds between start and stop. The families belong to the font map.
struct TDrawingBackend {
  // Holds the back end's own reference to the font map, dropped with the back end in
  // StopDrawingBackend.
  TkoGObject<PangoFontMap> FontMap;
  // Every family the font map listed at start, keyed by its name and compared by TkoTextLess,
  // through which every FindFontFamily lookup goes. The pointers are not owned and stay valid only
  // while FontMap is held.
  std::map<std::string, PangoFontFamily*, TkoTextLess> Families;
  // DescribeFamily's results, filled on first lookup so each family's faces are listed at most
  // once per start.
  std::map<std::string, TkoFontFamilyInfo, TkoTextLess> Described;
  // Set once the generic lookup has run, even when it found nothing, so a failed lookup is not
  // retried until the next start.
  bool GenericSansLooked = false;
  bool HasGenericSans = false;
  TkoFontFamilyInfo GenericSans;
};

// Null while stopped; DrawingBackendStarted and every lookup below test it first.
std::unique_ptr<TDrawingBackend> Backend;

// Faces at semibold weight or heavier count as bold.
constexpr int WeightBoldFrom = PANGO_WEIGHT_SEMIBOLD;

// Face bits are indexed by bold (1) or italic (2): a bold italic face sets 1 << 3 = 8, and a
// regular one sets 1. Any style other than normal, oblique included, counts as italic.
TkoFontFamilyInfo DescribeFamily(PangoFontFamily* Family) {
  TkoFontFamilyInfo Info;
  Info.Name = pango_font_family_get_name(Family);
  PangoFontFace** Faces = nullptr;
  int Count = 0;
  pango_font_family_list_faces(Family, &Faces, &Count);
  for (int I = 0; I < Count; ++I) {
    if (pango_font_face_is_synthesized(Faces[I])) continue;
    const TkoPangoFontDescription Face(pango_font_face_describe(Faces[I]));
    const bool Bold = pango_font_description_get_weight(Face.Get()) >= WeightBoldFrom;
    const bool Italic = pango_font_description_get_style(Face.Get()) != PANGO_STYLE_NORMAL;
    Info.Faces |= static_cast<std::uint8_t>(1u << ((Bold ? 1 : 0) | (Italic ? 2 : 0)));
  }
  // Frees only the array; the faces belong to the family.
  g_free(Faces);
  return Info;
}

// The family fontconfig picks for the generic name, as the font map lists it.
void LookUpGenericSans(TDrawingBackend& B) {
  B.GenericSansLooked = true;
  const TkoGObject<PangoContext> Context(pango_font_map_create_context(B.FontMap.Get()));
  const TkoPangoFontDescription Description(pango_font_description_from_string("Sans"));
  // Loading the font makes fontconfig pick a concrete family, whose name its description then
  // carries.
  const TkoGObject<PangoFont> Font(pango_font_map_load_font(B.FontMap.Get(), Context.Get(), Description.Get()));
  if (!Font) return;
  const TkoPangoFontDescription Loaded(pango_font_describe(Font.Get()));
  const char* Name = pango_font_description_get_family(Loaded.Get());
  // Counts only when that name is among the installed families; FindFontFamily also caches its
  // description.
  B.HasGenericSans = Name && FindFontFamily(Name, B.GenericSans);
}

}  // namespace

void StartDrawingBackend() {
  // A reference to the hook, so the assignment installs the class; it runs before the started
  // check, so a second call still installs it when no class is set.
  const TkoCanvasClass*& CanvasClass = LibraryContext().Hooks.DefaultCanvasClass;
  if (!CanvasClass) CanvasClass = &TkoCanvasCairo::CanvasClass;
  if (Backend) return;
  auto B = std::make_unique<TDrawingBackend>();
  B->FontMap.Reset(pango_cairo_font_map_new());
  PangoFontFamily** Families = nullptr;
  int Count = 0;
  pango_font_map_list_families(B->FontMap.Get(), &Families, &Count);
  // On duplicate names, emplace keeps the first family listed.
  for (int I = 0; I < Count; ++I) B->Families.emplace(pango_font_family_get_name(Families[I]), Families[I]);
  g_free(Families);
  // Published only once filled, so no lookup sees a half-built back end.
  Backend = std::move(B);
}

void StopDrawingBackend() { Backend.reset(); }

bool DrawingBackendStarted() { return Backend != nullptr; }

PangoFontMap* DrawingFontMap() { return Backend ? Backend->FontMap.Get() : nullptr; }

bool FindFontFamily(std::string_view Name, TkoFontFamilyInfo& Info) {
  if (!Backend) return false;
  if (const auto Known = Backend->Described.find(Name); Known != Backend->Described.end()) {
    Info = Known->second;
    return true;
  }
  const auto Family = Backend->Families.find(Name);
  if (Family == Backend->Families.end()) return false;
  Info = DescribeFamily(Family->second);
  // Cached under the font map's own spelling of the name.
  Backend->Described.emplace(Family->first, Info);
  return true;
}

bool GenericSansSerifFamily(TkoFontFamilyInfo& Info) {
  if (!Backend) return false;
  if (!Backend->GenericSansLooked) LookUpGenericSans(*Backend);
  if (Backend->HasGenericSans) Info = Backend->GenericSans;
  return Backend->HasGenericSans;
}

bool ResolveFontFamily(std::string_view Family, TkoFontFamilyInfo& Info) {
  // Mapped name first, then the generic family; the last fallback claims all four faces (0x0F), so
  // HasStyle finds every style present.
  if (!Backend) return false;
  // A family that is not installed draws in the generic sans-serif family.
  if (!FindFontFamily(MapFontFamily(Family), Info) && !GenericSansSerifFamily(Info))
    Info = {"Sans", 0x0F};  // fontconfig resolves the generic name to something
  return true;
}

}  // namespace ko
