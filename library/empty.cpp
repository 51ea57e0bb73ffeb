#include "library/empty.h"

#include "kit/facade.h"
#include "library/library_window_names.h"
#include "player/commands/song_tables.h"
#include "player/runtime/call_stack.h"
#include "player/tables/workarea/commands.h"

namespace velmora::library {

namespace tb = velmora::tables;
using rt::Value;

namespace {

// Opens `table` in work area `area` and empties it with its open index file.
void emptyTable(const char* area, const char* table) {
    tb::DBSELECTAREA(Value(area));
    tb::DBUSEAREA(false, Value(), table, Value(), Value(), false);
    tb::DBZAP();
    tb::DBCLOSEALL();
}

}  // namespace

Value DELETEX() {
    rt::ProcScope frame("DELETEX");
    frame.setLine(__LINE__);
    bool yes = false;
    {
        rt::LibScope lib("MSGYESNO");
        yes = kit::MSGYESNO("Are you sure ?", "Delete Recors !!!");
    }
    if (!yes) return Value();

    frame.setLine(__LINE__);
    tb::DBCLOSEALL();
    frame.setLine(__LINE__);
    emptyTable("1", "ARQ");
    frame.setLine(__LINE__);
    emptyTable("2", "single");

    // Their tables are closed now, so both views come back empty.
    frame.setLine(__LINE__);
    kit::DOMETHOD(kLibraryWindow, kPathView, "Refresh");
    kit::DOMETHOD(kLibraryWindow, kNameView, "Refresh");
    return Value(true);
}

void deleteFilesButton() {
    commands::CLOSEBASEX();
    DELETEX();
    commands::OPENBASEX();
}

}  // namespace velmora::library
