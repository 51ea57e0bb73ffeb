// The variable store: named variables shared by the program's commands.
//
// Names compare without regard to case and are held in upper case. A variable is program-wide
// (lives until the process ends) or command-local: created in a running command, it belongs to
// the innermost Command frame of the call stack and is removed when that frame is popped. Only
// the most recently created variable of a name is visible; removing it makes the one it hid
// visible again. Reading a plain name asks the installed FieldSource first (a field of the current
// work area), then the variables. Assigning always sets a variable.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "paths/source_place.h"
#include "runtime/value.h"

namespace velmora::rt {

// __MVPUBLIC: for each name, when no variable of it is visible, create a program-wide one holding
// false; a visible one (program-wide or command-local) is left as it is.
void MVPUBLIC(std::initializer_list<std::string_view> names,
              const SourcePlace& where = SourcePlace::current());
void MVPUBLIC(std::string_view name, const SourcePlace& where = SourcePlace::current());

// Reads a plain name: a field of the current work area first, then the visible variable; else
// raises BASE/1003 "Variable does not exist" (retry allowed) and tries again when told to retry.
// Gives nil if a handler lets the read fail.
Value readName(std::string_view name, const SourcePlace& where = SourcePlace::current());

// Reads the variable only (no field step); raises BASE/1003 like readName when none is visible.
Value readVariable(std::string_view name, const SourcePlace& where = SourcePlace::current());

// The visible variable's value, or nothing.
std::optional<Value> findVariable(std::string_view name);

// Assigns a plain name: the visible variable takes the value; when none is visible a command-local
// variable of the innermost command is created.
void assign(std::string_view name, Value v, const SourcePlace& where = SourcePlace::current());

// Gives the visible variable of that name the value; false when none is visible.
bool assignVisible(std::string_view name, Value v);

// Creates a command-local variable of the innermost running command (program-wide lifetime when
// no command runs), hiding any variable of the same name while it exists.
void createLocal(std::string_view name, Value v);

// The visible variables, each once, with upper-case names, in descending byte order of the names.
std::vector<std::pair<std::string, Value>> visibleVariables();

// Removes every variable (tests start each case from an empty store).
void resetVariables();

// Called by the call stack when frames at depth `depth` and deeper are popped: removes the
// command-local variables that belong to them.
void dropLocalsFrom(size_t depth);

}  // namespace velmora::rt
