// Column bytes to values and back.
//
// Text columns (C) carry their bytes as they stand, all of the width, trailing blanks included;
// an assigned text is cut to the width or padded with blanks. Logical (L): "T", "t", "Y", "y"
// are true. Date (D, width 8): "YYYYMMDD", blanks for the empty date. Numbers (N, F): digits
// right-aligned in the width. Every other kind reads as its raw bytes and takes no assignment.
#pragma once

#include <string>
#include <string_view>

#include "runtime/value.h"
#include "tables/dbf/column.h"

namespace velmora::tables {

rt::Value fieldValue(const dbf::Column& c, std::string_view bytes);

// Whether the value may be assigned to the column.
bool acceptsValue(const dbf::Column& c, const rt::Value& v);

// How many of the text's first bytes a field `width` bytes wide keeps: all that fit, cut only
// between characters, so a UTF-8 character is never stored in part. Bytes that are not UTF-8
// are cut at the width.
size_t cutBetweenCharacters(std::string_view text, size_t width);

// REQUIRES: acceptsValue(c, v). Exactly c.width bytes; a longer text is cut between characters
// (cutBetweenCharacters) and padded with blanks.
std::string fieldBytes(const dbf::Column& c, const rt::Value& v);

// Julian day numbers of civil dates (0 for the empty date).
long julianFromCivil(int year, int month, int day);
void civilFromJulian(long julian, int& year, int& month, int& day);

}  // namespace velmora::tables
