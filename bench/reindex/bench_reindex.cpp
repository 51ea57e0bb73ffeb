// bench_reindex: building the tag NOME of width 254 (240-byte keys) over a table of song paths
// that is already on the disk and in the page cache, as the program does at start for each bag.
//
//   sort             reading the records from the table file and sorting their keys in memory
//                    with std::sort: the floor of any build, and the baseline the other figures
//                    are printed against. It writes nothing.
//   build            our build into a new bag: the keys read and sorted with spilled runs, the
//                    tree made bottom up, the bag written and closed.
//   sqlite           SQLite's CREATE INDEX over the same song paths, as they are, loaded before
//                    the clock starts (journal OFF), in a fresh database each sample.
//
// "no fsync" builds end with the files written but not synced (synchronous OFF for SQLite);
// "fsync" builds end durable on both sides (our bag committed, SQLite with synchronous FULL).
// Every ratio compares figures of the same kind of ending, or against the sort, which writes
// nothing.
//
// Each sample round runs every figure once, in a fixed order, after a sync of the file systems;
// a figure is the median of its samples, shown with their spread, and each ratio is one median
// over another.
//
//   bench_reindex [--samples=K] [--dir=PATH] [N ...]   sizes (default 10000 100000 1000000)
//
// After the detailed figures of a size comes its one summary line:
//   reindex n=<N> ratio_sort=<build / sort> ratio_sqlite=<build / sqlite>
// both without the fsync.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/common/bench_common.h"
#include "bench/common/sqlite_side.h"
#include "tables/cdx/bag.h"
#include "tables/cdx/key.h"
#include "tables/cdx/key_source.h"
#include "tables/io/posix_file_system.h"

namespace cdx = velmora::tables::cdx;
namespace io = velmora::tables::io;
namespace bn = velmora::bench;
namespace fs = std::filesystem;

namespace {

constexpr uint32_t kHeaderLength = 65;
constexpr uint32_t kRecordLength = bn::kWidth + 1;

// A table of the values with one text field NOME, written directly.
void writeTable(const std::string& path, const std::vector<std::string>& values) {
    const uint32_t n = static_cast<uint32_t>(values.size());
    std::string header(kHeaderLength, '\0');
    header[0] = 0x03;
    std::memcpy(&header[4], &n, 4);
    header[8] = kHeaderLength;
    uint16_t rl = kRecordLength;
    std::memcpy(&header[10], &rl, 2);
    std::memcpy(&header[32], "NOME", 4);
    header[32 + 11] = 'C';
    header[32 + 16] = static_cast<char>(bn::kWidth);
    header[64] = 0x0D;
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        std::exit(1);
    }
    std::fwrite(header.data(), 1, header.size(), f);
    std::string rec;
    for (const std::string& v : values) {
        rec = " " + v;
        rec.resize(kRecordLength, ' ');
        std::fwrite(rec.data(), 1, rec.size(), f);
    }
    std::fputc(0x1A, f);
    std::fclose(f);
}

double timeBuild(io::FileSystem& fsys, const std::string& table, const std::string& bagPath,
                 uint32_t n, bool fsync) {
    fs::remove(bagPath);
    int os = 0;
    auto t0 = std::chrono::steady_clock::now();
    auto tf = fsys.open(table, io::OpenMode::ReadShared, &os);
    cdx::TableFileSource source(*tf, table, kHeaderLength, kRecordLength, n);
    auto bag = cdx::Bag::create(fsys.open(bagPath, io::OpenMode::CreateExclusive, &os), bagPath);
    cdx::TagSpec spec;
    spec.name = "NOME";
    spec.keyText = "nome";
    spec.keyLength = bn::kKey;
    spec.keyColumn = 0;
    spec.keyOffset = 1;
    spec.keyWidth = bn::kWidth;
    bag->addTag(spec, &source);
    bag->endWrite();
    if (fsync) bag->commit();
    bag.reset();
    return bn::secondsSince(t0);
}

double timeSort(io::FileSystem& fsys, const std::string& table, uint32_t n) {
    int os = 0;
    auto t0 = std::chrono::steady_clock::now();
    auto tf = fsys.open(table, io::OpenMode::ReadShared, &os);
    cdx::TableFileSource source(*tf, table, kHeaderLength, kRecordLength, n);
    std::vector<cdx::KeyEntry> keys;
    keys.reserve(n);
    source.forEach([&](std::string_view rec, uint32_t r) {
        keys.push_back({cdx::makeKey(rec.substr(1, bn::kWidth), bn::kKey, ' ', false), r});
    });
    std::sort(keys.begin(), keys.end(), cdx::keyLess);
    volatile size_t sink = keys.size();
    (void)sink;
    return bn::secondsSince(t0);
}

// Loads the values' keys into a fresh database (not timed), then times CREATE INDEX over them.
double timeSqlite(const std::string& dbPath, const std::vector<std::string>& values, bool fsync) {
    sqlite3* db = bn::openFreshDatabase(dbPath);
    bn::exec(db, "PRAGMA journal_mode=OFF");
    bn::exec(db, "PRAGMA synchronous=OFF");
    bn::exec(db, "CREATE TABLE songs(nome TEXT)");
    bn::exec(db, "BEGIN");
    bn::insertKeys(db, values);
    bn::exec(db, "COMMIT");
    if (fsync) bn::exec(db, "PRAGMA synchronous=FULL");
    ::sync();
    auto t0 = std::chrono::steady_clock::now();
    bn::exec(db, "CREATE INDEX songs_nome ON songs(nome)");
    double t = bn::secondsSince(t0);
    sqlite3_close(db);
    return t;
}

}  // namespace

int main(int argc, char** argv) {
    bn::Options opt = bn::parseOptions(argc, argv, {10000, 100000, 1000000},
                                       "bench_reindex [--samples=K] [--dir=PATH] [N ...]");
    bn::ScratchFolder dir(opt, "bench-reindex");
    const std::string table = dir.file("ARQ.DBF");
    const std::string bagPath = dir.file("ARQ.cdx");
    const std::string db = dir.file("songs.db");
    io::PosixFileSystem fsys;
    for (uint32_t n : opt.sizes) {
        const std::vector<std::string> values = bn::songPaths(n);
        const int samples = bn::samplesFor(opt, n);
        writeTable(table, values);
        timeSort(fsys, table, n);  // warm the page cache for every figure
        bn::Samples sort;
        bn::Samples build[2], sqlite[2];  // [fsync]
        for (int round = 0; round < samples; ++round) {
            ::sync();
            sort.add(timeSort(fsys, table, n));
            for (int fsync = 0; fsync <= 1; ++fsync) {
                ::sync();
                build[fsync].add(timeBuild(fsys, table, bagPath, n, fsync));
                sqlite[fsync].add(timeSqlite(db, values, fsync));
            }
        }
        std::printf("reindex n=%u: medians of %d samples (spread in brackets)\n", n, samples);
        bn::printFigure("sort", sort, n, "sort", sort);
        for (int fsync = 0; fsync <= 1; ++fsync) {
            const std::string end = fsync ? "fsync" : "no fsync";
            const std::string b = "build, " + end;
            bn::printFigure(b.c_str(), build[fsync], n, "sort", sort);
            bn::printFigure(("sqlite, " + end).c_str(), sqlite[fsync], n, "sort", sort);
            std::printf("  %-34s %7.2fx sqlite, %s\n", b.c_str(),
                        build[fsync].median() / sqlite[fsync].median(), end.c_str());
        }
        std::printf("  peak memory of the process so far: %.1f MiB\n", bn::peakMemoryMiB());
        std::printf("reindex n=%u ratio_sort=%.2f ratio_sqlite=%.2f\n", n,
                    build[0].median() / sort.median(), build[0].median() / sqlite[0].median());
        std::fflush(stdout);
    }
    return 0;
}
