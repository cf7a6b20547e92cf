// SPDX-License-Identifier: MIT
// What the particle and material designers share about the named bitmaps (the 3D
// library's named-bitmap list) they offer: the list of names shown, and "Add...", which
// turns a picture from the bitmap editor into a new bitmap object of a scene.
#pragma once

#include <optional>
#include <string>

namespace ko {
class TkoComponent;
class TkoWideStrings;
class TqeScene;
}  // namespace ko

namespace ko::design {

// The first entry of a bitmap list, which chooses no bitmap.
inline constexpr char16_t NoBitmapEntry[] = u"(empty)";

// Items := "(empty)", then every named bitmap whose provider belongs to Scene (nullptr:
// to no scene) or to a bitmap list, in the named-bitmap list's order.
void FillBitmapNames(TkoWideStrings& Items, const TkoComponent* Scene);
// The position of Name among Items after the first entry (exact comparison); -1 when
// none has it.
int FindBitmapName(const TkoWideStrings& Items, const std::string& Name);
// Shows the bitmap editor modally; on OK a new bitmap object owned by Scene's owner and
// placed under Scene's root holds the picture, named after the file the editor loaded.
// Returns that name ("" for a picture that came from no file), nothing when cancelled,
// when Scene went meanwhile or when it has no root to take the object.
std::optional<std::string> AddBitmapObject(TqeScene& Scene);

}  // namespace ko::design
