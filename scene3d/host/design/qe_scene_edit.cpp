// SPDX-License-Identifier: MIT
#include "scene3d/host/design/qe_scene_edit.h"

#include <exception>
#include <sstream>

#include "scene3d/core/objects/qe_library.h"
#include "scene3d/host/qe_scene.h"
#include "vector/core/base/atomic_file.h"
#include "vector/core/base/unicode.h"
#include "vector/core/objects/class_registry.h"
#include "vector/core/streams/stream_value.h"
#include "vector/host/scene/platform_services.h"

namespace ko {

namespace {

// Shows Text in an OK message box through the platform services; without platform services nothing
// is shown and the text is dropped.
void ShowMessage(const std::string& Text) {
  if (TkoPlatformServices* Services = GetPlatformServices())
    Services->MessageBox(Utf8ToWide(Text), u"", TkoMessageButtons::mbOK);
}

// The class name without its three-letter prefix, for a new object's text.
std::string NameWithoutPrefix(std::string_view ClassName) {
  // For example, a seven-character name such as "TqeText" gives "Text"; a name of three characters
  // or fewer gives an empty string instead of failing in substr.
  return std::string(ClassName.size() > 3 ? ClassName.substr(3) : std::string_view{});
}

// A new text object starts with its class name without prefix.
void SetDesignText(TqeObject& Object) {
  const TkoPropInfo* Text = Object.GetClassInfo().FindProperty("Text");
  // Classes with no Text property, or a read-only one, keep whatever text they were created with.
  if (!Text || !Text->Set) return;
  const std::string Value = NameWithoutPrefix(Object.GetClassInfo().Name);
  if (Text->Kind == TkoPropKind::String)
    Text->Set(Object, Value);
  else if (Text->Kind == TkoPropKind::WideString)
    Text->Set(Object, Utf8ToWide(Value));
}

void NameForDesigner(TqeScene& Scene, TqeObject& Object) {
  // Without a designer hook, or when it gives back an empty name, the object keeps its created
  // name.
  if (TqeDesigner* Hook = Scene3DContext().Designer) {
    const std::string Name = Hook->UniqueName(DesignOwner(Scene), std::string(Object.GetClassInfo().Name));
    if (!Name.empty()) Object.SetName(Name);
  }
}

// Tells the designer hook of the form's selection and that the design changed.
void ReportChange(TqeScene& Scene, TqeObject* Selection) {
  if (TqeDesigner* Hook = Scene3DContext().Designer) {
    Hook->SelectObject(DesignOwner(Scene), Selection);
    Hook->Modified(DesignOwner(Scene));
  }
}

// The selection an edit command may change: not the root, which holds the whole design.
TqeVisualObject* EditableSelection(TqeScene& Scene) {
  TqeVisualObject* Selected = Scene.GetSelected();
  return Selected && Selected != Scene.GetRoot() ? Selected : nullptr;
}

// Selects a new object in the scene and with the designer hook, which is told of the
// change.
void SelectNew(TqeScene& Scene, TqeObject& Object) {
  ReportChange(Scene, &Object);
  if (TqeVisualObject* Visual = Object.GetVisual()) {
    Scene.SetSelected(Visual);
    Visual->DesignSelect();
  }
}

// Runs Edit on a new object; when it throws, the object is freed and the selection is
// restored before the error goes on.
template <class F>
void UndoOnFailure(TqeScene& Scene, TqeObject* Object, F&& Edit) {
  // Held weakly so that, if the old selection is freed while Edit runs, the restore sets nullptr
  // rather than a dangling object.
  TkoWeakPtr<TqeVisualObject> Selected = Scene.GetSelected();
  try {
    Edit();
  } catch (...) {
    // The selection is put back only when Edit had already moved it to the new object; a selection
    // changed by something else is left alone.
    if (Scene.GetSelected() == Object->GetVisual()) Scene.SetSelected(Selected.get());
    // The designer may have been told of the object already: it must not keep it. The
    // first failure is the one reported.
    if (TqeDesigner* Hook = Scene3DContext().Designer) {
      try {
        Hook->SelectObject(DesignOwner(Scene), Selected.get());
      } catch (...) {
      }
    }
    // The object is freed before rethrowing, so callers that catch the error return nullptr and
    // nothing of the failed edit stays in the scene.
    TkoPersistent::Free(Object);
    throw;
  }
}

// Adds an object just read under the selection, else the root, else as a root.
void PlaceReadObject(TqeScene& Scene, TqeObject* Object) {
  UndoOnFailure(Scene, Object, [&] {
    NameForDesigner(Scene, *Object);
    // Parent is the selection, else the root; only an empty scene takes the object as a new root.
    if (TqeVisualObject* Parent = Scene.GetSelected() ? Scene.GetSelected() : Scene.GetRoot())
      Object->SetParent(Parent);
    else
      Scene.AddObject(Object);
    SelectNew(Scene, *Object);
  });
  // Reached only when the placement succeeded, since a failure rethrows out of UndoOnFailure.
  Scene.InvalidateScene();
}

}  // namespace

TkoComponent* DesignOwner(TqeScene& Scene) {
  TkoComponent* Owner = Scene.GetOwner();
  return Owner ? Owner : &Scene;
}

TqeObject* InsertObject(TqeScene& Scene, const std::string& ClassName, std::optional<TkoPoint> MenuPoint) {
  const TkoClassInfo* Class = FindClass(ClassName);
  // Every refusal happens before anything is created, so nothing needs undoing and no message is
  // shown.
  if (!Class || !Class->Create || !Class->InheritsFrom(TqeObject::ClassInfo) || !Scene.GetSelected()) return nullptr;
  TqeVisualObject* Parent = Scene.GetSelected();
  TqeObject* Object = nullptr;
  try {
    // The object is owned by the form (or the scene), not by Parent; SetParent below only places
    // it in the tree.
    Object = static_cast<TqeObject*>(Class->Create(DesignOwner(Scene)));
    UndoOnFailure(Scene, Object, [&] {
      NameForDesigner(Scene, *Object);
      SetDesignText(*Object);
      Object->SetParent(Parent);
      TqeVisualObject* Visual = Object->GetVisual();
      // Only screen-projected objects use the menu point: its client coordinates are taken as
      // pixels, which camera-projected space does not share.
      if (MenuPoint && Visual && Visual->GetProjection() == TqeProjection::qeProjectionScreen) {
        const TqePoint L = Parent->AbsoluteToLocal({MenuPoint->X, MenuPoint->Y, 0});
        // Position is offset by half the size so the object's corner, not its centre, lands on the
        // point; e.g. a 40 by 20 object with the menu point at local (100, 50) gets position (120,
        // 60).
        Visual->GetPosition()->SetX(L.X + Visual->GetWidth() / 2);
        Visual->GetPosition()->SetY(L.Y + Visual->GetHeight() / 2);
      }
      SelectNew(Scene, *Object);
    });
  } catch (const std::exception& E) {
    // Only std::exception is caught here; UndoOnFailure has already freed the object before this
    // runs.
    ShowMessage("Error insert object: " + std::string(E.what()));
    return nullptr;
  }
  Scene.InvalidateScene();
  return Object;
}

TqeObject* AddObjectFromStream(TqeScene& Scene, std::istream& Stream) {
  // Read errors from here propagate before any object exists, so only placement errors need the
  // undo in PlaceReadObject.
  TqeObject* Object = ReadObject3DFromTextStream(DesignOwner(Scene), Stream);
  PlaceReadObject(Scene, Object);
  return Object;
}

void SaveSceneFile(TqeObject& Object, const std::string& FileName) {
  std::ostringstream Text;
  // The whole text is built in memory first, so a failure while saving writes nothing to FileName.
  Object.SaveToStream(Text);
  WriteFileAtomically(FileName, Text.str());
}

TqeObject* LoadSceneFile(TqeScene& Scene, const std::string& FileName) {
  // The file is read whole, with kMaxStreamBytes as the limit passed to ReadFileBytes, before any
  // parsing starts.
  std::istringstream Text(ReadFileBytes(FileName, kMaxStreamBytes));
  return AddObjectFromStream(Scene, Text);
}

bool DeleteSelectedObject(TqeScene& Scene) {
  TqeVisualObject* Selected = EditableSelection(Scene);
  if (!Selected) return false;
  TqeVisualObject* Parent = Selected->GetVisualParent();
  // Held weakly so the checks after SetSelected and DesignSelect see nullptr if Next has gone
  // meanwhile.
  const TkoWeakPtr<TqeVisualObject> Next(Parent ? Parent : Scene.GetRoot());
  // The selection moves off Selected before it is freed, so the scene never holds the freed object
  // as its selection.
  Scene.SetSelected(Next.get());
  if (Next) Next->DesignSelect();
  TkoPersistent::Free(Selected);
  ReportChange(Scene, Next.get());
  Scene.InvalidateScene();
  return true;
}

bool ToggleDesignHide(TqeScene& Scene) {
  TqeVisualObject* Selected = EditableSelection(Scene);
  if (!Selected) return false;
  Selected->SetDesignHide(!Selected->GetDesignHide());
  // Only hiding moves the selection to the parent; showing an object again keeps it selected.
  if (TqeVisualObject* Parent = Selected->GetVisualParent(); Parent && Selected->GetDesignHide()) {
    Scene.SetSelected(Parent);
    Selected = Parent;
  }
  ReportChange(Scene, Selected);
  Scene.InvalidateScene();
  return true;
}

bool OrderSelected(TqeScene& Scene, bool ToFront) {
  // Unlike delete and hide, any selection with a parent may be ordered, so the check is on
  // GetParent rather than EditableSelection.
  TqeVisualObject* Selected = Scene.GetSelected();
  // A root keeps its place among the scene's roots.
  if (!Selected || !Selected->GetParent()) return false;
  if (ToFront)
    Selected->BringToFront();
  else
    Selected->SendToBack();
  ReportChange(Scene, Selected);
  Scene.InvalidateScene();
  return true;
}

bool CopySelectionToClipboard(TqeScene& Scene) {
  TqeVisualObject* Selected = Scene.GetSelected();
  TkoPlatformServices* Services = GetPlatformServices();
  if (!Selected || !Services) return false;
  std::ostringstream Text;
  Selected->SaveToStream(Text);
  Services->SetClipboardText(Utf8ToWide(Text.str()));
  return true;
}

TqeObject* PasteFromClipboard(TqeScene& Scene) {
  TkoPlatformServices* Services = GetPlatformServices();
  const std::string Text = Services ? WideToUtf8(Services->GetClipboardText()) : std::string();
  // An empty or whitespace-only clipboard, or no platform services, gets this message without
  // trying to parse.
  if (Text.find_first_not_of(" \t\r\n") == std::string::npos) {
    ShowMessage("No object in clipboard");
    return nullptr;
  }
  std::istringstream Stream(Text);
  TqeObject* Object = nullptr;
  try {
    // Parse errors and placement errors are told apart in the message; in both cases nothing is
    // added.
    Object = ReadObject3DFromTextStream(DesignOwner(Scene), Stream);
  } catch (const std::exception& E) {
    ShowMessage("No object in clipboard: " + std::string(E.what()));
    return nullptr;
  }
  try {
    PlaceReadObject(Scene, Object);
  } catch (const std::exception& E) {
    ShowMessage("Error paste object from clipboard: " + std::string(E.what()));
    return nullptr;
  }
  return Object;
}

TqeObject* LoadFromFileWithDialog(TqeScene& Scene) {
  TkoPlatformServices* Services = GetPlatformServices();
  TkoFileDialogOptions Options;
  Options.Filter = SceneFileFilter;
  std::vector<std::string> Files;
  // A cancelled dialog returns nullptr without a message; only the first picked file is loaded.
  if (!Services || !Services->OpenDialog(Options, Files) || Files.empty()) return nullptr;
  try {
    return LoadSceneFile(Scene, Files.front());
  } catch (const std::exception& E) {
    ShowMessage("Cannot load \"" + Files.front() + "\": " + E.what());
    return nullptr;
  }
}

}  // namespace ko
