// .MEM record layout. Numbers in the header are unsigned; the two-byte length is little-endian.
//
//   offset size  content
//   0      10    name, upper case, its first 10 characters; zero bytes after a shorter one
//   10     1     zero (read as zero whatever the file holds, so a name never runs into 11)
//   11     1     type letter with bit 7 set: C3h text, CEh number, C4h date, D4h timestamp,
//                CCh logical (bit 7 ignored when read)
//   12     4     zero
//   16     1     text: low byte of the data length; number: total width (integer part plus,
//                with decimals, the decimals and the point; modulo 256); others: 1
//   17     1     text: high byte of the data length; number: decimals; others: 0
//   18     14    zero
//
//   data   text: the bytes and one zero byte (the length counts it; a text of 65,535 bytes or
//                more keeps its first 65,534 and has the length FFFFh)
//          number, date (Julian day number, 0 empty), timestamp (day plus fraction of the day):
//                8 bytes, an IEEE 754 double, little-endian
//          logical: 1 byte, 1 true, 0 false (read: any non-zero byte is true)
#include "tables/memvar/mem_record.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace velmora::tables::memvar {

namespace {

constexpr uint8_t kTypeBit = 0x80;

void putDouble(std::string& out, double d) {
    uint64_t bits;
    std::memcpy(&bits, &d, sizeof bits);
    for (int i = 0; i < 8; ++i)
        out += static_cast<char>((bits >> (8 * i)) & 0xFF);
}

double getDouble(const char* p) {
    uint64_t bits = 0;
    for (int i = 0; i < 8; ++i)
        bits |= static_cast<uint64_t>(static_cast<uint8_t>(p[i])) << (8 * i);
    double d;
    std::memcpy(&d, &bits, sizeof d);
    return d;
}

std::string header(std::string_view name, char type, uint8_t b16, uint8_t b17) {
    std::string h(kHeaderSize, '\0');
    std::memcpy(h.data(), name.data(), std::min(name.size(), kNameSize));
    h[11] = static_cast<char>(kTypeBit | static_cast<uint8_t>(type));
    h[16] = static_cast<char>(b16);
    h[17] = static_cast<char>(b17);
    return h;
}

// The integer part of a stored day number; a value that is no day number at all (not finite,
// or beyond any calendar) reads as the empty date.
long dayNumber(double d) {
    if (!std::isfinite(d) || std::fabs(d) > 1e15) return 0;
    return static_cast<long>(std::trunc(d));
}

}  // namespace

std::optional<std::string> encodeRecord(std::string_view name, const rt::Value& v) {
    std::string out;
    if (v.isText()) {
        const std::string& t = v.text();
        size_t kept = std::min(t.size(), kMaxStoredText);
        size_t length = kept + 1;
        out = header(name, 'C', length & 0xFF, (length >> 8) & 0xFF);
        out.append(t, 0, kept);
        out += '\0';
    } else if (v.isNumber()) {
        const rt::Number& n = v.number();
        int decimals = n.decimals < 0 ? 0 : n.decimals;
        int total = n.width + (decimals ? decimals + 1 : 0);
        out = header(name, 'N', static_cast<uint8_t>(total & 0xFF),
                     static_cast<uint8_t>(decimals & 0xFF));
        putDouble(out, n.value);
    } else if (v.isDate()) {
        out = header(name, 'D', 1, 0);
        putDouble(out, static_cast<double>(v.date().julian));
    } else if (v.isTimestamp()) {
        out = header(name, 'T', 1, 0);
        putDouble(out, v.timestamp().julian);
    } else if (v.isLogical()) {
        out = header(name, 'L', 1, 0);
        out += v.logical() ? '\1' : '\0';
    } else {
        return std::nullopt;
    }
    return out;
}

bool MemReader::readExactly(char* buf, size_t n) {
    size_t got = 0;
    while (got < n) {
        size_t k = source_(buf + got, n - got);
        if (k == 0) return false;
        got += k;
    }
    return true;
}

MemReader::Step MemReader::next() {
    char h[kHeaderSize];
    if (!readExactly(h, kHeaderSize)) return Step::End;
    h[kNameSize] = '\0';
    record_.name.assign(h, std::strlen(h));
    uint8_t b16 = static_cast<uint8_t>(h[16]), b17 = static_cast<uint8_t>(h[17]);
    char data[8];
    switch (static_cast<uint8_t>(h[11]) & 0x7F) {
        case 'C': {
            size_t length = b16 | (static_cast<size_t>(b17) << 8);
            std::string bytes(length, '\0');
            if (!readExactly(bytes.data(), length)) return Step::Dropped;
            // The last byte, normally the zero byte, is dropped unexamined; a length of 0 (never
            // written) reads as the empty text.
            if (length > 0) bytes.pop_back();
            record_.value = rt::Value(std::move(bytes));
            return Step::Record;
        }
        case 'N': {
            if (!readExactly(data, 8)) return Step::Dropped;
            int width = b17 ? static_cast<int>(b16) - (b17 + 1) : b16;
            record_.value = rt::Value::number(getDouble(data), width < 0 ? 0 : width, b17);
            return Step::Record;
        }
        case 'D':
            if (!readExactly(data, 8)) return Step::Dropped;
            record_.value = rt::Value(rt::Date{dayNumber(getDouble(data))});
            return Step::Record;
        case 'T':
            if (!readExactly(data, 8)) return Step::Dropped;
            record_.value = rt::Value(rt::Timestamp{getDouble(data)});
            return Step::Record;
        case 'L':
            if (!readExactly(data, 1)) return Step::Dropped;
            record_.value = rt::Value(data[0] != 0);
            return Step::Record;
        default:
            return Step::Dropped;  // no data skipped: the next header follows this one
    }
}

}  // namespace velmora::tables::memvar
