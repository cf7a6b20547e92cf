// SPDX-License-Identifier: MIT
// Design-time editing of a 3D scene's object tree: inserting new objects of registered
// classes, scene files ("*.quenzel") and the clipboard. Both scene files and clipboard
// texts are the text form of a component stream holding one 3D object with its stored
// descendants. What comes in is checked before it joins the scene: an empty or damaged
// text, or one whose root is no 3D object, is refused with a message and adds nothing.
#pragma once

#include <iosfwd>
#include <optional>
#include <string>

#include "vector/core/base/geometry.h"

namespace ko {

class TkoComponent;
class TqeObject;
class TqeScene;

// The open dialog's filter of scene files.
inline constexpr const char* SceneFileFilter = "Quenzel Files|*.quenzel";

// The owner of objects made while designing: the scene's owner (the form), or the scene
// itself when it has none.
TkoComponent* DesignOwner(TqeScene& Scene);

// A new object of the registered 3D class ClassName under the selection, named by the
// designer hook, selected and reported to it; nullptr, adding nothing, when the class is
// unknown, no 3D object or nothing is selected. A failure on the way takes back what was
// done (the object is freed, the selection restored) and is shown as a message. MenuPoint,
// the client point where the design menu was opened, puts the corner of a screen-projected
// object there; the menu passes it to its first insertion only.
TqeObject* InsertObject(TqeScene& Scene, const std::string& ClassName,
                        std::optional<TkoPoint> MenuPoint = std::nullopt);

// Reads one object from the text stream and adds it under the selection, else under the
// root, else as a root of the scene, naming it with the designer hook. Throws EStreamError
// for damaged text, EReadError when the root is no 3D object, EFileError for an
// unreadable stream; nothing is added then.
TqeObject* AddObjectFromStream(TqeScene& Scene, std::istream& Stream);

// The object and its stored descendants as a scene file, written atomically (EFileError).
void SaveSceneFile(TqeObject& Object, const std::string& FileName);
// Adds the object of a scene file as AddObjectFromStream does; throws the same errors,
// EFileError naming the file.
TqeObject* LoadSceneFile(TqeScene& Scene, const std::string& FileName);

// Frees the selection, except the root: the selection moves to its visual parent, else
// to the root, and the designer hook is told of the new selection and the change, so
// that nothing keeps the freed object. False when nothing was freed.
bool DeleteSelectedObject(TqeScene& Scene);
// Hides the selection in the design view, or shows it again (not the root); a hidden
// selection passes to its visual parent. The designer hook is told.
bool ToggleDesignHide(TqeScene& Scene);
// Moves the selection to the end (ToFront) or the start of its siblings, which are drawn
// in order; the designer hook is told.
bool OrderSelected(TqeScene& Scene, bool ToFront);

// The menu's commands: copy the selection to the clipboard as text (false: nothing
// selected); paste the clipboard's object and load a scene file picked in the open dialog,
// showing a message and adding nothing when the text holds no 3D object.
bool CopySelectionToClipboard(TqeScene& Scene);
TqeObject* PasteFromClipboard(TqeScene& Scene);
TqeObject* LoadFromFileWithDialog(TqeScene& Scene);

}  // namespace ko
