// SPDX-License-Identifier: MIT
// The text forms in which numbers, points and rectangles are streamed, and the two token
// splitters that cut trigger texts, rectangle texts and memo lines. Numbers always use
// "." whatever the locale; nothing here reads or changes the locale.
#pragma once

#include <string>
#include <string_view>

#include "vector/core/base/geometry.h"

namespace ko {

// A whole number as an integer without a point ("10", "-3"), any other as "%.3f" would
// write it ("0.500", "112.054"). Whole numbers beyond the 64-bit integer range are
// written in their shortest exact form ("1e+30"); infinities and NaN as "inf", "-inf",
// "nan", which DotTextToFloat refuses.
std::string FloatToDotText(float Value);
// Optional sign, digits, point and exponent, with optional blanks around them. Throws
// EConvertError on anything else (empty text, trailing characters, "inf", "nan") and on
// a number too large for a float.
float DotTextToFloat(std::string_view Text);

// "(Left,Top,Right,Bottom)", e.g. "(8,4,8,4)".
std::string RectToText(const TkoRect& R);
// Tolerates blanks and ignores text after the fourth number; text that does not parse
// gives (0, 0, 0, 0).
TkoRect TextToRect(std::string_view Text);
// "(X,Y)", e.g. "(112.054,168)".
std::string PointToText(const TkoPoint& P);
// As TextToRect with two numbers; text that does not parse gives (0, 0).
TkoPoint TextToPoint(std::string_view Text);

// Takes the next token from the front of S. A character in Stop ends the token and stays
// in S; a character in Separators ends it and is consumed. Token and rest are trimmed of
// characters with codes up to 32.
std::string GetToken(std::string& S, std::string_view Separators, std::string_view Stop = "");
// Reads the token that starts at the 1-based Position of S and moves Position to the
// start of the next token (past separators, never past a Stop character); after the last
// token Position is one past the end and the next call gives the empty token.
std::u16string GetWideToken(int& Position, std::u16string_view S, std::u16string_view Separators,
                            std::u16string_view Stop = u"");

}  // namespace ko
