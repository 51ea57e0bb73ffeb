// What the table tests share: the scratch folder and byte helpers of all tests, table fixtures
// and an error handler that records every error record and stops the test at a stopping one, as
// the program's handler would stop the program.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "runtime/error.h"
#include "tables/dbf/create_table.h"
#include "tests/support/scratch_folder.h"

namespace velmora::tables::testing {

// Thrown by the handler where the program would stop.
struct StopError : std::runtime_error {
    explicit StopError(const rt::ErrorRecord& e)
        : std::runtime_error(e.subsystem + "/" + std::to_string(e.subCode) + " " + e.description),
          record(e) {}
    rt::ErrorRecord record;
};

// Installs the handler for its lifetime. Open error 21 with OS code 32 and the default allowed
// is answered Default with NETERR set (the program's quiet failure); `defaultAll` answers Default
// to every error that allows it instead of stopping; everything else throws StopError.
class ErrorWatch {
  public:
    explicit ErrorWatch(bool defaultAll = false);
    ~ErrorWatch();
    std::vector<rt::ErrorRecord> errors;
    bool defaultAll;
    int retries = 0;  // answer Retry this many times to errors that allow it, first

  private:
    rt::ErrorHandler before_;
};

using velmora::testing::readBytes;
using velmora::testing::ScratchFolder;
using velmora::testing::writeBytes;

// An empty table with the given columns ("NOME:C:10", ...).
void makeTable(const std::string& path, const std::vector<std::string>& columns);

// Raw table bytes: a 32-byte header with `version` and `headerLength`, the descriptors given,
// 0x0D, zeros up to the header length, then `records` and the end byte when `endByte`.
struct RawColumn {
    std::string name;
    char type;
    uint8_t width;
    uint8_t decimals = 0;
    uint8_t flags = 0;
};
// The header's record length is `recordLength`, or 1 + the declared widths when it is -1 (the
// length the engine derives, but where it takes a width other than the one declared).
std::string rawTable(uint8_t version, uint16_t headerLength, const std::vector<RawColumn>& columns,
                     const std::string& records = "", bool endByte = true, uint32_t storedCount = 0,
                     int recordLength = -1);

// Runs a command line as another process: its exit status (-1 when it did not exit) and, in
// *output, what it wrote to standard output and standard error.
int runCommand(const std::string& command, std::string* output);

// Every table setting back to its default, every work area emptied, the date fixed.
void resetEngine();

}  // namespace velmora::tables::testing
