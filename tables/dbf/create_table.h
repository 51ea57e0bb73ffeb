// Writing a new, empty table file from a list of columns (the developer tool and the tests make
// tables this way; the program itself never creates one).
#pragma once

#include <string>
#include <vector>

#include "tables/io/file.h"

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

// Whether the engine reads the table these columns make exactly as given: each type letter,
// width and decimals taken as declared, each name as given (upper-cased) and only once, the
// record at most 65,535 bytes long. False with a message naming what would differ.
bool checkColumns(const std::vector<ColumnSpec>& columns, std::string& error);

// Creates (or empties) `path` and writes the empty table, after checkColumns. False with a
// message on failure; columns that do not pass leave the file untouched, and a file that this
// call created is removed again when it cannot be written.
bool createTable(const std::string& path, const std::vector<ColumnSpec>& columns,
                 std::string& error);

}  // namespace velmora::tables::dbf
