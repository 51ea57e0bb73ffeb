#include "commands/song_tables.h"

#include "paths/resolve.h"
#include "runtime/call_stack.h"
#include "runtime/variables.h"
#include "tables/cdx/orders.h"
#include "tables/io/file.h"
#include "tables/workarea/commands.h"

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
// NOME with its key block, made at OPENBASEX's line of the call (`where`, which every step takes).
void rebuildTag(const char* table, const SourcePlace& where = SourcePlace::current()) {
    tb::DBUSEAREA(true, rt::Value(), table, rt::Value(), rt::Value(), false, where);
    std::vector<rt::Value> cond(7);
    cond[6] = rt::Value::integer(tb::RECNO(where));
    tb::ORDCONDSET(cond, where);
    rt::Closure key{"OPENBASEX", static_cast<int>(where.line()),
                    [] { return rt::readName("nome"); }};
    tb::ORDCREATE(table, "NOME", "nome", rt::Value(key), rt::Value(), where);
}
void openWithIndex(const char* area, const char* name, SourcePlace where = SourcePlace::current());
}  // namespace

rt::Value OPENBASEX() {
    rt::ProcScope frame("OPENBASEX", rt::FrameKind::Command, __LINE__);
    tb::DBCLOSEALL();
    eraseIfPresent("ARQ.CDX");
    eraseIfPresent("SINGLE.CDX");

    // Each tag built anew from its table, every table closed after it.
    rebuildTag("ARQ");
    tb::DBCLOSEALL();

    rebuildTag("SINGLE");
    tb::DBCLOSEALL();

    // The path table in area 1, with its index file, whose tag NOME orders it.
    openWithIndex("1", "ARQ");

    // The name table in area 2 likewise. An open that fails goes to the error handler, which
    // lists this command at the line of the step that failed.
    openWithIndex("2", "SINGLE");
    return rt::Value();
}

// Every table closed, its pending record and header written and its bags let go, so that the
// library window can take both tables under its own aliases and nothing of the player's layout
// stays behind.
rt::Value CLOSEBASEX() {
    rt::ProcScope frame("CLOSEBASEX", rt::FrameKind::Command, __LINE__);
    tb::DBCLOSEALL();
    return rt::Value();
}

namespace {

// A song table opened in `area` with its index file; every step takes the caller's line.
void openWithIndex(const char* area, const char* name, SourcePlace where) {
    tb::DBSELECTAREA(rt::Value(area), where);
    tb::DBUSEAREA(false, rt::Value(), name, rt::Value(), rt::Value(), false, where);
    tb::DBSETINDEX(rt::Value(name), where);
}

}  // namespace

}  // namespace velmora::commands
