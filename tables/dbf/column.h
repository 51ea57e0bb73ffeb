// One column of a table, as the table file's descriptor declares it and as the engine takes it.
#pragma once

#include <cstdint>
#include <string>

namespace velmora::tables::dbf {

struct Column {
    std::string name;      // upper-cased, at most 10 characters, never empty
    char type = 'C';       // the descriptor's type letter
    uint32_t width = 0;    // the width the engine uses (may differ from the declared one)
    uint8_t decimals = 0;  // numeric kinds
    uint8_t flags = 0;     // 0x01 system column, 0x02 may hold null, 0x04 binary
    uint32_t offset = 0;   // within the record; byte 0 is the deletion flag
    bool isField = true;   // false for system columns, which are carried but not readable
};

}  // namespace velmora::tables::dbf
