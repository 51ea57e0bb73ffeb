// A table file of one text field NOME holding the given values, for the index tests that go
// through the work area.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tests/dbf/support/table_test_support.h"

namespace velmora::tables::testing {

inline std::string padTo(std::string s, size_t n) {
    s.resize(n, ' ');
    return s;
}

// The bytes of a table with a NOME of the given width and one record per value.
inline std::string tableWith(uint8_t width, const std::vector<std::string>& values) {
    std::string records;
    for (auto& v : values)
        records += " " + padTo(v, width);
    return rawTable(0x03, 65, {{"NOME", 'C', width}}, records, true,
                    static_cast<uint32_t>(values.size()));
}

}  // namespace velmora::tables::testing
