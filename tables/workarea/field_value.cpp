/*
 * Converts between the bytes of a table column and runtime values. fieldValue reads a column by
 * its type letter, and fieldBytes writes a value padded to the column's width. acceptsValue
 * decides which values assignField may store. Dates are held as Julian day numbers, with 0 for an
 * empty date, and go through the two calendar routines here.
 */
#include "tables/workarea/field_value.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace velmora::tables {

long julianFromCivil(int y, int m, int d) {
    // The proleptic Gregorian calendar's day number (4713 BC, 1 January, noon = 0).
    long a = (14 - m) / 12;
    long yy = y + 4800 - a;
    long mm = m + 12 * a - 3;
    // Worked example: 2000-01-01 gives a=1, yy=6799, mm=10, and then 307 + 2481635 + 1699 - 67 +
    // 16 - 32045 = 2451545.
    return d + (153 * mm + 2) / 5 + 365 * yy + yy / 4 - yy / 100 + yy / 400 - 32045;
}

void civilFromJulian(long j, int& y, int& m, int& d) {
    // The reverse of julianFromCivil: 2451545 gives b=67, c=36465, dd=99, e=306 and mm=10, which
    // is 2000-01-01.
    long a = j + 32044;
    long b = (4 * a + 3) / 146097;
    long c = a - 146097 * b / 4;
    long dd = (4 * c + 3) / 1461;
    long e = c - 1461 * dd / 4;
    long mm = (5 * e + 2) / 153;
    d = static_cast<int>(e - (153 * mm + 2) / 5 + 1);
    m = static_cast<int>(mm + 3 - 12 * (mm / 10));
    y = static_cast<int>(100 * b + dd - 4800 + mm / 10);
}

namespace {

bool allDigits(std::string_view s) {
    for (char c : s)
        if (c < '0' || c > '9') return false;
    // An empty text does not count as all digits.
    return !s.empty();
}

int digits(std::string_view s) {
    int n = 0;
    for (char c : s)
        n = n * 10 + (c - '0');
    return n;
}

}  // namespace

rt::Value fieldValue(const dbf::Column& c, std::string_view b) {
    switch (c.type) {
        case 'C':
            return std::string(b);
        case 'L': {
            char x = b.empty() ? ' ' : b[0];
            return x == 'T' || x == 't' || x == 'Y' || x == 'y';
        }
        case 'D': {
            // A date column that is not 8 wide falls through to the text case and comes back as
            // its raw bytes. An 8-wide column with any non-digit, such as the blanks of an empty
            // date, gives date 0.
            if (c.width != 8 || !allDigits(b)) {
                if (c.width == 8) return rt::Date{0};
                break;
            }
            int y = digits(b.substr(0, 4)), m = digits(b.substr(4, 2)), d = digits(b.substr(6, 2));
            // Only the ranges 1 to 12 and 1 to 31 are checked before the day number is built.
            if (m < 1 || m > 12 || d < 1 || d > 31) return rt::Date{0};
            return rt::Date{julianFromCivil(y, m, d)};
        }
        case 'N':
        case 'F': {
            std::string s(b);
            char* end = nullptr;
            // Blank bytes give 0 from strtod. The display width is the count of digits before the
            // point: width 8 with 2 decimals gives 5, and it is never below 1.
            double v = std::strtod(s.c_str(), &end);
            int intWidth =
                c.decimals ? static_cast<int>(c.width) - c.decimals - 1 : static_cast<int>(c.width);
            return rt::Value::number(v, intWidth > 0 ? intWidth : 1, c.decimals);
        }
        default:
            break;
    }
    return std::string(b);
}

bool acceptsValue(const dbf::Column& c, const rt::Value& v) {
    switch (c.type) {
        case 'C':
            return v.isText();
        case 'L':
            return v.isLogical();
        case 'D':
            return c.width == 8 && v.isDate();
        case 'N':
        case 'F':
            return v.isNumber();
        default:
            return false;
    }
}

size_t cutBetweenCharacters(std::string_view text, size_t width) {
    if (text.size() <= width) return text.size();
    // The byte at the cut continues a character (10xxxxxx): go back to that character's lead
    // byte, when one within the three before it says the character reaches past the cut.
    size_t lead = width;
    while (lead > 0 && width - lead < 3 && (static_cast<uint8_t>(text[lead]) & 0xC0) == 0x80)
        --lead;
    if (lead == width) return width;
    const uint8_t b = static_cast<uint8_t>(text[lead]);
    const size_t length = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 1;
    // For "aé" (bytes 61 C3 A9) with width 2, the cut lands on A9 and lead backs up to 1 (C3,
    // length 2). Since 1 + 2 > 2, 1 is returned and é is left out whole.
    return length > 1 && lead + length > width ? lead : width;
}

std::string fieldBytes(const dbf::Column& c, const rt::Value& v) {
    // Every column starts as blanks. A shorter text, a date of 0 and an unknown type therefore all
    // leave blank padding.
    std::string out(c.width, ' ');
    switch (c.type) {
        case 'C': {
            const std::string& t = v.text();
            const size_t keep = cutBetweenCharacters(t, c.width);
            out.replace(0, keep, t, 0, keep);
            break;
        }
        case 'L':
            out[0] = v.logical() ? 'T' : 'F';
            break;
        case 'D': {
            long j = v.date().julian;
            if (j == 0) break;
            int y, m, d;
            civilFromJulian(j, y, m, d);
            char tmp[16];
            // y % 10000 keeps the year to four digits for the eight date bytes.
            std::snprintf(tmp, sizeof tmp, "%04d%02d%02d", y % 10000, m, d);
            out.assign(tmp, 8);
            break;
        }
        case 'N':
        case 'F': {
            char tmp[64];
            // The value is right-aligned to the width with the column's decimals: 3.14159 in width
            // 6 with 2 decimals gives "  3.14".
            std::snprintf(tmp, sizeof tmp, "%*.*f", static_cast<int>(c.width), c.decimals,
                          v.number().value);
            std::string s(tmp);
            // A number too wide for its column is stored as asterisks, never cut to wrong digits.
            if (s.size() > c.width || !std::isfinite(v.number().value))
                out.assign(c.width, '*');
            else
                out = std::string(c.width - s.size(), ' ') + s;
            break;
        }
        default:
            break;
    }
    return out;
}

}  // namespace velmora::tables
