// Writing a new, empty table file from a list of columns (the developer tool and the tests make
// tables this way; the program itself never creates one).
#pragma once

#include <string>
#include <vector>

#include "player/tables/io/file.h"

namespace velmora::tables::dbf {

struct ColumnSpec {
    std::string name;  // 1 to 10 characters
    char type = 'C';
    unsigned width = 0;
    unsigned decimals = 0;
};

// Parses "NAME:TYPE:WIDTH[:DEC]". False with a message for a malformed one.
bool parseColumnSpec(const std::string& text, ColumnSpec& out, std::string& error);

// The bytes of an empty plain table (version 0x03) with these columns: header, descriptors,
// terminator, end byte. Widths are stored as given (C widths above 255 use byte 17).
std::string emptyTableBytes(const std::vector<ColumnSpec>& columns);

// Creates (or empties) `path` and writes the empty table. False with a message on failure.
bool createTable(const std::string& path, const std::vector<ColumnSpec>& columns,
                 std::string& error);

}  // namespace velmora::tables::dbf
