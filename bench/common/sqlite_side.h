// The SQLite side of the benchmarks: a fresh database, statements that stop the run when they
// fail, and the song paths inserted into the table songs(nome).
#pragma once

#include <sqlite3.h>

#include <string>
#include <vector>

namespace velmora::bench {

// Removes the database at path with its WAL and journals, and opens it anew.
sqlite3* openFreshDatabase(const std::string& path);

// Runs the statements; on failure prints SQLite's message and exits.
void exec(sqlite3* db, const char* sql);

// Inserts every value as it is (SQLite needs no padding to compare texts) into songs(nome), one
// statement per row; whether the rows share a transaction is the caller's.
void insertKeys(sqlite3* db, const std::vector<std::string>& values);

}  // namespace velmora::bench
