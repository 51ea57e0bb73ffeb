// The memory-variable file store: FILE, __MVSAVE and __MVRESTORE.
//
// __MVSAVE writes the visible variables whose names a mask selects to a .MEM file (layout in
// mem_record.cpp); __MVRESTORE gives each stored value back to the variable of its name, creating
// a command-local variable of the calling command where none is visible. Both run as library
// operations on the call stack and raise their failures through the error handler.
#pragma once

#include <string>
#include <vector>

#include "paths/source_place.h"
#include "runtime/value.h"

namespace velmora::tables::memvar {

// True when an entry matches the name (any letter case) and is a plain file. A name without a
// folder refers to the current folder.
bool FILE(const std::string& name, const SourcePlace& where = SourcePlace::current());

// __MVSAVE(file, mask, include). Unless the arguments are exactly a text, a text and a logical:
// BASE/2008 "Argument error". A file that cannot be created: BASE/2006 "Create error" with the
// file name as built and the OS code; when the handler lets it fail, nothing is written.
void MVSAVE(const std::vector<rt::Value>& args, const SourcePlace& where = SourcePlace::current());
void MVSAVE(const std::string& file, const std::string& mask, bool include,
            const SourcePlace& where = SourcePlace::current());

// __MVRESTORE(file, additive [, mask [, include]]). Unless the first is a text and the second a
// logical: BASE/2007 "Argument error" (result nil). A file that cannot be opened: BASE/2005
// "Open error" with the file name as built and the OS code (32 for a file held by another
// opener or one whose reading is denied); when the handler lets it fail, the result is false.
// Otherwise the result is the value of the last record read in full, nil when there was none.
// additive false first removes every variable.
rt::Value MVRESTORE(const std::vector<rt::Value>& args,
                    const SourcePlace& where = SourcePlace::current());
rt::Value MVRESTORE(const std::string& file, bool additive,
                    const SourcePlace& where = SourcePlace::current());

}  // namespace velmora::tables::memvar
