// Run-time library operations that the commands call. Each runs as a library frame on the call
// stack (listed with line 0 in the error stop's chain) and raises its errors through raiseError().
#pragma once

#include "player/runtime/value.h"

namespace velmora::rt {

// The length of a text in bytes (or the count of a list's elements). Anything else raises
// BASE/1111 "Argument error", operation LEN; if a handler lets it fail, 0.
Value LEN(const Value& v);

// The text without leading spaces, tabs, carriage returns and line feeds and without trailing
// spaces. Anything else raises BASE/2022 "Argument error", operation ALLTRIM; failing, "".
Value ALLTRIM(const Value& v);

// The text with the letters a to z upper-cased, every other byte unchanged. Anything else raises
// BASE/1102 "Argument error", operation UPPER; failing, "".
Value UPPER(const Value& v);

// a / b. A zero divisor raises BASE/1340 "Zero divisor", which the program's handler lets pass:
// the result is then 0. Operands that are not numbers raise BASE/1084 "Argument error"; failing, 0.
Value divide(const Value& a, const Value& b);

}  // namespace velmora::rt
