/*
 * Wraps the SQLite calls the benchmarks share. Each one prints a message and exits the process on
 * failure, so a run stops instead of timing a step that failed.
 */
#include "bench/common/sqlite_side.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace velmora::bench {

sqlite3* openFreshDatabase(const std::string& path) {
    // The -wal, -shm and -journal files are removed as well, so SQLite cannot pick up a log or
    // journal left by an earlier run.
    for (const char* suffix : {"", "-wal", "-shm", "-journal"})
        std::filesystem::remove(path + suffix);
    sqlite3* db = nullptr;
    if (sqlite3_open(path.c_str(), &db) != SQLITE_OK) {
        std::fprintf(stderr, "sqlite: cannot open %s\n", path.c_str());
        std::exit(1);
    }
    return db;
}

void exec(sqlite3* db, const char* sql) {
    char* message = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &message) != SQLITE_OK) {
        std::fprintf(stderr, "sqlite: %s: %s\n", sql, message ? message : "?");
        std::exit(1);
    }
}

void insertKeys(sqlite3* db, const std::vector<std::string>& values) {
    sqlite3_stmt* ins = nullptr;
    if (sqlite3_prepare_v2(db, "INSERT INTO songs VALUES(?)", -1, &ins, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "sqlite: prepare: %s\n", sqlite3_errmsg(db));
        std::exit(1);
    }
    for (const std::string& v : values) {
        // SQLITE_STATIC binds the text without copying it, so v must stay alive until the step
        // finishes; the reset then lets the one prepared statement take the next row.
        sqlite3_bind_text(ins, 1, v.data(), static_cast<int>(v.size()), SQLITE_STATIC);
        if (sqlite3_step(ins) != SQLITE_DONE) {
            std::fprintf(stderr, "sqlite: insert: %s\n", sqlite3_errmsg(db));
            std::exit(1);
        }
        sqlite3_reset(ins);
    }
    sqlite3_finalize(ins);
}

}  // namespace velmora::bench
