// SPDX-License-Identifier: MIT
// The text form of component streams ("object Name: TClass ... end"), and the
// converters between the binary and text forms. Both directions keep every value:
// binary -> text -> binary gives the same records, with values in the kinds the text
// form gives them (the smallest integer kind, Extended for floats, String/LString for
// ASCII texts and WString for others); text the writer made reads and writes back to
// the same text.
#pragma once

#include <string>
#include <string_view>

#include "vector/core/streams/stream_value.h"

namespace ko {

// Lines end with CR LF and indent by two blanks a level. Fails with EStreamError
// (BadValue) when a name or identifier cannot stand in text.
std::string WriteTextComponentStream(const TkoStreamComponent& Root);

// Reads the text form (LF or CR LF line ends; keywords in any letter case). Fails with
// EStreamError carrying the 1-based line of the first error.
TkoStreamComponent ReadTextComponentStream(std::string_view Text);
// The same, handing each record to Sink as it is read.
void ReadTextComponentStream(std::string_view Text, TkoStreamSink& Sink);

// Both convert record by record, holding only the output besides the input.
std::string ObjectBinaryToText(std::string_view Binary);
std::string ObjectTextToBinary(std::string_view Text);

}  // namespace ko
