// SPDX-License-Identifier: MIT
#include "vector/host/canvas/font_mapping.h"

#include "vector/core/base/unicode.h"

namespace ko {

namespace {

struct TFamilyMapping {
  std::string_view Family;
  std::string_view Installed;
};

constexpr std::string_view Sans = "DejaVu Sans";
constexpr std::string_view Serif = "DejaVu Serif";
constexpr std::string_view Mono = "DejaVu Sans Mono";

// Proportional sans-serif, serif and fixed-pitch families of Windows and macOS that
// documents and styles name, each with the DejaVu family of the same kind.
constexpr TFamilyMapping FamilyMappings[] = {
    {"Tahoma", Sans},
    {"Arial", Sans},
    {"Verdana", Sans},
    {"Segoe UI", Sans},
    {"Microsoft Sans Serif", Sans},
    {"MS Sans Serif", Sans},
    {"MS Shell Dlg", Sans},
    {"MS Shell Dlg 2", Sans},
    {"Calibri", Sans},
    {"Trebuchet MS", Sans},
    {"Lucida Sans Unicode", Sans},
    {"Lucida Grande", Sans},
    {"Helvetica", Sans},
    {"Arial Black", Sans},
    {"Times New Roman", Serif},
    {"Times", Serif},
    {"Georgia", Serif},
    {"Cambria", Serif},
    {"Book Antiqua", Serif},
    {"Palatino Linotype", Serif},
    {"Courier New", Mono},
    {"Courier", Mono},
    {"Consolas", Mono},
    {"Lucida Console", Mono},
};

}  // namespace

std::string MapFontFamily(std::string_view Family) {
  for (const TFamilyMapping& M : FamilyMappings)
    if (SameText(M.Family, Family)) return std::string(M.Installed);
  return std::string(Family);
}

}  // namespace ko
