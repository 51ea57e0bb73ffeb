// The table operations the program and the library window's table views call, by their own
// names. Each acts on the current work area and pushes a library frame for the error chain.
//
// Errors (DBCMD unless said): an operation that needs a table on an empty area raises 35
// "Workarea not in use" (2001); BASE 15 "Alias does not exist" (1002) for a selection by an
// unknown alias; BASE 14 "Variable does not exist" (1003) for a column neither the table nor
// the variables have; 17/18 for a bad or taken alias; DBFCDX 21 "Open error" (1001) when the
// file cannot be opened.
//
// The last argument of the calls that the program's commands make, `where`, is the place of the
// call, filled in by the compiler: it becomes the calling command's line in the chain of active
// procedures (rt::noteCallSite). Callers leave it out; a helper of a command passes on its own.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "paths/source_place.h"
#include "runtime/value.h"

namespace velmora::tables {

// The default driver's name before the call; a name given makes it the default ("DBFCDX" is the
// only driver; any other raises DBCMD 1 "Argument error", 1015).
std::string RDDSETDEFAULT(const rt::Value& name = rt::Value(),
                          const SourcePlace& where = SourcePlace::current());

// Opens `name` (".dbf" added when it has no extension) exclusively in a new or the current
// area. `driver` nil means the default; `alias` nil means the file's base name; `shared` not a
// logical means exclusive (a shared open is also taken exclusively: the engine has no sharing
// protocol). True when the table is open; the area is current either way.
bool DBUSEAREA(bool newArea, const rt::Value& driver, const std::string& name,
               const rt::Value& alias = rt::Value(), const rt::Value& shared = rt::Value(),
               bool readOnly = false, const SourcePlace& where = SourcePlace::current());

// Selects by number, or by text: digits, a letter A to K, or an alias.
void DBSELECTAREA(const rt::Value& area, const SourcePlace& where = SourcePlace::current());

// Closes every table in ascending area order (pending records, headers, commit, bags) and makes
// area 1 current. The error stop calls this too.
void DBCLOSEALL(const SourcePlace& where = SourcePlace::current());

bool DBAPPEND(const SourcePlace& where = SourcePlace::current());

// Appends that belong together, over several tables. beginAppendBatch() makes every table open
// now one batch: until commitAppendBatch() has written their pending records and headers, closing
// one of them (the error stop's closing, for one) cuts it back to the records it held when the
// batch began and gives its bags up, which the next table-opening step builds anew. While the
// batch is open a bag page that cannot be written is raised as "Write error" naming the bag (the
// error stop then undoes the batch), not a fault that ends the process at once.
void beginAppendBatch(const SourcePlace& where = SourcePlace::current());
// True when every table of the batch was written; false after a write error was raised, with
// the batch still open.
bool commitAppendBatch(const SourcePlace& where = SourcePlace::current());

// For a caller that cannot go on without the table `name` open for writing in the current area
// (its open failed quietly, with OS code 32): raises that open error again as one that cannot
// fail quietly, so the error stop names the file.
void raiseOpenRefused(const std::string& name, const SourcePlace& where = SourcePlace::current());
void DBSKIP(long n = 1, const SourcePlace& where = SourcePlace::current());
void DBGOTOP(const SourcePlace& where = SourcePlace::current());
void DBGOBOTTOM(const SourcePlace& where = SourcePlace::current());
void DBGOTO(long n);
void DBDELETE();
void DBZAP(const SourcePlace& where = SourcePlace::current());  // __DBZAP

bool EOF_(const SourcePlace& where = SourcePlace::current());
bool BOF();
long RECNO(const SourcePlace& where = SourcePlace::current());
bool DELETED();
long RECCOUNT();
long LASTREC();
bool RLOCK();
void DBUNLOCK();
int SELECT();
int SELECT(std::string_view alias);
std::string ALIAS();
bool USED(const SourcePlace& where = SourcePlace::current());

// A column of the current area's table by name. Reading gives nothing when there is no table or
// no such column (the variable store then looks for a variable: installFieldSource()).
// Assigning raises "Variable does not exist" (retry allowed) when there is none, DBFCDX 33
// "Data type error" (1020) for a value of the wrong kind, and does nothing at the end of file.
std::optional<rt::Value> readField(std::string_view name);
void assignField(std::string_view name, const rt::Value& value,
                 const SourcePlace& where = SourcePlace::current());
// The width in bytes and the type letter ('C', 'N', 'D', 'L', 'M') of a column of the current
// area's table, found by name without regard to case; 0 and '\0' when there is no table or no
// such column.
size_t fieldWidth(std::string_view name, const SourcePlace& where = SourcePlace::current());
char fieldType(std::string_view name, const SourcePlace& where = SourcePlace::current());

// Makes the variable store read plain names as fields of the current area first. Opening a
// table installs it as well.
void installFieldSource();

// The field source, and DBCLOSEALL as the error stop's close-all hook. Start-up calls this;
// opening a table does it as well.
void installTableEngine();

}  // namespace velmora::tables
