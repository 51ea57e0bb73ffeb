/*
 * Parses column specs, builds the bytes of an empty table, and writes them to a new file.
 * checkColumns builds those bytes with emptyTableBytes and reads them back through the engine's
 * own parseHeader and parseDescriptors, so a column set passes only if opening the table would see
 * exactly the columns asked for. createTable runs that check before touching the file system, then
 * creates the file exclusively, writes and syncs it, and removes the file again on a failed write
 * if the path did not resolve beforehand.
 */
#include "tables/dbf/create_table.h"

#include <cstdlib>

#include "runtime/text.h"
#include "tables/dbf/table_layout.h"
#include "tables/dbf/today.h"

namespace velmora::tables::dbf {

bool parseColumnSpec(const std::string& text, ColumnSpec& out, std::string& error) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        // With no further colon, find gives npos and substr takes the rest, so "PRICE:N:10:2"
        // splits into PRICE, N, 10, 2 and "A:C:" into A, C and an empty width.
        size_t colon = text.find(':', start);
        parts.push_back(text.substr(start, colon - start));
        if (colon == std::string::npos) break;
        start = colon + 1;
    }
    if (parts.size() < 3 || parts.size() > 4 || parts[0].empty() || parts[0].size() > 10 ||
        parts[1].size() != 1) {
        error = "column must be NAME:TYPE:WIDTH[:DEC] with a name of 1 to 10 characters: " + text;
        return false;
    }
    out.name = parts[0];
    out.type = parts[1][0];
    char* end = nullptr;
    long w = std::strtol(parts[2].c_str(), &end, 10);
    // A non-empty *end means trailing text, so "10x" is refused. C widths span bytes 16-17 and may
    // go to 65534, while every other type has one width byte and stops at 255.
    if (parts[2].empty() || *end || w < 1 || w > (out.type == 'C' ? 65534 : 255)) {
        error = "bad width in column " + text;
        return false;
    }
    out.width = static_cast<unsigned>(w);
    out.decimals = 0;
    if (parts.size() == 4) {
        long d = std::strtol(parts[3].c_str(), &end, 10);
        // Decimals share byte 17 with nothing else for non-C types, hence the 0 to 255 range.
        if (parts[3].empty() || *end || d < 0 || d > 255) {
            error = "bad decimals in column " + text;
            return false;
        }
        out.decimals = static_cast<unsigned>(d);
    }
    return true;
}

std::string emptyTableBytes(const std::vector<ColumnSpec>& columns) {
    // Thirty-two header bytes, one descriptor per column and the terminator. Two columns give 32 +
    // 64 + 1 = 97, and the string is one byte longer for the end byte at offset 97.
    const size_t headerLength = kHeaderSize + columns.size() * kDescriptorSize + 1;
    std::string b(headerLength + 1, '\0');
    // Offset 0 of every record is the deletion flag, so the first column starts at 1.
    unsigned recordLength = 1;
    for (size_t i = 0; i < columns.size(); ++i) {
        const ColumnSpec& c = columns[i];
        char* d = &b[kHeaderSize + i * kDescriptorSize];
        for (size_t k = 0; k < c.name.size() && k < 10; ++k)
            d[k] = rt::upperChar(c.name[k]);
        d[11] = c.type;
        d[12] = static_cast<char>(recordLength & 0xFF);
        d[13] = static_cast<char>((recordLength >> 8) & 0xFF);
        d[16] = static_cast<char>(c.width & 0xFF);
        // Byte 17 holds the high width byte for C, so width 300 stores 44 and 1, and a C column
        // carries no decimals.
        d[17] = static_cast<char>(c.type == 'C' ? (c.width >> 8) : c.decimals);
        recordLength += c.width;
    }
    b[headerLength - 1] = static_cast<char>(kTerminator);
    b[headerLength] = static_cast<char>(kEndByte);
    // The record count in bytes 4-7 stays zero for an empty table.
    b[0] = 0x03;
    const auto date = headerDateBytes(today());
    b[1] = static_cast<char>(date[0]);
    b[2] = static_cast<char>(date[1]);
    b[3] = static_cast<char>(date[2]);
    b[8] = static_cast<char>(headerLength & 0xFF);
    b[9] = static_cast<char>(headerLength >> 8);
    b[10] = static_cast<char>(recordLength & 0xFF);
    b[11] = static_cast<char>(recordLength >> 8);
    return b;
}

namespace {

std::string specText(const std::string& name, char type, unsigned width, unsigned decimals) {
    std::string t = name + ":" + std::string(1, type) + ":" + std::to_string(width);
    // Zero decimals are left out, matching the three-part form parseColumnSpec accepts.
    if (decimals != 0) t += ":" + std::to_string(decimals);
    return t;
}

}  // namespace

bool checkColumns(const std::vector<ColumnSpec>& columns, std::string& error) {
    // The header length must fit bytes 8-9. With 2046 columns it is 65505, with 2047 it is 65537
    // and refused.
    if (kHeaderSize + columns.size() * kDescriptorSize + 1 > 0xFFFF) {
        error = "too many columns for a header of at most 65,535 bytes";
        return false;
    }
    const std::string bytes = emptyTableBytes(columns);
    const auto* b = reinterpret_cast<const uint8_t*>(bytes.data());
    TableLayout layout;
    if (parseHeader(b, layout) != LayoutFault::None) {
        error = "the engine refuses the header";
        return false;
    }
    // On a refused descriptor, parseDescriptors returns with the columns before it already pushed,
    // so taken is the index of the refused one.
    const LayoutFault fault = parseDescriptors(b + kHeaderSize, bytes.size() - kHeaderSize, layout);
    const size_t taken = layout.columns.size();
    if (fault == LayoutFault::TooWide) {
        error = "the record would be longer than 65,535 bytes";
        return false;
    }
    if (fault != LayoutFault::None) {
        const ColumnSpec& c = columns[taken];
        error = "the engine refuses column " + specText(c.name, c.type, c.width, c.decimals) +
                " (its type letter or width)";
        return false;
    }
    // The engine may take a width or name other than the one declared: D width 5 is read as 8 and
    // reported as X:D:8, a leading blank is dropped from a name, and decimals are zeroed for C, L
    // and D.
    for (size_t i = 0; i < columns.size(); ++i) {
        const ColumnSpec& want = columns[i];
        const Column& got = layout.columns[i];
        if (got.name != rt::upperAscii(want.name) || got.type != want.type ||
            got.width != want.width || got.decimals != want.decimals || !got.isField) {
            error = "the engine would read column " +
                    specText(want.name, want.type, want.width, want.decimals) + " as " +
                    specText(got.name, got.type, got.width, got.decimals);
            return false;
        }
        // Each name is compared with all earlier ones as the engine read them, so names differing
        // only in case clash.
        for (size_t k = 0; k < i; ++k)
            if (layout.columns[k].name == got.name) {
                error = "column name " + got.name + " given twice";
                return false;
            }
    }
    return true;
}

bool createTable(const std::string& path, const std::vector<ColumnSpec>& columns,
                 std::string& error) {
    // Refused columns return here, before any file is opened.
    if (!checkColumns(columns, error)) return false;
    io::FileSystem& fs = io::fileSystem();
    // Recorded before the open so that cleanup only removes a file this call brought into being.
    const bool existed = fs.resolve(path).has_value();
    int os = 0;
    std::unique_ptr<io::File> f = fs.open(path, io::OpenMode::CreateExclusive, &os);
    if (!f) {
        error = "cannot create " + path + " (OS code " + std::to_string(os) + ")";
        return false;
    }
    std::string bytes = emptyTableBytes(columns);
    // The sync makes success mean the bytes reached the disk, not just the write call.
    if (f->write(0, bytes.data(), bytes.size()) != bytes.size() || !f->sync()) {
        error = "cannot write " + path;
        const std::string written = f->path();
        // The handle is released before the removal, using the path the file reported.
        f.reset();
        if (!existed) fs.remove(written);  // a file of our own making goes again
        return false;
    }
    return true;
}

}  // namespace velmora::tables::dbf
