#include "player/commands/song_tables.h"

#include "paths/resolve.h"
#include "player/runtime/call_stack.h"
#include "player/runtime/variables.h"
#include "player/tables/cdx/orders.h"
#include "player/tables/io/file.h"
#include "player/tables/workarea/commands.h"

namespace velmora::commands {

namespace tb = velmora::tables;

namespace {

// FILE() and FERASE() of an index file: every file whose name equals it without regard to
// case is deleted, so no stale copy in another letter case survives to be opened with its table
// later. A failed deletion is ignored; one held by another process (a second copy of the
// player holds its bags) is not deleted at all and stays as it is.
void eraseIfPresent(const char* name) {
    auto& fs = tb::io::fileSystem();
    for (const std::string& path : paths::caseVariants(name, paths::Want::File))
        fs.remove(path);
}

// One table's tag rebuilt: the table in a new area, a plain condition over all records, the tag
// NOME with its key block. `line` is OPENBASEX's line where the block is made.
void rebuildTag(rt::ProcScope& frame, const char* table, int line) {
    frame.setLine(line);
    tb::DBUSEAREA(true, rt::Value(), table, rt::Value(), rt::Value(), false);
    std::vector<rt::Value> cond(7);
    cond[6] = rt::Value::integer(tb::RECNO());
    tb::ORDCONDSET(cond);
    rt::Closure key{"OPENBASEX", line, [] { return rt::readName("nome"); }};
    tb::ORDCREATE(table, "NOME", "nome", rt::Value(key), rt::Value());
}

}  // namespace

rt::Value OPENBASEX() {
    rt::ProcScope frame("OPENBASEX", rt::FrameKind::Command, __LINE__);
    frame.setLine(__LINE__);
    tb::DBCLOSEALL();
    eraseIfPresent("ARQ.CDX");
    eraseIfPresent("SINGLE.CDX");

    rebuildTag(frame, "ARQ", __LINE__);
    frame.setLine(__LINE__);
    tb::DBCLOSEALL();
    rebuildTag(frame, "SINGLE", __LINE__);
    frame.setLine(__LINE__);
    tb::DBCLOSEALL();

    frame.setLine(__LINE__);
    tb::DBSELECTAREA(rt::Value("1"));
    tb::DBUSEAREA(false, rt::Value(), "ARQ", rt::Value(), rt::Value(), false);
    tb::DBSETINDEX(rt::Value("ARQ"));
    frame.setLine(__LINE__);
    tb::DBSELECTAREA(rt::Value("2"));
    tb::DBUSEAREA(false, rt::Value(), "SINGLE", rt::Value(), rt::Value(), false);
    tb::DBSETINDEX(rt::Value("SINGLE"));
    return rt::Value();
}

rt::Value CLOSEBASEX() {
    rt::ProcScope frame("CLOSEBASEX", rt::FrameKind::Command, __LINE__);
    frame.setLine(__LINE__);
    tb::DBCLOSEALL();
    return rt::Value();
}

}  // namespace velmora::commands
