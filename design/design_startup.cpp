// SPDX-License-Identifier: MIT
#include "design/design_startup.h"

#include "design/bitmap_editor.h"
#include "design/brush_design.h"
#include "design/path_data_design.h"
#include "platform/form.h"
#include "vector/controls/properties/property_tree.h"
#include "vector/core/objects/library_context.h"
#include "vector/core/values/bitmap.h"
#include "vector/core/values/brush.h"
#include "vector/core/values/path_data.h"

namespace ko::design {

bool EditSolidBrushInDialog(TkoBrush& Brush) {
  // The dialog has no parent. TkoOwned frees it on every return, including the early false one.
  const TkoOwned<TkoBrushDialog> Dialog(new TkoBrushDialog(nullptr));
  Dialog->SetShowStyles({TkoBrushStyle::muBrushSolid});
  // The dialog edits its own brush, so the caller's Brush changes only after Execute succeeds.
  Dialog->GetBrush()->Assign(Brush);
  if (!Dialog->Execute()) return false;
  Brush.Assign(*Dialog->GetBrush());
  return true;
}

void StartDesigners() {
  // The library hook takes a plain function pointer, while the inspector editors below take
  // lambdas.
  LibraryContext().Hooks.EditSolidBrush = &EditSolidBrushInDialog;
  TkoInspectorEditors& Editors = InspectorEditors();
  Editors.EditBrush = [](TkoBrush& Brush, TkoComponent* Owner) { OpenBrushDesigner(&Brush, Owner); };
  Editors.EditBitmap = [](TkoBitmap& Bitmap) {
    const TkoOwned<TkoBitmapEditor> Editor(new TkoBitmapEditor(nullptr));
    Editor->AssignFromBitmap(&Bitmap);
    // The bitmap is written back only on mrOk. Cancelling leaves it as it was.
    if (Editor->ShowModal() == mrOk) Editor->AssignToBitmap(&Bitmap);
  };
  Editors.EditPathData = [](TkoPathData& Path) {
    const TkoOwned<TkoPathDataDesigner> Designer(new TkoPathDataDesigner(nullptr));
    Designer->SetPathText(Path.GetData());
    // The path text goes back into Path only on mrOk.
    if (Designer->ShowModal() == mrOk) Path.SetData(Designer->GetPathText());
  };
}

}  // namespace ko::design
