// bench_append: for tables of realistic song paths in a NOME of width 254, the time to append
// records one by one through the work area with the table's bag open (each key added in place)
// against, in the same run, (a) the same appends with no bag open, and (b) SQLite inserting the
// same keys one by one into a table with an index, in one transaction.
//
//   bench_append [N ...]     sizes (default 10000 100000)
// Prints one line per size: append n=<records> ratio_noindex=<bag/(a)> ratio_sqlite=<bag/(b)>
#include <sqlite3.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "player/runtime/error.h"
#include "player/runtime/value.h"
#include "player/tables/cdx/key.h"
#include "player/tables/cdx/orders.h"
#include "player/tables/dbf/create_table.h"
#include "player/tables/workarea/commands.h"
#include "player/tables/workarea/index_layer.h"

namespace tb = velmora::tables;
namespace rt = velmora::rt;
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
    s += "\\Album " + std::to_string(rng() % 40) + "\\";
    s += std::to_string(1 + rng() % 20) + " - Track ";
    for (int i = 0, n = 5 + static_cast<int>(rng() % 25); i < n; ++i)
        s += static_cast<char>(i % 6 == 5 ? ' ' : 'a' + rng() % 26);
    return s + ".mp3";
}

double seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

void emptyTable(const std::string& path) {
    fs::remove(path);
    fs::remove(fs::path(path).replace_extension(".cdx"));
    tb::dbf::ColumnSpec c;
    std::string e;
    tb::dbf::parseColumnSpec("NOME:C:" + std::to_string(kWidth), c, e);
    if (!tb::dbf::createTable(path, {c}, e)) {
        std::fprintf(stderr, "%s\n", e.c_str());
        std::exit(1);
    }
}

// Appends the values to an empty table; with a bag, its tag NOME is made first and kept.
double timeAppends(const std::string& path, const std::vector<std::string>& values, bool bag) {
    emptyTable(path);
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
    return seconds(t0);
}

double timeSqlite(const std::string& dbPath, const std::vector<std::string>& values) {
    fs::remove(dbPath);
    sqlite3* db = nullptr;
    sqlite3_open(dbPath.c_str(), &db);
    sqlite3_exec(db, "CREATE TABLE songs(nome TEXT); CREATE INDEX songs_nome ON songs(nome)",
                 nullptr, nullptr, nullptr);
    auto t0 = std::chrono::steady_clock::now();
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* ins = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO songs VALUES(?)", -1, &ins, nullptr);
    for (const std::string& v : values) {
        std::string k = velmora::tables::cdx::makeKey(v, kKey, ' ', false);
        sqlite3_bind_text(ins, 1, k.data(), static_cast<int>(k.size()), SQLITE_TRANSIENT);
        sqlite3_step(ins);
        sqlite3_reset(ins);
    }
    sqlite3_finalize(ins);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return seconds(t0);
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<uint32_t> sizes;
    for (int i = 1; i < argc; ++i)
        sizes.push_back(static_cast<uint32_t>(std::strtoul(argv[i], nullptr, 10)));
    if (sizes.empty()) sizes = {10000, 100000};
    rt::setErrorHandler([](const rt::ErrorRecord& e) -> rt::ErrorAnswer {
        std::fprintf(stderr, "error %s/%d %s %s\n", e.subsystem.c_str(), e.subCode,
                     e.description.c_str(), e.fileName.c_str());
        std::exit(1);
    });
    tb::installIndexLayer();
    fs::path dir = fs::temp_directory_path() / ("bench-append-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const std::string table = (dir / "ARQ.DBF").string();
    for (uint32_t n : sizes) {
        std::mt19937 rng(n);
        std::vector<std::string> values(n);
        for (auto& v : values)
            v = songPath(rng);
        timeAppends(table, values, false);  // warm up
        double plain = timeAppends(table, values, false);
        double kept = timeAppends(table, values, true);
        double sqlite = timeSqlite((dir / "songs.db").string(), values);
        std::fprintf(stderr, "  with bag %.3fs, no bag %.3fs, sqlite %.3fs\n", kept, plain, sqlite);
        std::printf("append n=%u ratio_noindex=%.2f ratio_sqlite=%.2f\n", n, kept / plain,
                    kept / sqlite);
        std::fflush(stdout);
    }
    fs::remove_all(dir);
    return 0;
}
