/*
 * Converts a tag's header between TagHeader and its 1024 bytes: fixed fields at the front, flags
 * and the texts' pool offsets and lengths from byte 499, and from byte 512 a text pool holding the
 * key expression and then the condition, each zero-terminated. Parsing checks the root, the key
 * length and the pool bounds before it reads the texts, and throws Corrupt when any check fails.
 */
#include "tables/cdx/tag_header.h"

#include <cstring>

#include "tables/cdx/corrupt.h"

namespace velmora::tables::cdx {

namespace {

// Byte offsets within the header; the text offsets stored at 504 and 508 count from kPool, not
// from the header's start.
constexpr uint32_t kIgnoreCase = 499;
constexpr uint32_t kDescending = 502;
constexpr uint32_t kCondOffset = 504;
constexpr uint32_t kCondLength = 506;
constexpr uint32_t kKeyOffset = 508;
constexpr uint32_t kKeyLength = 510;
constexpr uint32_t kPool = 512;
constexpr uint32_t kPoolSize = 512;

// An empty or all-space string yields the empty string.
std::string trimSpaces(std::string s) {
    size_t b = s.find_first_not_of(' ');
    if (b == std::string::npos) return "";
    size_t e = s.find_last_not_of(' ');
    return s.substr(b, e - b + 1);
}

// A text of the pool at offset with stored length (0: up to `other` when that lies further on,
// else the pool's end), up to its first zero byte, trailing spaces dropped.
std::string poolText(const char* pool, uint32_t offset, uint32_t length, uint32_t other) {
    if (offset >= kPoolSize) return "";
    // Example: offset 0, length 0 and other 5 give end 5, so the key runs up to where the
    // condition starts.
    uint32_t end = length != 0 ? offset + length : (other > offset ? other : kPoolSize);
    if (end > kPoolSize) end = kPoolSize;
    std::string s(pool + offset, end - offset);
    size_t z = s.find('\0');
    if (z != std::string::npos) s.resize(z);
    while (!s.empty() && s.back() == ' ')
        s.pop_back();
    return s;
}

}  // namespace

std::string encodeTagHeader(const TagHeader& h) {
    std::string out(kHeaderSize, '\0');
    char* b = out.data();
    putLe32(b + 0, h.root);
    putLe32(b + 4, h.freeHead);
    putLe16(b + 12, h.keyLength);
    uint8_t opt = h.options & 0xF0;
    opt |= h.options & (kOptUnique | kOptTemporary | kOptCustom);
    // The condition bit comes from the text alone, not from h.options.
    if (!h.conditionText.empty()) opt |= kOptCondition;
    b[14] = static_cast<char>(opt);
    b[15] = static_cast<char>(h.signature);
    b[kIgnoreCase] = h.ignoreCase ? 1 : 0;
    putLe16(b + kDescending, h.descending ? 1 : 0);
    std::string key = trimSpaces(h.keyText);
    std::string cond = trimSpaces(h.conditionText);
    // Each stored length counts the terminating zero, which the zero-filled buffer supplies: key
    // "NAME" with no condition gives key length 5, and a condition at offset 5 of length 1.
    uint32_t keyLen = static_cast<uint32_t>(key.size()) + 1;
    uint32_t condLen = static_cast<uint32_t>(cond.size()) + 1;
    putLe16(b + kCondOffset, static_cast<uint16_t>(keyLen));
    putLe16(b + kCondLength, static_cast<uint16_t>(condLen));
    putLe16(b + kKeyOffset, 0);
    putLe16(b + kKeyLength, static_cast<uint16_t>(keyLen));
    // The texts are copied only when both fit the pool with their terminators; the offsets and
    // lengths are written either way.
    if (keyLen + condLen <= kPoolSize) {
        std::memcpy(b + kPool, key.data(), key.size());
        std::memcpy(b + kPool + keyLen, cond.data(), cond.size());
    }
    return out;
}

TagHeader parseTagHeader(const std::string& bytes, uint64_t fileSize) {
    if (bytes.size() != kHeaderSize) throw Corrupt("tag header cut short");
    const char* b = bytes.data();
    TagHeader h;
    h.root = getLe32(b + 0);
    h.freeHead = getLe32(b + 4);
    h.keyLength = getLe16(b + 12);
    h.options = static_cast<uint8_t>(b[14]);
    h.signature = static_cast<uint8_t>(b[15]);
    if (h.root == 0 || h.root % kPageSize != 0 || h.root >= fileSize)
        throw Corrupt("root page offset out of range");
    if (h.keyLength == 0 || h.keyLength > kMaxKeyLength) throw Corrupt("key length out of range");
    uint32_t condOff = getLe16(b + kCondOffset), condLen = getLe16(b + kCondLength);
    uint32_t keyOff = getLe16(b + kKeyOffset), keyLen = getLe16(b + kKeyLength);
    if (condOff + condLen > kPoolSize || keyOff + keyLen > kPoolSize)
        throw Corrupt("tag texts beyond the text pool");
    const char* pool = b + kPool;
    h.keyText = poolText(pool, keyOff, keyLen, condOff);
    h.conditionText = poolText(pool, condOff, condLen, keyOff);
    if (!h.conditionText.empty()) {
        // A stored length of zero ends a text at its first zero byte, so the text read plus its
        // terminator stands for the span. Example: key at 0 of length 5 and condition at 3 of
        // length 4 give 0 < 7 and 3 < 5, an overlap.
        uint32_t keyEnd = keyLen != 0 ? keyOff + keyLen : keyOff + h.keyText.size() + 1;
        uint32_t condEnd = condLen != 0 ? condOff + condLen : condOff + h.conditionText.size() + 1;
        if (keyOff < condEnd && condOff < keyEnd) throw Corrupt("tag texts overlap");
    }
    h.descending = getLe16(b + kDescending) != 0;
    // ignoreCase stays false for any signature other than 1.
    h.ignoreCase = h.signature == 1 && b[kIgnoreCase] != 0;
    return h;
}

TagHeader directoryHeader(uint32_t root) {
    TagHeader h;
    h.root = root;
    h.keyLength = kDirectoryKeyLength;
    h.options = kOptNewDirectory;
    return h;
}

}  // namespace velmora::tables::cdx
