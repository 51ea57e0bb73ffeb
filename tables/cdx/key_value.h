// The key of a record in a tag whose key names one field, for every key type a tag can have.
// Keys are L bytes that compare as unsigned bytes, so each type is laid out to order that way:
//
//   type  L       key bytes
//   C     1..240  the field's bytes cut to L, padded with spaces (a to z upper-cased when the tag
//                 ignores case)
//   N     8       the value as an IEEE-754 double, big-endian, with the sign bit set for a value
//                 of 0 or more and every bit inverted for a negative one (0 and -0 are one key)
//   N     4       the value as a 32-bit integer (cut toward 0, held to the integer's range),
//                 big-endian, with the sign bit inverted
//   D     8       the day number (0 for the empty date), laid out as N
//   T     8       the day number plus the elapsed fraction of the day, laid out as N
//   L     1       "T" for true, "F" for false
//
// Keys other than C are padded with zero bytes. The value of a field, by its type letter:
//   N, F      digits as text (blanks are 0)          I, 2, 4, +  binary integer, little-endian
//   Y         binary integer in ten-thousandths      B, 8        binary double, little-endian
//   D         "YYYYMMDD" (width 8); width 3 or 4: the day number, unsigned little-endian
//   T, @      day number and milliseconds since midnight, two little-endian 32-bit integers
//             (width 4: the milliseconds alone)
//   L         "T", "t", "Y" or "y" for true
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "runtime/value.h"
#include "tables/dbf/column.h"

namespace velmora::tables::cdx {

// The field a tag's key names, with its place in the record; no field gives blank keys.
struct KeyField {
    int index = -1;  // in the table's columns; -1: none
    dbf::Column column;
    bool named() const { return index >= 0; }
};

// The key type a field gives ('C', 'N', 'D', 'T', 'L'); '\0' for a type that makes no key.
char keyTypeOf(const dbf::Column& column);

// The key length a new tag of that type gets: character the field's width (at most 240),
// numeric, date and timestamp 8, logical 1.
uint32_t newKeyLength(char keyType, const dbf::Column& column);

// The key of `record` (the whole record's bytes) into `out`, exactly `length` bytes.
void makeRecordKey(std::string& out, const KeyField& field, char keyType, uint32_t length,
                   bool ignoreCase, std::string_view record);

// The key's value as ORDKEYVAL gives it: the key text for C, else the field's value as a number,
// date, timestamp or logical.
rt::Value recordKeyValue(const KeyField& field, char keyType, uint32_t length, bool ignoreCase,
                         std::string_view record);

// The key bytes of a number (length 8 or 4; other lengths are the 8-byte form cut or padded).
std::string numberKey(double value, uint32_t length);

}  // namespace velmora::tables::cdx
