// Opening and closing the two song tables for the player.
//
// OPENBASEX rebuilds the tag NOME of ARQ.CDX and SINGLE.CDX from all records of their tables
// and leaves the path table ARQ in work area 1 and the name table SINGLE in work area 2, each
// ordered by NOME and at its first record, with area 2 selected. CLOSEBASEX closes every area.
// Neither tests the result of a table operation: a failure goes to the error handler.
#pragma once

#include "runtime/value.h"

namespace velmora::commands {

rt::Value OPENBASEX();
rt::Value CLOSEBASEX();

}  // namespace velmora::commands
