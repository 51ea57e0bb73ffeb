// Emptying the song tables: the "Delete Files" button of the library window.
//
// DELETEX asks "Are you sure ?" and, on Yes, empties ARQ (in work area 1) and SINGLE (in work
// area 2) with their index files, closing all tables after each, and reloads the library
// window's two views, which then show no rows. The button runs CLOSEBASEX, DELETEX and then
// OPENBASEX whatever the answer, so the tables are back in the player's layout afterwards.
#pragma once

#include "runtime/value.h"

namespace velmora::library {

// True after emptying; nil after No. Results of the table operations are not tested.
rt::Value DELETEX();

// The "Delete Files" button's action: CLOSEBASEX, DELETEX, OPENBASEX.
void deleteFilesButton();

}  // namespace velmora::library
