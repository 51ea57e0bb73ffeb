// bench_append: appending song paths one record at a time to a table with one text field NOME of
// width 254 (240-byte keys), through the work area as the program does, either to an empty table
// or to a library of M songs (N+M on the command line: the import's real case, a few thousand
// songs into a library that holds many). Every figure runs from just before the table (and its
// bag or database) is opened until it is closed again; preparing the files is not timed.
//
//   plain            DBAPPEND and a NOME assignment per record, no bag open: the floor, and the
//                    baseline the other figures are printed against.
//   with bag         the same with the table's bag open: from empty, its tag NOME made on the
//                    empty table first; into a library, the library's bag opening with its table.
//                    Every append adds its key to the tree in place.
//   sqlite per row   SQLite inserting the same paths, as they are, into a table with an index on
//                    them, a commit per row, in WAL mode with synchronous OFF: each row reaches
//                    the file (the WAL) when it is committed, as each of our records and its
//                    bag pages reach the file at the end of the record's write. This is SQLite
//                    at the durability of our bag.
//   sqlite one txn   the same inserts in one transaction, so nothing reaches the file before the
//                    end: what an import needs, since it appends everything and closes once.
//
// Each figure is taken twice: "fsync", where the run ends durable on both sides (our close with
// hard commit on fsyncs the table and the bag; SQLite turns synchronous FULL and runs a
// truncating WAL checkpoint, which fsyncs the WAL and the database), and "no fsync", where
// neither side syncs (hard commit off; the checkpoint runs with synchronous OFF). Every ratio
// compares figures of the same kind of ending.
//
// Each sample round runs every figure once, in a fixed order, after a sync of the file systems
// so that no figure pays for the writeback of the one before; a figure is the median of its
// samples, shown with their spread, and each ratio is one median over another. The memory of
// each figure is the process's peak resident memory from just before it starts (the heap's free
// room given back first) and what stays resident after its close, medians of three rounds run
// after the timed ones.
//
//   bench_append [--samples=K] [--dir=PATH] [N | N+M ...]
//   (default 10000 100000 1000000 1000+100000 10000+100000)
//
// After the detailed figures of a size comes its one summary line, all with the final fsync:
//   append n=<N> [library=<M>] ratio_noindex=<with bag / plain>
//          ratio_sqlite=<with bag / sqlite per row> ratio_sqlite_txn=<with bag / sqlite one txn>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/common/bench_common.h"
#include "bench/common/sqlite_side.h"
#include "runtime/error.h"
#include "runtime/settings.h"
#include "runtime/value.h"
#include "tables/cdx/orders.h"
#include "tables/dbf/create_table.h"
#include "tables/workarea/commands.h"
#include "tables/workarea/index_layer.h"

namespace tb = velmora::tables;
namespace rt = velmora::rt;
namespace bn = velmora::bench;
namespace fs = std::filesystem;

namespace {

void makeEmptyTable(const std::string& path) {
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

std::string bagOf(const std::string& table) {
    return fs::path(table).replace_extension(".cdx").string();
}

void makeTag(const std::string& table) {
    tb::ORDCONDSET();
    tb::ORDCREATE(rt::Value(bagOf(table)), rt::Value("NOME"), rt::Value("nome"));
}

void appendAll(const std::vector<std::string>& values) {
    for (const std::string& v : values) {
        tb::DBAPPEND();
        tb::assignField("NOME", rt::Value(v));
    }
}

// The files every sample of a size starts from: an empty table, or a library of songs with its
// bag (library.dbf, library.cdx) and the same songs in an indexed database (library.db).
struct Start {
    std::string table;  // the table a sample appends to
    std::string library;
    uint32_t songs = 0;

    // Puts the table (and, with the bag, its bag) in place, as the sample starts from.
    void lay(bool bag) const {
        if (songs == 0) {
            makeEmptyTable(table);
            return;
        }
        fs::remove(bagOf(table));
        fs::copy_file(library + ".dbf", table, fs::copy_options::overwrite_existing);
        if (bag)
            fs::copy_file(library + ".cdx", bagOf(table), fs::copy_options::overwrite_existing);
    }
};

Start prepare(const std::string& dir, const std::string& table, uint32_t songs) {
    Start s{table, (fs::path(dir) / "library").string(), songs};
    if (songs == 0) return s;
    rt::SET(rt::kSetHardCommit, rt::Value(false));
    makeEmptyTable(s.library + ".dbf");
    tb::DBUSEAREA(true, rt::Value(), s.library + ".dbf");
    appendAll(bn::songPaths(songs));
    makeTag(s.library + ".dbf");
    tb::DBCLOSEALL();
    sqlite3* db = bn::openFreshDatabase(s.library + ".db");
    bn::exec(db, "PRAGMA journal_mode=WAL");
    bn::exec(db, "CREATE TABLE songs(nome TEXT); CREATE INDEX songs_nome ON songs(nome)");
    bn::exec(db, "BEGIN");
    bn::insertKeys(db, bn::songPaths(songs));
    bn::exec(db, "COMMIT");
    bn::exec(db, "PRAGMA wal_checkpoint(TRUNCATE)");
    sqlite3_close(db);
    return s;
}

bool gMemoryRound = false;

// What one run of a figure took: seconds, peak memory and memory after the close.
struct Run {
    double seconds;
    double peakMiB;
    double afterMiB;
};

struct Figure {
    bn::Samples time, peak, after;
    void add(const Run& r) {
        if (!gMemoryRound) {
            time.add(r.seconds);
            return;
        }
        peak.add(r.peakMiB);
        after.add(r.afterMiB);
    }
};

// Times body; with memory, the peak is started anew first (which gives the heap's free room
// back to the system, so the figure then pays for faulting it in again: memory and time are
// taken in rounds of their own).
template <typename Body>
Run measure(Body body) {
    if (gMemoryRound) bn::resetPeakMemory();
    auto t0 = std::chrono::steady_clock::now();
    body();
    Run r{bn::secondsSince(t0), 0, 0};
    r.peakMiB = bn::peakMemorySinceResetMiB();
    r.afterMiB = bn::residentMemoryMiB();
    return r;
}

// Appends the values; with a bag, an empty table gets its tag NOME first and a library's table
// opens with its bag. With fsync, the close commits the table and the bag to the disk.
Run timeAppends(const Start& start, const std::vector<std::string>& values, bool bag, bool fsync) {
    start.lay(bag);
    rt::SET(rt::kSetHardCommit, rt::Value(fsync));
    return measure([&] {
        tb::DBUSEAREA(true, rt::Value(), start.table);
        if (bag && start.songs == 0) makeTag(start.table);
        appendAll(values);
        tb::DBCLOSEALL();
    });
}

// Inserts the values into an indexed table in WAL mode with synchronous OFF (empty, or the
// library's copy), a commit per row or all in one transaction; then checkpoints the WAL into
// the database, with synchronous FULL (so fsynced) when fsync is asked.
Run timeSqlite(const Start& start, const std::string& dbPath,
               const std::vector<std::string>& values, bool perRow, bool fsync) {
    sqlite3* db = bn::openFreshDatabase(dbPath);
    if (start.songs != 0) {
        sqlite3_close(db);
        fs::copy_file(start.library + ".db", dbPath, fs::copy_options::overwrite_existing);
    }
    return measure([&] {
        if (start.songs != 0 && sqlite3_open(dbPath.c_str(), &db) != SQLITE_OK) std::exit(1);
        bn::exec(db, "PRAGMA synchronous=OFF");
        bn::exec(db, "PRAGMA journal_mode=WAL");
        if (start.songs == 0)
            bn::exec(db, "CREATE TABLE songs(nome TEXT); CREATE INDEX songs_nome ON songs(nome)");
        if (!perRow) bn::exec(db, "BEGIN");
        bn::insertKeys(db, values);
        if (!perRow) bn::exec(db, "COMMIT");
        if (fsync) bn::exec(db, "PRAGMA synchronous=FULL");
        bn::exec(db, "PRAGMA wal_checkpoint(TRUNCATE)");
        sqlite3_close(db);
    });
}

}  // namespace

int main(int argc, char** argv) {
    bn::Options opt = bn::parseOptions(argc, argv, {10000, 100000, 1000000},
                                       "bench_append [--samples=K] [--dir=PATH] [N | N+M ...]",
                                       true, {{1000, 100000}, {10000, 100000}});
    rt::setErrorHandler([](const rt::ErrorRecord& e) -> rt::ErrorAnswer {
        std::fprintf(stderr, "error %s/%d %s %s\n", e.subsystem.c_str(), e.subCode,
                     e.description.c_str(), e.fileName.c_str());
        std::exit(1);
    });
    tb::installIndexLayer();
    bn::ScratchFolder dir(opt, "bench-append");
    const std::string table = dir.file("ARQ.DBF");
    const std::string db = dir.file("songs.db");
    for (size_t c = 0; c < opt.sizes.size(); ++c) {
        const uint32_t n = opt.sizes[c];
        const uint32_t songs = opt.libraries[c];
        const Start start = prepare(dir.file(""), table, songs);
        // The songs appended: from a generator seeded apart from the library's.
        const std::vector<std::string> values = bn::songPaths(n);
        const int samples = bn::samplesFor(opt, n);
        // [fsync][figure]: plain, with bag, sqlite per row, sqlite one txn
        Figure f[2][4];
        timeAppends(start, values, false, true);  // warm up
        // The timed rounds, then three rounds that take the memory.
        for (int round = 0; round < samples + 3; ++round) {
            gMemoryRound = round >= samples;
            for (int fsync = 1; fsync >= 0; --fsync) {
                ::sync();
                f[fsync][0].add(timeAppends(start, values, false, fsync));
                ::sync();
                f[fsync][1].add(timeAppends(start, values, true, fsync));
                ::sync();
                f[fsync][2].add(timeSqlite(start, db, values, true, fsync));
                ::sync();
                f[fsync][3].add(timeSqlite(start, db, values, false, fsync));
            }
        }
        const std::string into = songs == 0 ? "" : " library=" + std::to_string(songs);
        std::printf("append n=%u%s: medians of %d samples (spread in brackets)\n", n, into.c_str(),
                    samples);
        static const char* names[4] = {"plain", "with bag", "sqlite per row", "sqlite one txn"};
        for (int fsync = 1; fsync >= 0; --fsync) {
            const std::string end = fsync ? ", fsync" : ", no fsync";
            const std::string plain = names[0] + end;
            for (int k = 0; k < 4; ++k)
                bn::printFigure((names[k] + end).c_str(), f[fsync][k].time, n, plain.c_str(),
                                f[fsync][0].time);
            std::printf("  %-34s %7.2fx sqlite per row, %.2fx sqlite one txn\n",
                        (names[1] + end).c_str(),
                        f[fsync][1].time.median() / f[fsync][2].time.median(),
                        f[fsync][1].time.median() / f[fsync][3].time.median());
            for (int k = 0; k < 4; ++k)
                std::printf("  %-34s peak %7.1f MiB, after close %7.1f MiB\n",
                            (names[k] + end).c_str(), f[fsync][k].peak.median(),
                            f[fsync][k].after.median());
        }
        const auto& d = f[1];
        std::printf("append n=%u%s ratio_noindex=%.2f ratio_sqlite=%.2f ratio_sqlite_txn=%.2f\n", n,
                    into.c_str(), d[1].time.median() / d[0].time.median(),
                    d[1].time.median() / d[2].time.median(),
                    d[1].time.median() / d[3].time.median());
        std::fflush(stdout);
    }
    return 0;
}
