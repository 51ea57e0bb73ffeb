#include "kit/controls/display_text.h"

namespace velmora::kit {

namespace {

// Length of the well-formed UTF-8 sequence that starts at b[i], or 0 when the bytes there are
// not one. Sets *incomplete when the sequence is a valid prefix cut short by the end of b.
// Overlong forms, surrogates and code points above U+10FFFF are not well-formed.
size_t sequenceAt(std::string_view b, size_t i, bool* incomplete, char32_t* cp) {
    *incomplete = false;
    const unsigned char c = static_cast<unsigned char>(b[i]);
    if (c < 0x80) {
        *cp = c;
        return 1;
    }
    size_t len;
    unsigned char lo = 0x80, hi = 0xBF;  // allowed range of the second byte
    char32_t v;
    if (c >= 0xC2 && c <= 0xDF) {
        len = 2, v = c & 0x1F;
    } else if (c >= 0xE0 && c <= 0xEF) {
        len = 3, v = c & 0x0F;
        if (c == 0xE0) lo = 0xA0;
        if (c == 0xED) hi = 0x9F;
    } else if (c >= 0xF0 && c <= 0xF4) {
        len = 4, v = c & 0x07;
        if (c == 0xF0) lo = 0x90;
        if (c == 0xF4) hi = 0x8F;
    } else {
        return 0;
    }
    for (size_t k = 1; k < len; ++k) {
        if (i + k >= b.size()) {
            *incomplete = true;
            return 0;
        }
        const unsigned char d = static_cast<unsigned char>(b[i + k]);
        const unsigned char min = k == 1 ? lo : 0x80, max = k == 1 ? hi : 0xBF;
        if (d < min || d > max) return 0;
        v = (v << 6) | (d & 0x3F);
    }
    *cp = v;
    return len;
}

}  // namespace

QString displayText(std::string_view b) {
    QString out;
    out.reserve(static_cast<qsizetype>(b.size()));
    size_t i = 0;
    while (i < b.size()) {
        bool incomplete = false;
        char32_t cp = 0;
        const size_t n = sequenceAt(b, i, &incomplete, &cp);
        if (incomplete) break;  // held back until the rest of the character arrives
        if (n == 0) {
            out.append(QChar(static_cast<unsigned char>(b[i])));  // Latin-1
            ++i;
            continue;
        }
        if (cp < 0x10000) {
            out.append(QChar(static_cast<char16_t>(cp)));
        } else {
            out.append(QChar(QChar::highSurrogate(cp)));
            out.append(QChar(QChar::lowSurrogate(cp)));
        }
        i += n;
    }
    return out;
}

std::string bytesOf(const QString& s) {
    const QByteArray u = s.toUtf8();
    return std::string(u.constData(), static_cast<size_t>(u.size()));
}

}  // namespace velmora::kit
