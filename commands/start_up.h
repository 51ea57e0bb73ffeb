// Start-up: the start sequence that runs before MAIN, and the first half of MAIN, which prepares
// the settings and the program-wide variables and reads the settings file TARVE3.MEM. The second
// half of MAIN, the main window's definition and its message loop, continues after it.
#pragma once

#include "runtime/call_stack.h"

namespace velmora::commands {

inline constexpr const char* kPlayerTitle = "'La Velmora' Player v 1.00";

// Character set and message language "EN", every setting at its default, the error handler
// installed with the log paths beside the executable. Opens no table and defines no window.
void runStartSequence();

// MAIN up to the main window: default table driver, four-digit years and the date format
// "dd/mm/yyyy", character set and message language, balloon tooltips, the program-wide variables
// NCTEFEITO, NCT, CDESCEFEITO, CFILED and FICHNEW, and the settings file (written with the title
// when it is missing, then always restored). REQUIRES: main is MAIN's frame, the innermost on the
// call stack; the settings file's other records become command-local variables of MAIN.
void mainFirstHalf(rt::ProcScope& main);

}  // namespace velmora::commands
