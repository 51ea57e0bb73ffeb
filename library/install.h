// What the library window needs from the program before its command APOYOX runs: the way to
// the native wrappers and the table views' sources.
#pragma once

#include "library/library_window.h"

namespace velmora::library {

// REQUIRES: callNative runs a native wrapper by name (the window sets its tooltips' title
// through it).
void installLibrary(NativeCall callNative);

}  // namespace velmora::library
