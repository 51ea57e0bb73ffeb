// bench_reindex: for tables of realistic song paths in a NOME of width 254, the time to build
// the tag NOME (sort with spilled runs, bottom-up tree, bag written) against, in the same run,
// (a) reading the same records from the table file and sorting their keys with std::sort in
// memory, and (b) SQLite building an index over the same keys in a table loaded beforehand.
//
//   bench_reindex [N ...]     sizes (default 10000 100000 1000000)
// Prints one line per size: reindex n=<records> ratio_sort=<build/(a)> ratio_sqlite=<build/(b)>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "player/tables/cdx/bag.h"
#include "player/tables/cdx/key.h"
#include "player/tables/cdx/key_source.h"
#include "player/tables/io/posix_file_system.h"

namespace cdx = velmora::tables::cdx;
namespace io = velmora::tables::io;
namespace fs = std::filesystem;

namespace {

constexpr uint32_t kWidth = 254;
constexpr uint32_t kKey = 240;

std::string songPath(std::mt19937& rng) {
    static const char* roots[] = {"C:\\Users\\maria\\Music\\", "D:\\Mp3\\", "E:\\Backup\\Songs\\"};
    static const char* artists[] = {"Caetano Veloso", "Mercedes Sosa", "Soda Stereo",
                                    "Los Fabulosos",  "Gilberto Gil",  "Silvio Rodriguez",
                                    "Violeta Parra",  "Tom Jobim"};
    std::string s = roots[rng() % 3];
    s += artists[rng() % 8];
    s += "\\Album ";
    s += std::to_string(rng() % 40);
    s += "\\";
    s += std::to_string(1 + rng() % 20) + " - Track ";
    for (int i = 0, n = 5 + static_cast<int>(rng() % 25); i < n; ++i)
        s += static_cast<char>(i % 6 == 5 ? ' ' : 'a' + rng() % 26);
    s += ".mp3";
    if (s.size() > kWidth) s.resize(kWidth);
    return s;
}

// A table of n records with one text field NOME of width 254.
std::vector<std::string> writeTable(const std::string& path, uint32_t n) {
    std::mt19937 rng(n);
    std::vector<std::string> values(n);
    std::string header(65, '\0');
    header[0] = 0x03;
    std::memcpy(&header[4], &n, 4);
    header[8] = 65;
    uint16_t rl = kWidth + 1;
    std::memcpy(&header[10], &rl, 2);
    std::memcpy(&header[32], "NOME", 4);
    header[32 + 11] = 'C';
    header[32 + 16] = static_cast<char>(kWidth);
    header[64] = 0x0D;
    FILE* f = std::fopen(path.c_str(), "wb");
    std::fwrite(header.data(), 1, header.size(), f);
    std::string rec;
    for (uint32_t i = 0; i < n; ++i) {
        values[i] = songPath(rng);
        rec = " " + values[i];
        rec.resize(kWidth + 1, ' ');
        std::fwrite(rec.data(), 1, rec.size(), f);
    }
    std::fputc(0x1A, f);
    std::fclose(f);
    return values;
}

double seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

double timeBuild(io::FileSystem& fsys, const std::string& table, const std::string& bagPath,
                 uint32_t n) {
    int os = 0;
    auto t0 = std::chrono::steady_clock::now();
    auto tf = fsys.open(table, io::OpenMode::ReadShared, &os);
    cdx::TableFileSource source(*tf, table, 65, kWidth + 1, n);
    auto bag = cdx::Bag::create(fsys.open(bagPath, io::OpenMode::CreateExclusive, &os), bagPath);
    cdx::TagSpec spec;
    spec.name = "NOME";
    spec.keyText = "nome";
    spec.keyLength = kKey;
    spec.keyColumn = 0;
    spec.keyOffset = 1;
    spec.keyWidth = kWidth;
    bag->addTag(spec, &source);
    bag->endWrite();
    bag.reset();
    return seconds(t0);
}

double timeSort(io::FileSystem& fsys, const std::string& table, uint32_t n) {
    int os = 0;
    auto t0 = std::chrono::steady_clock::now();
    auto tf = fsys.open(table, io::OpenMode::ReadShared, &os);
    cdx::TableFileSource source(*tf, table, 65, kWidth + 1, n);
    std::vector<cdx::KeyEntry> keys;
    keys.reserve(n);
    source.forEach([&](std::string_view rec, uint32_t r) {
        keys.push_back({cdx::makeKey(rec.substr(1, kWidth), kKey, ' ', false), r});
    });
    std::sort(keys.begin(), keys.end(), cdx::keyLess);
    volatile size_t sink = keys.size();
    (void)sink;
    return seconds(t0);
}

double timeSqlite(const std::string& dbPath, const std::vector<std::string>& values) {
    sqlite3* db = nullptr;
    sqlite3_open(dbPath.c_str(), &db);
    sqlite3_exec(db, "PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF;", nullptr, nullptr, nullptr);
    sqlite3_exec(db, "CREATE TABLE songs(nome TEXT)", nullptr, nullptr, nullptr);
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* ins = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO songs VALUES(?)", -1, &ins, nullptr);
    for (const std::string& v : values) {
        std::string k = cdx::makeKey(v, kKey, ' ', false);
        sqlite3_bind_text(ins, 1, k.data(), static_cast<int>(k.size()), SQLITE_TRANSIENT);
        sqlite3_step(ins);
        sqlite3_reset(ins);
    }
    sqlite3_finalize(ins);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    auto t0 = std::chrono::steady_clock::now();
    sqlite3_exec(db, "CREATE INDEX songs_nome ON songs(nome)", nullptr, nullptr, nullptr);
    double t = seconds(t0);
    sqlite3_close(db);
    return t;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<uint32_t> sizes;
    for (int i = 1; i < argc; ++i)
        sizes.push_back(static_cast<uint32_t>(std::strtoul(argv[i], nullptr, 10)));
    if (sizes.empty()) sizes = {10000, 100000, 1000000};
    fs::path dir = fs::temp_directory_path() / ("bench-reindex-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    io::PosixFileSystem fsys;
    for (uint32_t n : sizes) {
        std::string table = (dir / "ARQ.DBF").string();
        auto values = writeTable(table, n);
        timeSort(fsys, table, n);  // warm the page cache for both
        double build = timeBuild(fsys, table, (dir / "ARQ.cdx").string(), n);
        double sort = timeSort(fsys, table, n);
        fs::remove(dir / "songs.db");
        double sqlite = timeSqlite((dir / "songs.db").string(), values);
        std::printf("reindex n=%u ratio_sort=%.2f ratio_sqlite=%.2f\n", n, build / sort,
                    build / sqlite);
        std::fflush(stdout);
    }
    fs::remove_all(dir);
    return 0;
}
