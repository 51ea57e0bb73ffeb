// The layout of a DBF table file, as the engine reads it at open and rewrites it.
//
// All integers little-endian. The file holds: the 32-byte file header, 32-byte column
// descriptors ended by 0x0D, the rest of the header area up to the header length, the records
// back to back, and one end byte 0x1A (absent between an append and the next header write).
//
// File header (32 bytes):
//   off size  content
//     0    1  version byte (kinds below)
//     1    3  date of the last header write: year - 1900 (low 8 bits), month, day
//     4    4  record count (not trusted on open: the count comes from the file size)
//     8    2  header length = file offset of record 1
//    10    2  record length: must equal the one derived from the columns, else the table is
//             refused (a header write would cut its records to whole records of another length)
//    12   16  reserved, kept as read
//    28    1  flags: 0x01 production index, 0x02 memo file (extended-format tables only)
//    29    1  code-page mark, kept as read
//    30    2  reserved, kept as read
//
// Version byte: 0x03 plain, 0x83 memo .dbt, 0xF5 memo .fpt, 0xE5 memo .smt; the same with 6 in
// the low four bits (0x06, 0x86, 0xF6, 0xE6) stored scrambled, read as stored; 0x30 and 0x32
// extended format, 0x31 extended format with an autoincrement column. Anything else is refused.
//
// Column descriptor (32 bytes):
//   off size  content
//     0   11  name, NUL padded; byte 10 always counts as NUL
//    11    1  type letter
//    12    4  offset in the record (not read: offsets are derived)
//    16    1  width (type C: bytes 16-17 form a 16-bit width)
//    17    1  decimals
//    18    1  flags: 0x01 system column, 0x02 nullable, 0x04 binary
//    19   13  autoincrement next value and step, row-version value (carried, not used)
//
// Record: byte 0 the deletion flag ('*' deleted; 'D' scrambled deleted, 'E' scrambled live; any
// other byte live), then the columns in descriptor order without separators. The record length
// is 1 + the widths the engine uses; record n sits at header length + (n - 1) * record length.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "tables/dbf/column.h"

namespace velmora::tables::dbf {

constexpr size_t kHeaderSize = 32;
constexpr size_t kDescriptorSize = 32;
constexpr uint8_t kTerminator = 0x0D;
constexpr uint8_t kEndByte = 0x1A;
constexpr uint32_t kMaxRecordLength = 65535;

struct TableLayout {
    std::array<uint8_t, kHeaderSize> header{};  // the header bytes as read
    uint8_t version = 0x03;
    bool extended = false;   // extended format (0x30, 0x31, 0x32)
    bool scrambled = false;  // low four bits 6
    bool autoIncrement = false;
    uint16_t headerLength = 0;
    uint32_t recordLength = 1;
    std::vector<Column> columns;  // every descriptor taken, system columns included

    uint8_t storedFlags() const { return header[28]; }
    // The version byte a header write stores.
    uint8_t versionToWrite() const;
    // The flags byte a header write stores.
    uint8_t flagsToWrite(bool productionIndex) const;
    // The record of the end-of-file position and of a new append.
    std::string blankRecord() const;
    // The column of that name (compared in upper case) that is a field, or null.
    const Column* findField(std::string_view name) const;
};

// Why a layout was refused.
enum class LayoutFault {
    None,
    BadVersion,       // version byte not in the table of kinds
    BadHeaderLength,  // header length below 32
    BadColumn,        // type letter, width or empty name
    TooWide,          // the record would not fit the 16-bit record length
};

// Checks the 32 header bytes: the version byte and the header length.
LayoutFault parseHeader(const uint8_t* bytes, TableLayout& out);

// The number of descriptor slots the header length leaves room for.
size_t descriptorSlots(const TableLayout& layout);

// Takes the descriptors (`size` bytes from offset 32) up to the terminator or the slot count,
// deriving widths, offsets and the record length.
LayoutFault parseDescriptors(const uint8_t* bytes, size_t size, TableLayout& out);

// Whether the record length stored in the header (bytes 10-11) is the one the columns add up
// to. REQUIRES: the descriptors parsed.
bool recordLengthAgrees(const TableLayout& layout);

// The name rule: skip leading blanks, tabs, CR and LF, upper-case a to z, drop trailing blanks.
std::string columnName(const uint8_t* descriptor);

// Whether a record's byte 0 marks it deleted: "*", or "D" for a record stored scrambled.
inline bool isDeletedMark(char flag) {
    return flag == '*' || flag == 'D';
}

// The record count a file of `fileSize` bytes holds: whole records only.
uint32_t recordCountFromSize(uint64_t fileSize, const TableLayout& layout);

}  // namespace velmora::tables::dbf
