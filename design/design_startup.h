// SPDX-License-Identifier: MIT
// What the design layer lends the libraries below it when it starts: the solid brush
// dialog colour buttons ask for (the library hook EditSolidBrush) and the designers the
// object inspector's "Edit..." opens. Run after StartVectorLibrary, whose shutdown clears
// them again.
#pragma once

namespace ko {
class TkoBrush;
}  // namespace ko

namespace ko::design {

void StartDesigners();

// A brush dialog offering the solid style only, editing a copy of Brush; on OK the copy
// is written back. True on OK.
bool EditSolidBrushInDialog(TkoBrush& Brush);

}  // namespace ko::design
