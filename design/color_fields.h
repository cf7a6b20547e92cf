// SPDX-License-Identifier: MIT
// The fields beside a colour picker that show one colour as four byte boxes (red, green,
// blue, alpha) and a hexadecimal text, and read a colour back from them. The brush,
// particle and material designers share them.
#pragma once

#include "vector/core/base/color.h"

namespace ko {
class TkoNumberBox;
class TkoTextBox;
}  // namespace ko

namespace ko::design {

struct TkoColorFields {
  TkoNumberBox* R = nullptr;
  TkoNumberBox* G = nullptr;
  TkoNumberBox* B = nullptr;
  TkoNumberBox* A = nullptr;
  TkoTextBox* Hex = nullptr;

  // The bytes into the boxes and "#AARRGGBB" into the text.
  void Show(TkoColor Color) const;
  // The boxes' values truncated to whole numbers, each byte taken modulo 256 (a value
  // that is no number counts as 0).
  TkoColor BoxesColor() const;
  // The colour the text names.
  TkoColor TextColor() const;
};

}  // namespace ko::design
