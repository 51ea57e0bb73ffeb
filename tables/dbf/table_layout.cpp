/*
 * Decodes the header and descriptors into a TableLayout, deriving each column's width and offset
 * and the record length from the descriptors rather than from stored offsets. parseHeader must
 * come first: it sets headerLength and the extended flag that descriptorSlots and parseDescriptors
 * rely on, and recordLengthAgrees is only meaningful after the descriptors are parsed. The layout
 * also yields the version and flags a header write stores, the blank record, and lookup of fields
 * by name.
 */
#include "tables/dbf/table_layout.h"

#include <algorithm>

#include "runtime/text.h"

namespace velmora::tables::dbf {

namespace {

// Bytes 0x2C, 0x01 give 300.
uint16_t le16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

// The width the engine uses for a descriptor, or 0 when the letter or width is refused.
uint32_t takenWidth(const uint8_t* d, bool extended, bool& systemColumn) {
    const char type = static_cast<char>(d[11]);
    const uint32_t w = d[16];
    const uint8_t flags = d[18];
    systemColumn = false;
    switch (type) {
        case 'C':
            // Bytes 16-17 together, so byte 17 is not decimals here.
            return le16(d + 16);
        case 'L':
            return 1;
        case 'D':
            // Widths 3 and 4 are kept; any other declared width is taken as 8.
            return (w == 3 || w == 4) ? w : 8;
        case 'N':
        case 'F':
        case 'M':
        case 'G':
        case 'P':
        case 'W':
        case 'V':
            return w;
        case 'Q':
            systemColumn = flags & 0x01;
            return w;
        case 'I':
        case 'Y': {
            const uint32_t fallback = type == 'I' ? 4 : 8;
            return ((w >= 1 && w <= 4) || w == 8) ? w : fallback;
        }
        case '2':
            return 2;
        case '4':
            return 4;
        case 'B':
        case '8':
        case '@':
        case '=':
        case '^':
            // These letters are taken only at width 8 and refused otherwise.
            return w == 8 ? 8 : 0;
        case 'T':
            return (w == 4 || w == 8) ? w : 0;
        case '+':
            return w == 4 ? 4 : 0;
        case '0':
            // A '0' column is taken only when its system flag is set.
            if (!(flags & 0x01)) return 0;
            systemColumn = true;
            return w;
        default:
            return 0;
    }
    (void)extended;
}

}  // namespace

uint8_t TableLayout::versionToWrite() const {
    // A 0x32 table is written back as 0x30, or as 0x31 once a '+' column set autoIncrement.
    if (extended) return autoIncrement ? 0x31 : 0x30;
    return version;  // plain and memo kinds, scrambled or not, are written back as read
}

uint8_t TableLayout::flagsToWrite(bool productionIndex) const {
    uint8_t f = productionIndex ? 0x01 : 0x00;
    // The memo bit of an extended-format table is carried over as read: the engine keeps no
    // memo file of its own, so the bit says what the file beside the table is.
    if (extended && (header[28] & 0x02)) f |= 0x02;
    return f;
}

std::string TableLayout::blankRecord() const {
    // Byte 0 a blank marks the record live.
    std::string r(recordLength, '\0');
    r[0] = ' ';
    for (const Column& c : columns) {
        char fill = '\0';
        switch (c.type) {
            case 'C':
            case 'L':
            case 'N':
            case 'F':
                fill = ' ';
                break;
            case 'D':
                // Eight-byte dates blank, the 3- and 4-byte forms zero bytes.
                fill = c.width == 8 ? ' ' : '\0';
                break;
            case 'M':
            case 'G':
            case 'P':
            case 'W':
                fill = c.width == 10 ? ' ' : '\0';
                break;
            default:
                fill = '\0';
                break;
        }
        // offset plus width stays within recordLength, since parseDescriptors derived both.
        std::fill_n(r.begin() + c.offset, c.width, fill);
    }
    return r;
}

const Column* TableLayout::findField(std::string_view name) const {
    // Trailing blanks are stripped, so "price " finds PRICE; columns with isField false never
    // match.
    std::string key = rt::upperAscii(name);
    while (!key.empty() && key.back() == ' ')
        key.pop_back();
    for (const Column& c : columns)
        if (c.isField && c.name == key) return &c;
    return nullptr;
}

LayoutFault parseHeader(const uint8_t* bytes, TableLayout& out) {
    // The header is copied before the version check, so header holds the bytes even when refused.
    std::copy_n(bytes, kHeaderSize, out.header.begin());
    const uint8_t v = bytes[0];
    out.version = v;
    out.extended = false;
    out.scrambled = false;
    out.autoIncrement = false;
    switch (v) {
        case 0x03:
        case 0x83:
        case 0xF5:
        case 0xE5:
            break;
        case 0x06:
        case 0x86:
        case 0xF6:
        case 0xE6:
            out.scrambled = true;
            break;
        case 0x30:
        case 0x32:
            out.extended = true;
            break;
        case 0x31:
            out.extended = true;
            out.autoIncrement = true;
            break;
        default:
            return LayoutFault::BadVersion;
    }
    out.headerLength = le16(bytes + 8);
    if (out.headerLength < kHeaderSize) return LayoutFault::BadHeaderLength;
    return LayoutFault::None;
}

size_t descriptorSlots(const TableLayout& layout) {
    if (layout.headerLength < kHeaderSize) return 0;
    // headerLength 97 gives (97 - 32) / 32 = 2 slots; the terminator byte does not make a slot.
    return (layout.headerLength - kHeaderSize) / kDescriptorSize;
}

std::string columnName(const uint8_t* d) {
    size_t end = 0;
    while (end < 10 && d[end] != 0)
        ++end;
    size_t start = 0;
    // " ab" followed by NUL gives "AB"; only blanks are stripped from the end, not tabs.
    while (start < end &&
           (d[start] == ' ' || d[start] == '\t' || d[start] == '\r' || d[start] == '\n'))
        ++start;
    std::string name;
    for (size_t i = start; i < end; ++i)
        name.push_back(rt::upperChar(static_cast<char>(d[i])));
    while (!name.empty() && name.back() == ' ')
        name.pop_back();
    return name;
}

LayoutFault parseDescriptors(const uint8_t* bytes, size_t size, TableLayout& out) {
    out.columns.clear();
    // Starts at 1 for the deletion flag, so offsets begin at 1.
    out.recordLength = 1;
    // Taking the smaller count keeps a short area from being read past its end.
    const size_t slots = std::min(descriptorSlots(out), size / kDescriptorSize);
    for (size_t i = 0; i < slots; ++i) {
        const uint8_t* d = bytes + i * kDescriptorSize;
        // Without a terminator, every slot is taken.
        if (d[0] == kTerminator) break;
        Column c;
        c.name = columnName(d);
        if (c.name.empty()) return LayoutFault::BadColumn;
        c.type = static_cast<char>(d[11]);
        bool systemColumn = false;
        c.width = takenWidth(d, out.extended, systemColumn);
        // A column that takes no bytes would make the record's columns ambiguous.
        if (c.width == 0) return LayoutFault::BadColumn;
        c.decimals = d[17];
        c.flags = d[18];
        // A system column from takenWidth, or any extended-format column with flag 0x01, is
        // carried but not a field.
        c.isField = !systemColumn && !(out.extended && (c.flags & 0x01));
        // For C this drops the width's high byte, which parseColumnSpec's callers also expect as
        // zero decimals.
        if (c.type == 'C' || c.type == 'L' || c.type == 'D') c.decimals = 0;
        if (c.type == '+') out.autoIncrement = out.autoIncrement || out.extended;
        c.offset = out.recordLength;
        // Length 65530 plus width 10 gives 65540, above 65535, so TooWide.
        if (out.recordLength + c.width > kMaxRecordLength) return LayoutFault::TooWide;
        out.recordLength += c.width;
        out.columns.push_back(std::move(c));
    }
    return LayoutFault::None;
}

bool recordLengthAgrees(const TableLayout& layout) {
    const uint32_t stored = layout.header[10] | uint32_t(layout.header[11]) << 8;
    return stored == layout.recordLength;
}

uint32_t recordCountFromSize(uint64_t fileSize, const TableLayout& layout) {
    if (fileSize <= layout.headerLength || layout.recordLength == 0) return 0;
    // A partial trailing record and the end byte are dropped: header 97, record 21 and size 140
    // give 43 / 21 = 2.
    const uint64_t n = (fileSize - layout.headerLength) / layout.recordLength;
    // The count field is 32 bits and the end-of-file position is count + 1.
    return n >= 0xFFFFFFFFull ? 0xFFFFFFFEu : static_cast<uint32_t>(n);
}

}  // namespace velmora::tables::dbf
