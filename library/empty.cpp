#include "library/empty.h"

#include "commands/song_tables.h"
#include "kit/facade.h"
#include "library/library_window_names.h"
#include "runtime/call_stack.h"
#include "tables/workarea/commands.h"

namespace velmora::library {

namespace tb = velmora::tables;
using rt::Value;

namespace {
// Opens `table` in work area `area` and empties it with its open index file, at `where`.
void emptyTable(const char* area, const char* table, SourcePlace where = SourcePlace::current()) {
    tb::DBSELECTAREA(Value(area), where);
    tb::DBUSEAREA(false, Value(), table, Value(), Value(), false, where);
    tb::DBZAP(where);
    tb::DBCLOSEALL(where);
}

bool confirmed(SourcePlace where = SourcePlace::current());
}  // namespace

Value DELETEX() {
    rt::ProcScope frame("DELETEX");
    if (!confirmed()) return Value();

    // Yes: every table closed, then each song table opened in its area, emptied with its open
    // index file and closed. A table that cannot be opened or written stops the program; the
    // error handler lists this command at the line of the step that failed, and a table emptied
    // before stays empty.
    //
    // Every table closed.
    tb::DBCLOSEALL();
    // The path table in area 1.
    emptyTable("1", "ARQ");
    // The name table in area 2.
    emptyTable("2", "single");

    // Their tables are closed now, so both views come back empty: a view whose table is not
    // open shows no rows.
    kit::DOMETHOD(kLibraryWindow, kPathView, "Refresh");
    kit::DOMETHOD(kLibraryWindow, kNameView, "Refresh");
    return Value(true);
}

namespace {

// The question "Are you sure ?", answered Yes; asked at the caller's place.
bool confirmed(SourcePlace where) {
    rt::LibScope lib("MSGYESNO", where);
    return kit::MSGYESNO("Are you sure ?", "Delete Recors !!!");
}

}  // namespace

void deleteFilesButton() {
    commands::CLOSEBASEX();
    DELETEX();
    commands::OPENBASEX();
}

}  // namespace velmora::library
