// Run-time library operations that the commands call. Each runs as a library frame on the call
// stack (listed with line 0 in the error stop's chain) and raises its errors through raiseError().
#pragma once

#include <optional>
#include <string>

#include "paths/source_place.h"
#include "runtime/value.h"

namespace velmora::rt {

// The length of a text in bytes (or the count of a list's elements). Anything else raises
// BASE/1111 "Argument error", operation LEN; if a handler lets it fail, 0.
Value LEN(const Value& v, const SourcePlace& where = SourcePlace::current());

// The text without leading spaces, tabs, carriage returns and line feeds and without trailing
// spaces. Anything else raises BASE/2022 "Argument error", operation ALLTRIM; failing, "".
Value ALLTRIM(const Value& v, const SourcePlace& where = SourcePlace::current());

// The text with the letters a to z upper-cased, every other byte unchanged. Anything else raises
// BASE/1102 "Argument error", operation UPPER; failing, "".
Value UPPER(const Value& v);

// a / b. A zero divisor raises BASE/1340 "Zero divisor", which the program's handler lets pass:
// the result is then 0. Operands that are not numbers raise BASE/1084 "Argument error"; failing, 0.
Value divide(const Value& a, const Value& b);

// A whole number that a command counts with or indexes by, checked before it is used: a value
// that is not a number, is not finite, or lies beyond the whole numbers a double holds exactly
// (2^53 either way, so that adding 1 stays exact) raises BASE/subCode "Argument error" with the
// operation. The fraction is dropped. Nothing when a handler lets it fail.
std::optional<long long> wholeNumber(const Value& v, int subCode, const char* operation,
                                     const SourcePlace& where = SourcePlace::current());

// Character number position (counting from 1) of text, as SUBSTR(text, position, 1) takes it. A
// position before the first character or past the last raises BASE/1110 "Argument error",
// operation SUBSTR; nothing when a handler lets it fail.
std::optional<char> characterAt(const std::string& text, long long position,
                                const SourcePlace& where = SourcePlace::current());

}  // namespace velmora::rt
