/*
 * Builds the fixed-length key a tag holds for one record, and the value reported for that key,
 * from the single field the key names. fieldBytes cuts the field out of the record, and type
 * readers turn its bytes into a number, day, timestamp or logical. numberKey then lays numbers out
 * so that keys compare as unsigned bytes. keyTypeOf and newKeyLength choose the key type and
 * length a new tag gets from its column.
 */
#include "tables/cdx/key_value.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "runtime/text.h"
#include "tables/cdx/format.h"
#include "tables/workarea/field_value.h"

namespace velmora::tables::cdx {

namespace {

constexpr double kMillisecondsPerDay = 86400000.0;

uint64_t unsignedLe(std::string_view b, size_t n) {
    uint64_t v = 0;
    // Bytes beyond the view's end are not read, so they count as zero.
    for (size_t i = 0; i < n && i < b.size(); ++i)
        v |= static_cast<uint64_t>(static_cast<unsigned char>(b[i])) << (8 * i);
    return v;
}

int64_t signedLe(std::string_view b, size_t n) {
    n = std::min(n, b.size());
    if (n == 0) return 0;
    uint64_t v = unsignedLe(b, n);
    // Sign extension: two bytes FF FF give 0xFFFF, whose top bit is set, so the upper bits are
    // filled and the result is -1.
    if (n < 8 && (v >> (8 * n - 1)) != 0) v |= ~uint64_t{0} << (8 * n);  // sign-extend
    return static_cast<int64_t>(v);
}

double numberOf(const dbf::Column& c, std::string_view b) {
    switch (c.type) {
        case 'N':
        case 'F':
            return fieldValue(c, b).number().value;
        case 'I':
        case '2':
        case '4':
        case '+':
            return static_cast<double>(signedLe(b, b.size()));
        case 'Y':
            // Currency is held in ten-thousandths: a stored 123,450,000 reads as 12,345.0.
            return static_cast<double>(signedLe(b, b.size())) / 10000.0;
        case 'B':
        case '8': {
            double d = 0;
            // A binary double field of any width other than 8 reads as 0.
            if (b.size() == sizeof d) std::memcpy(&d, b.data(), sizeof d);
            return d;
        }
        default:
            return 0;
    }
}

long dayOf(const dbf::Column& c, std::string_view b) {
    if (c.width == 8) return fieldValue(c, b).date().julian;
    // Widths other than 8 hold the day number as an unsigned little-endian integer.
    return static_cast<long>(unsignedLe(b, b.size()));
}

double timestampOf(std::string_view b) {
    // A width of 4 holds only milliseconds, so the result is a fraction of a day: 43,200,000 gives
    // 0.5.
    if (b.size() == 4) return static_cast<double>(signedLe(b, 4)) / kMillisecondsPerDay;
    // The day number comes from the first 4 bytes and the milliseconds from the next 4. A view of
    // 4 bytes or fewer leaves an empty second half, which reads as 0.
    return static_cast<double>(signedLe(b, 4)) +
           static_cast<double>(signedLe(b.substr(std::min<size_t>(4, b.size())), 4)) /
               kMillisecondsPerDay;
}

bool logicalOf(std::string_view b) {
    char x = b.empty() ? ' ' : b[0];
    return x == 'T' || x == 't' || x == 'Y' || x == 'y';
}

std::string_view fieldBytes(const KeyField& f, std::string_view record) {
    // An offset past the record gives empty bytes, and substr cuts the width to what the record
    // still holds.
    if (!f.named() || f.column.offset > record.size()) return {};
    return record.substr(f.column.offset, f.column.width);
}

}  // namespace

char keyTypeOf(const dbf::Column& column) {
    switch (column.type) {
        case 'C':
            return 'C';
        case 'N':
        case 'F':
        case 'I':
        case 'Y':
        case 'B':
        case '8':
        case '2':
        case '4':
        case '+':
            return 'N';
        case 'D':
            return 'D';
        case 'T':
        case '@':
            return 'T';
        case 'L':
            return 'L';
        default:
            return '\0';
    }
}

uint32_t newKeyLength(char keyType, const dbf::Column& column) {
    switch (keyType) {
        case 'C':
            return std::min<uint32_t>(column.width, kMaxKeyLength);
        case 'L':
            return 1;
        default:
            return 8;
    }
}

std::string numberKey(double value, uint32_t length) {
    std::string out;
    if (length == 4) {
        // NaN becomes 0, and the value is cut toward zero and held to the int32 range. XOR with
        // the sign bit puts negatives first: -1 becomes 0x7FFFFFFF and 0 becomes 0x80000000.
        double t = std::isnan(value) ? 0 : std::trunc(value);
        t = std::clamp(t, -2147483648.0, 2147483647.0);
        uint32_t u = static_cast<uint32_t>(static_cast<int32_t>(t)) ^ 0x80000000u;
        out.resize(4);
        putBe32(out.data(), u);
        return out;
    }
    // The comparison is true for -0 too, so -0 is replaced by +0.
    if (value == 0) value = 0;  // -0 is the key of 0
    uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    // Setting the sign bit lifts values of 0 or more above all negatives, and inverting a negative
    // reverses its order. For example, 1.0 (0x3FF0…) becomes 0xBFF0…, while -1.0 (0xBFF0…) becomes
    // 0x400F….
    bits = (bits >> 63) != 0 ? ~bits : bits | (uint64_t{1} << 63);
    out.resize(8);
    putBe32(out.data(), static_cast<uint32_t>(bits >> 32));
    putBe32(out.data() + 4, static_cast<uint32_t>(bits));
    // Lengths other than 8 cut the big-endian bytes or pad them with zero bytes.
    out.resize(length, '\0');
    return out;
}

void makeRecordKey(std::string& out, const KeyField& field, char keyType, uint32_t length,
                   bool ignoreCase, std::string_view record) {
    std::string_view b = fieldBytes(field, record);
    const dbf::Column& c = field.column;
    switch (keyType) {
        case 'N':
            // A key that names no field gives the key of 0.
            out = numberKey(field.named() ? numberOf(c, b) : 0, length);
            return;
        case 'D':
            out = numberKey(field.named() ? static_cast<double>(dayOf(c, b)) : 0, length);
            return;
        case 'T':
            out = numberKey(field.named() ? timestampOf(b) : 0, length);
            return;
        case 'L':
            out.assign(1, logicalOf(b) ? 'T' : 'F');
            out.resize(length, '\0');
            return;
        default:
            // This default covers C and any other key type letter: the field's bytes are cut to
            // the length and padded with spaces.
            out.assign(b.substr(0, length));
            out.resize(length, ' ');
            if (ignoreCase)
                for (char& ch : out)
                    ch = rt::upperChar(ch);
            return;
    }
}

rt::Value recordKeyValue(const KeyField& field, char keyType, uint32_t length, bool ignoreCase,
                         std::string_view record) {
    std::string_view b = fieldBytes(field, record);
    const dbf::Column& c = field.column;
    switch (keyType) {
        case 'N':
            // N and F fields return their own parsed value. Other numeric types become a number of
            // width 10 with the column's decimals.
            if (field.named() && (c.type == 'N' || c.type == 'F')) return fieldValue(c, b);
            return rt::Value::number(field.named() ? numberOf(c, b) : 0, 10, c.decimals);
        case 'D':
            return rt::Date{field.named() ? dayOf(c, b) : 0};
        case 'T':
            return rt::Timestamp{field.named() ? timestampOf(b) : 0};
        case 'L':
            return logicalOf(b);
        default: {
            std::string key;
            // The value is the key text itself, built exactly as it is stored in the tag.
            makeRecordKey(key, field, keyType, length, ignoreCase, record);
            return key;
        }
    }
}

}  // namespace velmora::tables::cdx
