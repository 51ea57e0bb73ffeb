// bench_append: appending song paths one record at a time to a table with one text field NOME of
// width 254 (240-byte keys), through the work area as the program does, starting from an empty
// table each time. Every figure runs from just after the table (and its bag or database) is made
// and opened until it is closed again; preparing the files is not timed.
//
//   plain            DBAPPEND and a NOME assignment per record, no bag open: the floor, and the
//                    baseline the other figures are printed against.
//   with bag         the same with the table's bag open, its tag NOME made on the empty table
//                    first, so every append adds its key to the tree in place.
//   sqlite per row   SQLite inserting the same 240-byte keys into a table with an index on
//                    them, a commit per row, in WAL mode with synchronous OFF: each row reaches
//                    the file (the WAL) when it is committed, as each of our records and its
//                    bag pages reach the file at the end of the record's write. This is SQLite
//                    at the durability of our bag.
//   sqlite one txn   the same inserts in one transaction, so nothing reaches the file before the
//                    end: a floor for SQLite, not its equal.
//
// Each figure is taken twice: "fsync", where the run ends durable on both sides (our close with
// hard commit on fsyncs the table and the bag; SQLite turns synchronous FULL and runs a
// truncating WAL checkpoint, which fsyncs the WAL and the database), and "no fsync", where
// neither side syncs (hard commit off; the checkpoint runs with synchronous OFF). Every ratio
// compares figures of the same kind of ending.
//
// Each sample round runs every figure once, in a fixed order, after a sync of the file systems
// so that no figure pays for the writeback of the one before; a figure is the median of its
// samples, shown with their spread, and each ratio is one median over another.
//
//   bench_append [--samples=K] [--dir=PATH] [N ...]   sizes (default 10000 100000 1000000)
//
// After the detailed figures of a size comes its one summary line:
//   append n=<N> ratio_noindex=<with bag / plain> ratio_sqlite=<with bag / sqlite per row>
// both with the final fsync.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/common/bench_common.h"
#include "bench/common/sqlite_side.h"
#include "player/runtime/error.h"
#include "player/runtime/settings.h"
#include "player/runtime/value.h"
#include "player/tables/cdx/orders.h"
#include "player/tables/dbf/create_table.h"
#include "player/tables/workarea/commands.h"
#include "player/tables/workarea/index_layer.h"

namespace tb = velmora::tables;
namespace rt = velmora::rt;
namespace bn = velmora::bench;
namespace fs = std::filesystem;

namespace {

void emptyTable(const std::string& path) {
    fs::remove(path);
    fs::remove(fs::path(path).replace_extension(".cdx"));
    tb::dbf::ColumnSpec c;
    std::string e;
    tb::dbf::parseColumnSpec("NOME:C:" + std::to_string(bn::kWidth), c, e);
    if (!tb::dbf::createTable(path, {c}, e)) {
        std::fprintf(stderr, "%s\n", e.c_str());
        std::exit(1);
    }
}

// Appends the values to an empty table; with a bag, its tag NOME is made first and kept. With
// fsync, the close commits the table and the bag to the disk.
double timeAppends(const std::string& path, const std::vector<std::string>& values, bool bag,
                   bool fsync) {
    emptyTable(path);
    rt::SET(rt::kSetHardCommit, rt::Value(fsync));
    tb::DBUSEAREA(true, rt::Value(), path);
    if (bag) {
        tb::ORDCONDSET();
        tb::ORDCREATE(rt::Value(fs::path(path).replace_extension(".cdx").string()),
                      rt::Value("NOME"), rt::Value("nome"));
    }
    auto t0 = std::chrono::steady_clock::now();
    for (const std::string& v : values) {
        tb::DBAPPEND();
        tb::assignField("NOME", rt::Value(v));
    }
    tb::DBCLOSEALL();
    return bn::secondsSince(t0);
}

// Inserts the values' keys into an empty indexed table in WAL mode with synchronous OFF, a
// commit per row or all in one transaction; then checkpoints the WAL into the database, with
// synchronous FULL (so fsynced) when fsync is asked.
double timeSqlite(const std::string& dbPath, const std::vector<std::string>& values, bool perRow,
                  bool fsync) {
    sqlite3* db = bn::openFreshDatabase(dbPath);
    bn::exec(db, "PRAGMA synchronous=OFF");
    bn::exec(db, "PRAGMA journal_mode=WAL");
    bn::exec(db, "CREATE TABLE songs(nome TEXT); CREATE INDEX songs_nome ON songs(nome)");
    auto t0 = std::chrono::steady_clock::now();
    if (!perRow) bn::exec(db, "BEGIN");
    bn::insertKeys(db, values);
    if (!perRow) bn::exec(db, "COMMIT");
    if (fsync) bn::exec(db, "PRAGMA synchronous=FULL");
    bn::exec(db, "PRAGMA wal_checkpoint(TRUNCATE)");
    sqlite3_close(db);
    return bn::secondsSince(t0);
}

}  // namespace

int main(int argc, char** argv) {
    bn::Options opt = bn::parseOptions(argc, argv, {10000, 100000, 1000000},
                                       "bench_append [--samples=K] [--dir=PATH] [N ...]");
    rt::setErrorHandler([](const rt::ErrorRecord& e) -> rt::ErrorAnswer {
        std::fprintf(stderr, "error %s/%d %s %s\n", e.subsystem.c_str(), e.subCode,
                     e.description.c_str(), e.fileName.c_str());
        std::exit(1);
    });
    tb::installIndexLayer();
    bn::ScratchFolder dir(opt, "bench-append");
    const std::string table = dir.file("ARQ.DBF");
    const std::string db = dir.file("songs.db");
    for (uint32_t n : opt.sizes) {
        const std::vector<std::string> values = bn::songPaths(n);
        const int samples = bn::samplesFor(opt, n);
        // [fsync][figure]: plain, with bag, sqlite per row, sqlite one txn
        bn::Samples s[2][4];
        timeAppends(table, values, false, true);  // warm up
        for (int round = 0; round < samples; ++round) {
            for (int fsync = 1; fsync >= 0; --fsync) {
                ::sync();
                s[fsync][0].add(timeAppends(table, values, false, fsync));
                ::sync();
                s[fsync][1].add(timeAppends(table, values, true, fsync));
                ::sync();
                s[fsync][2].add(timeSqlite(db, values, true, fsync));
                ::sync();
                s[fsync][3].add(timeSqlite(db, values, false, fsync));
            }
        }
        std::printf("append n=%u: medians of %d samples (spread in brackets)\n", n, samples);
        for (int fsync = 1; fsync >= 0; --fsync) {
            const char* end = fsync ? "fsync" : "no fsync";
            const std::string plain = std::string("plain, ") + end;
            const std::string bag = std::string("with bag, ") + end;
            const auto& f = s[fsync];
            bn::printFigure(plain.c_str(), f[0], n, plain.c_str(), f[0]);
            bn::printFigure(bag.c_str(), f[1], n, plain.c_str(), f[0]);
            bn::printFigure(("sqlite per row, " + std::string(end)).c_str(), f[2], n, plain.c_str(),
                            f[0]);
            bn::printFigure(("sqlite one txn, " + std::string(end)).c_str(), f[3], n, plain.c_str(),
                            f[0]);
            std::printf("  %-34s %7.2fx sqlite per row, %.2fx sqlite one txn\n", bag.c_str(),
                        f[1].median() / f[2].median(), f[1].median() / f[3].median());
        }
        std::printf("  peak memory of the process so far: %.1f MiB\n", bn::peakMemoryMiB());
        std::printf("append n=%u ratio_noindex=%.2f ratio_sqlite=%.2f\n", n,
                    s[1][1].median() / s[1][0].median(), s[1][1].median() / s[1][2].median());
        std::fflush(stdout);
    }
    return 0;
}
