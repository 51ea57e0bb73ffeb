/*
 * Implements the shared table-test helpers: an error handler that records each error and answers
 * Retry, Default or a thrown StopError; two table builders, one through the engine and one laying
 * down raw header and descriptor bytes; a child-process runner; and a reset of engine state.
 * ErrorWatch installs itself as the runtime handler when built and puts the previous handler back
 * when destroyed, so nested watches unwind in scope order. resetEngine gives each test that calls
 * it the same work areas, settings and date source.
 */
#include "tests/dbf/support/table_test_support.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "runtime/settings.h"
#include "tables/dbf/today.h"
#include "tables/workarea/commands.h"
#include "tests/support/work_areas_reset.h"

namespace velmora::tables::testing {

ErrorWatch::ErrorWatch(bool defaultAll_) : defaultAll(defaultAll_) {
    // The checks run in order: retries first, then the quiet open failure, then defaultAll, else a
    // throw. So an error that allows both retry and default is retried while retries remain.
    before_ = rt::setErrorHandler([this](const rt::ErrorRecord& e) {
        // Every error is recorded before its answer is chosen, including those that end in a
        // throw.
        errors.push_back(e);
        if (e.canRetry && retries > 0) {
            --retries;
            return rt::ErrorAnswer::Retry;
        }
        if (e.genCode == rt::kGenOpen && e.osCode == 32 && e.canDefault) {
            // Sets NETERR so the caller can see that the open failed, even though the answer is
            // Default.
            rt::NETERR(true);
            return rt::ErrorAnswer::Default;
        }
        if (defaultAll && e.canDefault) return rt::ErrorAnswer::Default;
        throw StopError(e);
    });
}

ErrorWatch::~ErrorWatch() {
    rt::setErrorHandler(std::move(before_));
}

// Every spec is parsed before anything is created, so a bad spec throws its parser message and
// leaves no file behind.
void makeTable(const std::string& path, const std::vector<std::string>& columns) {
    std::vector<dbf::ColumnSpec> specs;
    for (const std::string& c : columns) {
        dbf::ColumnSpec s;
        std::string err;
        if (!dbf::parseColumnSpec(c, s, err)) throw std::runtime_error(err);
        specs.push_back(s);
    }
    std::string err;
    if (!dbf::createTable(path, specs, err)) throw std::runtime_error(err);
}

std::string rawTable(uint8_t version, uint16_t headerLength, const std::vector<RawColumn>& columns,
                     const std::string& records, bool endByte, uint32_t storedCount,
                     int recordLength) {
    // Sized for at least the header, one 32-byte descriptor per column and the terminator (one
    // column gives 65). The resize below then pads with zeros or cuts descriptors off, so a header
    // may be shorter than its columns.
    std::string b(std::max<size_t>(headerLength, 32 + columns.size() * 32 + 1), '\0');
    b[0] = static_cast<char>(version);
    b[1] = 124;
    b[2] = 1;
    b[3] = 1;
    // The count is written little-endian into bytes 4-7; for example, 258 gives 02 01 00 00.
    for (int i = 0; i < 4; ++i)
        b[4 + i] = static_cast<char>(storedCount >> (8 * i));
    b[8] = static_cast<char>(headerLength & 0xFF);
    b[9] = static_cast<char>(headerLength >> 8);
    // One byte for the deletion mark plus the declared widths; a single column of width 4 gives 5.
    if (recordLength < 0) {
        recordLength = 1;
        for (const RawColumn& c : columns)
            recordLength += c.width;
    }
    b[10] = static_cast<char>(recordLength & 0xFF);
    b[11] = static_cast<char>(recordLength >> 8);
    for (size_t i = 0; i < columns.size(); ++i) {
        char* d = &b[32 + i * 32];
        const RawColumn& c = columns[i];
        // Names are cut at 11 bytes, and shorter names keep the zero fill after them.
        for (size_t k = 0; k < c.name.size() && k < 11; ++k)
            d[k] = c.name[k];
        d[11] = c.type;
        d[16] = static_cast<char>(c.width);
        d[17] = static_cast<char>(c.decimals);
        d[18] = static_cast<char>(c.flags);
    }
    b[32 + columns.size() * 32] = 0x0D;
    b.resize(headerLength);
    b += records;
    if (endByte) b += '\x1A';
    return b;
}

int runCommand(const std::string& command, std::string* output) {
    // Standard error goes into the same pipe, so output holds both streams in the order they were
    // written.
    FILE* p = ::popen((command + " 2>&1").c_str(), "r");
    if (!p) return -1;
    char buf[512];
    output->clear();
    while (size_t n = std::fread(buf, 1, sizeof buf, p))
        output->append(buf, n);
    int status = ::pclose(p);
    // A child ended by a signal gives -1 rather than an exit code.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void resetEngine() {
    emptyWorkAreas();
    rt::resetSettings();
    dbf::setDateSource([] { return dbf::CivilDate{2024, 2, 29}; });
}

}  // namespace velmora::tables::testing
