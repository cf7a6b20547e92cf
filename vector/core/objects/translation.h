// SPDX-License-Identifier: MIT
// The library-wide translation: at most one installed table of source=translation lines,
// the texts collected while the language designer refreshes every host, and the refresh
// itself. Text holders keep their source text and show what ShownText answers, so a
// saved tree holds the source texts and a second language switch still finds them.
// The state lives in the library context, so FinalizeVectorLibrary frees it.
#pragma once

#include <string>
#include <string_view>

#include "vector/core/objects/persistent.h"

namespace ko {

class TkoWideStrings;
class TkoWideStringList;

// Word lists and language files hold one entry a line, split at its first "=": a source
// text or translation stands there escaped ("\\" a backslash, "\x3D" "=", "\n" and "\r"
// line breaks), so texts holding these survive. Unescaping keeps any other backslash as it
// stands, so older files without escapes read as before.
std::u16string EscapeLangText(std::u16string_view Text);
std::u16string UnescapeLangText(std::u16string_view Text);

// The text for Text: empty for empty; recorded while texts are collected; the installed
// translation of Text (or, while that translation is being removed, the source text whose
// translation Text is); Text itself when there is no translation or no entry.
std::u16string TranslateText(const std::u16string& Text);
// What a holder that keeps Source shows at run time: TranslateText(Source), except while
// a translation is being removed, when it is Source again.
std::u16string ShownText(const std::u16string& Source);

// A new word list (source=translation lines, sorted and case-sensitive) holding the
// entries of Source, or the lines of Text. Sorted once at the end, so large tables load
// in n log n.
TkoOwned<TkoWideStringList> MakeWordList(const TkoWideStrings& Source);
TkoOwned<TkoWideStringList> MakeWordList(const std::u16string& Text);

// Removes the installed translation, then collects every text TranslateText sees (an
// existing collection goes on).
void BeginStringCollection();
void EndStringCollection();
// The texts collected so far (sorted, case-sensitive, each once); nullptr when not collecting.
TkoWideStringList* CollectedStrings();

// Installs a copy of List (source=translation lines) in place of any installed
// translation and refreshes every host; nothing when List is nullptr.
void LoadTranslation(const TkoWideStrings* List);
// Refreshes every host without the installed translation, then frees it; nothing when
// none is installed.
void ClearTranslation();
// The installed translation; nullptr when none.
const TkoWideStringList* InstalledTranslation();
// Every live host re-applies its styles, so its text holders show their texts again.
void RefreshSceneTexts();

}  // namespace ko
