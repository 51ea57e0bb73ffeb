// Single-byte text helpers of the character set "EN": only the letters a to z have upper-case
// forms, and texts compare byte by byte. The letter case is the one file names use.
#pragma once

#include "paths/letter_case.h"

namespace velmora::rt {

using paths::equalsNoCase;
using paths::upperAscii;
using paths::upperChar;

}  // namespace velmora::rt
