// SPDX-License-Identifier: MIT
// Start-up and shutdown of the 2D drawing back end (Cairo and Pango), and the installed
// font families it draws text with. The library's start-up calls StartDrawingBackend and
// its shutdown StopDrawingBackend; the Cairo canvas asks for families and the font map.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

typedef struct _PangoFontMap PangoFontMap;

namespace ko {

// An installed font family as the canvas draws with it: the font map's name for it and
// which of its faces exist (bit 1 << n for n = 0 regular, 1 bold, 2 italic, 3 bold
// italic; faces Pango would only synthesise do not count).
struct TkoFontFamilyInfo {
  std::string Name;
  std::uint8_t Faces = 0;
};

// Makes the Cairo canvas the default canvas class unless a class is installed already,
// then starts the text back end once: a font map of its own over fontconfig and the list
// of installed families. A second call starts nothing.
void StartDrawingBackend();
// Frees the family lookups and drops the back end's reference to the font map; nothing
// when not started. Canvases still alive keep their own references and stay safe, but
// windows and their canvases are meant to be gone first.
void StopDrawingBackend();
bool DrawingBackendStarted();

// The back end's font map; nullptr while not started. Not a new reference.
PangoFontMap* DrawingFontMap();
// The installed family of that name (any letter case); false when there is none or the
// back end is not started.
bool FindFontFamily(std::string_view Name, TkoFontFamilyInfo& Info);
// The family the generic sans-serif name resolves to, looked up once per start; false
// when the back end is not started or fontconfig resolves it to nothing installed.
bool GenericSansSerifFamily(TkoFontFamilyInfo& Info);
// The installed family that draws text asked for in Family (a Windows family through the
// font table): that family, else the generic sans-serif family, else the generic name
// for fontconfig to resolve. False only when the back end is not started.
bool ResolveFontFamily(std::string_view Family, TkoFontFamilyInfo& Info);

}  // namespace ko
