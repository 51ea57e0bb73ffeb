// The index operations the program and the library window's table views call, by their own
// names. Each acts on the current work area.
//
// ORDCREATE, ORDLISTADD and DBSETINDEX on an empty area raise DBCMD/2001 "Workarea not in use";
// ORDCONDSET there returns false.
#pragma once

#include <vector>

#include "paths/source_place.h"
#include "runtime/value.h"

namespace velmora::tables {

// Adds an index bag to the work area; true on success. An empty name fails without an error.
bool ORDLISTADD(const rt::Value& bagName);
void DBSETINDEX(const rt::Value& bagName, const SourcePlace& where = SourcePlace::current());

// Stores the pending index condition. Arguments by position (1-based): 1 condition text,
// 2 condition block, 3 all records, 4 while block, 5 evaluation block, 6 evaluation interval,
// 7 start record, 8 number of records, 9 single record, 10 rest, 11 descending, 12 (unused),
// 13 additive, 14 current order, 15 custom, 16 no optimisation, 17 temporary. Absent ones take
// their defaults: all records, ascending, no condition, no limits.
bool ORDCONDSET(const std::vector<rt::Value>& args = {},
                const SourcePlace& where = SourcePlace::current());

// Creates or replaces a tag, builds it from the table, makes it the controlling order and goes
// to its first record. The key block is not evaluated: the key text must name a field of a type
// that makes keys (key_value.h).
void ORDCREATE(const rt::Value& bagName, const rt::Value& tagName, const rt::Value& keyText,
               const rt::Value& keyBlock = rt::Value(), const rt::Value& unique = rt::Value(),
               const SourcePlace& where = SourcePlace::current());

int INDEXORD();
rt::Value ORDKEYVAL();
long ORDKEYCOUNT();
long ORDKEYNO();
std::string ORDBAGEXT();

}  // namespace velmora::tables
